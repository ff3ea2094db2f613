#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "host/osi/osi_file.h"
#include "support/temp_dir.h"

namespace {

TEST(OsiFile, StatusModeCarriesTheFileType) {
  TEMP_DIR dir;
  const std::string file = dir.write("f.v", "12345");
  OSI_STATUS status;
  ASSERT_EQ(osi_status(file.c_str(), &status), 0);
  EXPECT_EQ(status.mode & OSI_MODE_TYPE_MASK, OSI_MODE_REGULAR);
  EXPECT_EQ(status.size, 5);
  ASSERT_EQ(osi_status(dir.path().c_str(), &status), 0);
  EXPECT_EQ(status.mode & OSI_MODE_TYPE_MASK, OSI_MODE_DIRECTORY);
  EXPECT_EQ(osi_status((dir / "none").c_str(), &status), -1);
  EXPECT_EQ(osi_status(nullptr, &status), -1);
  EXPECT_TRUE(osi_is_regular_file(file.c_str()));
  EXPECT_FALSE(osi_is_regular_file(dir.path().c_str()));
}

TEST(OsiFile, MkdirAnswersZeroOrMinusOneWithErrno) {
  TEMP_DIR dir;
  EXPECT_EQ(osi_mkdir((dir / "new").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new"));
  errno = 0;
  EXPECT_EQ(osi_mkdir((dir / "new").c_str()), -1);
  EXPECT_EQ(errno, EEXIST);
  errno = 0;
  EXPECT_EQ(osi_mkdir((dir / "a/b").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(osi_mkdir(""), -1);
}

TEST(OsiFile, GetcwdFillsTheBufferOrAnswersNull) {
  char buffer[4096] = {};
  ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), std::filesystem::current_path().string());
  char tiny[2] = {};
  EXPECT_EQ(osi_getcwd(tiny, sizeof tiny), nullptr);
  EXPECT_EQ(osi_getcwd(nullptr, 10), nullptr);
}

// A held directory answers for the session even after a change of
// directory; without a hold, and once the last hold is gone, the system does.
TEST(OsiFile, HeldWorkingDirectoryAnswersUntilTheLastHoldEnds) {
  TEMP_DIR first;
  TEMP_DIR second;
  const WORKING_DIR_SCOPE in_first(first.path());
  char buffer[4096] = {};
  {
    const OSI_WORKING_DIRECTORY_HOLD outer;
    {
      const WORKING_DIR_SCOPE in_second(second.path());
      const OSI_WORKING_DIRECTORY_HOLD inner;
      ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
      EXPECT_EQ(std::string(buffer), first.path());
      char tiny[4] = {};
      errno = 0;
      EXPECT_EQ(osi_getcwd(tiny, sizeof tiny), nullptr);
      EXPECT_EQ(errno, ERANGE);
    }
    ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
    EXPECT_EQ(std::string(buffer), first.path());
    const WORKING_DIR_SCOPE in_second(second.path());
    ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
    EXPECT_EQ(std::string(buffer), first.path());
  }
  const WORKING_DIR_SCOPE in_second(second.path());
  ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), second.path());
}

}  // namespace
