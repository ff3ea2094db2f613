// Programs run as child processes by the whole-tool benchmarks: processor
// time and peak memory from the child's own accounting (wait4), so other work
// on a shared machine barely moves them.
#pragma once

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace child_runs {

struct RUN {
  double seconds = 0;       // processor time
  double wall_seconds = 0;  // for the record
  double peak_mb = 0;       // the largest of the program and the children it waited for
  double own_peak_mb = 0;   // the program alone (when asked for)
  double own_seconds = 0;   // the program's processor time without its children (when asked for)
  double minor_faults = 0;  // pages the kernel had to map in (system time)
  bool ok = false;
};

// A process's peak resident memory (VmHWM), in MB, while it still has its
// memory.
inline double high_water_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// A process's own processor time, user and system, without its children, in
// clock ticks.
inline double own_processor_ticks_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t after_name = text.rfind(')');  // the name may hold blanks
  if (after_name == std::string::npos) return 0;
  std::istringstream fields(text.substr(after_name + 2));
  std::string field;
  double ticks = 0;
  for (int k = 3; k <= 15 && fields >> field; ++k)  // fields 14 and 15: utime, stime
    if (k >= 14) ticks += std::strtod(field.c_str(), nullptr);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// A process's own processor time, without its children: the scheduler's
// count in nanoseconds summed over its threads, as a run of a few hundredths
// of a second is a handful of clock ticks. A thread that already ended is
// only in the ticks: past two ticks more there, the ticks stand.
inline double own_processor_seconds(pid_t pid) {
  unsigned long long nanoseconds = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long running = 0;
    if (schedstat >> running) nanoseconds += running;
  }
  const double ticks = own_processor_ticks_seconds(pid);
  const double counted = double(nanoseconds) / 1e9;
  return ticks > counted + 2.0 / double(sysconf(_SC_CLK_TCK)) ? ticks : counted;
}

// Waits for a child that asked to be traced: it stops once at its exec and
// once as it exits, when its own peak and processor time are read (the
// children it runs are not traced, so they stay out of them); other signals
// pass on to it.
inline pid_t wait_traced(pid_t child, int& status, struct rusage& usage, RUN& run) {
  bool started = false;
  for (;;) {
    if (wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFSTOPPED(status)) return child;
    int deliver = WSTOPSIG(status);
    if (!started) {
      started = true;
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
      deliver = 0;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      run.own_peak_mb = high_water_mb(child);
      run.own_seconds = own_processor_seconds(child);
      deliver = 0;
    }
    ptrace(PTRACE_CONT, child, nullptr, deliver);
  }
}

// Runs the program in dir with its output thrown away; own_peak also
// measures the program's peak and processor time without its children.
inline RUN run_child(const std::filesystem::path& dir, const std::vector<std::string>& args, bool own_peak = false) {
  RUN run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (own_peak && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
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
  if (child < 0) return run;
  if ((own_peak ? wait_traced(child, status, usage, run) : wait4(child, &status, 0, &usage)) != child)
    return run;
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
