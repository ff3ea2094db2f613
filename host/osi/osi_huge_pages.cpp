#include "host/osi/osi_huge_pages.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

std::atomic<size_t> mapped{0};

// Mapped blocks given back wait for the next block of their size and pages,
// up to a bound: a process that converts netlist after netlist reuses memory already
// faulted in. Zeroing a page again costs far less than a fault on a fresh
// one, above all in a virtual machine, where the host backs a fresh page
// first.
constexpr size_t kKeptBytes = size_t(256) << 20;

class KEPT_BLOCKS {
 public:
  // A kept block of that size and pages, or null.
  char* take(size_t bytes, OSI_PAGES pages) {
    const std::lock_guard<std::mutex> hold(m_lock);
    for (size_t i = m_blocks.size(); i-- > 0;) {
      if (m_blocks[i].bytes != bytes || m_blocks[i].pages != pages) continue;
      char* block = m_blocks[i].block;
      m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(i));
      m_bytes -= bytes;
      return block;
    }
    return nullptr;
  }
  // False when the block is not kept (the caller unmaps it); the oldest
  // blocks go to make room.
  bool keep(char* block, size_t bytes, OSI_PAGES pages) {
    if (bytes > kKeptBytes) return false;
    const std::lock_guard<std::mutex> hold(m_lock);
    while (m_bytes + bytes > kKeptBytes) {
      munmap(m_blocks.front().block, m_blocks.front().bytes);
      m_bytes -= m_blocks.front().bytes;
      m_blocks.erase(m_blocks.begin());
    }
    m_blocks.push_back({block, bytes, pages});
    m_bytes += bytes;
    return true;
  }

 private:
  struct BLOCK {
    char* block;
    size_t bytes;
    OSI_PAGES pages;
  };
  std::mutex m_lock;
  std::vector<BLOCK> m_blocks;
  size_t m_bytes = 0;
};

KEPT_BLOCKS& kept_blocks() {
  static KEPT_BLOCKS* const kept = new KEPT_BLOCKS;  // outlives every static block
  return *kept;
}

size_t huge_pages_for(size_t bytes) { return (bytes + kOsiHugePage - 1) / kOsiHugePage * kOsiHugePage; }

char* map_fresh_pages(size_t bytes, OSI_PAGES pages) {
  // Mapped one huge page longer, then cut to the boundaries: the system
  // gives only 4 KiB alignment.
  const size_t span = bytes + kOsiHugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = uintptr_t(raw);
  const uintptr_t aligned = (start + kOsiHugePage - 1) & ~uintptr_t(kOsiHugePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t used_end = aligned + bytes;
  if (start + span > used_end) munmap(reinterpret_cast<void*>(used_end), start + span - used_end);
  // Advice only: a system without huge pages leaves the block in small ones.
  if (pages == OSI_PAGES::HUGE) madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

// bytes: a whole number of huge pages. zeroed: a kept block is cleared.
char* map_huge_pages(size_t bytes, bool zeroed, OSI_PAGES pages = OSI_PAGES::HUGE) {
  char* block = kept_blocks().take(bytes, pages);
  if (block && zeroed) std::memset(block, 0, bytes);
  if (!block) block = map_fresh_pages(bytes, pages);
  mapped += bytes;
  return block;
}

void unmap_huge_pages(void* block, size_t bytes, OSI_PAGES pages = OSI_PAGES::HUGE) {
  mapped -= bytes;
  if (!kept_blocks().keep(static_cast<char*>(block), bytes, pages)) munmap(block, bytes);
}

bool is_mapped_size(size_t bytes) { return bytes >= kOsiHugePage / 2; }

}  // namespace

size_t osi_huge_pages_mapped() { return mapped; }

void* osi_huge_allocate(size_t bytes) {
  if (is_mapped_size(bytes)) return map_huge_pages(huge_pages_for(bytes), false);
  return ::operator new(bytes);
}

void osi_huge_free(void* block, size_t bytes) {
  if (!block) return;
  if (is_mapped_size(bytes)) unmap_huge_pages(block, huge_pages_for(bytes));
  else ::operator delete(block);
}

OSI_HUGE_BLOCK::OSI_HUGE_BLOCK(size_t bytes, OSI_PAGES pages) : m_pages(pages) {
  if (is_mapped_size(bytes)) {
    m_mapped = huge_pages_for(bytes);
    m_data = map_huge_pages(m_mapped, true, pages);
    return;
  }
  m_data = static_cast<char*>(std::calloc(bytes ? bytes : 1, 1));
  if (!m_data) throw std::bad_alloc();
}

OSI_HUGE_BLOCK::~OSI_HUGE_BLOCK() { release(); }

OSI_HUGE_BLOCK& OSI_HUGE_BLOCK::operator=(OSI_HUGE_BLOCK&& other) noexcept {
  if (this != &other) {
    release();
    m_data = other.m_data;
    m_mapped = other.m_mapped;
    m_pages = other.m_pages;
    other.m_data = nullptr;
    other.m_mapped = 0;
  }
  return *this;
}

void OSI_HUGE_BLOCK::release() {
  if (!m_data) return;
  if (m_mapped) {
    unmap_huge_pages(m_data, m_mapped, m_pages);
  } else {
    std::free(m_data);
  }
  m_data = nullptr;
}
