// A map from object addresses to small values, kept in one open-addressed
// array: a lookup in a netlist of a million instances costs one memory access
// where a node-based map costs several. Objects made one after another (the
// kit's instances) get neighbouring slots, so lookups of neighbours hit the
// same memory. The array is a zeroed block (in huge pages when large): it is
// not written once before its first use, and a large table is faulted in
// 2 MiB at a time. Keys and values are plain pointers or numbers, zero when
// empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "host/osi/osi_huge_pages.h"

template <class KEY, class VALUE>
class ZELT_UDM_POINTER_MAP {
 public:
  // Room for count entries without growing.
  void reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > m_capacity) rehash(capacity);
  }
  // The value of key, or null.
  VALUE* find(const KEY* key) {
    if (!m_capacity) return nullptr;
    for (size_t at = slot_of(key);; at = (at + 1) & mask()) {
      SLOT& slot = m_slots[at];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }
  // The value of key, default-made when it was absent.
  VALUE& operator[](const KEY* key) {
    if ((m_size + 1) * 2 > m_capacity) rehash(m_capacity ? m_capacity * 2 : 16);
    for (size_t at = slot_of(key);; at = (at + 1) & mask()) {
      SLOT& slot = m_slots[at];
      if (slot.key == key) return slot.value;
      if (!slot.key) {
        slot.key = key;
        ++m_size;
        return slot.value;
      }
    }
  }
  size_t size() const { return m_size; }

 private:
  struct SLOT {
    const KEY* key;
    VALUE value;
  };
  static_assert(std::is_trivially_copyable_v<SLOT>);
  size_t mask() const { return m_capacity - 1; }
  // Objects of one 4 KiB page keep their order in a run of 256 slots, one
  // per 16 bytes; the runs of the pages are scattered, so that far-apart
  // objects do not pile up.
  size_t slot_of(const KEY* key) const {
    const uintptr_t grain = reinterpret_cast<uintptr_t>(key) >> 4;
    const size_t page = size_t(((grain >> 8) * 0x9E3779B97F4A7C15ull) >> 32);
    return ((page << 8) | (grain & 255)) & mask();
  }
  void rehash(size_t capacity) {
    OSI_HUGE_BLOCK old(capacity * sizeof(SLOT));
    std::swap(old, m_block);
    m_slots = reinterpret_cast<SLOT*>(m_block.data());
    std::swap(capacity, m_capacity);
    m_size = 0;
    const SLOT* old_slots = reinterpret_cast<const SLOT*>(old.data());
    for (size_t at = 0; at < capacity; ++at)
      if (old_slots[at].key) (*this)[old_slots[at].key] = old_slots[at].value;
  }

  OSI_HUGE_BLOCK m_block;
  SLOT* m_slots = nullptr;
  size_t m_capacity = 0;
  size_t m_size = 0;
};
