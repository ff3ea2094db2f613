/*
 * Interns strings in an open-addressed table with linear probing, whose slot count is a power of
 * two: 64 at first, doubled in grow. Texts are copied into 256 KiB blocks, and a longer text gets
 * a block of its own size. Blocks are never freed or moved, so interned pointers stay valid as the
 * table grows.
 */
#include "host/basex/basex_name_pool.h"

#include <algorithm>
#include <cstring>
#include <functional>

const char* BASEX_NAME_POOL::intern(std::string_view text) {
  // Growing happens before the insert keeps the table at most half full. For example, 32 names in
  // 64 slots trigger growth on the next call.
  if ((m_size + 1) * 2 > m_slots.size()) grow();
  const size_t hash = std::hash<std::string_view>()(text);
  const size_t mask = m_slots.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    SLOT& slot = m_slots[at];
    if (!slot.text) {
      slot = {hash, keep(text)};
      ++m_size;
      return slot.text;
    }
    if (slot.hash == hash && text == slot.text) return slot.text;
  }
}

const char* BASEX_NAME_POOL::keep(std::string_view text) {
  const size_t need = text.size() + 1;
  if (m_block_used + need > m_block_size) {
    m_block_size = std::max<size_t>(need, 256 * 1024);
    m_blocks.push_back(std::make_unique<char[]>(m_block_size));
    m_block_used = 0;
  }
  char* kept = m_blocks.back().get() + m_block_used;
  std::memcpy(kept, text.data(), text.size());
  kept[text.size()] = '\0';
  m_block_used += need;
  return kept;
}

void BASEX_NAME_POOL::grow() {
  std::vector<SLOT> old(m_slots.empty() ? 64 : m_slots.size() * 2);
  old.swap(m_slots);
  const size_t mask = m_slots.size() - 1;
  for (const SLOT& slot : old) {
    if (!slot.text) continue;
    size_t at = slot.hash & mask;
    while (m_slots[at].text) at = (at + 1) & mask;
    m_slots[at] = slot;
  }
}
