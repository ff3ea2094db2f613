// The override map of a top unit: which values the host gives, how they are
// entered, and how duplicate names and refused values are reported.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_overrides.h"
#include "host/gen/tst_value.h"
#include "host/msg/msg_internal_error.h"
#include "support/death_test_exit.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "zelt2/support/elaboration_fixture.h"
#include "zelt2_msg_handler_auto.h"

namespace {

// Flattens the overrides into a name-to-value map, so the tests compare them without regard to
// entry order. A null value, which a refused value leaves behind, shows as "<null>", so its key
// can still be seen.
std::map<std::string, std::string> entries_of(const ZELT2_OVERRIDES& overrides) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : overrides) entries[entry.key] = entry.value ? entry.value : "<null>";
  return entries;
}

class Overrides : public ElaborationTest {
 protected:
  // Frees the entries the fill made before the base fixture runs its own teardown.
  void TearDown() override {
    zelt2_free_overrides(&overrides);
    ElaborationTest::TearDown();
  }
  // Takes the expected names from the module's parameters as analysed into vauldry_work and sets
  // the unit as the request's entity. It then fills the overrides from the values already set on
  // info; the tests check the returned bool for success.
  bool fill_verilog(const char* module) {
    std::vector<std::string> expected;
    for (const Verific::VeriIdDef* p : Verific::veri_file::LookupModule(module, "vauldry_work")->GetParameters())
      expected.push_back(p->Name());
    info->set_entity(unit(module));
    return zelt2_fill_verilog_overrides(expected, &overrides, info.get());
  }
  // Works like fill_verilog, but the expected list holds the generics that
  // zelt2_expected_generics_vhdl finds for the entity.
  bool fill_vhdl(const char* entity) {
    std::vector<Verific::VhdlIdDef*> expected;
    zelt2_expected_generics_vhdl(entity, "vauldry_work", expected);
    info->set_entity(unit(entity));
    return zelt2_fill_vhdl_overrides(expected, &overrides, info.get());
  }
  // Built with no unit, so the tests can set values first; each fill sets the entity just before
  // it fills.
  std::unique_ptr<BASEX_ELABORATE_RECORD> info = context_for(nullptr);
  ZELT2_OVERRIDES overrides;
};

TEST_F(Overrides, NamesDifferingOnlyInCaseAreReportedOnceAndBothEntered) {
  analyse({"twins.v"});
  // A name with position -1 gives the value by name. An unnamed value is instead placed by its
  // position.
  info->set_parameter_value("Width", -1, "3", ACF_PARAM_UNSIGNED_INTEGER);
  info->set_parameter_value("WIDTH", -1, "5", ACF_PARAM_UNSIGNED_INTEGER);
  // The two names differ only in case, yet the fill succeeds and keeps both values under their own
  // spelling.
  EXPECT_TRUE(fill_verilog("twins"));
  EXPECT_EQ(entries_of(overrides), (std::map<std::string, std::string>{{"Width", "3"}, {"WIDTH", "5"}}));
  // ASSERT rather than EXPECT, so the report entry read next is known to exist.
  ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_IDENTICAL_PARAM});
  const MSG_LOG_ENTRY& error = msg_get_default_report()->entries()[0];
  EXPECT_EQ(error.text,
            "Can't process assignment. Parameter \"WIDTH\" and \"Width\" differ only in case in module \"twins\".");
  EXPECT_EQ(error.line, 2);
}

// Plain VHDL names have no case; extended ones do, and only they can twin.
TEST_F(Overrides, ExtendedVhdlNamesDifferingOnlyInCaseAreReported) {
  analyse({"twins.vhd"});
  // The fill still returns true: twin names are reported, not refused, and the message prints them
  // with their backslashes.
  EXPECT_TRUE(fill_vhdl("vtwins"));
  ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_IDENTICAL_PARAM});
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Can't process assignment. Parameter \"\\WIDTH\\\" and \"\\Width\\\" differ only in case in module "
            "\"vtwins\".");
}

TEST_F(Overrides, ValuesComeByNameOrPositionAndSettingsAreNoValues) {
  analyse({"top.v", "counter.v"});
  info->set_parameter_value("WIDTH", -1, "8", ACF_PARAM_UNSIGNED_INTEGER);
  // No name and position 1, so the value lands on INIT. X"A5" becomes an 8-bit Verilog literal at
  // four bits per hex digit: A gives 1010 and 5 gives 0101, making 8'b10100101.
  info->set_parameter_value(nullptr, 1, "X\"A5\"", ACF_PARAM_UNTYPED);
  // A kind that is a project setting's variable is a setting, not a value.
  info->set_parameter_value("MODE", -1, "slow", LIBRARY_SEARCH_ORDER);
  EXPECT_TRUE(fill_verilog("top"));
  // MODE is missing from the entries and raises no message.
  EXPECT_EQ(entries_of(overrides), (std::map<std::string, std::string>{{"WIDTH", "8"}, {"INIT", "8'b10100101"}}));
  EXPECT_TRUE(message_ids().empty());
}

// A digit outside the base counts as 0; a notation without digits is
// refused with an error that says the unit is not elaborated, and its name
// stays a key (the unit has the parameter).
TEST_F(Overrides, ARefusedVerilogValueIsAnErrorNamingParameterAndValue) {
  analyse({"top.v", "counter.v"});
  // F gives 1111. G lies outside base 16 and counts as 0000, so INIT gets 8'b11110000 with no
  // message.
  info->set_parameter_value("INIT", -1, "X\"FG\"", ACF_PARAM_UNTYPED);
  // B"" has no digits, so this value is refused: WIDTH stays a key with a null value and the fill
  // returns false.
  info->set_parameter_value("WIDTH", -1, "B\"\"", ACF_PARAM_UNTYPED);
  EXPECT_FALSE(fill_verilog("top"));
  EXPECT_EQ(entries_of(overrides),
            (std::map<std::string, std::string>{{"INIT", "8'b11110000"}, {"WIDTH", "<null>"}}));
  // Only WIDTH's refusal is reported; the out-of-base digit in INIT raises nothing.
  ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_GENERIC_ERROR_WITH_LOC});
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Verilog HDL or VHDL error at top.v(2): value B\"\" given for parameter \"WIDTH\" gives no Verilog literal "
            "(it has no digits), so \"top\" is not elaborated");
  EXPECT_EQ(msg_get_default_report()->entries()[0].line, 2);
}

TEST_F(Overrides, RefusedVhdlValuesAreErrorsAndTheRestIsEntered) {
  analyse({"gen_types.vhd", "gen_top.vhd"});
  info->set_parameter_value("g_bool", -1, "true", ACF_PARAM_BOOLEAN);
  info->set_parameter_value("g_char", -1, "c", ACF_PARAM_CHARACTER);
  info->set_parameter_value("g_int", -1, "A(1,2)", ACF_PARAM_UNTYPED);
  info->set_parameter_value("g_str", -1, "S\"\"", ACF_PARAM_UNTYPED);
  info->set_parameter_value("g_real", -1, "2.5", ACF_PARAM_UNTYPED);
  // Only g_real keeps its value. The other four generics stay as keys with null values, and the
  // fill returns false.
  EXPECT_FALSE(fill_vhdl("gen_top"));
  EXPECT_EQ(entries_of(overrides), (std::map<std::string, std::string>{{"g_real", "2.5"},
                                                                      {"g_int", "<null>"},
                                                                      {"g_str", "<null>"},
                                                                      {"g_bool", "<null>"},
                                                                      {"g_char", "<null>"}}));
  // One error of the same id for each of the four refused generics.
  EXPECT_EQ(message_ids(), std::vector<unsigned>(4, zelt2_msg_id::EZELT2_GENERIC_ERROR_WITH_LOC));
  // In declaration order: g_int comes first.
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Verilog HDL or VHDL error at gen_top.vhd(4): value A(1,2) given for parameter \"g_int\" gives no VHDL "
            "literal, so \"gen_top\" is not elaborated");
}

// A VHDL value with a digit outside its base is refused, saying which.
TEST_F(Overrides, AVhdlDigitOutsideItsBaseIsNamed) {
  analyse({"gen_types.vhd", "gen_top.vhd"});
  // Unlike Verilog, where an out-of-base digit counts as 0, VHDL refuses 1G under the hex kind,
  // and the message names the digit.
  info->set_parameter_value("g_int", -1, "1G", ACF_PARAM_HEX);
  EXPECT_FALSE(fill_vhdl("gen_top"));
  ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_GENERIC_ERROR_WITH_LOC});
  EXPECT_NE(msg_get_default_report()->entries()[0].text.find("(digit 'G' is larger than base in 1G)"),
            std::string::npos)
      << msg_get_default_report()->entries()[0].text;
}

TEST_F(Overrides, AConfigurationHasTheGenericsOfItsEntity) {
  analyse({"gen_types.vhd", "gen_top.vhd"});
  std::vector<Verific::VhdlIdDef*> of_entity;
  std::vector<Verific::VhdlIdDef*> of_configuration;
  zelt2_expected_generics_vhdl("gen_top", "vauldry_work", of_entity);
  // Both lookups must give the same generics in the same order. GEN_CFG is found even though it is
  // asked for in other_library.
  zelt2_expected_generics_vhdl("GEN_CFG", "other_library", of_configuration);  // found in any library
  EXPECT_EQ(of_entity.size(), 13u);
  EXPECT_EQ(of_configuration, of_entity);
  // An unknown unit is an internal error thrown at once, not a reported message.
  EXPECT_THROW(zelt2_expected_generics_vhdl("no_such_unit", "vauldry_work", of_entity), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(Overrides, RegressionTestsReadBackWhatTheRequestUsed) {
  // With regtest mode on, the fill writes the name and value it used into the test values read
  // back below.
  cfg_set_value("regtest_mode", "on");
  analyse({"top.v", "counter.v"});
  // Preset to values unlike what the fill writes ("on" against WIDTH, "ON" against 3), so the
  // child passes only if the fill overwrote them.
  tst_set_value("General Section", "ZELT_PARAMETER_OVERRIDE_NAME", "on");
  tst_set_value("General Section", "ZELT_PARAMETER_OVERRIDE_VALUE", "ON");
  info->set_parameter_value("WIDTH", -1, "3", ACF_PARAM_UNSIGNED_INTEGER);
  // The threadsafe style runs the child in a freshly started process, so the mode is read there
  // after the settings above.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The mode is read once per process.
  EXPECT_EXIT(
      {
        fill_verilog("top");
        std::string name;
        std::string value;
        tst_get_value("General Section", "ZELT_PARAMETER_OVERRIDE_NAME", &name);
        tst_get_value("General Section", "ZELT_PARAMETER_OVERRIDE_VALUE", &value);
        end_death_test_child(name == "WIDTH" && value == "3" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Clears the test values so later tests start without them.
  tst_clear_values();
}

}  // namespace
