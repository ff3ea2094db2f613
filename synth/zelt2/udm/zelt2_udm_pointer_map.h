// A map from object addresses to small values, kept in one open-addressed
// array: a lookup in a netlist of a million instances costs one memory access
// where a node-based map costs several. Objects made one after another (the
// kit's instances) get neighbouring slots, so lookups of neighbours hit the
// same memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class KEY, class VALUE>
class ZELT_UDM_POINTER_MAP {
 public:
  // Room for count entries without growing.
  void reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > m_slots.size()) rehash(capacity);
  }
  // The value of key, or null.
  VALUE* find(const KEY* key) {
    if (m_slots.empty()) return nullptr;
    for (size_t at = slot_of(key);; at = (at + 1) & mask()) {
      SLOT& slot = m_slots[at];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }
  // The value of key, default-made when it was absent.
  VALUE& operator[](const KEY* key) {
    if ((m_size + 1) * 2 > m_slots.size()) rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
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
    const KEY* key = nullptr;
    VALUE value{};
  };
  size_t mask() const { return m_slots.size() - 1; }
  // Objects of one 4 KiB page keep their order in a run of 256 slots, one
  // per 16 bytes; the runs of the pages are scattered, so that far-apart
  // objects do not pile up.
  size_t slot_of(const KEY* key) const {
    const uintptr_t grain = reinterpret_cast<uintptr_t>(key) >> 4;
    const size_t page = size_t(((grain >> 8) * 0x9E3779B97F4A7C15ull) >> 32);
    return ((page << 8) | (grain & 255)) & mask();
  }
  void rehash(size_t capacity) {
    std::vector<SLOT> old(capacity);
    old.swap(m_slots);
    m_size = 0;
    for (const SLOT& slot : old)
      if (slot.key) (*this)[slot.key] = slot.value;
  }

  std::vector<SLOT> m_slots;
  size_t m_size = 0;
};
