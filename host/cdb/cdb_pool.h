// Memory for the gate netlist's many small objects: nodes, terms, the nodes'
// term arrays and the names of nodes and terms. Blocks of one size (a
// multiple of 8 bytes) are cut from shared chunks without an allocation
// header and come back to a free list of their size; larger blocks come from
// the heap. A netlist of a million nodes then costs a few thousand
// allocations and no header per object. Chunks go back to the system only at
// exit. The host runs conversions on one thread, like the pool.
#pragma once

#include <cstddef>

class CDB_POOL {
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
