/*
 * Maps anonymous memory aligned to kHugeRegionBytes and asks for huge pages on it. KIT_BLOCKS
 * builds a size-class allocator on top: small blocks come from the heap until m_heap_bytes have
 * been handed out, and later ones are carved from regions. Freed carved blocks go onto per-size
 * free lists.
 */
#include "verific/util/HugeRegions.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <new>

namespace Verific {

char* MapHugeRegion(size_t bytes) {
  // Mapped with room to spare, then cut to the aligned part.
  void* mapped = mmap(nullptr, bytes + kHugeRegionBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* const start = static_cast<char*>(mapped);
  // head is the distance up to the next aligned address; an already aligned start gives 0, and
  // nothing is trimmed in front.
  const size_t head = (kHugeRegionBytes - reinterpret_cast<uintptr_t>(start) % kHugeRegionBytes) % kHugeRegionBytes;
  if (head) munmap(start, head);
  // The tail trim removes what remains of the spare room, so exactly bytes stay mapped from start
  // + head.
  munmap(start + head + bytes, kHugeRegionBytes - head);
  madvise(start + head, bytes, MADV_HUGEPAGE);
  return start + head;
}

void UnmapHugeRegion(char* region, size_t bytes) { munmap(region, bytes); }

namespace {
std::atomic<bool> heap_in_huge_pages{false};
}  // namespace

void SetHeapInHugePages(bool on) { heap_in_huge_pages.store(on, std::memory_order_relaxed); }

bool HeapInHugePages() { return heap_in_huge_pages.load(std::memory_order_relaxed); }

void PopulateForWrite(char* at, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  madvise(at, bytes, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)bytes;
#endif
}

KIT_BLOCKS::~KIT_BLOCKS() {
  for (const char* region : m_regions) UnmapHugeRegion(const_cast<char*>(region));
}

void* KIT_BLOCKS::Allocate(size_t bytes) {
  bytes = Rounded(bytes);
  if (bytes <= kMaxCarved) {
    const std::lock_guard<std::mutex> hold(m_lock);
    // m_taken counts heap bytes only until the threshold. When carving fails, the block falls back
    // to operator new.
    if (m_taken >= m_heap_bytes && !HeapInHugePages()) {
      if (void* block = Carve(bytes)) return block;
    } else {
      m_taken += bytes;
    }
  }
  return ::operator new(bytes);
}

void* KIT_BLOCKS::Carve(size_t bytes) {
  auto kept = m_free.find(bytes);
  if (kept != m_free.end() && kept->second) {
    FREE* block = kept->second;
    kept->second = block->next;
    return block;
  }
  if (bytes > size_t(m_end - m_at)) {
    // The rest of the full region (less than one block) is left unused.
    char* region = MapHugeRegion();
    if (!region) return nullptr;
    m_regions.insert(region);
    m_at = region;
    m_end = region + kHugeRegionBytes;
  }
  void* block = m_at;
  m_at += bytes;
  return block;
}

bool KIT_BLOCKS::InRegion(const void* block) const {
  // Each region starts aligned and spans kHugeRegionBytes, so rounding an address down yields its
  // region's start.
  const auto base = reinterpret_cast<uintptr_t>(block) / kHugeRegionBytes * kHugeRegionBytes;
  return m_regions.count(reinterpret_cast<const char*>(base)) != 0;
}

bool KIT_BLOCKS::Carved(const void* block) const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return InRegion(block);
}

void KIT_BLOCKS::Release(void* block, size_t bytes) {
  if (!block) return;
  bytes = Rounded(bytes);
  if (bytes <= kMaxCarved) {
    const std::lock_guard<std::mutex> hold(m_lock);
    // Blocks that came from the heap go back to operator delete even when their size could be
    // carved.
    if (InRegion(block)) {
      FREE*& head = m_free[bytes];
      // The freed block itself holds the list link.
      head = new (block) FREE{head};
      return;
    }
  }
  ::operator delete(block);
}

KIT_BLOCKS& KitBlocks() {
  // The first megabytes from the heap: a small design's stores stay small.
  static KIT_BLOCKS* blocks = new KIT_BLOCKS(size_t(2) << 20);
  return *blocks;
}

}  // namespace Verific
