#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "host/fio/cpt_ruvel_file.h"
#include "host/fio/cpt_ruvel_ifstream.h"
#include "host/osi/osi_close.h"
#include "support/temp_dir.h"

namespace {

TEST(CptRuvelIfstream, OpensRegularFilesForReadingOnly) {
  TEMP_DIR dir;
  const std::string file = dir.write("a.v", "line1\r\nline2");
  std::filesystem::create_directory(dir / "sub");
  struct CASE {
    std::string path;
    int mode;
    bool opens;
  };
  const CASE cases[] = {
      {file, CPT_RUVEL_MODE_IN, true},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_BINARY, true},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_OUT, false},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_APPEND, false},
      {file, CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_TRUNCATE, false},
      {file, CPT_RUVEL_MODE_BINARY, false},
      {dir / "missing.v", CPT_RUVEL_MODE_IN, false},
      {dir / "sub", CPT_RUVEL_MODE_IN, false},
  };
  for (const CASE& c : cases) {
    // A directory is refused by the first read, which opening leaves to the
    // first use.
    CPT_RUVEL_IFSTREAM stream(c.path.c_str(), c.mode, 0);
    stream.peek();
    EXPECT_EQ(stream.is_open(), c.opens) << c.path << " mode " << c.mode;
    EXPECT_EQ(stream.fail(), !c.opens) << c.path << " mode " << c.mode;
  }
  // Nothing was written or truncated by the refused modes.
  CPT_RUVEL_IFSTREAM check;
  check.open(file.c_str(), CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_BINARY);
  std::string text((std::istreambuf_iterator<char>(check)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "line1\r\nline2");
}

// Reads of every size, across the stream's own buffer, give the file's
// bytes in order; positions and seeks agree with them.
TEST(CptRuvelIfstream, ReadsAndSeeksGiveTheFilesBytes) {
  TEMP_DIR dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += char('a' + i % 23);
  const std::string file = dir.write("big.v", bytes);
  for (const std::streamsize chunk : {1, 3, 4096, 8191, 8192, 8193, 20000, 30000}) {
    CPT_RUVEL_IFSTREAM stream(file.c_str(), CPT_RUVEL_MODE_IN, 0);
    EXPECT_EQ(stream.size_hint(), 20000);
    std::string read;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    while (stream.read(buffer.data(), chunk) || stream.gcount() > 0) {
      read.append(buffer.data(), size_t(stream.gcount()));
      if (stream.eof()) break;
    }
    EXPECT_TRUE(stream.eof()) << chunk;
    EXPECT_FALSE(stream.bad()) << chunk;
    EXPECT_EQ(read, bytes) << chunk;
  }
  CPT_RUVEL_IFSTREAM stream(file.c_str(), CPT_RUVEL_MODE_IN, 0);
  char head[3] = {};
  stream.read(head, 3);
  EXPECT_EQ(stream.tellg(), 3);
  stream.seekg(1);  // back within what was read
  EXPECT_EQ(stream.get(), 'b');
  stream.seekg(15000);  // ahead of it
  EXPECT_EQ(stream.tellg(), 15000);
  EXPECT_EQ(stream.get(), bytes[15000]);
  stream.seekg(-2, std::ios::end);
  EXPECT_EQ(stream.tellg(), 19998);
  EXPECT_EQ(stream.get(), bytes[19998]);
  EXPECT_EQ(stream.get(), bytes[19999]);
  EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
  // Back into bytes that a large read took past the stream's buffer: they
  // are read again, not taken from what the buffer held before.
  CPT_RUVEL_IFSTREAM large(file.c_str(), CPT_RUVEL_MODE_IN, 0);
  std::vector<char> most(19000);
  large.read(head, 3);
  large.read(most.data(), std::streamsize(most.size()));
  ASSERT_EQ(large.gcount(), 19000);
  for (const int at : {15000, 8195, 2, 19002}) {
    large.seekg(at);
    EXPECT_EQ(large.get(), bytes[size_t(at)]) << at;
  }
  CPT_RUVEL_IFSTREAM at_end(file.c_str(), CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_ATE, 0);
  EXPECT_EQ(at_end.tellg(), 20000);
  at_end.close();
  EXPECT_FALSE(at_end.is_open());
  EXPECT_EQ(at_end.size_hint(), -1);
}

// A file the system gives no size reads short before its end: it is read to
// the end all the same.
TEST(CptRuvelIfstream, ReadsAFileWithoutASizeToItsEnd) {
  const char* maps = "/proc/self/smaps";
  CPT_RUVEL_IFSTREAM stream(maps, CPT_RUVEL_MODE_IN, 0);
  if (!stream.is_open()) GTEST_SKIP() << "no " << maps;
  ASSERT_EQ(stream.size_hint(), -1);
  std::vector<char> buffer(1 << 20);
  stream.read(buffer.data(), std::streamsize(buffer.size()));
  const std::string text(buffer.data(), size_t(stream.gcount()));
  // The stack's mapping comes after those of every library: a read that
  // stopped at the first short one would miss it.
  ASSERT_GT(text.size(), 8192u);
  EXPECT_NE(text.find("[stack]"), std::string::npos);
  EXPECT_TRUE(stream.eof());
}

// A named pipe or a device is no source file: refused by the first read,
// not waited on, and nothing of it is read.
TEST(CptRuvelIfstream, RefusesPipesAndDevicesWithoutWaiting) {
  TEMP_DIR dir;
  const std::string pipe = dir / "pipe.v";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/null"), std::string("/dev/zero")}) {
    CPT_RUVEL_IFSTREAM stream(path.c_str(), CPT_RUVEL_MODE_IN, 0);
    char buffer[100];
    stream.read(buffer, sizeof buffer);
    EXPECT_EQ(stream.gcount(), 0) << path;
    EXPECT_FALSE(stream.is_open()) << path;
    EXPECT_TRUE(stream.bad()) << path;
    EXPECT_EQ(stream.size_hint(), -1) << path;
  }
}

// Opening asks nothing of the file; the first read learns its size, from a
// short read or, when that read fills the buffer or finds nothing, from the
// file's status. The whole file is read however it is taken, and a file
// that grows after a first read that did not reach its end is read to its
// new end.
TEST(CptRuvelIfstream, FirstReadTellsTheSizeAndTheWholeFileIsRead) {
  TEMP_DIR dir;
  struct CASE {
    size_t size;
    size_t growth;           // bytes appended after the first read
    long long hint;          // what size_hint tells after that read
    size_t expected_growth;  // of those, the bytes read
  };
  const CASE cases[] = {
      {0, 0, -1, 0},                 // empty: its status has no size, read to the end
      {1, 0, 1, 0},                  // short first read
      {5476, 7, 5476, 0},            // short first read: the end, growth after it unseen
      {65535, 0, 65535, 0},          // one byte short of the buffer
      {65536, 0, 65536, 0},          // fills the buffer: the status tells the size
      {65537, 0, 65537, 0},          // larger than the buffer
      {65537, 100, 65537, 100},      // larger, and grows after the first read
      {200000, 70000, 200000, 70000},
  };
  for (const CASE& c : cases) {
    std::string bytes(c.size + c.growth, 'x');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 23);
    const std::string file = dir.write("f.v", bytes.substr(0, c.size));
    for (const std::streamsize chunk : {std::streamsize(1000), std::streamsize(1 << 20)}) {
      std::filesystem::resize_file(file, c.size);
      CPT_RUVEL_IFSTREAM stream(file.c_str(), CPT_RUVEL_MODE_IN, 0);
      EXPECT_EQ(stream.size_hint(), c.hint) << c.size;
      if (c.growth) dir.write("f.v", bytes);
      std::string read;
      std::vector<char> buffer(static_cast<size_t>(chunk));
      while (stream.read(buffer.data(), chunk) || stream.gcount() > 0) {
        read.append(buffer.data(), size_t(stream.gcount()));
        if (stream.eof()) break;
      }
      EXPECT_TRUE(stream.eof()) << c.size << " in " << chunk;
      EXPECT_FALSE(stream.bad()) << c.size << " in " << chunk;
      EXPECT_EQ(read, bytes.substr(0, c.size + c.expected_growth)) << c.size << " in " << chunk;
    }
  }
}

// Closed streams' descriptors may still be pending: a process short of
// descriptors still opens every file.
TEST(CptRuvelIfstream, OpensEveryFileWhenDescriptorsRunShort) {
  TEMP_DIR dir;
  const std::string file = dir.write("a.v", "abc");
  osi_close_pending();
  const int lowest_free = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowest_free, 0);
  close(lowest_free);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = rlim_t(lowest_free + 4);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<std::string> lines;
  for (int i = 0; i < 20; ++i) {
    CPT_RUVEL_IFSTREAM stream(file.c_str(), CPT_RUVEL_MODE_IN, 0);
    std::string line;
    std::getline(stream, line);
    lines.push_back(line);
  }
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(lines, std::vector<std::string>(20, "abc"));
}

TEST(CptRuvelFile, ReadsDataFilesAndRefusesWriteModes) {
  TEMP_DIR dir;
  const std::string file = dir.write("data.hex", "0123456789");
  std::filesystem::create_directory(dir / "sub");
  for (const char* mode : {"w", "wb", "a", "r+", "rb+", "", "x"}) {
    EXPECT_EQ(cpt_ruvel_f1(file.c_str(), mode), nullptr) << mode;
  }
  EXPECT_EQ(cpt_ruvel_f1(file.c_str(), nullptr), nullptr);
  EXPECT_EQ(cpt_ruvel_f1((dir / "missing").c_str(), "r"), nullptr);
  EXPECT_EQ(cpt_ruvel_f1((dir / "sub").c_str(), "r"), nullptr);
  EXPECT_EQ(cpt_ruvel_f1("", "r"), nullptr);
  EXPECT_EQ(cpt_ruvel_f1(nullptr, "r"), nullptr);

  FILE* handle = cpt_ruvel_f1(file.c_str(), "rb");
  ASSERT_NE(handle, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, handle), 6u);
  EXPECT_EQ(std::string(buffer, 6), "012345");
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, handle), 4u);
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, handle), 0u);
  EXPECT_EQ(cpt_ruvel_fread(nullptr, 1, 6, handle), 0u);
  EXPECT_EQ(cpt_ruvel_f7(handle), 0);
  EXPECT_EQ(cpt_ruvel_fread(buffer, 1, 6, nullptr), 0u);
  EXPECT_EQ(cpt_ruvel_f7(nullptr), EOF);
}

}  // namespace
