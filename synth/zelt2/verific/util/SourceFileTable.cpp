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

struct TABLE {
  std::vector<FILE_RECORD> files;  // index 0 is the "no file" slot
  std::unordered_map<std::string, uint64_t> by_path;
  TABLE() { files.emplace_back(); }
};

TABLE& table() {
  static TABLE t;
  return t;
}

const FILE_RECORD* record(linefile_type lf) {
  const uint64_t index = FileIndexOf(lf);
  if (index == 0 || index >= table().files.size()) return nullptr;
  return &table().files[index];
}

}  // namespace

uint64_t SourceFileTable::Register(const char* file_name) {
  if (!file_name || !*file_name) return 0;
  const std::string path = PathUtil::AbsoluteNormalPath(file_name);
  TABLE& t = table();
  auto found = t.by_path.find(path);
  if (found != t.by_path.end()) return found->second;
  t.files.push_back({file_name, path});
  t.by_path.emplace(path, t.files.size() - 1);
  return t.files.size() - 1;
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
  table().files.resize(1);
  table().by_path.clear();
}

}  // namespace Verific
