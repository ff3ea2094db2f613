#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "verific/elaborate/VhdlEnv.h"

namespace {

using Verific::VhdlIdDef;
using ENV = Verific::VHDL_ENV_OF<int>;

// Keys are only compared, never read: addresses 16 bytes apart, as arena
// nodes are.
const VhdlIdDef* key_at(size_t k) {
  static std::vector<std::max_align_t> storage(4096);
  return reinterpret_cast<const VhdlIdDef*>(&storage[k % storage.size()]);
}

void expect_same(const ENV& env, const std::unordered_map<const VhdlIdDef*, int>& reference, size_t keys) {
  ASSERT_EQ(env.size(), reference.size());
  for (size_t k = 0; k < keys; ++k) {
    const auto found = env.find(key_at(k));
    const auto expected = reference.find(key_at(k));
    ASSERT_EQ(found != env.end(), expected != reference.end()) << "key " << k;
    if (found != env.end()) EXPECT_EQ(found->second, expected->second) << "key " << k;
  }
  size_t walked = 0;
  for (const auto& [key, value] : env) walked += reference.count(key) && reference.at(key) == value;
  EXPECT_EQ(walked, reference.size());
}

// Long runs of neighbouring slots, emptied in every order: a value moved
// back into an emptied slot must still be found, none may be lost.
TEST(VhdlEnv, FindsEveryValueAcrossInsertionsAndErasures) {
  ENV env;
  std::unordered_map<const VhdlIdDef*, int> reference;
  uint32_t state = 12345;
  auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 8) % 3000; };
  for (int step = 0; step < 40000; ++step) {
    const size_t k = next();
    if (step % 3 == 2) {
      env.erase(key_at(k));
      reference.erase(key_at(k));
    } else {
      env[key_at(k)] = step;
      reference[key_at(k)] = step;
    }
    if (step % 5000 == 4999) expect_same(env, reference, 3000);
  }
  for (size_t k = 0; k < 3000; k += 2) {
    env.erase(key_at(k));
    reference.erase(key_at(k));
  }
  expect_same(env, reference, 3000);
}

TEST(VhdlEnv, KeepsTheOrderOfKeysAndReferencesWithinItsReservation) {
  ENV env;
  env.reserve(100);
  int& first = env[key_at(0)];
  for (size_t k = 1; k < 100; ++k) env[key_at(k)] = int(k);
  first = -1;
  EXPECT_EQ(env.find(key_at(0))->second, -1);
  size_t k = 0;
  for (const auto& entry : env) EXPECT_EQ(entry.first, key_at(k++));
  const auto [again, made] = env.try_emplace(key_at(5));
  EXPECT_FALSE(made);
  EXPECT_EQ(again->second, 5);
  // The last key takes the place of one erased.
  env.erase(key_at(1));
  EXPECT_EQ(env.begin()[1].first, key_at(99));
  EXPECT_EQ(env.count(key_at(1)), 0u);
  env.erase(key_at(1));
  EXPECT_EQ(env.size(), 99u);
}

}  // namespace
