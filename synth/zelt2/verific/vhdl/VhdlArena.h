// Memory of parse trees. Every node, list and name lives here and goes away
// with the arena at once, so a parse that stops half way leaks nothing and
// needs no clean-up code.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "verific/util/HugeRegions.h"

namespace Verific {

class VhdlArena {
 public:
  VhdlArena() = default;
  VhdlArena(const VhdlArena&) = delete;
  VhdlArena& operator=(const VhdlArena&) = delete;
  ~VhdlArena() {
    RunDestructors();
    for (const CHUNK& chunk : m_chunks) GiveBack(chunk);
  }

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

  // Gives the unused end of the current chunk to the next arena of this
  // thread that needs a chunk. Called when a file's parse or analysis is
  // done: hundreds of arenas live on, each would otherwise hold its rest
  // for the whole run. Making more here afterwards is fine; it takes a new
  // chunk.
  void Trim() {
    if (m_current >= m_chunks.size()) return;
    CHUNK& chunk = m_chunks[m_current];
    const size_t at = (m_offset + kSpareAlign - 1) & ~(kSpareAlign - 1);
    if (at + kSmallestSpare > chunk.size) return;
    Spare().Put({Retain(chunk.block), chunk.memory + at, chunk.size - at});
    chunk.size = at;
    // Chunks a Reset kept after this one stay for this arena.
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

  // Ends of chunks smaller than this are not worth handing on.
  static constexpr size_t kSmallestSpare = 256;
  static constexpr size_t kSpareAlign = alignof(std::max_align_t);

  // Memory from the kit's shared blocks (a large design's in huge pages),
  // counted by the arenas holding part of it: an arena that trims shares its
  // last block with the one that takes the rest.
  struct BLOCK {
    std::atomic<unsigned> holders{1};
    size_t bytes;  // with the header, as allocated
    char* Memory() { return reinterpret_cast<char*>(this) + kHeader; }
  };
  static constexpr size_t kHeader = (sizeof(BLOCK) + kSpareAlign - 1) & ~(kSpareAlign - 1);

  static BLOCK* NewBlock(size_t size) {
    const size_t bytes = kHeader + size;
    return new (KitBlocks().Allocate(bytes)) BLOCK{{1}, bytes};
  }
  static BLOCK* Retain(BLOCK* block) {
    block->holders.fetch_add(1, std::memory_order_relaxed);
    return block;
  }
  static void Release(BLOCK* block) {
    if (block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const size_t bytes = block->bytes;
    block->~BLOCK();
    KitBlocks().Release(block, bytes);
  }

  struct CHUNK {
    BLOCK* block;  // one holder each
    char* memory;
    size_t size;
  };

  // The end of a chunk given up by a trimmed arena, waiting for the next
  // arena that needs one; one per thread, so no lock.
  struct SPARE {
    CHUNK chunk{nullptr, nullptr, 0};
    SPARE() = default;
    SPARE(const SPARE&) = delete;
    SPARE& operator=(const SPARE&) = delete;
    ~SPARE() { Drop(); }
    void Drop() {
      if (chunk.block) Release(chunk.block);
      chunk = {nullptr, nullptr, 0};
    }
    // Of two ends the larger stays: the other is lost either way.
    void Put(CHUNK given) {
      if (given.size < chunk.size) std::swap(given, chunk);
      Drop();
      chunk = given;
    }
    // The spare when it holds size bytes, else an empty chunk.
    CHUNK Take(size_t size) {
      if (!chunk.block || chunk.size < size) return {nullptr, nullptr, 0};
      return std::exchange(chunk, CHUNK{nullptr, nullptr, 0});
    }
  };
  // Whether this thread's spare is gone already (its end); arenas of static
  // objects go after it. No destructor, so readable until the thread ends.
  static bool& SpareGone() {
    thread_local bool gone = false;
    return gone;
  }
  static SPARE& Spare() {
    thread_local struct OWNED : SPARE {
      ~OWNED() { SpareGone() = true; }
    } spare;
    return spare;
  }

  // The chunks of an arena going away. A chunk in a block another arena
  // still holds (a trimmed end this one took, or its own start when it gave
  // its end away) would stay unused as long as that block lives: it goes to
  // the next arena instead. A parse dropped to be read again later, a unit
  // that failed, would otherwise leave such holes for the whole run.
  static void GiveBack(const CHUNK& chunk) {
    if (chunk.size >= kSmallestSpare && !SpareGone() && chunk.block->holders.load(std::memory_order_acquire) > 1)
      Spare().Put(chunk);
    else
      Release(chunk.block);
  }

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
        return m_chunks[m_current].memory + at;
      }
      // A large object gets memory of its own; the current chunk's rest stays
      // in use.
      if (size > kLargestChunk / 4) return Dedicated(size);
      // The next chunk a Reset kept, when it is large enough.
      while (++m_current < m_chunks.size())
        if (size <= m_chunks[m_current].size) {
          m_offset = size;
          return m_chunks[m_current].memory;
        }
    }
    m_chunks.push_back(NewChunk(size));
    m_current = m_chunks.size() - 1;
    m_offset = size;
    return m_chunks.back().memory;
  }

  // A trimmed arena's spare when it is large enough, else a new block.
  CHUNK NewChunk(size_t size) {
    if (CHUNK spare = Spare().Take(size); spare.block) return spare;
    m_grown = m_grown ? std::min(m_grown * 2, kLargestChunk) : kFirstChunk;
    const size_t chunk = std::max(size, m_grown);
    BLOCK* block = NewBlock(chunk);
    return {block, block->Memory(), chunk};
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
  size_t m_grown = 0;  // the size of the last new block
};

}  // namespace Verific
