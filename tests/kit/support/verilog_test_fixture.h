// A test fixture for the Verilog reader: a fresh front end, sources in
// memory, messages captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kit_test_support.h"
#include "verific/util/DesignStack.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/VeriExpression.h"
#include "verific/verilog/veri_file.h"

class VerilogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace Verific;
    veri_file::ResetFrontEnd();
    MessageHandler::ClearTypeOverrides();
    MessageHandler::ResetHistory();
    MessageHandler::RegisterMessageOnCallback(nullptr);
    MessageHandler::RegisterMessageOffCallback(nullptr);
    MessageHandler::RegisterDirectivesClearedCallback(nullptr);
    RuntimeVariables::ResetAll();
    DesignStack::Clear();
    kit_test::ClearMemoryFiles();
    veri_file::SetStreamFactory(kit_test::OpenMemoryFile);
  }
  void TearDown() override {
    Verific::veri_file::ResetFrontEnd();
    Verific::veri_file::SetStreamFactory(nullptr);
  }

  // Puts text in memory under path and analyses it.
  unsigned Analyze(const std::string& text, unsigned dialect = Verific::veri_file::SYSTEM_VERILOG,
                   const std::string& path = "test.sv", const char* library = "work",
                   unsigned cu_mode = Verific::veri_file::SFCU) {
    kit_test::SetMemoryFile(path, text);
    return Verific::veri_file::AnalyzeSourceFile(path.c_str(), dialect, library, cu_mode);
  }
  Verific::VeriModule* Unit(const char* name, const char* library = "work") {
    return Verific::veri_file::LookupModule(name, library);
  }
  kit_test::MessageCapture messages;
};

// The text an expression prints back as; empty for none.
inline std::string ExpressionText(const Verific::VeriExpression* e) {
  std::string text;
  if (e) e->Print(text);
  return text;
}
