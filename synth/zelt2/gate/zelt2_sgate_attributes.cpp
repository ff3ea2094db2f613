// HDL attributes to host assignments: every attribute of the kit netlist, its
// ports, instances and nets is looked at once, after the gate netlist is
// connected. The ones the conversion knows become assignments on the design
// unit or on gate nodes (pin locations and I/O register packing on port
// nodes, encodings on state machines, assignment texts through the host's own
// parser); the others are reported back with an outcome code.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_attribute_parsers.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_string.h"
#include "host/hdb/hdb_acf.h"
#include "host/msg/msg_base.h"
#include "ram/zelt2_ram_rules.h"
#include "verific/database/Bus.h"
#include "verific/database/DesignObj.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Attribute;
using Verific::Instance;
using Verific::Port;

// What an attribute name does; the first rule naming it wins.
enum ZELT2_ATTRIBUTE_ACTION : uint8_t {
  ACTION_ASSIGN,      // assignments when the truth test passes
  ACTION_NOTHING,     // known, applied elsewhere or not at all, never reported
  ACTION_MULTSTYLE,
  ACTION_RAMSTYLE,
  ACTION_ASSIGNMENT_TEXT,
  // On the netlist it sets design-unit encodings; on an instance only the first state node of a
  // machine applies it.
  ACTION_ENCODING,
  // Only kInstanceRules names it, where it sets a node flag.
  ACTION_INDEXED_EXPRESSION,
};

// One table entry: the action picks the handler, and the remaining fields are read only for
// ACTION_ASSIGN.
struct ZELT2_ATTRIBUTE_RULE {
  // At most four names; unused slots are null, and find_rule skips them.
  const char* names[4];
  ZELT2_ATTRIBUTE_ACTION action;
  bool when = true;                  // the truth value that applies the assignments
  // Host assignment variables, all set with the same value; 0 marks an unused slot.
  int variables[2] = {0, 0};
  const char* value = nullptr;       // null: the attribute's own value
  const char* debug = nullptr;       // level 3; %s is the node's name
};

namespace {

// Builds an ACTION_ASSIGN rule with one variable; the second variable slot stays 0 and unused name
// slots stay null.
constexpr ZELT2_ATTRIBUTE_RULE assign(std::initializer_list<const char*> names, bool when, int variable,
                                      const char* value, const char* debug = nullptr) {
  ZELT2_ATTRIBUTE_RULE rule{{}, ACTION_ASSIGN, when, {variable, 0}, value, debug};
  size_t i = 0;
  for (const char* name : names) rule.names[i++] = name;
  return rule;
}

// Builds a rule whose action has its own handler, so when, variables, value and debug keep their
// defaults.
constexpr ZELT2_ATTRIBUTE_RULE special(std::initializer_list<const char*> names, ZELT2_ATTRIBUTE_ACTION action) {
  ZELT2_ATTRIBUTE_RULE rule{{}, action};
  size_t i = 0;
  for (const char* name : names) rule.names[i++] = name;
  return rule;
}

// Design-unit rules. Example: syn_replicate = 0 parses as false, matches when = false and sets
// ALLOW_REGISTER_DUPLICATION to "Never Allow"; maxfan = 20 is true as a positive integer and,
// having no fixed value, passes "20" to MAXIMUM_FANOUT.
constexpr ZELT2_ATTRIBUTE_RULE kNetlistRules[] = {
    assign({"preserve", "syn_preserve"}, true, PRESERVE_REGISTER, "on",
           "Setting PRESERVE_REGISTER ON on netlist due to preserve/syn_preserve (1)"),
    assign({"preserve_syn_only", "syn_preserve_syn_only"}, true, PRESERVE_REGISTER_SYN_ONLY, "on"),
    assign({"syn_replicate"}, false, ALLOW_REGISTER_DUPLICATION, "Never Allow"),
    assign({"dont_replicate"}, true, ALLOW_REGISTER_DUPLICATION, "Never Allow"),
    assign({"syn_allow_retiming"}, false, ALLOW_REGISTER_RETIMING, "off"),
    assign({"dont_retime"}, true, ALLOW_REGISTER_RETIMING, "off"),
    assign({"dont_merge"}, true, DONT_MERGE_REGISTER, "on"),
    assign({"noprune", "syn_noprune", "no_prune", "syn_no_prune"}, true, PRESERVE_FANOUT_FREE_NODE, "on"),
    assign({"maxfan", "syn_maxfan"}, true, MAXIMUM_FANOUT, nullptr),
    special({"nofsm", "syn_nofsm"}, ACTION_NOTHING),
    assign({"ignore_power_up"}, true, IGNORE_POWER_UP, "on"),
    special({"multstyle", "syn_multstyle"}, ACTION_MULTSTYLE),
    special({"ramstyle", "syn_ramstyle", "romstyle", "syn_romstyle"}, ACTION_RAMSTYLE),
    special({"vauldry_attribute", "vauldry_internal_option"}, ACTION_ASSIGNMENT_TEXT),
    special({"encoding", "syn_encoding"}, ACTION_ENCODING),
};

// Instance rules set assignments on the instance's gate node by name. Unlike the netlist table,
// noprune sets two variables here, and direct_enable, keep_syn_only and indexed_expression are
// known only here.
constexpr ZELT2_ATTRIBUTE_RULE kInstanceRules[] = {
    assign({"preserve", "syn_preserve"}, true, PRESERVE_REGISTER, "on",
           "Setting PRESERVE_REGISTER ON to %s due to preserve/syn_preserve (2)"),
    assign({"preserve_syn_only", "syn_preserve_syn_only"}, true, PRESERVE_REGISTER_SYN_ONLY, "on"),
    assign({"syn_replicate"}, false, ALLOW_REGISTER_DUPLICATION, "Never Allow"),
    assign({"dont_replicate"}, true, ALLOW_REGISTER_DUPLICATION, "Never Allow"),
    assign({"syn_allow_retiming"}, false, ALLOW_REGISTER_RETIMING, "off"),
    assign({"dont_retime"}, true, ALLOW_REGISTER_RETIMING, "off"),
    {{"noprune", "syn_noprune", "no_prune", "syn_no_prune"},
     ACTION_ASSIGN,
     true,
     {PRESERVE_REGISTER, PRESERVE_FANOUT_FREE_NODE},
     "on",
     "Setting PRESERVE_REGISTER ON to %s due to no_prune"},
    assign({"direct_enable", "syn_direct_enable"}, true, IMPLEMENT_AS_CLOCK_ENABLE, "on"),
    assign({"maxfan", "syn_maxfan"}, true, MAXIMUM_FANOUT, nullptr),
    assign({"dont_merge"}, true, DONT_MERGE_REGISTER, "on"),
    assign({"keep_syn_only", "syn_keep_syn_only"}, true, KEEP_LUT_SYN_ONLY, "on"),
    special({"nofsm", "syn_nofsm"}, ACTION_NOTHING),
    assign({"ignore_power_up"}, true, IGNORE_POWER_UP, "on"),
    special({"multstyle", "syn_multstyle"}, ACTION_MULTSTYLE),
    special({"ramstyle", "syn_ramstyle", "romstyle", "syn_romstyle"}, ACTION_RAMSTYLE),
    special({"vauldry_attribute", "vauldry_internal_option"}, ACTION_ASSIGNMENT_TEXT),
    special({"encoding", "syn_encoding"}, ACTION_ENCODING),
    special({"indexed_expression"}, ACTION_INDEXED_EXPRESSION),
};

// The attributes the conversion consumes itself on nets and instances (keep
// buffers, fan-out, enables, IP debugging, drive strengths): never reported
// on ports and instances. Compared with case.
constexpr std::string_view kConsumedAttributes[] = {
    "maxfan",         "syn_maxfan",           "direct_enable",     "syn_direct_enable", "ip_debug_alias",
    "vauldry_ip_debug_alias", "ip_debug_visible", "vauldry_ip_debug_visible", "keep",  "syn_keep",
    "keep_syn_only",  "syn_keep_syn_only",    "strength0",         "strength1",
};

// Outcome codes handed to the host's unused-attribute report. An outcome of 0 means handled and
// suppresses all reporting, and ZELT2_ATTRIBUTE_INVALID_VALUE (3) from the truth parser fills the
// gap between 2 and 4.
constexpr int kNotHandled = 2;
constexpr int kBadStyle = 4;  // a multiplier or RAM style
constexpr int kMultStyleOnOtherPrimitive = 5;
constexpr int kBadPinList = 6;
constexpr int kRefusedAssignmentText = 7;
constexpr int kBadNetlistEncoding = 8;
constexpr int kBadInstanceEncoding = 9;
constexpr int kRamStyleNotApplied = 10;
constexpr int kEncodingOnOtherNode = 11;
constexpr int kPinsOnMultiDimensionalPort = 12;
constexpr int kPinCountMismatch = 13;

// Read from the configuration once, on the first call, and kept for the rest of the run; on unless
// configured otherwise.
bool track_invalid_params() {
  static const bool on = cfg_is_on("kis_track_invalid_params", true);
  return on;
}

// Linear search in table order, without case; the first rule with any matching name wins.
template <size_t N>
const ZELT2_ATTRIBUTE_RULE* find_rule(const ZELT2_ATTRIBUTE_RULE (&rules)[N], const char* name) {
  for (const ZELT2_ATTRIBUTE_RULE& rule : rules)
    for (const char* known : rule.names)
      if (known && Verific::Strings::EqualNoCase(known, name)) return &rule;
  return nullptr;
}

// Compared with case, so "MAXFAN" is not consumed and is still reported.
bool is_consumed_attribute(const char* name) {
  return std::find(std::begin(kConsumedAttributes), std::end(kConsumedAttributes), std::string_view(name)) !=
         std::end(kConsumedAttributes);
}

// A null value reads as empty text for messages and parsers.
const char* value_of(const Attribute* attribute) { return attribute->Value() ? attribute->Value() : ""; }

// An instance without a view counts as a user-netlist instance.
unsigned view_type(const Instance* instance) {
  return instance->View() ? instance->View()->Type() : Verific::NETLIST_USER;
}

bool is_flip_flop(const Instance* instance) {
  const unsigned kind = view_type(instance);
  return kind == Verific::PRIM_DFF || kind == Verific::PRIM_DFFRS;
}

// The block kind a RAM style names, or -1 when it names none or does not parse.
int ram_style_block_kind(const Attribute* attribute) {
  ZELT2_RAM_STYLE style;
  // -1 covers both a value the RAM-style parser rejects and one that parses without a block kind.
  if (!parse_ramstyle_attribute(value_of(attribute), &style) || !style.has_block_kind) return -1;
  return int(style.block_kind);
}

}  // namespace

void ZELT2_SGATE_CONVERTER::set_instance_assignment(const char* node, int id, const char* value) {
  // Both texts must be non-null; the assignment is printed at debug level 3 before it goes to the
  // host.
  if (!node || !value) zelt2_report_broken("node && value", __LINE__);
  zelt2_debug_print(3, "SGATE: Setting instance assignment %s value %s on name %s",
                    acf_variable_type_to_string(id).c_str(), value, node);
  m_info->set_instance_assignment(node, id, value);
}

void ZELT2_SGATE_CONVERTER::set_entity_assignment(int id, const char* value) {
  if (!value) zelt2_report_broken("value", __LINE__);
  m_info->set_entity_assignment(id, value);
}

void ZELT2_SGATE_CONVERTER::report_invalid_attribute_value(const Attribute* attribute, int outcome,
                                                           const Verific::DesignObj* object) {
  // Only the truth parser's invalid-value outcome raises this warning; it is located at the
  // object, or at the netlist for design-unit attributes.
  if (outcome != ZELT2_ATTRIBUTE_INVALID_VALUE) return;
  const Verific::DesignObj* located = object ? object : m_netlist;
  zelt2_post_at(m_info, make_WZELT2_INVALID_ASSIGNMENT_VALUE(attribute->Name(), value_of(attribute)),
                located->Linefile());
}

void ZELT2_SGATE_CONVERTER::report_unused_attribute(const Attribute* attribute, int outcome,
                                                    const Verific::DesignObj* object) {
  const char* name = attribute->Name();
  // Names that start with a space are internal and are never reported, and nothing is reported
  // when tracking is off.
  if (!track_invalid_params() || name[0] == ' ') return;
  // Consumed names are skipped only on ports and instances, and only when no rule handled them.
  if (object && outcome == kNotHandled && is_consumed_attribute(name)) return;
  const Verific::linefile_type at = (object ? object : m_netlist)->Linefile();
  // A location is made only when the line-file resolves to a file name; unique_ptr frees it after
  // the report.
  std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location(
      Verific::SourceFileTable::AbsoluteFileName(at) ? zelt2_new_linefile_location(at) : nullptr);
  m_info->report_unused_attribute(name, attribute->Value(), location.get(), outcome, object ? object->Name() : nullptr);
}

void ZELT2_SGATE_CONVERTER::finish_attribute(const Attribute* attribute, int outcome, const Verific::DesignObj* object) {
  // Outcome 0 reports nothing. Any other outcome goes to the unused report, and outcome 3 also
  // gets the invalid-value warning.
  if (!outcome) return;
  report_invalid_attribute_value(attribute, outcome, object);
  report_unused_attribute(attribute, outcome, object);
}

int ZELT2_SGATE_CONVERTER::apply_attribute_rule(const ZELT2_ATTRIBUTE_RULE& rule, const char* node,
                                                const Attribute* attribute) {
  int outcome = 0;
  // A null or unrecognized value sets outcome 3 and returns before any assignment. A recognized
  // value whose truth differs from rule.when returns 0, so it is silently accepted: preserve =
  // "off" does nothing, and preserve = "maybe" is reported.
  const bool truth = parse_bool_attribute_value(attribute->Value(), &outcome);
  if (outcome || truth != rule.when) return outcome;
  if (rule.debug) zelt2_debug_print(3, rule.debug, node ? node : "");
  for (int variable : rule.variables) {
    if (!variable) continue;
    // The attribute's own value is non-null here, because a null value already returned with
    // outcome 3.
    const char* value = rule.value ? rule.value : attribute->Value();
    // A null node means a design-unit assignment.
    if (node) set_instance_assignment(node, variable, value);
    else set_entity_assignment(variable, value);
  }
  return 0;
}

int ZELT2_SGATE_CONVERTER::apply_assignment_text(const char* node, const Verific::DesignObj* object,
                                                 const Attribute* attribute, bool* accepted) {
  const Verific::linefile_type at = object->Linefile();
  // An object without a line-file is skipped and counts as handled.
  if (!at) return 0;
  char* text = unquote_attribute_value(value_of(attribute));
  const char* file = Verific::SourceFileTable::AbsoluteFileName(at);
  // The host parser gets the attribute's file and line, with column 0, for its own messages.
  const MSG_TEXT_LOCATION_SCHEMA location(file ? file : "", int(Verific::SourceFileTable::LineNumber(at)), 0);
  const bool applied = node ? m_info->apply_object_assignment_text(node, text, &location, nullptr)
                            : m_info->apply_entity_assignment_text(text, &location, nullptr);
  // The unquoted copy is released once the host has parsed it.
  Verific::Strings::Release(text);
  if (applied) return 0;
  *accepted = false;
  return kRefusedAssignmentText;
}

int ZELT2_SGATE_CONVERTER::apply_netlist_encoding(const Attribute* attribute) {
  zelt2_debug_print(2, "Found %s with value %s on netlist", attribute->Name(), value_of(attribute));
  bool safe = false;
  std::string encoding;
  std::string reason;
  int outcome = 0;
  // A state count of -1 and no code vector, so an explicit code list is refused with a reason
  // instead of read.
  if (!parse_fsm_encoding_attribute(attribute, -1, &safe, &encoding, nullptr, &reason)) {
    zelt2_post_at(m_info, make_WZELT2_SYN_ENCODING_ENTITY_PARSE_ISSUE(m_netlist->Name() ? m_netlist->Name() : "", reason),
                  m_netlist->Linefile());
    outcome = kBadNetlistEncoding;
  }
  // Applied even after a parse failure, because the parser keeps the safe flag it found.
  if (safe) set_entity_assignment(SAFE_STATE_MACHINE, "on");
  if (!encoding.empty()) set_entity_assignment(STATE_MACHINE_PROCESSING, encoding.c_str());
  return outcome;
}

int ZELT2_SGATE_CONVERTER::apply_instance_encoding(Instance* instance, CDB_SGATE_NODE* node,
                                                   const Attribute* attribute) {
  const char* node_name = node->get_string_name();
  zelt2_debug_print(2, "Found %s with value %s on node %s", attribute->Name(), value_of(attribute), node_name);
  if (node->get_sgate_type() != CDB_SGATE_STATE_ENUM) {
    zelt2_debug_print(2, "Encoding ignored on non-state buffer %s %s", node->get_string_type_name(), node_name);
    return kEncodingOnOtherNode;
  }
  auto* state = static_cast<CDB_SGATE_STATE*>(node);
  CDB_STATE_MACHINE* machine = state->get_machine();
  const char* machine_name = machine->get_string_name().c_str();
  // Only the state node at the front of the machine's list applies the encoding; the other states
  // carrying it return 0, so they are not reported.
  if (machine->get_states().empty() || machine->get_states().front() != state) {
    zelt2_debug_print(2, "Skip setting encoding because state buffer %s is not the first one in machine %s", node_name,
                      machine_name);
    return 0;
  }
  // A state node must come from a kit state-machine instance.
  Verific::Fsm* fsm = is_a_state_instance(instance);
  if (!fsm) zelt2_report_broken("my_fsm != 0", __LINE__);
  bool safe = false;
  std::string encoding;
  std::string reason;
  std::vector<std::string> codes;
  int outcome = 0;
  // The machine's state count lets the parser read explicit codes, one per state.
  if (!parse_fsm_encoding_attribute(attribute, int(machine->get_num_states()), &safe, &encoding, &codes, &reason)) {
    zelt2_post_at(m_info, make_WZELT2_SYN_ENCODING_FSM_PARSE_ISSUE(fsm->Name() ? fsm->Name() : "", reason),
                  fsm->Linefile());
    outcome = kBadInstanceEncoding;
  }
  if (safe) set_instance_assignment(machine_name, SAFE_STATE_MACHINE, "on");
  if (!encoding.empty()) set_instance_assignment(machine_name, STATE_MACHINE_PROCESSING, encoding.c_str());
  // Codes survive only a successful explicit list, which always selects the user-encoded text.
  if (codes.empty()) return outcome;
  if (encoding != zelt2_encoding_value_text(ZELT2_ENCODING_USER_ENCODED))
    zelt2_report_broken("encoding_option == acf_enum_type_to_string(ACF_ENUM_VALUE_USER_ENCODED)", __LINE__);
  // The codes follow the states as the design lists them, not the machine's
  // list, which starts with the reset state.
  size_t i = 0;
  // Codes are given out in StateInstances order; each flip-flop must map to a state node, and
  // there may be no more of them than codes.
  for (Instance* flip_flop : fsm->StateInstances()) {
    CDB_SGATE_NODE* state_node = find_node(flip_flop);
    if (!state_node || state_node->get_sgate_type() != CDB_SGATE_STATE_ENUM || i >= codes.size())
      zelt2_report_broken("sgate_state->get_sgate_type() == CDB_SGATE_STATE_ENUM", __LINE__);
    zelt2_debug_print(2, "State %d: %s", int(i), codes[i].c_str());
    set_state_user_code(static_cast<CDB_SGATE_STATE*>(state_node), codes[i].c_str());
    ++i;
  }
  return outcome;
}

int ZELT2_SGATE_CONVERTER::apply_netlist_multstyle(const Attribute* attribute) {
  char kind = ZELT2_MULT_STYLE_NONE;
  std::string style;
  // A null or unrecognized value returns 4 and changes nothing.
  if (!attribute->Value() || !parse_multstyle_value(attribute->Value(), &kind, &style)) return kBadStyle;
  set_entity_assignment(MULTIPLIER_STYLE, style.c_str());
  // Every multiplier instance whose node is an operator node gets the style kind; instances
  // without such a node are skipped.
  for (Instance* instance : m_netlist->Instances()) {
    if (view_type(instance) != Verific::OPER_MULTIPLIER) continue;
    CDB_SGATE_NODE* node = find_node(instance);
    if (node && node->get_sgate_type() == CDB_SGATE_OPERATOR_ENUM)
      static_cast<CDB_SGATE_OPERATOR*>(node)->set_mult_style(unsigned(kind));
  }
  return 0;
}

int ZELT2_SGATE_CONVERTER::apply_instance_multstyle(Instance* instance, CDB_SGATE_NODE* node,
                                                    const Attribute* attribute) {
  const unsigned kind = view_type(instance);
  // Only multipliers and user-netlist instances take a multiplier style; other primitives return
  // 5.
  if (kind != Verific::OPER_MULTIPLIER && kind != Verific::NETLIST_USER) return kMultStyleOnOtherPrimitive;
  char style_kind = ZELT2_MULT_STYLE_NONE;
  std::string style;
  const bool parsed = attribute->Value() && parse_multstyle_value(attribute->Value(), &style_kind, &style);
  // Checked before the parse result, so a multiplier without an operator node is reported even for
  // a bad value.
  if (kind == Verific::OPER_MULTIPLIER && node->get_sgate_type() != CDB_SGATE_OPERATOR_ENUM)
    zelt2_report_broken("node->get_sgate_type() == CDB_SGATE_OPERATOR_ENUM", __LINE__);
  if (!parsed) {
    zelt2_debug_print(2, "Ignored illegal multstyle = %s attribute attached to instance %s", value_of(attribute),
                      instance->Name());
    return kBadStyle;
  }
  // A user-netlist instance gets only the assignment; just a multiplier's operator node stores the
  // kind.
  if (kind == Verific::OPER_MULTIPLIER) static_cast<CDB_SGATE_OPERATOR*>(node)->set_mult_style(unsigned(style_kind));
  set_instance_assignment(node->get_string_name(), MULTIPLIER_STYLE, style.c_str());
  return 0;
}

void ZELT2_SGATE_CONVERTER::set_register_ram_style(Instance* instance, unsigned kind) {
  CDB_SGATE_NODE* node = find_node(instance);
  if (!node) zelt2_report_broken("sgate_node", __LINE__);
  if (node->get_sgate_type() != CDB_SGATE_DFF_ENUM)
    zelt2_report_broken("sgate_node->get_sgate_type() == CDB_SGATE_DFF_ENUM", __LINE__);
  // The automatic choice (0) leaves the register to the compiler.
  if (kind < 1 || kind > 9) return;
  // The block-kind name goes to the host in upper case.
  set_instance_assignment(node->get_string_name(), RAM_BLOCK_TYPE, gen_ascii_toupper(ram_block_kind_name(kind)).c_str());
}

int ZELT2_SGATE_CONVERTER::apply_netlist_ramstyle(const Attribute* attribute) {
  const int kind = ram_style_block_kind(attribute);
  // A bad or kind-less style returns 4 and changes nothing.
  if (kind < 0) return kBadStyle;
  // Registers that became states of a machine are the machine's.
  for (Instance* instance : m_netlist->Instances()) {
    // Only flip-flops whose node is still a register node are changed.
    if (!is_flip_flop(instance)) continue;
    const CDB_SGATE_NODE* node = find_node(instance);
    if (node && node->get_sgate_type() == CDB_SGATE_DFF_ENUM) set_register_ram_style(instance, unsigned(kind));
  }
  return 0;
}

int ZELT2_SGATE_CONVERTER::apply_instance_ramstyle(Instance* instance, CDB_SGATE_NODE* node, const Attribute* attribute) {
  // Anything but a register flip-flop, as well as a bad or kind-less style, returns 10.
  const int kind = is_flip_flop(instance) && node->get_sgate_type() != CDB_SGATE_STATE_ENUM ? ram_style_block_kind(attribute) : -1;
  if (kind < 0) return kRamStyleNotApplied;
  set_register_ram_style(instance, unsigned(kind));
  return 0;
}

CDB_SGATE_IO* ZELT2_SGATE_CONVERTER::io_node_of(const Port* port) const {
  const unsigned index = m_netlist->PortIndex(port);
  // Ports are looked up by their netlist index; an index past the table, or an empty entry, is
  // reported as broken.
  CDB_SGATE_IO* io = index < m_io_by_port.size() ? m_io_by_port[index] : nullptr;
  if (!io) zelt2_report_broken("sgate_io", __LINE__);
  return io;
}

void ZELT2_SGATE_CONVERTER::apply_useioff(Port* port, const char* io_name, const Attribute* attribute) {
  // Any value not true gives "off", and no outcome is asked for, so a bad value is never reported.
  const char* value = parse_bool_attribute_value(attribute->Value(), nullptr) ? "on" : "off";
  if (port->IsInout()) {
    // A bidirectional port gets all three fast-register assignments; other ports get only their
    // direction's one.
    for (int variable : {FAST_OUTPUT_ENABLE_REGISTER, FAST_OUTPUT_REGISTER, FAST_INPUT_REGISTER})
      set_instance_assignment(io_name, variable, value);
  } else {
    set_instance_assignment(io_name, port->IsInput() ? FAST_INPUT_REGISTER : FAST_OUTPUT_REGISTER, value);
  }
}

int ZELT2_SGATE_CONVERTER::apply_chip_pin(Port* port, const Attribute* attribute,
                                          std::unordered_set<const Verific::PortBus*>* handled_buses) {
  const char* name = attribute->Name();
  const Verific::PortBus* bus = port->Bus();
  // The kit copies a bus's attribute onto every element; the first one
  // places the whole bus.
  if (bus && !handled_buses->insert(bus).second) return 0;
  std::vector<std::string> pins;
  // The bus is recorded before the list is parsed, so a bad list on its first element is reported
  // once and the other elements stay silent.
  if (!attribute->Value() || !parse_chip_pin_list(attribute->Value(), &pins)) return kBadPinList;
  if (!bus) {
    const char* io_name = io_node_of(port)->get_string_name();
    // A scalar port takes exactly one pin.
    if (pins.size() != 1) {
      zelt2_post_at(m_info, make_WZELT2_TOO_FEW_OR_TOO_MANY_PIN_ASSIGNMENTS(name, port->Name(), int(pins.size()), 1),
                    port->Linefile());
      return kPinCountMismatch;
    }
    set_instance_assignment(io_name, LOCATION, pins[0].c_str());
    zelt2_debug_print(2, "Pin %s assigned to %s", io_name, pins[0].c_str());
    return 0;
  }
  // A bus name ending in index groups is multidimensional; the warning names the bus only up to
  // its first '['.
  if (count_trailing_index_groups(bus->Name())) {
    const std::string bus_name = bus->Name();
    zelt2_post_at(m_info, make_WZELT2_IGNORED_CHIP_PIN_ON_MULTI_DIM_BUS(name, bus_name.substr(0, bus_name.find('['))),
                  port->Linefile());
    return kPinsOnMultiDimensionalPort;
  }
  const auto& elements = bus->Elements();
  // The count is checked against the bus elements, while the message quotes the bus width.
  if (pins.size() != elements.Size()) {
    zelt2_post_at(m_info,
                  make_WZELT2_TOO_FEW_OR_TOO_MANY_PIN_ASSIGNMENTS(name, bus->Name(), int(pins.size()), int(bus->Width())),
                  port->Linefile());
    return kPinCountMismatch;
  }
  for (size_t i = 0; i < pins.size(); ++i) {
    // Pins go to elements by position, and empty items skip theirs: "A1,,C3" on three elements
    // places only the first and third.
    if (pins[i].empty() || !elements[i]) continue;
    const char* io_name = io_node_of(elements[i])->get_string_name();
    set_instance_assignment(io_name, LOCATION, pins[i].c_str());
    zelt2_debug_print(2, "Pin %s assigned to location %s", io_name, pins[i].c_str());
  }
  return 0;
}

bool ZELT2_SGATE_CONVERTER::process_netlist_attribute(const Attribute* attribute) {
  bool accepted = true;
  // An attribute without a rule stays kNotHandled and is reported.
  int outcome = kNotHandled;
  if (const ZELT2_ATTRIBUTE_RULE* rule = find_rule(kNetlistRules, attribute->Name())) {
    switch (rule->action) {
      case ACTION_ASSIGN:
        outcome = apply_attribute_rule(*rule, nullptr, attribute);
        break;
      case ACTION_NOTHING:
        outcome = 0;
        break;
      case ACTION_MULTSTYLE:
        outcome = apply_netlist_multstyle(attribute);
        break;
      case ACTION_RAMSTYLE:
        outcome = apply_netlist_ramstyle(attribute);
        break;
      case ACTION_ASSIGNMENT_TEXT:
        outcome = apply_assignment_text(nullptr, m_netlist, attribute, &accepted);
        break;
      case ACTION_ENCODING:
        outcome = apply_netlist_encoding(attribute);
        break;
      // kNetlistRules has no rule with this action, so it would stay kNotHandled.
      case ACTION_INDEXED_EXPRESSION:
        break;
    }
  }
  finish_attribute(attribute, outcome, nullptr);
  return accepted;
}

bool ZELT2_SGATE_CONVERTER::process_port_attribute(Port* port, const Attribute* attribute,
                                                   std::unordered_set<const Verific::PortBus*>* handled_buses) {
  // Looked up first, so a port without an I/O node is reported as broken even when its attributes
  // are skipped next.
  CDB_SGATE_IO* io = io_node_of(port);
  // Ports without a line-file have their attributes ignored and never reported.
  if (!port->Linefile()) return true;
  const char* name = attribute->Name();
  const char* io_name = io->get_string_name();
  bool accepted = true;
  int outcome = 0;
  // Names are compared without case.
  const auto is = [name](std::initializer_list<const char*> names) {
    for (const char* known : names)
      if (Verific::Strings::EqualNoCase(known, name)) return true;
    return false;
  };
  if (is({"useioff", "syn_useioff"})) {
    apply_useioff(port, io_name, attribute);
  } else if (is({"chip_pin", "vauldry_chip_pin_lc"})) {
    outcome = apply_chip_pin(port, attribute, handled_buses);
  } else if (is({"vauldry_attribute", "vauldry_internal_option"})) {
    outcome = apply_assignment_text(io_name, port, attribute, &accepted);
  } else if (is({" global_net_port"})) {
    if (attribute->Value() && attribute_value_is_true(attribute->Value())) {
      zelt2_debug_print(2, "I/O %s netlist %s is global net IO", io_name,
                        port->Owner() && port->Owner()->CellName() ? port->Owner()->CellName() : "");
      io->set_global_net_port(true);
    }
  } else {
    // Unknown port attributes are reported unless they are consumed names.
    outcome = kNotHandled;
  }
  finish_attribute(attribute, outcome, port);
  return accepted;
}

bool ZELT2_SGATE_CONVERTER::process_instance_attribute(Instance* instance, const Attribute* attribute) {
  const unsigned kind = view_type(instance);
  // Attributes on power and ground primitives are ignored.
  if (kind == Verific::PRIM_PWR || kind == Verific::PRIM_GND) return true;
  CDB_SGATE_NODE* node = find_node(instance);
  if (!node) zelt2_report_broken("node", __LINE__);
  const char* node_name = node->get_string_name();
  bool accepted = true;
  int outcome = kNotHandled;
  if (const ZELT2_ATTRIBUTE_RULE* rule = find_rule(kInstanceRules, attribute->Name())) {
    switch (rule->action) {
      case ACTION_ASSIGN:
        outcome = apply_attribute_rule(*rule, node_name, attribute);
        break;
      case ACTION_NOTHING:
        outcome = 0;
        break;
      case ACTION_MULTSTYLE:
        outcome = apply_instance_multstyle(instance, node, attribute);
        break;
      case ACTION_RAMSTYLE:
        outcome = apply_instance_ramstyle(instance, node, attribute);
        break;
      case ACTION_ASSIGNMENT_TEXT:
        outcome = apply_assignment_text(node_name, instance, attribute, &accepted);
        break;
      case ACTION_ENCODING:
        outcome = apply_instance_encoding(instance, node, attribute);
        break;
      case ACTION_INDEXED_EXPRESSION:
        // Only the node flag is set; the value is not read.
        node->set_node_flag(CDB_SGATE_NODE::FLAG_INDEXED_EXPRESSION);
        outcome = 0;
        break;
    }
  }
  finish_attribute(attribute, outcome, instance);
  return accepted;
}

bool ZELT2_SGATE_CONVERTER::process_attributes() {
  bool accepted = true;
  // &= runs every attribute even after a refusal; the result is false if any assignment text was
  // refused.
  for (const Attribute* attribute : m_netlist->Attributes()) accepted &= process_netlist_attribute(attribute);
  // Shared by all ports, so each bus is placed once, by its first element that carries the
  // attribute.
  std::unordered_set<const Verific::PortBus*> handled_buses;
  for (Port* port : m_netlist->Ports())
    for (const Attribute* attribute : port->Attributes())
      accepted &= process_port_attribute(port, attribute, &handled_buses);
  for (Instance* instance : m_netlist->Instances())
    for (const Attribute* attribute : instance->Attributes())
      accepted &= process_instance_attribute(instance, attribute);
  // A net's attributes belong to the primitive that drives it.
  for (Verific::Net* net : m_netlist->Nets()) {
    const auto& attributes = net->Attributes();
    if (!attributes.Size()) continue;  // most nets: their driver is not looked for
    Instance* driver = net->DriverInstance();
    // Nets without a driver, or driven by a user netlist, are skipped, and their attributes are
    // never reported.
    if (!driver || view_type(driver) == Verific::NETLIST_USER) continue;
    // Net attributes go through the instance path of their driver, so the driver may see the same
    // name from both itself and its net.
    for (const Attribute* attribute : attributes) accepted &= process_instance_attribute(driver, attribute);
  }
  return accepted;
}
