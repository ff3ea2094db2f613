// Growable array with the kit's operation names.
#pragma once

#include <cstddef>
#include <vector>

namespace Verific {

// Wraps std::vector. At and [] both index the vector directly, so any index must be below Size().
// GetLast and RemoveLast need a non-empty array.
template <class T>
class Array {
 public:
  Array() = default;
  explicit Array(size_t reserve) { m_items.reserve(reserve); }

  size_t Size() const { return m_items.size(); }
  bool Empty() const { return m_items.empty(); }
  T& At(size_t i) { return m_items[i]; }
  const T& At(size_t i) const { return m_items[i]; }
  T& operator[](size_t i) { return m_items[i]; }
  const T& operator[](size_t i) const { return m_items[i]; }
  T& GetLast() { return m_items.back(); }
  const T& GetLast() const { return m_items.back(); }

  // Room for more items, added next; as OrderedTable::Reserve, only an
  // addition at least as large as the array is reserved exactly.
  void Reserve(size_t more) {
    // With 10 items, Reserve(4) does nothing, while Reserve(12) grows the capacity to at least 22.
    if (more >= m_items.size()) m_items.reserve(m_items.size() + more);
  }
  void Insert(const T& item) { m_items.push_back(item); }
  void InsertFirst(const T& item) { m_items.insert(m_items.begin(), item); }
  // Items from position i onward shift up by one, so inserting costs time linear in the items
  // after i. InsertFirst shifts all of them.
  void InsertAt(size_t i, const T& item) { m_items.insert(m_items.begin() + ptrdiff_t(i), item); }
  void Remove(size_t i) { m_items.erase(m_items.begin() + ptrdiff_t(i)); }
  T RemoveLast() {
    T last = m_items.back();
    m_items.pop_back();
    return last;
  }
  void Reset() { m_items.clear(); }

  auto begin() { return m_items.begin(); }
  auto end() { return m_items.end(); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  auto rbegin() { return m_items.rbegin(); }
  auto rend() { return m_items.rend(); }

  // Holds a pointer to the array, valid only while the array lives. A loop over a.Reverse() visits
  // the items from last to first.
  struct ReverseRange {
    Array* array;
    auto begin() const { return array->m_items.rbegin(); }
    auto end() const { return array->m_items.rend(); }
  };
  ReverseRange Reverse() { return {this}; }

 private:
  std::vector<T> m_items;
};

}  // namespace Verific
