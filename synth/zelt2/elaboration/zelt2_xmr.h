// Cross-module references. Hierarchy-tree elaboration resolves a
// hierarchical name by connecting a net to ports or instance pins of other
// netlists (a global net). The conversions take one netlist at a time, so
// before they run, secondary tops that take part in such connections are
// instantiated into the main top, global nets of other netlists move to
// where their connections meet, and every global net is routed through
// ports and nets added along the instance path.
#pragma once

#include <string>
#include <vector>

#include "verific/containers/Array.h"

namespace Verific {
class Netlist;
}

// Routes every global net of the netlists (and of all they instantiate)
// into ordinary hierarchy. False when a connection could not be routed
// because the design gives it no single path (reported as an error); such a
// connection is left as it was.
bool route_cross_module_references(Verific::Array<Verific::Netlist*>* netlists, Verific::Netlist* top);

// Checks the secondary tops (neither instantiated nor with ports: errors
// otherwise), instantiates those that take part in cross-module connections
// into the main top, and moves the global nets of the other top-level
// netlists of the elaboration (those no instance uses) to where their
// connections meet. False when a check failed.
bool process_secondary_top_levels(Verific::Netlist* top, std::vector<Verific::Netlist*>& secondary,
                                  Verific::Array<Verific::Netlist*>* netlists);

// With "zelt2_xmr_debug" on, writes the netlist and all it instantiates as
// Verilog into the synthesis dump directory, named after the netlist and
// the stage.
void dump_xmr_netlist(Verific::Netlist* netlist, const char* stage);
// The dump's path: "<directory>/<netlist>_<stage>.v", the netlist's name
// with separators, drive colons and control characters turned into '_' and a
// leading '.' guarded, so that no name can place the file elsewhere.
std::string zelt2_xmr_dump_path(const std::string& directory, const char* netlist, const char* stage);
