/*
 * Checks that an instance's path is its ancestors' names joined by "|" from the root down. A
 * prefix is stripped only when it names whole ancestors. A message number disabled on one instance
 * reads as disabled on every instance below it, but never on one above it.
 */
#include <gtest/gtest.h>

#include "host/hdb/hdb_instance_name.h"

namespace {

TEST(HdbInstanceName, PathJoinsNamesFromTheRootAndDisablingReachesDescendants) {
  const HDB_INSTANCE_NAME top(nullptr, "top");
  HDB_INSTANCE_NAME mid(&top, "u1");
  const HDB_INSTANCE_NAME leaf(&mid, "u2");
  std::string path = "old";
  // The output string is overwritten, not appended to, so "old" does not survive.
  leaf.get_hpath_to_root(&path);
  EXPECT_EQ(path, "top|u1|u2");
  top.get_hpath_to_root(&path);
  EXPECT_EQ(path, "top");
  leaf.get_hpath_to_root(nullptr);  // nowhere to write: nothing happens
  EXPECT_EQ(leaf.get_hierarchy_path("top"), "u1|u2");
  // "top|u" ends partway through a name, so nothing is stripped and the full path comes back.
  EXPECT_EQ(leaf.get_hierarchy_path("top|u"), "top|u1|u2");  // not above it
  const HDB_INSTANCE_NAME unnamed_root(nullptr, "");
  const HDB_INSTANCE_NAME below_unnamed(&unnamed_root, "u");
  below_unnamed.get_hpath_to_root(&path);
  // An empty root name still adds its separator, which gives the path a leading "|".
  EXPECT_EQ(path, "|u");

  mid.disable_message(14000);
  EXPECT_TRUE(HUT_UTIL::is_message_disabled_for_iname(&leaf, 14000));
  EXPECT_TRUE(HUT_UTIL::is_message_disabled_for_iname(&mid, 14000));
  EXPECT_FALSE(HUT_UTIL::is_message_disabled_for_iname(&top, 14000));
  EXPECT_FALSE(HUT_UTIL::is_message_disabled_for_iname(&leaf, 14001));
  EXPECT_FALSE(HUT_UTIL::is_message_disabled_for_iname(nullptr, 14000));
  mid.enable_message(14000);
  EXPECT_FALSE(HUT_UTIL::is_message_disabled_for_iname(&leaf, 14000));
}

}  // namespace
