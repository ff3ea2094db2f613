// Record numbers by key, for tables of thousands of records where a map node
// and a copy of the key per record would cost more than the records: slots
// of a record number and its key's hash, open-addressed and at most half
// full. The keys stay in the owner's records; a probe asks about a record
// only when the hashes agree, and growing moves slots without reading any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GEN_RECORD_INDEX {
 public:
  static constexpr uint32_t NONE = ~uint32_t(0);
  struct SLOT {
    uint32_t record = NONE;
    uint32_t hash = 0;
  };

  // Room for that many records.
  void reserve(size_t records) {
    if ((records + 1) * 2 <= m_slots.size()) return;
    size_t size = m_slots.empty() ? 64 : m_slots.size();
    while ((records + 1) * 2 > size) size *= 2;
    std::vector<SLOT> old(size);
    old.swap(m_slots);
    for (const SLOT& slot : old)
      if (slot.record != NONE) m_slots[free_slot(slot.hash)] = slot;
  }
  // The slot of the key (has(record) tells whether a record holds it): its
  // record's, or the empty one where a new record of the key goes. Needs
  // room reserved for that record.
  template <class HAS>
  SLOT& slot(uint32_t hash, HAS has) {
    return m_slots[slot_of(hash, has)];
  }
  // The record holding the key, or NONE.
  template <class HAS>
  uint32_t find(uint32_t hash, HAS has) const {
    return m_slots.empty() ? NONE : m_slots[slot_of(hash, has)].record;
  }
  // Every record's slot, for renumbering.
  template <class VISIT>
  void for_each(VISIT visit) {
    for (SLOT& slot : m_slots)
      if (slot.record != NONE) visit(slot);
  }
  // Empties the table, keeping its room.
  void clear() { m_slots.assign(m_slots.size(), SLOT()); }

 private:
  template <class HAS>
  size_t slot_of(uint32_t hash, HAS has) const {
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].record != NONE && !(m_slots[at].hash == hash && has(m_slots[at].record))) at = (at + 1) & mask;
    return at;
  }
  size_t free_slot(uint32_t hash) const {
    const size_t mask = m_slots.size() - 1;
    size_t at = hash & mask;
    while (m_slots[at].record != NONE) at = (at + 1) & mask;
    return at;
  }

  std::vector<SLOT> m_slots;  // power-of-two size
};
