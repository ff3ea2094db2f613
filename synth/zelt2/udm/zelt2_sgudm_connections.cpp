// UDM connections of the gate-netlist-to-UDM conversion: a net per driving
// output term, constant inputs on the supply nets, inversions as marks on
// the driven ports, and the clock, enable and reset of state machines on the
// flip-flops of their states.
#include <cstring>

#include "analysis/zelt2_utility.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_library.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_sgudm.h"
#include "udm/zelt2_sgudm_ram_ports.h"

namespace {

// Library primitives name their pins by role; the gate kinds with fixed pins
// give each position a port type.
struct LIBRARY_PIN {
  // The gate kind and input port type together select one pin; name is the library primitive's pin
  // name.
  CDB_SGATE_TYPE kind;
  unsigned port_type;
  const char* name;
};

// Covers inputs only; a kind and port-type pair missing here gives an empty name and so no pin.
// Outputs are named separately as "q" or "o".
constexpr LIBRARY_PIN kLibraryInputs[] = {
    {CDB_SGATE_BUFFER_ENUM, DB_DATAIN, "i"},       {CDB_SGATE_DFF_ENUM, DB_DATAIN, "d"},
    {CDB_SGATE_DFF_ENUM, DB_CLK, "clk"},           {CDB_SGATE_DFF_ENUM, DB_ACLR, "clrn"},
    {CDB_SGATE_DFF_ENUM, DB_APRE, "prn"},          {CDB_SGATE_IO_BUF_ENUM, DB_DATAIN, "i"},
    {CDB_SGATE_IO_BUF_ENUM, DB_OE, "oe"},          {CDB_SGATE_MUX_ENUM, DB_DATAA, "a"},
    {CDB_SGATE_MUX_ENUM, DB_DATAB, "b"},           {CDB_SGATE_MUX_ENUM, DB_SELECT, "s"},
    {CDB_SGATE_LATCH_ENUM, DB_DATAIN, "d"},        {CDB_SGATE_LATCH_ENUM, DB_LATCH_ENABLE, "ena"},
    {CDB_SGATE_LATCH_ENUM, DB_APRE, "prn"},        {CDB_SGATE_LATCH_ENUM, DB_ACLR, "clrn"},
};

// Operator pins: a bus per operand and result, single carries and enable.
// Selectors and the N-to-1 multiplexer call their operands select and data.
struct OPERATOR_PIN {
  // port_type is matched against the term's port type; bus pins get the term's port index as a
  // suffix.
  unsigned port_type;
  const char* name;
  const char* selector_name;
  bool bus;
};

// For example, a term of type CDB_OPER_PORT_B with index 3 becomes "b[3]", or "data[3]" on a
// selector; a carry-in becomes "cin" with no index.
constexpr OPERATOR_PIN kOperatorPins[] = {
    {CDB_OPER_PORT_A, "a", "sel", true},
    {CDB_OPER_PORT_B, "b", "data", true},
    {CDB_OPER_PORT_AMOUNT, "amount", "amount", true},
    {CDB_OPER_PORT_RESULT, "o", "o", true},
    {CDB_OPER_PORT_CARRY_IN, "cin", "cin", false},
    {CDB_OPER_PORT_CARRY_OUT, "cout", "cout", false},
    {CDB_OPER_PORT_ENABLE, "en", "en", false},
};

// These three operator types take the selector_name column.
bool is_selector(CDB_OPER_TYPE type) {
  return type == CDB_OPER_MUX || type == CDB_OPER_SELECTOR || type == CDB_OPER_PRIORITY_SELECTOR;
}

// Position 0 is the sum and position 1 is the carry; a carry-sum term at position 2 or beyond has
// no pin.
constexpr const char* kCarrySumInputs[] = {"sin", "cin"};
constexpr const char* kCarrySumOutputs[] = {"sout", "cout"};

// The library pin of a node's term; empty when there is none.
std::string library_pin_name(const CDB_SGATE_NODE* node, const CDB_SGATE_TERM* term, unsigned position, bool output) {
  const CDB_SGATE_TYPE kind = node->get_sgate_type();
  if (kind == CDB_SGATE_OPERATOR_ENUM) {
    const bool selector = is_selector(static_cast<const CDB_SGATE_OPERATOR*>(node)->get_oper_type());
    for (const OPERATOR_PIN& pin : kOperatorPins) {
      if (pin.port_type != term->get_port_type()) continue;
      const std::string name = selector ? pin.selector_name : pin.name;
      return pin.bus ? name + "[" + std::to_string(term->get_port_index()) + "]" : name;
    }
    return {};
  }
  if (kind == CDB_SGATE_CARRY_SUM_ENUM) {
    if (position >= 2) return {};
    return output ? kCarrySumOutputs[position] : kCarrySumInputs[position];
  }
  // Outputs are named "q" for flip-flops and latches and "o" otherwise, whatever their position.
  // Combinational and tri-bus inputs are numbered by position, so position 2 becomes "i2"; other
  // inputs go through the table.
  if (output) return kind == CDB_SGATE_DFF_ENUM || kind == CDB_SGATE_LATCH_ENUM ? "q" : "o";
  if (kind == CDB_SGATE_COMB_ENUM || kind == CDB_SGATE_TRI_BUS_ENUM) return "i" + std::to_string(position);
  const unsigned port_type = node->get_input_port_enum(position);
  for (const LIBRARY_PIN& pin : kLibraryInputs)
    if (pin.kind == kind && pin.port_type == port_type) return pin.name;
  return {};
}

// Returns the count when the term is not one of the node's inputs (or outputs).
template <class TERM>
unsigned position_of(const CDB_SGATE_NODE* node, const TERM* term, bool output) {
  const unsigned count = output ? node->get_output_count() : node->get_input_count();
  for (unsigned position = 0; position < count; ++position)
    if ((output ? static_cast<const CDB_SGATE_TERM*>(node->get_output_term(position))
                : static_cast<const CDB_SGATE_TERM*>(node->get_input_term(position))) == term)
      return position;
  return count;
}

// These are the two names the constructor reserves, so generated nets never match them.
bool is_supply(const UDM_NET* net) {
  return std::strcmp(net->name(), "vdd") == 0 || std::strcmp(net->name(), "gnd") == 0;
}

// Counts module ports and instance ports alike, giving the number of connections the net has.
size_t connections(const UDM_NET* net) { return net->iter_ports().size() + net->iter_inst_ports().size(); }

}  // namespace

// ---- Ports and pins of terms ----

UDM_INSTANCE* ZELT_SGUDM::instance_of(const CDB_SGATE_NODE* node) const {
  // Every node given an instance during conversion has an entry; a missing one is an internal
  // error.
  const auto found = m_node_to_instance.find(node);
  if (found == m_node_to_instance.end()) zelt2_report_broken("instance", __LINE__);
  return found->second;
}

// The port carries the node's instance name without a leading backslash; a missing port is an
// internal error.
UDM_PORT* ZELT_SGUDM::io_port(const CDB_SGATE_NODE* node) {
  std::string name = node_instance_name(node);
  if (!name.empty() && name[0] == '\\') name.erase(0, 1);
  UDM_PORT* port = m_db_cache->find_port(m_module, name.c_str());
  if (!port) zelt2_report_broken("port", __LINE__);
  return port;
}

// Library cells are matched by pin name, RAMs by the index that the RAM port mapping gives, and
// other cell modules by position. For example, output 1 of a node with 3 inputs is instance port
// 4.
UDM_INST_PORT* ZELT_SGUDM::pin_of_term(const CDB_SGATE_NODE* node, UDM_INSTANCE* instance, unsigned position,
                                       bool output) {
  const CDB_SGATE_TERM* term = output ? static_cast<const CDB_SGATE_TERM*>(node->get_output_term(position))
                                      : static_cast<const CDB_SGATE_TERM*>(node->get_input_term(position));
  UDM_MODULE* master = instance->get_master();
  if (m_libmgr->is_lib_cell(master)) {
    const std::string name = library_pin_name(node, term, position, output);
    return name.empty() ? nullptr : m_db_cache->find_inst_port(instance, name.c_str());
  }
  if (node->get_sgate_type() == CDB_SGATE_SYNCHRONOUS_RAM_ENUM) {
    const int index = zelt_sgudm_ram_port_index(static_cast<const CDB_SGATE_SYNCHRONOUS_RAM*>(node),
                                                term->get_port_type(), term->get_port_index(), output);
    return index < 0 ? nullptr : instance->get_inst_port_by_index(unsigned(index));
  }
  // Cell modules list their inputs first.
  return instance->get_inst_port_by_index(output ? node->get_input_count() + position : position);
}

// Component terms come only from the map and yield null when absent. A state's input is the data
// pin of its flip-flop, whose master must be a flip-flop.
UDM_INST_PORT* ZELT_SGUDM::inst_port_of_iterm(const CDB_SGATE_ITERM* term) {
  const CDB_SGATE_NODE* node = term->get_node();
  if (node->get_sgate_type() == CDB_SGATE_COMPONENT_ENUM) {
    const auto found = m_iterm_to_inst_port.find(term);
    return found == m_iterm_to_inst_port.end() ? nullptr : found->second;
  }
  UDM_INSTANCE* instance = instance_of(node);
  if (node->get_sgate_type() == CDB_SGATE_STATE_ENUM) {
    if (uutil_get_sgate_type(instance->get_master()) != CDB_SGATE_DFF_ENUM)
      zelt2_report_broken("uutil_get_sgate_type(instance) == CDB_SGATE_DFF_ENUM", __LINE__);
    return uutil_get_dff_data(instance);
  }
  return pin_of_term(node, instance, position_of(node, term, false), false);
}

// Mirrors inst_port_of_iterm for outputs, with a state giving the flip-flop's output pin.
UDM_INST_PORT* ZELT_SGUDM::inst_port_of_oterm(const CDB_SGATE_OTERM* term) {
  const CDB_SGATE_NODE* node = term->get_node();
  if (node->get_sgate_type() == CDB_SGATE_COMPONENT_ENUM) {
    const auto found = m_oterm_to_inst_port.find(term);
    return found == m_oterm_to_inst_port.end() ? nullptr : found->second;
  }
  UDM_INSTANCE* instance = instance_of(node);
  if (node->get_sgate_type() == CDB_SGATE_STATE_ENUM) {
    if (uutil_get_sgate_type(instance->get_master()) != CDB_SGATE_DFF_ENUM)
      zelt2_report_broken("uutil_get_sgate_type(instance) == CDB_SGATE_DFF_ENUM", __LINE__);
    return uutil_get_dff_oport(instance);
  }
  return pin_of_term(node, instance, position_of(node, term, true), true);
}

// ---- Nets ----

UDM_NET* ZELT_SGUDM::new_named_net(const CDB_SGATE_NODE* node) {
  // The unit name of the node's instance name is preferred as the base. The counter is shared by
  // the whole conversion: if "n" is taken and the counter is 5, the net becomes "n_5", or "n_6" if
  // that is taken too.
  const HDB_INSTANCE_NAME* instance = node->get_instance_name();
  const std::string base = instance ? instance->get_unit_name() : node_instance_name(node);
  std::string name = base;
  // A suffixed name can be taken too (by a node of that very name).
  while (m_net_names.count(name)) name = base + "_" + std::to_string(m_net_counter++);
  UDM_NET* net = UDM_NET::allocate(m_module, name.c_str());
  // The set keeps a view of the net's own name, not of the local string, which dies at return.
  m_net_names.insert(net->name());
  return net;
}

UDM_NET* ZELT_SGUDM::net_of_oterm(const CDB_SGATE_OTERM* term) {
  // A null term means the control is absent, and the caller skips it.
  if (!term) return nullptr;
  const CDB_SGATE_NODE* node = term->get_node();
  // An IO node's net is its port's net, created on first use.
  if (node->get_sgate_type() == CDB_SGATE_IO_ENUM) {
    UDM_PORT* port = io_port(node);
    if (!port->get_net()) port->connect(new_named_net(node));
    return port->get_net();
  }
  UDM_INST_PORT* pin = inst_port_of_oterm(term);
  if (!pin) zelt2_report_broken("inst_port_of_oterm(term) != nullptr", __LINE__);
  // A control net is driven by the term it stands for.
  if (!pin->get_net()) pin->connect(new_named_net(node));
  return pin->get_net();
}

// Only inputs that are connected but have no driver are tied: vcc to vdd and gnd to gnd; any other
// such input is left open. Its pin (or an IO node's port) must have no net yet.
void ZELT_SGUDM::tie_constant_inputs(CDB_SGATE_NODE* node) {
  const bool io = node->get_sgate_type() == CDB_SGATE_IO_ENUM;
  for (unsigned i = 0; i < node->get_input_count(); ++i) {
    const CDB_SGATE_ITERM* term = node->get_input_term(i);
    if (!term || !term->is_connected() || term->get_driver()) continue;
    UDM_NET* net = term->is_vcc() ? vdd_net() : term->is_gnd() ? gnd_net() : nullptr;
    if (io) {
      UDM_PORT* port = io_port(node);
      if (port->get_net()) zelt2_report_broken("port->get_net() == nullptr", __LINE__);
      if (net) port->connect(net);
      continue;
    }
    UDM_INST_PORT* pin = inst_port_of_iterm(term);
    if (!(pin && pin->get_net() == nullptr)) zelt2_report_broken("inst_port && inst_port->get_net() == nullptr", __LINE__);
    if (net) pin->connect(net);
  }
}

// Reuses the driver's net if it already has one, otherwise names a new one after the node.
void ZELT_SGUDM::connect_output(CDB_SGATE_NODE* node, const CDB_SGATE_OTERM* term) {
  UDM_PORT* driver_port = nullptr;
  UDM_INST_PORT* driver_pin = nullptr;
  if (node->get_sgate_type() == CDB_SGATE_IO_ENUM)
    driver_port = io_port(node);
  else if (!(driver_pin = inst_port_of_oterm(term)))
    zelt2_report_broken("inst_port_of_oterm(term) != nullptr", __LINE__);
  UDM_NET* net = driver_port ? driver_port->get_net() : driver_pin->get_net();
  if (!net) net = new_named_net(node);
  if (driver_port)
    driver_port->connect(net);
  else
    driver_pin->connect(net);

  for (const CDB_SGATE_ITERM* fanout = term->get_first_fanout(); fanout; fanout = term->get_next_fanout(fanout)) {
    const CDB_SGATE_NODE* load = fanout->get_node();
    UDM_PORT* port = nullptr;
    UDM_INST_PORT* pin = nullptr;
    if (load->get_sgate_type() == CDB_SGATE_IO_ENUM)
      port = io_port(load);
    else if (!(pin = inst_port_of_iterm(fanout)))
      zelt2_report_broken("inst_port_of_iterm(term) != nullptr", __LINE__);
    UDM_NET* held = port ? port->get_net() : pin->get_net();
    // A load already on another net has that net merged with the driver's, and the rest of the
    // loads continue on the load's net.
    if (held && held != net) {
      held->merge(net);
      net = held;
    } else if (!held) {
      if (port)
        port->connect(net);
      else
        pin->connect(net);
    }
    // When the driver and load disagree on inversion, the load side is marked inverted; for
    // example, an inverted term feeding a plain fanout.
    if (term->is_inverted() != fanout->is_inverted()) {
      if (port)
        uutil_set_port_invert(port, true);
      else
        uutil_set_iport_invert(pin, true);
    }
  }
  // A net left with fewer than two connections, such as the driver alone, is freed; vdd and gnd
  // are always kept.
  if (!is_supply(net) && connections(net) < 2) net->deallocate();
}

// For each node, constants are tied before its outputs are connected. Outputs without fanout get
// no net.
void ZELT_SGUDM::create_udm_connections() {
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::create_udm_connections", 0x7fffffff, nullptr, nullptr);
  for (CDB_SGATE_NODE* node : m_netlist->nodes()) {
    tie_constant_inputs(node);
    for (unsigned j = 0; j < node->get_output_count(); ++j) {
      const CDB_SGATE_OTERM* term = node->get_output_term(j);
      if (term && term->get_first_fanout()) connect_output(node, term);
    }
  }
}

// ---- State-machine controls ----

void ZELT_SGUDM::connect_state_machine_controls() {
  // Holds a control's net, its effective inversion, the flip-flop pin it drives, and the text
  // reported when that pin is missing or already connected.
  struct CONTROL {
    UDM_NET* net;
    bool inverted;
    UDM_INST_PORT* (*pin_of)(const UDM_INSTANCE*);
    const char* condition;
  };
  for (const CDB_STATE_MACHINE* machine : *m_hierarchy->get_machines()) {
    if (!machine) zelt2_report_broken("machine != nullptr", __LINE__);
    // The machine's flag is flipped when its control term is itself inverted; for example, an
    // inverted clock with an inverted term gives false. A null term keeps the flag.
    auto inverted = [](bool flag, const CDB_SGATE_OTERM* term) { return term && term->is_inverted() ? !flag : flag; };
    const CONTROL controls[] = {
        {net_of_oterm(machine->get_clk()), inverted(machine->clk_is_inverted(), machine->get_clk()),
         uutil_get_dff_clk, "clk_iport->get_net() == nullptr"},
        {net_of_oterm(machine->get_clk_en()), inverted(machine->clk_en_is_inverted(), machine->get_clk_en()),
         uutil_get_dff_ena, "clk_en_iport->get_net() == nullptr"},
        {net_of_oterm(machine->get_reset()), inverted(machine->reset_is_inverted(), machine->get_reset()),
         uutil_get_dff_clr, "reset_iport->get_net() == nullptr"},
    };
    // Every state's flip-flop gets the same control nets; each pin must exist and still be free.
    for (const CDB_SGATE_STATE* state : machine->get_states()) {
      const auto found = m_node_to_instance.find(state);
      if (found == m_node_to_instance.end()) zelt2_report_broken("ff", __LINE__);
      for (const CONTROL& control : controls) {
        if (!control.net) continue;
        UDM_INST_PORT* pin = control.pin_of(found->second);
        if (!pin || pin->get_net()) zelt2_report_broken(control.condition, __LINE__);
        pin->connect(control.net);
        // The inversion is set explicitly, to false as well as true.
        uutil_set_iport_invert(pin, control.inverted);
      }
    }
  }
}
