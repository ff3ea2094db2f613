// The host's ordered list of the source files a compilation analysed, in the
// order of their latest analysis, kept while a compilation wants it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
  const std::vector<ENTRY>& get_files() const { return m_files; }

 private:
  // Positions in m_files by path and library: a compilation adds thousands of
  // files, so finding an earlier entry must not walk the list.
  std::unordered_map<std::string, size_t> m_positions;
  std::vector<ENTRY> m_files;
};
