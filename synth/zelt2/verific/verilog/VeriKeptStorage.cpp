#include "verific/verilog/VeriKeptStorage.h"

#include "verific/util/HugeRegions.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Verific {

namespace {

// Past its first megabytes a design is a large one: its chunks of kept
// storage come as 2 MiB regions the kernel may back with one huge page each,
// one page fault instead of 512. Smaller designs keep to small chunks, which
// take memory only as they are filled.
constexpr size_t kHugeBytes = kHugeRegionBytes;
constexpr size_t kHugeAfter = size_t(2) << 20;

// Whether a store that took taken bytes takes its next chunk as a region of
// its own: not when the heap is in huge pages already.
bool TakesRegion(size_t taken) { return taken >= kHugeAfter && !HeapInHugePages(); }

// Free lists of node slots by size class, refilled one slot at a time from
// chunks shared by all classes: memory is only touched when a node takes it,
// and a chunk is big enough that the heap is rarely asked.
class NODE_POOL {
 public:
  static constexpr size_t kGranule = 16;
  static constexpr size_t kClasses = 16;
  // Chunks grow from the first to the last size: a small design keeps little.
  static constexpr size_t kFirstChunk = 64 * 1024;
  static constexpr size_t kLastChunk = 1024 * 1024;

  void* Allocate(size_t size) {
    const size_t c = (size + kGranule - 1) / kGranule - 1;
    if (c >= kClasses) return ::operator new(size);
    if (FREE* slot = m_free[c]) {
      m_free[c] = slot->next;
      return slot;
    }
    const size_t bytes = (c + 1) * kGranule;
    if (bytes > size_t(m_end - m_at)) NewChunk();
    void* slot = m_at;
    m_at += bytes;
    return slot;
  }
  void Release(void* node, size_t size) {
    const size_t c = (size + kGranule - 1) / kGranule - 1;
    if (c >= kClasses) return ::operator delete(node);
    FREE* slot = static_cast<FREE*>(node);
    slot->next = m_free[c];
    m_free[c] = slot;
  }

 private:
  struct FREE {
    FREE* next;
  };
  [[gnu::noinline]] void NewChunk() {
    // The end of the last chunk serves the classes it still fits.
    for (size_t c = kClasses; c-- > 0;)
      while (size_t(m_end - m_at) >= (c + 1) * kGranule) {
        Release(m_at, (c + 1) * kGranule);
        m_at += (c + 1) * kGranule;
      }
    char* chunk = TakesRegion(m_taken) ? MapHugeRegion() : nullptr;
    size_t bytes = kHugeBytes;
    if (!chunk) {
      bytes = m_chunks.empty() ? kFirstChunk : std::min(kLastChunk, 2 * m_chunks.back().second);
      m_chunks.emplace_back(new char[bytes], bytes);  // aligned for any node
      chunk = m_chunks.back().first.get();
    }
    m_taken += bytes;
    m_at = chunk;
    m_end = chunk + bytes;
  }
  FREE* m_free[kClasses] = {};
  char* m_at = nullptr;
  char* m_end = nullptr;
  size_t m_taken = 0;
  // The chunks from the heap with their sizes (mapped regions are kept for
  // the life of the process, like the pool).
  std::vector<std::pair<std::unique_ptr<char[]>, size_t>> m_chunks;
};

NODE_POOL& pool() {
  static NODE_POOL* p = new NODE_POOL;  // never destroyed: nodes may outlive static destruction
  return *p;
}

}  // namespace

class alignas(16) VeriKeptBlock {
 public:
  explicit VeriKeptBlock(bool mapped) : mapped(mapped) {}
  std::atomic<uint32_t> holders{1};
  const bool mapped;  // a region of its own rather than from the heap
  char* Data() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

// Blocks are large enough that the pieces of many units share one; a piece
// larger than a quarter of that gets a block of its own.
constexpr size_t kKeptBlockBytes = 256 * 1024 - sizeof(VeriKeptBlock);

VeriKeptBlock* new_kept_block(size_t bytes) {
  return new (::operator new(sizeof(VeriKeptBlock) + bytes)) VeriKeptBlock(false);
}

// The block a thread carves from; the thread holds it while it does.
struct KEPT_CURSOR {
  VeriKeptBlock* block = nullptr;
  char* at = nullptr;
  char* end = nullptr;
  size_t taken = 0;  // bytes of all the blocks the thread took

  // The next block: past the first megabytes a huge region.
  void Next() {
    if (block) VeriKeptRelease(block);
    char* region = TakesRegion(taken) ? MapHugeRegion() : nullptr;
    block = region ? new (region) VeriKeptBlock(true) : new_kept_block(kKeptBlockBytes);
    at = block->Data();
    end = region ? region + kHugeBytes : at + kKeptBlockBytes;
    taken += size_t(end - at);
  }
  ~KEPT_CURSOR() {
    if (block) VeriKeptRelease(block);
  }
};
thread_local KEPT_CURSOR kept_cursor;

}  // namespace

char* VeriKeptAllocate(size_t bytes, VeriKeptBlock*& holder) {
  bytes = (bytes + 7) & ~size_t(7);
  KEPT_CURSOR& c = kept_cursor;
  if (bytes > size_t(c.end - c.at)) {
    if (bytes > kKeptBlockBytes / 4) {
      holder = new_kept_block(bytes);
      return holder->Data();
    }
    c.Next();
  }
  holder = c.block;
  holder->holders.fetch_add(1, std::memory_order_relaxed);
  char* piece = c.at;
  c.at += bytes;
  return piece;
}

void VeriKeptRelease(VeriKeptBlock* holder) {
  if (holder->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  const bool mapped = holder->mapped;
  holder->~VeriKeptBlock();
  if (mapped) UnmapHugeRegion(reinterpret_cast<char*>(holder));
  else ::operator delete(holder);
}

void* VeriPoolAllocate(size_t size) { return pool().Allocate(size); }

void VeriPoolRelease(void* node, size_t size) { pool().Release(node, size); }

void VeriShortText::Assign(std::string_view text) {
  if (text.size() <= kInPlace) {
    // An empty view may have no data at all, which memcpy must not be given.
    if (!text.empty()) std::memcpy(m_small, text.data(), text.size());
    m_small[text.size()] = 0;
    m_small[kInPlace] = char(kInPlace - text.size());
    return;
  }
  char* data = new char[text.size() + 1];
  std::memcpy(data, text.data(), text.size());
  data[text.size()] = 0;
  m_large.data = data;
  m_large.size = uint32_t(text.size());
  m_large.tag = kLarge;
}

}  // namespace Verific
