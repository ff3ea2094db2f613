/*
 * Tests FIO_PATH's splitting and folding and the free functions fio_extension, fio_full_path and
 * fio_is_absolute_path. Backslashes read as slashes. A drive prefix such as "C:" belongs to the
 * directory and makes a path absolute. A leading dot starts a name, not an extension. Full paths
 * join relative ones to the current or a given directory. They drop "." and empty parts, and each
 * ".." with the part before it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/fio/fio_path.h"

namespace {

TEST(FioPath, SplitsDirectoryBaseAndExtension) {
  struct CASE {
    const char* path;
    const char* directory;
    const char* filename;
    const char* base;
    const char* extension;
  };
  // Only the last dot in the file name starts the extension, so "a.tar.gz" gives base "a.tar". A
  // dot in the directory, as in "rtl.d", gives none. "." and ".." after a slash or drive are whole
  // names.
  const CASE cases[] = {
      {"/p/rtl/top.v", "/p/rtl/", "top.v", "top", "v"},
      {"rtl\\lib\\pkg.vhd", "rtl/lib/", "pkg.vhd", "pkg", "vhd"},
      {"a.tar.gz", "", "a.tar.gz", "a.tar", "gz"},
      {"/p/dir/", "/p/dir/", "", "", ""},
      {"/p/.hidden", "/p/", ".hidden", ".hidden", ""},
      {"/p/..", "/p/", "..", "..", ""},
      {"C:top.v", "C:", "top.v", "top", "v"},
      {"C:.v", "C:", ".v", ".v", ""},
      {"rtl.d/Makefile", "rtl.d/", "Makefile", "Makefile", ""},
      {"", "", "", "", ""},
  };
  for (const CASE& c : cases) {
    const FIO_PATH path(c.path);
    EXPECT_EQ(path.directory(), c.directory) << c.path;
    EXPECT_EQ(path.filename(), c.filename) << c.path;
    EXPECT_EQ(path.base(), c.base) << c.path;
    EXPECT_EQ(path.extension(), c.extension) << c.path;
    EXPECT_EQ(fio_extension(c.path), c.extension) << c.path;  // read in place, alike
  }
}

TEST(FioPath, FullPathIsAbsoluteAndFolded) {
  const std::string cwd = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  struct CASE {
    std::string path;
    std::string full;
  };
  // ".." at the root stays at the root, with or without a drive. A trailing slash is dropped
  // except on "/" and "C:/". "C:a/../b" keeps its drive without a slash.
  const CASE cases[] = {
      {"/p/rtl/top.v", "/p/rtl/top.v"},
      {"/p/./rtl//../top.v", "/p/top.v"},
      {"/p/dir/", "/p/dir"},
      {"/", "/"},
      {"/..", "/"},
      {"C:/w/../x.v", "C:/x.v"},
      {"/a/b/../../c", "/c"},
      {"/a/../../b/./c/..", "/b"},
      {"/a/bb/c/../../d/", "/a/d"},
      {"C:/a/b/..", "C:/a"},
      {"C:/..", "C:/"},
      {"C:a/../b", "C:b"},
      {"top.v", cwd + "/top.v"},
      {"../top.v", (parent == "/" ? "" : parent) + "/top.v"},
      {"", ""},
  };
  for (const CASE& c : cases) EXPECT_EQ(FIO_PATH(c.path).fullpath(), c.full) << c.path;
}

// The folding is done in place, each part moved down over the dropped ones:
// overlapping moves, ".." after moved parts and a buffer reused for a
// shorter path must all leave exactly the folded text.
TEST(FioPath, FullPathTextFromAGivenDirectory) {
  struct CASE {
    const char* path;
    const char* from;
    const char* full;
  };
  // With an empty starting directory the result stays relative, and a ".." with nothing left to
  // drop stays in front, so "a/../../b" gives "../b". "a/b/../.." folds to empty.
  const CASE cases[] = {
      {"top.v", "/p", "/p/top.v"},
      {"./rtl//./top.v", "/p", "/p/rtl/top.v"},
      {"../x/top.v", "/p/q", "/p/x/top.v"},
      {"../../../top.v", "/p", "/top.v"},
      {"rtl\\lib\\pkg.vhd", "/p", "/p/rtl/lib/pkg.vhd"},
      {"/abs/./a/../b.v", "/p", "/abs/b.v"},
      {"\\abs\\b.v", "/p", "/abs/b.v"},
      {"C:/w/../x.v", "/p", "C:/x.v"},
      {"a/./bbbb/cc/../d", "", "a/bbbb/d"},
      {"a/../../b", "", "../b"},
      {"../../x/./y", "", "../../x/y"},
      {"a/b/../..", "", ""},
      {"rtl/", "/p/", "/p/rtl"},
      {"", "/p", ""},
  };
  // One string is reused for every case, so a shorter result must replace the longer text before
  // it without leaving a tail.
  std::string reused;
  for (const CASE& c : cases) {
    fio_full_path(c.path, c.from, reused);
    EXPECT_EQ(reused, c.full) << c.path << " from " << c.from;
  }
  const std::string cwd = std::filesystem::current_path().string();
  // Without a starting directory, relative paths are joined to the current one, while absolute
  // ones are only folded.
  EXPECT_EQ(fio_full_path("d/../top.v"), cwd + "/top.v");
  EXPECT_EQ(fio_full_path("/d/../top.v"), "/top.v");
  // A drive prefix needs a letter, of either case, before the colon, so "1:a" is relative.
  const std::pair<const char*, bool> absolute[] = {{"/a", true}, {"\\a", true}, {"C:a", true}, {"c:/a", true},
                                                   {"a", false}, {"1:a", false}, {"", false}, {"./a", false}};
  for (const auto& [path, is] : absolute) EXPECT_EQ(fio_is_absolute_path(path), is) << path;
}

TEST(FioPath, SettersReplaceOnlyTheirPart) {
  FIO_PATH path("/p/dir/");
  // On a path with no file name, setting the base gives a name with no extension.
  path.base("*");
  EXPECT_EQ(path.fullpath(), "/p/dir/*");
  path.filename("top.sv");
  EXPECT_EQ(path.fullpath(), "/p/dir/top.sv");
  // Setting the base keeps the extension ".sv" from the file name set before.
  path.base("other");
  EXPECT_EQ(path.filename(), "other.sv");
  // A directory with or without its trailing slash joins the file name with one slash.
  EXPECT_EQ(FIO_PATH("/p/dir", "x.v").fullpath(), "/p/dir/x.v");
  EXPECT_EQ(FIO_PATH("/p/dir/", "x.v").fullpath(), "/p/dir/x.v");
}

}  // namespace
