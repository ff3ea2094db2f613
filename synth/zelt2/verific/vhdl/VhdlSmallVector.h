// A vector of trivially copyable items that keeps its first N in place, for
// the short lists name lookup and overload resolution make by the thousand.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace Verific {

template <class T, unsigned N>
class VhdlSmallVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  VhdlSmallVector() = default;
  VhdlSmallVector(const VhdlSmallVector& other) { assign(other.begin(), other.end()); }
  VhdlSmallVector& operator=(const VhdlSmallVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  ~VhdlSmallVector() {
    if (m_data != Inline()) std::free(m_data);
  }

  unsigned size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* begin() { return m_data; }
  T* end() { return m_data + m_size; }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + m_size; }
  T& operator[](unsigned i) { return m_data[i]; }
  const T& operator[](unsigned i) const { return m_data[i]; }
  T& front() { return m_data[0]; }
  const T& front() const { return m_data[0]; }
  void clear() { m_size = 0; }

  void push_back(const T& item) {
    if (m_size == m_capacity) Grow(m_capacity * 2);
    m_data[m_size++] = item;
  }
  void assign(unsigned count, const T& item) {
    clear();
    for (unsigned i = 0; i < count; ++i) push_back(item);
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    for (; first != last; ++first) push_back(*first);
  }
  // Removes the item at position, keeping the order of the others.
  void erase(T* position) {
    std::memmove(position, position + 1, sizeof(T) * size_t(end() - position - 1));
    --m_size;
  }
  void swap(VhdlSmallVector& other) {
    VhdlSmallVector copy(*this);
    *this = other;
    other = copy;
  }

 private:
  T* Inline() { return reinterpret_cast<T*>(m_inline); }
  void Grow(unsigned capacity) {
    T* data = static_cast<T*>(std::malloc(sizeof(T) * capacity));
    if (!data) throw std::bad_alloc();
    std::memcpy(static_cast<void*>(data), m_data, sizeof(T) * m_size);
    if (m_data != Inline()) std::free(m_data);
    m_data = data;
    m_capacity = capacity;
  }

  // Raw room: the items are made as they are added.
  alignas(T) unsigned char m_inline[N * sizeof(T)];
  T* m_data = reinterpret_cast<T*>(m_inline);
  unsigned m_size = 0;
  unsigned m_capacity = N;
};

class VhdlIdDef;
using VhdlIdVector = VhdlSmallVector<VhdlIdDef*, 8>;

}  // namespace Verific
