// The UDM netlist of kovane_hdl: the gate hierarchy the elaboration built,
// converted through the library's UDM exports as a host converts it (the top
// first, its components registered after), written as JSON.
#pragma once

#include <string>
#include <vector>

class BASEX_ELABORATE_RECORD;
class HDB_DESIGN_UNIT;

// Takes the gate hierarchy over from the elaboration's context and writes the
// converted netlist to path; false, with a line saying why, when there is no
// hierarchy or the file cannot be written. One line says what was written.
bool write_udm_from_gates(const std::string& path, BASEX_ELABORATE_RECORD& elaborated, HDB_DESIGN_UNIT* unit,
                          std::vector<std::string>* lines);
