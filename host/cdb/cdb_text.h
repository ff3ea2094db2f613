// Copies of texts the gate netlist keeps, in the gate netlist's pool: a name
// takes its length rounded up to 8 bytes, without an allocation header.
#pragma once

#include <cstring>

#include "host/gen/gen_small_pool.h"

inline char* cdb_copy_text(const char* text) {
  if (!text) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(GEN_SMALL_POOL::take(size));
  std::memcpy(copy, text, size);
  return copy;
}

// Gives back a copy cdb_copy_text made (null is fine).
inline void cdb_free_text(char* text) {
  if (text) GEN_SMALL_POOL::give_back(text, std::strlen(text) + 1);
}
