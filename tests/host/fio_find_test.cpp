/*
 * Tests FIO_FIND's wildcard search of one directory and FIO_FILE_SYSTEM::exists. A search calls
 * init with a pattern, then find_first, then find_next until one returns false, then find_close.
 * Names come back without their directory and in byte order. "." and ".." are included when the
 * pattern matches them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/fio/fio_file_system.h"
#include "host/fio/fio_find.h"
#include "support/temp_dir.h"

namespace {

// Collects every name a pattern matches. It answers an empty list whether init refuses the pattern
// or find_first finds nothing.
std::vector<std::string> search(const FIO_PATH& pattern) {
  std::vector<std::string> names;
  FIO_FIND find;
  if (!find.init(pattern)) return names;
  std::string name;
  for (bool found = find.find_first(&name); found; found = find.find_next(&name)) names.push_back(name);
  find.find_close();
  return names;
}

TEST(FioFind, FindsMatchingNamesInByteOrderWithDotEntries) {
  TEMP_DIR dir;
  dir.write("b.v", "");
  dir.write("a.vhd", "");
  dir.write("c.v", "");
  std::filesystem::create_directory(dir / "sub");
  // "*" matches the dot entries and the subdirectory too, and "a.vhd" sorts before "b.v" by its
  // first byte.
  EXPECT_EQ(search(dir / "*"), (std::vector<std::string>{".", "..", "a.vhd", "b.v", "c.v", "sub"}));
  // "*.v" must match to the name's end, so "a.vhd" is left out.
  EXPECT_EQ(search(dir / "*.v"), (std::vector<std::string>{"b.v", "c.v"}));
  EXPECT_EQ(search(dir / "?.vhd"), (std::vector<std::string>{"a.vhd"}));
  EXPECT_TRUE(search(dir / "none*").empty());
  // A pattern in a directory that does not exist gives no names rather than an error.
  EXPECT_TRUE(search(dir / "missing/*").empty());
  EXPECT_TRUE(search(FIO_PATH("")).empty());
}

TEST(FioFind, SearchCanBeClosedEarlyAndStartedAgain) {
  TEMP_DIR dir;
  dir.write("one", "");
  FIO_FIND find;
  std::string name;
  ASSERT_TRUE(find.init(dir / "*"));
  ASSERT_TRUE(find.find_first(&name));
  find.find_close();
  // After find_close, find_next ends at once; a later init starts a new search on the same object.
  EXPECT_FALSE(find.find_next(&name));
  ASSERT_TRUE(find.init(dir / "o*"));
  ASSERT_TRUE(find.find_first(&name));
  EXPECT_EQ(name, "one");
  EXPECT_FALSE(find.find_next(&name));
}

TEST(FioFileSystem, ExistsForFilesAndDirectoriesOnly) {
  TEMP_DIR dir;
  const std::string file = dir.write("f.v", "x");
  EXPECT_TRUE(FIO_FILE_SYSTEM::exists(file));
  EXPECT_TRUE(FIO_FILE_SYSTEM::exists(dir.path()));
  // A trailing slash still names the existing directory.
  EXPECT_TRUE(FIO_FILE_SYSTEM::exists(dir.path() + "/"));
  EXPECT_FALSE(FIO_FILE_SYSTEM::exists(dir / "g.v"));
  EXPECT_FALSE(FIO_FILE_SYSTEM::exists(FIO_PATH("")));
}

}  // namespace
