#include "host/gen/gen_small_pool.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "host/osi/osi_huge_pages.h"

namespace {

constexpr size_t kGrain = 8;

struct POOL {
  struct FREE_BLOCK {
    FREE_BLOCK* next;
  };
  FREE_BLOCK* free[GEN_SMALL_POOL::kLargest / kGrain + 1] = {};
  char* cursor = nullptr;
  size_t left = 0;
  std::vector<OSI_HUGE_BLOCK> chunks;
  size_t next_chunk = 0;  // the chunk the cursor moves to when its own is used up
  size_t in_use = 0;

  void* take(size_t grains) {
    in_use += grains * kGrain;
    if (FREE_BLOCK* block = free[grains]) {
      free[grains] = block->next;
      return block;
    }
    const size_t bytes = grains * kGrain;
    if (left < bytes) {
      const size_t size = osi_pool_chunk_bytes(next_chunk);
      if (next_chunk == chunks.size()) chunks.emplace_back(size);
      cursor = chunks[next_chunk++].data();
      left = size;
    }
    void* block = cursor;
    cursor += bytes;
    left -= bytes;
    return block;
  }
  void give_back(void* block, size_t grains) {
    in_use -= grains * kGrain;
    free[grains] = new (block) FREE_BLOCK{free[grains]};
    if (!in_use) start_again();
  }
  // Every block is back (a netlist was deleted whole): the next netlist is
  // laid out in order from the first chunk, not scattered over free lists.
  void start_again() {
    std::fill(std::begin(free), std::end(free), nullptr);
    cursor = nullptr;
    left = 0;
    next_chunk = 0;
  }
};

POOL& pool() {
  static POOL the_pool;
  return the_pool;
}

size_t grains_of(size_t bytes) { return bytes ? (bytes + kGrain - 1) / kGrain : 1; }

}  // namespace

void* GEN_SMALL_POOL::take(size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  return pool().take(grains_of(bytes));
}

void GEN_SMALL_POOL::give_back(void* block, size_t bytes) {
  if (!block) return;
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  pool().give_back(block, grains_of(bytes));
}

size_t GEN_SMALL_POOL::bytes_in_use() { return pool().in_use; }
