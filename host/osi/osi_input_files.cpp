#include "host/osi/osi_input_files.h"

#include <sys/stat.h>

#include <mutex>
#include <unordered_map>

namespace {

// A file as the system knows it, whatever path led to it.
struct INPUT_KEY {
  dev_t device;
  ino_t inode;
  bool operator==(const INPUT_KEY&) const = default;
};

struct INPUT_KEY_HASH {
  size_t operator()(const INPUT_KEY& key) const { return std::hash<ino_t>()(key.inode) ^ (size_t(key.device) << 1); }
};

struct INPUT_ENTRY {
  std::string path;  // the first path it was read or made by
  bool made;
};

struct INPUT_RECORD {
  std::mutex lock;
  std::unordered_map<INPUT_KEY, INPUT_ENTRY, INPUT_KEY_HASH> paths;
};

INPUT_RECORD& input_record() {
  static INPUT_RECORD r;
  return r;
}

bool input_status(const std::string& path, struct stat* info) { return !path.empty() && ::stat(path.c_str(), info) == 0; }

// Whether path still leads to the file info describes. An inode freed by a
// file the run read and removed (an engine's private file) may come back as
// another file: a record holds only while its own path still leads to it.
bool leads_to(const std::string& path, const struct stat& info) {
  struct stat now;
  return input_status(path, &now) && now.st_dev == info.st_dev && now.st_ino == info.st_ino;
}

void note_input(const struct stat& info, const std::string& path, bool made = false) {
  if (!S_ISREG(info.st_mode)) return;
  INPUT_RECORD& r = input_record();
  const std::lock_guard<std::mutex> held(r.lock);
  auto [entry, added] = r.paths.try_emplace({info.st_dev, info.st_ino}, INPUT_ENTRY{path, made});
  if (added) return;
  // An entry of a file since removed, whose inode this one took, is taken
  // over; a file both read and made is read: no writer replaces it.
  if (!leads_to(entry->second.path, info))
    entry->second = INPUT_ENTRY{path, made};
  else
    entry->second.made = entry->second.made && made;
}

// The record of the file at path, when it still leads to the file.
bool recorded_entry(const std::string& path, INPUT_ENTRY& out) {
  struct stat info;
  if (!input_status(path, &info) || !S_ISREG(info.st_mode)) return false;
  INPUT_RECORD& r = input_record();
  const std::lock_guard<std::mutex> held(r.lock);
  const auto found = r.paths.find({info.st_dev, info.st_ino});
  if (found == r.paths.end()) return false;
  if (leads_to(found->second.path, info)) {
    out = found->second;
    return true;
  }
  r.paths.erase(found);
  return false;
}

}  // namespace

void osi_note_input_file(int descriptor, const std::string& path) {
  struct stat info;
  if (descriptor >= 0 && ::fstat(descriptor, &info) == 0) note_input(info, path);
}

void osi_note_input_path(const std::string& path) {
  struct stat info;
  if (input_status(path, &info)) note_input(info, path);
}

void osi_note_made_path(const std::string& path) {
  struct stat info;
  if (input_status(path, &info)) note_input(info, path, true);
}

std::string osi_input_file_at(const std::string& path) {
  INPUT_ENTRY entry;
  return recorded_entry(path, entry) ? entry.path : std::string();
}

std::string osi_input_file_refusal(const std::string& path, bool made_too) {
  INPUT_ENTRY entry;
  if (!recorded_entry(path, entry) || (entry.made && !made_too)) return {};
  return std::string(entry.made ? "a netlist of the run names that file" : "the run reads that file") + " (as " +
         entry.path + "), so it is left as it was";
}
