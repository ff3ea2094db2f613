// The host's ordered list of the source files a compilation analysed, in the
// order of their latest analysis, kept while a compilation wants it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/gen/gen_record_index.h"

class SOURCE_FILE_ORDERED_LIST {
 public:
  struct ENTRY {
    std::string path;
    std::string library;
    std::string dialect;  // "87", "93", "2002", "2008", or empty for Verilog
    bool analyzed;
  };

  // The list of the current compilation; empty when none is kept.
  static std::shared_ptr<SOURCE_FILE_ORDERED_LIST> get_instance();
  // Starts keeping a new, empty list.
  static std::shared_ptr<SOURCE_FILE_ORDERED_LIST> create_instance();
  // Stops keeping it.
  static void release_instance();

  // Appends the file; a file already listed in that library moves to the end.
  void add_file(std::string path, std::string library, std::string dialect, bool analyzed);
  // Room for that many files in all, for a compilation that knows its count.
  void reserve(size_t count);
  const std::vector<ENTRY>& get_files() const { return m_files; }

 private:
  static uint32_t hash_of(std::string_view path, std::string_view library);

  // Positions in m_files by path and library: a compilation adds thousands of
  // files, so finding an earlier entry must neither walk the list nor cost a
  // node and a key per file.
  GEN_RECORD_INDEX m_index;
  std::vector<ENTRY> m_files;
};
