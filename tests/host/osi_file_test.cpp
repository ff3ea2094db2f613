/*
 * Tests the OS layer's file calls. The status call reports a file type that is read under a mask.
 * mkdir and getcwd answer in C style, with 0, -1 or null and errno set. A working-directory hold
 * pins what getcwd reports. The directory listing tells a missing directory from an empty one. A
 * bounded reader reads only regular files. TEMP_DIR and WORKING_DIR_SCOPE undo their changes when
 * they go out of scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "host/osi/osi_file.h"
#include "host/osi/osi_read_file.h"
#include "support/temp_dir.h"

namespace {

TEST(OsiFile, StatusModeCarriesTheFileType) {
  TEMP_DIR dir;
  const std::string file = dir.write("f.v", "12345");
  OSI_STATUS status;
  ASSERT_EQ(osi_status(file.c_str(), &status), 0);
  // Only the bits under OSI_MODE_TYPE_MASK are compared with the type constant.
  EXPECT_EQ(status.mode & OSI_MODE_TYPE_MASK, OSI_MODE_REGULAR);
  EXPECT_EQ(status.size, 5);
  ASSERT_EQ(osi_status(dir.path().c_str(), &status), 0);
  EXPECT_EQ(status.mode & OSI_MODE_TYPE_MASK, OSI_MODE_DIRECTORY);
  EXPECT_EQ(osi_status((dir / "none").c_str(), &status), -1);
  // A null path fails with -1 the same way a missing one does.
  EXPECT_EQ(osi_status(nullptr, &status), -1);
  EXPECT_TRUE(osi_is_regular_file(file.c_str()));
  EXPECT_FALSE(osi_is_regular_file(dir.path().c_str()));
}

TEST(OsiFile, MkdirAnswersZeroOrMinusOneWithErrno) {
  TEMP_DIR dir;
  EXPECT_EQ(osi_mkdir((dir / "new").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new"));
  // errno is cleared first so that the check sees the value set by this call alone.
  errno = 0;
  EXPECT_EQ(osi_mkdir((dir / "new").c_str()), -1);
  EXPECT_EQ(errno, EEXIST);
  errno = 0;
  // Only one level is created: a missing parent gives ENOENT.
  EXPECT_EQ(osi_mkdir((dir / "a/b").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(osi_mkdir(""), -1);
}

TEST(OsiFile, GetcwdFillsTheBufferOrAnswersNull) {
  char buffer[4096] = {};
  ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), std::filesystem::current_path().string());
  char tiny[2] = {};
  // A two-byte buffer is too small for the working directory here, so null comes back.
  EXPECT_EQ(osi_getcwd(tiny, sizeof tiny), nullptr);
  EXPECT_EQ(osi_getcwd(nullptr, 10), nullptr);
}

// A held directory answers for the session even after a change of
// directory; without a hold, and once the last hold is gone, the system does.
TEST(OsiFile, HeldWorkingDirectoryAnswersUntilTheLastHoldEnds) {
  TEMP_DIR first;
  TEMP_DIR second;
  // The session starts in the first directory, so the outer hold taken next pins it.
  const WORKING_DIR_SCOPE in_first(first.path());
  char buffer[4096] = {};
  {
    const OSI_WORKING_DIRECTORY_HOLD outer;
    {
      const WORKING_DIR_SCOPE in_second(second.path());
      // A hold taken after moving to the second directory still reports the first, because the
      // outer hold is still alive.
      const OSI_WORKING_DIRECTORY_HOLD inner;
      ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
      EXPECT_EQ(std::string(buffer), first.path());
      char tiny[4] = {};
      errno = 0;
      EXPECT_EQ(osi_getcwd(tiny, sizeof tiny), nullptr);
      // Under a hold, a buffer that is too short fails with ERANGE, as getcwd itself does.
      EXPECT_EQ(errno, ERANGE);
    }
    ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
    EXPECT_EQ(std::string(buffer), first.path());
    const WORKING_DIR_SCOPE in_second(second.path());
    ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
    // While the outer hold lives, even a later change of directory does not change the answer.
    EXPECT_EQ(std::string(buffer), first.path());
  }
  const WORKING_DIR_SCOPE in_second(second.path());
  ASSERT_EQ(osi_getcwd(buffer, sizeof buffer), buffer);
  // With no hold left, the answer follows the system's working directory again.
  EXPECT_EQ(std::string(buffer), second.path());
}

}  // namespace

// A listing tells a directory that is not there (nothing below it can be
// opened) from one that holds nothing.
TEST(OsiFile, ListDirectoryNamesEntriesOrSaysWhyNot) {
  TEMP_DIR dir;
  const std::string file = dir.write("a.v", "");
  std::filesystem::create_directory(dir / "empty");
  struct CASE {
    std::string path;
    int result;
    int error;                        // errno when refused
    std::vector<std::string> names;   // sorted, when listed
  };
  // A missing path, even when reached through a missing parent, gives ENOENT; a file, whether
  // named directly or used as a parent, gives ENOTDIR.
  const CASE cases[] = {
      {dir.path(), 0, 0, {".", "..", "a.v", "empty"}},
      {dir / "empty", 0, 0, {".", ".."}},
      {dir / "missing", -1, ENOENT, {}},
      {dir / "missing/below", -1, ENOENT, {}},
      {file, -1, ENOTDIR, {}},
      {file + "/below", -1, ENOTDIR, {}},
  };
  for (const CASE& c : cases) {
    std::vector<std::string> names;
    errno = 0;
    EXPECT_EQ(osi_list_directory(c.path.c_str(), &names), c.result) << c.path;
    if (c.result != 0) {
      EXPECT_EQ(errno, c.error) << c.path;
      continue;
    }
    // Listing order is not fixed, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.path;
  }
  WORKING_DIR_SCOPE in_dir(dir / "empty");
  std::vector<std::string> here;
  // An empty path lists the working directory, which here holds only "." and "..".
  EXPECT_EQ(osi_list_directory("", &here), 0);
  EXPECT_EQ(here.size(), 2u);
}

namespace {

// Only a regular file is read, and never past the limit: a device, a FIFO
// or a link to one would block or grow the reader without end.
TEST(OsiReadFile, ReadsOnlyRegularFilesUpToTheLimit) {
  TEMP_DIR dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Through this link, /dev/zero would feed bytes without end; the reader follows the link and
  // refuses what it finds.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink(dir / "none", dir / "dangling");
  dir.write("four", "1234");
  dir.write("empty", "");
  const struct {
    std::string path;
    size_t limit;
    OSI_READ_RESULT result;
    const char* text_or_reason;
  } kCases[] = {
      {dir / "four", 4, OSI_READ_RESULT::READ, "1234"},
      {dir / "empty", 4, OSI_READ_RESULT::READ, ""},
      {dir / "four", 3, OSI_READ_RESULT::TOO_LARGE, "larger than 3 bytes"},
      {dir / "four", 0, OSI_READ_RESULT::TOO_LARGE, "larger than 0 bytes"},
      {fifo, 64, OSI_READ_RESULT::NOT_REGULAR, "not a regular file"},
      {dir / "zero", OSI_NAMED_FILE_LIMIT, OSI_READ_RESULT::NOT_REGULAR, "not a regular file"},
      {"/dev/null", 64, OSI_READ_RESULT::NOT_REGULAR, "not a regular file"},
      {dir.path(), 64, OSI_READ_RESULT::NOT_REGULAR, "Is a directory"},
      {dir / "none", 64, OSI_READ_RESULT::CANNOT_OPEN, "No such file or directory"},
      {dir / "dangling", 64, OSI_READ_RESULT::CANNOT_OPEN, "No such file or directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
    // Both outputs start as "old" to show that each call overwrites them.
    std::string text = "old", reason = "old";
    EXPECT_EQ(osi_read_regular_file(c.path, c.limit, &text, &reason), c.result);
    EXPECT_EQ(c.result == OSI_READ_RESULT::READ ? text : reason, c.text_or_reason);
    // On any failure the text is emptied, so no stale or partial content is left.
    if (c.result != OSI_READ_RESULT::READ) EXPECT_EQ(text, "");
  }
  std::string text, reason;
  // One byte over 1 MiB; the reason then states the limit in MiB instead of bytes.
  dir.write("big", std::string((size_t(1) << 20) + 1, 'x'));
  EXPECT_EQ(osi_read_regular_file(dir / "big", size_t(1) << 20, &text, &reason), OSI_READ_RESULT::TOO_LARGE);
  EXPECT_EQ(reason, "larger than 1 MiB");
}

}  // namespace
