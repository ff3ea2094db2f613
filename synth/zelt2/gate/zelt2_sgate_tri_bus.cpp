// The special nets of the connection step: nets driven by a constant, nets
// with several drivers or a bidirectional connection (a tri-state bus collects
// the drivers), nets without a source or with at most one connection; and
// the clean-ups after connecting.
#include <string>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_state_machine.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Instance;
using Verific::Net;
using Verific::Port;
using Verific::PortRef;

namespace {

// Keys of the two instance assignments that assign_keep_buffer_options sets to "off" on every keep
// buffer.
constexpr int kIgnoreLcell = 416;
constexpr int kRemoveRedundantUserCells = 409;

void tie(CDB_SGATE_ITERM* term, bool high) { high ? term->set_vcc() : term->set_gnd(); }

// Appends a data input numbered by the node's input count before insertion, so a node's inputs get
// 0, 1, 2 in the order they are made.
CDB_SGATE_ITERM* new_input(CDB_SGATE_NODE* node) {
  auto* term = new CDB_SGATE_ITERM(node);
  term->set_port_type(DB_DATAIN);
  term->set_port_index(node->get_input_count());
  node->insert_unordered_fanin_term(term);
  return term;
}

// A constant reset of a state machine: a constant on the pin that makes the
// machine's reset. The first one settles it; later ones must agree.
void constant_state_reset(CDB_STATE_MACHINE* machine, bool high) {
  // With an inverted clock enable, the constant becomes a reset of no signal with polarity !high
  // and the clock enable is cleared, without the checks below.
  if (machine->clk_en_is_inverted()) {
    machine->set_reset(nullptr, !high);
    machine->set_clk_en(nullptr, false);
    return;
  }
  // Otherwise the machine must have no reset signal yet. A high constant requires a reset that is
  // not inverted, a low one an inverted reset.
  if (machine->get_reset()) zelt2_report_broken("my_cdb_fsm->get_reset() == 0", __LINE__);
  if (high && machine->reset_is_inverted()) zelt2_report_broken("! my_cdb_fsm->reset_is_inverted()", __LINE__);
  if (!high && !machine->reset_is_inverted()) zelt2_report_broken("my_cdb_fsm->reset_is_inverted()", __LINE__);
}

// Whether every fan-out of the bus is on the node.
bool fanouts_all_on(const CDB_SGATE_OTERM* out, const CDB_SGATE_NODE* node) {
  // An output without fan-outs gives true.
  for (const CDB_SGATE_ITERM* fanout = out->get_first_fanout(); fanout; fanout = out->get_next_fanout(fanout))
    if (fanout->get_node() != node) return false;
  return true;
}

// A bus that reads back a component's own bidirectional pins together with
// one constant: the constant, or null when the bus is anything else.
const CDB_SGATE_ITERM* constant_of_readback_bus(const CDB_SGATE_NODE* bus) {
  const CDB_SGATE_OTERM* out = bus->get_preferred_oterm();
  const unsigned inputs = bus->get_input_count();
  // Besides the constant, each fan-out needs one input, so three fan-outs take four inputs; the
  // count check also guarantees that a first fan-out exists.
  if (!out || inputs < 2 || inputs != out->get_fanout_count() + 1) return nullptr;
  const CDB_SGATE_NODE* component = out->get_first_fanout()->get_node();
  if (component->get_sgate_type() != CDB_SGATE_COMPONENT_ENUM || !fanouts_all_on(out, component)) return nullptr;
  const CDB_SGATE_ITERM* constant = nullptr;
  for (unsigned i = 0; i < inputs; ++i) {
    const CDB_SGATE_ITERM* term = bus->get_input_term(i);
    if (!term) return nullptr;
    if (term->is_constant()) {
      // A second constant rejects the bus, and so does having none at all, since constant then
      // stays null.
      if (constant) return nullptr;
      constant = term;
    } else if (!term->get_driver() || term->get_driver()->get_node() != component) {
      return nullptr;
    }
  }
  return constant;
}

}  // namespace

// Builds a tri-state bus whose inputs are every connection that can drive the net: non-input pins,
// with constant primitives as tied inputs, and non-output top ports.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::create_tri_bus(Net* net) {
  auto* bus = new CDB_SGATE_TRI_BUS();
  m_sgate_netlist->add_node(bus, true);
  bool drivers_found = true;
  for (PortRef* pin : net->PortRefs()) {
    // Bidirectional pins pass this test and become drivers too.
    if (pin->GetPort()->IsInput()) continue;
    const unsigned kind = pin->GetInst()->View()->Type();
    if (kind == Verific::PRIM_PWR || kind == Verific::PRIM_GND) {
      tie(new_input(bus), kind == Verific::PRIM_PWR);
    } else if (CDB_SGATE_OTERM* driver = get_driver_oterm(pin)) {
      driver->insert_fanout(new_input(bus));
    } else {
      drivers_found = false;  // the pin's instance has no node: an error was posted
    }
  }
  for (Port* port : net->Ports())
    if (!port->IsOutput()) get_io_oterm(port)->insert_fanout(new_input(bus));
  // On a missing driver the caller gets null, although the bus already sits in the netlist with
  // the inputs found.
  return drivers_found ? bus->get_preferred_oterm() : nullptr;
}

// Applies a constant on a state flip-flop's clock, set or reset pin to its machine; the data input
// must never arrive here.
void ZELT2_SGATE_CONVERTER::tie_state_register(const PortRef* portref, bool high) {
  if (portref_is_dff_data_in(portref)) zelt2_report_broken("!this->portref_is_dff_data_in(portref)", __LINE__);
  CDB_SGATE_STATE* state = state_register_of(portref);
  CDB_STATE_MACHINE* machine = state->get_machine();
  if (portref_is_dff_clock(portref)) {
    machine->set_clk(nullptr, !high);
  } else if (portref_is_dff_set(portref)) {
    // On a reset-state register, the set pin acts as the machine's reset and the reset pin may
    // only be tied low; on any other register the roles swap.
    if (state->is_reset_state()) constant_state_reset(machine, high);
    else if (high) zelt2_report_broken("Bad FSM - expecting a trivial set signal", __LINE__);
  } else if (portref_is_dff_reset(portref)) {
    if (!state->is_reset_state()) constant_state_reset(machine, high);
    else if (high) zelt2_report_broken("Bad FSM - expecting a trivial reset signal", __LINE__);
  } else {
    zelt2_report_broken("Can't process unknown port on state register", __LINE__);
  }
}

// Ties every load of each net driven by a power or ground primitive, unless the net needs a
// tri-state bus. Returns false when any load check fails, but still handles the remaining loads.
bool ZELT2_SGATE_CONVERTER::connect_constant_nets() {
  bool result = true;
  for (Net* net : m_netlist->Nets()) {
    const Instance* driver = net->DriverInstance();
    // An undriven net gets ~0u, which matches neither constant, so it is skipped.
    const unsigned kind = driver ? driver->View()->Type() : ~0u;
    if ((kind != Verific::PRIM_PWR && kind != Verific::PRIM_GND) || net_needs_tri_bus(net)) continue;
    const bool high = kind == Verific::PRIM_PWR;
    for (PortRef* pin : net->PortRefs()) {
      if (pin->GetPort()->IsOutput()) continue;  // the constant itself
      if (!check_load_instance(pin, net)) {
        result = false;
        continue;
      }
      if (CDB_SGATE_ITERM* term = get_load_iterm(pin, net)) {
        // A load reached here must not yet be connected to anything.
        if (term->is_connected()) zelt2_report_broken("!iterm->is_connected()", __LINE__);
        tie(term, high);
      } else if (is_a_state_instance(pin->GetInst())) {
        // A state register's pin without its own term goes to the machine.
        tie_state_register(pin, high);
      }
    }
    // Output top ports read the net, so their terms are tied as well.
    for (Port* port : net->Ports())
      if (port->IsOutput()) tie(get_io_iterm(port), high);
  }
  return result;
}

// Wires one load of a net that nothing drives. The caller keeps *shared_gate across all pins of
// one net, so the first pin that needs the gate creates it and the others reuse it. Returns false
// only when the load check fails; a pin with nothing to wire returns true.
bool ZELT2_SGATE_CONVERTER::connect_dangling_input(const PortRef* portref, Net* net, CDB_SGATE_OTERM** shared_gate) {
  if (!check_load_instance(portref, net)) return false;
  CDB_SGATE_ITERM* term = get_load_iterm(portref, net);
  // A state flip-flop's clock, set or reset belongs to its machine, which
  // must see its reset wired even when nothing drives it.
  const bool machine_pin = !term && m_convert_state_machines && is_a_state_instance(portref->GetInst());
  if (!term && !machine_pin) return true;
  // Every undriven pin of the net hangs on one gate, which carries the net's name.
  if (!*shared_gate) {
    // The gate is an AND with one input that stays unconnected here. It is named after the net,
    // and its output after the net with "~".
    auto* gate = new CDB_SGATE_COMB(CDB_COMB_AND, true);
    m_sgate_netlist->add_node(gate, true);
    new_input(gate);
    *shared_gate = gate->get_preferred_oterm();
    if (net->Name()) {
      gate->set_string_name(net->Name());
      const char* net_name = m_info->make_name(net->Name(), nullptr, nullptr, 0, 0, 0);
      (*shared_gate)->set_string_name(m_info->make_name(net_name, nullptr, "~", 0, 0, 0));
    }
  }
  if (machine_pin) {
    // A machine pin is wired through wire_state_register rather than as a plain fan-out.
    wire_state_register(portref, *shared_gate);
    return true;
  }
  (*shared_gate)->insert_fanout(term);
  // An initial value of '1' makes the load read the gate output inverted.
  if (net->InitialValueChar() == '1') term->invert();
  return true;
}

// Wires a bidirectional pin on a net with no other driver. A pin missing either its load term or
// its driver term is left alone and counts as success.
bool ZELT2_SGATE_CONVERTER::connect_dangling_bidir(const PortRef* portref, Net* net) {
  if (!check_load_instance(portref, net)) return false;
  CDB_SGATE_ITERM* term = get_load_iterm(portref, net);
  CDB_SGATE_OTERM* driver = get_driver_oterm(portref);
  if (!term || !driver) return true;
  const bool marked_vcc = net->FindAttribute(" :vcc");
  // The " :vcc" or " :gnd" mark ties the pin first.
  if (marked_vcc || net->FindAttribute(" :gnd")) tie(term, marked_vcc);
  if (net->IsTiedHigh() || net->IsTiedLow()) {
    // Only a still unconnected term takes the net's tie, so a constant from the mark wins over it.
    if (!term->is_connected()) tie(term, net->IsTiedHigh());
    return true;
  }
  // A pin tied by the net's mark keeps its constant.
  if (term->is_connected()) return true;
  // Otherwise the pin's own driver feeds a one-input tri-state bus, whose output drives the pin's
  // load term.
  auto* bus = new CDB_SGATE_TRI_BUS();
  m_sgate_netlist->add_node(bus, true);
  driver->insert_fanout(new_input(bus));
  bus->get_preferred_oterm()->insert_fanout(term);
  if (net->Name()) {
    const bool taken = m_netlist->FindInstance(net->Name()) || m_netlist->FindPort(net->Name());
    // "~" is appended when an instance or port of the netlist already has the net's name.
    bus->set_string_name(m_info->make_name(net->Name(), nullptr, taken ? "~" : nullptr, 0, 0, 0));
  }
  return true;
}

// Completes a top port on a dangling net. An inout port passes through both branches: its load
// side is tied and its driving side named.
void ZELT2_SGATE_CONVERTER::connect_dangling_port(Port* port, Net* net) {
  if (!port->IsInput()) {
    CDB_SGATE_ITERM* term = get_io_iterm(port);
    const char marker = net->InitialValueChar();
    const char* value = port->AttributeValue(" default_value");
    // The net's initial value comes first, then the first character of the port's "
    // default_value". Next comes a ground tie with a warning when tie-off is enabled; otherwise
    // the term stays open.
    if (marker == '1' || marker == '0') {
      tie(term, marker == '1');
    } else if (value && (value[0] == '1' || value[0] == '0')) {
      if (m_param_verbose) zelt2_debug_print(2, "Got a pullup init value of %s for port %s", value, port->Name());
      tie(term, value[0] == '1');
    } else if (m_enable_tieoff) {
      term->set_gnd();
      std::string text = "output on Cell ";
      text += m_netlist->CellName() ? m_netlist->CellName() : "";
      text += " Port ";
      text += port->Name();
      m_info->post_message(make_WZELT2_UNCONNECTED_GND_WARNING(text));
    }
  }
  if (!port->IsOutput()) {
    CDB_SGATE_OTERM* term = get_io_oterm(port);
    // The port's driving term must have no fan-outs yet; only ports from user source get a name.
    if (term->get_first_fanout()) zelt2_report_broken("oterm != NULL && oterm->get_first_fanout() == NULL", __LINE__);
    if (port->IsFromUserSource()) term->set_string_name(m_info->make_name(port->Name(), nullptr, nullptr, 0, 0, 0));
  }
}

// Dispatches each pin by direction. Inputs share one lazily made gate, inouts go through
// connect_dangling_bidir, and other pins with a driver get a keep buffer, named after the port
// when it has no name yet. Each top port is then completed. Failures clear the result but do not
// stop the loop.
bool ZELT2_SGATE_CONVERTER::connect_dangling_net(Net* net) {
  bool result = true;
  CDB_SGATE_OTERM* shared_gate = nullptr;
  for (PortRef* pin : net->PortRefs()) {
    const Port* port = pin->GetPort();
    if (port->IsInput()) {
      result &= connect_dangling_input(pin, net, &shared_gate);
    } else if (port->IsInout()) {
      result &= connect_dangling_bidir(pin, net);
    } else if (CDB_SGATE_OTERM* driver = get_driver_oterm(pin)) {
      bool clash = false;
      CDB_SGATE_OTERM* out = insert_keep_buffer(driver, net, &clash);
      if (!out->get_string_name() && port->IsFromUserSource())
        out->set_string_name(m_info->make_name(port->Name(), nullptr, nullptr, 0, 0, 0));
    } else {
      result = false;  // the pin's instance has no node: an error was posted
    }
  }
  for (Port* port : net->Ports()) connect_dangling_port(port, net);
  return result;
}

// Pushes constants to the fan-outs of three kinds of nodes, in three passes over all nodes. These
// are plain or directional buffers with a constant input, IO buffers enabled by VCC with constant
// data, and buses recognised by constant_of_readback_bus.
void ZELT2_SGATE_CONVERTER::clean_up_constant_drivers() {
  for (CDB_SGATE_NODE* node : m_sgate_netlist->nodes()) {
    if (node->get_sgate_type() != CDB_SGATE_BUFFER_ENUM) continue;
    const unsigned kind = node->get_sub_type();
    const CDB_SGATE_ITERM* in = node->get_input_count() ? node->get_input_term(0) : nullptr;
    if ((kind == CDB_BUFFER_PLAIN || kind == CDB_BUFFER_DIRECTIONAL) && in && in->is_constant())
      node->get_preferred_oterm()->set_all_fanouts_constant(in->is_vcc());
  }
  for (CDB_SGATE_NODE* node : m_sgate_netlist->nodes()) {
    if (node->get_sgate_type() != CDB_SGATE_IO_BUF_ENUM || node->get_input_count() < 2) continue;
    // Input 0 is the data and input 1 the enable; nodes with fewer than two inputs are skipped.
    const CDB_SGATE_ITERM* data = node->get_input_term(0);
    const CDB_SGATE_ITERM* enable = node->get_input_term(1);
    if (data && enable && enable->is_vcc() && data->is_constant())
      node->get_preferred_oterm()->set_all_fanouts_constant(data->is_vcc());
  }
  for (CDB_SGATE_NODE* node : m_sgate_netlist->nodes()) {
    if (node->get_sgate_type() != CDB_SGATE_TRI_BUS_ENUM) continue;
    if (const CDB_SGATE_ITERM* constant = constant_of_readback_bus(node))
      node->get_preferred_oterm()->set_all_fanouts_constant(constant->is_vcc());
  }
}

void ZELT2_SGATE_CONVERTER::assign_keep_buffer_options() {
  int buffers = 0;
  for (CDB_SGATE_NODE* node : m_sgate_netlist->nodes()) {
    // Every keep buffer must be named, since the assignments are made by name; the count only
    // feeds the debug message.
    if (node->get_sgate_type() != CDB_SGATE_BUFFER_ENUM || node->get_sub_type() != CDB_BUFFER_KEEP) continue;
    const char* name = node->get_string_name();
    if (!name) zelt2_report_broken("buffer->get_string_name()", __LINE__);
    m_info->set_instance_assignment(name, kIgnoreLcell, "off");
    m_info->set_instance_assignment(name, kRemoveRedundantUserCells, "off");
    ++buffers;
  }
  if (buffers)
    zelt2_debug_print(2,
                      "Added IGNORE_LCELL = OFF and REMOVE_REDUNDANT_USER_CELLS = OFF assignments to %d keep lcell "
                      "buffers",
                      buffers);
}
