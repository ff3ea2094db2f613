// A fresh directory for one test, removed with everything in it at the end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

// The folders of the TEMP_DIRs alive in this process. A death test's child
// ends without running destructors (it runs the test again in a process of
// its own, fixtures and all), so it removes these itself before it ends. The
// set outlives every TEMP_DIR, static ones too.
inline std::set<std::string>& live_temp_dirs() {
  static std::set<std::string>* dirs = new std::set<std::string>;
  return *dirs;
}

inline void remove_live_temp_dirs() {
  std::error_code ignored;
  for (const std::string& dir : live_temp_dirs()) std::filesystem::remove_all(dir, ignored);
  live_temp_dirs().clear();
}

class TEMP_DIR {
 public:
  TEMP_DIR() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelt2-test-XXXXXX").string();
    // Canonical, so it compares equal to what the working directory reports.
    if (mkdtemp(pattern.data())) m_path = std::filesystem::canonical(pattern).string();
    if (!m_path.empty()) live_temp_dirs().insert(m_path);
  }
  ~TEMP_DIR() {
    std::error_code ignored;
    if (m_path.empty()) return;
    std::filesystem::remove_all(m_path, ignored);
    live_temp_dirs().erase(m_path);
  }
  TEMP_DIR(const TEMP_DIR&) = delete;
  TEMP_DIR& operator=(const TEMP_DIR&) = delete;

  const std::string& path() const { return m_path; }
  // The path of a name inside the directory.
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  // Writes a file with exactly these bytes; answers its path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::string m_path;
};

// Runs in another working directory for the life of a scope.
class WORKING_DIR_SCOPE {
 public:
  explicit WORKING_DIR_SCOPE(const std::string& dir) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WORKING_DIR_SCOPE() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
  }
  WORKING_DIR_SCOPE(const WORKING_DIR_SCOPE&) = delete;
  WORKING_DIR_SCOPE& operator=(const WORKING_DIR_SCOPE&) = delete;

 private:
  std::filesystem::path m_previous;
};
