/*
 * Checks the project path helpers, library path lookup, the ordered source file list, test values
 * and byte comparison. The tests share process-wide state. The working directory changes only
 * inside a WORKING_DIR_SCOPE, and configuration values are undone by cfg_reset. The library path
 * strings are cleared at the end, and the list singleton is created first and released last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/gen/gen_project.h"
#include "host/gen/gen_string.h"
#include "host/gen/source_file_ordered_list.h"
#include "host/gen/tst_value.h"
#include "support/temp_dir.h"

namespace {

// The project directory is the working directory at call time, so each getter is read inside the
// scope.
TEST(GenProject, ProjectDirectoriesFollowTheWorkingDirectory) {
  TEMP_DIR dir;
  WORKING_DIR_SCOPE in(dir.path());
  EXPECT_EQ(gen_get_project_dir_path(), dir.path());
  EXPECT_EQ(gen_get_db_dir_path_string(), dir / "db");
  EXPECT_EQ(gen_get_project_gigacells_dir_path().fullpath(), dir / "gigacells");

  // Paths under the project come back relative, with dot segments, doubled or trailing separators
  // and backslashes normalised. Paths above or outside the project come back unchanged, as does
  // the project directory itself. The sibling case shows that a plain text-prefix match is not
  // enough.
  const std::pair<std::string, std::string> cases[] = {
      {dir / "rtl/top.v", "rtl/top.v"},
      {dir / "rtl/../top.v", "top.v"},
      {"rtl/top.v", "rtl/top.v"},
      {"./rtl//top.v", "rtl/top.v"},
      {"rtl/./top.v", "rtl/top.v"},
      {"rtl/top.v/", "rtl/top.v"},
      {"rtl/x/../top.v", "rtl/top.v"},
      {"rtl\\top.v", "rtl/top.v"},
      {"../top.v", "../top.v"},  // above the project: left as given
      {"/elsewhere/top.v", "/elsewhere/top.v"},
      {dir.path() + "x/top.v", dir.path() + "x/top.v"},  // a sibling that shares the prefix
      {dir.path(), dir.path()},
  };
  for (const auto& [path, relative] : cases) {
    EXPECT_EQ(gen_get_relative_path_if_starts_with_project_dir(path), relative) << path;
    std::string storage;
    EXPECT_EQ(gen_relative_path_if_starts_with_project_dir(path.c_str(), storage), relative) << path;
  }
}

// The part below a given project directory: the root as project, a sibling
// sharing the prefix, the directory itself, a project that is not a full path.
TEST(GenProject, ThePartOfAFullPathBelowAProjectDirectory) {
  // The result is empty unless the full path lies strictly below the project: "/pq" is only a
  // sibling of "/p", and the project itself gives nothing, even with a trailing slash.
  const struct {
    const char* full;
    const char* project;
    const char* below;
  } cases[] = {
      {"/p/rtl/top.v", "/p", "rtl/top.v"}, {"/top.v", "/", "top.v"},   {"/pq/top.v", "/p", ""},
      {"/p", "/p", ""},                     {"/p/", "/p", ""},          {"/", "/", ""},
      {"top.v", ".", ""},                   {"C:/p/a.v", "C:/p", "a.v"},
  };
  for (const auto& c : cases) EXPECT_EQ(gen_path_below_project_dir(c.full, c.project), c.below) << c.full;
}

TEST(GenProject, LibraryPathsOfTheInstallationAndTheProject) {
  // Library paths are the configured install directory plus a subdirectory per library kind; a
  // kind the lookup does not know gives an empty string.
  cfg_set_value("kovane_install_dir", "/opt/kovane");
  EXPECT_EQ(gen_get_library_path(GEN_LIB_VHDL_STANDARD), "/opt/kovane/vhdl_libraries");
  EXPECT_EQ(gen_get_library_path(GEN_LIB_PLATFORM), "/opt/kovane/libraries/platform");
  EXPECT_EQ(gen_get_library_path(19), "");
  cfg_reset();
  EXPECT_NE(gen_get_install_dir_path(), "/opt/kovane");

  // Both lists are global and empty by default, so they are cleared again at the end to keep later
  // tests unaffected.
  EXPECT_EQ(gen_get_project_library_paths(), "");
  gen_set_project_library_paths("a;b");
  gen_set_user_library_paths("u");
  EXPECT_EQ(gen_get_project_library_paths(), "a;b");
  EXPECT_EQ(gen_get_user_library_paths(), "u");
  gen_set_project_library_paths("");
  gen_set_user_library_paths("");
}

// Entries are keyed by path and library. Repeating both moves the entry to the end with its latest
// dialect, so these adds leave b.v, then a.vhd/work at 2008, then a.vhd/other.
TEST(SourceFileOrderedList, KeptOnlyWhileCreatedAndEachFileOnceInLatestOrder) {
  EXPECT_EQ(SOURCE_FILE_ORDERED_LIST::get_instance(), nullptr);
  auto list = SOURCE_FILE_ORDERED_LIST::create_instance();
  EXPECT_EQ(SOURCE_FILE_ORDERED_LIST::get_instance(), list);
  list->add_file("a.vhd", "work", "93", true);
  list->add_file("b.v", "work", "", true);
  list->add_file("a.vhd", "work", "2008", true);
  list->add_file("a.vhd", "other", "93", true);
  ASSERT_EQ(list->get_files().size(), 3u);
  EXPECT_EQ(list->get_files()[0].path, "b.v");
  EXPECT_EQ(list->get_files()[1].dialect, "2008");
  EXPECT_EQ(list->get_files()[2].library, "other");
  SOURCE_FILE_ORDERED_LIST::release_instance();
  EXPECT_EQ(SOURCE_FILE_ORDERED_LIST::get_instance(), nullptr);
}

// Files analysed again move to the end one after another: each move shifts
// the entries behind it, and a later move must find the shifted entry.
TEST(SourceFileOrderedList, RepeatedMovesKeepEveryFileOnceInLatestOrder) {
  auto list = SOURCE_FILE_ORDERED_LIST::create_instance();
  // Trace: after a b c d, re-adding a, c, b and c gives d a b c; e is appended, and moving d gives
  // a b c e d.
  for (const char* path : {"a.v", "b.v", "c.v", "d.v", "a.v", "c.v", "b.v", "c.v", "e.v", "d.v"})
    list->add_file(path, "work", std::string("from ") + path, true);
  std::vector<std::string> order;
  for (const auto& entry : list->get_files()) order.push_back(entry.path);
  EXPECT_EQ(order, (std::vector<std::string>{"a.v", "b.v", "c.v", "e.v", "d.v"}));
  SOURCE_FILE_ORDERED_LIST::release_instance();
}

// Hundreds of files in two libraries, some analysed again while the list
// grows (from no room, or from room reserved for some or all): each path and
// library stays once, where its latest analysis put it.
TEST(SourceFileOrderedList, ManyFilesAndMovesAcrossGrowth) {
  for (const size_t room : {size_t(0), size_t(100), size_t(1000)}) {
    auto list = SOURCE_FILE_ORDERED_LIST::create_instance();
    if (room) list->reserve(room);
    std::vector<std::pair<std::string, std::string>> expected;
    // The lambda builds the expected order by the same rule: drop the earlier entry with equal
    // path and library, then append.
    const auto add = [&](const std::string& path, const std::string& library) {
      list->add_file(path, library, "", true);
      std::erase(expected, std::make_pair(path, library));
      expected.emplace_back(path, library);
    };
    for (int i = 0; i < 600; ++i) {
      // Paths wrap at 400 and every third i uses core, so a path can hold one entry per library:
      // f0.v/core from i = 0 stays when i = 400 adds f0.v/work.
      add("f" + std::to_string(i % 400) + ".v", i % 3 ? "work" : "core");
      // At i = 5 this moves f2.v/work, added at i = 2, to the end.
      if (i % 11 == 5) add("f" + std::to_string(i / 2) + ".v", "work");
      if (i == 300) list->reserve(list->get_files().size() + 1);
    }
    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& entry : list->get_files()) order.emplace_back(entry.path, entry.library);
    EXPECT_EQ(order, expected) << room;
    SOURCE_FILE_ORDERED_LIST::release_instance();
  }
}

// A miss returns false and leaves the output untouched. Regression-test mode follows the
// regtest_mode configuration value as it is at each call.
TEST(TstValue, StoredBySectionAndKeyAndRegtestModeFromTheConfiguration) {
  std::string value = "unchanged";
  EXPECT_FALSE(tst_get_value("General Section", "KEY", &value));
  tst_set_value("General Section", "KEY", "v1");
  EXPECT_FALSE(tst_get_value("Other Section", "KEY", &value));
  EXPECT_EQ(value, "unchanged");
  EXPECT_TRUE(tst_get_value("General Section", "KEY", &value));
  EXPECT_EQ(value, "v1");
  tst_clear_values();
  EXPECT_FALSE(tst_get_value("General Section", "KEY", &value));

  EXPECT_FALSE(tst_is_regtest_mode());
  cfg_set_value("regtest_mode", "on");
  EXPECT_TRUE(tst_is_regtest_mode());
  cfg_reset();
}

TEST(GenString, StrcmpOrdersBytes) {
  EXPECT_LT(gen_strcmp("a", "b"), 0);
  EXPECT_EQ(gen_strcmp("lib", "lib"), 0);
  EXPECT_GT(gen_strcmp("b", "B"), 0);
}

}  // namespace
