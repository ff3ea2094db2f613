// Shared helpers of the VHDL reader and file sorter tests: the standard
// libraries of the source tree, and files of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

namespace vhdl_test {

// The standard library tree kept with the host's sources.
std::string StandardLibraryRoot();
// Analyses std and ieee of the version directory ("1987", "1993", "2008")
// in dependency order with the reader's dialect code; answers whether every
// file analysed.
bool AnalyzeStandardLibraries(const std::string& version, unsigned dialect);
// Analyses every file of std and ieee of the version directory, in the order
// the file sorter gives them, as the host does; answers whether the sort
// found no cycle and every file analysed.
bool AnalyzeStandardLibraryTree(const std::string& version, unsigned dialect);

// Writes text to a file under the test's own temporary directory; answers
// its path.
std::string WriteFile(const std::string& relative, const std::string& text);
// A directory of the running test, removed with its files once another test
// asks for its own or the program ends.
std::string TempDirectory();
std::string FixturePath(const std::string& relative);

// Resets the reader and the message handler to a fresh state.
void ResetKit();

// A fresh reader and file sorter for each test.
class FreshSorterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A fresh reader holding the 1993 standard libraries, for tests that analyse
// texts into library "work".
class VhdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetKit();
    ASSERT_TRUE(AnalyzeStandardLibraries("1993", 0));
  }
  void TearDown() override { ResetKit(); }

  // Analyses text as a file of its own.
  unsigned Analyze(const std::string& text, unsigned dialect = 0, const std::string& name = "design.vhd") {
    return Verific::vhdl_file::AnalyzeSourceFile(WriteFile(name, text).c_str(), "work", dialect);
  }
  static Verific::VhdlPrimaryUnit* Unit(const char* name) {
    return Verific::vhdl_file::LookupLibrary("work", true)->LookupPrimaryUnit(name);
  }
};

}  // namespace vhdl_test
