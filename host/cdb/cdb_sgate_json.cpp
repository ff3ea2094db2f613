#include "host/cdb/cdb_sgate_json.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"

using nlohmann::json;

namespace {

struct SUB_KIND_NAME {
  CDB_SGATE_TYPE kind;
  unsigned sub_kind;
  const char* name;
};

constexpr SUB_KIND_NAME kSubKindNames[] = {
    {CDB_SGATE_BUFFER_ENUM, CDB_BUFFER_PLAIN, "plain"},
    {CDB_SGATE_BUFFER_ENUM, CDB_BUFFER_KEEP, "keep"},
    {CDB_SGATE_BUFFER_ENUM, CDB_BUFFER_GND_INPUT, "gnd_input"},
    {CDB_SGATE_BUFFER_ENUM, CDB_BUFFER_DIRECTIONAL, "directional"},
    {CDB_SGATE_COMB_ENUM, CDB_COMB_AND, "and"},
    {CDB_SGATE_COMB_ENUM, CDB_COMB_OR, "or"},
    {CDB_SGATE_COMB_ENUM, CDB_COMB_XOR, "xor"},
    {CDB_SGATE_COMB_ENUM, CDB_COMB_INVERTER, "inverter"},
    {CDB_SGATE_COMB_ENUM, CDB_COMB_BUFFER, "buffer"},
    {CDB_SGATE_IO_ENUM, CDB_IO_INPUT, "input"},
    {CDB_SGATE_IO_ENUM, CDB_IO_OUTPUT, "output"},
    {CDB_SGATE_IO_ENUM, CDB_IO_BIDIR, "bidir"},
    {CDB_SGATE_IO_BUF_ENUM, CDB_IO_BUF_TRI, "tri"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_ADDITION, "add"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_MULTIPLY, "multiply"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_DIVIDE, "divide"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_MODULO, "modulo"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_REMAINDER, "remainder"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_SHIFT_LEFT, "shift_left"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_SHIFT_RIGHT, "shift_right"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_ROTATE_LEFT, "rotate_left"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_ROTATE_RIGHT, "rotate_right"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_LESS_THAN, "less_than"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_MUX, "mux"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_SELECTOR, "selector"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_DECODER, "decoder"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_ENABLED_DECODER, "enabled_decoder"},
    {CDB_SGATE_OPERATOR_ENUM, CDB_OPER_PRIORITY_SELECTOR, "priority_selector"},
};

constexpr const char* kPortDirections[] = {"input", "output", "bidir"};

const char* sub_kind_name(const CDB_SGATE_NODE& node) {
  for (const SUB_KIND_NAME& entry : kSubKindNames)
    if (entry.kind == node.get_sgate_type() && entry.sub_kind == node.get_sub_type()) return entry.name;
  return nullptr;
}

class HIERARCHY_WRITER {
 public:
  explicit HIERARCHY_WRITER(const CDB_SGATE_HIERARCHY& hierarchy) : m_hierarchy(hierarchy) {
    if (const CDB_SGATE_NETLIST* netlist = hierarchy.get_netlist())
      for (const CDB_SGATE_NODE* node : netlist->nodes()) m_ids.emplace(node, m_ids.size());
    for (const CDB_STATE_MACHINE* machine : hierarchy.machines()) m_machine_ids.emplace(machine, m_machine_ids.size());
  }

  json write() const {
    json nodes = json::array();
    if (const CDB_SGATE_NETLIST* netlist = m_hierarchy.get_netlist())
      for (const CDB_SGATE_NODE* node : netlist->nodes()) nodes.push_back(write_node(*node));
    json machines = json::array();
    for (const CDB_STATE_MACHINE* machine : m_hierarchy.machines()) machines.push_back(write_machine(*machine));
    const CDB_SGATE_NETLIST* netlist = m_hierarchy.get_netlist();
    return {{"instance", m_hierarchy.get_instance_name()},
            {"verification_mode", netlist && netlist->is_verification_mode()},
            {"nodes", nodes},
            {"state_machines", machines}};
  }

 private:
  json node_id(const CDB_SGATE_NODE* node) const {
    const auto found = m_ids.find(node);
    return found == m_ids.end() ? json() : json(found->second);
  }

  // The driving node and the driver's position among its outputs.
  json term_ref(const CDB_SGATE_OTERM* term) const {
    if (!term) return json();
    const CDB_SGATE_NODE* node = term->get_node();
    for (unsigned i = 0; i < node->get_output_count(); ++i)
      if (node->get_output_term(i) == term) return {{"node", node_id(node)}, {"output", i}};
    return json();
  }

  json write_inputs(const CDB_SGATE_NODE& node) const {
    json inputs = json::array();
    for (unsigned i = 0; i < node.get_input_count(); ++i) {
      const CDB_SGATE_ITERM* term = node.get_input_term(i);
      if (!term) continue;
      json entry = {{"position", i}, {"port_type", term->get_port_type()}, {"bit", term->get_port_index()},
                    {"driver", term_ref(term->get_driver())}};
      if (term->is_vcc()) entry["constant"] = "vcc";
      if (term->is_gnd()) entry["constant"] = "gnd";
      if (term->is_inverted()) entry["inverted"] = true;
      inputs.push_back(entry);
    }
    return inputs;
  }

  static json write_outputs(const CDB_SGATE_NODE& node) {
    json outputs = json::array();
    for (unsigned i = 0; i < node.get_output_count(); ++i) {
      const CDB_SGATE_OTERM* term = node.get_output_term(i);
      if (!term) continue;
      json entry = {{"position", i},
                    {"port_type", term->get_port_type()},
                    {"bit", term->get_port_index()},
                    {"fanouts", term->get_fanout_count()}};
      if (term->get_string_name()) entry["name"] = term->get_string_name();
      if (term->is_inverted()) entry["inverted"] = true;
      outputs.push_back(entry);
    }
    return outputs;
  }

  static void write_component(const CDB_SGATE_COMPONENT& component, json& out) {
    out["library"] = component.get_library_name();
    out["black_box"] = component.is_verific_blackbox();
    out["ordered_ports"] = component.has_ordered_port_connections();
    out["prototype_known"] = component.is_port_prototype_known();
    json parameters = json::array();
    for (const CDB_SGATE_COMPONENT::PARAMETER& parameter : component.get_parameters()) {
      json entry = {{"value", parameter.value}, {"type", parameter.type}};
      if (parameter.position < 0) entry["name"] = parameter.name;
      else entry["position"] = parameter.position;
      parameters.push_back(entry);
    }
    out["parameters"] = parameters;
    json ports = json::array();
    for (const CDB_SGATE_COMPONENT::PORT_ENTRY& port : component.get_port_entries()) {
      json entry = {{"bit", port.bit}, {"direction", kPortDirections[port.direction]}, {"known", port.known}};
      if (port.position < 0) entry["name"] = port.name;
      else entry["position"] = port.position;
      if (port.iterm >= 0) entry["input"] = port.iterm;
      if (port.oterm >= 0) entry["output"] = port.oterm;
      ports.push_back(entry);
    }
    out["ports"] = ports;
  }

  static void write_operator(const CDB_SGATE_OPERATOR& op, json& out) {
    out["signed"] = op.is_signed();
    constexpr const char* kMultStyles[] = {nullptr, "logic", "dsp", nullptr};
    if (const char* style = kMultStyles[op.get_mult_style()]) out["mult_style"] = style;
    json ports = json::array();
    for (const CDB_SGATE_OPER_PORT_ENTRY& port : op.get_ports())
      ports.push_back({{"type", port.get_type()}, {"output", port.is_output()}, {"width", port.get_width()}});
    out["ports"] = ports;
  }

  static void write_ram(const CDB_SGATE_SYNCHRONOUS_RAM& ram, json& out) {
    constexpr const char* kWidthNames[] = {"read_address_a", "write_address_a", "read_data_a",   "write_data_a",
                                           "read_address_b", "write_address_b", "read_data_b",   "write_data_b",
                                           "byte_enable_a",  "byte_enable_b"};
    json widths;
    for (unsigned i = 0; i < CDB_SGATE_SYNCHRONOUS_RAM::WIDTH_COUNT; ++i)
      widths[kWidthNames[i]] = ram.get_width(CDB_SGATE_SYNCHRONOUS_RAM::WIDTH(i));
    out["widths"] = widths;
    out["read_depth"] = ram.get_read_depth();
    out["write_depth"] = ram.get_write_depth();
    out["dual_port"] = ram.is_dual_port();
    if (!ram.get_mif_file().empty()) out["mif_file"] = ram.get_mif_file();
    out["block_type"] = ram.get_block_type();
    out["no_rw_check"] = ram.get_no_rw_check();
    out["force_to_zero"] = ram.get_force_to_zero();
    out["max_depth"] = ram.get_max_depth();
    json rdw;
    constexpr const char* kPairs[] = {"read_a_write_a", "read_b_write_b", "read_a_write_b", "read_b_write_a"};
    for (unsigned i = 0; i < CDB_SGATE_SYNCHRONOUS_RAM::RDW_PAIR_COUNT; ++i)
      rdw[kPairs[i]] = ram.get_read_during_write(CDB_SGATE_SYNCHRONOUS_RAM::RDW_PAIR(i));
    out["read_during_write"] = rdw;
  }

  void write_state(const CDB_SGATE_STATE& state, json& out) const {
    out["state_name"] = state.get_machine_name();
    const auto machine = m_machine_ids.find(state.get_machine());
    out["machine"] = machine == m_machine_ids.end() ? json() : json(machine->second);
    out["user_code"] = state.get_user_code();
    out["reset_state"] = state.is_reset_state();
  }

  json write_node(const CDB_SGATE_NODE& node) const {
    json out = {{"id", node_id(&node)}, {"kind", node.get_string_type_name()}};
    if (const char* sub_kind = sub_kind_name(node)) out["sub_kind"] = sub_kind;
    out["name"] = node.get_string_name() ? json(node.get_string_name()) : json();
    out["inputs"] = write_inputs(node);
    out["outputs"] = write_outputs(node);
    if (node.get_node_flags() & CDB_SGATE_NODE::FLAG_INDEXED_EXPRESSION) out["indexed_expression"] = true;
    switch (node.get_sgate_type()) {
      case CDB_SGATE_COMPONENT_ENUM:
        write_component(static_cast<const CDB_SGATE_COMPONENT&>(node), out);
        break;
      case CDB_SGATE_OPERATOR_ENUM:
        write_operator(static_cast<const CDB_SGATE_OPERATOR&>(node), out);
        break;
      case CDB_SGATE_SYNCHRONOUS_RAM_ENUM:
        write_ram(static_cast<const CDB_SGATE_SYNCHRONOUS_RAM&>(node), out);
        break;
      case CDB_SGATE_STATE_ENUM:
        write_state(static_cast<const CDB_SGATE_STATE&>(node), out);
        break;
      case CDB_SGATE_DFF_ENUM: {
        const auto& dff = static_cast<const CDB_SGATE_DFF&>(node);
        if (dff.get_power_up_level() >= 0) out["power_up"] = dff.get_power_up_level();
        break;
      }
      case CDB_SGATE_IO_ENUM: {
        constexpr const char* kDefaults[] = {nullptr, "gnd", "vcc", nullptr};
        const auto& io = static_cast<const CDB_SGATE_IO&>(node);
        if (const char* value = kDefaults[io.get_default_value()]) out["default"] = value;
        if (io.is_global_net_port()) out["global_net"] = true;
        break;
      }
      default:
        break;
    }
    return out;
  }

  json write_signal(const CDB_SGATE_OTERM* term, bool inverted) const {
    return {{"driver", term_ref(term)}, {"inverted", inverted}};
  }

  json write_machine(const CDB_STATE_MACHINE& machine) const {
    json states = json::array();
    for (const CDB_SGATE_STATE* state : machine.get_states()) states.push_back(node_id(state));
    return {{"name", machine.get_string_name()},
            {"num_states", machine.get_num_states()},
            {"states", states},
            {"reset_state", node_id(machine.get_reset_state())},
            {"clock", write_signal(machine.get_clk(), machine.clk_is_inverted())},
            {"clock_enable", write_signal(machine.get_clk_en(), machine.clk_en_is_inverted())},
            {"reset", write_signal(machine.get_reset(), machine.reset_is_inverted())}};
  }

  const CDB_SGATE_HIERARCHY& m_hierarchy;
  std::unordered_map<const CDB_SGATE_NODE*, size_t> m_ids;
  std::unordered_map<const CDB_STATE_MACHINE*, size_t> m_machine_ids;
};

}  // namespace

json cdb_sgate_hierarchy_to_json(const CDB_SGATE_HIERARCHY& hierarchy) { return HIERARCHY_WRITER(hierarchy).write(); }
