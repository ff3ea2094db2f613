#include "host/osi/osi_close.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>

namespace {

constexpr int kMostPending = 32;
// Descriptors the process inherited split the numbers given out into
// several runs.
constexpr int kMostRuns = 4;
// The standard streams may be replaced by number elsewhere (dup2), which
// would put another's file under a pending number: they are closed at once.
constexpr int kFirstPendingNumber = 3;

// Numbers first..last, all closed by their owners and not yet for real.
struct RUN {
  int first;
  int last;
};

struct PENDING {
  std::mutex lock;
  RUN runs[kMostRuns];
  int run_count = 0;
  int count = 0;  // descriptors in the runs
};

// Never destroyed: streams may close while the process exits.
PENDING& pending() {
  static PENDING* all = new PENDING;
  return *all;
}

void close_all(PENDING& all) {
  for (int i = 0; i < all.run_count; ++i) {
    const RUN& run = all.runs[i];
    if (syscall(SYS_close_range, unsigned(run.first), unsigned(run.last), 0u) != 0)
      for (int fd = run.first; fd <= run.last; ++fd) ::close(fd);
  }
  all.run_count = all.count = 0;
}

}  // namespace

void osi_close_soon(int fd) {
  if (fd < kFirstPendingNumber) {
    if (fd >= 0) ::close(fd);
    return;
  }
  PENDING& all = pending();
  const std::lock_guard<std::mutex> hold(all.lock);
  RUN* const latest = all.run_count ? &all.runs[all.run_count - 1] : nullptr;
  if (latest && fd == latest->last + 1) {
    latest->last = fd;
  } else {
    if (all.run_count == kMostRuns) close_all(all);
    all.runs[all.run_count++] = RUN{fd, fd};
  }
  if (++all.count >= kMostPending) close_all(all);
}

void osi_close_pending() {
  PENDING& all = pending();
  const std::lock_guard<std::mutex> hold(all.lock);
  close_all(all);
}
