/*
 * Blocks are rounded up to 8-byte grains and reused from that grain count's free list before being
 * cut from the current chunk; anything over 1024 bytes goes to the global heap.
 */
#include "host/udm/udm_pool.h"

#include <new>

void* UDM_OBJECT_POOL::allocate(size_t size) {
  if (size > kLargest) return ::operator new(size);
  // For example, a 20-byte request gives 3 grains, so it takes a 24-byte block.
  const size_t grains = (size + kGrain - 1) / kGrain;
  if (FREE_BLOCK* block = m_free[grains]) {
    m_free[grains] = block->next;
    return block;
  }
  const size_t bytes = grains * kGrain;
  // Whatever is left of the old chunk is abandoned, not freed.
  if (m_left < bytes) {
    const size_t size = osi_pool_chunk_bytes(m_chunks.size());
    m_at = m_chunks.emplace_back(size, OSI_PAGES::SMALL).data();
    m_left = size;
  }
  void* block = m_at;
  m_at += bytes;
  m_left -= bytes;
  return block;
}

void UDM_OBJECT_POOL::release(void* block, size_t size) {
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  const size_t grains = (size + kGrain - 1) / kGrain;
  // The freed block's own bytes hold the free-list link.
  m_free[grains] = new (block) FREE_BLOCK{m_free[grains]};
}
