// The kit's runtime variables an elaboration request sets from the project's
// options and the configuration.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_settings.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"
#include "support/death_test_exit.h"
#include "verific/util/RuntimeVariables.h"

using Verific::RuntimeVariables;

namespace {

// Each test starts and ends with the configuration and every runtime variable reset, because the
// functions under test write process-wide values that would otherwise carry over into the next
// test.
class ElaborationSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_reset();
    RuntimeVariables::ResetAll();
  }
  void TearDown() override {
    cfg_reset();
    RuntimeVariables::ResetAll();
  }
  // Adds an option of the given kind to the synthesis settings of info. The value type follows
  // from KIND through HDB_OPTION_VALUE, so option<1> takes the bool used below for
  // ONE_HOT_STATE_MACHINES.
  template <int KIND>
  void option(int id, typename HDB_OPTION_VALUE<KIND>::type value) {
    info.add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<KIND, 0>(id, value));
  }
  // Reads each named runtime variable into a map, so one comparison checks them all and a failure
  // prints every value, not just the first that differs.
  static std::map<std::string, unsigned long> variables(const std::vector<const char*>& names) {
    std::map<std::string, unsigned long> values;
    for (const char* name : names) values[name] = RuntimeVariables::GetValue(name);
    return values;
  }
  static std::map<std::string, unsigned long> ram_and_fsm_variables() {
    return variables({"veri_extract_multiport_rams", "veri_extract_dualport_rams", "vhdl_extract_multiport_rams",
                      "vhdl_extract_dualport_rams", "veri_create_onehot_fsms", "vhdl_create_onehot_fsms"});
  }

  // A record with no options, so each function under test falls back to its defaults unless a test
  // adds options.
  BASEX_ELABORATE_RECORD info;
};

// No options and no configuration: multi-port RAM extraction is on for both languages, dual-port
// extraction and one-hot state machines are off.
TEST_F(ElaborationSettings, RamsAreExtractedAndStateMachinesStayBinaryByDefault) {
  zelt2_set_ram_and_fsm_flags(&info);
  EXPECT_EQ(ram_and_fsm_variables(), (std::map<std::string, unsigned long>{{"veri_extract_multiport_rams", 1},
                                                                           {"veri_extract_dualport_rams", 0},
                                                                           {"vhdl_extract_multiport_rams", 1},
                                                                           {"vhdl_extract_dualport_rams", 0},
                                                                           {"veri_create_onehot_fsms", 0},
                                                                           {"vhdl_create_onehot_fsms", 0}}));
}

// With RAM inference turned off in the configuration, the multi-port flags drop to 0 but the
// dual-port flags keep the 7 and 9 assigned before the call. The one-hot option, set
// independently, turns both state-machine flags on.
TEST_F(ElaborationSettings, WithoutRamInferenceTheDualPortFlagsKeepEarlierValues) {
  RuntimeVariables::Assign("veri_extract_dualport_rams", 7);
  RuntimeVariables::Assign("vhdl_extract_dualport_rams", 9);
  cfg_set_value("zelt2_dont_infer_rams_in_verific", "on");
  option<1>(ONE_HOT_STATE_MACHINES, true);
  zelt2_set_ram_and_fsm_flags(&info);
  EXPECT_EQ(ram_and_fsm_variables(), (std::map<std::string, unsigned long>{{"veri_extract_multiport_rams", 0},
                                                                           {"veri_extract_dualport_rams", 7},
                                                                           {"vhdl_extract_multiport_rams", 0},
                                                                           {"vhdl_extract_dualport_rams", 9},
                                                                           {"veri_create_onehot_fsms", 1},
                                                                           {"vhdl_create_onehot_fsms", 1}}));
}

// No options gives 5000 and 250. A loop limit of -5 reads back as 0, and the non-constant limit
// keeps its 250. With zelt_no_loop_limits on, both limits become INT_MAX whatever the options say.
TEST_F(ElaborationSettings, LoopLimitsComeFromTheOptionsOrTheirDefaults) {
  struct CASE {
    std::vector<std::pair<int, int>> options;
    bool no_limits;
    unsigned long loop_limit;
    unsigned long non_constant_loop_limit;
  };
  const std::vector<CASE> cases = {
      {{}, false, 5000, 250},
      {{{LOOP_LIMIT, 100}, {NON_CONSTANT_LOOP_LIMIT, 10}}, false, 100, 10},
      {{{LOOP_LIMIT, -5}}, false, 0, 250},
      {{{LOOP_LIMIT, 100}}, true, INT_MAX, INT_MAX},
  };
  for (const CASE& c : cases) {
    // A fresh record per case, so options from an earlier case do not pile up.
    BASEX_ELABORATE_RECORD context;
    for (const auto& [id, value] : c.options)
      context.add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<3, 0>(id, value));
    // Set to "off" explicitly so that an earlier case's "on" cannot leak into later cases.
    cfg_set_value("zelt_no_loop_limits", c.no_limits ? "on" : "off");
    zelt2_set_loop_limits_and_max_array_size(&context);
    EXPECT_EQ(RuntimeVariables::GetValue("veri_loop_limit"), c.loop_limit);
    EXPECT_EQ(RuntimeVariables::GetValue("veri_nonconst_loop_limit"), c.non_constant_loop_limit);
  }
}

// Assignments made in a namespace section reach the function as well. The non-numeric value is
// refused by create_assignment, which returns nullptr, so the non-constant limit stays at its
// default of 250.
TEST_F(ElaborationSettings, TheLoopLimitsAreProjectOptions) {
  HDB_NAMESPACE ns;
  HDB_SECTION* settings = ns.create_section(HDB_SECTION_SYNTHESIS_SETTINGS, "");
  ASSERT_NE(settings->create_assignment({LOOP_LIMIT, "1234", false}), nullptr);
  EXPECT_EQ(settings->create_assignment({NON_CONSTANT_LOOP_LIMIT, "many", false}), nullptr);
  info.set_namespace(&ns);
  zelt2_set_loop_limits_and_max_array_size(&info);
  EXPECT_EQ(RuntimeVariables::GetValue("veri_loop_limit"), 1234u);
  EXPECT_EQ(RuntimeVariables::GetValue("veri_nonconst_loop_limit"), 250u);
}

// The size is ceil(log2(20 * count)) + 10. For example, 512 blocks give 10240, whose ceiling log2
// is 14, so the size is 24. One block gives 20, hence 5 + 10 = 15. Counts of zero or below give
// 28.
TEST(MaxArraySize, IsTheLogarithmOfTheDevicesRamBlocks) {
  const std::vector<std::pair<long long, unsigned>> cases = {
      {50, 20},                                         // ceil(log2(1000)) + 10
      {1, 15},  {46, 20}, {512, 24}, {2147483647, 46},  // 20 times the count does not wrap
      {0, 28},  {-3, 28},
  };
  for (const auto& [count, size] : cases) EXPECT_EQ(zelt2_max_array_size_for_ram_blocks(count), size) << count;
}

// Without a compiler facade the size is 28. The first part comes again last, to show the size is
// recomputed on every call rather than kept from the previous device.
TEST_F(ElaborationSettings, EachDeviceGetsItsOwnMaximumArraySize) {
  zelt2_set_loop_limits_and_max_array_size(&info);
  EXPECT_EQ(RuntimeVariables::GetValue("veri_max_array_size"), 28u);  // no compiler facade
  CMP_FACADE facade;
  info.set_compiler_facade(&facade);
  for (const auto& [part, size] : std::vector<std::pair<const char*, unsigned long>>{
           {"KC10F256C8", 20}, {"KT10AF484C6", 24}, {"KC10F256C8", 20}}) {
    facade.set_part(DEV_PART_MANAGER::find_part(part));
    zelt2_set_loop_limits_and_max_array_size(&info);
    EXPECT_EQ(RuntimeVariables::GetValue("veri_max_array_size"), size) << part;
  }
}

// Both keys are read once per process, so each case runs in a fresh one.
TEST_F(ElaborationSettings, TheConfiguredSizeWinsAndTheDynamicSizeCanBeSwitchedOff) {
  // The "threadsafe" style re-executes the test binary for each EXPECT_EXIT, so each child reads
  // the configuration keys afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CMP_FACADE facade;
  facade.set_part(DEV_PART_MANAGER::find_part("KC10F256C8"));
  info.set_compiler_facade(&facade);
  // The configured 1234 replaces the 20 this part would otherwise give. The child exits with 0
  // only when the value matches.
  EXPECT_EXIT(
      {
        cfg_set_value("zelt2_max_ram_init_size", "1234");
        zelt2_set_loop_limits_and_max_array_size(&info);
        end_death_test_child(RuntimeVariables::GetValue("veri_max_array_size") == 1234 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // With the dynamic size switched off, the function leaves the 99 assigned just before it
  // untouched.
  EXPECT_EXIT(
      {
        cfg_set_value("zelt2_dynamic_max_array_size", "off");
        RuntimeVariables::Assign("veri_max_array_size", 99);
        zelt2_set_loop_limits_and_max_array_size(&info);
        end_death_test_child(RuntimeVariables::GetValue("veri_max_array_size") == 99 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
