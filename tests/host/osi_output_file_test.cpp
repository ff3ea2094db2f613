#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/fio/cpt_ruvel_file.h"
#include "host/fio/cpt_ruvel_ifstream.h"
#include "host/osi/osi_cleanup.h"
#include "host/osi/osi_input_files.h"
#include "host/osi/osi_output_file.h"
#include "host/osi/osi_read_file.h"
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

// Where a child process's descriptor 1 or 7 leads before it writes.
enum STREAM { PIPE, SOCKET, APPENDED_FILE };

// Reads what a child wrote to its end of a pipe or socket until it closes.
std::string drain(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  return text;
}

// Links to a process's streams lead to pipes, sockets and the file a shell
// sent a stream to: the output goes into the stream (a file where the
// stream stands), and the link stays as it was. Each case writes in a child
// whose descriptor is set up as a shell would.
TEST(OsiOutputFile, StreamsBehindLinksAreWrittenInto) {
  struct CASE {
    const char* link_target;  // a link made in the folder leads here; empty: the path itself
    const char* path;
    STREAM stream;
    int descriptor;
  };
  const CASE cases[] = {
      {"", "/proc/self/fd/1", PIPE, 1},
      {"", "/dev/fd/1", PIPE, 1},
      {"/proc/self/fd/1", "so.json", PIPE, 1},
      {"/dev/stdout", "so.json", PIPE, 1},
      {"/proc/self/fd/7", "so.json", PIPE, 7},  // no standard stream: opened through the link
      {"/proc/self/fd/1", "so.json", SOCKET, 1},
      {"/dev/stderr", "se.json", SOCKET, 2},
      {"/proc/self/fd/1", "so.json", APPENDED_FILE, 1},
      {"/dev/fd/7", "seven.json", APPENDED_FILE, 7},  // opened anew by name: started afresh
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " -> " + c.link_target + " as " + std::to_string(c.stream));
    TEMP_DIR dir;
    const bool linked = *c.link_target != 0;
    if (linked) fs::create_symlink(c.link_target, dir / c.path);
    const std::string path = linked ? dir / c.path : c.path;
    int ends[2];
    if (c.stream == SOCKET)
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    else
      ASSERT_EQ(pipe(ends), 0);
    const std::string appended = dir.write("log", "earlier\n");
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      const int stream = c.stream == APPENDED_FILE ? ::open(appended.c_str(), O_WRONLY | O_APPEND) : ends[1];
      ::dup2(stream, c.descriptor);
      ::close(ends[0]);
      _exit(write_whole(path, "through the stream\n") ? 0 : 1);
    }
    ::close(ends[1]);
    const std::string received = drain(ends[0]);
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (c.stream == APPENDED_FILE)
      EXPECT_EQ(read_file(appended), std::string(c.descriptor > 2 ? "" : "earlier\n") + "through the stream\n");
    else
      EXPECT_EQ(received, "through the stream\n");
    if (linked) {
      EXPECT_TRUE(fs::is_symlink(dir / c.path));
      EXPECT_EQ(fs::read_symlink(dir / c.path), c.link_target);
    }
    EXPECT_TRUE(others(dir, {c.path, "log"}).empty());
  }
}

// A target name may be as long as the folder allows: the temporary's name
// is cut to fit, whether the target is new or replaced, made whole or new.
// One byte more is the system's refusal of the name itself.
TEST(OsiOutputFile, TheLongestNamesAreWritten) {
  TEMP_DIR dir;
  const size_t longest = size_t(pathconf(dir.path().c_str(), _PC_NAME_MAX));
  for (const size_t length : {longest - 13, longest - 1, longest}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    ASSERT_TRUE(write_whole(dir / name, "first"));
    ASSERT_TRUE(write_whole(dir / name, "second"));
    EXPECT_EQ(read_file(dir / name), "second");
    fs::remove(dir / name);
    ASSERT_TRUE(write_whole(dir / name, "new", OSI_OUTPUT_FILE::CREATE_NEW));
    EXPECT_EQ(read_file(dir / name), "new");
    EXPECT_TRUE(others(dir, {name}).empty());
    fs::remove(dir / name);
  }
  OSI_OUTPUT_FILE too_long(dir / std::string(longest + 1, 'n'));
  EXPECT_FALSE(too_long.commit());
  EXPECT_EQ(too_long.reason(), "File name too long");
  EXPECT_TRUE(others(dir, {}).empty());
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

namespace {

// A file the run reads, through any of the host's ways of reading, is never
// replaced by an output, under any name that leads to it; the refusal names
// the path it was read by. A file read after the output was opened still
// stops the commit. A file looked at as the run's own output is no input.
TEST(OsiOutputFile, FilesTheRunReadsAreNeverWritten) {
  TEMP_DIR dir;
  fs::create_directories(dir / "sub");
  const struct {
    const char* name;
    void (*read)(const std::string& path);
  } readers[] = {
      {"source stream", [](const std::string& path) { CPT_RUVEL_IFSTREAM(path.c_str(), CPT_RUVEL_MODE_IN, 0).get(); }},
      {"data file",
       [](const std::string& path) {
         FILE* file = cpt_ruvel_f1(path.c_str(), "r");
         cpt_ruvel_f7(file);
       }},
      {"whole file",
       [](const std::string& path) {
         std::string text, reason;
         osi_read_regular_file(path, 1024, &text, &reason);
       }},
      {"named as data", [](const std::string& path) { osi_note_input_path(path); }},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    const std::string input = dir.write(std::string("sub/") + reader.name, "kept\n");
    fs::create_symlink(input, dir / (std::string(reader.name) + ".link"));
    reader.read(input);
    for (const std::string& target : {input, dir / "sub/../sub/" + reader.name, dir / (std::string(reader.name) + ".link")}) {
      SCOPED_TRACE(target);
      OSI_OUTPUT_FILE out(target);
      EXPECT_FALSE(out.is_open());
      EXPECT_FALSE(out.commit());
      EXPECT_EQ(out.error(), "cannot write " + target + ": the run reads that file (as " + input +
                                 "), so it is left as it was");
    }
    EXPECT_EQ(read_file(input), "kept\n");
    EXPECT_TRUE(fs::is_symlink(dir / (std::string(reader.name) + ".link")));
  }
  // Read only after the output was opened: the commit is refused.
  const std::string late = dir.write("late", "kept\n");
  {
    OSI_OUTPUT_FILE out(late);
    ASSERT_TRUE(out.is_open());
    out << "new";
    osi_note_input_path(late);
    EXPECT_FALSE(out.commit());
    EXPECT_NE(out.error().find("the run reads that file"), std::string::npos) << out.error();
  }
  EXPECT_EQ(read_file(late), "kept\n");
  // A file the run writes, looked at first, is replaced as usual.
  const std::string own = dir.write("own.mif", "earlier\n");
  std::string text, reason;
  ASSERT_EQ(osi_read_regular_file(own, 1024, &text, &reason, OSI_READ_ROLE::OWN_OUTPUT), OSI_READ_RESULT::READ);
  OSI_OUTPUT_FILE out(own);
  out << "new\n";
  EXPECT_TRUE(out.commit()) << out.error();
  EXPECT_EQ(read_file(own), "new\n");
  EXPECT_EQ(others(dir, {"sub", "late", "own.mif", "source stream.link", "data file.link", "whole file.link",
                         "named as data.link"}),
            std::vector<std::string>{});
}

// A file the run made and a netlist names (a RAM's initialisation file) is
// written again by its own writer alone: another output is refused, saying
// so; a made file the run also reads is read, and no writer replaces it.
TEST(OsiOutputFile, AFileTheRunMadeIsWrittenAgainOnlyByItsOwnWriter) {
  TEMP_DIR dir;
  const std::string made = dir.write("ram0.hdl.mif", "words\n");
  osi_note_made_path(made);
  {
    OSI_OUTPUT_FILE other(made);
    EXPECT_FALSE(other.commit());
    EXPECT_EQ(other.error(), "cannot write " + made + ": a netlist of the run names that file (as " + made +
                                 "), so it is left as it was");
  }
  EXPECT_EQ(read_file(made), "words\n");
  {
    OSI_OUTPUT_FILE own(made, OSI_OUTPUT_FILE::REPLACE_MADE);
    own << "new words\n";
    EXPECT_TRUE(own.commit()) << own.error();
  }
  EXPECT_EQ(read_file(made), "new words\n");
  const std::string read = dir.write("init.mif", "kept\n");
  osi_note_made_path(read);
  osi_note_input_path(read);
  OSI_OUTPUT_FILE own(read, OSI_OUTPUT_FILE::REPLACE_MADE);
  EXPECT_FALSE(own.commit());
  EXPECT_NE(own.error().find("the run reads that file"), std::string::npos) << own.error();
  EXPECT_EQ(read_file(read), "kept\n");
}

}  // namespace
