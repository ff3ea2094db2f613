// Memory-initialisation files: the exact text, the signature hash, and the
// choice of file when another unit's file has the name already.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/cfg/cfg.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_internal_error.h"
#include "ram/zelt2_mif_writer.h"
#include "support/temp_dir.h"
#include "verific/util/Strings.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Kit strings freed with the list.
struct ENTRIES {
  ZELT2_MIF_ENTRIES list;
  ENTRIES(std::initializer_list<const char*> words) {
    for (const char* word : words) list.Insert(Verific::Strings::Duplicate(word));
  }
  ~ENTRIES() {
    for (char* word : list) Verific::Strings::Release(word);
  }
};

// Some debug line holds the text.
bool debug_mentions(const std::string& text) {
  for (const MSG_DEBUG_LINE& line : MSG_DEBUG_CAPTURE::lines())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

std::string text_of(const ENTRIES& entries, const char* signature, unsigned width, unsigned depth, int high, int low) {
  std::ostringstream out;
  write_mif_text(out, entries.list, signature, width, depth, high, low);
  return out.str();
}

TEST(MifText, MatchesTheGoldenFilesByteForByte) {
  const ENTRIES words{"00000001", "00000010", "00000100", "10000000"};
  EXPECT_EQ(text_of(words, "top", 8, 4, 3, 0), read_file(std::string(ZELT2_FIXTURES_DIR) + "/mif/words_0_to_3.mif"));
  // Negative addresses are written plus the depth; the signature's commas
  // part its lines.
  const ENTRIES negative{"0001", "0010", "0100", "1000"};
  EXPECT_EQ(text_of(negative, "a,b,c", 4, mif_depth_for_range(1, -2), 1, -2),
            read_file(std::string(ZELT2_FIXTURES_DIR) + "/mif/negative_low_address.mif"));
}

TEST(MifText, DepthKeepsEveryAddressApart) {
  struct CASE {
    int high, low;
    unsigned depth;
  };
  const CASE cases[] = {{0, 0, 1}, {3, 0, 4}, {15, 0, 16}, {16, 0, 32}, {7, 4, 8}, {1, -2, 4}, {1, -3, 8}, {0, -1, 2}};
  for (const CASE& c : cases) EXPECT_EQ(mif_depth_for_range(c.high, c.low), c.depth) << c.high << " " << c.low;
  // A depth that would fold -2 onto 0 is refused.
  const ENTRIES negative{"0", "0", "0", "0"};
  EXPECT_THROW(text_of(negative, "x", 1, 2, 1, -2), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST(MifText, BrokenEntriesAreInternalErrors) {
  const ENTRIES short_word{"0001", "001"};
  EXPECT_THROW(write_mif_file(short_word.list, 4, 2, 1, 0, "top", "top", 0), MSG_INTERNAL_ERROR_EXCEPTION);
  const ENTRIES three{"0", "1", "0"};
  EXPECT_THROW(text_of(three, "x", 1, 4, 3, 0), MSG_INTERNAL_ERROR_EXCEPTION);
  std::string text;
  EXPECT_THROW(write_mif_to_string(&text, three.list, 1, 4, 2, 0, ""), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST(MifText, SignatureHashVectors) {
  EXPECT_EQ(mif_signature_hash(""), 0u);
  EXPECT_EQ(mif_signature_hash("a"), 0x61u);
  EXPECT_EQ(mif_signature_hash("top"), 0x1fc36u);
  EXPECT_EQ(mif_signature_hash("ram_unit"), 0x185af799u);
  EXPECT_EQ(mif_signature_hash("\xe9t\xe9"), 0xf0004f05u);  // bytes above 127 count as negative
}

TEST(MifText, TheStringFormIsTheFileText) {
  const ENTRIES words{"00000001", "00000010", "00000100", "10000000"};
  std::string text;
  EXPECT_TRUE(write_mif_to_string(&text, words.list, 8, 4, 3, 0, "top"));
  EXPECT_EQ(text, read_file(std::string(ZELT2_FIXTURES_DIR) + "/mif/words_0_to_3.mif"));
}

class MifFile : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_reset();
    cfg_set_value("flat_mif_directory", dir.path());
    MSG_DEBUG_CAPTURE::enable(true);
    MSG_DEBUG_CAPTURE::clear();
  }
  void TearDown() override {
    cfg_reset();
    MSG_DEBUG_CAPTURE::enable(false);
  }
  std::string write(const char* entity, const char* unique, unsigned number = 0) {
    char* path = write_mif_file(words.list, 2, 2, 1, 0, entity, unique, number);
    const std::string out = path ? path : "";
    Verific::Strings::Release(path);
    return out;
  }
  TEMP_DIR dir;
  ENTRIES words{"01", "10"};
};

TEST_F(MifFile, AnotherUnitsFileIsNeverTouched) {
  const std::string first = dir / "ram0_top_1fc36.hdl.mif";
  EXPECT_EQ(write("top", "top"), first);
  const std::string own = read_file(first);
  // The same unit again rewrites its own file.
  EXPECT_EQ(write("top", "top"), first);
  EXPECT_TRUE(debug_mentions("with the correct signature - it's safe to rewrite the file"));
  // Files of other units under the candidate names make the search go on.
  const std::string foreign = "-- begin_signature\n-- other\n-- end_signature\n";
  dir.write("ram0_top_1fc36.hdl.mif", foreign);
  EXPECT_EQ(write("top", "top"), dir / "db.ram0_top_1fc36_0.hdl.mif");
  dir.write("db.ram0_top_1fc36_0.hdl.mif", foreign);
  EXPECT_EQ(write("top", "top"), dir / "db.ram0_top_1fc36_1.hdl.mif");
  EXPECT_EQ(read_file(first), foreign);
  EXPECT_EQ(read_file(dir / "db.ram0_top_1fc36_1.hdl.mif"), own);
  EXPECT_TRUE(debug_mentions("doesn't have the correct signature (top/other)"));
}

TEST_F(MifFile, AFileWithoutASignatureIsMalformedAndKept) {
  dir.write("ram3_top_1fc36.hdl.mif", "WIDTH=2;\n");
  EXPECT_EQ(write("top", "top", 3), dir / "db.ram3_top_1fc36_0.hdl.mif");
  EXPECT_TRUE(debug_mentions("looks like a malformed MIF"));
  EXPECT_EQ(read_file(dir / "ram3_top_1fc36.hdl.mif"), "WIDTH=2;\n");
}

TEST_F(MifFile, EntityNamesCannotLeadOutOfTheDirectory) {
  const std::string path = write("../x/\\y z", "../x/\\y z");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(dir.path()));
  EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("ram0_.._x__y_z_", 0), 0u);
}

// Runs in parallel in one folder, two writing one RAM's file and two
// another's: one whole file per RAM, and none reads another's half-written
// file as a foreign one (which would send it to an alternative name).
TEST_F(MifFile, ParallelRunsNeverSeeHalfWrittenFiles) {
  // A long signature makes each file large enough to be caught half-written.
  const std::string own(200000, 'a');
  const std::string other(200000, 'b');
  constexpr int kWriters = 4;
  constexpr int kRounds = 20;
  pid_t writers[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] != 0) continue;
    const std::string& unique = w % 2 ? other : own;
    for (int round = 0; round < kRounds; ++round)
      if (write("top", unique.c_str()).empty()) _exit(2);
    _exit(0);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // One file per signature, whole, and no temporary left.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
  std::vector<std::string> signatures;
  for (const std::string& name : names) {
    const std::string text = read_file(dir / name);
    EXPECT_EQ(text.substr(text.size() - 5), "END;\n") << name;
    signatures.push_back(text.substr(std::string("-- begin_signature\n-- ").size(), 1));
  }
  std::sort(signatures.begin(), signatures.end());
  EXPECT_EQ(signatures, (std::vector<std::string>{"a", "b"}));
}

// What stands at the name and is no regular file is not read (a FIFO would
// block, a link to /dev/zero grow without end): it counts as another
// unit's, is left alone, and the file goes to another name.
TEST_F(MifFile, WhatCannotBeAFileOfThisRamIsNeverRead) {
  const std::string first = dir / "ram0_top_1fc36.hdl.mif";
  const std::string own = [&] {
    std::string text;
    write_mif_to_string(&text, words.list, 2, 2, 1, 0, "top");
    return text;
  }();
  const struct {
    const char* name;
    std::function<void()> make;
  } kCases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(first.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", first); }},
      {"a directory", [&] { std::filesystem::create_directory(first); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    MSG_DEBUG_CAPTURE::clear();
    c.make();
    const std::string path = write("top", "top");
    EXPECT_NE(path, "");
    EXPECT_NE(path, first);
    EXPECT_EQ(read_file(path), own);
    EXPECT_TRUE(debug_mentions(first + " is not read: ")) << path;
  }
}

// A file an earlier run wrote for this unit is known by the signature at its
// top, whatever follows: a RAM that shrank since, or grew, rewrites it in
// place, also when it is far larger than the new text. A larger file of
// another unit stays another unit's.
TEST_F(MifFile, ThisUnitsEarlierFileOfAnySizeIsRewrittenInPlace) {
  const std::string first = dir / "ram0_top_1fc36.hdl.mif";
  ENTRIES wide{"0101", "1010", "1111", "0000", "0011", "1100", "0110", "1001"};
  const std::string signature = "-- begin_signature\n-- top\n-- end_signature\n";
  const struct {
    const char* name;
    std::string earlier;
    bool own;
  } kCases[] = {
      {"a larger RAM's file", "", true},
      {"a file far larger than a MIF", signature + std::string(4 << 20, '0'), true},
      {"its signature with a longer name", "-- begin_signature\n-- topx\n-- end_signature\n" + std::string(4096, '0'),
       false},
      {"another unit's with a long signature", "-- begin_signature\n-- " + std::string(200000, 'o') +
                                                   "\n-- end_signature\n", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    if (c.earlier.empty()) {
      char* path = write_mif_file(wide.list, 4, 8, 7, 0, "top", "top", 0);
      EXPECT_EQ(std::string(path ? path : ""), first);
      Verific::Strings::Release(path);
    } else {
      dir.write("ram0_top_1fc36.hdl.mif", c.earlier);
    }
    const std::string earlier = read_file(first);
    MSG_DEBUG_CAPTURE::clear();
    const std::string path = write("top", "top");
    EXPECT_EQ(path == first, c.own) << path;
    std::string own;
    write_mif_to_string(&own, words.list, 2, 2, 1, 0, "top");
    EXPECT_EQ(read_file(path), own);
    EXPECT_EQ(read_file(first), c.own ? own : earlier);
  }
}

TEST_F(MifFile, ADirectoryThatCannotBeWrittenGivesNoPath) {
  cfg_set_value("flat_mif_directory", dir / "no-such-directory");
  EXPECT_EQ(write("top", "top"), "");
}

}  // namespace
