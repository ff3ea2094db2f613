// Copies of texts the gate netlist keeps: malloc'ed, freed with std::free.
#pragma once

#include <cstdlib>
#include <cstring>

inline char* cdb_copy_text(const char* text) {
  if (!text) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  std::memcpy(copy, text, size);
  return copy;
}
