/*
 * Tests the insertion-ordered Array, Map, Set and OrderedTable containers through their public
 * calls. Walks run forward and in reverse while entries are removed or added or the table is
 * reset, and must still visit each live entry once, in order. Several tests add a map using
 * SAME_HASH, which gives every key one hash, so finds, removals and compaction depend on key
 * comparison alone. Sizes are looped over so that small, indexed, reserved and grown tables all
 * give the same answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verific/containers/Array.h"
#include "verific/containers/Map.h"
#include "verific/containers/Set.h"

using Verific::Array;
using Verific::Map;
using Verific::Set;

TEST(KitMap, WalkSurvivesRemovingCurrentAndAddingEntries) {
  Map<int, std::string> map;
  for (int i = 0; i < 40; ++i) map.Insert(i, std::to_string(i));
  std::vector<int> seen;
  for (auto& entry : map) {
    seen.push_back(entry.key);
    // Removing the current entry must not skip the next one: all 40 keys and the 100 added at key
    // 39 are visited, 41 in all. The key < 40 guard keeps 100, so 40 - 20 + 1 = 21 entries remain.
    if (entry.key < 40 && entry.key % 2 == 0) map.Remove(entry.key);
    if (entry.key == 39) map.Insert(100, "new");
  }
  EXPECT_EQ(seen.size(), 41u);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(map.Size(), 21u);
  EXPECT_FALSE(map.Contains(0));
  EXPECT_EQ(map.GetValue(100), "new");
}

TEST(KitMap, KeepsInsertionOrderBothWaysAndTheFirstValueUnlessOverwritten) {
  Map<std::string, int> map;
  for (const char* key : {"zeta", "alpha", "mid"}) map.Insert(key, int(map.Size()));
  // alpha was inserted second, when Size() was 1. A repeated Insert returns false and keeps that
  // value; passing true overwrites it but still returns false because the key already existed.
  EXPECT_FALSE(map.Insert("alpha", 99));
  EXPECT_EQ(map.GetValue("alpha"), 1);
  EXPECT_FALSE(map.Insert("alpha", 99, true));
  EXPECT_EQ(map.GetValue("alpha"), 99);

  std::vector<std::string> forward, backward;
  for (const auto& entry : map) forward.push_back(entry.key);
  for (const auto& entry : map.Reverse()) backward.push_back(entry.key);
  EXPECT_EQ(forward, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_EQ(backward, (std::vector<std::string>{"mid", "alpha", "zeta"}));

  // An entry added during a reverse walk is not visited by it.
  std::vector<std::string> during;
  for (const auto& entry : map.Reverse()) {
    during.push_back(entry.key);
    // Only the first call adds late; later calls find it already present. It goes at the end,
    // behind where the reverse walk started, so the walk still sees the same three keys.
    map.Insert("late", 0);
  }
  EXPECT_EQ(during, backward);
  EXPECT_EQ(map.Last()->key, "late");
  EXPECT_EQ(map.First()->key, "zeta");
}

TEST(KitMap, ManyRemovalsCompactWithoutLosingOrderOrEntries) {
  Map<int, int> map;
  for (int i = 0; i < 1000; ++i) map.Insert(i, i * 2);
  // This removes 900 of the 1000 keys and leaves every tenth one. The walk must still give 0, 10,
  // ... 990 in order, and Find must return a pointer to 990 * 2 = 1980, or null for a missing key.
  for (int i = 0; i < 1000; ++i)
    if (i % 10) map.Remove(i);
  std::vector<int> keys;
  for (const auto& entry : map) keys.push_back(entry.key);
  ASSERT_EQ(keys.size(), 100u);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], int(i * 10));
  EXPECT_EQ(*map.Find(990), 1980);
  EXPECT_EQ(map.Find(991), nullptr);
  map.Reset();
  EXPECT_TRUE(map.Empty());
  EXPECT_TRUE(map.Insert(5, 5));

  // A map moved from is empty and takes new entries as any empty map does.
  Map<int, int> moved(std::move(map));
  EXPECT_EQ(moved.Size(), 1u);
  EXPECT_EQ(map.Size(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(map.Insert(6, 6));
  // Move assignment replaces the entry 6 just inserted with moved's single entry 5, so size 1 and
  // Contains(5) mean 6 is gone.
  map = std::move(moved);
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_TRUE(map.Contains(5));
  EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move)
}

TEST(KitMap, StringKeysCompareByContentWithOrWithoutCase) {
  Verific::StringMap<int> exact;
  Verific::CaseInsensitiveStringMap<int> folded;
  const std::string a = "Clock", b = "clock";
  // Keys are C-string pointers. Inserting a.c_str() and then finding the literal Clock shows
  // lookups compare characters, not addresses. The folded map treats clock and CLOCK as one key.
  exact.Insert(a.c_str(), 1);
  folded.Insert(a.c_str(), 1);
  EXPECT_TRUE(exact.Contains("Clock"));
  EXPECT_FALSE(exact.Contains(b.c_str()));
  EXPECT_TRUE(folded.Contains(b.c_str()));
  EXPECT_FALSE(folded.Insert("CLOCK", 2));
}

TEST(KitSet, HoldsEachKeyOnceInInsertionOrder) {
  Set<int> set;
  for (int v : {5, 3, 5, 9, 3}) set.Insert(v);
  std::vector<int> order;
  for (const auto& entry : set) order.push_back(entry.key);
  EXPECT_EQ(order, (std::vector<int>{5, 3, 9}));
  EXPECT_TRUE(set.Remove(3));
  EXPECT_FALSE(set.Remove(3));
  EXPECT_FALSE(set.Contains(3));
  // Clearing during a walk ends it cleanly.
  int visited = 0;
  for (const auto& entry : set) {
    (void)entry;
    ++visited;
    // After Reset inside the walk there is nothing left to step to, so the loop runs once.
    set.Reset();
  }
  EXPECT_EQ(visited, 1);
  EXPECT_TRUE(set.Empty());
}

TEST(KitArray, KeepsOrderAndWalksBothWays) {
  Array<int> array;
  array.Insert(2);
  array.InsertFirst(1);
  array.Insert(4);
  // InsertAt(2, 3) puts 3 at index 2 of 1, 2, 4. Later, Remove(0) removes by index: it drops 1 and
  // leaves 2, 3.
  array.InsertAt(2, 3);
  std::vector<int> forward(array.begin(), array.end());
  EXPECT_EQ(forward, (std::vector<int>{1, 2, 3, 4}));
  std::vector<int> backward;
  for (int v : array.Reverse()) backward.push_back(v);
  EXPECT_EQ(backward, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(array.RemoveLast(), 4);
  array.Remove(0);
  EXPECT_EQ(array.Size(), 2u);
  EXPECT_EQ(array.GetLast(), 3);
}

TEST(KitMap, AnExchangedEntryKeepsItsPlaceAndTakesTheNewKey) {
  const std::string first_b = "b", second_b = "b";
  Verific::StringMap<int> map;
  EXPECT_EQ(map.Exchange("a", 1), 0);
  EXPECT_EQ(map.Exchange(first_b.c_str(), 2), 0);
  map.Insert("c", 3);
  // Exchange returns the old value, or 0 for a new key, and puts the new key pointer in place
  // without moving the entry. The pointer comparison below shows second_b's storage is now the
  // stored key.
  EXPECT_EQ(map.Exchange(second_b.c_str(), 20), 2);
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(map.FindEntry("b")->key, second_b.c_str());
  EXPECT_EQ(map.GetValue("b"), 20);
}

namespace {

// Every key hashes alike: a lookup must compare keys, not hashes alone.
struct SAME_HASH {
  size_t operator()(int) const { return 7; }
};

struct NAMED {
  std::string name;
};
struct NAMED_HASH {
  // The hash comes from the name, so renaming an object leaves its entry under the old hash until
  // Rehome is called.
  size_t operator()(const NAMED* object) const { return Verific::CStringHash()(object->name.c_str()); }
};
struct SAME_OBJECT {
  bool operator()(const NAMED* a, const NAMED* b) const { return a == b; }
};

}  // namespace

// Small tables are searched without an index and get one as they grow;
// removals that shrink them back drop it. Every size around that change must
// find, skip and walk the same entries.
TEST(KitMap, TablesAroundTheIndexSizeFindRemoveAndWalkAlike) {
  for (int size : {1, 2, 7, 8, 9, 16, 17, 40}) {
    SCOPED_TRACE(size);
    Map<int, int> plain;
    Map<int, int, SAME_HASH> colliding;
    for (int i = 0; i < size; ++i) {
      plain.Insert(i, i * 3);
      colliding.Insert(i, i * 3);
    }
    // Removes the even keys. For size 9 that is 0, 2, 4, 6 and 8, which leaves 1, 3, 5 and 7;
    // because 0 is gone, the second Remove fails.
    for (int i = 0; i < size; i += 2) {
      EXPECT_TRUE(plain.Remove(i));
      EXPECT_TRUE(colliding.Remove(i));
    }
    EXPECT_FALSE(plain.Remove(0));
    EXPECT_FALSE(colliding.Remove(0));
    for (int i = 0; i < size; ++i) {
      const bool kept = i % 2 == 1;
      EXPECT_EQ(plain.Contains(i), kept) << i;
      EXPECT_EQ(colliding.Contains(i), kept) << i;
      if (kept) {
        EXPECT_EQ(colliding.GetValue(i), i * 3);
      }
    }
    // Added again, a removed key goes to the end of the walk.
    EXPECT_TRUE(colliding.Insert(0, -1));
    std::vector<int> walked;
    for (const auto& entry : colliding) walked.push_back(entry.key);
    std::vector<int> expected;
    for (int i = 1; i < size; i += 2) expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(colliding.Size(), expected.size());
  }
}

// Room reserved ahead changes nothing a table answers: small and large,
// reserved empty or with entries and holes, a second small reservation.
TEST(KitMap, AReservedTableFindsAndWalksAsOneThatGrew) {
  for (int size : {3, 8, 40, 1000}) {
    SCOPED_TRACE(size);
    Map<int, int, SAME_HASH> grown, reserved;
    for (int i = 0; i < 20; ++i) {
      grown.Insert(-i - 1, i);
      reserved.Insert(-i - 1, i);
    }
    // Removes -1, -4, ... -19, seven keys, which leaves 13 negative keys and holes before the
    // reservation.
    for (int i = 0; i < 20; i += 3) {
      grown.Remove(-i - 1);
      reserved.Remove(-i - 1);
    }
    reserved.Reserve(size_t(size));
    for (int i = 0; i < size; ++i) {
      grown.Insert(i, i * 7);
      reserved.Insert(i, i * 7);
      // A reservation smaller than the table, made halfway through filling, must not disturb
      // entries already placed.
      if (i == size / 2) reserved.Reserve(2);
    }
    std::vector<int> walked_grown, walked_reserved;
    for (const auto& entry : grown) walked_grown.push_back(entry.key);
    for (const auto& entry : reserved) walked_reserved.push_back(entry.key);
    EXPECT_EQ(walked_reserved, walked_grown);
    for (int i = -20; i < size; ++i) {
      EXPECT_EQ(reserved.Contains(i), grown.Contains(i)) << i;
      if (i >= 0) {
        EXPECT_EQ(reserved.GetValue(i), i * 7);
      }
    }
  }
}

TEST(KitMap, ATableManyTimesEmptiedAndRefilledKeepsFindingItsEntries) {
  Map<int, int, SAME_HASH> map;
  // Every key collides. Each round fills 30 keys, removes all but the last and then the last one
  // too, so holes left by earlier rounds must never hide later keys.
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 30; ++i) map.Insert(round * 100 + i, i);
    for (int i = 0; i < 29; ++i) EXPECT_TRUE(map.Remove(round * 100 + i));
    ASSERT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.GetValue(round * 100 + 29), 29);
    EXPECT_TRUE(map.Remove(round * 100 + 29));
    EXPECT_TRUE(map.Empty());
  }
}

// An object keyed by pointer and found by its name is found under its new
// name once rehomed, in a small table and in one with an index.
TEST(KitMap, ARehomedEntryIsFoundUnderItsNewName) {
  for (int size : {2, 20}) {
    SCOPED_TRACE(size);
    std::vector<NAMED> objects{size_t(size)};
    Verific::OrderedTable<NAMED*, Verific::NoValue, NAMED_HASH, SAME_OBJECT> table;
    for (int i = 0; i < size; ++i) {
      objects[size_t(i)].name = "n" + std::to_string(i);
      table.Add(&objects[size_t(i)], {});
    }
    auto by_name = [&](const std::string& name) {
      // FindEntryWith searches one hash with a predicate over stored keys, so an object can be
      // found by name without building a NAMED key.
      auto* entry = table.FindEntryWith(Verific::CStringHash()(name.c_str()),
                                        [&](const NAMED* object) { return object->name == name; });
      return entry ? entry->key : nullptr;
    };
    NAMED* moved = &objects[1];
    const size_t old_hash = Verific::CStringHash()(moved->name.c_str());
    moved->name = "renamed";
    // Rehome looks the entry up under the hash it was stored with, and afterwards it is found
    // under its current name. It returns true when it moved an entry.
    EXPECT_TRUE(table.Rehome(old_hash, [&](const NAMED* object) { return object == moved; }));
    EXPECT_EQ(by_name("renamed"), moved);
    EXPECT_EQ(by_name("n1"), nullptr);
    EXPECT_EQ(by_name("n0"), &objects[0]);
    // The old hash no longer holds the entry, so a second Rehome finds nothing and returns false.
    // Walk order is unchanged, with objects[0] still first.
    EXPECT_FALSE(table.Rehome(old_hash, [&](const NAMED* object) { return object == moved; }));
    EXPECT_EQ(table.First()->key, &objects[0]);
  }
}
