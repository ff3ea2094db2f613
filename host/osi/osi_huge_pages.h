// Large zeroed blocks for the netlists' pools and tables, mapped from the
// system in whole 2 MiB pages and advised for huge pages: filling a netlist
// of millions of objects then takes a page fault per 2 MiB instead of one per
// 4 KiB, and a fault costs microseconds (more in a virtual machine). Without
// huge pages the blocks work the same, in small pages. Blocks below half a
// huge page come zeroed from the heap instead. Mapped blocks given back are
// kept (up to 256 MiB) for the next blocks of their size, so a process that
// converts netlist after netlist reuses pages already faulted in.
#pragma once

#include <cstddef>

constexpr size_t kOsiHugePage = size_t(2) << 20;

// The size of the n-th chunk of a growing pool: a few small ones first, from
// the heap (a huge page is zeroed whole when first touched, too dear for a
// small netlist), then huge pages.
constexpr size_t osi_pool_chunk_bytes(size_t n) { return n < 4 ? size_t(64 * 1024) << n : kOsiHugePage; }

// Bytes mapped and in use, for memory measurements (blocks given back and
// kept for reuse are not counted).
size_t osi_huge_pages_mapped();

// Storage for a large array, not zeroed: from half a huge page up it is
// mapped in huge pages, below it comes from the heap. osi_huge_free takes the
// size the block was asked with.
void* osi_huge_allocate(size_t bytes);
void osi_huge_free(void* block, size_t bytes);

// The allocator of a standard container that grows large (a vector of an
// entry per net or instance of a netlist): filling it then costs a page
// fault per 2 MiB instead of one per 4 KiB.
template <class T>
struct OSI_HUGE_PAGE_ALLOCATOR {
  using value_type = T;

  OSI_HUGE_PAGE_ALLOCATOR() = default;
  template <class U>
  OSI_HUGE_PAGE_ALLOCATOR(const OSI_HUGE_PAGE_ALLOCATOR<U>&) {}
  T* allocate(size_t count) { return static_cast<T*>(osi_huge_allocate(count * sizeof(T))); }
  void deallocate(T* block, size_t count) { osi_huge_free(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const OSI_HUGE_PAGE_ALLOCATOR<U>&) const {
    return true;
  }
};

// The pages a mapped block asks for. Small pages suit a block written once,
// in order, and then only read: a fresh huge page costs more to touch first
// where the host backs guest memory lazily (a virtual machine that takes back
// free memory), and a fault per 4 KiB is cheap beside the writing.
enum class OSI_PAGES : unsigned char { HUGE, SMALL };

// A zeroed block owned like a unique_ptr (std::bad_alloc when the system has
// no memory); the block made without a size is empty.
class OSI_HUGE_BLOCK {
 public:
  OSI_HUGE_BLOCK() = default;
  explicit OSI_HUGE_BLOCK(size_t bytes, OSI_PAGES pages = OSI_PAGES::HUGE);
  ~OSI_HUGE_BLOCK();
  OSI_HUGE_BLOCK(OSI_HUGE_BLOCK&& other) noexcept
      : m_data(other.m_data), m_mapped(other.m_mapped), m_pages(other.m_pages) {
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
  OSI_PAGES m_pages = OSI_PAGES::HUGE;
};
