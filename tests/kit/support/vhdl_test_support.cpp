#include "vhdl_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "verific/util/RuntimeVariables.h"
#include "verific/util/SourceFileTable.h"
#include "verific/vhdl/vhdl_file.h"

namespace vhdl_test {

using namespace Verific;

namespace {

std::vector<MESSAGE>& recorded() {
  static std::vector<MESSAGE> messages;
  return messages;
}

void Record(msg_type_t type, const char* id, linefile_type lf, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  const char* file = SourceFileTable::FileName(lf);
  recorded().push_back({type, id ? id : "", LineOf(lf),
                        file ? std::filesystem::path(file).filename().string() : std::string(), text});
}

}  // namespace

MessageRecorder::MessageRecorder() {
  recorded().clear();
  MessageHandler::EnableConsoleOutput(0);
  MessageHandler::RegisterMessageCallback(Record);
}

MessageRecorder::~MessageRecorder() { MessageHandler::RegisterMessageCallback(nullptr); }

const std::vector<MESSAGE>& MessageRecorder::Messages() const { return recorded(); }

std::vector<std::string> MessageRecorder::IdsAndLines() const {
  std::vector<std::string> out;
  for (const MESSAGE& m : recorded()) out.push_back(m.id + "@" + std::to_string(m.line));
  return out;
}

std::vector<std::string> MessageRecorder::Errors() const {
  std::vector<std::string> out;
  for (const MESSAGE& m : recorded())
    if (m.type == VERIFIC_ERROR) out.push_back(m.id + " " + m.text);
  return out;
}

void MessageRecorder::Clear() { recorded().clear(); }

std::string StandardLibraryRoot() { return std::string(ZELT2_SOURCE_DIR) + "/host/vhdl_libraries"; }

bool AnalyzeStandardLibraries(const std::string& version, unsigned dialect) {
  struct ENTRY {
    const char* library;
    const char* file;
  };
  constexpr ENTRY kOrder[] = {{"std", "standard"},       {"std", "textio"},      {"ieee", "std_logic_1164"},
                              {"ieee", "numeric_std"},   {"ieee", "numeric_bit"}, {"ieee", "math_real"}};
  bool ok = true;
  for (const ENTRY& entry : kOrder) {
    const std::string path = StandardLibraryRoot() + "/" + entry.library + "/" + version + "/" + entry.file + ".vhd";
    ok = vhdl_file::AnalyzeSourceFile(path.c_str(), entry.library, dialect) && ok;
  }
  return ok;
}

std::string TempDirectory() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "kit";
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zelt2_vhdl_tests" / name;
  std::filesystem::create_directories(dir);
  return dir.string();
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

}  // namespace vhdl_test
