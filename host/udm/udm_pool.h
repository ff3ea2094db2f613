// Memory for the objects of one UDM database: blocks of the same size are
// cut from large chunks and come back to a free list of their size, so a
// netlist of a million instances costs a few hundred allocations. The chunks
// grow to 2 MiB blocks (osi_huge_pages) in small pages, as the database is
// written once, in order, and go back with the pool. Blocks are
// cut in steps of 8 bytes and 8-byte aligned, as the database's objects need:
// a net or port costs no padding to a larger step.
#pragma once

#include <cstddef>
#include <vector>

#include "host/osi/osi_huge_pages.h"

class UDM_OBJECT_POOL {
 public:
  UDM_OBJECT_POOL() = default;
  UDM_OBJECT_POOL(const UDM_OBJECT_POOL&) = delete;
  UDM_OBJECT_POOL& operator=(const UDM_OBJECT_POOL&) = delete;

  static constexpr size_t kAlignment = 8;

  void* allocate(size_t size);
  // size must be the size the block was allocated with.
  void release(void* block, size_t size);

 private:
  static constexpr size_t kGrain = 8;
  static constexpr size_t kLargest = 1024;  // larger blocks come from the heap

  struct FREE_BLOCK {
    FREE_BLOCK* next;
  };
  FREE_BLOCK* m_free[kLargest / kGrain + 1] = {};
  std::vector<OSI_HUGE_BLOCK> m_chunks;
  char* m_at = nullptr;
  size_t m_left = 0;
};
