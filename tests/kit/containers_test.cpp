#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/containers/Set.h"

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
