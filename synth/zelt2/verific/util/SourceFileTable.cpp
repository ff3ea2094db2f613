#include "verific/util/SourceFileTable.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "verific/util/PathUtil.h"

namespace Verific {

namespace {

// The name as given is most often the end of the absolute path: then only
// its length is kept.
struct FILE_RECORD {
  std::string absolute;
  std::string given;        // when not the end of the absolute path
  size_t given_suffix = 0;  // else the length of that end
  const char* GivenName() const {
    return given.empty() ? absolute.c_str() + (absolute.size() - given_suffix) : given.c_str();
  }
};

FILE_RECORD make_record(std::string absolute, std::string_view given) {
  FILE_RECORD record{std::move(absolute), std::string(), given.size()};
  const std::string_view whole = record.absolute;
  const bool suffix = whole.size() >= given.size() && whole.substr(whole.size() - given.size()) == given;
  if (!suffix) record.given = given;
  return record;
}

// File numbers are never reused: a Clear retires the numbers handed out so
// far, so a handle made before it cannot name a file registered after it.
// Each path is stored once: the records do not move, so the index by path
// refers to their text.
struct TABLE {
  std::deque<FILE_RECORD> files;  // files[0] is the "no file" slot
  std::unordered_map<std::string_view, uint64_t> by_path;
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
  std::string path = PathUtil::AbsoluteNormalPath(file_name);
  TABLE& t = table();
  auto found = t.by_path.find(path);
  if (found != t.by_path.end()) return found->second;
  t.files.push_back(make_record(std::move(path), file_name));
  const uint64_t index = t.retired + t.files.size() - 1;
  t.by_path.emplace(t.files.back().absolute, index);
  return index;
}

uint64_t SourceFileTable::Find(const char* file_name) {
  if (!file_name || !*file_name) return 0;
  const TABLE& t = table();
  const auto found = t.by_path.find(PathUtil::AbsoluteNormalPath(file_name));
  return found == t.by_path.end() ? 0 : found->second;
}

const char* SourceFileTable::AbsoluteFileName(linefile_type lf) {
  const FILE_RECORD* r = record(lf);
  return r ? r->absolute.c_str() : nullptr;
}

const char* SourceFileTable::FileName(linefile_type lf) {
  const FILE_RECORD* r = record(lf);
  return r ? r->GivenName() : nullptr;
}

uint64_t SourceFileTable::NumFiles() { return table().files.size() - 1; }

void SourceFileTable::Clear() {
  TABLE& t = table();
  t.retired += t.files.size() - 1;
  t.files.resize(1);
  t.by_path.clear();
}

}  // namespace Verific
