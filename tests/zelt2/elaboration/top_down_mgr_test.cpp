/*
 * Tests the process-wide top-down netlist store reached through get_topdown_mgr: the store is
 * created on its first call, and delete_topdown_mgr removes it. It maps keys ordered by
 * ZELT2_TOPDOWN_KEY_LESS to ZELT2_TOPDOWN_ENTRY objects. Each entry holds a netlist and, after
 * store_netlist_clone, a cache record counting uses. Every test starts and ends with no store and
 * a reset Libset, so entries and netlists never carry over. The overwrite setting is tested in a
 * separate child process, since it is read once per process.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/msg/msg_debug.h"
#include "support/death_test_exit.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "elaboration/zelt2_top_down_mgr.h"

using Verific::Libset;
using Verific::Netlist;
using Verific::NetlistBuilder;

namespace {

class TopDownMgr : public ::testing::Test {
 protected:
  // This clears any store left by another test and empties the library set before NetlistBuilder
  // creates netlists.
  void SetUp() override {
    delete_topdown_mgr();
    Libset::Reset();
  }
  // Debug capture is switched off and cleared here too, since one test enables it.
  void TearDown() override {
    delete_topdown_mgr();
    Libset::Reset();
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
  }
  // The entry is heap-allocated and never deleted by the tests. insert_netlist takes it, and a
  // later test checks that a duplicate for an existing key is freed by the store.
  static ZELT2_TOPDOWN_ENTRY* entry_of(Netlist* netlist) {
    auto* entry = new ZELT2_TOPDOWN_ENTRY;
    entry->netlist = netlist;
    return entry;
  }
};

// Keys are (entity, architecture, library) and compare library first, then entity, then
// architecture, with null before any string. For example, {"e","a",null} sorts before
// {null,"a","lib"} because a null library comes first. "lib" < "lib2" puts the last row at the
// end.
TEST_F(TopDownMgr, KeysOrderByLibraryEntityArchitectureWithNullFirst) {
  const ZELT2_TOPDOWN_KEY_LESS less;
  // Each key is less than every key after it.
  const std::vector<ZELT2_TOPDOWN_KEY> ordered = {
      {nullptr, nullptr, nullptr}, {"e", "a", nullptr}, {nullptr, "a", "lib"}, {"e", nullptr, "lib"},
      {"e", "a", "lib"},           {"e", "b", "lib"},   {"f", "a", "lib"},     {"a", "a", "lib2"},
  };
  // All 64 ordered pairs are checked, so the comparison must also be false for a key against
  // itself.
  for (size_t i = 0; i < ordered.size(); ++i)
    for (size_t j = 0; j < ordered.size(); ++j) EXPECT_EQ(less(ordered[i], ordered[j]), i < j) << i << " " << j;
}

// The global pointer stays null until the first get_topdown_mgr, and later calls return the same
// store. next_component_number returns 0, then 1. Lookups match all three fields exactly, so a
// null library does not find "lib".
TEST_F(TopDownMgr, CreatedOnFirstUseNumbersComponentsAndFindsExactKeys) {
  EXPECT_EQ(topdown_mgr, nullptr);
  ZELT2_TOPDOWN_MGR* store = get_topdown_mgr();
  EXPECT_EQ(get_topdown_mgr(), store);
  EXPECT_EQ(store->next_component_number(), 0u);
  EXPECT_EQ(store->next_component_number(), 1u);

  Netlist* in_lib = NetlistBuilder("e", "lib").netlist();
  Netlist* in_lib2 = NetlistBuilder("e", "lib2").netlist();
  store->insert_netlist({"e", "a", "lib"}, entry_of(in_lib));
  store->insert_netlist({"e", "a", "lib2"}, entry_of(in_lib2));
  EXPECT_EQ(store->size(), 2u);
  ASSERT_NE(store->find_netlist({"e", "a", "lib"}), nullptr);
  EXPECT_EQ(store->find_netlist({"e", "a", "lib"})->netlist, in_lib);
  EXPECT_EQ(store->find_netlist({"e", "a", "lib2"})->netlist, in_lib2);
  EXPECT_EQ(store->find_netlist({"e", "a", nullptr}), nullptr);
  EXPECT_EQ(store->find_netlist({"e", "b", "lib"}), nullptr);

  delete_topdown_mgr();
  EXPECT_EQ(topdown_mgr, nullptr);
  EXPECT_EQ(get_topdown_mgr()->next_component_number(), 0u);  // a new store counts from 0
}

// The record from store_netlist_clone (3 uses) is made before the second insert, to show that the
// kept entry's record survives while its netlist is swapped.
TEST_F(TopDownMgr, AnExistingKeyKeepsItsEntryAndRecordAndTakesTheNewNetlist) {
  Netlist* first = NetlistBuilder("e1").netlist();
  Netlist* second = NetlistBuilder("e2").netlist();
  ZELT2_TOPDOWN_MGR* store = get_topdown_mgr();
  ZELT2_TOPDOWN_ENTRY* kept = entry_of(first);
  store->insert_netlist({"e", "a", "lib"}, kept);
  store_netlist_clone(kept, nullptr, 3);
  ZELT2_TOPDOWN_ENTRY* later = entry_of(second);
  store->insert_netlist({"e", "a", "lib"}, later);
  EXPECT_EQ(store->find_netlist({"e", "a", "lib"}), kept);
  EXPECT_EQ(kept->netlist, second);
  ASSERT_NE(kept->record, nullptr);
  EXPECT_EQ(kept->record->total_uses, 3);
  EXPECT_EQ(store->size(), 1u);  // the duplicate entry is freed: nobody else holds it
}

// The key is read once per process, so the child runs in a fresh one.
TEST_F(TopDownMgr, OverwriteKeyReplacesTheEntry) {
  // The threadsafe style runs the child in a freshly started process, so the cfg value set inside
  // it is the one read. The child exits 0 only if the second entry replaced the first and the
  // first entry's netlist was left untouched.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cfg_set_value("zelt_clone_overwrite_elab", "on");
        ZELT2_TOPDOWN_MGR* store = get_topdown_mgr();
        ZELT2_TOPDOWN_ENTRY* first = entry_of(NetlistBuilder("e1").netlist());
        ZELT2_TOPDOWN_ENTRY* second = entry_of(NetlistBuilder("e2").netlist());
        Netlist* first_netlist = first->netlist;
        store->insert_netlist({"e", "a", "lib"}, first);
        store->insert_netlist({"e", "a", "lib"}, second);
        const bool replaced = store->find_netlist({"e", "a", "lib"}) == second && first->netlist == first_netlist;
        end_death_test_child(replaced ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The parent instantiates child twice, and the record reports kit_references 2. With total_uses 4,
// remaining_uses is 4 - 1 = 3. The store logs at debug level 3, and the record keeps the given
// clone.
TEST_F(TopDownMgr, ARecordForNUsesStartsWithNMinusOneRemaining) {
  MSG_DEBUG_CAPTURE::enable(true);
  Netlist* child = NetlistBuilder("child").netlist();
  NetlistBuilder parent("parent");
  parent.Add("u1", child, {});
  parent.Add("u2", child, {});
  ZELT2_TOPDOWN_ENTRY* entry = entry_of(child);
  get_topdown_mgr()->insert_netlist({"child", "rtl", "work"}, entry);

  auto* clone = new NL_CLONE_INFO(nullptr);
  ZELT2_NETLIST_CACHE_RECORD* record = store_netlist_clone(entry, clone, 4);
  ASSERT_EQ(record, entry->record.get());
  EXPECT_EQ(record->total_uses, 4);
  EXPECT_EQ(record->kit_references, 2);
  EXPECT_EQ(record->remaining_uses, 3);
  EXPECT_EQ(record->clone.get(), clone);
  ASSERT_FALSE(MSG_DEBUG_CAPTURE::lines().empty());
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines().back().level, 3u);
  EXPECT_EQ(
      MSG_DEBUG_CAPTURE::lines().back().text.rfind("Storing netlist (child:child) with 3 remaining references", 0), 0u);

  // A second call with 1 use leaves 1 - 1 = 0 remaining, and the log line reports skipped storage
  // with SGATE 0.
  store_netlist_clone(entry, nullptr, 1);
  EXPECT_EQ(entry->record->remaining_uses, 0);
  EXPECT_NE(MSG_DEBUG_CAPTURE::lines().back().text.find("Skipping storage of netlist"), std::string::npos);
  EXPECT_NE(MSG_DEBUG_CAPTURE::lines().back().text.find("- SGATE 0"), std::string::npos);
}

}  // namespace
