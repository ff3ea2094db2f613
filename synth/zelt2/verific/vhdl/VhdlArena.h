// Memory of one design unit's parse tree. Every node, list and name of a unit
// lives here and goes away with the unit at once, so a parse that stops half
// way through a unit leaks nothing and needs no clean-up code.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Verific {

class VhdlArena {
 public:
  VhdlArena() = default;
  VhdlArena(const VhdlArena&) = delete;
  VhdlArena& operator=(const VhdlArena&) = delete;
  ~VhdlArena() {
    // Objects go in reverse order of making, as scopes would.
    for (auto it = m_destructors.rbegin(); it != m_destructors.rend(); ++it) it->destroy(it->object);
  }

  template <class T, class... Args>
  T* Make(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    void* at = Allocate(sizeof(T), alignof(T));
    T* object = new (at) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>)
      m_destructors.push_back({object, [](void* p) { static_cast<T*>(p)->~T(); }});
    return object;
  }

  // A zero-terminated copy of length bytes of text.
  char* Copy(const char* text, size_t length) {
    char* copy = static_cast<char*>(Allocate(length + 1, 1));
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
  }
  char* Copy(const char* text) { return text ? Copy(text, std::strlen(text)) : nullptr; }

  size_t BytesUsed() const { return m_used; }

 private:
  static constexpr size_t kChunk = 32 * 1024;

  struct DESTRUCTOR {
    void* object;
    void (*destroy)(void*);
  };

  // Chunks come from operator new[], aligned for any fundamental type.
  void* Allocate(size_t size, size_t align) {
    size_t at = (m_offset + align - 1) & ~(align - 1);
    if (m_chunks.empty() || at + size > m_chunk_size) {
      m_chunk_size = size > kChunk ? size : kChunk;
      m_chunks.push_back(std::make_unique<char[]>(m_chunk_size));
      at = 0;
    }
    m_offset = at + size;
    m_used += size;
    return m_chunks.back().get() + at;
  }

  std::vector<std::unique_ptr<char[]>> m_chunks;
  std::vector<DESTRUCTOR> m_destructors;
  size_t m_chunk_size = 0;
  size_t m_offset = 0;
  size_t m_used = 0;
};

}  // namespace Verific
