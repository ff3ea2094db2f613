// Elaboration of VHDL hierarchies: the VHDL engine synthesises the RTL of
// each top (its units read from the texts the kit kept, in a private
// directory), the kit resolves which unit, architecture and generic values
// each of its modules stands for, and the elaboration engine turns its
// netlist into the one the importer reads, as for Verilog.
#pragma once

#include <vector>

#include "verific/containers/Array.h"
#include "verific/elaborate/VhdlSide.h"

namespace Verific {

class Netlist;

// Every netlist of the hierarchies under the tops (a new array the caller
// deletes, the tops' first; the netlists belong to the database), or null
// when elaboration failed (reported through the message handler).
// top_netlists, when given, gets each top's netlist in the order of tops.
Array<Netlist*>* ElaborateVhdlTops(const std::vector<VHDL_TOP>& tops, std::vector<Netlist*>* top_netlists = nullptr);

}  // namespace Verific
