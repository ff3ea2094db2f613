// Insertion-ordered map. See OrderedTable.h for the walking rules.
#pragma once

#include "verific/containers/OrderedTable.h"

namespace Verific {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class Map : public OrderedTable<K, V, Hash, Eq> {
  using Base = OrderedTable<K, V, Hash, Eq>;

 public:
  // Adds the pair; an existing key keeps its value unless overwrite is set.
  // Answers true when the key was new.
  bool Insert(const K& key, const V& value, bool overwrite = false) {
    auto [entry, added] = Base::Add(key, value);
    if (!added && overwrite) entry->value = value;
    return added;
  }
  // Puts value under key. An equal key there already keeps its walking
  // position but gives way to this one (keys may point into their values);
  // answers the value it replaces, or a default-made value.
  V Exchange(const K& key, const V& value) {
    auto [entry, added] = Base::Add(key, value);
    if (added) return V();
    V replaced = entry->value;
    entry->key = key;
    entry->value = value;
    return replaced;
  }
  V* Find(const K& key) {
    auto* entry = Base::FindEntry(key);
    return entry ? &entry->value : nullptr;
  }
  const V* Find(const K& key) const {
    auto* entry = Base::FindEntry(key);
    return entry ? &entry->value : nullptr;
  }
  // The value of key, or a default-made value when the key is absent.
  V GetValue(const K& key) const {
    const V* found = Find(key);
    return found ? *found : V();
  }
  bool Contains(const K& key) const { return Base::FindEntry(key) != nullptr; }
  bool Remove(const K& key) { return Base::Erase(key); }
  void Reset() { Base::ClearAll(); }
};

// Maps keyed by C strings compared by content, with and without case.
template <class V>
using StringMap = Map<const char*, V, CStringHash, CStringEqual>;
template <class V>
using CaseInsensitiveStringMap = Map<const char*, V, CStringCaseHash, CStringCaseEqual>;

}  // namespace Verific
