#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/osi/osi_cleanup.h"
#include "host/osi/osi_output_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names in the directory other than the ones given.
std::vector<std::string> others(const TEMP_DIR& dir, std::initializer_list<std::string> known) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) names.push_back(name);
  }
  return names;
}

bool write_whole(const std::string& path, const std::string& text, OSI_OUTPUT_FILE::MODE mode = OSI_OUTPUT_FILE::REPLACE) {
  OSI_OUTPUT_FILE out(path, mode);
  out << text;
  return out.commit();
}

// What a target is before and what the run leaves: a regular file is
// replaced, a link is replaced by the file (its target untouched), a FIFO or
// a device is written into and stays what it was.
TEST(OsiOutputFile, TargetsOfEveryKind) {
  TEMP_DIR dir;
  // A regular file keeps its permissions.
  const std::string plain = dir.write("plain.json", "old");
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(write_whole(plain, "new"));
  EXPECT_EQ(read_file(plain), "new");
  EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A link someone planted: the file it names stays as it was.
  const std::string victim = dir.write("victim", "precious");
  const std::string link = dir / "link.json";
  fs::create_symlink(victim, link);
  ASSERT_TRUE(write_whole(link, "output"));
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read_file(link), "output");
  EXPECT_EQ(read_file(victim), "precious");

  // A FIFO is written into and stays a FIFO.
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = read_file(fifo); });
  EXPECT_TRUE(write_whole(fifo, "through the pipe"));
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A device too; one that refuses the bytes is an error naming it.
  EXPECT_TRUE(write_whole("/dev/null", "gone"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  if (fs::exists("/dev/full")) {
    OSI_OUTPUT_FILE full("/dev/full");
    full << "no room";
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(full.error().rfind("cannot write /dev/full: ", 0), 0u) << full.error();
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  EXPECT_TRUE(others(dir, {"plain.json", "victim", "link.json", "fifo"}).empty());
}

TEST(OsiOutputFile, FailuresNameTheFileAndLeaveTheTargetAsItWas) {
  TEMP_DIR dir;
  const std::string kept = dir.write("kept.json", "earlier");
  struct CASE {
    std::string path;
    const char* reason;
  };
  for (const CASE& c : {CASE{dir / "missing/out.json", "No such file or directory"},
                        CASE{dir.path(), "Is a directory"}, CASE{"", "No such file or directory"}}) {
    SCOPED_TRACE(c.path);
    OSI_OUTPUT_FILE out(c.path);
    EXPECT_FALSE(out.is_open());
    out << "text";
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.error(), "cannot write " + c.path + ": " + c.reason);
  }
  {
    // Dropped before its commit: nothing of it stays, the earlier file is whole.
    OSI_OUTPUT_FILE out(kept);
    out << std::string(1 << 20, 'x');
  }
  EXPECT_EQ(read_file(kept), "earlier");
  EXPECT_TRUE(others(dir, {"kept.json"}).empty());
}

// A process killed in the middle of writing never leaves a half file in the
// target's place; a signal handler calling the cleanup removes the temporary.
TEST(OsiOutputFile, AKilledWriterLeavesTheEarlierFileWhole) {
  TEMP_DIR dir;
  const std::string target = dir.write("out.json", "earlier");
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      struct sigaction action {};
      action.sa_handler = [](int) {
        osi_cleanup_on_signal();
        _exit(143);
      };
      sigaction(SIGTERM, &action, nullptr);
      OSI_OUTPUT_FILE out(target);
      for (int i = 0; i < 4096; ++i) out << std::string(4096, 'x') << std::flush;
      pause();
      _exit(0);
    }
    while (others(dir, {"out.json"}).empty()) usleep(1000);  // the temporary exists
    usleep(20000);
    kill(writer, signal);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_EQ(read_file(target), "earlier");
    if (signal == SIGTERM) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143);
      EXPECT_TRUE(others(dir, {"out.json"}).empty());
    }
    for (const std::string& name : others(dir, {"out.json"})) fs::remove(dir / name);
  }
}

// A new name is claimed whole or not at all: the second writer learns the
// name was taken and the first one's file stays.
TEST(OsiOutputFile, CreateNewNeverReplaces) {
  TEMP_DIR dir;
  const std::string path = dir / "ram.mif";
  ASSERT_TRUE(write_whole(path, "first", OSI_OUTPUT_FILE::CREATE_NEW));
  OSI_OUTPUT_FILE second(path, OSI_OUTPUT_FILE::CREATE_NEW);
  second << "second";
  EXPECT_FALSE(second.commit());
  EXPECT_TRUE(second.taken());
  EXPECT_EQ(read_file(path), "first");
  EXPECT_TRUE(others(dir, {"ram.mif"}).empty());
}

TEST(OsiOutputFile, NamesFromADesignStayInTheirFolder) {
  struct CASE {
    const char* name;
    const char* part;
  };
  for (const CASE& c : {CASE{"top", "top"}, CASE{"\\../../x ", "_.._.._x "}, CASE{"a\nb\x01", "a_b_"},
                        CASE{"C:\\dir/x", "C:_dir_x"}})
    EXPECT_EQ(osi_file_name_part(c.name), c.part);
}

}  // namespace
