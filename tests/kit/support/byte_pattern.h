// A byte pattern per piece of memory, so a test of an allocator sees one
// piece written over by another.
#pragma once

#include <algorithm>
#include <cstddef>

namespace kit_test {

inline unsigned char PatternByte(size_t piece) { return static_cast<unsigned char>(piece * 37 + 11); }

inline void FillPattern(unsigned char* at, size_t size, size_t piece) { std::fill_n(at, size, PatternByte(piece)); }

inline bool HoldsPattern(const unsigned char* at, size_t size, size_t piece) {
  return std::all_of(at, at + size, [&](unsigned char c) { return c == PatternByte(piece); });
}

}  // namespace kit_test
