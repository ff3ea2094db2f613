// The kit's table of source files behind line-file handles.
#pragma once

#include <string_view>

#include "verific/util/LineFile.h"

namespace Verific {

class SourceFileTable {
 public:
  // The index of a file (registered on first sight; 0 for none), keyed by its
  // absolute normalised path. The name as given is kept for FileName.
  static uint64_t Register(const char* file_name);
  // The index of a file registered before, else 0.
  static uint64_t Find(const char* file_name);
  // The same for a path made absolute and normalised already
  // (PathUtil::AbsoluteNormalPath), so that a caller who looks a file up
  // before registering it normalises the path once.
  static uint64_t RegisterNormalised(std::string_view absolute, const char* file_name);
  static uint64_t FindNormalised(std::string_view absolute);
  static linefile_type Make(const char* file_name, unsigned line) {
    return MakeLineFile(Register(file_name), line);
  }
  // The file's absolute normalised path, or null when the handle names no file.
  static const char* AbsoluteFileName(linefile_type lf);
  // The file's name as it was first given, or null.
  static const char* FileName(linefile_type lf);
  static unsigned LineNumber(linefile_type lf) { return LineOf(lf); }
  static uint64_t NumFiles();
  // Whether the index names a file of the table (not one forgotten by a Clear).
  static bool Holds(uint64_t file);
  // Forgets every file; earlier handles then name no file, not even one
  // registered after the Clear.
  static void Clear();
};

}  // namespace Verific
