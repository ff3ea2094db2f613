#include "host/osi/osi_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// More files than any run writes at once.
constexpr int kSlots = 64;

enum STATE : int { FREE, FILLING, LISTED };

struct SLOT {
  std::atomic<int> state{FREE};
  char path[PATH_MAX];
};

SLOT g_slots[kSlots];

}  // namespace

int osi_cleanup_add(const char* path) {
  const size_t length = path ? std::strlen(path) : 0;
  if (length == 0 || length >= PATH_MAX) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    int free = FREE;
    if (!g_slots[slot].state.compare_exchange_strong(free, FILLING)) continue;
    std::memcpy(g_slots[slot].path, path, length + 1);
    g_slots[slot].state.store(LISTED);
    return slot;
  }
  return -1;
}

void osi_cleanup_drop(int slot) {
  if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(FREE);
}

void osi_cleanup_on_signal() {
  for (SLOT& slot : g_slots)
    if (slot.state.load() == LISTED) ::unlink(slot.path);
}
