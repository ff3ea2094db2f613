// The design model kovane_hdl prints with --udm: one line per module the
// UDM conversion made (library primitives left out), state machines and
// RAMs with the traits that describe them.
#pragma once

#include <string>
#include <vector>

class UDM_DB;

std::vector<std::string> udm_summary_lines(const UDM_DB* db);
