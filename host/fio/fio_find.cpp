/*
 * Lists the names in one directory that match a shell-style pattern. init splits the pattern's
 * full path at its last '/'. find_first reads and filters the whole directory at once, sorts the
 * matches, then hands out the first; find_next walks an index through them, and find_close clears
 * everything.
 */
#include "host/fio/fio_find.h"

#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>

bool FIO_FIND::init(const FIO_PATH& pattern) {
  find_close();
  if (pattern.empty() || pattern.filename().empty()) return false;
  const std::string full = pattern.fullpath();
  const size_t slash = full.rfind('/');
  m_directory = full.substr(0, slash + 1);
  m_pattern = full.substr(slash + 1);
  return true;
}

bool FIO_FIND::find_first(std::string* name) {
  m_names.clear();
  m_next = 0;
  if (m_pattern.empty()) return false;
  DIR* dir = opendir(m_directory.empty() ? "." : m_directory.c_str());
  if (!dir) return false;
  while (const dirent* entry = readdir(dir))
    if (fnmatch(m_pattern.c_str(), entry->d_name, 0) == 0) m_names.emplace_back(entry->d_name);
  closedir(dir);
  std::sort(m_names.begin(), m_names.end());
  return find_next(name);
}

bool FIO_FIND::find_next(std::string* name) {
  if (m_next >= m_names.size()) return false;
  if (name) *name = m_names[m_next];
  ++m_next;
  return true;
}

void FIO_FIND::find_close() {
  m_directory.clear();
  m_pattern.clear();
  m_names.clear();
  m_next = 0;
}
