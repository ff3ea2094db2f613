// A map from object addresses to small values, kept in one open-addressed
// array: a lookup in a netlist of a million instances costs one memory access
// where a node-based map costs several. Objects made one after another (the
// kit's instances) get neighbouring slots, so lookups of neighbours hit the
// same memory. The array comes zeroed from calloc: the system's fresh pages
// are zero already, so a large table is not written once before its first
// use. Keys and values are plain pointers or numbers, zero when empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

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
  struct FREE {
    void operator()(SLOT* slots) const { std::free(slots); }
  };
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
    std::unique_ptr<SLOT[], FREE> old(static_cast<SLOT*>(std::calloc(capacity, sizeof(SLOT))));
    if (!old) throw std::bad_alloc();
    old.swap(m_slots);
    std::swap(capacity, m_capacity);
    m_size = 0;
    for (size_t at = 0; at < capacity; ++at)
      if (old[at].key) (*this)[old[at].key] = old[at].value;
  }

  std::unique_ptr<SLOT[], FREE> m_slots;
  size_t m_capacity = 0;
  size_t m_size = 0;
};
