// The widths a cell of the engine's netlist declares in its parameters
// (A_WIDTH, WIDTH, ABITS, ...) against the bits it connects. The importer
// builds from the connections and later stages from the parameters: a cell
// whose two disagree is refused while the netlist is read.
#pragma once

#include <string>

namespace Verific {

struct ENGINE_CELL;

// Empty when every port the cell's kind sizes by its parameters connects
// that many bits (a port whose parameter is absent is not checked); else
// what disagrees ("port Y connects 0 bits where Y_WIDTH gives 1048576").
std::string CellWidthFault(const ENGINE_CELL& cell);

}  // namespace Verific
