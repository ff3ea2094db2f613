// Shared helpers of the VHDL reader and file sorter tests: a message
// recorder, the standard libraries of the source tree, and temporary files.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "verific/util/MessageHandler.h"

namespace vhdl_test {

struct MESSAGE {
  Verific::msg_type_t type;
  std::string id;
  unsigned line;
  std::string file;  // base name, empty without a file
  std::string text;
};

// Records every kit message while alive; the kit's console stays quiet.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  const std::vector<MESSAGE>& Messages() const;
  // "id@line" of every message, for compact comparisons.
  std::vector<std::string> IdsAndLines() const;
  std::vector<std::string> Errors() const;  // texts of the errors
  void Clear();
};

// The standard library tree kept with the host's sources.
std::string StandardLibraryRoot();
// Analyses std and ieee of the version directory ("1987", "1993", "2008")
// in dependency order with the reader's dialect code; answers whether every
// file analysed.
bool AnalyzeStandardLibraries(const std::string& version, unsigned dialect);

// Writes text to a new file under a per-test temporary directory; answers
// its path.
std::string WriteFile(const std::string& relative, const std::string& text);
std::string TempDirectory();
std::string FixturePath(const std::string& relative);

// Resets the reader and the message handler to a fresh state.
void ResetKit();

}  // namespace vhdl_test
