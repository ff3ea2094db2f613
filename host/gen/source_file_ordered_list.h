// The host's ordered list of the source files a compilation analysed, in the
// order of their latest analysis, kept while a compilation wants it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  // Room for that many files in all, for a compilation that knows its count.
  void reserve(size_t count);
  const std::vector<ENTRY>& get_files() const { return m_files; }

 private:
  static constexpr uint32_t NO_ENTRY = ~uint32_t(0);
  struct SLOT {
    uint32_t entry = NO_ENTRY;
    uint32_t hash = 0;
  };
  static uint32_t hash_of(std::string_view path, std::string_view library);
  // The slot of a path and library: its entry's, or the empty one where it goes.
  size_t slot_of(std::string_view path, std::string_view library, uint32_t hash) const;
  void index_entries(size_t slots);

  // Positions in m_files by path and library, with their hashes,
  // open-addressed and at most half full: a compilation adds thousands of
  // files, so finding an earlier entry must neither walk the list nor cost a
  // node and a key per file, and growing reads no entry.
  std::vector<SLOT> m_slots;
  std::vector<ENTRY> m_files;
};
