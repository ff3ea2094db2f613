// How much stack the calling thread has left. The readers parse nested
// constructs by recursion; they stop with a nesting error while a reserve is
// left, on whatever thread and stack size the program calls them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Verific {

// Bytes kept free below the deepest parse frame.
constexpr size_t kStackReserve = 128 * 1024;

// True when less than kStackReserve bytes of the thread's stack are left.
bool StackNearlyFull();

// The lowest stack address the calling thread may reach before its reserve:
// a reader asks once and then compares addresses of its frames, which costs
// nothing per level. 0 when the thread's stack cannot be told.
uintptr_t StackFloor();

// Whether the caller's frame lies below floor (see StackFloor).
inline bool BelowStackFloor(uintptr_t floor) {
  const char here = 0;
  return reinterpret_cast<uintptr_t>(&here) < floor;
}

}  // namespace Verific
