// Programs run as child processes by the whole-tool benchmarks: processor
// time and peak memory from the child's own accounting (wait4), so other work
// on a shared machine barely moves them.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace child_runs {

struct RUN {
  double seconds = 0;       // processor time
  double wall_seconds = 0;  // for the record
  double peak_mb = 0;
  double minor_faults = 0;  // pages the kernel had to map in (system time)
  bool ok = false;
};

// Runs the program in dir with its output thrown away.
inline RUN run_child(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  RUN run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  // Processor time, user and system: other work on the machine barely moves it.
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  run.seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_mb = double(usage.ru_maxrss) / 1024.0;
  run.minor_faults = double(usage.ru_minflt);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

inline bool installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace child_runs
