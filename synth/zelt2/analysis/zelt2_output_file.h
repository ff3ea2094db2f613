// Files the library and the kit write. A file is written under a temporary
// name beside its target and takes the target's place only when it is
// complete, so a failed write never leaves a half file or destroys an older
// one.
#pragma once

#include <fstream>
#include <string>

class ZELT2_OUTPUT_FILE : public std::ofstream {
 public:
  // Opens a new temporary file beside path (text mode); see is_open.
  explicit ZELT2_OUTPUT_FILE(const std::string& path);
  // Removes the temporary file unless it was committed.
  ~ZELT2_OUTPUT_FILE() override;
  ZELT2_OUTPUT_FILE(const ZELT2_OUTPUT_FILE&) = delete;
  ZELT2_OUTPUT_FILE& operator=(const ZELT2_OUTPUT_FILE&) = delete;

  const std::string& path() const { return m_path; }
  // Flushes and closes the file and moves it onto the target. False, with
  // the target as it was, when the file did not open or any write, the close
  // or the move failed.
  bool commit();

 private:
  std::string m_path;
  std::string m_temporary;  // empty once committed or when none could be made
};
