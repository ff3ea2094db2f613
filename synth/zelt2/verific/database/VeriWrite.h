// Writes netlists as structural Verilog, for debug dumps and stub files.
//
// A user netlist becomes a module: "#(parameter ...)" with its named
// parameters and their values, its ports (a port bus declared once with its
// range), wires for its other nets, and its instances. Gates, buffers,
// tri-state buffers, MOS switches, pass gates and pulls are written as Verilog
// gate primitives with the output first; constant drivers as assign
// statements; every other instance as an instance of the module named after
// its view, with named connections (a bus pin as a concatenation from its left
// element). Names that are not plain identifiers, or are keywords, are written
// escaped, with blanks and characters outside printable ASCII as '_'; unnamed
// nets are named "n<k>", a name nothing else of the module has.
#pragma once

#include <iosfwd>

#include "verific/util/KitOutputFile.h"

namespace Verific {

class Netlist;

class VeriWrite {
 public:
  // Writes the netlist and every user netlist it instantiates, directly or
  // below, to path; 1 on success, 0 (with VDB-9200) when the file cannot be
  // opened, 0 when the netlist is null or the text cannot be written.
  int WriteNetlistFile(const char* path, Netlist* netlist);
  // The same into a stream.
  int WriteNetlist(std::ostream& out, Netlist* netlist);
  // The module declaration alone: the name (the attribute " cell_name", else
  // the cell's name), parameters, ports and their declarations, then
  // "endmodule". 1, or 0 for a null netlist (nothing written).
  int WriteModuleStub(std::ostream& out, Netlist* netlist);
};

}  // namespace Verific
