// Blocks of the kit's growing stores: the first bytes from the heap, the rest
// carved from huge regions and reused by size once released. Blocks never
// share memory, whatever the order of release or the thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "support/byte_pattern.h"
#include "verific/util/HugeRegions.h"

using namespace Verific;

namespace {

struct BLOCK {
  unsigned char* at;
  size_t size;
};

BLOCK take(KIT_BLOCKS& blocks, size_t i, size_t size) {
  BLOCK b{static_cast<unsigned char*>(blocks.Allocate(size)), size};
  kit_test::FillPattern(b.at, size, i);
  return b;
}

bool intact(const BLOCK& b, size_t i) { return kit_test::HoldsPattern(b.at, b.size, i); }

// The sizes an arena asks for, odd sizes, and one past what is carved.
size_t size_of(size_t i) {
  constexpr size_t kSizes[] = {1040, 2064, 4112, 8208, 24, 999, 70000};
  return kSizes[i % std::size(kSizes)];
}

}  // namespace

TEST(KitBlocks, HeapFirstThenRegionsWithoutOverlap) {
  KIT_BLOCKS blocks(64 * 1024);
  std::vector<BLOCK> taken;
  // About 6 MB: the heap part and several regions.
  for (size_t i = 0; i < 700; ++i) taken.push_back(take(blocks, i, size_of(i)));
  EXPECT_FALSE(blocks.Carved(taken.front().at));
  size_t carved = 0;
  for (size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(taken[i].at) % 16, 0u) << i;
    EXPECT_TRUE(intact(taken[i], i)) << i;
    // Blocks too big to carve always come from the heap.
    if (taken[i].size > KIT_BLOCKS::kMaxCarved) {
      EXPECT_FALSE(blocks.Carved(taken[i].at)) << i;
    }
    carved += blocks.Carved(taken[i].at);
  }
  EXPECT_GT(carved, 500u);
  for (const BLOCK& b : taken) blocks.Release(b.at, b.size);
}

TEST(KitBlocks, ReleasedBlocksServeTheirSizeOnly) {
  KIT_BLOCKS blocks(0);
  std::vector<BLOCK> taken;
  for (size_t i = 0; i < 300; ++i) taken.push_back(take(blocks, i, size_of(i)));
  std::vector<size_t> order(taken.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  const size_t half = order.size() / 2;
  for (size_t k = 0; k < half; ++k) blocks.Release(taken[order[k]].at, taken[order[k]].size);
  for (size_t k = half; k < order.size(); ++k) EXPECT_TRUE(intact(taken[order[k]], order[k])) << order[k];
  // A block of a released size takes a released block of that size; the
  // blocks still held stay as written.
  const BLOCK& gone = taken[order[0]];
  if (gone.size <= KIT_BLOCKS::kMaxCarved) {
    void* again = blocks.Allocate(gone.size);
    EXPECT_EQ(blocks.Carved(again), true);
    blocks.Release(again, gone.size);
  }
  std::vector<BLOCK> more;
  for (size_t i = 0; i < 300; ++i) more.push_back(take(blocks, 1000 + i, size_of(i + 3)));
  for (size_t k = half; k < order.size(); ++k) EXPECT_TRUE(intact(taken[order[k]], order[k])) << order[k];
  for (size_t i = 0; i < more.size(); ++i) EXPECT_TRUE(intact(more[i], 1000 + i)) << i;
  for (size_t k = half; k < order.size(); ++k) blocks.Release(taken[order[k]].at, taken[order[k]].size);
  for (const BLOCK& b : more) blocks.Release(b.at, b.size);
}

TEST(KitBlocks, ThreadsTakeAndReleaseApart) {
  KIT_BLOCKS blocks(256 * 1024);
  constexpr size_t kThreads = 4;
  std::vector<std::vector<BLOCK>> kept(kThreads);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < 400; ++i) {
        const size_t id = t * 1000 + i;
        BLOCK b = take(blocks, id, size_of(i));
        // Every other block goes back at once, for the next thread to take.
        if (i % 2) blocks.Release(b.at, b.size);
        else kept[t].push_back(b);
      }
    });
  for (std::thread& th : threads) th.join();
  for (size_t t = 0; t < kThreads; ++t)
    for (size_t k = 0; k < kept[t].size(); ++k) EXPECT_TRUE(intact(kept[t][k], t * 1000 + 2 * k)) << t << " " << k;
  for (const auto& list : kept)
    for (const BLOCK& b : list) blocks.Release(b.at, b.size);
}

TEST(KitBlocks, HugeRegionsAreAlignedAndWritable) {
  for (const size_t bytes : {kHugeRegionBytes, 3 * kHugeRegionBytes}) {
    char* region = MapHugeRegion(bytes);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(region) % kHugeRegionBytes, 0u);
    PopulateForWrite(region, bytes);
    // Present pages read as zeros, and the last byte is ours.
    EXPECT_EQ(region[0], 0);
    EXPECT_EQ(region[bytes - 1], 0);
    region[bytes - 1] = 'x';
    EXPECT_EQ(region[bytes - 1], 'x');
    UnmapHugeRegion(region, bytes);
  }
}

// A heap in huge pages already serves every block; blocks carved before the
// host said so are still known as carved when released, and carving resumes
// once it says otherwise.
TEST(KitBlocks, AHeapInHugePagesServesEveryBlock) {
  KIT_BLOCKS blocks(64 * 1024);
  std::vector<BLOCK> taken;
  for (size_t i = 0; i < 100; ++i) taken.push_back(take(blocks, i, size_of(i)));
  const size_t before = taken.size();
  SetHeapInHugePages(true);
  for (size_t i = before; i < before + 300; ++i) taken.push_back(take(blocks, i, size_of(i)));
  SetHeapInHugePages(false);
  const BLOCK after = take(blocks, 9999, 1040);
  EXPECT_TRUE(blocks.Carved(after.at));
  size_t carved_before = 0;
  for (size_t i = 0; i < taken.size(); ++i) {
    EXPECT_TRUE(intact(taken[i], i)) << i;
    if (i < before) carved_before += blocks.Carved(taken[i].at);
    else EXPECT_FALSE(blocks.Carved(taken[i].at)) << i;
  }
  EXPECT_GT(carved_before, 0u);
  EXPECT_TRUE(intact(after, 9999));
  for (const BLOCK& b : taken) blocks.Release(b.at, b.size);
  blocks.Release(after.at, after.size);
}
