#include "verific/elaborate/EngineProcess.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace Verific {

namespace {

// Output beyond this is dropped: the engine runs quietly, so only a runaway
// child writes that much.
constexpr size_t kMaxOutput = 8u << 20;

class SPAWN_SETUP {
 public:
  SPAWN_SETUP() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SPAWN_SETUP() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SPAWN_SETUP(const SPAWN_SETUP&) = delete;
  SPAWN_SETUP& operator=(const SPAWN_SETUP&) = delete;

  // The child in a process group of its own (so a time-out kills all it
  // started), with default signal handling and the output pipe.
  void Prepare(int write_end, const std::string& directory, const std::string& output_file) {
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output_file.empty())
      posix_spawn_file_actions_adddup2(&actions, write_end, 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, write_end, 2);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

void collect(int fd, pid_t child, unsigned timeout_seconds, ENGINE_RUN& run) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(-child, SIGKILL);
      run.outcome = ENGINE_RUN::TIMED_OUT;
      return;
    }
    pollfd wait_for{fd, POLLIN, 0};
    const int ready = poll(&wait_for, 1, int(left.count() > 1000 ? 1000 : left.count()));
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // every writer is gone
    if (run.output.size() < kMaxOutput) run.output.append(buffer, size_t(got));
  }
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

}  // namespace

ENGINE_RUN RunEngineProcess(const std::vector<std::string>& argv, const std::string& working_directory,
                            unsigned timeout_seconds, const std::string& output_file) {
  ENGINE_RUN run;
  if (argv.empty() || argv[0].empty()) {
    run.outcome = ENGINE_RUN::NOT_FOUND;
    return run;
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return run;
  SPAWN_SETUP setup;
  setup.Prepare(pipe_ends[1], working_directory, output_file);
  pid_t child = 0;
  const bool searched = argv[0].find('/') == std::string::npos;
  const int spawned = searched ? posix_spawnp(&child, args[0], &setup.actions, &setup.attributes, args.data(), environ)
                               : posix_spawn(&child, args[0], &setup.actions, &setup.attributes, args.data(), environ);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    run.outcome = spawned == ENOENT || spawned == EACCES || spawned == ENOTDIR ? ENGINE_RUN::NOT_FOUND
                                                                              : ENGINE_RUN::NOT_STARTED;
    return run;
  }
  run.outcome = ENGINE_RUN::EXITED;
  collect(pipe_ends[0], child, timeout_seconds, run);
  close(pipe_ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Children the engine left behind in its group go with it.
  kill(-child, SIGKILL);
  if (run.outcome == ENGINE_RUN::TIMED_OUT) return run;
  if (WIFSIGNALED(status)) {
    run.outcome = ENGINE_RUN::SIGNALLED;
    run.status = WTERMSIG(status);
  } else {
    run.status = WEXITSTATUS(status);
    // posix_spawnp reports a missing program as the child's exit 127 on
    // some systems.
    if (run.status == 127 && run.output.empty()) run.outcome = ENGINE_RUN::NOT_FOUND;
  }
  return run;
}

ENGINE_DIRECTORY::ENGINE_DIRECTORY(bool keep) : m_keep(keep) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kovane_elab_XXXXXX";
  if (mkdtemp(pattern.data())) m_path = pattern;  // mkdtemp makes it 0700
}

ENGINE_DIRECTORY::~ENGINE_DIRECTORY() {
  if (!m_path.empty() && !m_keep) nftw(m_path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

bool ENGINE_DIRECTORY::Write(const std::string& name, const std::string& text) const {
  if (m_path.empty()) return false;
  FILE* file = std::fopen(File(name).c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  text.clear();
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace Verific
