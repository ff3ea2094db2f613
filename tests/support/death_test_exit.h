// The end of a death test's child process. The test body's objects are still
// alive there, so the process's exit handlers (a leak checker's among them)
// must not run: they would count those objects as lost. Its temporary folders
// go first, as no destructor removes them.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "support/temp_dir.h"

[[noreturn]] inline void end_death_test_child(int status) {
  std::fflush(nullptr);
  remove_live_temp_dirs();
  std::_Exit(status);
}
