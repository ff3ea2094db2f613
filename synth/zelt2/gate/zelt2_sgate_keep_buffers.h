// Nets that carry keep-like attributes get a keeper: the buffer (or
// flip-flop) that drives the net and bears its name, so that the net
// survives as a named gate node. A net whose keep cannot be honoured next to
// a bidirectional port loses its keep-like attributes.
#pragma once

namespace Verific {
class Net;
class Netlist;
}  // namespace Verific

// debug: the debug lines of the search ("zelt_debug_keep").
void add_keep_buffers(Verific::Netlist* netlist, bool debug);
// *requires_keep_buffer: 1 when the net asks for a keeper, else 0. True when
// a keeper was established.
bool find_keeper_for_net(Verific::Net* net, int* requires_keep_buffer, bool debug);
