// The hash table behind Map and Set: entries kept in insertion order, found by
// key through an open-addressing index of entry numbers. A table of a few
// entries has no index and is searched in order: thousands of small tables
// (the architectures of each entity) would otherwise carry one each.
//
// Walking is safe while the walk changes the table: removing any entry (the
// current one included) leaves a hole that walks skip, and entries added during
// a walk are visited by a forward walk, never by a reverse one. Holes are
// compacted away only when no walk is active.
//
// A table of objects can be keyed by the object pointer and hashed by a field
// of the object (its name): FindEntryWith searches by that field, and Rehome
// moves an entry whose field changed without changing its walking position.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "verific/util/Strings.h"

namespace Verific {

// Hash and equality for C-string keys, by content.
struct CStringHash {
  size_t operator()(const char* s) const noexcept {
    size_t h = 1469598103934665603ull;
    for (; s && *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 1099511628211ull;
    return h;
  }
};
struct CStringEqual {
  bool operator()(const char* a, const char* b) const noexcept {
    return a == b || (a && b && std::strcmp(a, b) == 0);
  }
};
// Hash and equality for C-string keys ignoring ASCII case.
struct CStringCaseHash {
  size_t operator()(const char* s) const noexcept {
    size_t h = 1469598103934665603ull;
    for (; s && *s; ++s) h = (h ^ static_cast<unsigned char>(Strings::LowerCase(*s))) * 1099511628211ull;
    return h;
  }
};
struct CStringCaseEqual {
  bool operator()(const char* a, const char* b) const noexcept {
    if (a == b) return true;
    if (!a || !b) return false;
    for (;; ++a, ++b) {
      if (Strings::LowerCase(*a) != Strings::LowerCase(*b)) return false;
      if (!*a) return true;
    }
  }
};

struct NoValue {};

template <class K, class V, class Hash, class Eq>
class OrderedTable {
 public:
  struct Entry {
    K key;
    [[no_unique_address]] V value;
  };

  OrderedTable() = default;
  OrderedTable(const OrderedTable& other) { CopyFrom(other); }
  OrderedTable& operator=(const OrderedTable& other) {
    if (this != &other) {
      ClearAll();
      CopyFrom(other);
    }
    return *this;
  }
  // A table moved from is left empty; its walkers stay its own.
  OrderedTable(OrderedTable&& other) noexcept { TakeFrom(other); }
  OrderedTable& operator=(OrderedTable&& other) noexcept {
    if (this != &other) TakeFrom(other);
    return *this;
  }

  size_t Size() const { return m_live; }
  bool Empty() const { return m_live == 0; }

  Entry* FindEntry(const K& key) {
    const uint32_t at = Lookup(key);
    return at == kNone ? nullptr : &m_slots[at].entry;
  }
  const Entry* FindEntry(const K& key) const { return const_cast<OrderedTable*>(this)->FindEntry(key); }

  // Adds key with value unless the key is present; answers the entry and
  // whether it was added.
  std::pair<Entry*, bool> Add(const K& key, const V& value) {
    const size_t hash = m_hash(key);
    const uint32_t found = Lookup(key, hash);
    if (found != kNone) return {&m_slots[found].entry, false};
    MaybeCompact();
    if (!m_index.empty() || m_slots.size() >= kUnindexedSlots) {
      if ((m_slots.size() + 1) * 2 > m_index.size())
        Rehash(m_index.empty() ? 16 : m_index.size() * 2);
      else if (IndexCrowded())
        Rehash(m_index.size());
    }
    m_slots.push_back(Slot{Entry{key, value}, uint32_t(hash), true});
    if (!m_index.empty()) PlaceInIndex(uint32_t(m_slots.size() - 1), hash);
    ++m_live;
    return {&m_slots.back().entry, true};
  }

  // Room for more entries, added next: an addition at least as large as
  // the table sizes the slots and the index once for all of them (a table
  // of a million ports would otherwise keep up to twice what it holds); a
  // smaller one is left to the usual doubling, so that many small additions
  // do not each copy the table.
  void Reserve(size_t more) {
    const size_t total = m_slots.size() + more;
    if (more < m_slots.size() || total <= m_slots.capacity()) return;
    m_slots.reserve(total);
    if (m_index.empty() && total < kUnindexedSlots) return;
    size_t buckets = m_index.empty() ? 16 : m_index.size();
    while (buckets < total * 2) buckets *= 2;
    if (buckets != m_index.size()) Rehash(buckets);
  }

  // The entry whose key satisfies match, searched under hash (what the table's
  // Hash gives for such a key), or null.
  template <class Match>
  Entry* FindEntryWith(size_t hash, Match match) {
    const uint32_t at = LookupWith(hash, match);
    return at == kNone ? nullptr : &m_slots[at].entry;
  }

  // The hash of the entry satisfying match, stored under old_hash, changed:
  // files it under the hash its key gives now. False when no entry matched.
  template <class Match>
  bool Rehome(size_t old_hash, Match match) {
    if (m_index.empty()) {
      const uint32_t slot = ScanFor(old_hash, match);
      if (slot == kNone) return false;
      m_slots[slot].hash = uint32_t(m_hash(m_slots[slot].entry.key));
      return true;
    }
    const int64_t cell = CellWith(old_hash, match);
    if (cell < 0) return false;
    const uint32_t slot = m_index[size_t(cell)] - 1;
    m_index[size_t(cell)] = kDeleted;
    ++m_deleted;
    m_slots[slot].hash = uint32_t(m_hash(m_slots[slot].entry.key));
    if (IndexCrowded())
      Rehash(m_index.size());
    else
      PlaceInIndex(slot, m_slots[slot].hash);
    return true;
  }

  bool Erase(const K& key) {
    const size_t hash = m_hash(key);
    if (m_index.empty()) {
      const uint32_t slot = ScanFor(hash, [&](const K& other) { return m_eq(other, key); });
      if (slot == kNone) return false;
      m_slots[slot].live = false;
      --m_live;
      MaybeCompact();
      return true;
    }
    const size_t mask = m_index.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint32_t cell = m_index[i];
      if (cell == kEmpty) return false;
      if (cell != kDeleted && m_slots[cell - 1].hash == uint32_t(hash) && m_eq(m_slots[cell - 1].entry.key, key)) {
        m_slots[cell - 1].live = false;
        m_index[i] = kDeleted;
        ++m_deleted;
        --m_live;
        MaybeCompact();
        return true;
      }
    }
  }

  void ClearAll() {
    if (m_walkers) {
      for (Slot& s : m_slots) s.live = false;
      std::fill(m_index.begin(), m_index.end(), kEmpty);
      m_live = 0;
      m_deleted = 0;
      return;
    }
    m_slots.clear();
    m_index.clear();
    m_live = 0;
    m_deleted = 0;
  }

  // Forward and reverse walks. An iterator keeps the table from compacting.
  template <class T, bool Reverse>
  class Iter {
   public:
    using Owner = std::conditional_t<std::is_const_v<T>, const OrderedTable, OrderedTable>;
    Iter(Owner* table, size_t at) : m_table(table), m_at(at), m_start_size(table ? table->m_slots.size() : 0) {
      Hold();
      Settle();
    }
    Iter(const Iter& o) : m_table(o.m_table), m_at(o.m_at), m_start_size(o.m_start_size) { Hold(); }
    Iter& operator=(const Iter& o) {
      if (this != &o) {
        Release();
        m_table = o.m_table;
        m_at = o.m_at;
        m_start_size = o.m_start_size;
        Hold();
      }
      return *this;
    }
    ~Iter() { Release(); }
    T& operator*() const { return m_table->m_slots[Index()].entry; }
    T* operator->() const { return &m_table->m_slots[Index()].entry; }
    Iter& operator++() {
      ++m_at;
      Settle();
      return *this;
    }
    bool operator==(const Iter& o) const { return AtEnd() == o.AtEnd() && (AtEnd() || m_at == o.m_at); }
    bool operator!=(const Iter& o) const { return !(*this == o); }

   private:
    // Reverse walks count m_at from the back, fixed to the size at the start.
    size_t Index() const { return Reverse ? m_start_size - 1 - m_at : m_at; }
    bool AtEnd() const { return !m_table || m_at >= Limit(); }
    size_t Limit() const { return Reverse ? m_start_size : m_table->m_slots.size(); }
    void Settle() {
      while (!AtEnd() && !m_table->m_slots[Index()].live) ++m_at;
    }
    void Hold() {
      if (m_table) ++m_table->m_walkers;
    }
    void Release() {
      if (m_table) --m_table->m_walkers;
    }
    Owner* m_table;
    size_t m_at;
    size_t m_start_size;
  };

  using iterator = Iter<Entry, false>;
  using const_iterator = Iter<const Entry, false>;
  using reverse_iterator = Iter<Entry, true>;
  using const_reverse_iterator = Iter<const Entry, true>;

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(nullptr, 0); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(nullptr, 0); }

  template <class It, class Owner>
  struct Range {
    Owner* table;
    It begin() const { return It(table, 0); }
    It end() const { return It(nullptr, 0); }
  };
  Range<reverse_iterator, OrderedTable> Reverse() { return {this}; }
  Range<const_reverse_iterator, const OrderedTable> Reverse() const { return {this}; }

  // The first and last live entries, or null.
  Entry* First() {
    for (Slot& s : m_slots)
      if (s.live) return &s.entry;
    return nullptr;
  }
  Entry* Last() {
    for (size_t i = m_slots.size(); i-- > 0;)
      if (m_slots[i].live) return &m_slots[i].entry;
    return nullptr;
  }

 private:
  static constexpr uint32_t kEmpty = 0;
  static constexpr uint32_t kDeleted = 0xFFFFFFFFu;
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  // Slots (removed ones too) a table holds before it gets an index.
  static constexpr size_t kUnindexedSlots = 8;

  // The low 32 bits of the hash are kept: enough to place and to screen, and
  // small slots keep big tables of objects compact.
  struct Slot {
    Entry entry;
    uint32_t hash;
    bool live;
  };

  uint32_t Lookup(const K& key) const { return Lookup(key, m_hash(key)); }
  uint32_t Lookup(const K& key, size_t hash) const {
    return LookupWith(hash, [&](const K& other) { return m_eq(other, key); });
  }
  template <class Match>
  uint32_t LookupWith(size_t hash, Match match) const {
    if (m_index.empty()) return ScanFor(hash, match);
    const int64_t cell = CellWith(hash, match);
    return cell < 0 ? kNone : m_index[size_t(cell)] - 1;
  }
  // The live slot satisfying match in a table without an index, or kNone.
  template <class Match>
  uint32_t ScanFor(size_t hash, Match match) const {
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i].live && m_slots[i].hash == uint32_t(hash) && match(m_slots[i].entry.key)) return uint32_t(i);
    return kNone;
  }
  // The index cell holding the entry that satisfies match, or -1.
  template <class Match>
  int64_t CellWith(size_t hash, Match match) const {
    if (m_index.empty()) return -1;
    const size_t mask = m_index.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint32_t cell = m_index[i];
      if (cell == kEmpty) return -1;
      if (cell != kDeleted && m_slots[cell - 1].hash == uint32_t(hash) && match(m_slots[cell - 1].entry.key))
        return int64_t(i);
    }
  }

  void PlaceInIndex(uint32_t slot, uint32_t hash) {
    const size_t mask = m_index.size() - 1;
    size_t i = hash & mask;
    while (m_index[i] != kEmpty && m_index[i] != kDeleted) i = (i + 1) & mask;
    if (m_index[i] == kDeleted) --m_deleted;
    m_index[i] = slot + 1;
  }

  // Searches stop only at an empty cell, so removed cells are reclaimed before
  // they and the live ones leave too few: re-keying an entry over and over
  // leaves a removed cell each time without adding a slot.
  bool IndexCrowded() const { return (m_live + m_deleted + 1) * 4 > m_index.size() * 3; }

  void Rehash(size_t buckets) {
    while (buckets < (m_slots.size() + 1) * 2) buckets *= 2;
    m_index.assign(buckets, kEmpty);
    m_deleted = 0;
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i].live) PlaceInIndex(uint32_t(i), m_slots[i].hash);
  }

  // Drops holes left by removals once they outnumber the live entries.
  void MaybeCompact() {
    const size_t dead = m_slots.size() - m_live;
    if (m_walkers || dead < 16 || dead < m_live) return;
    size_t out = 0;
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i].live) {
        if (out != i) m_slots[out] = std::move(m_slots[i]);
        ++out;
      }
    m_slots.resize(out);
    if (out < kUnindexedSlots) {
      m_index = {};
      m_deleted = 0;
    } else {
      Rehash(16);
    }
  }

  void CopyFrom(const OrderedTable& other) {
    for (const Slot& s : other.m_slots)
      if (s.live) Add(s.entry.key, s.entry.value);
  }

  void TakeFrom(OrderedTable& other) noexcept {
    m_slots = std::move(other.m_slots);
    m_index = std::move(other.m_index);
    m_live = std::exchange(other.m_live, 0);
    m_deleted = std::exchange(other.m_deleted, 0);
    other.m_slots.clear();
    other.m_index.clear();
  }

  std::vector<Slot> m_slots;
  std::vector<uint32_t> m_index;  // 0 empty, kDeleted, else slot number + 1
  size_t m_live = 0;
  size_t m_deleted = 0;  // removed cells of the index
  mutable size_t m_walkers = 0;
  [[no_unique_address]] Hash m_hash;
  [[no_unique_address]] Eq m_eq;
};

}  // namespace Verific
