// Elaboration of Verilog and SystemVerilog hierarchies: the kit gathers the
// units under the tops through its library search lists, lowers their text,
// runs the engine once on all of it (read, overrides, hierarchy, processes,
// tri-states, memories, state machines) and imports the engine's netlist
// into the netlist database.
#pragma once

#include <string>
#include <vector>

#include "verific/containers/Array.h"
#include "verific/containers/Map.h"
#include "verific/containers/Set.h"

namespace Verific {

class Netlist;
class UNIT_TOKEN_CACHE;
class VeriModule;

// The Verilog module a unit names: its own library's first, then the
// search libraries', then any library's.
VeriModule* ResolveVerilogModule(const std::string& name, const VeriModule& from);

// Whether a plain name (NAME, PACKAGE::NAME) given to the module's parameter
// names a constant of the module's scope: it does for a parameter of an
// enumeration type, or of a type the kit cannot tell (a type parameter, an
// alias of another type); any other parameter takes a name as text.
bool VerilogParameterTakesNames(const VeriModule& module, const std::string& parameter);

// Every netlist of the hierarchies under the tops, the tops' first (a new
// array the caller deletes; the netlists belong to the database), or null
// when elaboration failed (reported through the message handler). Overrides
// apply to the first top; keys "$root.TOP.NAME" to the top they name.
// tokens: units' tokens read before (by the recursion check), taken over.
Array<Netlist*>* ElaborateVerilogTops(const std::vector<VeriModule*>& tops, const StringMap<const char*>* overrides,
                                      UNIT_TOKEN_CACHE* tokens = nullptr);

// For a host about to ask for an elaboration of Verilog units: starts the
// engine now, in a private directory, so it loads while the files are
// analysed; the next Verilog elaboration takes it over when it asks for the
// same engine. EndVerilogEngineAhead ends one that none took, with its
// directory (a process ending without its destructors calls it first).
void StartVerilogEngineAhead();
void EndVerilogEngineAhead();

// Adds a $readmem data file (an absolute normalised path) to the
// process-wide set.
void AddReadmemFile(const char* path);
void ClearReadmemFiles();
const CaseInsensitiveStringSet& ReadmemFileSet();

}  // namespace Verific
