// The host's interned names: each text is kept once, in blocks, and found
// again through one open-addressed table, so that interning the names of a
// million instances costs no allocation per name.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class BASEX_NAME_POOL {
 public:
  // The pool's copy of the text; equal texts give the same pointer.
  const char* intern(std::string_view text);
  size_t size() const { return m_size; }

 private:
  struct SLOT {
    size_t hash = 0;
    const char* text = nullptr;
  };
  const char* keep(std::string_view text);
  void grow();

  std::vector<SLOT> m_slots;
  size_t m_size = 0;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  size_t m_block_used = 0;
  size_t m_block_size = 0;
};
