// Large zeroed blocks for the netlists' pools and tables, mapped from the
// system in whole 2 MiB pages and advised for huge pages: filling a netlist
// of millions of objects then takes a page fault per 2 MiB instead of one per
// 4 KiB, and a fault costs microseconds (more in a virtual machine). Without
// huge pages the blocks work the same, in small pages. Blocks below half a
// huge page come zeroed from the heap instead.
#pragma once

#include <cstddef>

constexpr size_t kOsiHugePage = size_t(2) << 20;

// The size of the n-th chunk of a growing pool: a few small ones first, from
// the heap (a huge page is zeroed whole when first touched, too dear for a
// small netlist), then huge pages.
constexpr size_t osi_pool_chunk_bytes(size_t n) { return n < 4 ? size_t(64 * 1024) << n : kOsiHugePage; }

// Bytes mapped and not given back, for memory measurements.
size_t osi_huge_pages_mapped();

// A zeroed block owned like a unique_ptr (std::bad_alloc when the system has
// no memory); the block made without a size is empty.
class OSI_HUGE_BLOCK {
 public:
  OSI_HUGE_BLOCK() = default;
  explicit OSI_HUGE_BLOCK(size_t bytes);
  ~OSI_HUGE_BLOCK();
  OSI_HUGE_BLOCK(OSI_HUGE_BLOCK&& other) noexcept : m_data(other.m_data), m_mapped(other.m_mapped) {
    other.m_data = nullptr;
    other.m_mapped = 0;
  }
  OSI_HUGE_BLOCK& operator=(OSI_HUGE_BLOCK&& other) noexcept;
  OSI_HUGE_BLOCK(const OSI_HUGE_BLOCK&) = delete;
  OSI_HUGE_BLOCK& operator=(const OSI_HUGE_BLOCK&) = delete;

  char* data() const { return m_data; }

 private:
  void release();
  char* m_data = nullptr;
  size_t m_mapped = 0;  // 0: the block is from the heap
};
