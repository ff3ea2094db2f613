#include <gtest/gtest.h>

#include <memory>

#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_internal_error.h"
#include "zelt2/support/msg_controls_fixture.h"
#include "messages/zelt2_msg_level.h"

namespace {

using MsgLevelTest = MsgControlsTest;

TEST_F(MsgLevelTest, LevelOptionIsTheEnumerationInTheProjectOptionsSection) {
  EXPECT_THROW(find_message_level_option(nullptr), MSG_INTERNAL_ERROR_EXCEPTION);

  HDB_NAMESPACE ns;
  EXPECT_EQ(find_message_level_option(&ns), nullptr) << "no options section";
  HDB_SECTION* options = ns.create_section(14, "");
  ns.create_section(14, "other")->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(549, 99));
  options->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(548, 99));
  EXPECT_EQ(find_message_level_option(&ns), nullptr) << "no option 549 in the section";

  options->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(549, 101));
  HDB_DERIVED_OPTION<6, 0>* option = find_message_level_option(&ns);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->get_value(), 101);
}

TEST_F(MsgLevelTest, LevelEnablesEveryWarningAndInfoNumberAndHidesItsLists) {
  EXPECT_EQ(level_enabled_ids().size(), 807u);

  // 13734, 18253: medium list; 13469, 13507 (no message of its own): low list;
  // 13227: never hidden; the errors 19650 and 19683 are never touched.
  const unsigned numbers[] = {13734, 18253, 13469, 13507, 13227};
  struct LEVEL_CASE {
    int level;
    bool shown[5];
  };
  const LEVEL_CASE cases[] = {
      {0, {false, false, false, false, true}},
      {1, {false, false, true, true, true}},
      {2, {true, true, true, true, true}},
      {7, {true, true, true, true, true}},
      {-1, {true, true, true, true, true}},
  };
  MSG_REPORT* report = msg_get_default_report();
  for (const LEVEL_CASE& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Whatever an earlier level, directive or the host left behind.
    for (unsigned number : numbers) report->suppress_msg_id(number);
    report->suppress_msg_id(19650);
    report->enable_msg_id(19683);
    apply_message_level(c.level);
    for (size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(shown(numbers[i]), c.shown[i]) << numbers[i];
    EXPECT_FALSE(shown(19650));
    EXPECT_TRUE(shown(19683));
  }
}

TEST_F(MsgLevelTest, LevelListsHoldOnlyLevelNumbers) {
  // Every number a level hides is a warning or information number: after the
  // low level, the hidden numbers are exactly 44 of them.
  apply_message_level(0);
  size_t hidden = 0;
  for (unsigned number : level_enabled_ids()) hidden += !shown(number);
  EXPECT_EQ(hidden, 44u);
  apply_message_level(1);
  hidden = 0;
  for (unsigned number : level_enabled_ids()) hidden += !shown(number);
  EXPECT_EQ(hidden, 20u);
}

}  // namespace
