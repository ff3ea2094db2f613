// How the objects analysis keeps of Verilog units are stored: nodes in pools
// of equal-sized slots and short texts in place, so that a large design's
// ports, parameters and instances carry no allocation headers and cost no
// malloc on the parser's path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Verific {

// Slots of multiples of 16 bytes up to 256 (larger sizes go to the heap).
// Slots are kept for reuse, never returned.
void* VeriPoolAllocate(size_t size);
void VeriPoolRelease(void* node, size_t size);

// A base that gives its class pooled storage.
struct VeriPooled {
  static void* operator new(size_t size) { return VeriPoolAllocate(size); }
  static void operator delete(void* node, size_t size) { VeriPoolRelease(node, size); }
};

// Room for texts kept with units, carved one after another from blocks
// shared by the units a thread analyses: a heap block per unit text churned
// the allocator. Each piece counts as a holder of its block; a block goes
// back to the system with its last holder. Pieces are 8-byte aligned.
class VeriKeptBlock;
char* VeriKeptAllocate(size_t bytes, VeriKeptBlock*& holder);
void VeriKeptRelease(VeriKeptBlock* holder);

// A zero-terminated text in 16 bytes: up to 15 bytes in place (most names
// and bounds), longer ones in a heap copy of their exact size.
class VeriShortText {
 public:
  VeriShortText() { Clear(); }
  explicit VeriShortText(std::string_view text) { Assign(text); }
  ~VeriShortText() { Free(); }
  VeriShortText(const VeriShortText&) = delete;
  VeriShortText& operator=(const VeriShortText&) = delete;
  // Inline: kept expressions and names move several times on their way
  // into the tree.
  VeriShortText(VeriShortText&& other) noexcept {
    std::memcpy(m_small, other.m_small, sizeof m_small);
    other.Clear();
  }
  VeriShortText& operator=(VeriShortText&& other) noexcept {
    if (this != &other) {
      Free();
      std::memcpy(m_small, other.m_small, sizeof m_small);
      other.Clear();
    }
    return *this;
  }

  const char* c_str() const { return IsLarge() ? m_large.data : m_small; }
  size_t size() const { return IsLarge() ? m_large.size : kInPlace - size_t(m_small[kInPlace]); }
  bool empty() const { return size() == 0; }
  std::string_view View() const { return {c_str(), size()}; }
  operator std::string_view() const { return View(); }
  void Reset() {
    Free();
    Clear();
  }

 private:
  static constexpr size_t kInPlace = 15;
  static constexpr char kLarge = char(0xFF);  // in the last byte: the text is on the heap
  bool IsLarge() const { return m_small[kInPlace] == kLarge; }
  // The last byte holds the room left, so a text of 15 bytes ends in the
  // zero that says so.
  void Clear() {
    m_small[0] = 0;
    m_small[kInPlace] = char(kInPlace);
  }
  void Assign(std::string_view text);
  void Free() {
    if (IsLarge()) delete[] m_large.data;
  }

  struct LARGE {
    char* data;
    uint32_t size;
    char unused[3];
    char tag;
  };
  union {
    char m_small[kInPlace + 1];
    LARGE m_large;
  };
};

static_assert(sizeof(VeriShortText) == 16);

}  // namespace Verific
