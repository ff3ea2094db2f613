#include "verific/database/ObjectPool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace Verific {

namespace {

constexpr size_t kSlabBytes = size_t(64) * 1024;
constexpr size_t kSlabsPerRegion = 16;
constexpr size_t kRegionBytes = kSlabBytes * kSlabsPerRegion;
constexpr size_t kHeaderBytes = 64;
constexpr size_t kClassCount = ObjectPool::kLargest / 8 + 1;

struct Region;

// Sits at the start of every slab; objects follow it.
struct Slab {
  Slab* next;  // in its class's list of slabs with room, or in its region's free slabs
  Slab* prev;
  Region* region;
  char* free_list;
  char* bump;
  uint32_t object_size;
  // 2^32 / object_size rounded up: an offset's object number is then a
  // multiplication, not a division (pins find their instance this way on
  // every walk, and a division costs tens of cycles).
  uint32_t reciprocal;
  uint32_t live;
  uint32_t kind;
  bool listed;
};
static_assert(sizeof(Slab) <= kHeaderBytes);
// The reciprocal gives exact quotients while offset times size stays below 2^32.
static_assert(uint64_t(kSlabBytes) * ObjectPool::kLargest < (uint64_t(1) << 32));

struct Region {
  Region* next;  // in the list of regions with free slabs
  Region* prev;
  char* base;
  Slab* free_slabs;
  unsigned used;
  unsigned carved;
  bool listed;
};

struct POOL_STATE {
  Slab* with_room[ObjectPool::KIND_COUNT][kClassCount] = {};
  Region* regions_with_room = nullptr;
  size_t reserved = 0;
};

POOL_STATE& state() {
  static POOL_STATE s;
  return s;
}

size_t rounded(size_t bytes) { return bytes < 8 ? 8 : (bytes + 7) & ~size_t(7); }

Slab* slab_of(const void* inside) { return reinterpret_cast<Slab*>(uintptr_t(inside) & ~uintptr_t(kSlabBytes - 1)); }
char* slab_end(Slab* slab) { return reinterpret_cast<char*>(slab) + kSlabBytes; }

template <class T>
void link_front(T*& head, T* item) {
  item->prev = nullptr;
  item->next = head;
  if (head) head->prev = item;
  head = item;
  item->listed = true;
}

template <class T>
void unlink(T*& head, T* item) {
  if (item->prev) item->prev->next = item->next;
  else head = item->next;
  if (item->next) item->next->prev = item->prev;
  item->listed = false;
}

Region* new_region() {
  POOL_STATE& s = state();
  void* base = std::aligned_alloc(kSlabBytes, kRegionBytes);
  if (!base) throw std::bad_alloc();
  Region* region = new Region{nullptr, nullptr, static_cast<char*>(base), nullptr, 0, 0, false};
  s.reserved += kRegionBytes;
  link_front(s.regions_with_room, region);
  return region;
}

Slab* new_slab(size_t size, unsigned kind) {
  POOL_STATE& s = state();
  Region* region = s.regions_with_room ? s.regions_with_room : new_region();
  Slab* slab = region->free_slabs;
  if (slab) region->free_slabs = slab->next;
  else slab = reinterpret_cast<Slab*>(region->base + kSlabBytes * region->carved++);
  ++region->used;
  if (!region->free_slabs && region->carved == kSlabsPerRegion) unlink(s.regions_with_room, region);
  const uint32_t reciprocal = uint32_t(((uint64_t(1) << 32) + size - 1) / size);
  *slab = Slab{nullptr, nullptr, region, nullptr, reinterpret_cast<char*>(slab) + kHeaderBytes,
               uint32_t(size), reciprocal, 0, kind, false};
  return slab;
}

// An empty slab of a region still in use gives its pages past the header's
// back to the system: a large netlist that deletes many objects at once (the
// swept buffers) would otherwise hold their memory to the end of the run.
// Only a slab that was filled once does: one object made and deleted over and
// over in a fresh slab costs no system call each time.
void return_pages(Slab* slab) {
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  if (page > kSlabBytes / 2 || slab->bump + slab->object_size <= slab_end(slab)) return;
  madvise(reinterpret_cast<char*>(slab) + page, kSlabBytes - page, MADV_DONTNEED);
}

void release_slab(Slab* slab) {
  POOL_STATE& s = state();
  Region* region = slab->region;
  slab->next = region->free_slabs;
  region->free_slabs = slab;
  if (!region->listed) link_front(s.regions_with_room, region);
  if (--region->used > 0) {
    return_pages(slab);
    return;
  }
  unlink(s.regions_with_room, region);
  std::free(region->base);
  delete region;
  s.reserved -= kRegionBytes;
}

}  // namespace

void* ObjectPool::Allocate(size_t bytes, Kind kind) {
  POOL_STATE& s = state();
  const size_t size = rounded(bytes);
  if (size > kLargest) {
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    s.reserved += size;
    return block;
  }
  Slab*& head = s.with_room[kind][size / 8];
  if (!head) link_front(head, new_slab(size, kind));
  Slab* slab = head;
  char* object = slab->free_list;
  if (object) {
    slab->free_list = *reinterpret_cast<char**>(object);
  } else {
    object = slab->bump;
    slab->bump += size;
  }
  ++slab->live;
  if (!slab->free_list && slab->bump + size > slab_end(slab)) unlink(head, slab);
  return object;
}

void ObjectPool::Release(void* object, size_t bytes) {
  if (!object) return;
  POOL_STATE& s = state();
  const size_t size = rounded(bytes);
  if (size > kLargest) {
    s.reserved -= size;
    std::free(object);
    return;
  }
  Slab* slab = slab_of(object);
  Slab*& head = s.with_room[slab->kind][size / 8];
  *static_cast<char**>(object) = slab->free_list;
  slab->free_list = static_cast<char*>(object);
  if (--slab->live == 0) {
    if (slab->listed) unlink(head, slab);
    release_slab(slab);
    return;
  }
  if (!slab->listed) link_front(head, slab);
}

void* ObjectPool::ObjectHolding(const void* inside, Kind* kind, size_t* size) {
  Slab* slab = slab_of(inside);
  char* first = reinterpret_cast<char*>(slab) + kHeaderBytes;
  const size_t offset = size_t(static_cast<const char*>(inside) - first);
  if (kind) *kind = Kind(slab->kind);
  if (size) *size = slab->object_size;
  const size_t number = size_t((uint64_t(offset) * slab->reciprocal) >> 32);
  return first + number * slab->object_size;
}

size_t ObjectPool::ReservedBytes() { return state().reserved; }

}  // namespace Verific
