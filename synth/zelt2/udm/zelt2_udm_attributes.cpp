// HDL attributes in the UDM netlist: every attribute of the kit netlist, its
// ports, instances and nets is kept on its UDM object as a "GTN:ATTR:"
// property, and the ones the conversion knows become source-level assignment
// statements or UDM properties. Those not applied are reported back to the
// host with an outcome code, as the gate-netlist conversion reports them.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "gate/zelt2_sgate_attribute_parsers.h"
#include "gate/zelt2_sgate_messages.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_types.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_acf.h"
#include "host/msg/msg_base.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "ram/zelt2_ram_rules.h"
#include "udm/zelt2_udm.h"
#include "udm/zelt2_udm_kinds.h"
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

using namespace Verific;

namespace {

// What an attribute name does; the first rule naming it wins.
enum RULE_ACTION : unsigned char {
  // Applied only when the parsed truth of the value equals the rule's `when` field. A mismatch
  // quietly sets nothing and reports nothing.
  ASSIGN,           // statements when the truth test gives `when`
  // The attribute counts as handled with outcome 0, so it is never reported.
  NOTHING,          // known, never applied nor reported
  ASSIGNMENT_TEXT,  // the host parses the text
  MULTSTYLE,
  RAMSTYLE,
  ENCODING,
  // Appears only in kInstanceRules, where it marks the instance with a property.
  INDEXED_EXPRESSION,
};

// Unused slots in `names` are null, and find_rule skips them. A zero in `variables` is skipped
// when statements are made, so a rule sets one or two variables.
struct RULE {
  std::array<const char*, 4> names;
  RULE_ACTION action;
  bool when;
  std::array<int, 2> variables;
  const char* value;  // null: the attribute's own value
  const char* debug;  // level 3, before the statements
};

constexpr RULE assign(std::array<const char*, 4> names, bool when, std::array<int, 2> variables, const char* value,
                      const char* debug = nullptr) {
  return {names, ASSIGN, when, variables, value, debug};
}
// Special rules carry no variables and no fixed value; their action alone decides what happens.
constexpr RULE special(std::array<const char*, 4> names, RULE_ACTION action) {
  return {names, action, true, {0, 0}, nullptr, nullptr};
}

// These name lists are shared by the module and object tables, so both tables accept the same
// spellings.
constexpr std::array<const char*, 4> kPreserve = {"preserve", "syn_preserve"};
constexpr std::array<const char*, 4> kPreserveSynOnly = {"preserve_syn_only", "syn_preserve_syn_only"};
constexpr std::array<const char*, 4> kNoPrune = {"noprune", "syn_noprune", "no_prune", "syn_no_prune"};
constexpr std::array<const char*, 4> kMaxFan = {"maxfan", "syn_maxfan"};
constexpr std::array<const char*, 4> kNoFsm = {"nofsm", "syn_nofsm"};
constexpr std::array<const char*, 4> kAssignmentText = {"vauldry_attribute", "vauldry_internal_option"};

// The design unit's own attributes, as statements on its module.
constexpr RULE kModuleRules[] = {
    assign(kPreserve, true, {PRESERVE_REGISTER}, "on",
           "Setting PRESERVE_REGISTER ON on netlist due to preserve/syn_preserve (1)"),
    assign(kPreserveSynOnly, true, {PRESERVE_REGISTER_SYN_ONLY}, "on"),
    assign({"syn_replicate"}, false, {ALLOW_REGISTER_DUPLICATION}, "Never Allow"),
    assign({"dont_replicate"}, true, {ALLOW_REGISTER_DUPLICATION}, "Never Allow"),
    assign({"syn_allow_retiming"}, false, {ALLOW_REGISTER_RETIMING}, "off"),
    assign({"dont_retime"}, true, {ALLOW_REGISTER_RETIMING}, "off"),
    assign({"dont_merge"}, true, {DONT_MERGE_REGISTER}, "on"),
    assign(kNoPrune, true, {PRESERVE_FANOUT_FREE_NODE}, "on"),
    assign(kMaxFan, true, {MAXIMUM_FANOUT}, nullptr),
    special(kNoFsm, NOTHING),
    assign({"ignore_power_up"}, true, {IGNORE_POWER_UP}, "on"),
    special({"multstyle", "syn_multstyle"}, MULTSTYLE),
    special({"ramstyle", "syn_ramstyle", "romstyle", "syn_romstyle"}, RAMSTYLE),
    special(kAssignmentText, ASSIGNMENT_TEXT),
    special({"encoding", "syn_encoding"}, ENCODING),
};

// Instances and nets: statements on the named object.
constexpr RULE kObjectRules[] = {
    assign(kPreserve, true, {PRESERVE_REGISTER}, "on"),
    assign(kPreserveSynOnly, true, {PRESERVE_REGISTER_SYN_ONLY}, "on"),
    assign({"syn_replicate"}, false, {ALLOW_REGISTER_DUPLICATION}, "Never Allow"),
    assign({"dont_replicate"}, true, {ALLOW_REGISTER_DUPLICATION}, "Never Allow"),
    assign({"syn_allow_retiming"}, false, {ALLOW_REGISTER_RETIMING}, "Off"),
    assign({"dont_retime"}, true, {ALLOW_REGISTER_RETIMING}, "Off"),
    assign(kNoPrune, true, {PRESERVE_REGISTER, PRESERVE_FANOUT_FREE_NODE}, "on"),
    assign({"direct_enable", "syn_direct_enable"}, true, {IMPLEMENT_AS_CLOCK_ENABLE}, "on"),
    assign(kMaxFan, true, {MAXIMUM_FANOUT}, nullptr),
    assign({"dont_merge"}, true, {DONT_MERGE_REGISTER}, "on"),
    special(kNoFsm, NOTHING),
    assign({"ignore_power_up"}, true, {IGNORE_POWER_UP}, "on"),
    special(kAssignmentText, ASSIGNMENT_TEXT),
};

// What only an instance (or the primitive driving a net) takes.
constexpr RULE kInstanceRules[] = {
    special({"multstyle", "syn_multstyle"}, MULTSTYLE),
    special({"ramstyle", "syn_ramstyle", "romstyle", "syn_romstyle"}, RAMSTYLE),
    special({"encoding", "syn_encoding"}, ENCODING),
    special({"indexed_expression"}, INDEXED_EXPRESSION),
};

// Attributes the conversion consumes on nets and instances (keep and its
// kin, fan-out, enables, IP debugging, drive strengths): never reported on
// ports, instances and nets. Compared with case.
constexpr std::string_view kConsumedAttributes[] = {
    "maxfan",         "syn_maxfan",        "direct_enable",          "syn_direct_enable",
    "ip_debug_alias", "vauldry_ip_debug_alias", "ip_debug_visible", "vauldry_ip_debug_visible",
    "keep",           "syn_keep",          "keep_syn_only",          "syn_keep_syn_only",
    "strength0",      "strength1",
};

// These codes are outcomes handed to finish_attribute: 0 means applied and any other value is
// reported. kNotHandled is the one code that kConsumedAttributes can silence.
constexpr int kNotHandled = 2;
constexpr int kBadStyle = 4;
constexpr int kMultStyleOnOtherPrimitive = 5;
constexpr int kBadPinList = 6;
constexpr int kRefusedAssignmentText = 7;
constexpr int kBadModuleEncoding = 8;
constexpr int kBadInstanceEncoding = 9;
constexpr int kRamStyleNotApplied = 10;
constexpr int kEncodingOnOtherNode = 11;
constexpr int kPinsOnMultiDimensionalPort = 12;
constexpr int kPinCountMismatch = 13;
// Passed to zelt2_encoding_value_text to get the encoding text that user-given state codes
// require.
constexpr int kUserEncoded = 70;

// Cached once and on by default. When it is off, report_unused_attribute reports nothing.
bool track_invalid_params() {
  static const bool on = cfg_is_on("kis_track_invalid_params", true);
  return on;
}

// Scans rules in table order and compares names without regard to case, so the first rule that
// names the attribute wins. For example, "SYN_PRESERVE" matches the kPreserve rule.
template <size_t N>
const RULE* find_rule(const RULE (&rules)[N], const char* name) {
  for (const RULE& rule : rules)
    for (const char* known : rule.names)
      if (known && Strings::EqualNoCase(known, name)) return &rule;
  return nullptr;
}

// Compares without regard to case, just as find_rule does.
bool named(const Attribute* attribute, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (Strings::EqualNoCase(name, attribute->Name())) return true;
  return false;
}

// Unlike named and find_rule, this match is exact and case-sensitive, so "Keep" is not found while
// "keep" is.
bool is_consumed_attribute(const char* name) {
  return std::find(std::begin(kConsumedAttributes), std::end(kConsumedAttributes), std::string_view(name)) !=
         std::end(kConsumedAttributes);
}

// The text of an attribute's value; an attribute without one reads as empty.
const char* value_of(const Attribute* attribute) { return attribute->Value() ? attribute->Value() : ""; }

// An instance without a view is treated as a hierarchy instance (NETLIST_USER).
unsigned view_type(const Instance* instance) { return instance->View() ? instance->View()->Type() : NETLIST_USER; }

bool is_flip_flop(unsigned kind) { return kind == PRIM_DFF || kind == PRIM_DFFRS; }

// Kit instances that stand for no UDM instance of their own: constant
// drivers (their nets are "vdd" and "gnd") and RAM ports (their RAM's
// instance stands for them).
bool has_no_instance_of_its_own(const Instance* instance) {
  // Looks up the kind table row for this view type; only the row's class decides the answer.
  const ZELT_UDM_KIND_CLASS what = zelt_udm_kind_row(view_type(instance)).what;
  return what == ZELT_UDM_SKIP_CONSTANT || what == ZELT_UDM_SKIP_RAM_PORT;
}

// Kit-private attributes get no property. For example, an attribute maxfan with value "8" becomes
// the property "GTN:ATTR:maxfan" = "8".
template <class OBJECT>
void copy_attribute_property(OBJECT* object, const Attribute* attribute) {
  if (!attribute) zelt2_report_broken("att", __LINE__);
  if (attribute->IsKitPrivate()) return;
  object->set_property(std::string("GTN:ATTR:") + attribute->Name(), std::string(value_of(attribute)));
}

template <class T>
const T* property_of(const UDM_PROPERTY_HOLDER* object, const char* name) {
  // Returns null both when the property is missing and when its variant holds a different type,
  // because the pointer form of boost::get yields null on a type mismatch.
  return object->has_property(name) ? boost::get<T>(&object->get_property(name)) : nullptr;
}

}  // namespace

// ---- The walk ----

bool ZELT_UDM::process_attributes() {
  GEN_PROFILER profile("ZELT2", "ZELT_UDM::process_attributes", 0x7fffffff, nullptr, nullptr);
  // Only a refused assignment text sets this to false; every other failure shows up just as an
  // outcome code. `&=` keeps the walk going after a failure, so every attribute is still
  // processed.
  bool result = true;
  // Objects are walked in this order: the design unit, then ports, then instances, then nets. Each
  // attribute is copied as a property before its rules run.
  for (const Attribute* attribute : m_netlist->Attributes()) {
    copy_attribute_property(m_module, attribute);
    result &= process_module_attribute(attribute);
  }
  for (Port* port : m_netlist->Ports()) {
    if (!port->AttributeCount()) continue;
    // Every port that has attributes must already exist in the UDM cache; a missing one is
    // reported as broken.
    UDM_PORT* made = m_db_cache->find_port(m_module, port->Name());
    if (!made) zelt2_report_broken("uport", __LINE__);
    for (const Attribute* attribute : port->Attributes()) {
      copy_attribute_property(made, attribute);
      result &= process_port_attribute(port, attribute, made);
    }
  }
  for (Instance* instance : m_netlist->Instances()) {
    if (!instance->AttributeCount()) continue;
    // A missing UDM instance is accepted only for power and ground drivers and for RAM ports
    // listed in m_ram_port_to_inst.
    UDM_INSTANCE* made = made_instance(instance);
    if (!made) {
      // A RAM port's attributes stay with the kit; a constant driver has
      // nothing to take them.
      if (view_type(instance) != PRIM_PWR && view_type(instance) != PRIM_GND && !m_ram_port_to_inst.count(instance))
        zelt2_report_broken("m_ram_port_to_inst[inst]", __LINE__);
      continue;
    }
    for (const Attribute* attribute : instance->Attributes()) {
      copy_attribute_property(made, attribute);
      result &= process_instance_attribute(instance, attribute, made);
    }
  }
  for (Net* net : m_netlist->Nets()) {
    if (!net->AttributeCount()) continue;
    // An unnamed net, or one not found in UDM, has its attributes traced and skipped. They are
    // neither copied nor reported.
    UDM_NET* made = net->Name() ? m_db_cache->find_net(m_module, net->Name()) : nullptr;
    for (const Attribute* attribute : net->Attributes()) {
      if (!made) {
        zelt2_debug_print(2, "Unknown NET '%s': Ignore net attribute Name = %s, Value = %s",
                          net->Name() ? net->Name() : "", attribute->Name(), value_of(attribute));
        continue;
      }
      copy_attribute_property(made, attribute);
      result &= process_net_attribute(net, attribute, made);
    }
  }
  return result;
}

// ---- Modules ----

bool ZELT_UDM::process_module_attribute(const Attribute* attribute) {
  bool result = true;
  // apply_module_rule both returns the outcome and, through `result`, marks a refused assignment
  // text.
  finish_attribute(attribute, apply_module_rule(attribute, &result), nullptr);
  return result;
}

int ZELT_UDM::apply_module_rule(const Attribute* attribute, bool* result) {
  const RULE* rule = find_rule(kModuleRules, attribute->Name());
  // Any name without a module rule is reported as not handled.
  if (!rule) return kNotHandled;
  switch (rule->action) {
    case ASSIGN: {
      int outcome = 0;
      // A nonzero parse outcome is returned unchanged, and a value whose truth does not match
      // `when` returns 0 without setting anything. For example, syn_replicate = 0 matches its
      // false `when` and sets Never Allow, while syn_replicate = 1 sets nothing and reports
      // nothing.
      const bool truth = parse_bool_attribute_value(attribute->Value(), &outcome);
      if (outcome || truth != rule->when) return outcome;
      if (rule->debug) zelt2_debug_print(3, "%s", rule->debug);
      for (int variable : rule->variables)
        if (variable) set_module_assignment(m_module, variable, rule->value ? rule->value : value_of(attribute));
      return 0;
    }
    case MULTSTYLE:
      return apply_module_multstyle(attribute);
    case RAMSTYLE:
      return apply_module_ramstyle(attribute);
    case ASSIGNMENT_TEXT:
      // The netlist's position is passed along, but apply_assignment_text drops it for module
      // texts.
      if (apply_module_assignment_text(value_of(attribute), m_netlist->Linefile())) return 0;
      *result = false;
      return kRefusedAssignmentText;
    case ENCODING:
      return apply_module_encoding(attribute);
    // Both actions end with outcome 0, so these attributes are never reported.
    case NOTHING:
    case INDEXED_EXPRESSION:
      break;
  }
  return 0;
}

// Sets MULTIPLIER_STYLE for the whole module. It also stores the parsed kind on every multiplier
// instance whose master is an operator sgate.
int ZELT_UDM::apply_module_multstyle(const Attribute* attribute) {
  char kind = ZELT2_MULT_STYLE_NONE;
  std::string style;
  if (!attribute->Value() || !parse_multstyle_value(attribute->Value(), &kind, &style)) return kBadStyle;
  set_module_assignment(m_module, MULTIPLIER_STYLE, style.c_str());
  for (Instance* instance : m_netlist->Instances()) {
    if (view_type(instance) != OPER_MULTIPLIER) continue;
    UDM_INSTANCE* made = made_instance(instance);
    if (made && uutil_get_sgate_type(made->get_master()) == CDB_SGATE_OPERATOR_ENUM)
      made->set_property("GTN:APP:dedicated_hardware", int(kind));
  }
  return 0;
}

// An invalid value, or one with no block kind, is rejected before any register is touched. After
// that, every flip-flop in the netlist gets the block type through set_register_ram_style.
int ZELT_UDM::apply_module_ramstyle(const Attribute* attribute) {
  ZELT2_RAM_STYLE style;
  if (!attribute->Value() || !parse_ramstyle_attribute(attribute->Value(), &style) || !style.has_block_kind)
    return kBadStyle;
  // State registers too: the machine's encoding does not decide where its
  // registers go.
  for (Instance* instance : m_netlist->Instances())
    if (is_flip_flop(view_type(instance))) set_register_ram_style(instance, style.block_kind);
  return 0;
}

int ZELT_UDM::apply_module_encoding(const Attribute* attribute) {
  zelt2_debug_print(2, "Found %s with value %s on netlist", attribute->Name(), value_of(attribute));
  bool safe = false;
  std::string encoding;
  std::string reason;
  int outcome = 0;
  // A state count of -1 and a null code list are passed because a module-level encoding has no
  // particular machine.
  if (!parse_fsm_encoding_attribute(attribute, -1, &safe, &encoding, nullptr, &reason)) {
    zelt2_post_at(m_info,
                  make_WZELT2_SYN_ENCODING_ENTITY_PARSE_ISSUE(m_netlist->Name() ? m_netlist->Name() : "", reason),
                  m_netlist->Linefile());
    outcome = kBadModuleEncoding;
  }
  // These run even after a parse failure, so whatever the parser did fill in is still applied
  // alongside the warning.
  if (safe) set_module_assignment(m_module, SAFE_STATE_MACHINE, "on");
  if (!encoding.empty()) set_module_assignment(m_module, STATE_MACHINE_PROCESSING, encoding.c_str());
  return outcome;
}

// ---- Ports ----

bool ZELT_UDM::process_port_attribute(Port* port, const Attribute* attribute, UDM_PORT* made) {
  bool result = true;
  int outcome = 0;
  if (named(attribute, {"useioff", "syn_useioff"})) {
    // No outcome pointer is passed, so a malformed value is never reported from here.
    const char* value = parse_bool_attribute_value(attribute->Value(), nullptr) ? "on" : "off";
    // An inout port gets all three fast registers. Otherwise an output port gets the output
    // register and any other port the input register.
    if (port->IsInout()) {
      for (int variable : {FAST_OUTPUT_ENABLE_REGISTER, FAST_OUTPUT_REGISTER, FAST_INPUT_REGISTER})
        set_port_assignment(made, variable, value);
    } else {
      set_port_assignment(made, port->IsOutput() ? FAST_OUTPUT_REGISTER : FAST_INPUT_REGISTER, value);
    }
  } else if (named(attribute, {"chip_pin", "vauldry_chip_pin_lc"})) {
    outcome = apply_chip_pin(port, attribute, made);
  } else if (named(attribute, {"vauldry_attribute", "vauldry_internal_option"})) {
    if (!apply_object_assignment_text(value_of(attribute), port->Linefile(), made->name())) {
      outcome = kRefusedAssignmentText;
      result = false;
    }
  } else {
    outcome = kNotHandled;
  }
  finish_attribute(attribute, outcome, port);
  return result;
}

int ZELT_UDM::apply_chip_pin(Port* port, const Attribute* attribute, UDM_PORT* made) {
  const char* name = attribute->Name();
  const PortBus* kit_bus = port->Bus();
  UDM_PORT_BUS* bus = nullptr;
  if (kit_bus) {
    bus = made->get_bus();
    if (!bus) zelt2_report_broken("upbus", __LINE__);
    // The kit copies a bus's attribute onto every element; the first port
    // of the UDM bus places the whole bus.
    const auto& elements = bus->elements();
    // The kit copies the attribute onto every bus element, so only the first non-null element
    // places pins. The others return 0 and are not reported.
    const auto first = std::find_if(elements.begin(), elements.end(), [](const UDM_PORT* p) { return p != nullptr; });
    if (first == elements.end() || *first != made) return 0;
  }
  std::vector<std::string> pins;
  if (!attribute->Value() || !parse_chip_pin_list(attribute->Value(), &pins)) return kBadPinList;
  if (!bus) {
    // A scalar port takes exactly one pin. A list that parses to two pins, for example, is warned
    // about with an expected count of 1.
    if (pins.size() != 1) {
      zelt2_post_at(m_info, make_WZELT2_TOO_FEW_OR_TOO_MANY_PIN_ASSIGNMENTS(name, port->Name(), int(pins.size()), 1),
                    port->Linefile());
      return kPinCountMismatch;
    }
    set_port_assignment(made, LOCATION, pins[0].c_str());
    zelt2_debug_print(2, "Pin %s assigned to %s", made->name(), pins[0].c_str());
    return 0;
  }
  // The warning names the bus only up to its first '['. For example, "mem[2]" is shown as "mem".
  if (count_trailing_index_groups(kit_bus->Name())) {
    const std::string bus_name = kit_bus->Name();
    zelt2_post_at(m_info, make_WZELT2_IGNORED_CHIP_PIN_ON_MULTI_DIM_BUS(name, bus_name.substr(0, bus_name.find('['))),
                  port->Linefile());
    return kPinsOnMultiDimensionalPort;
  }
  const auto& elements = bus->elements();
  // The counts must match exactly, because pins are paired with bus elements by position. Empty
  // pins and null elements are then skipped.
  if (pins.size() != elements.size()) {
    zelt2_post_at(m_info,
                  make_WZELT2_TOO_FEW_OR_TOO_MANY_PIN_ASSIGNMENTS(name, kit_bus->Name(), int(pins.size()),
                                                                  int(elements.size())),
                  port->Linefile());
    return kPinCountMismatch;
  }
  for (size_t i = 0; i < pins.size(); ++i) {
    if (pins[i].empty() || !elements[i]) continue;
    set_port_assignment(elements[i], LOCATION, pins[i].c_str());
    zelt2_debug_print(2, "Pin %s assigned to location %s", elements[i]->name(), pins[i].c_str());
  }
  return 0;
}

// ---- Instances and nets ----

bool ZELT_UDM::process_object_attribute(const Attribute* attribute, const char* object, int* outcome,
                                        linefile_type at, bool* result) {
  const RULE* rule = find_rule(kObjectRules, attribute->Name());
  // Returning false lets callers try the instance rules and then the keep fallbacks. Returning
  // true means the attribute was handled and the outcome has been set.
  if (!rule) return false;
  *outcome = 0;
  if (rule->action == ASSIGNMENT_TEXT) {
    if (!apply_object_assignment_text(value_of(attribute), at, object)) {
      *outcome = kRefusedAssignmentText;
      *result = false;
    }
  } else if (rule->action == ASSIGN) {
    const bool truth = parse_bool_attribute_value(attribute->Value(), outcome);
    // Rules with two variables make one statement each. For example, noprune on an object sets
    // both PRESERVE_REGISTER and PRESERVE_FANOUT_FREE_NODE.
    if (!*outcome && truth == rule->when)
      for (int variable : rule->variables)
        if (variable)
          create_source_assignment(m_module, nullptr, object, variable, rule->value ? rule->value : value_of(attribute),
                                   "", 0);
  }
  return true;
}

bool ZELT_UDM::process_instance_specific_attribute(Instance* instance, UDM_INSTANCE* made,
                                                   const Attribute* attribute, int* outcome) {
  const RULE* rule = find_rule(kInstanceRules, attribute->Name());
  if (!rule) return false;
  switch (rule->action) {
    case MULTSTYLE:
      *outcome = apply_instance_multstyle(instance, made, attribute);
      break;
    case RAMSTYLE: {
      ZELT2_RAM_STYLE style;
      const bool parsed = attribute->Value() && parse_ramstyle_attribute(attribute->Value(), &style);
      // The style applies only to a register whose master is a DFF sgate, that is not a state
      // register, and whose value names a block kind. Every other case is reported as not applied.
      const bool applies = uutil_get_sgate_type(made->get_master()) == CDB_SGATE_DFF_ENUM && parsed &&
                           style.has_block_kind && !uutil_is_state_ff(made);
      if (applies) set_register_ram_style(instance, style.block_kind);
      *outcome = applies ? 0 : kRamStyleNotApplied;
      break;
    }
    case ENCODING:
      *outcome = apply_instance_encoding(instance, made, attribute);
      break;
    case INDEXED_EXPRESSION:
      made->set_property("GTN:APP:indexed_expression", true);
      *outcome = 0;
      break;
    default:
      break;
  }
  return true;
}

int ZELT_UDM::apply_instance_multstyle(Instance* instance, UDM_INSTANCE* made, const Attribute* attribute) {
  const unsigned kind = view_type(instance);
  // Only multiplier operators and hierarchy instances accept a multiplier style. A hierarchy
  // instance gets just the assignment, without the dedicated-hardware property.
  if (kind != OPER_MULTIPLIER && kind != NETLIST_USER) return kMultStyleOnOtherPrimitive;
  if (kind == OPER_MULTIPLIER && uutil_get_sgate_type(made->get_master()) != CDB_SGATE_OPERATOR_ENUM)
    zelt2_report_broken("uutil_get_sgate_type(uinst) == CDB_SGATE_OPERATOR_ENUM", __LINE__);
  char style_kind = ZELT2_MULT_STYLE_NONE;
  std::string style;
  if (!attribute->Value() || !parse_multstyle_value(attribute->Value(), &style_kind, &style)) {
    zelt2_debug_print(2, "Ignored illegal multstyle = %s attribute attached to instance %s", value_of(attribute),
                      instance->Name());
    return kBadStyle;
  }
  if (kind == OPER_MULTIPLIER) made->set_property("GTN:APP:dedicated_hardware", int(style_kind));
  set_instance_assignment(made, MULTIPLIER_STYLE, style.c_str());
  return 0;
}

int ZELT_UDM::apply_instance_encoding(Instance* instance, UDM_INSTANCE* made, const Attribute* attribute) {
  zelt2_debug_print(2, "Found %s with value %s on node %s", attribute->Name(), value_of(attribute), made->name());
  // Only state registers take an encoding; anything else is reported as an encoding on another
  // node.
  if (!uutil_is_state_ff(made)) {
    zelt2_debug_print(2, "Encoding ignored on non-state buffer %s", made->name());
    return kEncodingOnOtherNode;
  }
  UDM_MODULE* machine = find_fsm_module(made);
  if (!machine) zelt2_report_broken("state_machine", __LINE__);
  const std::string machine_name = fsm_module_name_of(made);
  const int* sequence = property_of<int>(made, "GTN:APP:sequence");
  // Only the register whose sequence is 1 applies the encoding, so each machine is handled once.
  // With three state registers numbered 1, 2 and 3, the second and third return 0 silently.
  if (!sequence || *sequence != 1) {
    zelt2_debug_print(2, "Skip setting encoding because state buffer %s is not the first one in machine %s",
                      made->name(), machine_name.c_str());
    return 0;
  }
  const int* states = property_of<int>(machine, "GTN:APP:num_states");
  bool safe = false;
  std::string encoding;
  std::string reason;
  std::vector<std::string> codes;
  int outcome = 0;
  // The machine's recorded state count is passed to the parser, or 0 when the machine has none.
  if (!parse_fsm_encoding_attribute(attribute, states ? *states : 0, &safe, &encoding, &codes, &reason)) {
    const Fsm* fsm = convertible_fsm_of(instance);
    zelt2_post_at(m_info, make_WZELT2_SYN_ENCODING_FSM_PARSE_ISSUE(machine_name, reason),
                  fsm ? fsm->Linefile() : instance->Linefile());
    outcome = kBadInstanceEncoding;
  }
  if (safe) set_module_assignment(machine, SAFE_STATE_MACHINE, "on");
  if (!encoding.empty()) set_module_assignment(machine, STATE_MACHINE_PROCESSING, encoding.c_str());
  if (codes.empty()) return outcome;
  // Explicit codes are accepted only when the parsed encoding is the user-encoded text.
  if (encoding != zelt2_encoding_value_text(kUserEncoded))
    zelt2_report_broken("encoding_option == acf_enum_type_to_string(ACF_ENUM_VALUE_USER_ENCODED)", __LINE__);
  // The machine's states carry their codes in "GTN:APP:user_encoding"
  // already; the codes written here only trace.
  for (size_t i = 0; i < codes.size(); ++i) zelt2_debug_print(2, "State %d: %s", int(i), codes[i].c_str());
  return outcome;
}

bool ZELT_UDM::process_instance_attribute(Instance* instance, const Attribute* attribute, UDM_INSTANCE* made) {
  // Attempts come in order: object rules first, then instance rules, then the keep fallbacks.
  if (!instance) return true;
  const unsigned kind = view_type(instance);
  // Attributes on power and ground drivers are dropped without any report.
  if (kind == PRIM_PWR || kind == PRIM_GND) return true;
  bool result = true;
  int outcome = 0;
  if (!process_object_attribute(attribute, made->name(), &outcome, instance->Linefile(), &result) &&
      !process_instance_specific_attribute(instance, made, attribute, &outcome)) {
    // keep on a flip-flop preserves the register, and on any other primitive it keeps a
    // combinational node. On a hierarchy instance it is only traced.
    if (named(attribute, {"keep", "syn_keep"})) {
      const bool truth = parse_bool_attribute_value(attribute->Value(), &outcome);
      if (!outcome && truth) {
        if (kind == NETLIST_USER)
          zelt2_debug_print(2, "DDM: ignore keep on hierarchy instance %s", instance->Name());
        else
          set_instance_assignment(made, is_flip_flop(kind) ? int(PRESERVE_REGISTER) : int(KEEP_COMBINATIONAL_NODE),
                                  "on");
      }
    } else if (named(attribute, {"keep_syn_only", "syn_keep_syn_only"})) {
      if (parse_bool_attribute_value(attribute->Value(), nullptr)) {
        if (kind == NETLIST_USER)
          zelt2_debug_print(2, "DDM: ignore keep_syn_only on hierarchy instance %s", instance->Name());
        else
          set_instance_assignment(made, KEEP_LUT_SYN_ONLY, "on");
      }
      // The outcome is kNotHandled even when the assignment was made. Because an object is given
      // and the name is in kConsumedAttributes, report_unused_attribute drops it.
      outcome = kNotHandled;
    } else {
      outcome = kNotHandled;
    }
  }
  finish_attribute(attribute, outcome, instance);
  return result;
}

bool ZELT_UDM::process_net_attribute(Net* net, const Attribute* attribute, UDM_NET* made) {
  Instance* driver = net->DriverInstance();
  UDM_INSTANCE* udriver = nullptr;
  // The driver is used for the instance rules only when it is a primitive that has its own UDM
  // instance; a primitive without one is reported as broken.
  if (driver && view_type(driver) != NETLIST_USER && !has_no_instance_of_its_own(driver)) {
    udriver = made_instance(driver);
    if (!udriver) zelt2_report_broken("udriver", __LINE__);
  }
  bool result = true;
  int outcome = 0;
  // Statements name the net, not its driver.
  const char* name = made->name();
  if (!process_object_attribute(attribute, name, &outcome, net->Linefile(), &result) &&
      !(udriver && process_instance_specific_attribute(driver, udriver, attribute, &outcome))) {
    if (named(attribute, {"keep", "syn_keep"})) {
      const bool truth = parse_bool_attribute_value(attribute->Value(), &outcome);
      // A register named like the net is what keeping the net keeps.
      const bool named_register = udriver && is_flip_flop(view_type(driver)) && std::string_view(udriver->name()) == name;
      if (!outcome && truth)
        create_source_assignment(m_module, nullptr, name,
                                 named_register ? int(PRESERVE_REGISTER) : int(KEEP_COMBINATIONAL_NODE), "on", "", 0);
    } else if (named(attribute, {"keep_syn_only", "syn_keep_syn_only"})) {
      if (parse_bool_attribute_value(attribute->Value(), nullptr))
        create_source_assignment(m_module, nullptr, name, KEEP_LUT_SYN_ONLY, "on", "", 0);
      // This mirrors the instance case: not handled in outcome, but silenced as a consumed name.
      outcome = kNotHandled;
    } else {
      outcome = kNotHandled;
    }
  }
  finish_attribute(attribute, outcome, net);
  return result;
}

void ZELT_UDM::set_register_ram_style(const Instance* instance, unsigned block_kind) {
  UDM_INSTANCE* made = made_instance(instance);
  if (!made) zelt2_report_broken("uinst", __LINE__);
  if (uutil_get_sgate_type(made->get_master()) != CDB_SGATE_DFF_ENUM) zelt2_report_broken("Set ram style on non-DFF instance", __LINE__);
  // A block kind outside 1 to 9 sets nothing and reports nothing.
  if (block_kind >= 1 && block_kind <= 9) set_instance_assignment(made, RAM_BLOCK_TYPE, ram_block_kind_name(block_kind));
}

// ---- Reports ----

void ZELT_UDM::finish_attribute(const Attribute* attribute, int outcome, const DesignObj* object) {
  // Outcome 0 means the attribute was applied, so there is nothing to report.
  if (!outcome) return;
  report_invalid_attribute_value(attribute, outcome, object);
  report_unused_attribute(attribute, outcome, object);
}

void ZELT_UDM::report_invalid_attribute_value(const Attribute* attribute, int outcome, const DesignObj* object) {
  // Only the invalid-value outcome posts a warning, placed at the object or else at the netlist.
  if (outcome != ZELT2_ATTRIBUTE_INVALID_VALUE) return;
  zelt2_post_at(m_info, make_WZELT2_INVALID_ASSIGNMENT_VALUE(attribute->Name(), value_of(attribute)),
                (object ? object : m_netlist)->Linefile());
}

void ZELT_UDM::report_unused_attribute(const Attribute* attribute, int outcome, const DesignObj* object) {
  const char* name = attribute->Name();
  // Nothing is reported when tracking is off, or for names that begin with a space.
  if (!track_invalid_params() || name[0] == ' ') return;
  // Consumed names are silenced only on ports, instances and nets with a not-handled outcome. On
  // the design unit itself they are still reported.
  if (object && outcome == kNotHandled && is_consumed_attribute(name)) return;
  const linefile_type at = (object ? object : m_netlist)->Linefile();
  // A location is created only when the linefile resolves to a file name; otherwise a null
  // location is passed and the unique_ptr frees a created one once the call returns.
  const std::unique_ptr<MSG_TEXT_LOCATION_SCHEMA> location(
      SourceFileTable::AbsoluteFileName(at) ? zelt2_new_linefile_location(at) : nullptr);
  m_info->report_unused_attribute(name, attribute->Value(), location.get(), outcome,
                                  object ? object->Name() : nullptr);
}
