// File lists (-f FILE): arguments read from a file, as HDL simulators and
// synthesis tools read them, so a design's own list drives the tool.
//
// A list holds options and files separated by white space (no quoting).
// "//" starts a comment to the end of the line and "/* */" encloses one, as
// in Verilog; "#" starts one where it begins a word. $NAME and ${NAME} take
// the value of the environment variable NAME ("$" before anything else is
// kept). A list may name further lists with -f. Relative paths, of lists
// and of everything in them, are relative to the working directory, as -f
// of the common simulators reads them.
#pragma once

#include <string>
#include <vector>

#include "cli_options.h"

// Only a regular file is read as a list, of at most 64 MiB; all lists read
// for one command line hold at most a million words.

enum class CLI_FILE_LISTS {
  EXPANDED,
  MISUSED,     // a -f without a name: a usage error
  UNREADABLE,  // a list that cannot be read or followed
};

// The command line with each "-f FILE" replaced by the arguments of the
// list, each with its list and line; otherwise the reason (a -f without a
// name, an unreadable list, an unset variable, a list that names itself,
// lists that hold too many words).
CLI_FILE_LISTS cli_expand_file_lists(int argc, const char* const* argv, std::vector<CLI_ARGUMENT>* arguments,
                                     std::string* error);

// One line per file a list names that does not exist, with the list's line.
std::vector<std::string> cli_missing_listed_files(const std::vector<CLI_FILE>& files);
