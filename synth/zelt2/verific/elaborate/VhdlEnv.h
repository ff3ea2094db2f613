// The values of generics and generate parameters by their declaration. An
// entity may have tens of thousands of generics: the values are one array in
// the order they were given, found through a table of their places, so that
// making, reading and dropping them costs no allocation and no cache miss per
// value. A reference into it holds until the next new key.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Verific {

class VhdlIdDef;

template <class VALUE>
class VHDL_ENV_OF {
 public:
  using value_type = std::pair<const VhdlIdDef*, VALUE>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  iterator begin() { return m_entries.data(); }
  iterator end() { return m_entries.data() + m_entries.size(); }
  const_iterator begin() const { return m_entries.data(); }
  const_iterator end() const { return m_entries.data() + m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  size_t size() const { return m_entries.size(); }

  // Room for count keys, added without moving the values.
  void reserve(size_t count) {
    m_entries.reserve(count);
    if (Full(count)) Rebuild(count);
  }

  iterator find(const VhdlIdDef* key) {
    const size_t slot = Slot(key);
    return m_slots.empty() || m_slots[slot] == kEmpty ? end() : begin() + m_slots[slot];
  }
  const_iterator find(const VhdlIdDef* key) const { return const_cast<VHDL_ENV_OF*>(this)->find(key); }
  size_t count(const VhdlIdDef* key) const { return find(key) != end(); }

  VALUE& operator[](const VhdlIdDef* key) { return try_emplace(key).first->second; }

  // The key's entry, made with a default value when new (true).
  std::pair<iterator, bool> try_emplace(const VhdlIdDef* key) {
    if (Full(m_entries.size() + 1)) Rebuild(m_entries.size() + 1);
    uint32_t& slot = m_slots[Slot(key)];
    const bool made = slot == kEmpty;
    if (made) {
      slot = uint32_t(m_entries.size());
      m_entries.emplace_back(key, VALUE{});
    }
    return {begin() + slot, made};
  }

  // The last entry takes the place of the one erased.
  void erase(const VhdlIdDef* key) {
    const size_t slot = m_slots.empty() ? 0 : Slot(key);
    if (m_slots.empty() || m_slots[slot] == kEmpty) return;
    const uint32_t place = m_slots[slot];
    const uint32_t last = uint32_t(m_entries.size() - 1);
    if (place != last) {
      m_slots[Slot(m_entries[last].first)] = place;
      m_entries[place] = std::move(m_entries[last]);
    }
    m_entries.pop_back();
    Vacate(slot);
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;

  // At most half of the slots in use: probes stay short.
  bool Full(size_t count) const { return count * 2 > m_slots.size(); }

  // The key's slot, or the empty slot where it would go.
  size_t Slot(const VhdlIdDef* key) const {
    if (m_slots.empty()) return 0;
    const size_t mask = m_slots.size() - 1;
    size_t slot = Home(key);
    while (m_slots[slot] != kEmpty && m_entries[m_slots[slot]].first != key) slot = (slot + 1) & mask;
    return slot;
  }

  size_t Home(const VhdlIdDef* key) const {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9e3779b97f4a7c15ull) >> 32) & (m_slots.size() - 1);
  }

  // Empties a slot, moving back the later slots of its run that would
  // otherwise no longer be found from their home slot.
  void Vacate(size_t hole) {
    const size_t mask = m_slots.size() - 1;
    for (size_t next = (hole + 1) & mask; m_slots[next] != kEmpty; next = (next + 1) & mask) {
      const size_t home = Home(m_entries[m_slots[next]].first);
      if (((next - home) & mask) < ((next - hole) & mask)) continue;
      m_slots[hole] = m_slots[next];
      hole = next;
    }
    m_slots[hole] = kEmpty;
  }

  void Rebuild(size_t count) {
    size_t slots = 16;
    while (slots < count * 2) slots *= 2;
    m_slots.assign(slots, kEmpty);
    for (size_t k = 0; k < m_entries.size(); ++k) m_slots[Slot(m_entries[k].first)] = uint32_t(k);
  }

  std::vector<value_type> m_entries;  // in the order the keys came
  std::vector<uint32_t> m_slots;      // places in m_entries; a power of two of them
};

}  // namespace Verific
