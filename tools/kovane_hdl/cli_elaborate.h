// The elaboration step of kovane_hdl: the top through the kit, one line per
// netlist of its hierarchy.
#pragma once

#include <string>
#include <vector>

#include "cli_options.h"

// Elaborates options.top with options.parameters; appends one line per
// netlist to lines; false when elaboration failed.
bool elaborate_top(const CLI_OPTIONS& options, std::vector<std::string>* lines);
