/*
 * Tests the configuration reader, which takes its file path from the KOVANE_INI environment
 * variable. Each test points the variable at a file, or at something that is no file, and calls
 * cfg_reset so the next query loads it again. It then checks the answers and what reaches stderr.
 * The fixture saves the variable in SetUp and restores or removes it in TearDown, then resets, so
 * no test's file leaks into the next.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "host/cfg/cfg.h"
#include "support/temp_dir.h"

namespace {

class CfgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("KOVANE_INI");
    // An empty value and an unset variable differ, so whether the variable existed is kept apart
    // from its text.
    m_previous = previous ? previous : "";
    m_had_previous = previous != nullptr;
  }
  void TearDown() override {
    if (m_had_previous)
      setenv("KOVANE_INI", m_previous.c_str(), 1);
    else
      unsetenv("KOVANE_INI");
    // Resetting after the restore makes the next reader load the restored path, not this test's
    // file.
    cfg_reset();
  }
  void use_file(const std::string& text) {
    // The file is written first, so the path set in the variable already names it; the reset then
    // drops anything loaded before.
    setenv("KOVANE_INI", m_dir.write("kovane.ini", text).c_str(), 1);
    cfg_reset();
  }

  TEMP_DIR m_dir;
  std::string m_previous;
  bool m_had_previous = false;
};

TEST_F(CfgTest, ReadsKeyValueLinesAndAnswersDefaultsForTheRest) {
  use_file("# comment\n Zelt2_Flag = ON \nzelt_count=12\nnot a setting\nbad_int=12x\nword=off\n\nempty=\n");
  // The capture wraps the first query because the complaint is expected from that query after
  // cfg_reset.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(cfg_is_on("zelt2_flag", false));  // keys ignore case, values are trimmed
  const std::string complaints = testing::internal::GetCapturedStderr();
  EXPECT_NE(complaints.find("kovane.ini(4): ignoring malformed configuration line"), std::string::npos);
  EXPECT_FALSE(cfg_is_on("word", true));
  EXPECT_TRUE(cfg_is_on("missing", true));
  EXPECT_EQ(cfg_get_int_value("zelt_count", 0), 12);
  EXPECT_EQ(cfg_get_int_value("bad_int", 7), 7);
  EXPECT_EQ(cfg_get_int_value("missing", -1), -1);
  EXPECT_EQ(cfg_get_string_value("empty", "d"), "");
  // The malformed line is reported once, not on every read.
  testing::internal::CaptureStderr();
  cfg_is_on("zelt2_flag", false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(CfgTest, SetValuesWinOverTheFileUntilReset) {
  use_file("key=1\n");
  // "KEY" overrides the file's "key", since keys ignore case.
  cfg_set_value("KEY", "0");
  EXPECT_FALSE(cfg_is_on("key", true));
  // The reset drops the set value and reads the file again, so key=1 answers true.
  cfg_reset();
  EXPECT_TRUE(cfg_is_on("key", false));
}

TEST_F(CfgTest, AMissingFileLeavesEveryDefault) {
  setenv("KOVANE_INI", (m_dir / "absent.ini").c_str(), 1);
  cfg_reset();
  EXPECT_TRUE(cfg_is_on("zelt_clone_use_ref_count", true));
  EXPECT_EQ(cfg_get_int_value("zelt2_anything", 5), 5);
}

// A configuration file that is no regular file is named and left out, never
// read: /dev/zero would grow the run without end, a FIFO block it.
TEST_F(CfgTest, WhatIsNoRegularFileIsNamedAndNotRead) {
  const std::string fifo = m_dir / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", m_dir / "zero.ini");
  const std::string kPaths[] = {"/dev/zero", fifo, m_dir / "zero.ini", m_dir.path()};
  for (const std::string& path : kPaths) {
    SCOPED_TRACE(path);
    setenv("KOVANE_INI", path.c_str(), 1);
    cfg_reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(cfg_get_int_value("zelt2_anything", 5), 5);
    const std::string complaint = testing::internal::GetCapturedStderr();
    // The complaint must begin with the path as given. For zero.ini, that is the link's own name,
    // not /dev/zero.
    EXPECT_EQ(complaint.find(path + ": ignoring the configuration file: "), 0u) << complaint;
  }
}

TEST_F(CfgTest, ALaterLineForTheSameKeyWins) {
  // Both lines are kept in order, and the second, key=0, decides the answer.
  use_file("key=1\nkey=0\n");
  EXPECT_FALSE(cfg_is_on("key", true));
}

}  // namespace
