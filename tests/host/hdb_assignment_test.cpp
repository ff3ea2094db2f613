/*
 * Checks how sections accept assignments, how derived options read them back typed, the flag bits,
 * and the value conversions of the assignment variables. Each case builds its own HDB_NAMESPACE,
 * so sections never share assignments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"

namespace {

// One section type, variable and value text, with the expected outcome.
struct ASSIGNMENT_CASE {
  int section_type;
  int variable;
  const char* value;
  bool accepted;
};

TEST(HdbAssignment, CreatedOnlyForKnownVariablesInTheirSectionWithValidValues) {
  const ASSIGNMENT_CASE cases[] = {
      {14, VERILOG_INPUT_VERSION, "SYSTEMVERILOG_2009", true},
      {14, VERILOG_INPUT_VERSION, "systemverilog_2009", true},  // case ignored
      {14, VERILOG_INPUT_VERSION, "VHDL_2008", false},          // another variable's value
      {14, VHDL_INPUT_VERSION, "VHDL93", true},                 // old spelling
      {14, VHDL_INPUT_VERSION, "VHDL_2019", false},
      {14, AUTO_DISCOVERY_AND_SORT, "Off", true},
      {14, AUTO_DISCOVERY_AND_SORT, "maybe", false},
      {14, VERILOG_MACRO_DEFINITIONS, "A=1", true},
      {12, VERILOG_MACRO_DEFINITIONS, "A=1", false},  // not allowed in that section
      {12, ONE_HOT_STATE_MACHINES, "on", true},
      {14, 9999, "x", false},
  };
  for (const ASSIGNMENT_CASE& c : cases) {
    HDB_NAMESPACE ns;
    HDB_SECTION* section = ns.create_section(c.section_type, "");
    // A refused assignment comes back null and leaves nothing behind, which options_of confirms;
    // an accepted one keeps its text as written, lower case included.
    HDB_ASSIGNMENT* assignment = section->create_assignment({c.variable, c.value, false});
    EXPECT_EQ(assignment != nullptr, c.accepted) << c.variable << " " << c.value;
    EXPECT_EQ(section->options_of(c.variable).size(), c.accepted ? 1u : 0u) << c.variable << " " << c.value;
    if (assignment) {
      EXPECT_EQ(assignment->get_value_str(), c.value);
    }
  }
}

TEST(HdbAssignment, OptionsCarryTheTypedValueAndSingleVariablesKeepTheLastOne) {
  HDB_NAMESPACE ns;
  HDB_SECTION* section = ns.create_section(14, "");
  section->create_assignment({VHDL_INPUT_VERSION, "VHDL_2008", false});
  // Setting a single-valued variable again replaces the earlier assignment; the true third field
  // makes is_tool_default report true.
  HDB_ASSIGNMENT* last = section->create_assignment({VHDL_INPUT_VERSION, "VHDL87", true});
  section->create_assignment({IGNORE_TRANSLATE_OFF, "TRUE", false});
  section->create_assignment({VERILOG_MACRO_DEFINITIONS, "A", false});
  section->create_assignment({VERILOG_MACRO_DEFINITIONS, "B(x)=x", false});

  auto* version = HDB_DERIVED_OPTION<6, 0>::get_single_option(section, VHDL_INPUT_VERSION, true);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->get_value(), 58);
  EXPECT_EQ(section->options_of(VHDL_INPUT_VERSION).size(), 1u);
  ASSERT_TRUE(last->is_tool_default());
  // Counting by iteration shows the first VHDL_INPUT_VERSION assignment was removed, not merely
  // hidden from options_of.
  int versions = 0;
  for (auto at = section->begin_assignment(); at != section->end_assignment(); ++at)
    versions += (*at)->get_acf_type(nullptr) == VHDL_INPUT_VERSION;
  EXPECT_EQ(versions, 1);

  auto* ignore = HDB_DERIVED_OPTION<1, 0>::get_single_option(section, IGNORE_TRANSLATE_OFF, true);
  ASSERT_NE(ignore, nullptr);
  EXPECT_TRUE(ignore->get_value());

  // A multi-valued variable keeps every value in the order given.
  std::vector<std::string> macros;
  for (auto* option : HDB_DERIVED_OPTION<2, 0>::get_all_options(section, VERILOG_MACRO_DEFINITIONS, true))
    macros.push_back(option->get_value());
  EXPECT_EQ(macros, (std::vector<std::string>{"A", "B(x)=x"}));
}

TEST(HdbAssignment, FlagsAreSeparateBits) {
  HDB_ASSIGNMENT assignment(AUTO_DISCOVERY_AND_SORT, "off");
  assignment.set_flag(5, nullptr);
  EXPECT_TRUE(assignment.test_flag(5));
  EXPECT_FALSE(assignment.test_flag(4));
  assignment.set_flag(99, nullptr);  // out of range: ignored
  EXPECT_FALSE(assignment.test_flag(99));
}

// Enum numbers map to user strings, empty when unknown. Parsing accepts the new spelling in any
// case but rejects an old one. acf_convert_old_value_to_new rewrites an old value only for the
// variable it belongs to and returns "" otherwise. Allowed value lists and section membership are
// per variable.
TEST(AcfValues, UserTextsOldSpellingsAndAllowedValues) {
  EXPECT_EQ(acf_enum_type_to_user_string(52), "VERILOG_2001");
  EXPECT_EQ(acf_enum_type_to_user_string(57), "VHDL_1993");
  EXPECT_EQ(acf_enum_type_to_user_string(7), "");
  EXPECT_EQ(acf_string_to_enum_type_enum("vhdl_2008"), 59);
  EXPECT_EQ(acf_string_to_enum_type_enum("VHDL2008"), ACF_ENUM_INVALID);  // old spellings need converting
  EXPECT_EQ(acf_convert_old_value_to_new(VHDL_INPUT_VERSION, "vhdl2008", 72), "VHDL_2008");
  EXPECT_EQ(acf_convert_old_value_to_new(VERILOG_INPUT_VERSION, "VHDL2008", 72), "");
  EXPECT_EQ(acf_get_variable_enum_value_types(VERILOG_INPUT_VERSION, 0, 72),
            (std::vector<ACF_ENUM>{52, 53, 54, 55, 56}));
  EXPECT_EQ(acf_get_variable_enum_value_types(VHDL_INPUT_VERSION, 0, 72), (std::vector<ACF_ENUM>{57, 58, 59}));
  EXPECT_TRUE(acf_is_variable_allowed_in_section_type(ONE_HOT_STATE_MACHINES, 12));
  EXPECT_FALSE(acf_is_variable_allowed_in_section_type(ONE_HOT_STATE_MACHINES, 14));
}

}  // namespace
