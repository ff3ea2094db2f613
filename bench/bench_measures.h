// Memory and time readings the benchmarks report next to their wall times.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

#include "host/osi/osi_huge_pages.h"

namespace bench_measures {

// Heap bytes the program holds, small blocks and mapped ones alike, with the
// pools' chunks mapped in huge pages.
inline size_t allocated_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + osi_huge_pages_mapped();
}

// CPU time of the clock named: the thread's leaves out the time others ran on
// a busy machine, the process's counts every thread of the program.
inline double cpu_ns(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

inline double peak_rss_bytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0;
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when absent.
inline size_t status_kb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stoul(line.substr(std::strlen(key)));
  return 0;
}

}  // namespace bench_measures
