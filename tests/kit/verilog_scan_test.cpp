// The file scan that the file sorter uses to order Verilog files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/verilog_test_fixture.h"
#include "verific/util/SourceFileTable.h"
#include "verific/verilog/VeriFileScan.h"

using namespace Verific;

namespace {

// Collects each reference's name in order, so that a list of references can be compared with a
// plain list of strings.
std::vector<std::string> names(const std::vector<VeriUnitReference>& references) {
  std::vector<std::string> out;
  for (const VeriUnitReference& r : references) out.push_back(r.name);
  return out;
}

// Every scan here starts from these options: the SystemVerilog dialect, with files opened from the
// in-memory texts that kit_test::SetMemoryFile sets. A test then adds include directories, macros
// or switches to its own copy.
VeriScanOptions options() {
  VeriScanOptions o;
  o.dialect = veri_file::SYSTEM_VERILOG;
  o.stream_factory = kit_test::OpenMemoryFile;
  return o;
}

}  // namespace

// The scan sees top.sv only through its preprocessing. defs.vh is found through the "inc" include
// directory, so `CHILD expands to leaf. USE_FAST is defined, so the `ifdef keeps fast and drops
// slow. sim_model lies between the translate_off and translate_on comments, and "and" is a gate
// primitive. The units are top, mid and package p, in source order.
TEST_F(VerilogTest, ScanGivesDefinedUnitsAndTheNamesTheyUse) {
  kit_test::SetMemoryFile("inc/defs.vh", "`define CHILD leaf\n");
  kit_test::SetMemoryFile("top.sv",
                          "`include \"defs.vh\"\nimport base_pkg::*;\n"
                          "module top (bus_if.mp b, other_if o);\n  `CHILD u1 ();\n  mid #(.W(cfg_pkg::W)) u2 ();\n"
                          "  and g (x, y, z);\n  // synthesis translate_off\n  sim_model s ();\n  // synthesis translate_on\n"
                          "`ifdef USE_FAST\n  fast f ();\n`else\n  slow s2 ();\n`endif\nendmodule\n"
                          "module mid; leaf l (); endmodule\npackage p; endpackage\n");
  VeriScanOptions o = options();
  o.include_dirs.push_back("inc");
  VeriMacroTable macros;
  macros.DefineUser("USE_FAST", nullptr, nullptr);
  o.macros = &macros;
  VeriScanResult result;
  EXPECT_TRUE(VeriScanFile("top.sv", o, result));
  ASSERT_EQ(result.units.size(), 3u);
  EXPECT_EQ(result.units[0].kind, VERI_UNIT_MODULE);
  EXPECT_EQ(result.units[0].name, "top");
  EXPECT_EQ(SourceFileTable::LineNumber(result.units[0].linefile), 3u);
  // These are top's own references in first-use order: the import, both interface port types, the
  // macro-expanded leaf, the package in the parameter value, mid, and the kept `ifdef branch.
  // "and", sim_model and slow are absent.
  EXPECT_EQ(result.units[0].references,
            (std::vector<std::string>{"base_pkg", "bus_if", "other_if", "leaf", "cfg_pkg", "mid", "fast"}));
  EXPECT_EQ(result.units[2].kind, VERI_UNIT_PACKAGE);
  // The file-wide list leaves out mid, which this file defines itself, and names leaf only once,
  // although both top and mid use it.
  EXPECT_EQ(names(result.references), (std::vector<std::string>{"base_pkg", "bus_if", "other_if", "leaf", "cfg_pkg", "fast"}));
  // Each name where it is first used: "leaf" by top, not by mid after it.
  EXPECT_EQ(SourceFileTable::LineNumber(result.references[3].linefile), 4u);
  EXPECT_EQ(SourceFileTable::LineNumber(result.references.back().linefile), 11u);  // where "fast" is used
  EXPECT_EQ(result.included_files, std::vector<std::string>{"inc/defs.vh"});
  // The scan leaves the reader alone and says nothing.
  EXPECT_EQ(veri_file::LookupLibrary("work"), nullptr);
  EXPECT_TRUE(messages.All().empty());
}

TEST_F(VerilogTest, ScanHonoursTheTranslateOffSwitchAndSharedMacros) {
  kit_test::SetMemoryFile("a.v", "`define KIND fast\nmodule a; endmodule\n");
  kit_test::SetMemoryFile("b.v", "module b;\n  `KIND u ();\n  // pragma translate_off\n  sim s ();\n  // pragma translate_on\nendmodule\n");
  VeriScanOptions o = options();
  VeriMacroTable shared;
  o.macros = &shared;
  o.ignore_translate_off = true;
  VeriScanResult result;
  EXPECT_TRUE(VeriScanFile("a.v", o, result));
  EXPECT_TRUE(VeriScanFile("b.v", o, result));
  EXPECT_EQ(names(result.references), (std::vector<std::string>{"fast", "sim"}));
}

// A failed scan still gives what came before the error. The file was read, errors is nonzero, and
// the unit good, which ends before the broken one, is kept. Diagnostics stay silent unless
// report_diagnostics is set.
TEST_F(VerilogTest, ScanOfABadFileGivesWhatItFound) {
  kit_test::SetMemoryFile("bad.v", "module good; child c (); endmodule\nmodule broken; wire ; endmodule\n");
  VeriScanResult result;
  EXPECT_FALSE(VeriScanFile("bad.v", options(), result));
  EXPECT_TRUE(result.read);
  EXPECT_GT(result.errors, 0u);
  ASSERT_EQ(result.units.size(), 1u);
  EXPECT_EQ(result.units[0].name, "good");
  EXPECT_TRUE(messages.All().empty());
  // The same result object is reused here. For a file that cannot be opened, read comes back
  // false.
  EXPECT_FALSE(VeriScanFile("missing.v", options(), result));
  EXPECT_FALSE(result.read);
  VeriScanOptions loud = options();
  loud.report_diagnostics = true;
  EXPECT_FALSE(VeriScanFile("bad.v", loud, result));
  // With report_diagnostics on, the syntax error in broken is reported once as VERI-1137.
  EXPECT_EQ(messages.Count("VERI-1137"), 1u);
}
