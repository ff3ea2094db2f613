#include "verific/verilog/VeriKeptStorage.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace Verific {

namespace {

// Free lists of node slots by size class.
class NODE_POOL {
 public:
  static constexpr size_t kGranule = 16;
  static constexpr size_t kClasses = 16;
  static constexpr size_t kBlockBytes = 16 * 1024;

  void* Allocate(size_t size) {
    const size_t c = (size + kGranule - 1) / kGranule - 1;
    if (c >= kClasses) return ::operator new(size);
    if (!m_free[c]) Refill(c);
    FREE* slot = m_free[c];
    m_free[c] = slot->next;
    return slot;
  }
  void Release(void* node, size_t size) {
    const size_t c = (size + kGranule - 1) / kGranule - 1;
    if (c >= kClasses) return ::operator delete(node);
    FREE* slot = static_cast<FREE*>(node);
    slot->next = m_free[c];
    m_free[c] = slot;
  }

 private:
  struct FREE {
    FREE* next;
  };
  void Refill(size_t c) {
    const size_t slot = (c + 1) * kGranule;
    m_blocks.emplace_back(new char[kBlockBytes]);
    char* block = m_blocks.back().get();
    for (size_t at = 0; at + slot <= kBlockBytes; at += slot) Release(block + at, slot);
  }
  FREE* m_free[kClasses] = {};
  std::vector<std::unique_ptr<char[]>> m_blocks;
};

NODE_POOL& pool() {
  static NODE_POOL* p = new NODE_POOL;  // never destroyed: nodes may outlive static destruction
  return *p;
}

}  // namespace

void* VeriPoolAllocate(size_t size) { return pool().Allocate(size); }

void VeriPoolRelease(void* node, size_t size) { pool().Release(node, size); }

VeriShortText::VeriShortText(VeriShortText&& other) noexcept {
  std::memcpy(m_small, other.m_small, sizeof m_small);
  other.Clear();
}

VeriShortText& VeriShortText::operator=(VeriShortText&& other) noexcept {
  if (this != &other) {
    Free();
    std::memcpy(m_small, other.m_small, sizeof m_small);
    other.Clear();
  }
  return *this;
}

void VeriShortText::Assign(std::string_view text) {
  if (text.size() <= kInPlace) {
    std::memcpy(m_small, text.data(), text.size());
    m_small[text.size()] = 0;
    m_small[kInPlace] = char(kInPlace - text.size());
    return;
  }
  char* data = new char[text.size() + 1];
  std::memcpy(data, text.data(), text.size());
  data[text.size()] = 0;
  m_large.data = data;
  m_large.size = uint32_t(text.size());
  m_large.tag = kLarge;
}

}  // namespace Verific
