// The arena behind VHDL parse trees: small and large objects made in any
// order never share memory, keep their alignment, and memory kept by a
// reset is handed out again without overlapping what is made after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "verific/vhdl/VhdlArena.h"
#include "verific/vhdl/VhdlExpression.h"

using namespace Verific;

namespace {

struct BLOCK {
  char* at;
  size_t size;
  char fill;
};

// Makes blocks of the given sizes, each filled with its own byte, and checks
// afterwards that none was overwritten by a later one.
void MakeAndCheck(VhdlArena& arena, const std::vector<size_t>& sizes) {
  std::vector<BLOCK> blocks;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const char fill = char('a' + i % 26);
    char* at = arena.MakeArray<char>(sizes[i]);
    std::memset(at, fill, sizes[i]);
    blocks.push_back({at, sizes[i], fill});
  }
  for (const BLOCK& block : blocks)
    for (size_t k = 0; k < block.size; ++k) ASSERT_EQ(block.at[k], block.fill) << "block of " << block.size;
}

TEST(VhdlArenaTest, SmallAndLargeBlocksNeverOverlap) {
  // Large blocks among small ones, one larger than any chunk, one at the
  // very start of the arena.
  const std::vector<std::vector<size_t>> cases = {
      {100000, 8, 16, 3000, 24, 5000, 40},
      {8, 2049, 8, 2049, 8, 70000, 8, 1, 1},
      std::vector<size_t>(3000, 56),
      {1, 4097, 2, 8192, 3, 8193, 4, 16384, 5},
  };
  for (const std::vector<size_t>& sizes : cases) {
    VhdlArena arena;
    MakeAndCheck(arena, sizes);
    arena.Reset();
    MakeAndCheck(arena, sizes);
  }
}

TEST(VhdlArenaTest, ObjectsKeepTheirAlignmentAfterLargeCopies) {
  VhdlArena arena;
  for (unsigned i = 0; i < 200; ++i) {
    const std::string text(i % 7 == 0 ? 3000 + i : 1 + i % 5, 'x');
    EXPECT_EQ(arena.Copy(text.c_str()), text);
    auto* value = arena.Make<std::uint64_t>(i);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(value) % alignof(std::uint64_t), 0u);
    EXPECT_EQ(*value, i);
  }
}

// A trimmed arena's unused end goes to the next arena: what both make never
// overlaps, and what the later one made outlives the first arena.
TEST(VhdlArenaTest, TrimmedEndServesTheNextArenaSafely) {
  const std::vector<std::vector<size_t>> cases = {
      {100, 24, 7},          // small first chunk, most of it given on
      std::vector<size_t>(300, 56),
      {5000, 40, 3, 3000},   // trimmed right after a large object
  };
  for (const std::vector<size_t>& sizes : cases) {
    auto first = std::make_unique<VhdlArena>();
    char* kept = first->Copy("first");
    MakeAndCheck(*first, sizes);
    first->Trim();
    VhdlArena second;
    std::vector<char*> texts;
    for (size_t i = 0; i < 64; ++i) texts.push_back(second.Copy(std::string(1 + i % 9, char('A' + i % 26)).c_str()));
    MakeAndCheck(second, sizes);
    first->Trim();  // nothing made since: no harm
    char* after = first->Copy("after trim");
    EXPECT_STREQ(kept, "first");
    EXPECT_STREQ(after, "after trim");
    first.reset();
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(std::string(texts[i]), std::string(1 + i % 9, char('A' + i % 26)));
    second.Reset();
    MakeAndCheck(second, sizes);
  }
}

// An arena going away gives the part of a trimmed end it took to the next
// arena: the trimmed arena keeps that block alive, so it would otherwise stay
// unused. Each takes the same place right after what the trimmed arena made,
// which never moves.
TEST(VhdlArenaTest, TrimmedEndTakenByAnArenaGoneServesTheNext) {
  VhdlArena earlier;  // takes what an earlier trim of this thread left
  earlier.Copy("");
  auto first = std::make_unique<VhdlArena>();
  const char* made = first->Copy("made before the trim");  // at the start of a new chunk
  first->Trim();
  const char* const next_place = made + 32;  // aligned for any object
  for (const size_t count : {1, 20, 40}) {
    auto later = std::make_unique<VhdlArena>();
    std::vector<char*> texts;
    for (size_t i = 0; i < count; ++i) texts.push_back(later->Copy(std::string(20, char('a' + i % 26)).c_str()));
    EXPECT_EQ(texts.front(), next_place) << count;
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(std::string(texts[i]), std::string(20, char('a' + i % 26)));
    EXPECT_STREQ(made, "made before the trim");
  }
  // The trimmed arena going first leaves the block to the one that took its end.
  VhdlArena last;
  const char* taken = last.Copy("taken");
  EXPECT_EQ(taken, next_place);
  first.reset();
  EXPECT_STREQ(taken, "taken");
  EXPECT_STREQ(last.Copy("made after"), "made after");
}

// Literal texts on both sides of the length held in the node itself.
TEST(VhdlArenaTest, LiteralTextsOfAnyLengthReadBackAsWritten) {
  VhdlArena arena;
  for (const char* text : {"", "0", "x\"FF\"", "16#1234_5678#", "16#1234_56789#",
                           "16#1234_5678_9A#", "16#1234_5678_9AB#", "16#1234_5678_9ABC#", "\"a string literal longer than the node\""}) {
    const auto* literal = arena.Make<VhdlLiteral>(0, VhdlLiteralKind::STRING, text, std::strlen(text), arena);
    EXPECT_STREQ(literal->Text(), text);
  }
}

// Arenas of a large design take their chunks from shared huge regions: chunks
// of arenas that go back are handed to later arenas of any chunk size without
// overlapping what the arenas still alive hold.
TEST(VhdlArenaTest, ArenasPastTheHeapShareReleasedChunks) {
  std::vector<std::unique_ptr<VhdlArena>> arenas;
  std::vector<std::vector<BLOCK>> made;
  auto fill = [&](size_t n) {
    arenas.push_back(std::make_unique<VhdlArena>());
    made.emplace_back();
    for (size_t i = 0; i < 150; ++i) {
      const size_t size = 8 + (n * 7 + i * 13) % 700;
      const char fill = char('a' + (n + i) % 26);
      char* at = arenas.back()->MakeArray<char>(size);
      std::memset(at, fill, size);
      made.back().push_back({at, size, fill});
    }
  };
  // Some 16 MB in all, past what any run keeps on the heap.
  for (size_t n = 0; n < 200; ++n) fill(n);
  for (size_t n = 0; n < arenas.size(); n += 2) arenas[n].reset();
  for (size_t n = 200; n < 300; ++n) fill(n);
  for (size_t n = 0; n < arenas.size(); ++n)
    if (arenas[n]) {
      for (const BLOCK& block : made[n])
        for (size_t k = 0; k < block.size; ++k) ASSERT_EQ(block.at[k], block.fill) << "arena " << n;
    }
}

}  // namespace
