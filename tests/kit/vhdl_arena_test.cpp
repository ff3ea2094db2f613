// The arena behind VHDL parse trees: small and large objects made in any
// order never share memory, keep their alignment, and memory kept by a
// reset is handed out again without overlapping what is made after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "verific/vhdl/VhdlArena.h"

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

}  // namespace
