#include "host/osi/osi_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// More files than any run writes at once.
constexpr int kSlots = 64;

enum STATE : int { FREE, FILLING, LISTED };

// Zero-initialised, so the process maps these pages only when a file is
// listed (a constructor would touch every slot at load).
std::atomic<int> g_states[kSlots];
char g_paths[kSlots][PATH_MAX];

}  // namespace

int osi_cleanup_add(const char* path) {
  const size_t length = path ? std::strlen(path) : 0;
  if (length == 0 || length >= PATH_MAX) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    int free = FREE;
    if (!g_states[slot].compare_exchange_strong(free, FILLING)) continue;
    std::memcpy(g_paths[slot], path, length + 1);
    g_states[slot].store(LISTED);
    return slot;
  }
  return -1;
}

void osi_cleanup_drop(int slot) {
  if (slot >= 0 && slot < kSlots) g_states[slot].store(FREE);
}

void osi_cleanup_on_signal() {
  for (int slot = 0; slot < kSlots; ++slot)
    if (g_states[slot].load() == LISTED) ::unlink(g_paths[slot]);
}
