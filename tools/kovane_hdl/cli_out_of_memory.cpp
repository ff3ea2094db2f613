#include "cli_out_of_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "analysis/zelt2_signal_cleanup.h"
#include "host/osi/osi_cleanup.h"

namespace {

constexpr int kExitFailed = 1;
// Fixed text: nothing may be allocated any more.
constexpr char kMessage[] =
    "kovane_hdl: out of memory (the design needs more than the process may take); the run stopped and "
    "removed its temporary files\n";

[[noreturn]] void end_out_of_memory() {
  // Whatever standard output still holds is dropped: printing may allocate.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  zelt2_cleanup_on_signal();
  osi_cleanup_on_signal();
  _exit(kExitFailed);
}

// An allocation the C++ runtime cannot serve ends the run where it failed:
// unwinding from deep inside the library would allocate again.
void on_failed_allocation() { end_out_of_memory(); }

// A std::bad_alloc thrown by the code itself (a pool whose map failed) that
// nobody catches ends the run the same way; any other uncaught exception
// still aborts, after the cleanup.
void on_terminate() {
  bool out_of_memory = false;
  try {
    if (const std::exception_ptr pending = std::current_exception()) std::rethrow_exception(pending);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  } catch (...) {
  }
  if (out_of_memory) end_out_of_memory();
  zelt2_cleanup_on_signal();
  osi_cleanup_on_signal();
  std::abort();
}

}  // namespace

void cli_install_out_of_memory_cleanup() {
  std::set_new_handler(on_failed_allocation);
  std::set_terminate(on_terminate);
}
