// Generated HDL sources for the kit's reader benchmarks: files of a fixed
// number of lines made of repeated blocks, kept in memory and served to the
// readers through their stream factory.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "verific/util/VerificStream.h"

// One text served as every file the readers open, for benchmarks of a
// single source: `memory_source()` holds it, `open_memory_source` is the
// readers' stream factory.
inline std::string& memory_source() {
  static std::string text;
  return text;
}

inline Verific::verific_stream* open_memory_source(const char*) {
  return new Verific::verific_string_stream(&memory_source());
}

struct GENERATED_SOURCES {
  std::map<std::string, std::string> files;  // analysis order is name order
  size_t lines = 0;
  size_t bytes = 0;

  // Adds files "gen_<number><extension>" of at most per_file lines until the
  // design has total lines; append_block(text, block, lines) appends block
  // number block to text and adds its lines.
  template <class APPEND>
  void Generate(size_t total, size_t per_file, const char* extension, APPEND append_block) {
    size_t block = 0;
    while (lines < total) {
      std::string text;
      size_t added = 0;
      while (added < per_file && lines + added < total) append_block(text, block++, added);
      bytes += text.size();
      lines += added;
      char name[32];
      std::snprintf(name, sizeof name, "gen_%06zu%s", files.size(), extension);
      files[name] = std::move(text);
    }
  }

  // The generated file of that name as a kit stream, or null.
  Verific::verific_stream* Open(const char* path) {
    auto found = files.find(path);
    return found == files.end() ? nullptr : new Verific::verific_string_stream(&found->second);
  }
};
