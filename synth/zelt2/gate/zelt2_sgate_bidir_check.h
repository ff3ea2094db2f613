// Bidirectional ports that feed themselves, or each other, through chains of
// single-bit buffers are design errors; the check finds every such loop of a
// kit netlist before anything is converted.
#pragma once

#include <vector>

class BASEX_ELABORATE_INFO;

namespace Verific {
class Net;
class Netlist;
class Port;
}  // namespace Verific

// Posts error 18320 for a port that reaches itself and 18321 for each pair
// that reaches each other (once, at the earlier port); true when there is no
// loop. The netlist is not changed.
bool check_bidir_connectivity(Verific::Netlist* netlist, BASEX_ELABORATE_INFO* info);
// Appends the inout ports reached from start by following single-bit buffers
// from input to output, and port itself for each buffer that drives its own
// net again (breadth first).
void collect_bidir_reach(const Verific::Port* port, std::vector<const Verific::Port*>* reach, Verific::Net* start);
