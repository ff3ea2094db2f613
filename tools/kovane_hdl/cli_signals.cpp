#include "cli_signals.h"

#include <signal.h>
#include <unistd.h>

#include "analysis/zelt2_signal_cleanup.h"
#include "host/osi/osi_cleanup.h"

namespace {

// An interrupt, an end asked for, a closed terminal, a quit key.
constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void end_on_signal(int signal) {
  zelt2_cleanup_on_signal();
  osi_cleanup_on_signal();
  _exit(128 + signal);
}

}  // namespace

void cli_install_signal_cleanup() {
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  sigemptyset(&action.sa_mask);
  // One cleanup at a time: the other signals wait for the exit.
  for (const int signal : kHandled) sigaddset(&action.sa_mask, signal);
  // A signal ignored from the start (a run put in the background by a
  // script, or under nohup) stays ignored.
  for (const int signal : kHandled) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}
