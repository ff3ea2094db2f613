// The UDM netlist of kovane_hdl: the gate hierarchies the elaboration built,
// converted through the library's UDM exports as a host converts them (the
// top first, then each component below its parent, every hierarchy
// registered after its conversion), written as JSON.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CLI_GATE_HIERARCHY;

// Takes the gate hierarchies over from the walk's records and writes the
// converted netlist to path; false, with a line saying why, when the top has
// no hierarchy or the file cannot be written. One line says what was written.
// The converted database and its records go to kept, for the process's end.
bool write_udm_from_gates(const std::string& path, const CLI_GATE_HIERARCHY& hierarchy,
                          std::vector<std::string>* lines, std::shared_ptr<void>* kept);
