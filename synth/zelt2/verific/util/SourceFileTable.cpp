#include "verific/util/SourceFileTable.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "verific/util/PathUtil.h"

namespace Verific {

namespace {

struct FILE_RECORD {
  std::string given;
  std::string absolute;
};

// File numbers are never reused: a Clear retires the numbers handed out so
// far, so a handle made before it cannot name a file registered after it.
struct TABLE {
  std::vector<FILE_RECORD> files;  // files[0] is the "no file" slot
  std::unordered_map<std::string, uint64_t> by_path;
  uint64_t retired = 0;  // file numbers up to this one belong to cleared files
  TABLE() { files.emplace_back(); }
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
  const std::string path = PathUtil::AbsoluteNormalPath(file_name);
  TABLE& t = table();
  auto found = t.by_path.find(path);
  if (found != t.by_path.end()) return found->second;
  t.files.push_back({file_name, path});
  const uint64_t index = t.retired + t.files.size() - 1;
  t.by_path.emplace(path, index);
  return index;
}

const char* SourceFileTable::AbsoluteFileName(linefile_type lf) {
  const FILE_RECORD* r = record(lf);
  return r ? r->absolute.c_str() : nullptr;
}

const char* SourceFileTable::FileName(linefile_type lf) {
  const FILE_RECORD* r = record(lf);
  return r ? r->given.c_str() : nullptr;
}

uint64_t SourceFileTable::NumFiles() { return table().files.size() - 1; }

void SourceFileTable::Clear() {
  TABLE& t = table();
  t.retired += t.files.size() - 1;
  t.files.resize(1);
  t.by_path.clear();
}

}  // namespace Verific
