#include "verific/util/SourceFileTable.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verific/util/PathUtil.h"

namespace Verific {

namespace {

// Paths of many files cost little: each is stored once, NUL-terminated, in
// large blocks that never move; the name as given is most often the end of
// the absolute path and then points into it.
class PATH_TEXTS {
 public:
  const char* Add(std::string_view text) {
    const size_t size = text.size() + 1;
    if (size > kBlock / 4) return Place(m_large.emplace_back(new char[size]).get(), text);
    if (m_blocks.empty() || m_used + size > kBlock) {
      m_blocks.emplace_back(new char[kBlock]);
      m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    m_used += size;
    return Place(at, text);
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  static const char* Place(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
    return at;
  }
  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::vector<std::unique_ptr<char[]>> m_large;
  size_t m_used = 0;
};

struct FILE_RECORD {
  const char* absolute = nullptr;
  const char* given = nullptr;
  size_t size = 0;  // of the absolute path
  std::string_view Absolute() const { return {absolute, size}; }
};

// File numbers are never reused: a Clear retires the numbers handed out so
// far, so a handle made before it cannot name a file registered after it.
// The index by path holds record numbers with their paths' hashes,
// open-addressed (8 bytes a slot where a map node would cost several times
// as much): a probe reads a record and its path only when the hashes agree,
// and growing moves the slots without reading a record.
struct TABLE {
  static constexpr uint32_t kEmpty = ~uint32_t(0);
  struct SLOT {
    uint32_t record = kEmpty;
    uint32_t hash = 0;
  };
  PATH_TEXTS texts;
  std::deque<FILE_RECORD> files;  // files[0] is the "no file" slot
  std::vector<SLOT> index;        // power-of-two size, at most half full
  uint64_t retired = 0;           // file numbers up to this one belong to cleared files
  TABLE() { files.emplace_back(); }

  static uint32_t HashOf(std::string_view path) { return uint32_t(std::hash<std::string_view>()(path)); }
  // The slot of path: its record's, or the empty one where it would go.
  size_t SlotOf(std::string_view path, uint32_t hash) const {
    const size_t mask = index.size() - 1;
    size_t i = hash & mask;
    while (index[i].record != kEmpty && !(index[i].hash == hash && files[index[i].record].Absolute() == path))
      i = (i + 1) & mask;
    return i;
  }
  uint32_t Lookup(std::string_view path) const {
    return index.empty() ? kEmpty : index[SlotOf(path, HashOf(path))].record;
  }
  // Registers the path, or answers its record number when it has one.
  uint32_t Enter(std::string_view path, std::string_view given) {
    if ((files.size() + 1) * 2 > index.size()) Grow();
    const uint32_t hash = HashOf(path);
    SLOT& slot = index[SlotOf(path, hash)];
    if (slot.record != kEmpty) return slot.record;
    FILE_RECORD record;
    record.absolute = texts.Add(path);
    record.size = path.size();
    const bool suffix = path.size() >= given.size() && path.substr(path.size() - given.size()) == given;
    record.given = suffix ? record.absolute + (path.size() - given.size()) : texts.Add(given);
    slot = {uint32_t(files.size()), hash};
    files.push_back(record);
    return slot.record;
  }
  void Grow() {
    std::vector<SLOT> old(index.empty() ? 64 : index.size() * 2);
    old.swap(index);
    const size_t mask = index.size() - 1;
    for (const SLOT& slot : old) {
      if (slot.record == kEmpty) continue;
      size_t i = slot.hash & mask;
      while (index[i].record != kEmpty) i = (i + 1) & mask;
      index[i] = slot;
    }
  }
};

TABLE& table() {
  static TABLE t;
  return t;
}

const FILE_RECORD* record(linefile_type lf) {
  const TABLE& t = table();
  const uint64_t index = FileIndexOf(lf);
  if (index <= t.retired || index - t.retired >= t.files.size()) return nullptr;
  return &t.files[index - t.retired];
}

}  // namespace

uint64_t SourceFileTable::Register(const char* file_name) {
  if (!file_name || !*file_name) return 0;
  return RegisterNormalised(PathUtil::AbsoluteNormalPath(file_name), file_name);
}

uint64_t SourceFileTable::Find(const char* file_name) {
  if (!file_name || !*file_name) return 0;
  return FindNormalised(PathUtil::AbsoluteNormalPath(file_name));
}

uint64_t SourceFileTable::RegisterNormalised(std::string_view absolute, const char* file_name) {
  if (!file_name || !*file_name) return 0;
  TABLE& t = table();
  return t.retired + t.Enter(absolute, file_name);
}

uint64_t SourceFileTable::FindNormalised(std::string_view absolute) {
  const TABLE& t = table();
  const uint32_t found = t.Lookup(absolute);
  return found == TABLE::kEmpty ? 0 : t.retired + found;
}

const char* SourceFileTable::AbsoluteFileName(linefile_type lf) {
  const FILE_RECORD* r = record(lf);
  return r ? r->absolute : nullptr;
}

const char* SourceFileTable::FileName(linefile_type lf) {
  const FILE_RECORD* r = record(lf);
  return r ? r->given : nullptr;
}

uint64_t SourceFileTable::NumFiles() { return table().files.size() - 1; }

bool SourceFileTable::Holds(uint64_t file) { return record(MakeLineFile(file, 0)) != nullptr; }

void SourceFileTable::Clear() {
  TABLE& t = table();
  const uint64_t retired = t.retired + t.files.size() - 1;
  t = TABLE();
  t.retired = retired;
}

}  // namespace Verific
