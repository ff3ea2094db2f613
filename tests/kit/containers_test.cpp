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
    map.Insert("late", 0);
  }
  EXPECT_EQ(during, backward);
  EXPECT_EQ(map.Last()->key, "late");
  EXPECT_EQ(map.First()->key, "zeta");
}

TEST(KitMap, ManyRemovalsCompactWithoutLosingOrderOrEntries) {
  Map<int, int> map;
  for (int i = 0; i < 1000; ++i) map.Insert(i, i * 2);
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
  map = std::move(moved);
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_TRUE(map.Contains(5));
  EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move)
}

TEST(KitMap, StringKeysCompareByContentWithOrWithoutCase) {
  Verific::StringMap<int> exact;
  Verific::CaseInsensitiveStringMap<int> folded;
  const std::string a = "Clock", b = "clock";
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
  EXPECT_EQ(map.Exchange(second_b.c_str(), 20), 2);
  std::vector<std::string> keys;
  for (const auto& entry : map) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(map.FindEntry("b")->key, second_b.c_str());
  EXPECT_EQ(map.GetValue("b"), 20);
}
