// Tables of database objects keyed by the object and hashed by its name, so a
// table entry is one pointer: found by name, walked in insertion order, and
// re-keyed in place on rename. Unnamed objects (nets) are hashed by address and
// never found by name.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "verific/containers/Set.h"

namespace Verific {

// A well-spread hash for pointer keys (aligned addresses have empty low bits).
struct PointerHash {
  size_t operator()(const void* p) const noexcept {
    uint64_t h = uint64_t(uintptr_t(p));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h);
  }
};

template <class T>
using PointerSet = Set<T*, PointerHash>;

template <class T>
struct NameHash {
  size_t operator()(const T* object) const noexcept {
    return object->Name() ? CStringHash()(object->Name()) : PointerHash()(object);
  }
};

template <class T>
struct NameEqual {
  bool operator()(const T* a, const T* b) const noexcept {
    return a == b || (a->Name() && b->Name() && std::strcmp(a->Name(), b->Name()) == 0);
  }
};

// Yields the keys of a table walk.
template <class T, class Iter>
class KeyIterator {
 public:
  explicit KeyIterator(Iter it) : m_it(it) {}
  T* operator*() const { return m_it->key; }
  KeyIterator& operator++() {
    ++m_it;
    return *this;
  }
  bool operator!=(const KeyIterator& other) const { return m_it != other.m_it; }

 private:
  Iter m_it;
};

template <class T, class Table>
class KeyRange {
 public:
  explicit KeyRange(Table* table) : m_table(table) {}
  auto begin() const { return KeyIterator<T, typename Table::iterator>(m_table->begin()); }
  auto end() const { return KeyIterator<T, typename Table::iterator>(m_table->end()); }

 private:
  Table* m_table;
};

template <class T, class Table>
class ReverseKeyRange {
 public:
  explicit ReverseKeyRange(Table* table) : m_table(table) {}
  auto begin() const { return KeyIterator<T, typename Table::reverse_iterator>(m_table->Reverse().begin()); }
  auto end() const { return KeyIterator<T, typename Table::reverse_iterator>(m_table->Reverse().end()); }

 private:
  Table* m_table;
};

template <class T>
class NameTable : public Set<T*, NameHash<T>, NameEqual<T>> {
  using Base = Set<T*, NameHash<T>, NameEqual<T>>;

 public:
  T* Find(const char* name) const {
    if (!name) return nullptr;
    auto* entry = const_cast<NameTable*>(this)->FindEntryWith(CStringHash()(name), [name](T* object) {
      return object->Name() && std::strcmp(object->Name(), name) == 0;
    });
    return entry ? entry->key : nullptr;
  }
  // The object was renamed; old_hash is what NameHash gave before.
  void Rekeyed(T* object, size_t old_hash) {
    m_taken.Forget();
    this->Rehome(old_hash, [object](T* other) { return other == object; });
  }
  // replacement, of object's name, takes object's entry (and walking position).
  void Replace(T* object, T* replacement) {
    m_taken.Forget();
    auto* entry = this->FindEntryWith(NameHash<T>()(object), [object](T* other) { return other == object; });
    if (entry) entry->key = replacement;
  }
  bool Remove(T* object) {
    m_taken.Forget();
    return Base::Remove(object);
  }
  void Reset() {
    m_taken.Forget();
    Base::Reset();
  }
  // How many of "<name>_1", "<name>_2", ... are known taken (all of those up
  // to it): forgotten whenever a name may have become free.
  unsigned& TakenNumbers(const std::string& name) { return m_taken.Of(name); }
  KeyRange<T, Base> Objects() { return KeyRange<T, Base>(this); }
  ReverseKeyRange<T, Base> ObjectsReversed() { return ReverseKeyRange<T, Base>(this); }

 private:
  // Made at the first name taken twice; a copy of the table starts without.
  class TAKEN_NUMBERS {
   public:
    TAKEN_NUMBERS() = default;
    TAKEN_NUMBERS(const TAKEN_NUMBERS&) {}
    TAKEN_NUMBERS& operator=(const TAKEN_NUMBERS&) {
      Forget();
      return *this;
    }
    TAKEN_NUMBERS(TAKEN_NUMBERS&&) noexcept = default;
    TAKEN_NUMBERS& operator=(TAKEN_NUMBERS&&) noexcept = default;
    unsigned& Of(const std::string& name) {
      if (!m_numbers) m_numbers = std::make_unique<std::unordered_map<std::string, unsigned>>();
      return (*m_numbers)[name];
    }
    void Forget() { m_numbers.reset(); }

   private:
    std::unique_ptr<std::unordered_map<std::string, unsigned>> m_numbers;
  };
  TAKEN_NUMBERS m_taken;
};

// Renames object through set_name and re-keys table (null: no table); false
// when another object of the table has the name.
template <class T, class SetName>
bool RenameInTable(NameTable<T>* table, T* object, const char* name, SetName set_name) {
  if (table && name) {
    T* other = table->Find(name);
    if (other && other != object) return false;
  }
  const size_t old_hash = NameHash<T>()(object);
  set_name(name);
  if (table) table->Rekeyed(object, old_hash);
  return true;
}

// Enters object under its name or, when another object of the table has the
// name, under the first free "<name>_<n>" (n from 1), given to the object
// through set_name.
// The numbers known taken are passed over: many objects of one name made
// the search quadratic.
template <class T, class SetName>
void InsertUnderFreeName(NameTable<T>& table, T* object, SetName set_name) {
  if (table.Insert(object)) return;
  const std::string base = object->Name();
  unsigned& taken = table.TakenNumbers(base);
  for (unsigned n = taken + 1;; ++n) {
    const std::string candidate = base + "_" + std::to_string(n);
    taken = n;
    if (table.Find(candidate.c_str())) continue;
    set_name(candidate.c_str());
    table.Insert(object);
    return;
  }
}

template <class T>
KeyRange<T, PointerSet<T>> ObjectsOf(PointerSet<T>& set) {
  return KeyRange<T, PointerSet<T>>(&set);
}

}  // namespace Verific
