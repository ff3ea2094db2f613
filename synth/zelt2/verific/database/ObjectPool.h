// The netlist database's allocator for its many small objects: instances, nets,
// names and connection arrays. Objects of one size and kind share 64 KiB slabs
// carved from aligned regions, so they carry no per-object header, and any
// address inside a pooled instance or pin block leads back to the object's
// start (a connection is an 8-byte slot inside its instance, found again from
// its address alone).
#pragma once

#include <cstddef>

namespace Verific {

class ObjectPool {
 public:
  enum Kind : unsigned { PLAIN = 0, INSTANCE = 1, PIN_BLOCK = 2, KIND_COUNT = 3 };
  // Requests above this size are plain heap blocks (kind PLAIN only).
  static constexpr size_t kLargest = 4096;

  // Memory for an object of the given size (rounded up to 8 bytes); never null.
  static void* Allocate(size_t bytes, Kind kind = PLAIN);
  // Gives back what Allocate(bytes) gave.
  static void Release(void* object, size_t bytes);
  // The pooled object of kind INSTANCE or PIN_BLOCK that holds the address, and
  // its kind and size.
  static void* ObjectHolding(const void* inside, Kind* kind, size_t* size);

  // Bytes reserved for slabs (live or not) and heap blocks, for measurements.
  static size_t ReservedBytes();
};

}  // namespace Verific
