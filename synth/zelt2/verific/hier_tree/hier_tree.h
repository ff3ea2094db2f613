// Elaboration from top-level units: the hierarchies under several tops at
// once (one engine run), with parameter overrides for the main top.
#pragma once

#include "verific/containers/Array.h"
#include "verific/containers/Map.h"

namespace Verific {

class Netlist;
class VeriModule;
class VhdlPrimaryUnit;

class hier_tree {
 public:
  // A new array of every netlist of the elaborated hierarchies (the caller
  // deletes the array, not the netlists), the tops' first; null when nothing
  // could be elaborated. Override keys are parameter names of the first
  // top, or "$root.TOP.NAME"; values are Verilog literals. saved is unused.
  // Errors (also in a hierarchy that still yields netlists) go through the
  // message handler.
  static Array<Netlist*>* ElaborateFromTops(const Array<VeriModule*>* verilog_tops,
                                            const Array<VhdlPrimaryUnit*>* vhdl_tops,
                                            const StringMap<const char*>* overrides, void* saved);
};

}  // namespace Verific
