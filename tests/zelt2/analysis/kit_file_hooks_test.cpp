/*
 * Checks the kit's file hooks zelt2_kit_fopen, zelt2_kit_fread and zelt2_kit_fclose. It covers
 * reading through them, null and end-of-file handling, and the error each failed open posts. SetUp
 * resets the default report and turns echo off so posted errors are only logged. TearDown resets
 * the report and turns echo back on. cant_open_errors collects the logged texts and also checks
 * that every entry is the can't-open error.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/msg/msg_report.h"
#include "support/temp_dir.h"
#include "analysis/zelt2_kit_hooks.h"

namespace {

class Zelt2KitFileHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
  }
  void TearDown() override {
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(true);
  }
  // The file names of the "can't open" errors posted so far.
  static std::vector<std::string> cant_open_errors() {
    std::vector<std::string> names;
    for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries()) {
      // Every logged entry must be this error, so any other message posted by a hook fails the
      // test.
      EXPECT_EQ(entry.id, 13225u);
      EXPECT_EQ(entry.kind, MSG_POST_TYPE_ERROR);
      EXPECT_EQ(entry.name, "EZELT2_CANT_OPEN_FILE");
      names.push_back(entry.text);
    }
    return names;
  }
  TEMP_DIR m_dir;
};

TEST_F(Zelt2KitFileHooks, ReadsADataFileThroughTheHostLayer) {
  const std::string path = m_dir.write("ram.hex", "00\nff\n");
  FILE* file = zelt2_kit_fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  char buffer[16] = {};
  // Reads return the bytes actually read: 4 of the 6, then the remaining 2 even though 16 were
  // asked, then 0 at end of file.
  EXPECT_EQ(zelt2_kit_fread(buffer, 4, file), 4);
  EXPECT_EQ(std::string(buffer, 4), "00\nf");
  EXPECT_EQ(zelt2_kit_fread(buffer, 16, file), 2);
  EXPECT_EQ(zelt2_kit_fread(buffer, 16, file), 0);
  // A negative size and a null file both read nothing.
  EXPECT_EQ(zelt2_kit_fread(buffer, -1, file), 0);
  zelt2_kit_fclose(file);
  EXPECT_EQ(zelt2_kit_fread(buffer, 4, nullptr), 0);
  zelt2_kit_fclose(nullptr);
  EXPECT_TRUE(msg_get_default_report()->entries().empty());
}

TEST_F(Zelt2KitFileHooks, FilesThatCannotBeOpenedPostCantOpenWithTheirName) {
  const std::string data = m_dir.write("data.hex", "01");
  std::filesystem::create_directory(m_dir / "dir");
  struct CASE {
    const char* path;
    const char* mode;
  };
  const std::string missing = m_dir / "missing.hex", directory = m_dir / "dir";
  const CASE cases[] = {
      {missing.c_str(), "r"},
      {directory.c_str(), "rb"},
      {data.c_str(), "w"},  // writing is refused, the file left alone
      {data.c_str(), "a"},
      {data.c_str(), "r+"},
      {"", "r"},
      {nullptr, "r"},
  };
  // Every case fails, including an empty and a null path, which both post the error with an empty
  // name.
  for (const CASE& c : cases) EXPECT_EQ(zelt2_kit_fopen(c.path, c.mode), nullptr) << (c.path ? c.path : "null");
  const std::string prefix = "Can't open VHDL or Verilog HDL file \"";
  EXPECT_EQ(cant_open_errors(), (std::vector<std::string>{prefix + missing + "\"", prefix + directory + "\"",
                                                          prefix + data + "\"", prefix + data + "\"",
                                                          prefix + data + "\"", prefix + "\"", prefix + "\""}));
  // The file still holds its 2 bytes, so the refused "w" open did not truncate it.
  EXPECT_EQ(std::filesystem::file_size(data), 2u);
}

TEST_F(Zelt2KitFileHooks, AnUnreadableFilePostsCantOpen) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string path = m_dir.write("locked.hex", "01");
  // Mode 0 removes every permission, so an ordinary user cannot open the file for reading.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  EXPECT_EQ(zelt2_kit_fopen(path.c_str(), "r"), nullptr);
  EXPECT_EQ(cant_open_errors().size(), 1u);
}

}  // namespace
