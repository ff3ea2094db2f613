#include "host/gen/gen_small_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

namespace {

// Blocks of every pooled size and one heap block, all in use together: none
// overlaps another, each is 8-byte aligned and keeps what was written into it,
// and the pool counts exactly the pooled bytes.
TEST(GenSmallPool, BlocksOfEverySizeAreDistinctAlignedAndCounted) {
  const size_t before = GEN_SMALL_POOL::bytes_in_use();
  struct BLOCK {
    char* at;
    size_t size;
  };
  std::vector<BLOCK> blocks;
  size_t pooled = 0;
  for (size_t size = 1; size <= GEN_SMALL_POOL::kLargest + 8; size += 7) {
    auto* at = static_cast<char*>(GEN_SMALL_POOL::take(size));
    EXPECT_EQ(uintptr_t(at) % 8, 0u) << size;
    std::memset(at, int(blocks.size() & 0xff), size);
    blocks.push_back({at, size});
    if (size <= GEN_SMALL_POOL::kLargest) pooled += (size + 7) / 8 * 8;
  }
  EXPECT_EQ(GEN_SMALL_POOL::bytes_in_use() - before, pooled);
  std::set<std::pair<uintptr_t, uintptr_t>> spans;
  for (size_t i = 0; i < blocks.size(); ++i) {
    for (size_t k = 0; k < blocks[i].size; ++k) ASSERT_EQ(blocks[i].at[k], char(i & 0xff)) << i;
    const auto [at, added] = spans.insert({uintptr_t(blocks[i].at), uintptr_t(blocks[i].at) + blocks[i].size});
    ASSERT_TRUE(added);
    if (at != spans.begin()) {
      EXPECT_LE(std::prev(at)->second, at->first);
    }
    if (std::next(at) != spans.end()) {
      EXPECT_LE(at->second, std::next(at)->first);
    }
  }
  for (const BLOCK& block : blocks) GEN_SMALL_POOL::give_back(block.at, block.size);
  EXPECT_EQ(GEN_SMALL_POOL::bytes_in_use(), before);
}

// A block given back is the next one of its size; a container with the
// pool's allocator grows and keeps its elements.
TEST(GenSmallPool, FreedBlocksAreReusedAndContainersWork) {
  void* keep = GEN_SMALL_POOL::take(24);  // the pool stays in use
  void* first = GEN_SMALL_POOL::take(40);
  GEN_SMALL_POOL::give_back(first, 40);
  EXPECT_EQ(GEN_SMALL_POOL::take(33), first);
  GEN_SMALL_POOL::give_back(first, 33);
  std::vector<int, GEN_SMALL_POOL_ALLOCATOR<int>> numbers;
  for (int i = 0; i < 1000; ++i) numbers.push_back(i);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(numbers[size_t(i)], i);
  GEN_SMALL_POOL::give_back(keep, 24);
}

}  // namespace
