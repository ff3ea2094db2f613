/*
 * Helpers shared by the VHDL tests. They analyse the standard libraries either in a fixed
 * dependency order or in the order the file sorter gives, and give each test a scratch directory
 * that is replaced when the running test changes. They also reset the reader, the message handler
 * and the file sorter around tests.
 */
#include "vhdl_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "support/temp_dir.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/vhdl/vhdl_file.h"

namespace vhdl_test {

using namespace Verific;

std::string StandardLibraryRoot() { return std::string(ZELT2_SOURCE_DIR) + "/host/vhdl_libraries"; }

bool AnalyzeStandardLibraries(const std::string& version, unsigned dialect) {
  struct ENTRY {
    const char* library;
    const char* file;
  };
  // Each file comes after the files it uses, and std comes before ieee.
  constexpr ENTRY kOrder[] = {{"std", "standard"},       {"std", "textio"},      {"ieee", "std_logic_1164"},
                              {"ieee", "numeric_std"},   {"ieee", "numeric_bit"}, {"ieee", "math_real"}};
  bool ok = true;
  for (const ENTRY& entry : kOrder) {
    const std::string path = StandardLibraryRoot() + "/" + entry.library + "/" + version + "/" + entry.file + ".vhd";
    // The call comes before && ok, so a failure still lets every later file be analysed.
    ok = vhdl_file::AnalyzeSourceFile(path.c_str(), entry.library, dialect) && ok;
  }
  return ok;
}

bool AnalyzeStandardLibraryTree(const std::string& version, unsigned dialect) {
  for (const char* library : {"std", "ieee"}) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(StandardLibraryRoot() + "/" + library + "/" + version))
      if (entry.path().extension() == ".vhd") files.push_back(entry.path().string());
    // The files are sorted because directory iteration order is unspecified; this keeps
    // registration order the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) hdl_file_sort::RegisterVhdlFile(file.c_str(), library, dialect);
  }
  // Only a result of 1 from SortFiles counts as a successful sort.
  bool ok = hdl_file_sort::SortFiles() == 1;
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i)
    ok = vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), hdl_file_sort::VhdlDialectOf(record)) && ok;
  // Clearing the registrations lets a later call start from none.
  hdl_file_sort::ClearRegisteredFiles();
  return ok;
}

std::string TempDirectory() {
  struct TEST_DIRECTORY {
    std::string test;
    std::unique_ptr<TEMP_DIR> directory;
  };
  static TEST_DIRECTORY current;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
  // A different test name replaces the holder, and the assignment destroys the previous directory
  // object. Code running outside any test shares the directory with the empty name.
  if (!current.directory || current.test != test) current = {test, std::make_unique<TEMP_DIR>()};
  return current.directory->path();
}

std::string WriteFile(const std::string& relative, const std::string& text) {
  const std::filesystem::path path = std::filesystem::path(TempDirectory()) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::string FixturePath(const std::string& relative) { return std::string(ZELT2_FIXTURES_DIR) + "/" + relative; }

void ResetKit() {
  vhdl_file::ResetFrontEnd();
  MessageHandler::ClearTypeOverrides();
  MessageHandler::ResetHistory();
  RuntimeVariables::ResetAll();
  while (MessageHandler::IsMuted()) MessageHandler::Unmute();
}

void FreshSorterTest::SetUp() {
  ResetKit();
  hdl_file_sort::ResetAll();
}

void FreshSorterTest::TearDown() {
  hdl_file_sort::ResetAll();
  ResetKit();
}

}  // namespace vhdl_test
