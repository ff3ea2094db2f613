/*
 * Checks PathUtil::NormalizePath against a table of paths: it folds . and .. components, doubled
 * separators, backslashes and trailing slashes, gives null for any path that climbs above its
 * root, and returns a string that is freed with Strings::Release. Each case also checks that
 * IsNormal is true exactly when normalizing gives the path back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "verific/util/PathUtil.h"
#include "verific/util/Strings.h"

using Verific::PathUtil;
using Verific::Strings;

TEST(KitPathUtil, NormalizePathFoldsComponentsAndSeparators) {
  struct CASE {
    const char* path;
    const char* normalized;  // null: the path climbs above its root
  };
  const CASE cases[] = {
      {"a/./b//c/../d", "a/b/d"},
      {"/p/rtl/../top.v", "/p/top.v"},
      {"C:\\w\\a\\..\\b", "C:/w/b"},
      {"C:x", "C:x"},
      {"../a/../../b", "../../b"},
      {"./", "."},
      {"", "."},
      {"/", "/"},
      {"/a/..", "/"},
      {"/..", nullptr},
      {"C:/../x", nullptr},
      // Already normal, or nearly: given back as they stand, or folded.
      {"/p/rtl/top.v", "/p/rtl/top.v"},
      {"a/.b/..c/x..", "a/.b/..c/x.."},
      {"a/b/", "a/b"},
      {"a/..", "."},
      {"C:", "C:"},
      {"C:/", "C:/"},
      {"rtl", "rtl"},
      {".hidden/x", ".hidden/x"},
      {"x/..y/z.", "x/..y/z."},
      {"a/.", "a"},
      {"/./a", "/a"},
      {"C:/.x", "C:/.x"},
  };
  for (const CASE& c : cases) {
    char* normalized = PathUtil::NormalizePath(c.path);
    // IsNormal answers whether the path comes back unchanged.
    EXPECT_EQ(PathUtil::IsNormal(c.path), c.normalized && std::string(c.normalized) == c.path) << c.path;
    if (c.normalized) {
      ASSERT_NE(normalized, nullptr) << c.path;
      EXPECT_STREQ(normalized, c.normalized) << c.path;
    } else {
      EXPECT_EQ(normalized, nullptr) << c.path;
    }
    // Release is called on every result, including null ones from paths that climb above their
    // root.
    Strings::Release(normalized);
  }
  EXPECT_EQ(PathUtil::NormalizePath(nullptr), nullptr);
}
