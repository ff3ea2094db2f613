// The converter's map from kit instance to gate node: open addressing over a
// power-of-two table of (instance, node) pairs, so that a lookup in a netlist
// of millions of instances touches one cache line in the common case. Within
// a page of kit memory the home slot follows the instance's address: the kit
// allocates instances one after another, and the conversion walks them and
// their neighbours in that order, so neighbouring lookups share cache lines;
// pages themselves are spread over the table. Entries are only added or
// replaced, never removed. The table is a zeroed block (in huge pages when
// large): it is not written once before its first use, and a table of
// millions of slots is faulted in 2 MiB at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "host/osi/osi_huge_pages.h"

class CDB_SGATE_NODE;

namespace Verific {
class Instance;
}

class ZELT2_SGATE_NODE_MAP {
 public:
  explicit ZELT2_SGATE_NODE_MAP(size_t expected = 0) { rehash(capacity_for(expected)); }

  // Enters the node under the instance, replacing an earlier one.
  void put(const Verific::Instance* instance, CDB_SGATE_NODE* node) {
    if (2 * (m_size + 1) > m_capacity) rehash(2 * m_capacity);
    SLOT& slot = find_slot(instance);
    if (!slot.instance) ++m_size;
    slot = {instance, node};
  }
  // Null when the instance has no node.
  CDB_SGATE_NODE* get(const Verific::Instance* instance) const {
    return const_cast<ZELT2_SGATE_NODE_MAP*>(this)->find_slot(instance).node;
  }
  size_t size() const { return m_size; }

 private:
  struct SLOT {
    const Verific::Instance* instance;
    CDB_SGATE_NODE* node;
  };

  static size_t capacity_for(size_t expected) {
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    return capacity;
  }
  size_t home(const Verific::Instance* instance) const {
    const uint64_t address = uint64_t(uintptr_t(instance));
    const uint64_t page = ((address >> 12) * 0x9e3779b97f4a7c15ull) >> 32;
    return size_t((page << 8) | ((address >> 4) & 0xff)) & (m_capacity - 1);
  }
  SLOT& find_slot(const Verific::Instance* instance) {
    const size_t mask = m_capacity - 1;
    for (size_t at = home(instance);; at = (at + 1) & mask)
      if (m_slots[at].instance == instance || !m_slots[at].instance) return m_slots[at];
  }
  void rehash(size_t capacity) {
    OSI_HUGE_BLOCK old(capacity * sizeof(SLOT));
    std::swap(old, m_block);
    m_slots = reinterpret_cast<SLOT*>(m_block.data());
    std::swap(capacity, m_capacity);
    const SLOT* old_slots = reinterpret_cast<const SLOT*>(old.data());
    for (size_t at = 0; at < capacity; ++at)
      if (old_slots[at].instance) find_slot(old_slots[at].instance) = old_slots[at];
  }

  OSI_HUGE_BLOCK m_block;
  SLOT* m_slots = nullptr;
  size_t m_capacity = 0;
  size_t m_size = 0;
};
