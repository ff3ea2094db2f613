/*
 * Checks the kit's path helpers against the process's real working directory and temporary
 * directories: making a path absolute with or without normalising, the normalised key of a file,
 * the cached working directory, file-type queries and making nested directories. The absolute
 * helper copies each string the kit returns into a std::string and releases it, so a null result
 * compares as the text "<null>". The directory-making tests send kit messages to collect through
 * the fixture, so errors are gathered as strings instead of printed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"
#include "analysis/zelt2_kit_hooks.h"

using Verific::MessageHandler;
using Verific::PathUtil;
using Verific::Strings;

namespace {

// The result is copied before it is released, so the returned text stays valid after the kit's
// string is gone; the "<null>" marker is what the tables use as the expected value for a path that
// cannot be normalised.
std::string absolute(const char* path, int normalize) {
  char* result = PathUtil::AbsolutePath(path, normalize);
  const std::string text = result ? result : "<null>";
  Strings::Release(result);
  return text;
}

// Errors the kit reported during a KitMakeDirectories test; SetUp clears it, so each test sees
// only its own messages.
std::vector<std::string> kit_errors;
// Formats the kit's printf-style arguments into a 512-byte buffer, so longer messages are cut
// short, and keeps only messages of error type.
void collect(Verific::msg_type_t type, const char*, Verific::linefile_type, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  if (type == Verific::VERIFIC_ERROR) kit_errors.push_back(text);
}

TEST(KitPathUtil, AbsolutePathJoinsRelativePathsToTheWorkingDirectory) {
  const std::string cwd = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  struct CASE {
    const char* path;
    int normalize;
    std::string expected;
  };
  // Expectations are built from the test's own working directory. For "../x.v" the parent is
  // joined, but a root parent becomes "" so the result is "/x.v" rather than "//x.v". An empty
  // path without normalising gives the working directory plus a trailing slash.
  const CASE cases[] = {
      {"a/b", 0, cwd + "/a/b"},
      {"a/./b/../c", 1, cwd + "/a/c"},
      {"a/./b/../c", 0, cwd + "/a/./b/../c"},
      {"../x.v", 1, (parent == "/" ? "" : parent) + "/x.v"},
      {"/p/q/../r", 0, "/p/q/../r"},
      {"/p/q/../r", 1, "/p/r"},
      {"\\p\\q", 1, "/p/q"},
      {"C:x", 0, "C:x"},                // a ':' anywhere makes a path absolute
      {"lib:a/b", 0, "lib:a/b"},
      {"C:/w/a/../b", 1, "C:/w/b"},
      {"/..", 1, "<null>"},             // normalising fails
      {"", 0, cwd + "/"},
  };
  for (const CASE& c : cases) EXPECT_EQ(absolute(c.path, c.normalize), c.expected) << c.path;
  // A null path gives a null pointer, not a string, so it is checked on the raw result rather than
  // through absolute.
  EXPECT_EQ(PathUtil::AbsolutePath(nullptr, 1), nullptr);
}

// The kit's key of a file: the normalised absolute path, made without the
// detour through a kit string; the path as given when it cannot be made.
TEST(KitPathUtil, AbsoluteNormalPathIsTheNormalisedAbsolutePathOrThePathAsGiven) {
  const std::string cwd = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  // Unlike AbsolutePath, the key also drops a doubled separator, an empty path gives the working
  // directory with no trailing slash, and "/..", which normalising refuses, comes back unchanged.
  const std::pair<const char*, std::string> cases[] = {
      {"a/b", cwd + "/a/b"},
      {"a/./b//../c", cwd + "/a/c"},
      {"../x.v", (parent == "/" ? "" : parent) + "/x.v"},
      {"/p/r.v", "/p/r.v"},
      {"/p/q/../r", "/p/r"},
      {"\\p\\q", "/p/q"},
      {"C:/w/a/../b", "C:/w/b"},
      {"/..", "/.."},  // cannot be normalised: kept as given
      {"", cwd},
  };
  for (const auto& [path, key] : cases) {
    EXPECT_EQ(PathUtil::AbsoluteNormalPath(path), key) << path;
    // Where the route through a kit string succeeds, it must agree with the key; "/.." is skipped
    // because that route gives "<null>" while the key keeps the path.
    if (absolute(path, 1) != "<null>") {
      EXPECT_EQ(absolute(path, 1), key) << path;
    }
  }
  EXPECT_EQ(PathUtil::AbsoluteNormalPath(nullptr), "");
}

TEST(KitPathUtil, CachedWorkingDirectoryIsKeptForTheProcess) {
  const std::string start = std::filesystem::current_path().string();
  // The first call fills the cache if no earlier test has; the second must answer 0 because the
  // cache is already full.
  PathUtil::CacheWorkingDirectory();
  EXPECT_EQ(PathUtil::CacheWorkingDirectory(), 0);  // cached already
  const std::string cached = absolute("x", 0);
  TEMP_DIR dir;
  {
    // Under another working directory a relative path is still joined to the cached directory, not
    // to the current one.
    WORKING_DIR_SCOPE elsewhere(dir.path());
    EXPECT_EQ(absolute("x", 0), cached);
  }
  // Other tests of this process start in the same directory, so the cache
  // agrees with them.
  EXPECT_EQ(cached, start + "/x");
}

TEST(KitPathUtil, FileTypeQueries) {
  TEMP_DIR dir;
  const std::string file = dir.write("f.v", "x");
  struct CASE {
    std::string path;
    int is_directory, is_file, exists;
  };
  // "/dev/null" exists without being a directory or a regular file, so Exists is more than the
  // other two queries combined.
  const CASE cases[] = {
      {dir.path(), 1, 0, 1},
      {file, 0, 1, 1},
      {dir / "missing", 0, 0, 0},
      {"/dev/null", 0, 0, 1},  // neither a directory nor a regular file, but there
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(PathUtil::IsDirectory(c.path.c_str()), c.is_directory) << c.path;
    EXPECT_EQ(PathUtil::IsFile(c.path.c_str()), c.is_file) << c.path;
    EXPECT_EQ(PathUtil::Exists(c.path.c_str()), c.exists) << c.path;
  }
  EXPECT_EQ(PathUtil::IsDirectory(nullptr), 0);
  EXPECT_EQ(PathUtil::IsFile(nullptr), 0);
  EXPECT_EQ(PathUtil::Exists(nullptr), 0);
}

class KitMakeDirectories : public ::testing::Test {
 protected:
  // Console output stays off while collect receives messages; TearDown removes the callback and
  // turns output back on.
  void SetUp() override {
    kit_errors.clear();
    MessageHandler::EnableConsoleOutput(0);
    MessageHandler::RegisterMessageCallback(collect);
  }
  void TearDown() override {
    MessageHandler::RegisterMessageCallback(nullptr);
    MessageHandler::EnableConsoleOutput(1);
  }
  TEMP_DIR m_dir;
};

TEST_F(KitMakeDirectories, CreatesEveryMissingLevel) {
  struct CASE {
    std::string path;
    std::string made;  // a directory that must exist afterwards
  };
  // The cases share m_dir and run in order: "b/c/g" is made below "b/c" from an earlier case, and
  // both a trailing slash and an existing directory still answer 1.
  const CASE cases[] = {
      {m_dir / "a", m_dir / "a"},
      {m_dir / "b/c/d", m_dir / "b/c/d"},
      {m_dir / "e/f/", m_dir / "e/f"},
      {m_dir / "b/c/g", m_dir / "b/c/g"},  // below directories made earlier
      {m_dir.path(), m_dir.path()},        // there already
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(PathUtil::MakeDirectories(c.path.c_str()), 1) << c.path;
    EXPECT_TRUE(std::filesystem::is_directory(c.made)) << c.path;
  }
  {
    WORKING_DIR_SCOPE inside(m_dir.path());
    // The relative path is resolved against the working directory set by this scope, so the result
    // is checked afterwards by its full path under m_dir.
    EXPECT_EQ(PathUtil::MakeDirectories("rel/sub"), 1);
  }
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "rel/sub"));
  EXPECT_TRUE(kit_errors.empty());
  EXPECT_EQ(PathUtil::MakeDirectories(nullptr), 0);
}

TEST_F(KitMakeDirectories, AFileInTheWayStopsTheWalkWithAKitError) {
  m_dir.write("plain", "x");
  // "plain" is a regular file, so making "plain/sub" fails: the call answers 0, exactly one error
  // names that level, and "deeper" is never made.
  EXPECT_EQ(PathUtil::MakeDirectories((m_dir / "plain/sub/deeper").c_str()), 0);
  ASSERT_EQ(kit_errors.size(), 1u);
  EXPECT_EQ(kit_errors[0], "cannot create '" + (m_dir / "plain/sub") + "' due to mkdir failure");
  EXPECT_FALSE(std::filesystem::exists(m_dir / "plain/sub/deeper"));
}

}  // namespace
