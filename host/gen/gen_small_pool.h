// Memory for the netlists' many small objects and short arrays: the gate
// netlist's nodes, terms, term arrays and names, the UDM netlist's pin lists
// and property tables. Blocks of one size (a multiple of 8 bytes) are cut
// from shared chunks without an allocation header and come back to a free
// list of their size; larger blocks come from the heap. The chunks grow to
// huge pages (osi_huge_pages): a netlist of a million nodes costs a few
// hundred allocations, no header per object and a page fault per 2 MiB.
// Chunks go back to the system only at exit. The host runs conversions on
// one thread, like the pool.
#pragma once

#include <cstddef>

class GEN_SMALL_POOL {
 public:
  // Blocks above this size are plain heap blocks.
  static constexpr size_t kLargest = 256;

  // Never null.
  static void* take(size_t bytes);
  // bytes: the size the block was taken with.
  static void give_back(void* block, size_t bytes);
  // Bytes of the pool's blocks in use (heap blocks not counted), for memory
  // measurements.
  static size_t bytes_in_use();
};

// The pool as the allocator of a standard container.
template <class T>
struct GEN_SMALL_POOL_ALLOCATOR {
  using value_type = T;
  static_assert(alignof(T) <= 8, "the pool's blocks are 8-byte aligned");

  GEN_SMALL_POOL_ALLOCATOR() = default;
  template <class U>
  GEN_SMALL_POOL_ALLOCATOR(const GEN_SMALL_POOL_ALLOCATOR<U>&) {}
  T* allocate(size_t count) { return static_cast<T*>(GEN_SMALL_POOL::take(count * sizeof(T))); }
  void deallocate(T* block, size_t count) { GEN_SMALL_POOL::give_back(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const GEN_SMALL_POOL_ALLOCATOR<U>&) const {
    return true;
  }
};
