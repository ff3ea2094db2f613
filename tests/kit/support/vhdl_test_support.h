// Shared helpers of the VHDL reader and file sorter tests: the standard
// libraries of the source tree, and files of the test.
#pragma once

#include <string>

namespace vhdl_test {

// The standard library tree kept with the host's sources.
std::string StandardLibraryRoot();
// Analyses std and ieee of the version directory ("1987", "1993", "2008")
// in dependency order with the reader's dialect code; answers whether every
// file analysed.
bool AnalyzeStandardLibraries(const std::string& version, unsigned dialect);

// Writes text to a file under the test's own temporary directory; answers
// its path.
std::string WriteFile(const std::string& relative, const std::string& text);
// A directory of the running test, removed with its files once another test
// asks for its own or the program ends.
std::string TempDirectory();
std::string FixturePath(const std::string& relative);

// Resets the reader and the message handler to a fresh state.
void ResetKit();

}  // namespace vhdl_test
