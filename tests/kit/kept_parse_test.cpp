// A file the sorter scanned is analysed from the scan's parse: the analysis
// reports what it would have reported reading the file itself, in the same
// order, and reads the file only once; where the scan's parse cannot stand
// for the analysis (errors or message directives in it, other settings) the
// file is read again. Included files are read once per request.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/kit_test_support.h"
#include "support/temp_dir.h"
#include "support/vhdl_test_support.h"
#include "verific/elaborate/VhdlText.h"
#include "verific/util/KeptParses.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDesignUnit.h"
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
  // sorted_dialect: the dialect the sorter reads the file in.
  static OUTCOME Vhdl(const std::string& path, bool sorted, unsigned sorted_dialect = 0) {
    MessageCapture capture;
    if (sorted) {
      hdl_file_sort::SetVhdlStreamFactory(OpenMemoryFile);
      hdl_file_sort::RegisterVhdlFile(path.c_str(), "work", sorted_dialect);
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

struct VHDL_SOURCE {
  const char* name;
  const char* text;
  unsigned sorted_dialect;
  unsigned reads;  // of the file on the sorted road
};

// The errors in statements show that the scan keeps the statements the
// analysis checks.
const VHDL_SOURCE kVhdlSources[] = {
    {"errors in statements",
     "package p is type t is (l, h); function f(x : t) return t; end;\n"
     "package body p is function f(x : t) return t is begin return no_such; end; end;\n"
     "use work.p.all; entity a is port (i : in t; o : out t); end;\n"
     "use work.p.all; architecture r of a is begin\n"
     "  process (i) begin if i = h then o <= 5; else o <= i; end if; end process;\nend;\n"
     "entity b is end;\n",
     0, 1},
    {"errors past the limit", [] {
       static std::string text;
       for (int i = 0; i < 120; ++i)
         text += "entity e" + std::to_string(i) + " is end;\narchitecture r of e" + std::to_string(i) +
                 " is begin process begin x <= y; wait; end process; end;\n";
       return text.c_str();
     }(), 0, 1},
    {"syntax error", "entity a is end;\nentity ; entity b is end;\n", 0, 2},
    {"message directive",
     "entity a is end;\n-- vauldry message_off VHDL-1241\n"
     "architecture r of a is begin process begin x <= y; wait; end process; end;\n",
     0, 2},
    {"other dialect", "entity a is end;\narchitecture r of a is begin process begin x <= y; wait; end process; end;\n",
     3, 2},
};

}  // namespace

class KeptVhdlParse : public KeptParse, public ::testing::WithParamInterface<VHDL_SOURCE> {};

TEST_P(KeptVhdlParse, ReportsWhatADirectAnalysisReportsAndReadsTheFileOnce) {
  const VHDL_SOURCE& source = GetParam();
  SetMemoryFile("d.vhd", source.text);
  const OUTCOME direct = Vhdl("d.vhd", false);
  EXPECT_FALSE(direct.messages.empty());
  Reset();
  SetMemoryFile("d.vhd", source.text);
  const OUTCOME sorted = Vhdl("d.vhd", true, source.sorted_dialect);
  expect_same(direct, sorted);
  EXPECT_EQ(MemoryFileOpens("d.vhd"), source.reads);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptVhdlParse, ::testing::ValuesIn(kVhdlSources), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
});

// The units keep the text they were read from, for elaboration.
TEST_F(KeptParse, AVhdlUnitFromTheScanKeepsItsText) {
  SetMemoryFile("d.vhd", "-- head\nentity a is end;\n\nlibrary ieee;\nentity b is end entity;\n");
  Vhdl("d.vhd", true);
  EXPECT_EQ(MemoryFileOpens("d.vhd"), 1u);
  const VhdlPrimaryUnit* b = vhdl_file::LookupLibrary("work")->LookupPrimaryUnit("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->SourceText(), "library ieee;\nentity b is end entity;");
  EXPECT_EQ(b->SourceLine(), 4u);
}

// A unit's text is read again from its file when asked for, and only as it
// was analysed: after the file changed, a unit has no text (and elaboration
// says why) rather than another unit's text or a part of one.
struct TEXT_CASE {
  const char* name;
  bool sorted;
  const char* later;  // the file's text when the unit's text is asked for; null: unchanged
};

const TEXT_CASE kTextCases[] = {
    {"scanned", true, nullptr},
    {"read directly", false, nullptr},
    {"changed, same size", true, "-- head\nentity a is end;\n\nlibrary ieee;\nentity c is end entity;\n"},
    {"changed, shorter", false, "-- head\nentity a is end;\n"},
    {"changed, longer", true, "-- head\nentity a is end;\n\nlibrary ieee;\nentity b is end entity;\n-- tail\n"},
    {"removed", true, ""},
};

class VhdlUnitText : public KeptParse, public ::testing::WithParamInterface<TEXT_CASE> {};

TEST_P(VhdlUnitText, ComesFromTheFileOnlyAsAnalysed) {
  const TEXT_CASE& c = GetParam();
  SetMemoryFile("d.vhd", "-- head\nentity a is end;\n\nlibrary ieee;\nentity b is end entity;\n");
  Vhdl("d.vhd", c.sorted);
  EXPECT_EQ(MemoryFileOpens("d.vhd"), 1u);  // the analysis reads it once, keeping none of its text
  const VhdlPrimaryUnit* b = vhdl_file::LookupLibrary("work")->LookupPrimaryUnit("b");
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->HasSourceText());
  if (c.later && *c.later) SetMemoryFile("d.vhd", c.later);
  if (c.later && !*c.later) ClearMemoryFiles();
  MessageCapture capture;
  std::vector<VHDL_SOURCE_FILE> files;
  const bool made = EngineSourceFiles({b}, {}, files);
  if (!c.later) {
    EXPECT_EQ(b->SourceText(), "library ieee;\nentity b is end entity;");
    EXPECT_EQ(b->SourceLine(), 4u);
    EXPECT_TRUE(made);
    EXPECT_TRUE(capture.All().empty());
    return;
  }
  EXPECT_TRUE(b->SourceText().empty());
  EXPECT_FALSE(made);
  ASSERT_EQ(capture.All().size(), 1u);
  EXPECT_EQ(capture.All()[0].id, "VHDL-9213");
  EXPECT_NE(capture.All()[0].text.find("unit 'b' whose file changed after analysis"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, VhdlUnitText, ::testing::ValuesIn(kTextCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (c == ' ' || c == ',') c = '_';
  return name;
});

// Without a stream factory a unit's file is found again by its absolute
// path, also after the working directory changed.
TEST_F(KeptParse, AVhdlUnitTextIsFoundFromAnotherWorkingDirectory) {
  vhdl_file::SetStreamFactory(nullptr);
  TEMP_DIR dir;
  dir.write("u.vhd", "entity u is end;\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const unsigned analysed = vhdl_file::AnalyzeSourceFile("u.vhd", "work", 0);
  std::filesystem::current_path(before);
  ASSERT_EQ(analysed, 1u);
  const VhdlPrimaryUnit* u = vhdl_file::LookupLibrary("work")->LookupPrimaryUnit("u");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->SourceText(), "entity u is end;");
}

// A scan's parse goes with the sorter's files: a later analysis reads the
// file as it is then.
TEST_F(KeptParse, AVhdlParseIsForgottenWithTheSortersFiles) {
  SetMemoryFile("d.vhd", "entity a is end;\n");
  hdl_file_sort::SetVhdlStreamFactory(OpenMemoryFile);
  hdl_file_sort::RegisterVhdlFile("d.vhd", "work", 0);
  hdl_file_sort::SortFiles();
  hdl_file_sort::ResetAll();
  SetMemoryFile("d.vhd", "entity b is end;\n");
  EXPECT_EQ(Vhdl("d.vhd", false).units, (std::vector<std::string>{"b"}));
}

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

// Macros carry from file to file in the listed order: the scan must read
// each file with them (leaf.v is needed first only through a macro of
// defs.v), and the analysis takes the scan's parse only when it starts the
// file from the same macros, whatever order the sort analyses files in.
TEST_F(KeptParse, AFileStartsFromTheMacrosOfTheFilesListedBeforeIt) {
  const char* files[] = {"defs.v", "top.v", "leaf.v"};
  const auto request = [&](bool with_start_macros) {
    SetMemoryFile("defs.v", "`define CHILD leaf\n`define NAME first\n");
    SetMemoryFile("top.v", "module top; `CHILD u(); endmodule\nmodule `NAME; endmodule\n");
    SetMemoryFile("leaf.v", "`define NAME second\nmodule leaf; endmodule\n");
    MessageCapture capture;
    hdl_file_sort::SetStreamFactory(OpenMemoryFile);
    for (const char* file : files) hdl_file_sort::RegisterFile(file, "work", 2, 1);
    EXPECT_EQ(hdl_file_sort::SortFiles(), 1u);
    std::vector<std::string> order;
    const HdlSortedFile* record = nullptr;
    for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i) {
      order.push_back(record->Path());
      if (with_start_macros) veri_file::StartNextUnitWith(record->StartMacros());
      veri_file::AnalyzeSourceFile(record->Path(), veri_file::VERILOG_2K, "work", veri_file::SFCU);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"defs.v", "leaf.v", "top.v"}));
    return described(capture);
  };
  // leaf.v changes the macro top.v used, which defs.v defined.
  EXPECT_EQ(request(true), std::vector<std::string>{"VERI-1295@1 macro NAME redefined"});
  for (const char* file : files) EXPECT_EQ(MemoryFileOpens(file), 1u) << file;
  EXPECT_NE(veri_file::LookupModule("first", "work"), nullptr);
  EXPECT_EQ(veri_file::LookupModule("second", "work"), nullptr);

  // Started without them, top.v is read again rather than taken from a
  // parse made with other macros.
  Reset();
  EXPECT_FALSE(request(false).empty());
  EXPECT_EQ(MemoryFileOpens("top.v"), 2u);
  EXPECT_EQ(veri_file::LookupModule("first", "work"), nullptr);
}

namespace {

// Steps on the kept parses: "K<path><n>" keeps parse n for the path, "T<path><n>"
// takes the path's parse, which must be n (0: none), "D" drops them all.
struct KEPT_STEPS {
  const char* name;
  const char* steps;
};

constexpr KEPT_STEPS kKeptSteps[] = {
    {"TakenInTheOrderKept", "Ka1 Kb2 Kc3 Ta1 Tb2 Tc3 Tc0"},
    {"TakenOutOfOrder", "Ka1 Kb2 Kc3 Tc3 Ta1 Tb2 Ta0 Tb0"},
    {"KeptAgainReplaces", "Ka1 Kb2 Ka5 Ta5 Ta0 Tb2"},
    {"KeptAgainAfterItWasTaken", "Ka1 Kb2 Ta1 Ka7 Tb2 Ta7 Ta0"},
    {"KeptAgainBehindTheNextInOrder", "Ka1 Kb2 Kc3 Ta1 Tb2 Ka4 Tc3 Ta4"},
    {"KeptAnewOnceAllWereTaken", "Ka1 Ta1 Ka2 Kb3 Tb3 Ta2"},
    {"APathPrefixIsAnotherPath", "Kab1 Ka2 Ta2 Tab1"},
    {"UnknownAndDropped", "Ka1 Tz0 Kb2 D Ta0 Tb0 Kb3 Tb3"},
};

class KeptParseTable : public ::testing::TestWithParam<KEPT_STEPS> {};

TEST_P(KeptParseTable, EachParseIsTakenOnceByItsPath) {
  KEPT_PARSES<int> kept;
  std::istringstream steps(GetParam().steps);
  for (std::string step; steps >> step;) {
    SCOPED_TRACE(step);
    if (step == "D") {
      kept.Drop();
      continue;
    }
    const std::string path = step.substr(1, step.size() - 2);
    const int value = step.back() - '0';
    if (step.front() == 'K') {
      kept.Keep(path.c_str(), std::make_unique<int>(value));
      continue;
    }
    const std::unique_ptr<int> taken = kept.Take(path.c_str());
    EXPECT_EQ(taken ? *taken : 0, value);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, KeptParseTable, ::testing::ValuesIn(kKeptSteps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
