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

struct INPUT_RECORD {
  std::mutex lock;
  std::unordered_map<INPUT_KEY, std::string, INPUT_KEY_HASH> paths;  // the first path each was read by
};

INPUT_RECORD& input_record() {
  static INPUT_RECORD r;
  return r;
}

void note_input(const struct stat& info, const std::string& path) {
  if (!S_ISREG(info.st_mode)) return;
  INPUT_RECORD& r = input_record();
  const std::lock_guard<std::mutex> held(r.lock);
  r.paths.try_emplace({info.st_dev, info.st_ino}, path);
}

bool input_status(const std::string& path, struct stat* info) { return !path.empty() && ::stat(path.c_str(), info) == 0; }

}  // namespace

void osi_note_input_file(int descriptor, const std::string& path) {
  struct stat info;
  if (descriptor >= 0 && ::fstat(descriptor, &info) == 0) note_input(info, path);
}

void osi_note_input_path(const std::string& path) {
  struct stat info;
  if (input_status(path, &info)) note_input(info, path);
}

std::string osi_input_file_at(const std::string& path) {
  struct stat info;
  if (!input_status(path, &info) || !S_ISREG(info.st_mode)) return {};
  INPUT_RECORD& r = input_record();
  const std::lock_guard<std::mutex> held(r.lock);
  const auto found = r.paths.find({info.st_dev, info.st_ino});
  if (found == r.paths.end()) return {};
  // An inode freed by a file the run read and removed (an engine's private
  // file) may come back as another file: the record holds only while its
  // own path still leads to it.
  struct stat recorded;
  if (input_status(found->second, &recorded) && recorded.st_dev == info.st_dev && recorded.st_ino == info.st_ino)
    return found->second;
  r.paths.erase(found);
  return {};
}

std::string osi_input_file_refusal(const std::string& path) {
  const std::string read_as = osi_input_file_at(path);
  return read_as.empty() ? read_as : "the run reads that file (as " + read_as + "), so it is left as it was";
}
