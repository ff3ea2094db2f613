// Hierarchies across the two languages: each language's engine sees the
// other language's units as undefined cells that carry their parameter
// values; each (unit, parameter values) found on them is elaborated once by
// its own language's flow, and the importer binds the cells to the netlists
// made (ENGINE_DESIGN::other_language).
#pragma once

#include <string>
#include <vector>

#include "verific/containers/Array.h"
#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/EngineNetlist.h"
#include "verific/elaborate/VhdlSide.h"

namespace Verific {

class Netlist;
class Port;
class PortBus;

// While a scope lives (scopes nest), each (unit, parameter values) made is
// one netlist, whichever language's run or top made it first.
class MIXED_ELABORATION_SCOPE {
 public:
  MIXED_ELABORATION_SCOPE();
  ~MIXED_ELABORATION_SCOPE();
  MIXED_ELABORATION_SCOPE(const MIXED_ELABORATION_SCOPE&) = delete;
  MIXED_ELABORATION_SCOPE& operator=(const MIXED_ELABORATION_SCOPE&) = delete;
};

// After a run made fresh (every netlist it made) for roots (its tops, or
// the netlists to bind to cells): each root that a netlist made earlier in
// the scope stands for is replaced by that one, the netlists only replaced
// roots use are deleted and leave fresh, and the rest are kept for later
// runs of the scope.
void ShareMadeNetlists(std::vector<Netlist*>& roots, std::vector<Netlist*>& fresh);

// The Verilog engine's cells of VHDL entities (design.vhdl_units). made
// gets every netlist the VHDL elaboration made. False after an error
// (reported).
bool ElaborateVhdlInstances(const ENGINE_NETLIST& netlist, ENGINE_DESIGN& design, std::vector<Netlist*>& made);
// The VHDL engine's cells of Verilog modules (the cells name them in lower
// case).
bool ElaborateVerilogInstances(const ENGINE_NETLIST& netlist, const std::vector<VHDL_VERILOG_MODULE>& modules,
                               ENGINE_DESIGN& design, std::vector<Netlist*>& made);

// The netlist bound to an engine cell of the other language; null when
// there is none.
Netlist* BoundNetlist(const ENGINE_DESIGN& design, const std::string& type, const ENGINE_CELL& cell);

// A port or port bus of a netlist of the other language by a name that
// may differ from it in case (VHDL names have none); false when none.
bool FindPortAnyCase(Netlist& view, const std::string& name, PortBus*& bus, Port*& port);

// Adds the netlists to the array, each once.
void AppendNetlists(Array<Netlist*>& netlists, const std::vector<Netlist*>& more);

}  // namespace Verific
