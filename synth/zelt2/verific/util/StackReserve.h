// How much stack the calling thread has left. The readers parse nested
// constructs by recursion; they stop with a nesting error while a reserve is
// left, on whatever thread and stack size the program calls them.
#pragma once

#include <cstddef>

namespace Verific {

// Bytes kept free below the deepest parse frame.
constexpr size_t kStackReserve = 128 * 1024;

// True when less than kStackReserve bytes of the thread's stack are left.
bool StackNearlyFull();

}  // namespace Verific
