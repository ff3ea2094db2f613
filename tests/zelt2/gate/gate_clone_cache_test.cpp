// The clone cache: a netlist used in several places is converted once, later
// requests get copies, the last the stored clone itself; the places a netlist
// takes are counted through the hierarchy.
#include <cstdlib>
#include <string>

#include "host/cdb/nl_clone_info.h"
#include "host/gen/gen_profiler.h"
#include "support/death_test_exit.h"
#include "verific/database/Instance.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;

namespace {

unsigned long long calls(const char* section) {
  const GEN_PROFILER_SECTION* found = GEN_PROFILER::find("ZELT2", section);
  return found ? found->calls : 0;
}

class GateCloneTest : public GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    GEN_PROFILER::reset();
  }
  // A top with the child in two places, converted from the top: the child's
  // entry in the store.
  ZELT2_TOPDOWN_ENTRY* top_with_child_twice() {
    m_child = child_cell();
    NetlistBuilder top = module("top");
    top.Input("a").Output("y1").Output("y2");
    top.Add("u1", m_child, {{"i", "a"}, {"o", "y1"}});
    top.Add("u2", m_child, {{"i", "a"}, {"o", "y2"}});
    EXPECT_TRUE(convert(top.netlist()));
    EXPECT_EQ(get_topdown_mgr()->size(), 1u);
    return get_topdown_mgr()->find_netlist({"child", "child", "work"});
  }
  // One request of the host for the component: a fresh context.
  bool request(ZELT2_TOPDOWN_ENTRY* entry) {
    new_context();
    return convert(entry->netlist, entry);
  }
  Netlist* m_child = nullptr;
};

TEST_F(GateCloneTest, TheTopIsNeverCached) {
  NetlistBuilder top = module("top");
  top.Input("a").Output("y");
  top.Gate(PRIM_INV, "g", "y", {"a"});
  ASSERT_TRUE(convert(top.netlist()));
  new_context();
  ASSERT_TRUE(convert(top.netlist()));
  EXPECT_EQ(calls("full_netlist_conversion"), 2u);
  EXPECT_EQ(calls("netlist_caching"), 0u);
}

TEST_F(GateCloneTest, ConvertedOnceCopiedThenHandedOverItself) {
  ZELT2_TOPDOWN_ENTRY* entry = top_with_child_twice();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->record, nullptr);

  ASSERT_TRUE(request(entry));  // the first place: converted in full and stored
  const nlohmann::json converted = hierarchy();
  ASSERT_NE(entry->record, nullptr);
  EXPECT_EQ(entry->record->total_uses, 2);
  EXPECT_EQ(entry->record->remaining_uses, 1);
  ASSERT_NE(entry->record->clone, nullptr);
  CDB_SGATE_HIERARCHY* stored = entry->record->clone->get_hierarchy();
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, info->get_sgate_hierarchy());

  ASSERT_TRUE(request(entry));  // the last place: the stored clone itself
  EXPECT_EQ(info->get_sgate_hierarchy(), stored);
  EXPECT_TRUE(info->netlist_created());
  EXPECT_EQ(hierarchy(), converted);
  EXPECT_EQ(entry->record->remaining_uses, 0);
  // The host owns the clone now; the record no longer holds it.
  EXPECT_EQ(entry->record->clone, nullptr);
  EXPECT_EQ(calls("full_netlist_conversion"), 2u);  // the top and the first place
  EXPECT_EQ(calls("shallow_netlist_cloning"), 1u);

  ASSERT_TRUE(request(entry));  // beyond the count: converted in full again
  EXPECT_EQ(calls("full_netlist_conversion"), 3u);
  EXPECT_EQ(entry->record->remaining_uses, -1);
}

TEST_F(GateCloneTest, MiddlePlacesGetCopies) {
  Netlist* child = child_cell();
  NetlistBuilder top = module("top");
  top.Input("a").Output("y1").Output("y2").Output("y3");
  for (const char* place : {"u1", "u2", "u3"})
    top.Add(place, child, {{"i", "a"}, {"o", std::string("y").append(place + 1).c_str()}});
  ASSERT_TRUE(convert(top.netlist()));
  ZELT2_TOPDOWN_ENTRY* entry = get_topdown_mgr()->find_netlist({"child", "child", "work"});
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(request(entry));
  CDB_SGATE_HIERARCHY* stored = entry->record->clone->get_hierarchy();
  ASSERT_TRUE(request(entry));
  EXPECT_NE(info->get_sgate_hierarchy(), stored);  // a copy
  EXPECT_EQ(calls("netlist_cloning"), 1u);
  ASSERT_TRUE(request(entry));
  EXPECT_EQ(info->get_sgate_hierarchy(), stored);
}

TEST_F(GateCloneTest, ANetlistUsedOnceIsRecordedButNotCloned) {
  Netlist* child = child_cell();
  NetlistBuilder top = module("top");
  top.Input("a").Output("y");
  top.Add("u1", child, {{"i", "a"}, {"o", "y"}});
  ASSERT_TRUE(convert(top.netlist()));
  ZELT2_TOPDOWN_ENTRY* entry = get_topdown_mgr()->find_netlist({"child", "child", "work"});
  ASSERT_TRUE(request(entry));
  ASSERT_NE(entry->record, nullptr);
  EXPECT_EQ(entry->record->total_uses, 2);
  EXPECT_EQ(entry->record->remaining_uses, 1);
  EXPECT_EQ(entry->record->clone, nullptr);
  ASSERT_TRUE(request(entry));
  EXPECT_EQ(calls("full_netlist_conversion"), 3u);
  EXPECT_EQ(entry->record->remaining_uses, 0);
}

TEST_F(GateCloneTest, AFailedConversionMakesNoRecord) {
  Netlist* child = child_cell();
  NetlistBuilder top = module("top");
  top.Input("a").Output("y1").Output("y2");
  top.Add("u1", child, {{"i", "a"}, {"o", "y1"}});
  top.Add("u2", child, {{"i", "a"}, {"o", "y2"}});
  ASSERT_TRUE(convert(top.netlist()));
  ZELT2_TOPDOWN_ENTRY* entry = get_topdown_mgr()->find_netlist({"child", "child", "work"});
  // The child learns a construct the conversion refuses.
  child->AddInstance("mos", Prim::View(PRIM_NMOS));
  EXPECT_FALSE(request(entry));
  EXPECT_EQ(entry->record, nullptr);
}

TEST_F(GateCloneTest, PlacesAreCountedThroughTheHierarchy) {
  NetlistBuilder x = module("x");
  NetlistBuilder y = module("y");
  y.Add("x1", x.netlist(), {});
  y.Add("x2", x.netlist(), {});
  NetlistBuilder top = module("top");
  for (const char* name : {"y1", "y2", "y3"}) top.Add(name, y.netlist(), {});
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(x.netlist()), 6u);
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(y.netlist()), 3u);
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(top.netlist()), 0u);
  // Counted again once the hierarchy changes.
  y.Add("x3", x.netlist(), {});
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(x.netlist()), 9u);
  delete top.netlist()->DetachInstance(top.netlist()->FindInstance("y3"));
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(x.netlist()), 6u);
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(y.netlist()), 2u);
  // The top gains places of its own from above, and an instance taken out
  // but kept counts no more.
  NetlistBuilder outer = module("outer");
  outer.Add("t1", top.netlist(), {});
  outer.Add("t2", top.netlist(), {});
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(y.netlist()), 4u);
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(x.netlist()), 12u);
  auto* kept = y.netlist()->DetachInstance(y.netlist()->FindInstance("x1"));
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(x.netlist()), 8u);
  delete kept;

  // Forty levels, each using the one below twice: every shared level is
  // counted once, and the count needs more than 32 bits.
  Netlist* below = module("leaf").netlist();
  for (int level = 0; level < 40; ++level) {
    NetlistBuilder above = module(("level" + std::to_string(level)).c_str());
    above.Add("a", below, {});
    above.Add("b", below, {});
    below = above.netlist();
  }
  module("root").Add("r", below, {});
  EXPECT_EQ(ZELT2_SGATE_CONVERTER::count_netlist_instances(Libset::Global()->GetLibrary("work")->GetCell("leaf")->GetNetlist("leaf")),
            1ull << 40);
}

// The keys are read once per process, so each case runs in a fresh one.
TEST_F(GateCloneTest, WithoutCountingEveryLaterUseGetsACopy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cfg_set_value("zelt_clone_use_ref_count", "off");
        ZELT2_TOPDOWN_ENTRY* entry = top_with_child_twice();
        bool copies = request(entry);
        CDB_SGATE_HIERARCHY* stored = entry->record->clone->get_hierarchy();
        for (int i = 0; i < 3; ++i) copies = copies && request(entry) && info->get_sgate_hierarchy() != stored;
        copies = copies && entry->record->remaining_uses == -2 && entry->record->clone->get_hierarchy() == stored;
        end_death_test_child(copies ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GateCloneTest, WithoutCloningEveryRequestConvertsInFull) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cfg_set_value("zelt_clone_netlists", "off");
        ZELT2_TOPDOWN_ENTRY* entry = top_with_child_twice();
        const bool full = request(entry) && request(entry) && !entry->record &&
                          calls("full_netlist_conversion") == 3;
        end_death_test_child(full ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
