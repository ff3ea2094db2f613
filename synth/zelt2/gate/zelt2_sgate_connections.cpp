// Connections: every kit net becomes one output term with the input terms
// of its loads hung on it.
#include <cstring>
#include <string>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cfg/cfg.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/Strings.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::Port;
using Verific::PortRef;

namespace {

using PORT_GETTER = Port* (Netlist::*)() const;

// One row of kFixedPins: a node kind, the view's getter for one of its pins, and the input port
// type that pin takes on the node.
struct FIXED_PIN {
  CDB_SGATE_TYPE kind;
  PORT_GETTER pin;
  DB_INPUT_PORT_TYPE port_type;
};

// Rows are matched by position: fixed_pins_of stores the getters' results in this same order, and
// get_fixed_pin_iterm compares entry i of that vector with row i, taking the first row whose kind
// and port both match. Thirteen rows: four for DFF and latch each, three for mux, two for IO
// buffer.
constexpr FIXED_PIN kFixedPins[] = {
    {CDB_SGATE_DFF_ENUM, &Netlist::DataInputPort, DB_DATAIN},
    {CDB_SGATE_DFF_ENUM, &Netlist::ClockPort, DB_CLK},
    {CDB_SGATE_DFF_ENUM, &Netlist::ResetPort, DB_ACLR},
    {CDB_SGATE_DFF_ENUM, &Netlist::SetPort, DB_APRE},
    {CDB_SGATE_MUX_ENUM, &Netlist::FirstInputPort, DB_DATAA},
    {CDB_SGATE_MUX_ENUM, &Netlist::SecondInputPort, DB_DATAB},
    {CDB_SGATE_MUX_ENUM, &Netlist::GetControl, DB_SELECT},
    {CDB_SGATE_IO_BUF_ENUM, &Netlist::DataInputPort, DB_DATAIN},
    {CDB_SGATE_IO_BUF_ENUM, &Netlist::GetControl, DB_OE},
    {CDB_SGATE_LATCH_ENUM, &Netlist::DataInputPort, DB_DATAIN},
    {CDB_SGATE_LATCH_ENUM, &Netlist::GetControl, DB_LATCH_ENABLE},
    {CDB_SGATE_LATCH_ENUM, &Netlist::SetPort, DB_APRE},
    {CDB_SGATE_LATCH_ENUM, &Netlist::ResetPort, DB_ACLR},
};

// The complaint raised for a node of this kind when its port matches none of its kind's rows in
// kFixedPins.
struct UNKNOWN_PIN {
  CDB_SGATE_TYPE kind;
  const char* complaint;
};

constexpr UNKNOWN_PIN kUnknownPins[] = {
    {CDB_SGATE_DFF_ENUM, "Can't get iterm for unknown DFF port"},
    {CDB_SGATE_MUX_ENUM, "Port on mux not developed"},
    {CDB_SGATE_IO_BUF_ENUM, "Port on io buf not developed"},
    {CDB_SGATE_LATCH_ENUM, "Unexpected port type on latch"},
};

// Kinds whose first output term drives their net.
constexpr CDB_SGATE_TYPE kFirstOutputKinds[] = {CDB_SGATE_BUFFER_ENUM, CDB_SGATE_COMB_ENUM, CDB_SGATE_DFF_ENUM,
                                                CDB_SGATE_IO_BUF_ENUM, CDB_SGATE_MUX_ENUM,  CDB_SGATE_LATCH_ENUM};

// True only for the six kinds listed in kFixedPins' neighbour kFirstOutputKinds; get_driver_oterm
// then takes the node's preferred output term.
bool drives_through_first_output(CDB_SGATE_TYPE kind) {
  for (CDB_SGATE_TYPE candidate : kFirstOutputKinds)
    if (candidate == kind) return true;
  return false;
}

// Read from the configuration at the first call and kept for the rest of the process; off unless
// configured.
bool aggressive_renaming() {
  static const bool on = cfg_is_on("zelt2_aggressive_renaming", false);
  return on;
}

// Only these two primitive types make net_name_for add the "~" separator for a driver whose name
// differs from the net's.
bool is_flip_flop_kind(unsigned kind) { return kind == Verific::PRIM_DFF || kind == Verific::PRIM_DFFRS; }

}  // namespace

// Compares the pin's port with the one the instance's view reports for that role; the next three
// predicates do the same for clock, reset and set.
bool ZELT2_SGATE_CONVERTER::portref_is_dff_data_in(const PortRef* portref) {
  return portref->GetPort() == portref->GetInst()->View()->DataInputPort();
}

bool ZELT2_SGATE_CONVERTER::portref_is_dff_clock(const PortRef* portref) {
  return portref->GetPort() == portref->GetInst()->View()->ClockPort();
}

bool ZELT2_SGATE_CONVERTER::portref_is_dff_reset(const PortRef* portref) {
  return portref->GetPort() == portref->GetInst()->View()->ResetPort();
}

bool ZELT2_SGATE_CONVERTER::portref_is_dff_set(const PortRef* portref) {
  return portref->GetPort() == portref->GetInst()->View()->SetPort();
}

// Posts the external-net error at the load instance's source location; a nameless net is reported
// with an empty name.
void ZELT2_SGATE_CONVERTER::post_no_source(const PortRef* portref, const Net* net) {
  const Verific::linefile_type at = portref->GetInst()->Linefile();
  zelt2_post_at(m_info,
                make_EZELT2_CONNECTION_TO_EXTERNAL_NET(net->Name() ? net->Name() : "", zelt2_linefile_base_name(at)),
                at);
}

// True when the pin's instance already has a converted node; otherwise the error is posted and
// false returned.
bool ZELT2_SGATE_CONVERTER::check_load_instance(const PortRef* portref, const Net* net) {
  if (find_node(portref->GetInst())) return true;
  post_no_source(portref, net);
  return false;
}

// Looks up the slot the node reserves for the port type and reuses a term already in it, so asking
// twice for the same pin gives the same term.
CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_fixed_iterm(CDB_SGATE_NODE* node, unsigned port_type) {
  const int position = node->get_input_port_number(port_type);
  if (position < 0) zelt2_report_broken("fixed pin of the node", __LINE__);
  if (unsigned(position) < node->get_input_count())
    if (CDB_SGATE_ITERM* term = node->get_input_term(unsigned(position))) return term;
  // No term in the slot yet, or the slot lies past the current input count: a term is made, placed
  // at that slot and tagged with the port type.
  auto* term = new CDB_SGATE_ITERM(node);
  node->set_input_term(term, unsigned(position));
  term->set_port_type(port_type);
  return term;
}

// Per-view cache of the ports named by each kFixedPins row, searched linearly; a view seen for the
// first time costs one getter call per row (thirteen), later pins on the same view cost none.
const std::vector<const Port*>& ZELT2_SGATE_CONVERTER::fixed_pins_of(const Netlist* view) {
  for (const auto& [known, pins] : m_fixed_pins)
    if (known == view) return pins;
  std::vector<const Port*> pins;
  for (const FIXED_PIN& pin : kFixedPins) pins.push_back((view->*pin.pin)());
  return m_fixed_pins.emplace_back(view, std::move(pins)).second;
}

// Example: a mux node whose pin is the port returned by GetControl matches the row with DB_SELECT
// and gets that slot's term from get_fixed_iterm.
CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_fixed_pin_iterm(CDB_SGATE_NODE* node, const PortRef* portref) {
  const std::vector<const Port*>& view_pins = fixed_pins_of(portref->GetInst()->View());
  const Port* port = portref->GetPort();
  for (size_t i = 0; i < std::size(kFixedPins); ++i)
    if (kFixedPins[i].kind == node->get_sgate_type() && view_pins[i] == port)
      return get_fixed_iterm(node, kFixedPins[i].port_type);
  // No row matched: the kind's own complaint is raised first, the generic one after.
  for (const UNKNOWN_PIN& unknown : kUnknownPins)
    if (unknown.kind == node->get_sgate_type()) zelt2_report_broken(unknown.complaint, __LINE__);
  zelt2_report_broken("fixed-pin node", __LINE__);
}

// Returns true when the component's port prototype is known and the port was looked up by its made
// name, with inout ports asked for as bidirectional whatever direction the caller passed; returns
// false when the port name had to be parsed instead.
bool ZELT2_SGATE_CONVERTER::retrieve_component_pin(CDB_SGATE_COMPONENT* component, const PortRef* portref,
                                                   unsigned direction, CDB_SGATE_ITERM** iterm,
                                                   CDB_SGATE_OTERM** oterm) {
  const Port* port = portref->GetPort();
  if (component->is_port_prototype_known()) {
    const char* name = m_info->make_name(port->Name(), nullptr, nullptr, 0, 0, 0);
    retrieve_known_component_port(component, port->Owner(), name,
                                  port->IsInout() ? unsigned(CDB_SGATE_COMPONENT::PORT_BIDIR) : direction, iterm, oterm);
    return true;
  }
  std::string base;
  int position = -1;
  int bus_index = 0;
  parse_component_port_name(port, &base, &position, &bus_index);
  // A parsed name with a position selects the port by that position; otherwise it is looked up by
  // its base name. Both use the parsed bus index.
  if (position >= 0)
    component->retrieve_nameless_port(position, unsigned(bus_index), iterm, oterm, true);
  else
    component->retrieve_unknown_port(m_info->make_name(base.c_str(), nullptr, nullptr, 0, 0, 0), unsigned(bus_index),
                                     iterm, oterm, true);
  return false;
}

// On the parsed-name path a lookup that fills no input term is reported; the output term is
// returned as filled, possibly null, and get_driver_oterm checks for null.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::get_component_oterm(CDB_SGATE_COMPONENT* component, const PortRef* portref) {
  CDB_SGATE_ITERM* iterm = nullptr;
  CDB_SGATE_OTERM* oterm = nullptr;
  if (!retrieve_component_pin(component, portref, CDB_SGATE_COMPONENT::PORT_OUTPUT, &iterm, &oterm) && !iterm)
    zelt2_report_broken("iterm != NULL", __LINE__);
  return oterm;
}

// Mirror of get_component_oterm: on the parsed-name path a lookup that fills no output term is
// reported.
CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_component_iterm(CDB_SGATE_COMPONENT* component, const PortRef* portref) {
  CDB_SGATE_ITERM* iterm = nullptr;
  CDB_SGATE_OTERM* oterm = nullptr;
  if (!retrieve_component_pin(component, portref, CDB_SGATE_COMPONENT::PORT_INPUT, &iterm, &oterm) && !oterm)
    zelt2_report_broken("oterm != NULL", __LINE__);
  return iterm;
}

// A missing node posts the error and returns null, which connect_net takes as a failed net while
// the walk goes on.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::get_driver_oterm(const PortRef* portref) {
  const Instance* instance = portref->GetInst();
  CDB_SGATE_NODE* node = find_node(instance);
  if (!node) {
    post_no_source(portref, portref->GetNet());
    return nullptr;
  }
  CDB_SGATE_OTERM* term = nullptr;
  const CDB_SGATE_TYPE kind = node->get_sgate_type();
  // A state node's instance must be a state-machine register; its preferred output term drives the
  // net.
  if (kind == CDB_SGATE_STATE_ENUM) {
    if (!is_a_state_instance(instance)) zelt2_report_broken("this->is_a_state_instance(portref->GetInst())", __LINE__);
    term = node->get_preferred_oterm();
  } else if (drives_through_first_output(kind)) {
    term = node->get_preferred_oterm();
  } else if (kind == CDB_SGATE_COMPONENT_ENUM) {
    term = get_component_oterm(static_cast<CDB_SGATE_COMPONENT*>(node), portref);
  } else if (kind == CDB_SGATE_OPERATOR_ENUM) {
    term = get_operator_oterm(static_cast<CDB_SGATE_OPERATOR*>(node), portref);
  } else if (kind == CDB_SGATE_SYNCHRONOUS_RAM_ENUM) {
    term = get_ram_oterm(static_cast<CDB_SGATE_SYNCHRONOUS_RAM*>(node), portref);
  } else {
    zelt2_report_broken("get oterm of an unknown type", __LINE__);
  }
  if (!term) zelt2_report_broken("No driver oterm found", __LINE__);
  // A driver term already carrying fanout would end up driving two nets, so it is reported.
  if (term->get_first_fanout()) zelt2_report_broken("Driver oterm already connected", __LINE__);
  return term;
}

CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_load_iterm(const PortRef* portref, const Net* net) {
  CDB_SGATE_NODE* node = find_node(portref->GetInst());
  if (node) return node_load_iterm(node, portref);
  post_no_source(portref, net);
  return nullptr;
}

// Picks or makes the input term a load pin attaches to, by node kind; the result must not be
// connected yet.
CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::node_load_iterm(CDB_SGATE_NODE* node, const PortRef* portref) {
  const Instance* instance = portref->GetInst();
  CDB_SGATE_ITERM* term = nullptr;
  switch (node->get_sgate_type()) {
    case CDB_SGATE_BUFFER_ENUM:
      term = get_fixed_iterm(node, DB_DATAIN);
      break;
    // Each load on a combinational node gets its own new term, indexed by the input count at that
    // moment: a node with two inputs gets its third at index 2.
    case CDB_SGATE_COMB_ENUM:
      term = new CDB_SGATE_ITERM(node);
      term->set_port_type(DB_DATAIN);
      term->set_port_index(node->get_input_count());
      node->insert_unordered_fanin_term(term);
      break;
    case CDB_SGATE_DFF_ENUM:
    case CDB_SGATE_IO_BUF_ENUM:
    case CDB_SGATE_MUX_ENUM:
    case CDB_SGATE_LATCH_ENUM:
      term = get_fixed_pin_iterm(node, portref);
      break;
    // Only the data-in pin of a state register gets a term here; its other pins leave the term
    // null.
    case CDB_SGATE_STATE_ENUM:
      if (!is_a_state_instance(instance)) zelt2_report_broken("this->is_a_state_instance(portref->GetInst())", __LINE__);
      if (portref_is_dff_data_in(portref)) term = get_state_iterm(static_cast<CDB_SGATE_STATE*>(node));
      break;
    case CDB_SGATE_COMPONENT_ENUM:
      term = get_component_iterm(static_cast<CDB_SGATE_COMPONENT*>(node), portref);
      break;
    case CDB_SGATE_OPERATOR_ENUM:
      term = get_operator_iterm(static_cast<CDB_SGATE_OPERATOR*>(node), portref);
      break;
    case CDB_SGATE_SYNCHRONOUS_RAM_ENUM:
      term = get_ram_iterm(static_cast<CDB_SGATE_SYNCHRONOUS_RAM*>(node), portref);
      break;
    default:
      zelt2_report_broken("get iterm of an unknown type", __LINE__);
  }
  if (term && term->is_connected()) zelt2_report_broken("Port iterm already connected", __LINE__);
  const CDB_SGATE_TYPE kind = node->get_sgate_type();
  // A null term is accepted only for state, latch and synchronous-RAM nodes; connect_loads skips
  // such pins.
  if (!term && kind != CDB_SGATE_STATE_ENUM && kind != CDB_SGATE_LATCH_ENUM && kind != CDB_SGATE_SYNCHRONOUS_RAM_ENUM)
    zelt2_report_broken("sgate_node->get_sgate_type() == CDB_SGATE_STATE_ENUM || sgate_node->get_sgate_type() == "
           "CDB_SGATE_LATCH_ENUM || sgate_node->get_sgate_type() == CDB_SGATE_SYNCHRONOUS_RAM_ENUM",
           __LINE__);
  return term;
}

// An input port's net is driven from inside by its IO node's DB_OUT term, so an output IO is
// reported.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::get_io_oterm(const Port* port) const {
  CDB_SGATE_IO* io = io_node_of(port);
  if (io->get_io_type() == CDB_IO_OUTPUT) zelt2_report_broken("sgate_io->get_io_type() != CDB_IO_OUTPUT", __LINE__);
  CDB_SGATE_OTERM* term = io->get_output_term(unsigned(io->get_output_port_number(DB_OUT)));
  if (!term) zelt2_report_broken("oterm!=0", __LINE__);
  return term;
}

// A port that loads the net takes it on its IO node's data-in slot; an input IO is reported, as is
// a slot already connected.
CDB_SGATE_ITERM* ZELT2_SGATE_CONVERTER::get_io_iterm(const Port* port) const {
  CDB_SGATE_IO* io = io_node_of(port);
  if (io->get_io_type() == CDB_IO_INPUT) zelt2_report_broken("sgate_io->get_io_type() != CDB_IO_INPUT", __LINE__);
  // The const_cast is needed because get_fixed_iterm may create and store the term.
  CDB_SGATE_ITERM* term = const_cast<ZELT2_SGATE_CONVERTER*>(this)->get_fixed_iterm(io, DB_DATAIN);
  if (term->is_connected()) zelt2_report_broken("!iterm->is_connected()", __LINE__);
  return term;
}

const char* ZELT2_SGATE_CONVERTER::make_net_name(const Net* net) { return net_name_for(net, net->DriverInstance()); }

// The separator "~" is passed when the net's name is also a non-input port of the netlist, or when
// a flip-flop drives it under an instance name that differs from the net's, ignoring case.
const char* ZELT2_SGATE_CONVERTER::net_name_for(const Net* net, const Instance* driver) {
  const char* name = net->Name();
  const Port* port = m_netlist->FindPort(name);
  const char* separator = nullptr;
  if (port && !port->IsInput()) {
    separator = "~";
  } else if (driver && is_flip_flop_kind(driver->View()->Type()) &&
             !Verific::Strings::EqualNoCase(driver->Name(), name)) {
    separator = "~";
  }
  // "|" separates hierarchy levels: such a name is an escaped one.
  if (name[0] == '\\' || !std::strchr(name, '|')) return m_info->make_name(name, nullptr, separator, 0, 0, 0);
  const std::string escaped = "\\" + std::string(name);
  return m_info->make_name(escaped.c_str(), nullptr, separator, 0, 0, 0);
}

// "~" is passed when the caller saw a clash or the name already belongs to an instance or port of
// the netlist.
const char* ZELT2_SGATE_CONVERTER::make_tri_bus_name(const Net* net, bool clash) {
  const char* name = net->Name();
  const bool taken = clash || m_netlist->FindInstance(name) || m_netlist->FindPort(name);
  return m_info->make_name(name, nullptr, taken ? "~" : nullptr, 0, 0, 0);
}

// Decides whether a node name may be replaced by its net's name: only names of instances or ports
// that do not come from user source qualify.
bool ZELT2_SGATE_CONVERTER::is_generated_instance_name(const Netlist* netlist, const char* name) {
  // Generated form is "i" followed by one or more digits only: "i42" qualifies, "i" and "i4a" do
  // not.
  const bool generated_form = name[0] == 'i' && name[1] && std::strspn(name + 1, "0123456789") == std::strlen(name + 1);
  // With aggressive renaming on, any name goes on to the instance and port checks.
  if (!aggressive_renaming() && !generated_form) return false;
  const Instance* instance = netlist->FindInstance(name);
  if (instance && instance->IsFromUserSource()) return false;
  const Port* port = netlist->FindPort(name);
  if (port && port->IsFromUserSource()) return false;
  if (instance || port) return true;
  zelt2_debug_print(2, "Found sgate string name %s that is neither instance nor port", name);
  return false;
}

// The first reset pin of a machine sets its reset, not inverted, and clears its clock enable;
// every later reset pin must bring the same driver, not inverted.
void ZELT2_SGATE_CONVERTER::wire_state_reset(CDB_STATE_MACHINE* machine, CDB_SGATE_OTERM* driver) {
  // A machine whose clock-enable inversion is still set has no reset wired yet.
  if (machine->clk_en_is_inverted()) {
    machine->set_reset(driver, false);
    machine->set_clk_en(nullptr, false);
    return;
  }
  if (machine->get_reset() != driver) zelt2_report_broken("my_cdb_fsm->get_reset() == oterm", __LINE__);
  if (machine->reset_is_inverted()) zelt2_report_broken("! my_cdb_fsm->reset_is_inverted()", __LINE__);
}

// The pin's instance must have a state node that belongs to a machine.
CDB_SGATE_STATE* ZELT2_SGATE_CONVERTER::state_register_of(const PortRef* portref) {
  CDB_SGATE_NODE* node = find_node(portref->GetInst());
  if (!node || node->get_sgate_type() != CDB_SGATE_STATE_ENUM)
    zelt2_report_broken("sgate_state->get_sgate_type() == CDB_SGATE_STATE_ENUM", __LINE__);
  auto* state = static_cast<CDB_SGATE_STATE*>(node);
  if (!state->get_machine()) zelt2_report_broken("my_cdb_fsm != 0", __LINE__);
  return state;
}

// Wires a state register's clock, set or reset pin into its machine instead of into a term.
void ZELT2_SGATE_CONVERTER::wire_state_register(const PortRef* portref, CDB_SGATE_OTERM* driver) {
  CDB_SGATE_STATE* state = state_register_of(portref);
  CDB_STATE_MACHINE* machine = state->get_machine();
  // The first clock pin fixes the machine's clock; each later register must be clocked by the same
  // driver.
  if (portref_is_dff_clock(portref)) {
    if (!machine->get_clk()) machine->set_clk(driver, false);
    else if (machine->get_clk() != driver) zelt2_report_broken("oterm == clk", __LINE__);
  } else if (portref_is_dff_set(portref)) {
    // On a reset-state register the set pin serves as the machine's reset and the reset pin must
    // be tied low; on other registers the roles swap.
    if (state->is_reset_state()) wire_state_reset(machine, driver);
    else if (!portref->GetNet()->IsTiedLow()) zelt2_report_broken("Bad FSM - expecting a trivial set signal", __LINE__);
  } else if (portref_is_dff_reset(portref)) {
    if (!state->is_reset_state()) wire_state_reset(machine, driver);
    else if (!portref->GetNet()->IsTiedLow()) zelt2_report_broken("Bad FSM - expecting a trivial reset signal", __LINE__);
  } else {
    zelt2_report_broken("Can't process unknown port on state register", __LINE__);
  }
}

// One pass over the instance pins and one over the netlist ports; both count toward connections.
ZELT2_SGATE_CONVERTER::NET_SUMMARY ZELT2_SGATE_CONVERTER::summarize(Net* net) {
  NET_SUMMARY summary;
  for (PortRef* pin : net->PortRefs()) {
    const Port* port = pin->GetPort();
    ++summary.connections;
    // Output and inout pins drive the net; any non-input pin clears all_pins_input.
    summary.drivers += !port->IsInput();
    summary.bidirectional |= port->IsInout();
    summary.all_pins_input &= port->IsInput();
  }
  for (Port* port : net->Ports()) {
    ++summary.connections;
    // Ports are seen from inside, so input and inout ports drive the net. Example: a gate's output
    // pin plus an output port gives two connections and one driver.
    summary.drivers += !port->IsOutput();
    summary.bidirectional |= port->IsInout();
    // Only the first input port and the first inout port are kept; net_driver_term prefers them to
    // the driving pin.
    if (port->IsInput() && !summary.input_port) summary.input_port = port;
    if (port->IsInout() && !summary.inout_port) summary.inout_port = port;
  }
  summary.driving_pin = net->DrivingPortRef();
  if (summary.driving_pin) {
    summary.driver = summary.driving_pin->GetInst();
    summary.driver_kind = summary.driver->View()->Type();
  }
  return summary;
}

// A net with no driver is reported. Two drivers, or any inout pin or port, need a tri-bus: a gate
// driving an inout port already counts two.
bool ZELT2_SGATE_CONVERTER::needs_tri_bus(const NET_SUMMARY& net) {
  if (!net.drivers) zelt2_report_broken("Net should have atleast one driver", __LINE__);
  return net.drivers >= 2 || net.bidirectional;
}

// Fewer than two connections is dangling; a net on an input or inout port never is past that;
// otherwise a net is dangling with no driving pin or with only input pins.
bool ZELT2_SGATE_CONVERTER::is_dangling(const NET_SUMMARY& net) {
  if (net.connections < 2) return true;
  if (net.input_port || net.inout_port) return false;
  return !net.driving_pin || net.all_pins_input;
}

bool ZELT2_SGATE_CONVERTER::net_needs_tri_bus(const Net* net) { return needs_tri_bus(summarize(const_cast<Net*>(net))); }

bool ZELT2_SGATE_CONVERTER::net_is_dangling(const Net* net) { return is_dangling(summarize(const_cast<Net*>(net))); }

// Order of preference: input port, inout port, then the driving pin, whose absence is reported.
CDB_SGATE_OTERM* ZELT2_SGATE_CONVERTER::net_driver_term(const NET_SUMMARY& summary) {
  if (summary.input_port) return get_io_oterm(summary.input_port);
  if (summary.inout_port) return get_io_oterm(summary.inout_port);
  if (!summary.driving_pin) zelt2_report_broken("net->DrivingPortRef()", __LINE__);
  return get_driver_oterm(summary.driving_pin);
}

// Hangs every load of the net on the driver; returns false when a load instance has no node, which
// connect_net passes back to the walk.
bool ZELT2_SGATE_CONVERTER::connect_loads(Net* net, CDB_SGATE_OTERM* driver) {
  for (PortRef* pin : net->PortRefs()) {
    // Output pins drive the net and are not loads.
    if (pin->GetPort()->IsOutput()) continue;
    const Instance* instance = pin->GetInst();
    // With state-machine conversion on, a register's non-data pins go into its machine and get no
    // term.
    if (m_convert_state_machines && is_a_state_instance(instance) && !portref_is_dff_data_in(pin)) {
      wire_state_register(pin, driver);
      continue;
    }
    CDB_SGATE_NODE* node = find_node(instance);
    if (!node) {
      post_no_source(pin, net);
      return false;
    }
    CDB_SGATE_ITERM* term = node_load_iterm(node, pin);
    // A null term (state, latch or RAM pin) connects nothing.
    if (!term) continue;
    if (term->is_connected()) zelt2_report_broken("iterm == NULL || !iterm->is_connected()", __LINE__);
    driver->insert_fanout(term);
  }
  // Output and inout ports load the net through their IO node.
  for (Port* port : net->Ports()) {
    if (port->IsInput()) continue;
    CDB_SGATE_ITERM* term = get_io_iterm(port);
    driver->insert_fanout(term);
  }
  return true;
}

// Names the tri-bus node or the driver term after the net; it runs after connect_loads, with the
// driver insert_keep_buffer returned.
void ZELT2_SGATE_CONVERTER::name_net_driver(Net* net, const NET_SUMMARY& summary, CDB_SGATE_OTERM* driver,
                                            bool clash) {
  const bool tri_bus = needs_tri_bus(summary);
  CDB_SGATE_NODE* node = driver->get_node();
  if (tri_bus) {
    if (node->get_sgate_type() != CDB_SGATE_TRI_BUS_ENUM) zelt2_report_broken("Node should be a tri_bus", __LINE__);
    if (node->get_string_name()) zelt2_report_broken("Tri-bus already has a name!", __LINE__);
  }
  // A nameless net is neither named nor recorded in m_net_to_oterm.
  if (!net->Name()) return;
  // A net not from user source names only a tri-bus and is not recorded.
  if (!net->IsFromUserSource()) {
    if (tri_bus) node->set_string_name(make_tri_bus_name(net, clash));
    return;
  }
  const char* given = nullptr;
  if (tri_bus) {
    const bool taken = clash || m_netlist->FindInstance(net->Name()) || m_netlist->FindPort(net->Name());
    given = m_info->make_name(net->Name(), nullptr, taken ? "~" : nullptr, 0, 0, 0);
    node->set_string_name(given);
  } else if (!driver->get_string_name()) {
    given = net_name_for(net, summary.driver);
    driver->set_string_name(given);
    // The node also takes the net's name when this is its preferred term and it is unnamed or
    // carries a generated name; IO nodes keep their pin names.
    if (driver == node->get_preferred_oterm() &&
        (!node->get_string_name() || is_generated_instance_name(m_netlist, node->get_string_name()))) {
      if (node->get_sgate_type() == CDB_SGATE_IO_ENUM) {
        const char* node_name = node->get_string_name() ? node->get_string_name() : "";
        zelt2_debug_print(2, "Wow! Tried to change pin %s %s name %s to name of net %s", node->get_string_type_name(),
                          node_name, node_name, net->Name());
      } else {
        node->set_string_name(given);
      }
    }
  }
  // Recorded for every named user-source net that reaches here, tri-bus or not.
  m_net_to_oterm.emplace_back(net, driver);
  if (given) m_used_node_names.push_back(given);
}

// Returns false only when a load had no node; a missing driver clears *result but lets the walk go
// on.
bool ZELT2_SGATE_CONVERTER::connect_net(Net* net, const NET_SUMMARY& summary, bool* result) {
  CDB_SGATE_OTERM* driver = needs_tri_bus(summary) ? create_tri_bus(net) : net_driver_term(summary);
  if (!driver) {
    *result = false;  // an error was posted; the other nets are still connected
    return true;
  }
  bool clash = false;
  // The driver may be replaced by an inserted buffer, which also reports a name clash; loads and
  // the name go to the replacement.
  driver = insert_keep_buffer(driver, net, &clash);
  if (!connect_loads(net, driver)) return false;
  name_net_driver(net, summary, driver, clash);
  return true;
}

// Connects constants first, then every other net of m_netlist; m_net_to_oterm is rebuilt from
// empty and sized for one entry per net.
bool ZELT2_SGATE_CONVERTER::connect_sgate_nodes() {
  m_net_to_oterm.clear();
  m_net_to_oterm.reserve(m_netlist->NetCount());
  bool result = connect_constant_nets();
  const bool complete = zelt2_walk_nets_prefetched(m_netlist, *m_node_by_name, [&](Net* net) {
    // RAM nets are not connected here.
    if (net->IsRamNet()) return true;
    const NET_SUMMARY summary = summarize(net);
    const bool constant = summary.driver_kind == Verific::PRIM_PWR || summary.driver_kind == Verific::PRIM_GND;
    // A net driven by a power or ground primitive is skipped unless it needs a tri-bus.
    if (constant && !needs_tri_bus(summary)) return true;
    if (!is_dangling(summary)) return connect_net(net, summary, &result);
    // A dangling net that fails clears the result but does not stop the walk.
    if (!connect_dangling_net(net)) result = false;
    return true;
  });
  // True only when the walk ran to the end and no net or constant failed.
  return complete && result;
}
