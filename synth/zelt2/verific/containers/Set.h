// Insertion-ordered set. See OrderedTable.h for the walking rules.
#pragma once

#include "verific/containers/OrderedTable.h"

namespace Verific {

template <class K, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class Set : public OrderedTable<K, NoValue, Hash, Eq> {
  using Base = OrderedTable<K, NoValue, Hash, Eq>;

 public:
  // Answers true when the key was new.
  bool Insert(const K& key) { return Base::Add(key, NoValue{}).second; }
  bool Contains(const K& key) const { return Base::FindEntry(key) != nullptr; }
  bool Remove(const K& key) { return Base::Erase(key); }
  void Reset() { Base::ClearAll(); }
};

using StringSet = Set<const char*, CStringHash, CStringEqual>;
using CaseInsensitiveStringSet = Set<const char*, CStringCaseHash, CStringCaseEqual>;

}  // namespace Verific
