// Memory for the stores that grow with a design (parse-tree arenas, kept unit
// texts, big source texts). Past its first megabytes a design is a large one:
// its memory then comes in 2 MiB regions the kernel may back with one huge
// page each, one page fault and one zeroing instead of 512. Small runs keep to
// the heap, which takes memory only as it is filled.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace Verific {

constexpr size_t kHugeRegionBytes = size_t(2) << 20;

// bytes (a multiple of the page size) at a multiple of kHugeRegionBytes,
// advised for huge pages (each whole 2 MiB of it can be one); null when the
// system gives no memory.
char* MapHugeRegion(size_t bytes = kHugeRegionBytes);
void UnmapHugeRegion(char* region, size_t bytes = kHugeRegionBytes);

// Whether the process heap comes in huge pages already (a host that owns its
// process may set it up so, and says so): the stores then take their memory
// from the heap rather than from regions of their own, whose last, partly
// filled region would be memory nobody uses. Off unless a host says so.
void SetHeapInHugePages(bool on);
bool HeapInHugePages();

// Makes the pages of [at, at + bytes) present in one call, as a write would,
// rather than one fault each; a kernel that cannot leaves them to the faults.
void PopulateForWrite(char* at, size_t bytes);

// Blocks of up to kMaxCarved bytes, 16-byte aligned. The first heap_bytes of
// them come from the heap; later ones are carved from huge regions (unless
// the heap is in huge pages), and a
// released carved block is kept for the next block of its size (stores ask
// for a few sizes over and over). Safe to use from any thread.
class KIT_BLOCKS {
 public:
  static constexpr size_t kMaxCarved = 64 * 1024;

  explicit KIT_BLOCKS(size_t heap_bytes) : m_heap_bytes(heap_bytes) {}
  ~KIT_BLOCKS();
  KIT_BLOCKS(const KIT_BLOCKS&) = delete;
  KIT_BLOCKS& operator=(const KIT_BLOCKS&) = delete;

  void* Allocate(size_t bytes);
  // bytes as given to Allocate.
  void Release(void* block, size_t bytes);

  // Whether block lies in one of the regions (for tests).
  bool Carved(const void* block) const;

 private:
  struct FREE {
    FREE* next;
  };
  static size_t Rounded(size_t bytes) { return (bytes + 15) & ~size_t(15); }
  void* Carve(size_t bytes);
  bool InRegion(const void* block) const;

  const size_t m_heap_bytes;
  mutable std::mutex m_lock;
  size_t m_taken = 0;  // bytes handed out from the heap
  char* m_at = nullptr;
  char* m_end = nullptr;
  std::unordered_set<const char*> m_regions;
  std::unordered_map<size_t, FREE*> m_free;  // by rounded size
};

// The blocks the kit's stores share; never destroyed, as blocks may be
// released during static destruction.
KIT_BLOCKS& KitBlocks();

}  // namespace Verific
