/*
 * Tests Verilog macro handling across the analyzer. It parses user macro definitions into name,
 * value and parameters, and checks the error ids and texts for bad definitions. It checks the
 * predefined tool, device and project macros handed to the reader, and that one request's macros
 * never reach the next. It also checks how project language versions map file extensions to
 * dialects. A parameterized suite compiles sets of files and reads the registered unit names to
 * show which `define and `undef each file saw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/dev/cmp_facade.h"
#include "zelt2/support/analysis_fixture.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/verilog/veri_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "zelt2_msg_handler_auto.h"

namespace {

using Verific::hdl_file_sort;
using Verific::veri_file;

class AnalysisMacros : public AnalysisTest {
 protected:
  // A null from `UserMacroValue` becomes "<undefined>", so a macro defined as empty ("") stays
  // distinguishable from one never defined.
  static std::string value_of(const char* name) {
    const char* value = veri_file::UserMacroValue(name);
    return value ? value : "<undefined>";
  }
};

struct MACRO_CASE {
  const char* definition;
  const char* name;        // null: not defined
  const char* value;       // null: none
  const char* parameters;  // null: none
  // Message ids in the order they are reported; a case that reports any error expects no macro
  // back.
  std::vector<unsigned> errors;
};

// Traced cases: in "FOO =1" the blank before = is trimmed from the name, but in "FOO= 1" the value
// keeps its leading blank. "a1$_b=x=y" splits at the first =. "M(a, b)=x" compacts the parameters
// to "a,b". "=5" is accepted with an empty name. "M()" and "M(a,)" report two parameter errors. In
// "B@D(,)" the parameter error comes before the name error.
TEST_F(AnalysisMacros, UserDefinitionsAreSplitCheckedAndCompacted) {
  constexpr unsigned kName = zelt2_msg_id::EZELT2_VERI_ILLEGAL_CHAR_IN_MACRO_NAME;
  constexpr unsigned kParams = zelt2_msg_id::EZELT2_VERI_BAD_MACRO_PARAM_GUI;
  const MACRO_CASE cases[] = {
      {"FOO", "FOO", nullptr, nullptr, {}},
      {"FOO=", "FOO", "", nullptr, {}},
      {"FOO =1", "FOO", "1", nullptr, {}},
      {"FOO= 1", "FOO", " 1", nullptr, {}},
      {"a1$_b=x=y", "a1$_b", "x=y", nullptr, {}},
      {"M(a, b)=x", "M", "x", "a,b", {}},
      {"M ( a1 ,_b ) ", "M", nullptr, "a1,_b", {}},
      {"=5", "", "5", nullptr, {}},
      {" FOO", nullptr, nullptr, nullptr, {kName}},
      {"1FOO", nullptr, nullptr, nullptr, {kName}},
      {"BAD-NAME(x)", nullptr, nullptr, nullptr, {kName}},
      {"M()", nullptr, nullptr, nullptr, {kParams, kParams}},
      {"M(1)", nullptr, nullptr, nullptr, {kParams}},
      {"M(a", nullptr, nullptr, nullptr, {kParams}},
      {"M(a,)", nullptr, nullptr, nullptr, {kParams, kParams}},
      {"M(a#b)", nullptr, nullptr, nullptr, {kParams, kParams}},
      {"M(a)b", nullptr, nullptr, nullptr, {kParams}},
      {"B@D(,)", nullptr, nullptr, nullptr, {kParams, kName}},
  };
  for (const MACRO_CASE& c : cases) {
    msg_get_default_report()->clear_log();
    const std::optional<MACRO_DEFINITION> macro = parse_user_macro(c.definition);
    EXPECT_EQ(message_ids(), c.errors) << c.definition;
    // The ASSERT ends the test on a mismatch, so the dereferences below only run when a macro is
    // present.
    ASSERT_EQ(macro.has_value(), c.name != nullptr) << c.definition;
    if (!macro) continue;
    EXPECT_EQ(macro->name, c.name);
    EXPECT_EQ(macro->value.has_value(), c.value != nullptr) << c.definition;
    if (c.value) {
      EXPECT_EQ(*macro->value, c.value) << c.definition;
    }
    EXPECT_EQ(macro->parameters.has_value(), c.parameters != nullptr) << c.definition;
    if (c.parameters) {
      EXPECT_EQ(*macro->parameters, c.parameters) << c.definition;
    }
  }
}

// The parameter text in the message is everything after the opening parenthesis, without "=2", so
// the value is split off before the parameters are checked.
TEST_F(AnalysisMacros, ErrorsNameTheCharacterTheParametersAndTheMacro) {
  parse_user_macro(" FOO");
  parse_user_macro("M ( 1 )=2");
  EXPECT_EQ(
      message_lines(),
      (std::vector<std::string>{
          "Error 13546: Verilog HDL Macro Definition syntax error: invalid character \" \" in macro name \" FOO\"",
          // The blank after the digit is not the closing parenthesis: a second error.
          "Error 13547: Verilog HDL Macro Definition error: invalid macro parameters \" 1 )\" for macro \"M\"",
          "Error 13547: Verilog HDL Macro Definition error: invalid macro parameters \" 1 )\" for macro \"M\""}));
}

// Definitions are applied in order: "1BAD" is rejected with a single error, and the later
// "WIDTH=16" replaces "WIDTH=8". Device macros hold quoted strings taken from the part, and the
// family name appears in a macro name without its blank (TESSALY10).
TEST_F(AnalysisMacros, ToolDeviceAndProjectMacrosForTheReader) {
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_MANAGER::find_part("KT10AF484C6ES"));
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_mode(CMP_MODE_SIMGEN);
  set(VERILOG_MACRO_DEFINITIONS, "WIDTH=8");
  set(VERILOG_MACRO_DEFINITIONS, "1BAD");
  set(VERILOG_MACRO_DEFINITIONS, "WIDTH=16");
  set(IOPLL_BOOTSTRAP, "on");
  // `true` requests quick elaboration, which adds VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE.
  define_predefined_and_user_macros(&ns, true);
  const std::pair<const char*, const char*> defined[] = {
      {"VAULDRY_RESERVED_KIS", ""},
      {"VAULDRY_RESERVED_KHD", ""},
      {"VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE", ""},
      {"KOVANE__SIMGEN", ""},
      {"VAULDRY_RESERVED_KIS_FAMILY", "\"Tessaly 10\""},
      {"VAULDRY_RESERVED_KIS_FAMILY_TESSALY10", "\"Tessaly 10\""},
      {"VAULDRY_RESERVED_KIS_DEVICE", "\"KT10A\""},
      {"VAULDRY_RESERVED_KIS_PART", "\"KT10AF484C6ES\""},
      {"VAULDRY_RESERVED_KIS_PKG", "\"F484\""},
      {"VAULDRY_RESERVED_KIS_SPEED", "\"C6\""},
      {"VAULDRY_RESERVED_KIS_ES", "\"YES\""},
      {"WIDTH", "16"},
      {"VAULDRY_T88_IOPLL_BOOTSTRAP", "1"},
  };
  for (const auto& [name, value] : defined) EXPECT_EQ(value_of(name), value) << name;
  EXPECT_EQ(message_ids(), (std::vector<unsigned>{zelt2_msg_id::EZELT2_VERI_ILLEGAL_CHAR_IN_MACRO_NAME}));
}

TEST_F(AnalysisMacros, WithoutADeviceOrQuickElaborationTheirMacrosAreNotDefined) {
  // Without a device or quick elaboration, only the base VAULDRY_RESERVED_KIS macro is defined,
  // and it is empty.
  define_predefined_and_user_macros(&ns, false);
  EXPECT_EQ(value_of("VAULDRY_RESERVED_KIS"), "");
  for (const char* name : {"VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE", "KOVANE__SIMGEN", "VAULDRY_RESERVED_KIS_FAMILY",
                           "VAULDRY_RESERVED_KIS_PART", "VAULDRY_RESERVED_KIS_ES", "VAULDRY_T88_IOPLL_BOOTSTRAP"})
    EXPECT_EQ(value_of(name), "<undefined>") << name;

  // A family without a part: the family macros only.
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_family(DEV_FAMILY_CORVANE_LP);
  define_predefined_and_user_macros(&ns, false);
  // "Corvane LP" becomes CORVANELP in the macro name, while the quoted value keeps the blank.
  EXPECT_EQ(value_of("VAULDRY_RESERVED_KIS_FAMILY_CORVANELP"), "\"Corvane LP\"");
  EXPECT_EQ(value_of("VAULDRY_RESERVED_KIS_PART"), "<undefined>");
}

// The reader keeps its macros between requests: a request must not see the
// macros of an earlier one that it does not define itself.
TEST_F(AnalysisMacros, ARequestSeesNoMacrosLeftByAnEarlierOne) {
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_MANAGER::find_part("KT10AF484C6ES"));
  set(VERILOG_MACRO_DEFINITIONS, "WIDTH=8");
  define_predefined_and_user_macros(&ns, true);
  ASSERT_EQ(value_of("WIDTH"), "8");

  // The invalid part and a fresh namespace without WIDTH must leave none of the first call's
  // macros in place.
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_INVALID);
  HDB_NAMESPACE other;
  define_predefined_and_user_macros(&other, false);
  EXPECT_EQ(value_of("VAULDRY_RESERVED_KIS"), "");
  for (const char* name : {"WIDTH", "VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE", "VAULDRY_RESERVED_KIS_PART"})
    EXPECT_EQ(value_of(name), "<undefined>") << name;

  dir().write("m.v", "`ifdef VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE\nmodule quick; endmodule\n`else\n"
                     "module full; endmodule\n`endif\n");
  add_file("m.v");
  // The quick analyzer defines the quick-elaboration macro. The full analyzer that follows must
  // not inherit it, so only `full` from the `else branch is registered.
  new_verific::ZELT2_ANALYZER quick(true);
  ASSERT_TRUE(analyze(quick));
  // Drops the quick run's units so `unit_lines` reports only the full run.
  units.clear();
  new_verific::ZELT2_ANALYZER full(false);
  ASSERT_TRUE(analyze(full));
  EXPECT_EQ(unit_lines(), (std::vector<std::string>{"vauldry_work.full verilog m.v:4"}));
}

TEST_F(AnalysisMacros, ProjectMacrosReachTheAnalysedHdl) {
  dir().write("m.v", "`ifdef USE_B\nmodule b_unit; endmodule\n`else\nmodule a_unit; endmodule\n`endif\n");
  add_file("m.v");
  set(VERILOG_MACRO_DEFINITIONS, "USE_B");
  new_verific::ZELT2_ANALYZER analyzer(false);
  ASSERT_TRUE(analyze(analyzer));
  EXPECT_EQ(unit_lines(), (std::vector<std::string>{"vauldry_work.b_unit verilog m.v:2"}));
}

// Each case builds a fresh namespace with both version assignments, and `cfg_reset` clears the
// previous case's key. The cases show .v and .vqm always sharing a mode, as do .vhd and .vhdl, and
// an unknown extension giving 0. An enable key raises .sv (VERILOG_2001 plus the 2009 key matches
// SYSTEMVERILOG_2009). SYSTEMVERILOG_2012 gives the same modes as SYSTEMVERILOG_2009 with the 2012
// key.
TEST_F(AnalysisMacros, ExtensionsMapToDialectsByTheProjectVersions) {
  const struct {
    const char* verilog;
    const char* vhdl;
    const char* key;  // switched on, or null
    unsigned sv, v, vhd;
  } cases[] = {
      {"VERILOG_1995", "VHDL_1987", nullptr, 3, 1, 8},
      {"VERILOG_2001", "VHDL_1993", "zelt_enable_system_verilog_2009", 4, 2, 9},
      {"SYSTEMVERILOG_2009", "VHDL_2008", nullptr, 4, 4, 11},
      {"SYSTEMVERILOG_2009", "VHDL_2008", "zelt_enable_system_verilog_2012", 5, 5, 11},
      {"SYSTEMVERILOG_2012", "VHDL_1993", nullptr, 5, 5, 9},
  };
  for (const auto& c : cases) {
    HDB_NAMESPACE project;
    project.create_section(14, "")->create_assignment({VERILOG_INPUT_VERSION, c.verilog, false});
    project.create_section(14, "")->create_assignment({VHDL_INPUT_VERSION, c.vhdl, false});
    cfg_reset();
    if (c.key) cfg_set_value(c.key, "on");
    map_file_extensions_to_dialects(&project);
    EXPECT_EQ(hdl_file_sort::ExtensionMode("a.sv"), c.sv) << c.verilog << " " << (c.key ? c.key : "");
    EXPECT_EQ(hdl_file_sort::ExtensionMode("a.v"), c.v) << c.verilog;
    EXPECT_EQ(hdl_file_sort::ExtensionMode("a.vqm"), c.v) << c.verilog;
    EXPECT_EQ(hdl_file_sort::ExtensionMode("a.vhd"), c.vhd) << c.vhdl;
    EXPECT_EQ(hdl_file_sort::ExtensionMode("a.vhdl"), c.vhd) << c.vhdl;
    EXPECT_EQ(hdl_file_sort::ExtensionMode("a.txt"), 0u);
  }
}

// Macros of the files of one compile, through the whole road: a file sees
// the `define and `undef of the files listed before it, whatever order the
// files are sorted into, and a discovered file (under lib/) those of all the
// listed files. Modules named by macros show what each file saw.
struct CARRY_CASE {
  const char* name;
  // Switches COMPILATION_UNIT_MODE to MFCU, which must carry macros across files the same way
  // single-file mode does.
  bool mfcu;
  const char* user_macro;  // a project macro, or null
  std::vector<std::pair<std::string, std::string>> files;  // path, text; listed unless under lib/ or inc/
  const char* top;                                          // or null
  std::vector<std::string> units;                           // registered units, sorted
  unsigned undefined;                                       // undefined-macro warnings
};

// A module named after whether FLAG is defined where the text is read.
std::string flag_probe(const std::string& tag) {
  return "`ifdef FLAG\nmodule " + tag + "_on; endmodule\n`else\nmodule " + tag + "_off; endmodule\n`endif\n";
}

// Traces: in UsedBeforeItsDefinitionStaysUndefined, m.v is listed before defs.v, so `W is
// undefined there and gives one warning, yet analysis still succeeds. In
// IncludeGuardsHoldAcrossFiles, b.v's include is skipped because the guard is already defined, so
// NAME stays "changed". c.v drops the guard and NAME, so re-including restores "guarded". Header
// and library files are not listed, so they are only reached by include or discovery.
const CARRY_CASE kCarryCases[] = {
    {"DefinesFileFirst", false, nullptr,
     {{"defs.v", "`define NAME wide\n"}, {"m.v", "module `NAME; endmodule\n"}}, nullptr,
     {"vauldry_work.wide verilog m.v:1"}, 0},
    {"RedefinedInALaterFile", false, nullptr,
     {{"d1.v", "`define NAME one\n"}, {"u1.v", "module `NAME; endmodule\n"},
      {"d2.v", "`define NAME two\n"}, {"u2.v", "module `NAME; endmodule\n"}}, nullptr,
     {"vauldry_work.one verilog u1.v:1", "vauldry_work.two verilog u2.v:1"}, 0},
    {"RedefinedInALaterFileMfcu", true, nullptr,
     {{"d1.v", "`define NAME one\n"}, {"u1.v", "module `NAME; endmodule\n"},
      {"d2.v", "`define NAME two\n"}, {"u2.v", "module `NAME; endmodule\n"}}, nullptr,
     {"vauldry_work.one verilog u1.v:1", "vauldry_work.two verilog u2.v:1"}, 0},
    {"UndefinedInALaterFile", false, nullptr,
     {{"defs.v", "`define FLAG\n"}, {"before.v", flag_probe("before")}, {"undef.v", "`undef FLAG\n"},
      {"after.v", flag_probe("after")}}, nullptr,
     {"vauldry_work.after_off verilog after.v:4", "vauldry_work.before_on verilog before.v:2"}, 0},
    // leaf.v sorts before top.v but is listed after it: its NAME is not top.v's.
    {"TheListedOrderNotTheSortedOrder", false, nullptr,
     {{"defs.v", "`define NAME early\n"},
      {"top.v", "module top; leaf u(); endmodule\nmodule `NAME; endmodule\n"},
      {"leaf.v", "`define NAME late\nmodule leaf; endmodule\nmodule `NAME; endmodule\n"}}, "top",
     {"vauldry_work.early verilog top.v:2", "vauldry_work.late verilog leaf.v:3", "vauldry_work.leaf verilog leaf.v:2",
      "vauldry_work.top verilog top.v:1"}, 0},
    {"UsedBeforeItsDefinitionStaysUndefined", false, nullptr,
     {{"m.v", "module m(output [`W-1:0] o); assign o = 0; endmodule\n"}, {"defs.v", "`define W 8\n"}}, nullptr,
     {"vauldry_work.m verilog m.v:1"}, 1},
    // A guarded header is read once per compile: a later file's change of
    // its macro holds until the guard is taken away.
    {"IncludeGuardsHoldAcrossFiles", false, nullptr,
     {{"inc/defs.vh", "`ifndef DEFS_VH\n`define DEFS_VH\n`define NAME guarded\n`endif\n"},
      {"a.v", "`include \"inc/defs.vh\"\n`define NAME changed\n"},
      {"b.v", "`include \"inc/defs.vh\"\nmodule `NAME; endmodule\n"},
      {"c.v", "`undef DEFS_VH\n`undef NAME\n`include \"inc/defs.vh\"\nmodule `NAME; endmodule\n"}},
     nullptr, {"vauldry_work.changed verilog b.v:2", "vauldry_work.guarded verilog c.v:4"}, 0},
    {"SystemVerilogFilesToo", false, nullptr,
     {{"defs.sv", "`define NAME sv_unit\n"}, {"m.sv", "module `NAME; endmodule\n"}}, nullptr,
     {"vauldry_work.sv_unit verilog m.sv:1"}, 0},
    // A discovered file sees what all listed files left, late.v's too.
    {"ADiscoveredFileSeesAllListedFiles", false, nullptr,
     {{"defs.v", "`define NAME first\n"}, {"top.v", "module top; leaf u(); endmodule\n"},
      {"late.v", "`define NAME last\n"}, {"lib/leaf.v", "module leaf; endmodule\nmodule `NAME; endmodule\n"}},
     "top",
     {"vauldry_work.last verilog lib/leaf.v:2", "vauldry_work.leaf verilog lib/leaf.v:1",
      "vauldry_work.top verilog top.v:1"}, 0},
    // A project macro a file redefines: the file's own text before the
    // definition and the files before it see the project's value.
    {"AProjectMacroRedefinedByAFile", false, "NAME=user",
     {{"b.v", "module `NAME; endmodule\n`define NAME redefined\n"}, {"c.v", "module `NAME; endmodule\n"}}, nullptr,
     {"vauldry_work.redefined verilog c.v:1", "vauldry_work.user verilog b.v:1"}, 0},
};

// Lets gtest print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const CARRY_CASE& c, std::ostream* out) { *out << c.name; }

class MacrosAcrossFiles : public AnalysisTest, public ::testing::WithParamInterface<CARRY_CASE> {};

TEST_P(MacrosAcrossFiles, EachFileSeesTheFilesListedBeforeIt) {
  const CARRY_CASE& c = GetParam();
  // Makes lib/ a project library path, so files under it are reached only by discovery from `top`.
  gen_set_project_library_paths("lib");
  if (c.mfcu) set(COMPILATION_UNIT_MODE, "MFCU");
  if (c.user_macro) set(VERILOG_MACRO_DEFINITIONS, c.user_macro);
  for (const auto& [path, text] : c.files) {
    // Creates lib/ or inc/ before writing files into them.
    std::filesystem::create_directories(std::filesystem::path(dir() / path).parent_path());
    dir().write(path, text);
    // `rfind(prefix, 0)` tests for a prefix; only files outside lib/ and inc/ are listed, in case
    // order.
    if (path.rfind("lib/", 0) != 0 && path.rfind("inc/", 0) != 0) add_file(path);
  }
  new_verific::ZELT2_ANALYZER analyzer(false);
  EXPECT_TRUE(analyze(analyzer, c.top)) << ::testing::PrintToString(message_lines());
  std::vector<std::string> registered = unit_lines();
  // Units are compared after sorting, so the check does not depend on registration order.
  std::sort(registered.begin(), registered.end());
  EXPECT_EQ(registered, c.units) << ::testing::PrintToString(message_lines());
  EXPECT_EQ(msg_get_default_report()->count_id(zelt2_msg_id::WZELT2_VERI_UNDEFINED_MACRO), c.undefined)
      << ::testing::PrintToString(message_lines());
}

INSTANTIATE_TEST_SUITE_P(Cases, MacrosAcrossFiles, ::testing::ValuesIn(kCarryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
