#include "host/osi/osi_huge_pages.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> mapped{0};

size_t huge_pages_for(size_t bytes) { return (bytes + kOsiHugePage - 1) / kOsiHugePage * kOsiHugePage; }

char* map_huge_pages(size_t bytes) {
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
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  mapped += bytes;
  return reinterpret_cast<char*>(aligned);
}

void unmap_huge_pages(void* block, size_t bytes) {
  munmap(block, bytes);
  mapped -= bytes;
}

bool is_mapped_size(size_t bytes) { return bytes >= kOsiHugePage / 2; }

}  // namespace

size_t osi_huge_pages_mapped() { return mapped; }

void* osi_huge_allocate(size_t bytes) {
  if (is_mapped_size(bytes)) return map_huge_pages(huge_pages_for(bytes));
  return ::operator new(bytes);
}

void osi_huge_free(void* block, size_t bytes) {
  if (!block) return;
  if (is_mapped_size(bytes)) unmap_huge_pages(block, huge_pages_for(bytes));
  else ::operator delete(block);
}

OSI_HUGE_BLOCK::OSI_HUGE_BLOCK(size_t bytes) {
  if (is_mapped_size(bytes)) {
    m_mapped = huge_pages_for(bytes);
    m_data = map_huge_pages(m_mapped);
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
    other.m_data = nullptr;
    other.m_mapped = 0;
  }
  return *this;
}

void OSI_HUGE_BLOCK::release() {
  if (!m_data) return;
  if (m_mapped) {
    unmap_huge_pages(m_data, m_mapped);
  } else {
    std::free(m_data);
  }
  m_data = nullptr;
}
