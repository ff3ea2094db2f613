// A run that runs out of memory, wherever it asked for it, ends as a failed
// run: a message, the engine and its children ended, private directories and
// temporary output files removed, exit status 1.
#pragma once

void cli_install_out_of_memory_cleanup();
