// Whether a process tests watch has ended. A process killed with its parent is
// a zombie until its new parent reaps it, and how soon that happens is the
// system's business (a loaded machine's init takes its time): a zombie has
// ended.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

namespace process_state {

inline bool ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t name_end = text.rfind(')');  // the name may hold blanks and parentheses
  return name_end == std::string::npos || text.compare(name_end, 3, ") Z") == 0;
}

// Waits up to limit for the process to end; whether it did.
inline bool ends_within(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ended(pid)) {
    if (std::chrono::steady_clock::now() > until) return false;
    usleep(10000);
  }
  return true;
}

}  // namespace process_state
