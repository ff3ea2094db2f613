// The sweep of user-net buffers: single-bit buffers the kit left between two
// nets (marked "USER_NET_BUFFER" or not marked) go and the two nets become
// one, except where the buffer protects something: a feedback loop is cut, an
// undriven net is marked " :undriven", a buffer with attributes of the design
// stays, a buffer between a constant and a bidirectional pin stays as
// "CONSTANT_BUFFER", and buffers next to bidirectional pins become
// "DIRECTIONAL_BUFFER".
#pragma once

namespace Verific {
class Instance;
class Net;
class Netlist;
}  // namespace Verific

struct ZELT2_USER_NET_SWEEP_OPTIONS {
  bool skip = false;                              // "zelt2_skip_user_net_removal"
  bool dont_add_directional_buffers = false;      // "zelt_dont_add_directional_buffers"
  bool dont_add_directional_buffers_to_io = true; // "zelt_dont_add_directional_buffers_to_io"
  bool fast_loop_buffer_deletion = true;          // "zelt2_faster_loop_buffer_deletion"
  // The UDM conversion keeps a buffer whose output net has attributes.
  bool keep_buffers_on_attributed_nets = false;
  // Whether a buffer from a driven net to an output port's net of no other
  // connection, neither side bidirectional, goes.
  bool sweeps_output_port_buffers() const {
    return !skip && (dont_add_directional_buffers_to_io || dont_add_directional_buffers);
  }
};

// The gate-netlist conversion's reading of the keys: the first three at every
// call, the last once per process.
ZELT2_USER_NET_SWEEP_OPTIONS zelt2_user_net_sweep_options();

void sweep_user_net_buffers(Verific::Netlist* netlist, const ZELT2_USER_NET_SWEEP_OPTIONS& options);
// Deletes a buffer whose input and output are the same net, so that the net's
// driver is settled afresh without it.
void remove_feedback_buffer(Verific::Instance* buffer, Verific::Net* net, bool fast);
void remove_loop_buffer(Verific::Instance* buffer, Verific::Net* net);
