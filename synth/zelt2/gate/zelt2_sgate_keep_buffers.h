// Nets that carry keep-like attributes get a keeper: the buffer (or
// flip-flop) that drives the net and bears its name, so that the net
// survives as a named gate node. A net whose keep cannot be honoured next to
// a bidirectional port loses its keep-like attributes.
#pragma once

namespace Verific {
class Net;
class Netlist;
}  // namespace Verific

struct ZELT2_KEEP_OPTIONS {
  bool debug = false;  // the debug lines of the search ("zelt_debug_keep")
  // The UDM conversion's pass: where no driver can keep the net, this makes a
  // keeper and answers whether it could; its debug lines read differently.
  bool (*insert_keeper)(Verific::Net* net) = nullptr;
};

void add_keep_buffers(Verific::Netlist* netlist, bool debug);
void add_keep_buffers(Verific::Netlist* netlist, const ZELT2_KEEP_OPTIONS& options);
// *requires_keep_buffer: 1 when the net asks for a keeper, else 0. True when
// a keeper was established.
bool find_keeper_for_net(Verific::Net* net, int* requires_keep_buffer, bool debug);
bool find_keeper_for_net(Verific::Net* net, int* requires_keep_buffer, const ZELT2_KEEP_OPTIONS& options);
