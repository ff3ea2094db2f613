// A Verilog file the sorter scanned is analysed from the scan's parse: the
// analysis reports what it would have reported reading the file itself, in
// the same order, and reads the file only once. A VHDL file's analysis after
// a scan is the same as without one. Included files are read once per
// request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;

namespace {

struct OUTCOME {
  unsigned result = 0;
  std::vector<std::string> messages;  // "id@line text"
  std::vector<std::string> units;
};

std::vector<std::string> described(const MessageCapture& capture) {
  std::vector<std::string> out;
  for (const KitMessage& m : capture.All()) out.push_back(m.id + "@" + std::to_string(m.line) + " " + m.text);
  return out;
}

class KeptParse : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    veri_file::SetStreamFactory(nullptr);
    vhdl_file::SetStreamFactory(nullptr);
  }
  static void Reset() {
    hdl_file_sort::ResetAll();
    veri_file::ResetFrontEnd();
    vhdl_test::ResetKit();
    ClearMemoryFiles();
    veri_file::SetStreamFactory(OpenMemoryFile);
    vhdl_file::SetStreamFactory(OpenMemoryFile);
  }
  // Analyses the file directly, or after the sorter scanned it.
  static OUTCOME Verilog(const std::string& path, bool sorted) {
    MessageCapture capture;
    if (sorted) {
      hdl_file_sort::SetStreamFactory(OpenMemoryFile);
      hdl_file_sort::RegisterFile(path.c_str(), "work", 4, 1);
      hdl_file_sort::SortFiles();
    }
    OUTCOME outcome;
    outcome.result = veri_file::AnalyzeSourceFile(path.c_str(), veri_file::SYSTEM_VERILOG_2009, "work", veri_file::SFCU);
    outcome.messages = described(capture);
    if (const auto* table = veri_file::LibraryModuleTable("work"))
      for (const auto& unit : *table) outcome.units.push_back(unit.key);
    return outcome;
  }
  static OUTCOME Vhdl(const std::string& path, bool sorted) {
    MessageCapture capture;
    if (sorted) {
      hdl_file_sort::SetVhdlStreamFactory(OpenMemoryFile);
      hdl_file_sort::RegisterVhdlFile(path.c_str(), "work", 0);
      hdl_file_sort::SortFiles();
    }
    OUTCOME outcome;
    outcome.result = vhdl_file::AnalyzeSourceFile(path.c_str(), "work", 0);
    outcome.messages = described(capture);
    if (const VhdlLibrary* work = vhdl_file::LookupLibrary("work"))
      for (const auto& unit : work->PrimaryUnitTable()) outcome.units.push_back(unit.key);
    return outcome;
  }
};

void expect_same(const OUTCOME& direct, const OUTCOME& sorted) {
  EXPECT_EQ(sorted.result, direct.result);
  EXPECT_EQ(sorted.messages, direct.messages);
  EXPECT_EQ(sorted.units, direct.units);
}

struct SOURCE {
  const char* name;
  const char* text;
  unsigned reads;  // of the file on the sorted road
};

const SOURCE kVerilogSources[] = {
    {"diagnostics between units",
     "`include \"defs.vh\"\nmodule a; localparam P = `UNDEFINED; endmodule\nmodule b(input x); assign y = ; "
     "endmodule\nmodule a; endmodule\nmodule c; endmodule\n`ifdef OPEN\n",
     1},
    {"errors past the limit", [] {
       static std::string text = "`include \"defs.vh\"\n";
       for (int i = 0; i < 150; ++i) text += "module m" + std::to_string(i) + "; wire w = ; endmodule\n";
       return text.c_str();
     }(), 1},
    {"message directive",
     "`include \"defs.vh\"\nmodule a; endmodule\n// vauldry message_off VERI-1206\nmodule a; endmodule\n", 2},
};

}  // namespace

class KeptVerilogParse : public KeptParse, public ::testing::WithParamInterface<SOURCE> {};

TEST_P(KeptVerilogParse, ReportsWhatADirectAnalysisReportsAndReadsTheFileOnce) {
  const SOURCE& source = GetParam();
  SetMemoryFile("defs.vh", "`define WIDTH 8\n");
  SetMemoryFile("top.sv", source.text);
  const OUTCOME direct = Verilog("top.sv", false);
  EXPECT_FALSE(direct.messages.empty());
  Reset();
  SetMemoryFile("defs.vh", "`define WIDTH 8\n");
  SetMemoryFile("top.sv", source.text);
  const OUTCOME sorted = Verilog("top.sv", true);
  expect_same(direct, sorted);
  EXPECT_EQ(MemoryFileOpens("top.sv"), source.reads);
  EXPECT_EQ(MemoryFileOpens("defs.vh"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptVerilogParse, ::testing::ValuesIn(kVerilogSources), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

TEST_F(KeptParse, VhdlUnitsWithParseAndAnalysisErrorsComeOutAsWithoutAScan) {
  const char* text =
      "entity a is end;\narchitecture r of a is signal s : bit; begin s <= '1'; end;\n"
      "architecture bad of a is signal t : no_such_type; begin end;\n"
      "entity ; entity b is end;\nentity c is port (x : in bit); end entity wrong;\n";
  SetMemoryFile("d.vhd", text);
  const OUTCOME direct = Vhdl("d.vhd", false);
  EXPECT_GE(direct.messages.size(), 3u);
  Reset();
  SetMemoryFile("d.vhd", text);
  const OUTCOME sorted = Vhdl("d.vhd", true);
  expect_same(direct, sorted);
}

TEST_F(KeptParse, AHeaderIsReadOncePerRequestAndAfreshByTheNext) {
  SetMemoryFile("h.vh", "module h1; endmodule\n");
  const char* files[] = {"a.v", "b.v", "c.v"};
  for (const char* file : files) SetMemoryFile(file, "`include \"h.vh\"\n");
  auto request = [&] {
    MessageCapture quiet;
    hdl_file_sort::SetStreamFactory(OpenMemoryFile);
    for (const char* file : files) hdl_file_sort::RegisterFile(file, file, 2, 1);
    hdl_file_sort::SortFiles();
    for (const char* file : files) veri_file::AnalyzeSourceFile(file, veri_file::VERILOG_2K, file, veri_file::SFCU);
    hdl_file_sort::ResetAll();
  };
  request();
  EXPECT_EQ(MemoryFileOpens("h.vh"), 1u);
  EXPECT_NE(veri_file::LookupModule("h1", "b.v"), nullptr);
  SetMemoryFile("h.vh", "module h2; endmodule\n");
  request();
  EXPECT_EQ(MemoryFileOpens("h.vh"), 2u);
  EXPECT_NE(veri_file::LookupModule("h2", "a.v"), nullptr);
}
