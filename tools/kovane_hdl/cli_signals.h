// SIGINT, SIGTERM, SIGHUP and SIGQUIT end a run without leaving anything
// behind: the engine and its children are ended, private directories and
// temporary output files removed, and the process exits with 128 + the
// signal (130, 143, 129, 131).
#pragma once

void cli_install_signal_cleanup();
