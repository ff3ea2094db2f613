// Memory of parse trees. Every node, list and name lives here and goes away
// with the arena at once, so a parse that stops half way leaks nothing and
// needs no clean-up code.
#pragma once

#include <algorithm>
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
  ~VhdlArena() { RunDestructors(); }

  template <class T, class... Args>
  T* Make(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    void* at = Allocate(sizeof(T), alignof(T));
    T* object = new (at) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>) {
      void* record = Allocate(sizeof(DESTRUCTOR), alignof(DESTRUCTOR));
      m_destructors = new (record) DESTRUCTOR{object, [](void* p) { static_cast<T*>(p)->~T(); }, m_destructors};
    }
    return object;
  }

  // Room for count objects of a trivially destructible type.
  template <class T>
  T* MakeArray(size_t count) {
    static_assert(std::is_trivially_destructible_v<T>);
    return count ? static_cast<T*>(Allocate(sizeof(T) * count, alignof(T))) : nullptr;
  }

  // A zero-terminated copy of length bytes of text.
  char* Copy(const char* text, size_t length) {
    char* copy = static_cast<char*>(Allocate(length + 1, 1));
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
  }
  char* Copy(const char* text) { return text ? Copy(text, std::strlen(text)) : nullptr; }

  // Drops every object and keeps the memory for what comes next.
  void Reset() {
    RunDestructors();
    m_large.clear();
    m_current = 0;
    m_offset = 0;
  }

 private:
  // Chunks grow from small to large: most arenas are small, a few are big.
  // The largest stays small: a file's arena lives as long as its units, and
  // the unused end of its last chunk with it.
  static constexpr size_t kFirstChunk = 1024;
  static constexpr size_t kLargestChunk = 8 * 1024;

  // Kept in the arena itself, newest first.
  struct DESTRUCTOR {
    void* object;
    void (*destroy)(void*);
    const DESTRUCTOR* next;
  };

  struct CHUNK {
    std::unique_ptr<char[]> memory;
    size_t size;
  };

  void RunDestructors() {
    // Objects go in reverse order of making, as scopes would.
    for (const DESTRUCTOR* d = m_destructors; d; d = d->next) d->destroy(d->object);
    m_destructors = nullptr;
  }

  // Chunks come from operator new[], aligned for any fundamental type.
  void* Allocate(size_t size, size_t align) {
    if (m_current < m_chunks.size()) {
      const size_t at = (m_offset + align - 1) & ~(align - 1);
      if (at + size <= m_chunks[m_current].size) {
        m_offset = at + size;
        return m_chunks[m_current].memory.get() + at;
      }
      // A large object gets memory of its own; the current chunk's rest stays
      // in use.
      if (size > kLargestChunk / 4) return Dedicated(size);
      // The next chunk a Reset kept, when it is large enough.
      while (++m_current < m_chunks.size())
        if (size <= m_chunks[m_current].size) {
          m_offset = size;
          return m_chunks[m_current].memory.get();
        }
    }
    const size_t next = m_chunks.empty() ? kFirstChunk : std::min(m_chunks.back().size * 2, kLargestChunk);
    const size_t chunk = std::max(size, next);
    m_chunks.push_back({std::make_unique_for_overwrite<char[]>(chunk), chunk});
    m_current = m_chunks.size() - 1;
    m_offset = size;
    return m_chunks.back().memory.get();
  }

  void* Dedicated(size_t size) {
    m_large.push_back(std::make_unique_for_overwrite<char[]>(size));
    return m_large.back().get();
  }

  std::vector<CHUNK> m_chunks;
  std::vector<std::unique_ptr<char[]>> m_large;
  const DESTRUCTOR* m_destructors = nullptr;
  size_t m_current = 0;
  size_t m_offset = 0;
};

}  // namespace Verific
