#include "verific/elaborate/EngineProcess.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

extern char** environ;

namespace Verific {

namespace {

// Output beyond this is dropped: the engine runs quietly, so only a runaway
// child writes that much.
constexpr size_t kMaxOutput = 8u << 20;
// How long the engine's output may gather before it is read again.
constexpr int kGatherMilliseconds = 5;

// What a signal handler must end or remove, kept where it can read them
// without allocating or locking: the process groups of the engines alive
// now (one running, another perhaps loading ahead of its script), and the
// private directories in use (each path in place before the directory is
// made).
constexpr int kGroupSlots = 8;
std::atomic<pid_t> g_engine_groups[kGroupSlots];

// Lists a group in a free slot; -1 when none is free (no more engines than
// slots are ever alive: each elaboration runs one at a time).
int list_group(pid_t group) {
  for (int slot = 0; slot < kGroupSlots; ++slot) {
    pid_t free = 0;
    if (g_engine_groups[slot].compare_exchange_strong(free, group)) return slot;
  }
  return -1;
}

void unlist_group(int slot) {
  if (slot >= 0) g_engine_groups[slot].store(0);
}

constexpr int kDirectorySlots = 8;
enum SLOT_STATE : int { FREE, FILLING, LISTED };
struct DIRECTORY_SLOT {
  std::atomic<int> state{FREE};
  char path[PATH_MAX];
};
DIRECTORY_SLOT g_directories[kDirectorySlots];

// The kernel's directory entry as getdents64 writes it.
struct DIRECTORY_ENTRY {
  ino64_t inode;
  off64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

// Removes a file or a directory tree up to depth levels, with system calls
// only (for a signal handler). Entries are read again until none is left, as
// removing while reading may skip some.
void remove_tree(int parent, const char* name, int depth) {
  if (unlinkat(parent, name, 0) == 0 || errno != EISDIR) return;
  const int directory = depth > 0 ? openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  for (int pass = 0; directory >= 0 && pass < 4; ++pass) {
    lseek(directory, 0, SEEK_SET);
    bool removed = false;
    char buffer[4096];
    for (long got; (got = syscall(SYS_getdents64, directory, buffer, sizeof buffer)) > 0;)
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const DIRECTORY_ENTRY*>(buffer + at);
        at += entry->length;
        const char* entry_name = entry->name;
        if (entry_name[0] == '.' && (!entry_name[1] || (entry_name[1] == '.' && !entry_name[2]))) continue;
        remove_tree(directory, entry_name, depth - 1);
        removed = true;
      }
    if (!removed) break;
  }
  if (directory >= 0) close(directory);
  unlinkat(parent, name, AT_REMOVEDIR);
}

// What the child needs, made before it starts. The child shares the
// parent's memory until it runs the program (no copy of a large kit's
// pages), so it makes only system calls and writes nothing but error.
struct CHILD_SETUP {
  const char* program;  // the path to run
  char* const* argv;
  const char* directory;
  const char* output_file;  // empty: the output pipe
  int output;               // the pipe's write end
  int input;                // the script's socket, or -1 for no input
  pid_t parent;
  int error = 0;  // errno of the step that failed when the program did not start
};

// The program's path: as given when it holds a slash, else the first
// executable file of that name on the PATH. Empty when there is none.
std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string dirs = path && *path ? path : "/usr/local/bin:/bin:/usr/bin";
  for (size_t from = 0; from <= dirs.size();) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    // The child changes directory before it starts the program.
    std::error_code failed;
    const std::filesystem::path dir = std::filesystem::absolute(to > from ? dirs.substr(from, to - from) : ".", failed);
    const std::string candidate = (dir / name).string();
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
    from = to + 1;
  }
  return {};
}

[[noreturn]] void fail_child(CHILD_SETUP& setup) {
  setup.error = errno ? errno : ECHILD;
  _exit(127);
}

// The parent's handlers must not run in the child, which shares its memory.
void default_handlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action;
    if (sigaction(signal, nullptr, &action) != 0) continue;
    if (action.sa_handler == SIG_DFL || (action.sa_handler == SIG_IGN && signal != SIGPIPE)) continue;
    action.sa_handler = SIG_DFL;
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

// In the child: ends with the parent (a killed tool leaves no engine
// behind), in a process group of its own (so a time-out kills all it
// started), input from nowhere, output to the pipe or the file, default
// signal handling, then the program.
int start_child(void* argument) {
  CHILD_SETUP& setup = *static_cast<CHILD_SETUP*>(argument);
  default_handlers();
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail_child(setup);
  if (getppid() != setup.parent) _exit(127);  // the parent died before the line above
  setpgid(0, 0);
  if (chdir(setup.directory) != 0) fail_child(setup);
  const int input = setup.input >= 0 ? setup.input : open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0 || dup2(input, 0) < 0) fail_child(setup);
  const int output =
      *setup.output_file ? open(setup.output_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : setup.output;
  if (output < 0 || dup2(output, 1) < 0 || dup2(setup.output, 2) < 0) fail_child(setup);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(setup.program, setup.argv, environ);
  fail_child(setup);
}

// Starts the child on a stack of its own; returns once it runs the program
// or failed to, its group listed in slot. The parent's signals wait
// meanwhile: none may reach a handler on the child's side, nor one that
// would not know the child's group yet (a signal that came while the child
// started is handled as the mask opens).
pid_t start(CHILD_SETUP& setup, int& slot) {
  constexpr size_t kStack = 64 * 1024;
  std::unique_ptr<char[]> stack(new char[kStack]);
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t child = clone(start_child, stack.get() + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
  const int error = errno;
  if (child > 0) slot = list_group(child);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (child < 0) setup.error = error;
  return child;
}

using CLOCK = std::chrono::steady_clock;

// Milliseconds to the deadline, 0 once it passed.
int milliseconds_left(CLOCK::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CLOCK::now()).count();
  return left <= 0 ? 0 : int(left > 1000 ? 1000 : left);
}

// Hands over what the socket takes of the script without waiting; the
// script's end closes it (the engine reads to its end). An engine that
// stopped reading loses the rest: its end shows how it went.
void feed(int& script_fd, std::string_view& script) {
  while (!script.empty()) {
    const ssize_t sent = send(script_fd, script.data(), script.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (sent <= 0) break;
    script.remove_prefix(size_t(sent));
  }
  close(script_fd);
  script_fd = -1;
}

// Where the output, grown from `from` on, holds line on a line of its own,
// or npos.
size_t line_at(const std::string& output, size_t from, std::string_view line) {
  if (line.empty()) return std::string::npos;
  for (size_t at = output.find(line, from > line.size() ? from - line.size() - 1 : 0); at != std::string::npos;
       at = output.find(line, at + 1))
    if ((at == 0 || output[at - 1] == '\n') && output.compare(at + line.size(), 1, "\n") == 0) return at;
  return std::string::npos;
}

enum class COLLECTED { ENDED, LATE, DONE };

// Reads the child's output, handing it the script as it takes it, until
// every writer of the output is gone, the deadline, or (once it has all its
// script) the child writes done_line.
COLLECTED collect(int fd, int& script_fd, std::string_view script, CLOCK::time_point deadline, ENGINE_RUN& run,
                  std::string_view done_line) {
  char buffer[65536];
  COLLECTED collected = COLLECTED::ENDED;
  if (script_fd >= 0) feed(script_fd, script);
  for (;;) {
    const int left = milliseconds_left(deadline);
    if (left == 0) {
      collected = COLLECTED::LATE;
      break;
    }
    pollfd wait_for[2] = {{fd, POLLIN, 0}, {script_fd, POLLOUT, 0}};
    const int ready = poll(wait_for, script_fd >= 0 ? 2 : 1, left);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (script_fd >= 0 && wait_for[1].revents) feed(script_fd, script);
    if (!wait_for[0].revents) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const size_t before = run.output.size();
    if (before < kMaxOutput) run.output.append(buffer, size_t(got));
    if (script_fd < 0 && line_at(run.output, before, done_line) != std::string::npos) return COLLECTED::DONE;
    // An engine that writes a line at a time (the VHDL engine's notes, one
    // per memory of a design) would wake the tool for each: a short pause
    // after a read that left the pipe empty lets its lines gather.
    if (script_fd < 0 && size_t(got) < sizeof buffer)
      poll(nullptr, 0, std::min(kGatherMilliseconds, milliseconds_left(deadline)));
  }
  if (script_fd >= 0) close(script_fd);
  script_fd = -1;
  return collected;
}

// Waits for the child until the deadline: a child that closed its output may
// still run. False when the deadline came first.
bool reap(pid_t child, CLOCK::time_point deadline, int& status) {
  for (int pause_ms = 1;; pause_ms = pause_ms < 50 ? pause_ms * 2 : 50) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return true;
    const int left = milliseconds_left(deadline);
    if (left == 0) return false;
    poll(nullptr, 0, pause_ms < left ? pause_ms : left);
  }
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

}  // namespace

namespace {

// Starts the program in the directory, its output (or only its errors, with
// output_file) on a pipe whose read end comes back in output_fd, its input
// the socket input (-1: nothing), and lists its process group. A program
// that could not start leaves its outcome in run and answers -1.
pid_t launch(const std::vector<std::string>& argv, const std::string& working_directory,
             const std::string& output_file, int input, ENGINE_RUN& run, int& output_fd, int& slot) {
  if (argv.empty() || argv[0].empty()) {
    run.outcome = ENGINE_RUN::NOT_FOUND;
    return -1;
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const std::string program = find_program(argv[0]);
  if (program.empty()) {
    run.outcome = ENGINE_RUN::NOT_FOUND;
    return -1;
  }
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return -1;
  CHILD_SETUP setup{program.c_str(), args.data(), working_directory.c_str(), output_file.c_str(), pipe_ends[1],
                    input,           getpid()};
  const pid_t child = start(setup, slot);
  close(pipe_ends[1]);
  if (setup.error != 0) {
    close(pipe_ends[0]);
    if (child > 0)
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    unlist_group(slot);
    slot = -1;
    const int error = setup.error;
    run.outcome = error == ENOENT || error == EACCES || error == ENOTDIR ? ENGINE_RUN::NOT_FOUND : ENGINE_RUN::NOT_STARTED;
    return -1;
  }
  run.outcome = ENGINE_RUN::EXITED;
  output_fd = pipe_ends[0];
  return child;
}

// Waits for the end of a child whose output was read (collected: before the
// deadline), within the deadline; then its group goes with it.
void conclude(pid_t child, int output_fd, bool collected, CLOCK::time_point deadline, int slot, ENGINE_RUN& run) {
  int status = 0;
  const bool in_time = collected && reap(child, deadline, status);
  close(output_fd);
  // Children the engine left behind in its group go with it.
  kill(-child, SIGKILL);
  if (!in_time)
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  unlist_group(slot);
  if (!in_time) {
    run.outcome = ENGINE_RUN::TIMED_OUT;
    return;
  }
  if (WIFSIGNALED(status)) {
    run.outcome = ENGINE_RUN::SIGNALLED;
    run.status = WTERMSIG(status);
  } else {
    run.status = WEXITSTATUS(status);
  }
}

}  // namespace

ENGINE_RUN RunEngineProcess(const std::vector<std::string>& argv, const std::string& working_directory,
                            unsigned timeout_seconds, const std::string& output_file) {
  ENGINE_RUN run;
  int output = -1, slot = -1;
  const pid_t child = launch(argv, working_directory, output_file, -1, run, output, slot);
  if (child <= 0) return run;
  // The limit covers the child's whole life, also after it closed its output.
  const auto deadline = CLOCK::now() + std::chrono::seconds(timeout_seconds);
  int no_script = -1;
  const COLLECTED collected = collect(output, no_script, {}, deadline, run, {});
  conclude(child, output, collected == COLLECTED::ENDED, deadline, slot, run);
  return run;
}

ENGINE_START::ENGINE_START(const std::vector<std::string>& argv, const std::string& working_directory) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  m_child = launch(argv, working_directory, {}, ends[1], m_run, m_output, m_slot);
  close(ends[1]);
  if (m_child > 0) m_script = ends[0];
  else close(ends[0]);
}

ENGINE_START::~ENGINE_START() {
  if (m_child <= 0) return;
  // Never handed its script, or done: it goes with all it started.
  if (m_script >= 0) close(m_script);
  if (m_output >= 0) close(m_output);
  kill(-m_child, SIGKILL);
  while (waitpid(m_child, nullptr, 0) < 0 && errno == EINTR) {
  }
  unlist_group(m_slot);
}

ENGINE_RUN ENGINE_START::Finish(std::string_view script, unsigned timeout_seconds, std::string_view done_line) {
  if (m_child <= 0) return m_run;
  const auto deadline = CLOCK::now() + std::chrono::seconds(timeout_seconds);
  const COLLECTED collected = collect(m_output, m_script, script, deadline, m_run, done_line);
  if (collected == COLLECTED::DONE) {
    // Its teardown is of no use to the kit: it goes now, reaped when the
    // object goes.
    kill(-m_child, SIGKILL);
    m_run.output.resize(line_at(m_run.output, 0, done_line));
    m_run.work_done = true;
    return m_run;
  }
  conclude(m_child, m_output, collected == COLLECTED::ENDED, deadline, m_slot, m_run);
  m_child = -1;
  return m_run;
}

void CleanupEnginesOnSignal() {
  for (const std::atomic<pid_t>& slot : g_engine_groups)
    if (const pid_t group = slot.load(); group > 0) kill(-group, SIGKILL);
  for (DIRECTORY_SLOT& slot : g_directories)
    if (slot.state.load() == LISTED) remove_tree(AT_FDCWD, slot.path, 8);
}

ENGINE_DIRECTORY::ENGINE_DIRECTORY(bool keep) : m_keep(keep) {
  // A developer looking into the engine's runs names a directory that keeps
  // them, whatever the host asked.
  const char* kept_under = std::getenv("KOVANE_ENGINE_FILES");
  if (kept_under && *kept_under) m_keep = true;
  const char* base = m_keep && kept_under && *kept_under ? kept_under : std::getenv("TMPDIR");
  const std::string under = base && *base ? base : "/tmp";
  std::string pattern = under + "/kovane_elab_XXXXXX";
  m_failure = "cannot make a private directory in " + under + ": " + std::strerror(ENAMETOOLONG);
  if (pattern.size() >= PATH_MAX) return;
  // A directory to remove on a signal is made in its slot, so no moment
  // passes where it exists and is not listed.
  DIRECTORY_SLOT* slot = nullptr;
  for (DIRECTORY_SLOT& candidate : g_directories) {
    int free = FREE;
    if (m_keep || !candidate.state.compare_exchange_strong(free, FILLING)) continue;
    slot = &candidate;
    break;
  }
  char* name = slot ? slot->path : pattern.data();
  if (slot) {
    std::memcpy(slot->path, pattern.c_str(), pattern.size() + 1);
    slot->state.store(LISTED);
  }
  if (mkdtemp(name)) m_path = name;  // mkdtemp makes it 0700
  m_failure = m_path.empty() ? "cannot make a private directory in " + under + ": " + std::strerror(errno) : "";
  if (slot && m_path.empty()) slot->state.store(FREE);
  m_slot = slot ? int(slot - g_directories) : -1;
}

ENGINE_DIRECTORY::~ENGINE_DIRECTORY() {
  if (!m_path.empty() && !m_keep) nftw(m_path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
  if (m_slot >= 0) g_directories[m_slot].state.store(FREE);
}

void ENGINE_DIRECTORY::Keep() {
  m_keep = true;
  if (m_slot >= 0) g_directories[m_slot].state.store(FREE);
  m_slot = -1;
}

bool ENGINE_DIRECTORY::Write(const std::string& name, const std::string& text, std::string* failure) const {
  if (m_path.empty()) {
    *failure = m_failure;
    return false;
  }
  FILE* file = std::fopen(File(name).c_str(), "wb");
  bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int error = errno;
  if (file && std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) *failure = "cannot write " + File(name) + ": " + std::strerror(error);
  return written;
}

bool ENGINE_DIRECTORY::Link(const std::string& name, const std::string& target, std::string* failure) const {
  if (m_path.empty()) {
    *failure = m_failure;
    return false;
  }
  if (symlink(target.c_str(), File(name).c_str()) == 0) return true;
  *failure = "cannot link " + File(name) + " to " + target + ": " + std::strerror(errno);
  return false;
}

int EngineFileCutShort(const std::string& path, size_t size) {
  const size_t slash = path.rfind('/');
  struct statvfs space;
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (statvfs(directory.c_str(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0)) return ENOSPC;
  struct rlimit most;
  if (getrlimit(RLIMIT_FSIZE, &most) == 0 && most.rlim_cur != RLIM_INFINITY && size >= most.rlim_cur) return EFBIG;
  return 0;
}

namespace {

// The engine may leave anything at an output path: opening a FIFO would
// wait for a writer past any time limit, a link may lead anywhere. The
// open neither waits nor follows a link, and only a regular file is kept.
int open_regular_file(const std::string& path, struct stat& info) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string EngineFileFault(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return "the netlist file is missing";
  return S_ISREG(info.st_mode) ? "the netlist file cannot be read" : "the netlist file is not a regular file";
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  struct stat info;
  const int fd = open_regular_file(path, info);
  if (fd < 0) return false;
  // The engine's netlists run to megabytes: read straight into one
  // allocation at their size (one more byte shows the end).
  text.resize(info.st_size > 0 ? size_t(info.st_size) + 1 : 65536);
  size_t size = 0;
  bool ok = true;
  for (;;) {
    if (size == text.size()) text.resize(text.size() * 2);
    const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
    if (got > 0) size += size_t(got);
    else if (got == 0 || errno != EINTR) {
      ok = got == 0;
      break;
    }
  }
  ::close(fd);
  text.resize(size);
  return ok;
}

ENGINE_FILE_TEXT::ENGINE_FILE_TEXT(const std::string& path) {
  struct stat info;
  const int fd = open_regular_file(path, info);
  if (fd < 0) return;
  if (info.st_size > 0) {
    void* mapped = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped != MAP_FAILED) {
      m_mapped = static_cast<const char*>(mapped);
      m_size = size_t(info.st_size);
      m_ok = true;
    }
  }
  ::close(fd);
  if (!m_ok) m_ok = ReadWholeFile(path, m_read);
}

ENGINE_FILE_TEXT::~ENGINE_FILE_TEXT() {
  if (m_mapped) ::munmap(const_cast<char*>(m_mapped), m_size);
}

}  // namespace Verific
