/*
 * Checks how a source position is packed into one 64-bit linefile_type, with the line in the low
 * 31 bits and the file index above it, and how SourceFileTable turns file names into those
 * indices. The table keeps one entry per normalised absolute path, gives back each name as it was
 * first given, and reserves index 0 for no file. After a Clear, every older handle names no file,
 * even once new files are registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verific/util/LineFile.h"
#include "verific/util/SourceFileTable.h"

using namespace Verific;

TEST(KitLineFile, PacksLineInLow31BitsAndFileIndexAbove) {
  struct CASE {
    uint64_t file;
    uint64_t line;
    linefile_type packed;
  };
  const CASE cases[] = {
      {0, 0, 0},
      {0, 17, 17},
      {1, 0, 0x80000000ull},
      {1, 5, 0x80000005ull},
      {3, 0x7FFFFFFF, 0x1FFFFFFFFull},
      {0x1FFFFFFFFull, 1, 0xFFFFFFFF80000001ull},  // the highest file index
      {2, 0x80000001ull, 0x100000001ull},          // a line too large keeps its low 31 bits
  };
  for (const CASE& c : cases) {
    const linefile_type lf = MakeLineFile(c.file, c.line);
    EXPECT_EQ(lf, c.packed) << c.file << ":" << c.line;
    EXPECT_EQ(FileIndexOf(lf), c.file);
    // The line read back is the given line cut to kLineMask, so 0x80000001 comes back as 1 while
    // its file index 2 stays intact.
    EXPECT_EQ(LineOf(lf), unsigned(c.line & kLineMask));
    // SourceFileTable reads the line the same way as the bare helper, so the two must agree for
    // every case.
    EXPECT_EQ(SourceFileTable::LineNumber(lf), LineOf(lf));
  }
}

TEST(KitSourceFileTable, HandlesNameTheirFileUntilTheTableIsCleared) {
  SourceFileTable::Clear();
  // The './' makes this name differ from its absolute path, so the table's two views of it can be
  // told apart below.
  const linefile_type a = SourceFileTable::Make("/p/rtl/./top.v", 12);
  const linefile_type b = SourceFileTable::Make("/p/rtl/pkg.vhd", 3);
  const linefile_type again = SourceFileTable::Make("/p/rtl/top.v", 40);
  // Index 0 is kept for no file, so a registered file never gets it.
  EXPECT_NE(FileIndexOf(a), 0u);
  // New paths get consecutive indices in the order they are registered.
  EXPECT_EQ(FileIndexOf(b), FileIndexOf(a) + 1);
  EXPECT_EQ(FileIndexOf(again), FileIndexOf(a));  // one entry per absolute path
  EXPECT_EQ(SourceFileTable::NumFiles(), 2u);
  // The absolute name is normalised, while FileName returns the spelling that was registered
  // first.
  EXPECT_STREQ(SourceFileTable::AbsoluteFileName(a), "/p/rtl/top.v");
  EXPECT_STREQ(SourceFileTable::FileName(a), "/p/rtl/./top.v");
  EXPECT_EQ(SourceFileTable::LineNumber(again), 40u);

  // Index 0 and an index never registered (7 here, with only two files) both yield null.
  EXPECT_EQ(SourceFileTable::AbsoluteFileName(MakeLineFile(0, 9)), nullptr);
  EXPECT_EQ(SourceFileTable::FileName(MakeLineFile(7, 9)), nullptr);
  // Empty and null names are not registered and get 0, the same value as no file.
  EXPECT_EQ(SourceFileTable::Register(""), 0u);
  EXPECT_EQ(SourceFileTable::Register(nullptr), 0u);

  SourceFileTable::Clear();
  EXPECT_EQ(SourceFileTable::NumFiles(), 0u);
  EXPECT_EQ(SourceFileTable::AbsoluteFileName(a), nullptr);
}

// A name is given back as it was given, whether or not it ends the absolute
// path.
TEST(KitSourceFileTable, NamesAreGivenBackAsGiven) {
  SourceFileTable::Clear();
  for (const char* name : {"rtl/top.v", "top.v", "./rtl/../x.v", "/p/q/../y.v", "/p/z.v", "p.v"}) {
    const linefile_type lf = SourceFileTable::Make(name, 1);
    EXPECT_STREQ(SourceFileTable::FileName(lf), name);
    EXPECT_EQ(SourceFileTable::Find(name), FileIndexOf(lf)) << name;
  }
  EXPECT_EQ(SourceFileTable::Find("/p/never.v"), 0u);
  EXPECT_STREQ(SourceFileTable::AbsoluteFileName(SourceFileTable::Make("/p/q/../y.v", 1)), "/p/y.v");
}

TEST(KitSourceFileTable, HandlesFromBeforeAClearNeverNameAFileRegisteredAfterIt) {
  SourceFileTable::Clear();
  const linefile_type old = SourceFileTable::Make("/p/old.v", 4);
  SourceFileTable::Clear();
  const linefile_type fresh = SourceFileTable::Make("/p/new.v", 4);
  EXPECT_EQ(SourceFileTable::NumFiles(), 1u);
  EXPECT_STREQ(SourceFileTable::FileName(fresh), "/p/new.v");
  EXPECT_EQ(SourceFileTable::FileName(old), nullptr);
  EXPECT_EQ(SourceFileTable::AbsoluteFileName(old), nullptr);
  // The fresh file's index differs from the old one, so the stale handle cannot name the new file.
  EXPECT_NE(FileIndexOf(old), FileIndexOf(fresh));
}

// Thousands of files, each registered again between newer ones: the index
// keeps every path's one number while it grows, and loses none to a Clear's
// fresh table.
TEST(KitSourceFileTable, ManyFilesKeepTheirNumbersAcrossGrowth) {
  // The second round repeats the checks on the table that a Clear leaves behind.
  for (int round = 0; round < 2; ++round) {
    SourceFileTable::Clear();
    std::vector<uint64_t> numbers;
    for (int i = 0; i < 3000; ++i) {
      const std::string path = "/p/rtl/f" + std::to_string(i) + ".v";
      numbers.push_back(SourceFileTable::Register(path.c_str()));
      ASSERT_EQ(numbers.back(), numbers.front() + uint64_t(i)) << path;
      // An earlier file, spelled with './', must get its first number back while the table grows.
      // For example, at i = 7, "/p/rtl/./f2.v" gets numbers[2].
      const std::string earlier = "/p/rtl/./f" + std::to_string(i / 3) + ".v";
      ASSERT_EQ(SourceFileTable::Register(earlier.c_str()), numbers[size_t(i / 3)]) << earlier;
    }
    EXPECT_EQ(SourceFileTable::NumFiles(), 3000u);
    for (int i = 0; i < 3000; ++i) {
      const std::string path = "/p/rtl/f" + std::to_string(i) + ".v";
      ASSERT_EQ(SourceFileTable::Find(path.c_str()), numbers[size_t(i)]) << path;
      ASSERT_STREQ(SourceFileTable::AbsoluteFileName(MakeLineFile(numbers[size_t(i)], 1)), path.c_str());
    }
    // A path that was never registered is not found and gives 0.
    EXPECT_EQ(SourceFileTable::Find("/p/rtl/f3000.v"), 0u);
  }
}
