/*
 * Checks the kit's C-string helpers (duplicating, joining with null pieces skipped, formatting
 * integers, lowering in place, comparing with null allowed, releasing) and its runtime variables,
 * which keep an assigned value until ResetAll puts every one back to the kit default.
 */
#include <gtest/gtest.h>

#include <climits>

#include "verific/util/RuntimeVariables.h"
#include "verific/util/Strings.h"

using Verific::RuntimeVariables;
using Verific::Strings;

TEST(KitStrings, MakeCompareAndReleaseKitStrings) {
  char* copy = Strings::Duplicate("abc");
  EXPECT_STREQ(copy, "abc");
  EXPECT_EQ(Strings::Duplicate(nullptr), nullptr);
  // Null pieces add nothing: "$root." + "top" + "." + "p" joins to "$root.top.p".
  char* joined = Strings::Concat("$root.", nullptr, "top", ".", "p");
  EXPECT_STREQ(joined, "$root.top.p");
  char* empty = Strings::Concat(nullptr, nullptr);
  EXPECT_STREQ(empty, "");
  // LLONG_MIN has no positive counterpart in long long, so formatting it cannot simply negate the
  // value and print the digits.
  char* number = Strings::FromInteger(LLONG_MIN);
  EXPECT_STREQ(number, "-9223372036854775808");
  // Only ASCII letters are lowered; the byte 0xC9 comes back unchanged.
  char* mixed = Strings::Duplicate("MiXeD_9\xC9");
  Strings::ToLowerInPlace(mixed);
  EXPECT_STREQ(mixed, "mixed_9\xC9");
  Strings::ToLowerInPlace(nullptr);

  EXPECT_TRUE(Strings::Equal(nullptr, nullptr));
  // Null equals only null; an empty string is not the same as a missing one.
  EXPECT_FALSE(Strings::Equal(nullptr, ""));
  EXPECT_TRUE(Strings::Equal(copy, "abc"));
  EXPECT_FALSE(Strings::Equal(copy, "ABC"));
  EXPECT_TRUE(Strings::EqualNoCase(copy, "ABC"));
  for (char* s : {copy, joined, empty, number, mixed}) Strings::Release(s);
  Strings::Release(nullptr);
}

TEST(KitRuntimeVariables, AssignedValuesHoldUntilResetToKitDefaults) {
  // Reset first so values left by earlier tests do not leak in; the include depth limit defaults
  // to 64, and a name the kit does not know reads 0 but can still be assigned.
  RuntimeVariables::ResetAll();
  EXPECT_EQ(RuntimeVariables::GetValue("veri_include_depth_limit"), 64u);
  EXPECT_EQ(RuntimeVariables::GetValue("unknown_flag"), 0u);
  RuntimeVariables::Assign("veri_include_depth_limit", 3);
  RuntimeVariables::Assign("unknown_flag", 7);
  // A null name is ignored, and reading a null name gives 0.
  RuntimeVariables::Assign(nullptr, 1);
  EXPECT_EQ(RuntimeVariables::GetValue("veri_include_depth_limit"), 3u);
  EXPECT_EQ(RuntimeVariables::GetValue("unknown_flag"), 7u);
  EXPECT_EQ(RuntimeVariables::GetValue(nullptr), 0u);
  RuntimeVariables::ResetAll();
  EXPECT_EQ(RuntimeVariables::GetValue("veri_include_depth_limit"), 64u);
  EXPECT_EQ(RuntimeVariables::GetValue("unknown_flag"), 0u);
}
