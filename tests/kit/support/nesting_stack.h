// Nesting tests run the readers on a thread whose stack size they choose:
// what a program's main thread has, or a small one.
#pragma once

#include <cstddef>
#include <functional>

#include "support/sanitizer_build.h"

namespace kit_test {

// Runs body on a new thread with a stack of the given size, mapped so that
// a page takes memory only once touched, a guard page below it.
void on_stack(size_t bytes, const std::function<void()>& body);

// The stack generated depths must fit: that of a program's main thread. A
// sanitizer's checks make every frame several times larger, so that limit
// does not apply to such a build; it gets a stack the depths cannot exhaust
// (its pages take memory only as they are used).
inline constexpr size_t kNestingStack = kAddressSanitizerBuild ? size_t(512) << 20 : size_t(8) << 20;

}  // namespace kit_test
