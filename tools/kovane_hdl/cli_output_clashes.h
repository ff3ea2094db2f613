// What a run will write, checked before anything runs: an output that names
// an input source or another output of the run would destroy it, and two
// documents on standard output would run into each other.
#pragma once

#include <string>

#include "cli_options.h"

// A netlist output that names the tool's own standard output (/dev/stdout,
// /dev/fd/1, a link to /proc/self/fd/1, the file standard output was sent
// to, unless that is /dev/null) becomes "-", so it is written as "-" is: the
// JSON there, the tool's text on standard error.
void cli_take_standard_output_aliases(CLI_OPTIONS* options);

// False with a reason naming both files (and options) when an output is an
// input source, a file the run has read by now (a file list, the
// configuration file) or the file of another output, or two outputs are
// standard output. Files are compared as the system knows them (device and
// inode), a file not there yet by its folder (links resolved) and name, so
// "./m.v", "m.v" and a link to it are one file. /dev/null takes any number
// of outputs. Files the analysis finds later (includes, units in search
// folders, data files) are kept by the output helper itself.
bool cli_check_output_clashes(const CLI_OPTIONS& options, std::string* error);
