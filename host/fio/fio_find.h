// Directory search: the names in one directory that match a pattern ('*' any
// run of characters, '?' one character), "." and ".." included as the system
// gives them. Names come in byte order, so a search is repeatable.
#pragma once

#include <string>
#include <vector>

#include "host/fio/fio_path.h"

class FIO_FIND {
 public:
  // The pattern's directory part names the directory, its file name the
  // pattern ("dir/*"). Answers false for an empty pattern.
  bool init(const FIO_PATH& pattern);
  // The first match; false when the directory cannot be read or nothing matches.
  bool find_first(std::string* name);
  // The next match; false at the end.
  bool find_next(std::string* name);
  // Ends the search; init starts a new one.
  void find_close();

 private:
  std::string m_directory;
  std::string m_pattern;
  std::vector<std::string> m_names;
  size_t m_next = 0;
};
