#include "verific/vhdl/VhdlTreeNode.h"

#include <array>
#include <atomic>
#include <bit>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace Verific {

namespace {

// Handles too large for 32 bits; any thread may add one.
struct FAR_LINEFILES {
  std::mutex lock;
  std::vector<linefile_type> handles;
  std::unordered_map<linefile_type, uint32_t> index;
};

FAR_LINEFILES& far_linefiles() {
  static FAR_LINEFILES far;
  return far;
}

}  // namespace

uint32_t VhdlShortLinefile::FarIndex(linefile_type linefile) {
  FAR_LINEFILES& far = far_linefiles();
  const std::lock_guard<std::mutex> hold(far.lock);
  const auto [at, added] = far.index.try_emplace(linefile, uint32_t(far.handles.size()));
  if (added) far.handles.push_back(linefile);
  return at->second;
}

linefile_type VhdlShortLinefile::FarAt(uint32_t index) {
  FAR_LINEFILES& far = far_linefiles();
  const std::lock_guard<std::mutex> hold(far.lock);
  return far.handles[index];
}

namespace {

// Targets too far from their field; any thread may add one, and reading one
// takes no lock (type questions read them all the time). Entries go in
// blocks that never move, each twice the one before.
class FAR_POINTERS {
 public:
  uint32_t IndexOf(const void* target) {
    const std::lock_guard<std::mutex> hold(m_lock);
    const auto [at, added] = m_index.try_emplace(target, m_count);
    if (!added) return at->second;
    const auto [block, offset] = Place(m_count);
    if (!m_blocks[block].load(std::memory_order_relaxed))
      m_blocks[block].store(new const void*[kFirstBlock << block], std::memory_order_release);
    m_blocks[block].load(std::memory_order_relaxed)[offset] = target;
    return m_count++;
  }
  const void* At(uint32_t index) const {
    const auto [block, offset] = Place(index);
    return m_blocks[block].load(std::memory_order_acquire)[offset];
  }

 private:
  static constexpr size_t kFirstBlock = 256;
  // Block b holds indexes from kFirstBlock * (2^b - 1) on.
  static std::pair<unsigned, size_t> Place(uint32_t index) {
    const size_t scaled = index / kFirstBlock + 1;
    const unsigned block = unsigned(std::bit_width(scaled)) - 1;
    return {block, index - kFirstBlock * ((size_t(1) << block) - 1)};
  }
  std::mutex m_lock;
  uint32_t m_count = 0;
  std::unordered_map<const void*, uint32_t> m_index;
  std::array<std::atomic<const void**>, 32> m_blocks{};
};

FAR_POINTERS& far_pointers() {
  // Never destroyed: nodes may be read during static destruction.
  static FAR_POINTERS* far = new FAR_POINTERS;
  return *far;
}

}  // namespace

uint32_t VhdlNearPointer::FarIndex(const void* target) { return far_pointers().IndexOf(target); }

const void* VhdlNearPointer::FarAt(uint32_t index) { return far_pointers().At(index); }

void VhdlTreeNode::PrintText(std::ostream&, unsigned) const {}

std::string VhdlTreeNode::Image() const {
  std::ostringstream out;
  PrintText(out, 0);
  return out.str();
}

}  // namespace Verific
