// The side outputs kovane_hdl writes on request once the files are analysed:
// the port-interface XML, IP-XACT files and partition stubs (after
// elaboration, from the elaborated hierarchy).
#pragma once

#include <list>
#include <string>
#include <vector>

#include "cli_options.h"

class CLI_PROJECT;
class HDB_ENTITY;
struct CLI_ELABORATION;

// Writes what the options ask for; appends one line per output to lines.
// False when one of them failed.
bool write_side_outputs(const CLI_OPTIONS& options, CLI_PROJECT& project, const std::list<HDB_ENTITY*>& units,
                        const CLI_ELABORATION& elaboration, std::vector<std::string>* lines);
