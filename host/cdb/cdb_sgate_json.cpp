/*
 * Writes one gate hierarchy as JSON in a single pass over a streaming writer, with every object's
 * members in name order. HIERARCHY_WRITER's constructor first numbers the netlist's nodes by slot,
 * numbers the state machines in list order, and records the output positions of wide nodes.
 * write() then emits the instance name, one object per node, one per state machine, and the
 * verification flag. Each node object is driven by the kNodeFields table, whose rows give a key,
 * the node kind, a presence test and a writer; references between nodes are written as those
 * numbers.
 */
#include "host/cdb/cdb_sgate_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/osi/osi_json_writer.h"

namespace {

// Maps a node kind and sub type to the name written as "sub_kind"; a pair not listed gets no such
// member.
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

// Indexed by PORT_DIR, whose values are 0 to 2.
constexpr const char* kPortDirections[] = {"input", "output", "bidir"};
// Indexed by the operator's mult style; a null entry means the "mult_style" member is left out.
constexpr const char* kMultStyles[] = {nullptr, "logic", "dsp", nullptr};
// Indexed by the IO node's default value; a null entry means the "default" member is left out.
constexpr const char* kIoDefaults[] = {nullptr, "gnd", "vcc", nullptr};

// A RAM's widths and read-during-write pairs, in name order.
constexpr std::pair<const char*, CDB_SGATE_SYNCHRONOUS_RAM::WIDTH> kRamWidths[] = {
    {"byte_enable_a", CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_A},   {"byte_enable_b", CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_B},
    {"read_address_a", CDB_SGATE_SYNCHRONOUS_RAM::READ_ADDRESS_A},  {"read_address_b", CDB_SGATE_SYNCHRONOUS_RAM::READ_ADDRESS_B},
    {"read_data_a", CDB_SGATE_SYNCHRONOUS_RAM::READ_DATA_A},     {"read_data_b", CDB_SGATE_SYNCHRONOUS_RAM::READ_DATA_B},
    {"write_address_a", CDB_SGATE_SYNCHRONOUS_RAM::WRITE_ADDRESS_A}, {"write_address_b", CDB_SGATE_SYNCHRONOUS_RAM::WRITE_ADDRESS_B},
    {"write_data_a", CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_A},    {"write_data_b", CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_B},
};
// Written in table order, which is name order.
constexpr std::pair<const char*, CDB_SGATE_SYNCHRONOUS_RAM::RDW_PAIR> kRamPairs[] = {
    {"read_a_write_a", CDB_SGATE_SYNCHRONOUS_RAM::READ_A_WRITE_A},
    {"read_a_write_b", CDB_SGATE_SYNCHRONOUS_RAM::READ_A_WRITE_B},
    {"read_b_write_a", CDB_SGATE_SYNCHRONOUS_RAM::READ_B_WRITE_A},
    {"read_b_write_b", CDB_SGATE_SYNCHRONOUS_RAM::READ_B_WRITE_B},
};

// Linear search returning the first row matching both kind and sub type.
const char* sub_kind_name(const CDB_SGATE_NODE& node) {
  for (const SUB_KIND_NAME& entry : kSubKindNames)
    if (entry.kind == node.get_sgate_type() && entry.sub_kind == node.get_sub_type()) return entry.name;
  return nullptr;
}

// Declared ahead so that NODE_FIELD's write pointer can name the class before it is defined.
class HIERARCHY_WRITER;

// A node field's kind when every node has it.
constexpr CDB_SGATE_TYPE kAny = CDB_SGATE_TYPE(0xFF);

// One member of a node's object: written when present, in the table's
// order, which is name order.
struct NODE_FIELD {
  // The key is written by node(), so a write function emits only the value.
  OSI_JSON_NAME key;
  CDB_SGATE_TYPE only;  // the node kind it belongs to, or kAny
  // Checked only after the kind test passes, so a test may cast to its row's kind.
  bool (*present)(const CDB_SGATE_NODE& node);
  void (*write)(const HIERARCHY_WRITER& writer, const CDB_SGATE_NODE& node, OSI_JSON_WRITER& out);
};

// All methods are const and write through the held writer reference; ids and positions are fixed
// once the constructor has run.
class HIERARCHY_WRITER {
 public:
  // Nodes with more outputs than this have their output positions looked up.
  static constexpr unsigned kScannedOutputs = 8;

  HIERARCHY_WRITER(const CDB_SGATE_HIERARCHY& hierarchy, OSI_JSON_WRITER& out) : m_hierarchy(hierarchy), m_out(out) {
    if (const CDB_SGATE_NETLIST* netlist = hierarchy.get_netlist()) {
      // Every slot starts as kNoId. A slot that nodes() does not yield keeps that value, so
      // node_id writes null for it.
      m_ids.assign(netlist->get_slot_count(), kNoId);
      uint32_t id = 0;
      for (const CDB_SGATE_NODE* node : netlist->nodes()) {
        // Ids are consecutive in iteration order, e.g. nodes in slots 0 and 2 with slot 1 not
        // yielded get ids 0 and 1.
        m_ids[netlist->slot_of(node)] = id++;
        // Only nodes with more than kScannedOutputs outputs get their terms mapped; narrower nodes
        // are scanned on demand.
        if (node->get_output_count() > kScannedOutputs)
          for (unsigned i = 0; i < node->get_output_count(); ++i)
            if (const CDB_SGATE_OTERM* term = node->get_output_term(i)) m_output_positions.emplace(term, i);
      }
    }
    // size() is read before the insert, so the first machine gets 0, the next 1, and so on; a
    // repeated machine pointer keeps its first id.
    for (const CDB_STATE_MACHINE* machine : hierarchy.machines()) m_machine_ids.emplace(machine, m_machine_ids.size());
  }

  void write() const;

  void node_id(const CDB_SGATE_NODE* node) const {
    const CDB_SGATE_NETLIST* netlist = m_hierarchy.get_netlist();
    // A null node gives kNoSlot, so it is written as null like any node outside the netlist.
    const size_t slot = netlist ? netlist->slot_of(node) : CDB_SGATE_NETLIST::kNoSlot;
    if (slot == CDB_SGATE_NETLIST::kNoSlot || m_ids[slot] == kNoId) m_out.null();
    else m_out.value(m_ids[slot]);
  }

  void machine_id(const CDB_STATE_MACHINE* machine) const {
    const auto found = m_machine_ids.find(machine);
    if (found == m_machine_ids.end()) m_out.null();
    else m_out.value(found->second);
  }

  // The driving node and the driver's position among its outputs.
  void term_ref(const CDB_SGATE_OTERM* term) const {
    const CDB_SGATE_NODE* node = term ? term->get_node() : nullptr;
    const long position = node ? output_position(*node, term) : -1;
    // A null term, a term with no node, or a term not among its node's outputs is written as null
    // rather than as an object.
    if (position < 0) return m_out.null();
    m_out.begin_object();
    m_out.key("node");
    node_id(node);
    m_out.member("output", unsigned(position));
    m_out.end_object();
  }

  // -1 when the term is none of the node's outputs. The positions of the
  // outputs of the netlist's wide nodes are known: a component's outputs
  // scanned for each of its loads would cost their product.
  long output_position(const CDB_SGATE_NODE& node, const CDB_SGATE_OTERM* term) const {
    // The map answers only for wide nodes; for any other term the node's outputs are scanned in
    // order.
    if (const auto found = m_output_positions.find(term); found != m_output_positions.end()) return long(found->second);
    for (unsigned i = 0; i < node.get_output_count(); ++i)
      if (node.get_output_term(i) == term) return i;
    return -1;
  }

  void inputs(const CDB_SGATE_NODE& node) const {
    m_out.begin_array();
    // Null terms are skipped, but "position" keeps the vector index, so inputs [t0, null, t2] give
    // positions 0 and 2.
    for (unsigned i = 0; i < node.get_input_count(); ++i) {
      const CDB_SGATE_ITERM* term = node.get_input_term(i);
      if (!term) continue;
      m_out.begin_object();
      m_out.member("bit", term->get_port_index());
      // At most one constant is written, gnd taking precedence; the driver is written either way
      // and may be null.
      if (term->is_gnd()) m_out.member("constant", "gnd");
      else if (term->is_vcc()) m_out.member("constant", "vcc");
      m_out.key("driver");
      term_ref(term->get_driver());
      if (term->is_inverted()) m_out.member("inverted", true);
      m_out.member("port_type", term->get_port_type());
      m_out.member("position", i);
      m_out.end_object();
    }
    m_out.end_array();
  }

  void outputs(const CDB_SGATE_NODE& node) const {
    m_out.begin_array();
    for (unsigned i = 0; i < node.get_output_count(); ++i) {
      // As with inputs, a missing term leaves a gap in the written positions.
      const CDB_SGATE_OTERM* term = node.get_output_term(i);
      if (!term) continue;
      m_out.begin_object();
      m_out.member("bit", term->get_port_index());
      m_out.member("fanouts", term->get_fanout_count());
      if (term->is_inverted()) m_out.member("inverted", true);
      // The name is written only when the term has one.
      if (term->get_string_name()) m_out.member("name", term->get_string_name());
      m_out.member("port_type", term->get_port_type());
      m_out.member("position", i);
      m_out.end_object();
    }
    m_out.end_array();
  }

  // Writes key with an object holding the driver reference and the inversion flag.
  void signal(const char* key, const CDB_SGATE_OTERM* term, bool inverted) const {
    m_out.key(key).begin_object();
    m_out.key("driver");
    term_ref(term);
    m_out.member("inverted", inverted);
    m_out.end_object();
  }

 private:
  void node(const CDB_SGATE_NODE& node) const;
  void machine(const CDB_STATE_MACHINE& machine) const;

  const CDB_SGATE_HIERARCHY& m_hierarchy;
  OSI_JSON_WRITER& m_out;
  // Node ids (positions among the live nodes) by slot: 4 bytes a slot while
  // the text is written, where ids sorted by address took 16 a node.
  static constexpr uint32_t kNoId = ~uint32_t(0);
  // Indexed by netlist slot, holding kNoId where a slot has no id.
  std::vector<uint32_t> m_ids;
  std::unordered_map<const CDB_STATE_MACHINE*, size_t> m_machine_ids;
  // Covers only outputs of nodes wider than kScannedOutputs.
  std::unordered_map<const CDB_SGATE_OTERM*, unsigned> m_output_positions;
};

// Unchecked downcasts: node() calls them only from rows whose kind matches, and the "ports" row
// tests the kind itself.
const auto& as_component(const CDB_SGATE_NODE& node) { return static_cast<const CDB_SGATE_COMPONENT&>(node); }
const auto& as_operator(const CDB_SGATE_NODE& node) { return static_cast<const CDB_SGATE_OPERATOR&>(node); }
const auto& as_ram(const CDB_SGATE_NODE& node) { return static_cast<const CDB_SGATE_SYNCHRONOUS_RAM&>(node); }
const auto& as_state(const CDB_SGATE_NODE& node) { return static_cast<const CDB_SGATE_STATE&>(node); }
const auto& as_io(const CDB_SGATE_NODE& node) { return static_cast<const CDB_SGATE_IO&>(node); }

bool always(const CDB_SGATE_NODE&) { return true; }

// A parameter with position -1 is written by name, any other by position; members follow as name
// or position, type, value.
void component_parameters(const CDB_SGATE_COMPONENT& component, OSI_JSON_WRITER& out) {
  out.begin_array();
  for (const CDB_SGATE_COMPONENT::PARAMETER& parameter : component.get_parameters()) {
    out.begin_object();
    if (parameter.position < 0) out.member("name", parameter.name);
    else out.member("position", parameter.position);
    out.member("type", parameter.type);
    out.member("value", parameter.value);
    out.end_object();
  }
  out.end_array();
}

// Term members appear only when the entry has that term. A nameless entry writes its position
// instead of its name, and every key lands in name order.
void component_ports(const CDB_SGATE_COMPONENT& component, OSI_JSON_WRITER& out) {
  out.begin_array();
  for (const CDB_SGATE_COMPONENT::PORT_ENTRY& port : component.get_port_entries()) {
    out.begin_object();
    out.member("bit", port.bit);
    out.member("direction", kPortDirections[port.direction]);
    // The input and output values are positions in the node's term vectors, as stored in the
    // entry.
    if (port.iterm >= 0) out.member("input", port.iterm);
    out.member("known", port.known);
    if (port.position < 0) out.member("name", port.name);
    if (port.oterm >= 0) out.member("output", port.oterm);
    if (port.position >= 0) out.member("position", port.position);
    out.end_object();
  }
  out.end_array();
}

void operator_ports(const CDB_SGATE_OPERATOR& op, OSI_JSON_WRITER& out) {
  out.begin_array();
  for (const CDB_SGATE_OPER_PORT_ENTRY& port : op.get_ports()) {
    out.begin_object();
    out.member("output", port.is_output());
    out.member("type", unsigned(port.get_type()));
    out.member("width", port.get_width());
    out.end_object();
  }
  out.end_array();
}

// One member per kRamWidths row, in that row order.
void ram_widths(const CDB_SGATE_SYNCHRONOUS_RAM& ram, OSI_JSON_WRITER& out) {
  out.begin_object();
  for (const auto& [key, which] : kRamWidths) out.member(key, ram.get_width(which));
  out.end_object();
}

void ram_read_during_write(const CDB_SGATE_SYNCHRONOUS_RAM& ram, OSI_JSON_WRITER& out) {
  out.begin_object();
  for (const auto& [key, pair] : kRamPairs) out.member(key, ram.get_read_during_write(pair));
  out.end_object();
}

// Short names used by the kNodeFields rows.
constexpr CDB_SGATE_TYPE kComponent = CDB_SGATE_COMPONENT_ENUM;
constexpr CDB_SGATE_TYPE kRam = CDB_SGATE_SYNCHRONOUS_RAM_ENUM;
constexpr CDB_SGATE_TYPE kIo = CDB_SGATE_IO_ENUM;
constexpr CDB_SGATE_TYPE kState = CDB_SGATE_STATE_ENUM;
constexpr CDB_SGATE_TYPE kOperator = CDB_SGATE_OPERATOR_ENUM;
using W = const HIERARCHY_WRITER&;
using N = const CDB_SGATE_NODE&;
using O = OSI_JSON_WRITER&;

// Every member a node can have, in name order; "ports" serves components
// and operators.
constexpr NODE_FIELD kNodeFields[] = {
    {"black_box", kComponent, always, [](W, N n, O o) { o.value(as_component(n).is_verific_blackbox()); }},
    {"block_type", kRam, always, [](W, N n, O o) { o.value(as_ram(n).get_block_type()); }},
    {"default", kIo, [](N n) { return kIoDefaults[as_io(n).get_default_value()] != nullptr; },
     [](W, N n, O o) { o.value(kIoDefaults[as_io(n).get_default_value()]); }},
    {"dual_port", kRam, always, [](W, N n, O o) { o.value(as_ram(n).is_dual_port()); }},
    {"force_to_zero", kRam, always, [](W, N n, O o) { o.value(as_ram(n).get_force_to_zero()); }},
    {"global_net", kIo, [](N n) { return as_io(n).is_global_net_port(); }, [](W, N, O o) { o.value(true); }},
    {"id", kAny, always, [](W w, N n, O) { w.node_id(&n); }},
    {"indexed_expression", kAny, [](N n) { return (n.get_node_flags() & CDB_SGATE_NODE::FLAG_INDEXED_EXPRESSION) != 0; },
     [](W, N, O o) { o.value(true); }},
    {"inputs", kAny, always, [](W w, N n, O) { w.inputs(n); }},
    {"kind", kAny, always, [](W, N n, O o) { o.value(n.get_string_type_name()); }},
    {"library", kComponent, always, [](W, N n, O o) { o.value(as_component(n).get_library_name()); }},
    {"machine", kState, always, [](W w, N n, O) { w.machine_id(as_state(n).get_machine()); }},
    {"max_depth", kRam, always, [](W, N n, O o) { o.value(as_ram(n).get_max_depth()); }},
    {"mif_file", kRam, [](N n) { return !as_ram(n).get_mif_file().empty(); },
     [](W, N n, O o) { o.value(as_ram(n).get_mif_file()); }},
    {"mult_style", kOperator, [](N n) { return kMultStyles[as_operator(n).get_mult_style()] != nullptr; },
     [](W, N n, O o) { o.value(kMultStyles[as_operator(n).get_mult_style()]); }},
    {"name", kAny, always, [](W, N n, O o) { o.value(n.get_string_name()); }},
    {"no_rw_check", kRam, always, [](W, N n, O o) { o.value(as_ram(n).get_no_rw_check()); }},
    {"ordered_ports", kComponent, always,
     [](W, N n, O o) { o.value(as_component(n).has_ordered_port_connections()); }},
    {"outputs", kAny, always, [](W w, N n, O) { w.outputs(n); }},
    {"parameters", kComponent, always, [](W, N n, O o) { component_parameters(as_component(n), o); }},
    {"ports", kAny,
     [](N n) { return n.get_sgate_type() == kComponent || n.get_sgate_type() == kOperator; },
     [](W, N n, O o) {
       // The presence test admits only components and operators, so anything not a component here
       // is an operator.
       if (n.get_sgate_type() == kComponent) component_ports(as_component(n), o);
       else operator_ports(as_operator(n), o);
     }},
    {"power_up", CDB_SGATE_DFF_ENUM,
     [](N n) { return static_cast<const CDB_SGATE_DFF&>(n).get_power_up_level() >= 0; },
     [](W, N n, O o) { o.value(static_cast<const CDB_SGATE_DFF&>(n).get_power_up_level()); }},
    {"prototype_known", kComponent, always, [](W, N n, O o) { o.value(as_component(n).is_port_prototype_known()); }},
    {"read_depth", kRam, always, [](W, N n, O o) { o.value(as_ram(n).get_read_depth()); }},
    {"read_during_write", kRam, always, [](W, N n, O o) { ram_read_during_write(as_ram(n), o); }},
    {"reset_state", kState, always, [](W, N n, O o) { o.value(as_state(n).is_reset_state()); }},
    {"signed", kOperator, always, [](W, N n, O o) { o.value(as_operator(n).is_signed()); }},
    {"state_name", kState, always, [](W, N n, O o) { o.value(as_state(n).get_machine_name()); }},
    {"sub_kind", kAny, [](N n) { return sub_kind_name(n) != nullptr; }, [](W, N n, O o) { o.value(sub_kind_name(n)); }},
    {"user_code", kState, always,
     [](W, N n, O o) {
       o.begin_array();
       // The user code is written as an array of its integers in stored order.
       for (const int bit : as_state(n).get_user_code()) o.value(bit);
       o.end_array();
     }},
    {"widths", kRam, always, [](W, N n, O o) { ram_widths(as_ram(n), o); }},
    {"write_depth", kRam, always, [](W, N n, O o) { o.value(as_ram(n).get_write_depth()); }},
};

// Rows are visited in table order, so the keys come out in name order; kind filtering comes before
// the presence test, so that test only ever sees nodes of its row's kind.
void HIERARCHY_WRITER::node(const CDB_SGATE_NODE& node) const {
  m_out.begin_object();
  for (const NODE_FIELD& field : kNodeFields) {
    if (field.only != kAny && field.only != node.get_sgate_type()) continue;
    if (!field.present(node)) continue;
    m_out.key(field.key);
    field.write(*this, node, m_out);
  }
  m_out.end_object();
}

// Members follow name order: clock, clock_enable, name, num_states, reset, reset_state, states.
// The reset state and each state are written as node ids, null when outside the netlist.
void HIERARCHY_WRITER::machine(const CDB_STATE_MACHINE& machine) const {
  m_out.begin_object();
  signal("clock", machine.get_clk(), machine.clk_is_inverted());
  signal("clock_enable", machine.get_clk_en(), machine.clk_en_is_inverted());
  m_out.member("name", machine.get_string_name());
  m_out.member("num_states", machine.get_num_states());
  signal("reset", machine.get_reset(), machine.reset_is_inverted());
  m_out.key("reset_state");
  node_id(machine.get_reset_state());
  m_out.key("states").begin_array();
  for (const CDB_SGATE_STATE* state : machine.get_states()) node_id(state);
  m_out.end_array();
  m_out.end_object();
}

// Without a netlist, "nodes" is an empty array and "verification_mode" is false.
void HIERARCHY_WRITER::write() const {
  const CDB_SGATE_NETLIST* netlist = m_hierarchy.get_netlist();
  m_out.begin_object();
  m_out.member("instance", m_hierarchy.get_instance_name());
  m_out.key("nodes").begin_array();
  if (netlist)
    for (const CDB_SGATE_NODE* each : netlist->nodes()) node(*each);
  m_out.end_array();
  m_out.key("state_machines").begin_array();
  for (const CDB_STATE_MACHINE* each : m_hierarchy.machines()) machine(*each);
  m_out.end_array();
  m_out.member("verification_mode", netlist && netlist->is_verification_mode());
  m_out.end_object();
}

}  // namespace

void cdb_sgate_write_hierarchy_json(const CDB_SGATE_HIERARCHY& hierarchy, OSI_JSON_WRITER& out) {
  // A writer lives for this one call, so its tables reflect the hierarchy as it is now.
  HIERARCHY_WRITER(hierarchy, out).write();
}

nlohmann::json cdb_sgate_hierarchy_to_json(const CDB_SGATE_HIERARCHY& hierarchy) {
  OSI_STRING_SINK text;
  {
    OSI_JSON_WRITER out(text);
    cdb_sgate_write_hierarchy_json(hierarchy, out);
  }
  // nlohmann::json::parse throws a parse error if the text is not valid JSON.
  return nlohmann::json::parse(text.text());
}
