/*
 * Checks zelt2's helpers around the kit: message locations built from kit line-files, directory
 * listing into FIO_PATH lists, base names, a bounded leading-integer reader and debug tracing into
 * the host channel. The location tests clear the source file table before and after each test, so
 * the files made by SourceFileTable::Make do not carry over. The debug test resets the shared
 * configuration and debug capture at its start and again at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_debug.h"
#include "support/temp_dir.h"
#include "verific/util/SourceFileTable.h"
#include "analysis/zelt2_utility.h"

using Verific::SourceFileTable;

namespace {

class Zelt2LocationTest : public ::testing::Test {
 protected:
  void SetUp() override { SourceFileTable::Clear(); }
  void TearDown() override { SourceFileTable::Clear(); }
};

TEST_F(Zelt2LocationTest, NewLocationCarriesTheAbsolutePathAndLine) {
  const Verific::linefile_type lf = SourceFileTable::Make("/p/rtl/../top.v", 41);
  std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location(zelt2_new_linefile_location(lf));
  // The location holds the normalised absolute path, so "/p/rtl/../top.v" becomes "/p/top.v", and
  // the column is 0.
  EXPECT_EQ(location->get_file(), "/p/top.v");
  EXPECT_EQ(location->get_line(), 41);
  EXPECT_EQ(location->get_column(), 0);

  const std::string cwd = std::filesystem::current_path().string();
  std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> relative(zelt2_new_linefile_location(SourceFileTable::Make("r.vhd", 2)));
  EXPECT_EQ(relative->get_file(), cwd + "/r.vhd");

  // A line-file with file id 0 names no file: the location's file is empty, but its line, 7, is
  // kept.
  std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> nowhere(zelt2_new_linefile_location(Verific::MakeLineFile(0, 7)));
  EXPECT_EQ(nowhere->get_file(), "");
  EXPECT_EQ(nowhere->get_line(), 7);
}

TEST_F(Zelt2LocationTest, AddedLocationIsCopiedIntoTheMessage) {
  MSG_E message(nullptr);
  const Verific::linefile_type lf = SourceFileTable::Make("/p/top.v", 12);
  zelt2_add_linefile_location(&message, &lf);
  // A call with a null line-file or a null message adds nothing, so only the first call leaves a
  // location.
  zelt2_add_linefile_location(&message, nullptr);
  zelt2_add_linefile_location(nullptr, &lf);
  ASSERT_EQ(message.get_locations().size(), 1u);
  EXPECT_EQ(message.get_locations()[0].file, "/p/top.v");
  EXPECT_EQ(message.get_locations()[0].line, 12);
  EXPECT_EQ(message.get_locations()[0].column, 0);
}

// Keeps the list's order, so the comparisons below also check the order the listing returns.
std::vector<std::string> names(const std::list<FIO_PATH>& entries) {
  std::vector<std::string> result;
  for (const FIO_PATH& entry : entries) result.push_back(entry.fullpath());
  return result;
}

TEST(Zelt2ListDirectory, ListsFilesAndDirectoriesWithoutDotEntries) {
  TEMP_DIR dir;
  dir.write("b.vhd", "");
  dir.write("a.v", "");
  std::filesystem::create_directory(dir / "1993");
  // Entries come sorted by name, with the directory "1993" first, not in the order they were made.
  // A trailing slash, or a bare leaf name used from the parent directory, gives the same full
  // paths.
  const std::vector<std::string> expected = {dir / "1993", dir / "a.v", dir / "b.vhd"};
  EXPECT_EQ(names(zelt2_list_directory(FIO_PATH(dir.path()))), expected);
  EXPECT_EQ(names(zelt2_list_directory(FIO_PATH(dir.path() + "/"))), expected);
  {
    WORKING_DIR_SCOPE parent(std::filesystem::path(dir.path()).parent_path().string());
    const std::string leaf = std::filesystem::path(dir.path()).filename().string();
    EXPECT_EQ(names(zelt2_list_directory(FIO_PATH(leaf))), expected);
  }
  const std::list<FIO_PATH> entries = zelt2_list_directory(FIO_PATH(dir.path()));
  // The last entry splits into base "b" and extension "vhd", without the dot.
  EXPECT_EQ(entries.back().base(), "b");
  EXPECT_EQ(entries.back().extension(), "vhd");
}

TEST(Zelt2ListDirectory, EmptyOrMissingDirectoriesGiveAnEmptyList) {
  TEMP_DIR dir;
  std::filesystem::create_directory(dir / "empty");
  EXPECT_TRUE(zelt2_list_directory(FIO_PATH(dir / "empty")).empty());
  EXPECT_TRUE(zelt2_list_directory(FIO_PATH(dir / "missing")).empty());
  // An empty path lists nothing rather than the working directory.
  EXPECT_TRUE(zelt2_list_directory(FIO_PATH("")).empty());
}

TEST(Zelt2ListDirectory, RootIsListedWithoutADoubleSlash) {
  // Entries under the root keep "/" as their directory, so no joined path starts with "//", and
  // the dot entries are left out.
  for (const FIO_PATH& entry : zelt2_list_directory(FIO_PATH("/"))) {
    EXPECT_EQ(entry.directory(), "/");
    EXPECT_NE(entry.filename(), ".");
    EXPECT_NE(entry.filename(), "..");
  }
}

TEST(Zelt2Paths, BaseNameFollowsTheLastSeparatorOfEitherKind) {
  // A slash or a backslash may end the directory part; a path ending in a separator has an empty
  // base name.
  const std::pair<const char*, const char*> cases[] = {
      {"/p/rtl/top.v", "top.v"}, {"C:\\p\\alu.vhd", "alu.vhd"}, {"a\\b/c.sv", "c.sv"},
      {"top.v", "top.v"},        {"/p/rtl/", ""},                   {"", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_STREQ(zelt2_base_name(path), base) << path;
}

TEST(Zelt2Numbers, LeadingIntReadsAsTheCLibraryDoesAndRefusesWhatDoesNotFit) {
  // Leading blanks and a sign are accepted, and reading stops at the first non-digit. Both ends of
  // int's range are read exactly.
  const std::pair<const char*, int> read[] = {
      {"13469", 13469}, {"  \t+42x", 42}, {"-5 ", -5}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
  };
  for (const auto& [text, expected] : read) {
    int value = 0;
    EXPECT_TRUE(zelt2_leading_int(text, &value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  // A refusal leaves the output at 7. The refused inputs are: no digits, two signs, a blank after
  // the sign, a value one past either end of int, and one far beyond it.
  for (const char* text : {"", "junk", "+-5", "- 5", "2147483648", "-2147483649", "99999999999999999999"}) {
    int value = 7;
    EXPECT_FALSE(zelt2_leading_int(text, &value)) << text;
    EXPECT_EQ(value, 7) << text;
  }
  int value = 7;
  EXPECT_FALSE(zelt2_leading_int(nullptr, &value));
}

TEST(Zelt2DebugTrace, LinesGoToTheHostChannelUnderTheirTags) {
  cfg_reset();
  MSG_DEBUG_CAPTURE::clear();
  MSG_DEBUG_CAPTURE::enable(true);
  // No debug level is set yet, so every call answers false; the lines are still recorded, as the
  // five captured lines below show.
  EXPECT_FALSE(zelt2_debug_print(3, "unit %s at %d", "top", 4));
  EXPECT_FALSE(zelt2_debug_print_text("100% done %s"));
  EXPECT_FALSE(zelt2_kit_debug_print("kit %u", 7u));
  // At level 2, text at its default level 2 is printed and answers true, while a level 3 line
  // still answers false. Stderr is captured only to keep the test's output quiet.
  cfg_set_value("msg_debug_level", "2");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(zelt2_debug_print_text("shown"));
  EXPECT_FALSE(zelt2_debug_print(3, "detail"));
  testing::internal::GetCapturedStderr();
  MSG_DEBUG_CAPTURE::enable(false);
  cfg_reset();

  const auto& lines = MSG_DEBUG_CAPTURE::lines();
  // All five calls are recorded whatever the level. zelt2_debug_print_text logs at level 2 and
  // keeps its text unformatted, so "%" and "%s" stay as given, and the kit's trace goes under its
  // own tag.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].tag, "ZELT2");
  EXPECT_EQ(lines[0].level, 3u);
  EXPECT_EQ(lines[0].text, "unit top at 4");
  EXPECT_EQ(lines[1].text, "100% done %s");
  EXPECT_EQ(lines[1].level, 2u);
  EXPECT_EQ(lines[2].tag, "VERIFIC");
  EXPECT_EQ(lines[2].text, "kit 7");
  MSG_DEBUG_CAPTURE::clear();
}

}  // namespace
