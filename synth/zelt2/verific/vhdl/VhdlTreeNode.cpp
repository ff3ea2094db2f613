#include "verific/vhdl/VhdlTreeNode.h"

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

// Texts too far from their node; any thread may add one.
struct FAR_TEXTS {
  std::mutex lock;
  std::vector<const char*> texts;
  std::unordered_map<const char*, uint32_t> index;
};

FAR_TEXTS& far_texts() {
  static FAR_TEXTS far;
  return far;
}

}  // namespace

uint32_t VhdlNearText::FarIndex(const char* text) {
  FAR_TEXTS& far = far_texts();
  const std::lock_guard<std::mutex> hold(far.lock);
  const auto [at, added] = far.index.try_emplace(text, uint32_t(far.texts.size()));
  if (added) far.texts.push_back(text);
  return at->second;
}

const char* VhdlNearText::FarAt(uint32_t index) {
  FAR_TEXTS& far = far_texts();
  const std::lock_guard<std::mutex> hold(far.lock);
  return far.texts[index];
}

void VhdlTreeNode::PrintText(std::ostream&, unsigned) const {}

std::string VhdlTreeNode::Image() const {
  std::ostringstream out;
  PrintText(out, 0);
  return out.str();
}

}  // namespace Verific
