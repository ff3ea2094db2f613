// Storage of what Verilog analysis keeps: pieces of kept text and pooled
// node slots, many and of mixed sizes (past the first chunks and into the
// large regions), never share memory, and a piece outlives the release of
// its neighbours and the thread that carved it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "support/byte_pattern.h"
#include "verific/verilog/VeriKeptStorage.h"

using namespace Verific;

namespace {

struct PIECE {
  unsigned char* at;
  size_t size;
  VeriKeptBlock* holder;
};

PIECE carve(size_t i, size_t size) {
  PIECE p{nullptr, size, nullptr};
  p.at = reinterpret_cast<unsigned char*>(VeriKeptAllocate(size, p.holder));
  kit_test::FillPattern(p.at, size, i);
  return p;
}

bool intact(const PIECE& p, size_t i) { return kit_test::HoldsPattern(p.at, p.size, i); }

// Sizes from a byte to past the limit of a shared block's piece.
size_t size_of(size_t i) {
  constexpr size_t kSizes[] = {1, 7, 8, 40, 300, 4000, 70000};
  return kSizes[i % std::size(kSizes)];
}

}  // namespace

TEST(VerilogKeptStorage, TextPiecesStayWholeWhileOthersAreReleased) {
  // About 8 MB: the small first blocks and several large regions.
  std::vector<PIECE> pieces;
  for (size_t i = 0; i < 800; ++i) pieces.push_back(carve(i, size_of(i)));
  for (const PIECE& p : pieces) EXPECT_EQ(reinterpret_cast<uintptr_t>(p.at) % 8, 0u);
  std::vector<size_t> order(pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  // Half go in scrambled order; the rest, some of them in the same blocks,
  // must read as written.
  for (size_t k = 0; k < order.size() / 2; ++k) VeriKeptRelease(pieces[order[k]].holder);
  for (size_t k = order.size() / 2; k < order.size(); ++k) EXPECT_TRUE(intact(pieces[order[k]], order[k])) << order[k];
  // New pieces take none of the memory still held.
  std::vector<PIECE> more;
  for (size_t i = 0; i < 200; ++i) more.push_back(carve(1000 + i, size_of(i)));
  for (size_t k = order.size() / 2; k < order.size(); ++k) EXPECT_TRUE(intact(pieces[order[k]], order[k])) << order[k];
  for (size_t i = 0; i < more.size(); ++i) EXPECT_TRUE(intact(more[i], 1000 + i)) << i;
  for (size_t k = order.size() / 2; k < order.size(); ++k) VeriKeptRelease(pieces[order[k]].holder);
  for (const PIECE& p : more) VeriKeptRelease(p.holder);
}

TEST(VerilogKeptStorage, PiecesOutliveTheThreadThatCarvedThem) {
  std::vector<PIECE> pieces;
  std::thread([&] {
    for (size_t i = 0; i < 50; ++i) pieces.push_back(carve(i, size_of(i)));
  }).join();
  for (size_t i = 0; i < pieces.size(); ++i) EXPECT_TRUE(intact(pieces[i], i)) << i;
  for (const PIECE& p : pieces) VeriKeptRelease(p.holder);
}

TEST(VerilogKeptStorage, PoolSlotsOfMixedSizesNeverOverlap) {
  struct SLOT {
    unsigned char* at;
    size_t size;
  };
  std::vector<SLOT> slots;
  std::mt19937 random(3);
  // About 6 MB of slots of every class and a few past the largest, with a
  // third released along the way and taken again.
  for (size_t i = 0; i < 60000; ++i) {
    const size_t size = 8 + random() % 270;
    slots.push_back({static_cast<unsigned char*>(VeriPoolAllocate(size)), size});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(slots.back().at) % 16, 0u);
    kit_test::FillPattern(slots.back().at, size, i);
    if (i % 3 == 2) {
      const size_t gone = random() % slots.size();
      if (!slots[gone].at) continue;
      VeriPoolRelease(slots[gone].at, slots[gone].size);
      slots[gone].at = nullptr;
    }
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].at) continue;
    EXPECT_TRUE(kit_test::HoldsPattern(slots[i].at, slots[i].size, i)) << i;
    VeriPoolRelease(slots[i].at, slots[i].size);
  }
}
