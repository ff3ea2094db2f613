#include <gtest/gtest.h>

#include <optional>
#include <string>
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
  std::vector<unsigned> errors;
};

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

TEST_F(AnalysisMacros, ToolDeviceAndProjectMacrosForTheReader) {
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_MANAGER::find_part("KT10AF484C6ES"));
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_mode(CMP_MODE_SIMGEN);
  set(VERILOG_MACRO_DEFINITIONS, "WIDTH=8");
  set(VERILOG_MACRO_DEFINITIONS, "1BAD");
  set(VERILOG_MACRO_DEFINITIONS, "WIDTH=16");
  set(IOPLL_BOOTSTRAP, "on");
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
  define_predefined_and_user_macros(&ns, false);
  EXPECT_EQ(value_of("VAULDRY_RESERVED_KIS"), "");
  for (const char* name : {"VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE", "KOVANE__SIMGEN", "VAULDRY_RESERVED_KIS_FAMILY",
                           "VAULDRY_RESERVED_KIS_PART", "VAULDRY_RESERVED_KIS_ES", "VAULDRY_T88_IOPLL_BOOTSTRAP"})
    EXPECT_EQ(value_of(name), "<undefined>") << name;

  // A family without a part: the family macros only.
  KCU_FACADE_UTIL::get_instance()->get_facade()->set_family(DEV_FAMILY_CORVANE_LP);
  define_predefined_and_user_macros(&ns, false);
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

  KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_INVALID);
  HDB_NAMESPACE other;
  define_predefined_and_user_macros(&other, false);
  EXPECT_EQ(value_of("VAULDRY_RESERVED_KIS"), "");
  for (const char* name : {"WIDTH", "VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE", "VAULDRY_RESERVED_KIS_PART"})
    EXPECT_EQ(value_of(name), "<undefined>") << name;

  dir().write("m.v", "`ifdef VAULDRY_RESERVED_KIS_QUICK_ELAB_MODE\nmodule quick; endmodule\n`else\n"
                     "module full; endmodule\n`endif\n");
  add_file("m.v");
  new_verific::ZELT2_ANALYZER quick(true);
  ASSERT_TRUE(analyze(quick));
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

}  // namespace
