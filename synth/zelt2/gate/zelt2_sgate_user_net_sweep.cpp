/*
 * Removes the kit's single-bit user-net buffers from a netlist and merges the nets on either side,
 * keeping, marking or cutting a buffer in the cases tested. sweep_user_net_buffers derives
 * directional_to_io from the options, hands each user-net buffer to sweep_buffer and prints the
 * tallies gathered in SWEEP_COUNTS at the end. sweep_buffer tests its cases in a fixed order, and
 * the first match decides. A buffer whose input and output are one net goes through
 * remove_feedback_buffer. That either re-attaches one driver after deleting the buffer, or moves
 * every connection through a temporary net and back.
 */
#include "gate/zelt2_sgate_user_net_sweep.h"

#include <utility>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "host/cfg/cfg.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/Strings.h"

using Verific::Instance;
using Verific::Net;
using Verific::Port;

namespace {

// Tallies for the final trace; total counts every buffer visited, and swept includes the feedback
// buffers.
struct SWEEP_COUNTS {
  int total = 0;
  int swept = 0;
  int feedback = 0;
  int kept_with_attributes = 0;
  int undriven = 0;
  int constant = 0;
  int directional = 0;
};

bool is_user_net_buffer(const Instance* instance) {
  if (instance->View()->Type() != Verific::PRIM_BUF) return false;
  const char* type = instance->AttributeValue(" buffer_type");
  // A buffer without a " buffer_type" counts as a user-net buffer; one marked DIRECTIONAL_BUFFER
  // or CONSTANT_BUFFER is passed over on a later sweep.
  return !type || Verific::Strings::EqualNoCase(type, "USER_NET_BUFFER");
}

// Attributes of the design on the buffer beyond its strengths; the kit's own
// (names beginning with a blank) do not count.
bool has_design_attributes(const Instance* buffer) {
  for (const Verific::Attribute* attribute : buffer->Attributes()) {
    const char* name = attribute->Name();
    // The first attribute that is neither kit-owned nor a strength decides.
    if (name[0] == ' ' || Verific::Strings::Equal(name, "strength0") || Verific::Strings::Equal(name, "strength1"))
      continue;
    return true;
  }
  return false;
}

bool has_inout_port(const Net* net) { return net && net->PortWithDirection(Verific::DIR_INOUT); }

bool nothing_drives(const Net* net) {
  // A missing net counts as undriven; a driver instance, an input port or an inout port each count
  // as a source.
  return !net || (!net->DriverInstance() && !net->PortWithDirection(Verific::DIR_IN) && !has_inout_port(net));
}

bool reaches_output_port(Net* net) {
  for (Verific::PortRef* pin : net->PortRefs())
    if (pin->GetPort()->IsOutput()) return true;
  for (Port* port : net->Ports())
    if (port->IsOutput()) return true;
  return false;
}

void mark_directional(Instance* buffer, SWEEP_COUNTS* counts) {
  buffer->PutAttribute(" buffer_type", "DIRECTIONAL_BUFFER");
  ++counts->directional;
}

// A buffer kept for its output net's attributes takes the net's name when it
// has no source position of its own.
void keep_for_attributed_net(Instance* buffer, const Net* out) {
  zelt2_debug_print(2, "Don't remove buffer %s because out net %s has %d attributes", buffer->Name(),
                    out->Name() ? out->Name() : "", int(out->AttributeCount()));
  // A buffer with a source position, or a net that is unnamed or not from user source, leaves the
  // name as it is.
  if (buffer->Linefile() || !out->IsFromUserSource() || !out->Name()) return;
  zelt2_debug_print(2, "Renaming buffer %s to out net name %s", buffer->Name(), out->Name());
  buffer->Rename(out->Name());
}

// Order matters: a feedback buffer is removed even with attributes, and an undriven buffer is
// marked rather than kept for its attributes.
void sweep_buffer(Instance* buffer, const ZELT2_USER_NET_SWEEP_OPTIONS& options, bool directional_to_io,
                  SWEEP_COUNTS* counts) {
  ++counts->total;
  Net* in = buffer->InputPortNet();
  Net* out = buffer->OutputPortNet();
  if (in && in == out) {
    remove_feedback_buffer(buffer, in, options.fast_loop_buffer_deletion);
    ++counts->swept;
    ++counts->feedback;
  } else if (nothing_drives(in)) {
    buffer->PutAttribute(" :undriven", "1");
    if (in) in->PutAttribute(" :undriven", "1");
    ++counts->undriven;
  } else if (has_design_attributes(buffer)) {
    ++counts->kept_with_attributes;
  } else if (!out) {
    // With no output net there is nothing to merge, so the buffer just goes.
    delete buffer;
    ++counts->swept;
  } else if (options.keep_buffers_on_attributed_nets && out->AttributeCount() > 0) {
    keep_for_attributed_net(buffer, out);
    ++counts->kept_with_attributes;
  } else if (in->IsConstantDriven(0) && has_inout_port(out)) {
    buffer->PutAttribute(" buffer_type", "CONSTANT_BUFFER");
    ++counts->constant;
  } else if (!options.dont_add_directional_buffers && (has_inout_port(out) || has_inout_port(in))) {
    mark_directional(buffer, counts);
  } else if (directional_to_io && reaches_output_port(out)) {
    mark_directional(buffer, counts);
  } else {
    // The input net's initial value is read before the buffer goes. The output net then absorbs
    // the input net, and the merged net takes that value.
    const char marker = in->InitialValueChar();
    delete buffer;
    ++counts->swept;
    out->Absorb(in)->SetInitialValueChar(marker);
  }
}

void trace_sweep_counts(const SWEEP_COUNTS& counts) {
  if (counts.swept) zelt2_debug_print(2, "Swept %d/%d user net buffers", counts.swept, counts.total);
  if (counts.feedback) zelt2_debug_print(2, "Swept %d buffers with feedback", counts.feedback);
  if (counts.kept_with_attributes) zelt2_debug_print(2, "Kept %d buffer(s) w/ attributes", counts.kept_with_attributes);
  if (counts.undriven) zelt2_debug_print(2, "Kept %d buffer(s) protecting undriven nets", counts.undriven);
  if (counts.constant) zelt2_debug_print(2, "Kept %d constant buffer(s) feeding bidirs", counts.constant);
  if (counts.directional) zelt2_debug_print(2, "Converted %d to directional buffers", counts.directional);
}

// Moves every connection of from, except the buffer's, to to, in order.
void move_connections_except_buffer(Net* from, Net* to, const Instance* buffer) {
  // The connections are copied first because detaching them changes the net's own lists. Ports
  // move before pins, each in their order, and the buffer's pins are only detached.
  std::vector<Port*> ports;
  for (Port* port : from->Ports()) ports.push_back(port);
  std::vector<std::pair<Instance*, Port*>> pins;
  for (Verific::PortRef* pin : from->PortRefs()) pins.emplace_back(pin->GetInst(), pin->GetPort());
  for (Port* port : ports) {
    from->DetachNetlistPort(port);
    to->AttachNetlistPort(port);
  }
  for (auto [instance, port] : pins) {
    from->DetachInstancePort(instance, port);
    if (instance != buffer) to->AttachInstancePort(instance, port);
  }
}

// Takes every connection off the net and attaches all but the buffer's again
// through a temporary net, so that the kit settles the driver afresh.
void rebuild_without(Instance* buffer, Net* net) {
  // The temporary net is unnamed and owned by the same netlist. The buffer is deleted while none
  // of the net's other connections are on the net, and the second move passes null so nothing is
  // dropped.
  Net* scratch = net->Owner()->AddNet(new Net(nullptr));
  move_connections_except_buffer(net, scratch, buffer);
  delete buffer;
  move_connections_except_buffer(scratch, net, nullptr);
  delete scratch;
}

}  // namespace

ZELT2_USER_NET_SWEEP_OPTIONS zelt2_user_net_sweep_options() {
  static const bool fast = cfg_is_on("zelt2_faster_loop_buffer_deletion", true);
  // keep_buffers_on_attributed_nets stays false here.
  ZELT2_USER_NET_SWEEP_OPTIONS options;
  options.skip = cfg_is_on("zelt2_skip_user_net_removal", false);
  options.dont_add_directional_buffers = cfg_is_on("zelt_dont_add_directional_buffers", false);
  options.dont_add_directional_buffers_to_io = cfg_is_on("zelt_dont_add_directional_buffers_to_io", true);
  options.fast_loop_buffer_deletion = fast;
  return options;
}

void sweep_user_net_buffers(Verific::Netlist* netlist, const ZELT2_USER_NET_SWEEP_OPTIONS& options) {
  if (options.skip) return;
  const bool directional_to_io = !options.dont_add_directional_buffers_to_io && !options.dont_add_directional_buffers;
  SWEEP_COUNTS counts;
  for (Instance* instance : netlist->Instances())
    if (is_user_net_buffer(instance)) sweep_buffer(instance, options, directional_to_io, &counts);
  trace_sweep_counts(counts);
}

void remove_feedback_buffer(Instance* buffer, Net* net, bool fast) {
  if (fast) remove_loop_buffer(buffer, net);
  else rebuild_without(buffer, net);
}

void remove_loop_buffer(Instance* buffer, Net* net) {
  // A buffer that is not the net's driver is simply deleted.
  if (net->DriverInstance() != buffer) {
    delete buffer;
    return;
  }
  Instance* candidate = nullptr;
  Port* candidate_port = nullptr;
  for (Verific::PortRef* pin : net->PortRefs()) {
    // The search stops at the first input pin, so only a driving pin listed before every load can
    // take over.
    if (pin->GetPort()->IsInput()) break;
    if (pin->GetInst() == buffer) continue;
    candidate = pin->GetInst();
    candidate_port = pin->GetPort();
    break;
  }
  if (!candidate) {
    zelt2_debug_print(2, "Net %s with %d connections has no other driver than the loop-buffer %s",
                      net->Name() ? net->Name() : "", int(net->PortRefCount() + net->PortCount()), buffer->Name());
    delete buffer;
    return;
  }
  // The other driver is detached before the buffer goes and attached after, so the net settles its
  // driver without the buffer.
  net->DetachInstancePort(candidate, candidate_port);
  delete buffer;
  net->AttachInstancePort(candidate, candidate_port);
}
