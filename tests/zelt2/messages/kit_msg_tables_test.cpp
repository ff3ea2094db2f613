/*
 * Tests the three kit-id maps and the level ignore lists that init_kit_msg_tables fills, and the
 * ZELT2_KIT_ID_MAP type on its own. The fixture runs the table initialisation after the
 * message-control setup, and resets the configuration before the message-control teardown. The
 * table tests cover several things: fixed row counts across repeated initialisation, lookups of
 * edge ids, the linefile-entity flag that each initialisation reads from the configuration, and
 * which ids ignore_kit_messages_by_level marks ignored in the kit's message handler. The last two
 * tests set map rows directly and look them up by id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/cfg/cfg.h"
#include "zelt2/support/msg_controls_fixture.h"
#include "messages/zelt2_kit_msg_tables.h"

namespace {

using Verific::MessageHandler;

class KitMsgTablesTest : public MsgControlsTest {
 protected:
  void SetUp() override {
    MsgControlsTest::SetUp();
    // Runs after the base setup so each test starts with filled tables; the tests below call it
    // again to check that it can be repeated.
    init_kit_msg_tables();
  }
  void TearDown() override {
    // Resets the configuration that the flag test changes, before the base teardown runs.
    cfg_reset();
    MsgControlsTest::TearDown();
  }
};

TEST_F(KitMsgTablesTest, RepeatedInitKeepsTheSameRows) {
  // The second round runs after one more init_kit_msg_tables call, so equal counts show that a
  // repeated init neither duplicates nor drops rows.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(kit_error_id_map.size(), 1446u);
    EXPECT_EQ(kit_warning_id_map.size(), 626u);
    EXPECT_EQ(kit_info_id_map.size(), 73u);
    EXPECT_EQ(level2_kit_ids.size(), 6u);
    EXPECT_EQ(level3_kit_ids.size(), 6u);
    EXPECT_EQ(debug_only_kit_ids.size(), 12u);
    ASSERT_NE(kit_error_id_map.find("VERI-1049"), nullptr);
    EXPECT_EQ(*kit_error_id_map.find("VERI-1049"), 14386);
    init_kit_msg_tables();
  }
}

struct ROW_CASE {
  const ZELT2_KIT_ID_MAP* map;
  const char* kit_id;
  // Empty means the id must have no row in that map.
  std::optional<int> value;
};

TEST_F(KitMsgTablesTest, EdgeRowsAndIdsWithoutRows) {
  const ZELT2_KIT_ID_MAP* E = &kit_error_id_map;
  const ZELT2_KIT_ID_MAP* W = &kit_warning_id_map;
  const ZELT2_KIT_ID_MAP* I = &kit_info_id_map;
  const ROW_CASE cases[] = {
      // one id, a different host message per severity
      {E, "VERI-1049", 14386}, {W, "VERI-1049", 13344},
      {E, "VERI-1098", 13384}, {W, "VERI-1098", 13385},
      {E, "VERI-9000", 17545}, {W, "VERI-9000", 21753},
      {E, "VHDL-1370", 13914}, {I, "VHDL-1370", 17558},
      // in all three maps
      {E, "VERI-1177", 13805}, {W, "VERI-1177", 13804}, {I, "VERI-1177", 13803},
      {E, "VHDL-1259", 13805}, {W, "VHDL-1259", 13804}, {I, "VHDL-1259", 13803},
      // two ids, one host message
      {E, "VHDL-1104", 13680}, {E, "VHDL-1109", 13680},
      // the diagnostic changes severity: error to warning, warning to error
      {E, "VHDL-1263", 13808}, {W, "VERI-1029", 13324}, {W, "VERI-1167", 13439},
      // progress notes: debug text only
      {I, "VHDL-1012", KIT_MSG_DEBUG_TEXT_AT}, {I, "VERI-1018", KIT_MSG_DEBUG_TEXT_AT},
      {W, "VDB-1006", KIT_MSG_DEBUG_TEXT_AT}, {W, "VHDL-1205", KIT_MSG_DEBUG_TEXT_AT},
      // a listed row whose name does not follow the naming rule
      {E, "VERI-2468", 21899}, {W, "VHDL-9000", 21751},
      // no row
      {W, "VERI-1017", 13313}, {E, "VERI-1017", std::nullopt}, {I, "VERI-1017", std::nullopt},
      {W, "veri-1017", std::nullopt}, {W, "VERI-1017 ", std::nullopt}, {W, "VERI-101", std::nullopt},
      {E, "SORT-1015", std::nullopt}, {W, "HIER-1001", std::nullopt}, {E, "", std::nullopt},
      {E, nullptr, std::nullopt},
  };
  for (const ROW_CASE& c : cases) {
    SCOPED_TRACE(c.kit_id ? c.kit_id : "(null)");
    // The size is taken before the lookup and compared after it, so a lookup that inserted a row
    // would be caught; find and contains are checked against the same expectation.
    const size_t rows = c.map->size();
    const int* value = c.map->find(c.kit_id);
    EXPECT_EQ(c.map->contains(c.kit_id), c.value.has_value());
    if (c.value) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, *c.value);
    } else {
      EXPECT_EQ(value, nullptr);
    }
    EXPECT_EQ(c.map->size(), rows) << "a lookup added a row";
  }
}

TEST_F(KitMsgTablesTest, LinefileEntityFlagFollowsTheSettingAtEveryInit) {
  EXPECT_FALSE(use_linefile_entity);
  cfg_set_value("zelt2_use_linefile_entity", "on");
  EXPECT_FALSE(use_linefile_entity) << "read only by the table initialisation";
  // Each init reads the setting anew, so the flag goes on here and back off after the next init.
  init_kit_msg_tables();
  EXPECT_TRUE(use_linefile_entity);
  cfg_set_value("zelt2_use_linefile_entity", "off");
  init_kit_msg_tables();
  EXPECT_FALSE(use_linefile_entity);
}

struct IGNORE_CASE {
  int level;
  bool keep_debug_ids;
  bool debug_only_ignored, level3_ignored, level2_ignored;
  // The debug lines the call must log, in order.
  std::vector<std::string> lines;
};

TEST_F(KitMsgTablesTest, IgnoreListsByLevelAndDebugWish) {
  const std::string l3 = "Ignore Verific Level 3 Message", l2 = "Ignore Verific Level 2 Message";
  // Level 0 ignores both level lists, level 1 only the level 3 list, and level 2 neither.
  // Debug-only ids are ignored only when keep_debug_ids is false. One debug line is logged per
  // level list ignored.
  const IGNORE_CASE cases[] = {
      {0, false, true, true, true, {l3, l2}},   {0, true, false, true, true, {l3, l2}},
      {1, false, true, true, false, {l3}},      {1, true, false, true, false, {l3}},
      {2, false, true, false, false, {}},       {2, true, false, false, false, {}},
  };
  for (const IGNORE_CASE& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.keep_debug_ids ? " keeping" : " dropping") + " debug ids");
    // Overrides and captured lines are cleared for each case, since the ignore calls add to what
    // earlier cases left.
    MessageHandler::ClearTypeOverrides();
    MSG_DEBUG_CAPTURE::clear();
    ZELT2_MSG_DIRECTIVES directives;
    directives.level = c.level;
    ignore_kit_messages_by_level(&directives, c.keep_debug_ids);

    auto expect_ignored = [](const std::vector<std::string>& ids, bool ignored) {
      for (const std::string& id : ids)
        EXPECT_EQ(MessageHandler::ResolveType(id.c_str(), Verific::VERIFIC_WARNING) == Verific::VERIFIC_IGNORE,
                  ignored)
            << id;
    };
    expect_ignored(debug_only_kit_ids, c.debug_only_ignored);
    expect_ignored(level3_kit_ids, c.level3_ignored);
    expect_ignored(level2_kit_ids, c.level2_ignored);
    std::vector<std::string> lines;
    for (const MSG_DEBUG_LINE& line : MSG_DEBUG_CAPTURE::lines()) lines.push_back(line.text);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(KitMsgTablesTest, IgnoredIdStaysIgnoredAtAHigherLevelUntilTheKitForgets) {
  ZELT2_MSG_DIRECTIVES low;
  low.level = 0;
  ignore_kit_messages_by_level(&low, true);
  ZELT2_MSG_DIRECTIVES high;
  high.level = 2;
  ignore_kit_messages_by_level(&high, true);
  // The level 0 call ignored VERI-1017, and the level 2 call, which ignores no level list, leaves
  // that in place; only clearing the kit's type overrides restores the default.
  EXPECT_EQ(MessageHandler::ResolveType("VERI-1017", Verific::VERIFIC_WARNING), Verific::VERIFIC_IGNORE);
  EXPECT_EQ(MessageHandler::ResolveType("VERI-1018", Verific::VERIFIC_INFO), Verific::VERIFIC_INFO);
  MessageHandler::ClearTypeOverrides();
  EXPECT_EQ(MessageHandler::ResolveType("VERI-1017", Verific::VERIFIC_WARNING), Verific::VERIFIC_WARNING);
}

}  // namespace

// Rows set out of id order, and set again, are found with their last value.
TEST(KitIdMap, RowsSetInAnyOrderAreFoundWithTheirLastValue) {
  ZELT2_KIT_ID_MAP map;
  const std::pair<const char*, int> rows[] = {{"VHDL-1002", 1}, {"VERI-1001", 2}, {"VHDL-1001", 3},
                                              {"VDB-1001", 4},  {"VERI-1001", 5}, {"VHDL-1003", 6}};
  // VERI-1001 is set twice, so five distinct ids remain and its later value 5 is the one found.
  for (const auto& [id, value] : rows) map.set(id, value);
  // VHDL-1000 and VHDL-1004 lie just outside the stored ids as strings, and "A" before all of
  // them, so lookups at both ends of the rows find nothing.
  const std::pair<const char*, std::optional<int>> expected[] = {
      {"VDB-1001", 4},  {"VERI-1001", 5},           {"VHDL-1001", 3},           {"VHDL-1002", 1},
      {"VHDL-1003", 6}, {"VHDL-1000", std::nullopt}, {"VHDL-1004", std::nullopt}, {"A", std::nullopt},
  };
  for (const auto& [id, value] : expected) {
    SCOPED_TRACE(id);
    const int* found = map.find(id);
    ASSERT_EQ(found != nullptr, value.has_value());
    if (value) {
      EXPECT_EQ(*found, *value);
    }
  }
  EXPECT_EQ(map.size(), 5u);
}

// An id set from a buffer the caller reuses keeps its row; a table's literal
// set beside it is found alike.
TEST(KitIdMap, IdsSetFromABufferOutliveTheBuffer) {
  ZELT2_KIT_ID_MAP map;
  char buffer[] = "VERI-2000";
  map.set(buffer, 1);
  // A string literal lives for the whole program, and a row set from one is found the same way as
  // one set from a buffer.
  map.set_lasting("VERI-1000", 2);
  // The buffer is overwritten after set, and VERI-2000 is still found afterwards, so the map does
  // not depend on the caller's buffer.
  std::strcpy(buffer, "VERI-9999");
  map.set(buffer, 3);
  ASSERT_NE(map.find("VERI-2000"), nullptr);
  EXPECT_EQ(*map.find("VERI-2000"), 1);
  EXPECT_EQ(*map.find("VERI-1000"), 2);
  EXPECT_EQ(*map.find("VERI-9999"), 3);
  EXPECT_EQ(map.size(), 3u);
}
