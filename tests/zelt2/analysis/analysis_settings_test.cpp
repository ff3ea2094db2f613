/*
 * Tests how the analyzer turns configuration keys and project assignments into the kit's runtime
 * flags and message types. flags_after_settings writes kUntouched into every flag before
 * set_kit_analysis_flags runs, so a flag the settings leave alone reads back as kUntouched.
 * type_of resolves an id under two reported types to tell an id with its own type from one that
 * passes the type through. The message-type tests call the two override functions directly, and
 * the last test checks that a second request of the same analyzer drops the types set by the
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelt2/support/analysis_fixture.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/veri_file.h"
#include "analysis/zelt2_analyzer_impl.h"

namespace {

using Verific::MessageHandler;
using Verific::msg_type_t;
using Verific::RuntimeVariables;

// Written to every flag before the settings run, so a flag still holding it afterwards was not
// assigned.
constexpr unsigned long kUntouched = 77;

// The position of each flag here is its position in the expected vectors of the first test.
const char* const kFlags[] = {
    "vhdl_alternate_block_index_separator", "vhdl_ignore_assertion_statements",
    "veri_prevent_indexed_write_for_out_of_range_index", "veri_create_onehot_fsms", "vhdl_create_onehot_fsms",
    "veri_create_name_for_unnamed_instances", "veri_use_interface_object_linefile_from_instance",
    "veri_create_name_for_unnamed_gen_block", "vhdl_allow_any_ram_in_loop", "veri_minimum_ram_size",
    "vhdl_minimum_ram_size", "vhdl_ignore_physical_type_generics_in_rtl_elab", "veri_preserve_true_escaped_names",
    "db_verilog_writer_write_internal_data", "db_preserve_user_nets", "hier_fold_hier_tree_nodes",
    "verific_produce_verbose_syntax_error_message", "veri_expand_concatenated_macros_early",
};

class AnalysisSettings : public AnalysisTest {
 protected:
  // Every flag's value after the settings, kUntouched for a flag not assigned.
  std::vector<unsigned long> flags_after_settings() {
    for (const char* flag : kFlags) RuntimeVariables::Assign(flag, kUntouched);
    // The settings are read from the fixture namespace, so assignments made to ns before the call
    // take effect.
    set_kit_analysis_flags(&ns);
    std::vector<unsigned long> values;
    for (const char* flag : kFlags) values.push_back(RuntimeVariables::GetValue(flag));
    return values;
  }
  static msg_type_t type_of(const char* id) {
    // An id without its own type passes the reported type through.
    const msg_type_t as_error = MessageHandler::ResolveType(id, Verific::VERIFIC_ERROR);
    const msg_type_t as_info = MessageHandler::ResolveType(id, Verific::VERIFIC_INFO);
    // For example, an id mapped to warning returns warning both times, while an unmapped id
    // returns error and then info, which gives VERIFIC_NONE.
    return as_error == as_info ? as_error : Verific::VERIFIC_NONE;
  }
};

TEST_F(AnalysisSettings, RuntimeFlagsAtTheDefaultKeysAndWithEveryKeyTurned) {
  const unsigned long u = kUntouched;
  // At the default keys, for example, the block index separator is 0, both minimum RAM sizes are
  // 4, and the escaped-names, db and hier flags stay untouched.
  EXPECT_EQ(flags_after_settings(),
            (std::vector<unsigned long>{0, u, 1, 0, 0, 1, 1, u, 1, 4, 4, 0, u, u, u, u, 1, 1}));

  // Turning these keys off leaves their flags untouched rather than writing 0, as the second
  // vector shows for the separator, RAM-in-loop, verbose and macro flags.
  for (const char* key : {"zelt_use_dot_as_vhdl_block_index_separator", "zelt2_vhdl_allow_any_ram_in_loop",
                          "zelt2_print_verbose_messages_for_syntax_errors", "zelt2_expand_concatenated_macros_early"})
    cfg_set_value(key, "off");
  // Turning these on writes 0 to the assertion flag, 1 to the named gen block and both db flags,
  // and 0 to hier folding.
  for (const char* key : {"zelt_enable_vhdl_assertion", "zelt_create_named_gen_block",
                          "zelt2_write_internal_data_in_netlist", "zelt2_preserve_user_nets",
                          "zelt2_dont_fold_hier_tree_nodes"})
    cfg_set_value(key, "on");
  // One key sets the minimum RAM size for both languages, 16 in place of 4.
  cfg_set_value("zelt2_min_ram_size", "16");
  // The ONE_HOT_STATE_MACHINES assignment turns on the onehot FSM flags for both languages.
  ns.create_section(HDB_SECTION_SYNTHESIS_SETTINGS, "")->create_assignment({ONE_HOT_STATE_MACHINES, "on", false});
  EXPECT_EQ(flags_after_settings(),
            (std::vector<unsigned long>{u, 0, 1, 1, 1, 1, 1, 1, u, 16, 16, 0, u, 1, 1, 0, u, u}));
}

TEST_F(AnalysisSettings, TranslateOffIsIgnoredByTheOptionOrElseTheKey) {
  const struct {
    const char* option;  // IGNORE_TRANSLATE_OFF, or null
    bool key;
    unsigned ignore;
  } cases[] = {{nullptr, false, 0}, {nullptr, true, 1}, {"on", false, 1}, {"off", false, 0}, {"off", true, 1}};
  for (const auto& c : cases) {
    // Each case has a namespace of its own, so the option of the previous case is gone.
    HDB_NAMESPACE project;
    if (c.option) project.create_section(14, "")->create_assignment({IGNORE_TRANSLATE_OFF, c.option, false});
    cfg_set_value("zelt_ignore_translate_off", c.key ? "on" : "off");
    set_kit_analysis_flags(&project);
    EXPECT_EQ(Verific::veri_file::IgnoreTranslateOff(), c.ignore) << (c.option ? c.option : "-") << " " << c.key;
  }
}

TEST_F(AnalysisSettings, MessageTypesByKitIdAtTheDefaultKeys) {
  // Both override sets are applied, VHDL first, with every key at its default.
  apply_vhdl_kit_message_type_overrides();
  apply_kit_message_type_overrides();
  using Verific::VERIFIC_ERROR, Verific::VERIFIC_IGNORE, Verific::VERIFIC_WARNING;
  const std::pair<const char*, msg_type_t> applied[] = {
      {"VHDL-1754", VERIFIC_IGNORE}, {"VHDL-1544", VERIFIC_WARNING}, {"VHDL-1081", VERIFIC_WARNING},
      {"VHDL-9004", VERIFIC_WARNING}, {"VHDL-1768", VERIFIC_WARNING}, {"VHDL-1472", VERIFIC_WARNING},
      {"VHDL-1560", VERIFIC_WARNING}, {"VHDL-1407", VERIFIC_ERROR}, {"VHDL-9001", VERIFIC_IGNORE},
      {"VHDL-9000", VERIFIC_WARNING}, {"VHDL-1804", VERIFIC_IGNORE}, {"VERI-2489", VERIFIC_WARNING},
      {"VERI-1927", VERIFIC_IGNORE}, {"VDB-1013", VERIFIC_IGNORE},   {"VDB-1053", VERIFIC_IGNORE},
      {"VERI-2435", VERIFIC_IGNORE}, {"VDB-1038", VERIFIC_IGNORE},   {"VHDL-9007", VERIFIC_IGNORE},
      {"VERI-2402", VERIFIC_IGNORE}, {"VERI-1268", VERIFIC_IGNORE},  {"VERI-2366", VERIFIC_IGNORE},
      {"VERI-1223", VERIFIC_ERROR},  {"VERI-2334", VERIFIC_ERROR},   {"VERI-1817", VERIFIC_WARNING},
      {"VERI-1380", VERIFIC_IGNORE}, {"VERI-1767", VERIFIC_IGNORE},  {"VERI-1680", VERIFIC_ERROR},
      {"VERI-2507", VERIFIC_IGNORE}, {"VERI-1216", VERIFIC_ERROR},   {"VERI-1318", VERIFIC_IGNORE},
      {"VERI-1015", VERIFIC_IGNORE}, {"VERI-9001", VERIFIC_IGNORE},  {"VERI-9000", VERIFIC_WARNING},
      {"VERI-1063", VERIFIC_IGNORE}, {"VERI-2073", VERIFIC_IGNORE},  {"VHDL-1250", VERIFIC_IGNORE},
      {"SORT-1015", VERIFIC_IGNORE}, {"VERI-2492", VERIFIC_ERROR},   {"VERI-2468", VERIFIC_ERROR},
  };
  // The size check makes a dropped row fail the test.
  EXPECT_EQ(std::size(applied), 39u);
  for (const auto& [id, type] : applied) EXPECT_EQ(type_of(id), type) << id;
  // These ids stay without a type at the default keys; several of them get one in the next test,
  // once their keys are on.
  for (const char* id : {"VHDL-1443", "VHDL-1037", "VERI-9007", "VERI-1274", "VERI-1374", "VERI-2238", "VERI-1557",
                         "VERI-1558", "VERI-1439", "VERI-1475", "VERI-1206", "VERI-2493"})
    EXPECT_EQ(type_of(id), Verific::VERIFIC_NONE) << id;
}

TEST_F(AnalysisSettings, KeysTurnRowsOnAndOffAndAnEarlierTypeStays) {
  cfg_set_value("zelt2_aggressive_error_ignore", "on");
  cfg_set_value("zelt2_aug_new_error_bug", "on");
  cfg_set_value("zelt2_error_on_mod_collision", "on");
  apply_vhdl_kit_message_type_overrides();
  apply_kit_message_type_overrides();
  // With the three keys on, these four ids gain types.
  EXPECT_EQ(type_of("VHDL-1037"), Verific::VERIFIC_WARNING);
  EXPECT_EQ(type_of("VERI-1557"), Verific::VERIFIC_IGNORE);
  EXPECT_EQ(type_of("VERI-1475"), Verific::VERIFIC_WARNING);
  EXPECT_EQ(type_of("VERI-1206"), Verific::VERIFIC_ERROR);
  // VHDL-9007 and VERI-2402, ignored at the defaults, lose their type with these keys on.
  EXPECT_EQ(type_of("VHDL-9007"), Verific::VERIFIC_NONE);
  EXPECT_EQ(type_of("VERI-2402"), Verific::VERIFIC_NONE);

  cfg_set_value("zelt2_aggressive_error_ignore", "off");
  // Only the Verilog set is applied again after the key is turned off.
  apply_kit_message_type_overrides();
  EXPECT_EQ(type_of("VERI-1557"), Verific::VERIFIC_IGNORE);  // a row that does not apply leaves the type
}

// The kit keeps the message types of an earlier request; a later request of
// the same analyzer gets only those its own keys and message level ask for.
TEST_F(AnalysisSettings, ARequestKeepsNoMessageTypesOfTheOneBefore) {
  std::vector<HDB_SOURCE_FILE*> none;
  new_verific::ZELT2_ANALYZER analyzer(false);
  HDB_NAMESPACE low;
  low.create_section(14, "")->create_assignment({MESSAGE_LEVEL, "LOW", false});
  cfg_set_value("zelt2_error_on_mod_collision", "on");
  // LOW with the collision key on gives VERI-1206 an error type and ignores VERI-1017.
  ASSERT_TRUE(analyzer.auto_discover_and_analyze_files(nullptr, &low, &none, nullptr));
  ASSERT_EQ(type_of("VERI-1206"), Verific::VERIFIC_ERROR);
  ASSERT_EQ(type_of("VERI-1017"), Verific::VERIFIC_IGNORE);  // on the low level's ignore list

  HDB_NAMESPACE high;
  high.create_section(14, "")->create_assignment({MESSAGE_LEVEL, "HIGH", false});
  cfg_set_value("zelt2_error_on_mod_collision", "off");
  // Under HIGH, with the key off, the same analyzer drops both types the first request set.
  ASSERT_TRUE(analyzer.auto_discover_and_analyze_files(nullptr, &high, &none, nullptr));
  EXPECT_EQ(type_of("VERI-1206"), Verific::VERIFIC_NONE);
  EXPECT_EQ(type_of("VERI-1017"), Verific::VERIFIC_NONE);
  EXPECT_EQ(type_of("VERI-1223"), Verific::VERIFIC_ERROR);  // a row every request applies
}

}  // namespace
