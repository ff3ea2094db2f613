// Global signals: a net of another netlist that this netlist's instances or
// ports use directly (a cross-module reference that was not routed) is
// replaced inside the netlist by a new local net and a new bidirectional port
// "global.bp.<library>.<cell>.<net>", so that the signal enters through the
// interface. Nets driven by a constant, X or Z stay as they are.
#pragma once

namespace Verific {
class Netlist;
}

struct ZELT2_GLOBAL_PORT_OPTIONS {
  // Cross-module references were routed already: a foreign net left over is
  // an internal error.
  bool xmr_processing_done = false;
  // A debug line for every port made.
  bool debug_lines = true;
};

void add_global_signal_ports(Verific::Netlist* netlist, const ZELT2_GLOBAL_PORT_OPTIONS& options);
