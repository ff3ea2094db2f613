// Node creation: one gate node per kit instance, named and recorded under
// the instance's name.
#include <cstring>
#include <string>

#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "gate/zelt2_sgate.h"
#include "gate/zelt2_sgate_attribute_parsers.h"
#include "gate/zelt2_sgate_messages.h"
#include "gate/zelt2_sgate_parameters.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cfg/cfg.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Primitives.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "zelt2_msg_handler_auto.h"

using Verific::Instance;
using Verific::Netlist;

namespace {

// Says what create_node does for a kit kind. Each kind's row in kKindRules picks one action, and
// rule_of gives ACTION_UNKNOWN to kinds past the table.
enum NODE_ACTION : uint8_t {
  ACTION_COMPONENT,
  ACTION_NONE,        // constants: the connections tie their loads
  ACTION_GND_BUFFER,  // X and Z: a buffer whose input is tied to ground
  ACTION_COMB,
  ACTION_BUFFER,
  ACTION_MUX,
  ACTION_IO_BUF,
  ACTION_LATCH,
  ACTION_FLIP_FLOP,
  ACTION_OPERATOR,
  ACTION_RAM_PORT,  // represented by the RAM's node
  ACTION_REFUSE_MOS,
  ACTION_REFUSE_TRAN,
  ACTION_REFUSE_POW,
  ACTION_UNKNOWN,  // a kind no gate node stands for
  ACTION_BROKEN,   // a kind the kit or an earlier step never leaves here
};

// One row of the kind table. sub_kind holds the comb, operator or buffer type that create_node
// casts back, and inverted flips the comb node's preferred output. signed_by_view lets a signed
// view make the operator signed, and broken is the internal-error text for ACTION_BROKEN rows.
struct KIND_RULE {
  NODE_ACTION action;
  uint8_t sub_kind = 0;
  bool inverted = false;
  bool signed_by_view = false;
  const char* broken = nullptr;
};

// Example: nand is comb(CDB_COMB_AND, true), an AND node whose output is inverted, so the table
// needs no separate nand type.
constexpr KIND_RULE comb(CDB_COMB_TYPE type, bool inverted = false) { return {ACTION_COMB, type, inverted}; }
constexpr KIND_RULE oper(CDB_OPER_TYPE type, bool signed_by_view) {
  return {ACTION_OPERATOR, type, false, signed_by_view};
}

// By kit kind (the view's type).
constexpr KIND_RULE kKindRules[] = {
    {ACTION_COMPONENT},                                                   // 0 user netlist
    {ACTION_NONE},                                                        // 1 constant 1
    {ACTION_NONE},                                                        // 2 constant 0
    {ACTION_GND_BUFFER, CDB_BUFFER_GND_INPUT},                            // 3 X
    {ACTION_GND_BUFFER, CDB_BUFFER_GND_INPUT},                            // 4 Z
    comb(CDB_COMB_INVERTER),                                              // 5
    {ACTION_BUFFER},                                                      // 6
    comb(CDB_COMB_AND),                                                   // 7
    comb(CDB_COMB_AND, true),                                             // 8 nand
    comb(CDB_COMB_OR),                                                    // 9
    comb(CDB_COMB_OR, true),                                              // 10 nor
    comb(CDB_COMB_XOR),                                                   // 11
    comb(CDB_COMB_XOR, true),                                             // 12 xnor
    {ACTION_MUX},                                                         // 13
    {ACTION_BROKEN, 0, false, false, "Unexpected PRIM_PULLUP/PRIM_PULLDOWN"},  // 14
    {ACTION_BROKEN, 0, false, false, "Unexpected PRIM_PULLUP/PRIM_PULLDOWN"},  // 15
    {ACTION_IO_BUF},                                                      // 16 tri-state
    {ACTION_IO_BUF},                                                      // 17 bufif1
    {ACTION_BROKEN, 0, false, false, "Unexpected PRIM_DLATCH"},           // 18
    {ACTION_LATCH},                                                       // 19
    {ACTION_FLIP_FLOP},                                                   // 20
    {ACTION_FLIP_FLOP},                                                   // 21
    {ACTION_REFUSE_MOS},                                                  // 22 nmos
    {ACTION_REFUSE_MOS},                                                  // 23 pmos
    {ACTION_REFUSE_MOS},                                                  // 24 cmos
    {ACTION_REFUSE_TRAN},                                                 // 25 tran
    {ACTION_COMPONENT},                                                   // 26 full adder
    {ACTION_UNKNOWN},                                                     // 27 rcmos
    {ACTION_UNKNOWN},                                                     // 28 rnmos
    {ACTION_UNKNOWN},                                                     // 29 rpmos
    {ACTION_REFUSE_TRAN},                                                 // 30 rtran
    {ACTION_UNKNOWN},                                                     // 31 assertion
    oper(CDB_OPER_ADDITION, true),                                        // 32
    oper(CDB_OPER_MULTIPLY, true),                                        // 33
    oper(CDB_OPER_DIVIDE, true),                                          // 34
    oper(CDB_OPER_MODULO, true),                                          // 35
    oper(CDB_OPER_REMAINDER, true),                                       // 36
    oper(CDB_OPER_SHIFT_LEFT, true),                                      // 37
    oper(CDB_OPER_SHIFT_RIGHT, true),                                     // 38
    oper(CDB_OPER_ROTATE_LEFT, true),                                     // 39
    oper(CDB_OPER_ROTATE_RIGHT, true),                                    // 40
    comb(CDB_COMB_AND),                                                   // 41 reduce-and
    comb(CDB_COMB_OR),                                                    // 42 reduce-or
    comb(CDB_COMB_XOR),                                                   // 43 reduce-xor
    comb(CDB_COMB_AND, true),                                             // 44 reduce-nand
    comb(CDB_COMB_OR, true),                                              // 45 reduce-nor
    comb(CDB_COMB_XOR, true),                                             // 46 reduce-xnor
    oper(CDB_OPER_LESS_THAN, true),                                       // 47
    oper(CDB_OPER_MUX, false),                                            // 48
    oper(CDB_OPER_SELECTOR, false),                                       // 49
    oper(CDB_OPER_DECODER, false),                                        // 50
    oper(CDB_OPER_ENABLED_DECODER, false),                                // 51
    oper(CDB_OPER_PRIORITY_SELECTOR, false),                              // 52
    {ACTION_BROKEN, 0, false, false, "Should not be creating ram's here!"},  // 53 dual-port RAM
    {ACTION_RAM_PORT},                                                    // 54
    {ACTION_RAM_PORT},                                                    // 55
    {ACTION_RAM_PORT},                                                    // 56
    {ACTION_BROKEN, 0, false, false, "No support for OPER_LUT"},          // 57
    {ACTION_REFUSE_POW},                                                  // 58
    {ACTION_BROKEN, 0, false, false, "No support for OPER_PRIO_ENCODER"},  // 59
    {ACTION_BROKEN, 0, false, false, "No support for OPER_ABS"},          // 60
};
// Keeps one row per kind from 0 through OPER_ABS, so a change in the kit's kind count breaks the
// build instead of shifting later rows.
static_assert(std::size(kKindRules) == Verific::OPER_ABS + 1);

constexpr KIND_RULE kUnknownKind = {ACTION_UNKNOWN};

// A kind at or past the table's size is treated as unknown rather than read out of bounds.
const KIND_RULE& rule_of(unsigned kind) { return kind < std::size(kKindRules) ? kKindRules[kind] : kUnknownKind; }

// Parameter type given to the parameters that register_pending_components adds to each queued
// component.
constexpr int kHiddenParameterType = 499;

// Keep-like attributes of buffers, in the order they are tried; the last four
// count only with IP debugging on.
constexpr const char* kBufferKeepAttributes[] = {
    "keep",   "syn_keep",          "keep_syn_only",    "syn_keep_syn_only",        "maxfan",
    "syn_maxfan", "direct_enable", "syn_direct_enable", "ip_debug_visible", "vauldry_ip_debug_visible",
    "ip_debug_alias", "vauldry_ip_debug_alias",
};
// With IP debugging off, buffer_node stops this many entries short of the end, so only the first 8
// of the 12 attributes are tried.
constexpr size_t kIpDebugAttributes = 4;

// A set/reset latch whose output net has any of these set to true gets a _latch name, see
// name_node.
constexpr const char* kLatchKeepAttributes[] = {"keep", "syn_keep", "keep_syn_only", "syn_keep_syn_only"};

bool rename_vhdl_generate_blocks() {
  // Read from the configuration at the first call and kept for the rest of the process.
  static const bool on = cfg_is_on("zelt2_rename_vhdl_generate_block", false);
  return on;
}

// Chooses the node for a kit buffer. The buffer_type attribute decides first, then any keep-like
// attribute that is present and true makes a keep buffer. After that, the presence of either
// vauldry attribute makes a comb buffer, and anything else becomes a plain buffer.
CDB_SGATE_NODE* buffer_node(const Instance* instance, bool ip_debug) {
  const char* type = instance->AttributeValue(" buffer_type");
  if (Verific::Strings::EqualNoCase(type, "KEEP_BUFFER")) return new CDB_SGATE_BUFFER(CDB_BUFFER_KEEP, true);
  if (Verific::Strings::EqualNoCase(type, "DIRECTIONAL_BUFFER")) return new CDB_SGATE_BUFFER(CDB_BUFFER_DIRECTIONAL, true);
  if (Verific::Strings::EqualNoCase(type, "USER_NET_BUFFER")) return new CDB_SGATE_COMB(CDB_COMB_BUFFER, true);
  const size_t tried = std::size(kBufferKeepAttributes) - (ip_debug ? 0 : kIpDebugAttributes);
  for (size_t i = 0; i < tried; ++i)
    if (attribute_value_present_and_true(instance->AttributeValue(kBufferKeepAttributes[i])))
      return new CDB_SGATE_BUFFER(CDB_BUFFER_KEEP, true);
  // The buffer stays logic so that the assignment text it carries has a node.
  if (instance->FindAttribute("vauldry_attribute") || instance->FindAttribute("vauldry_internal_option"))
    return new CDB_SGATE_COMB(CDB_COMB_BUFFER, true);
  return new CDB_SGATE_BUFFER(CDB_BUFFER_PLAIN, true);
}

// Null when the view belongs to no library; callers pass it on to the component or to make_name as
// it is.
const char* library_name(const Netlist* view) {
  const Verific::Library* library = view->GetLibrary();
  return library ? library->Name() : nullptr;
}

// Replaces every occurrence of from and adds one to *count per replacement. The search resumes
// after the inserted text, so a replacement that itself contains from is not scanned again.
// Example: "a.b.c" with "." to ":" gives "a:b:c" and adds 2.
std::string replace_all(std::string text, const std::string& from, const std::string& to, int* count) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
    ++*count;
  }
  return text;
}

}  // namespace

// The handle arrives as a plain integer and is turned back into a kit line-file handle before
// posting.
void ZELT2_SGATE_CONVERTER::post_located(MSG_POST* message, unsigned long long linefile) {
  zelt2_post_at(m_info, message, Verific::linefile_type(linefile));
}

// Posts the error for a kind the conversion declines, each with the instance's file base name and
// line. MOS kinds get the unsupported-gate message, tran kinds a tran error, and any other kind
// the unsupported-pow message.
void ZELT2_SGATE_CONVERTER::refuse_instance(Instance* instance, unsigned kind) {
  const Verific::linefile_type at = instance->Linefile();
  const std::string file = zelt2_linefile_base_name(at);
  const std::string line = zelt2_linefile_line_text(at);
  const NODE_ACTION action = rule_of(kind).action;
  if (action == ACTION_REFUSE_MOS) {
    post_located(make_EZELT2_VERI_UNSUPPORTED_PRIM_GATE(file, line), at);
  } else if (action == ACTION_REFUSE_TRAN) {
    // The error text is filled from the message format with the file and line, then tagged with
    // the same id.
    auto* error = new MSG_E(nullptr);
    error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_TRAN), file.c_str(), line.c_str());
    error->set_id(zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_TRAN);
    post_located(error, at);
  } else {
    post_located(make_EZELT2_UNSUPPORTED_POW(file, line), at);
  }
}

// Returns the interned node name for an instance name; second and suffix go to make_name or are
// used against a port clash. A name that comes back changed is remembered together with the
// requested name and its source location.
const char* ZELT2_SGATE_CONVERTER::make_node_name(const char* name, const char* second, const char* suffix) {
  // Most names are taken as they are, without a copy.
  std::string candidate;
  // chosen may point into candidate, which is declared outside the branches so its text stays
  // alive until make_name reads it.
  const char* chosen = name;
  // The leading space is dropped, then _0, _1, ... is appended until no port or instance of the
  // netlist has the name. Example: " n" with a port n and an instance n_0 gives n_1.
  if (name[0] == ' ') {
    const std::string base = name + 1;
    candidate = base;
    for (int counter = 0; m_netlist->FindPort(candidate.c_str()) || m_netlist->FindInstance(candidate.c_str());
         ++counter)
      candidate = base + "_" + std::to_string(counter);
    chosen = candidate.c_str();
  } else if (m_netlist->FindPort(name)) {
    candidate = std::string(name) + (suffix ? suffix : second ? "_reg0" : "~reg0");
    chosen = candidate.c_str();
  }
  const char* made = m_info->make_name(chosen, second, nullptr, 0, 0, 0);
  // Only a changed name is recorded: m_requested_names maps it back to the requested text. When an
  // instance with the requested name has a location, that location is registered under the new
  // name.
  if (made && std::strcmp(made, name) != 0) {
    m_requested_names[made] = name;
    const Instance* requested = m_netlist->FindInstance(name);
    if (requested && requested->Linefile())
      m_info->register_name_location(made, zelt2_new_linefile_location(requested->Linefile()));
  }
  return made;
}

// Turns a VHDL generate-block path into an escaped colon-separated name. "]." becomes ":", then,
// only if that matched, each "[" does too; each "." follows, and a leading backslash is added.
// Example: "g[1].u.x" becomes "g[1:u.x", then "g:1:u.x", then "\g:1:u:x". Without "]." any "[" is
// kept.
std::string ZELT2_SGATE_CONVERTER::convert_vhdl_generate_name(const char* name) {
  int replaced = 0;
  std::string converted = replace_all(name, "].", ":", &replaced);
  if (replaced) converted = replace_all(converted, "[", ":", &replaced);
  converted = replace_all(converted, ".", ":", &replaced);
  // replaced counts over all passes, so a single replacement in any pass is enough to escape the
  // name.
  if (!replaced) return name;
  converted = "\\" + converted;
  zelt2_debug_print(3, "VHDL generate block name converted from %s to %s to match Verific1 name convention.", name,
                    converted.c_str());
  return converted;
}

// Copies the view's parameters onto the component with values converted by the view's language. A
// view of neither language is handled as VHDL when the converted netlist is VHDL, and then takes
// that netlist as the conversion source. Valueless parameters are skipped, and an unnamed one is
// set by its position.
void ZELT2_SGATE_CONVERTER::copy_component_parameters(Netlist* view, CDB_SGATE_COMPONENT* component) {
  const bool vhdl = zelt2_netlist_is_vhdl(view) || (!zelt2_netlist_is_verilog(view) && zelt2_netlist_is_vhdl(m_netlist));
  const Netlist* language_source = zelt2_netlist_is_vhdl(view) || zelt2_netlist_is_verilog(view) ? view : m_netlist;
  for (unsigned i = 0; i < view->ParameterCount(); ++i) {
    const Verific::NetlistParameter& parameter = view->ParameterAt(i);
    if (m_param_verbose)
      zelt2_debug_print(2, "Found param %s - %s", parameter.Name() ? parameter.Name() : "",
                        parameter.Value() ? parameter.Value() : "");
    if (!parameter.Value()) continue;
    // VHDL values are converted with the parameter's declared type from the view; Verilog values
    // need only the text.
    const ZELT2_CONVERTED_PARAMETER converted =
        vhdl ? convert_vhdl_parameter_value(language_source, parameter.Value(),
                                            view->FindParameterType(parameter.Name()), m_param_verbose)
             : convert_verilog_parameter_value(language_source, parameter.Value(), m_param_verbose);
    const char* value = m_info->make_name(converted.text.c_str(), nullptr, nullptr, 0, 0, 0);
    if (parameter.Name())
      component->set_parameter(m_info->make_name(parameter.Name(), nullptr, nullptr, 0, 0, 0), value, converted.kind);
    else
      component->set_parameter_at_pos(int(i), value, converted.kind);
  }
}

// Builds the component node for a user netlist or a full adder and returns it with its name in
// *made_name. The flag given to the component is false only for a non-VHDL black box. A full adder
// is named with fadd and $fadd and gets no parameters. Any other instance takes its cell name,
// library and parameters, and is queued for register_pending_components unless it is a black box.
CDB_SGATE_NODE* ZELT2_SGATE_CONVERTER::create_component(Instance* instance, Netlist* view, unsigned kind,
                                                        const char** made_name, bool* refused) {
  const bool black_box = zelt2_netlist_is_black_box(view);
  auto* component = new CDB_SGATE_COMPONENT(!(black_box && !zelt2_netlist_is_vhdl(view)));
  component->set_is_verific_blackbox(black_box);
  component->set_ordered_port_connections(Verific::Strings::Equal(view->Name(), "OrderedPorts"));
  const char* name = nullptr;
  if (kind == Verific::PRIM_FADD) {
    name = make_node_name(instance->Name(), "fadd", "$fadd");
  } else {
    // The instance's entity_name attribute takes precedence over the view's cell_name as the
    // name's second part.
    const char* cell = instance->AttributeValue(" entity_name");
    if (!cell) cell = view->AttributeValue(" cell_name");
    // With this option on, a tilde in the instance name posts an invalid-name error and marks the
    // netlist refused, but the component is still made and returned.
    if (m_error_tilde_in_instance_name && std::strchr(instance->Name(), '~')) {
      const Verific::linefile_type at = instance->Linefile();
      post_located(make_EZELT2_INVALID_NAME(instance->Name(), zelt2_linefile_base_name(at),
                                            int(Verific::SourceFileTable::LineNumber(at))),
                   at);
      *refused = true;
    }
    component->set_library_name(library_name(view));
    // The generate-block renaming applies only when the configuration switch is on and the netlist
    // being converted is VHDL.
    if (rename_vhdl_generate_blocks() && zelt2_netlist_is_vhdl(m_netlist))
      name = make_node_name(convert_vhdl_generate_name(instance->Name()).c_str(), cell, nullptr);
    else
      name = make_node_name(instance->Name(), cell, nullptr);
    zelt2_debug_print(3, "In new flow, we just named the component %s", name ? name : "");
    copy_component_parameters(view, component);
    if (!black_box) m_pending_components.push_back({component, view, instance});
  }
  // A null name from make_node_name is reported as an internal error.
  if (!name) MSG_INTERNAL_ERROR::report("sgate_name != 0", "ZELT2", __FILE__, __LINE__);
  component->set_string_name(name);
  *made_name = name;
  return component;
}

// Names a primitive node. A set/reset latch takes _latch when its output net carries a true
// keep-like attribute and uses $latch against a port clash. A buffer uses ~buf0, and other kinds
// use the default port-clash suffixes of make_node_name.
const char* ZELT2_SGATE_CONVERTER::name_node(Instance* instance, unsigned kind) {
  if (kind == Verific::PRIM_DLATCHRS) {
    const Verific::Net* out = instance->OutputPortNet();
    bool keep = false;
    // One true attribute is enough; a latch without an output net is never given the _latch name.
    for (const char* attribute : kLatchKeepAttributes)
      if (out && attribute_value_present_and_true(out->AttributeValue(attribute))) keep = true;
    const std::string base = std::string(instance->Name()) + (keep ? "_latch" : "");
    return make_node_name(base.c_str(), nullptr, "$latch");
  }
  return make_node_name(instance->Name(), nullptr, kind == Verific::PRIM_BUF ? "~buf0" : nullptr);
}

// Makes the gate node for one kit instance as its kind's rule says and returns it named, with the
// name in *name. Constants, RAM ports and refused kinds give null with no name; refusals also post
// an error and set *refused. Components are named by create_component, and every other node by
// name_node after the switch.
CDB_SGATE_NODE* ZELT2_SGATE_CONVERTER::create_node(Instance* instance, unsigned kind, const char** name,
                                                   bool* refused) {
  const KIND_RULE& rule = rule_of(kind);
  CDB_SGATE_NODE* node = nullptr;
  switch (rule.action) {
    case ACTION_NONE:
      return nullptr;
    case ACTION_RAM_PORT:
      if (m_ram_verbose) zelt2_debug_print(2, "Found something ram related, don't do anything with it.");
      return nullptr;
    case ACTION_REFUSE_MOS:
    case ACTION_REFUSE_TRAN:
    case ACTION_REFUSE_POW:
      refuse_instance(instance, kind);
      *refused = true;
      return nullptr;
    // Unknown kinds print the kind number and report an internal error; broken kinds report their
    // row's text.
    case ACTION_UNKNOWN:
      zelt2_debug_print(2, "Unknown netlist object in SGATE conversion, type is %d", int(kind));
      MSG_INTERNAL_ERROR::report("Unknown netlist object in SGATE conversion (see type above)", "ZELT2", __FILE__,
                                 __LINE__);
    case ACTION_BROKEN:
      MSG_INTERNAL_ERROR::report(rule.broken, "ZELT2", __FILE__, __LINE__);
    case ACTION_COMPONENT:
      return create_component(instance, instance->View(), kind, name, refused);
    case ACTION_GND_BUFFER:
      // create_sgate_nodes ties this buffer's data input to ground once the node is returned.
      node = new CDB_SGATE_BUFFER(CDB_BUFFER_GND_INPUT, true);
      break;
    case ACTION_COMB:
      node = new CDB_SGATE_COMB(CDB_COMB_TYPE(rule.sub_kind), true);
      // Inverting the preferred output turns AND, OR and XOR into NAND, NOR and XNOR, reduce forms
      // included.
      if (rule.inverted) node->get_preferred_oterm()->invert();
      break;
    case ACTION_BUFFER:
      node = buffer_node(instance, m_ip_debug);
      break;
    case ACTION_MUX:
      node = new CDB_SGATE_MUX();
      break;
    case ACTION_IO_BUF:
      node = new CDB_SGATE_IO_BUF(CDB_IO_BUF_TRI);
      break;
    case ACTION_LATCH:
      node = new CDB_SGATE_LATCH();
      break;
    case ACTION_FLIP_FLOP:
      // A flip-flop that is_a_state_instance recognises becomes a state node only while state
      // machines are converted; otherwise it stays a plain flip-flop.
      if (m_convert_state_machines && is_a_state_instance(instance)) {
        auto* state = new CDB_SGATE_STATE(nullptr, {}, false);
        setup_state_node(instance, state);
        node = state;
      } else {
        node = new CDB_SGATE_DFF(true);
      }
      break;
    case ACTION_OPERATOR: {
      auto* op = new CDB_SGATE_OPERATOR(CDB_OPER_TYPE(rule.sub_kind));
      // Only arithmetic, shift, rotate and less-than rows allow signing, and only when the
      // instance's view is a signed operation; mux, selector and decoder operators stay unsigned.
      if (rule.signed_by_view && instance->View()->IsSignedOperation()) op->set_signed(true);
      node = op;
      break;
    }
  }
  *name = name_node(instance, kind);
  if (!*name) MSG_INTERNAL_ERROR::report("sgate_name != 0", "ZELT2", __FILE__, __LINE__);
  node->set_string_name(*name);
  return node;
}

// Creates one node per kit instance and adds it to the gate netlist, converting FSMs first when
// enabled. Names of nodes that have a source position are collected in m_used_node_names. Returns
// false when any instance was refused; then the nodes are deleted and no component stays pending.
bool ZELT2_SGATE_CONVERTER::create_sgate_nodes() {
  bool result = true;
  m_used_node_names.reserve(m_netlist->InstanceCount() + m_netlist->NetCount());
  // Machines are converted before the instance loop, which checks flip-flops against state
  // instances.
  if (const unsigned machines = m_netlist->FsmCount()) {
    if (m_convert_state_machines) {
      if (zelt2_debug_sgate_conversion()) zelt2_debug_print(2, "Converting %d Verific FSMs", int(machines));
      create_sgate_state_machines();
    } else if (zelt2_debug_sgate_conversion()) {
      zelt2_debug_print(2, "Keeping %d Verific FSMs as regular logic", int(machines));
    }
  }
  for (Instance* instance : m_netlist->Instances()) {
    // An instance with no view takes the user-netlist kind.
    const unsigned kind = instance->View() ? instance->View()->Type() : Verific::NETLIST_USER;
    bool refused = false;
    const char* name = nullptr;
    CDB_SGATE_NODE* node = create_node(instance, kind, &name, &refused);
    // A refusal does not stop the loop, so each refused instance still gets its error posted.
    if (refused) result = false;
    // Null nodes (constants, RAM ports and refused primitive kinds) are neither added nor
    // recorded.
    if (!node) continue;
    // Only the X and Z buffers are made with the ground-input sub-type, so here their data input
    // is tied to ground.
    if (node->get_sgate_type() == CDB_SGATE_BUFFER_ENUM && node->get_sub_type() == CDB_BUFFER_GND_INPUT)
      get_fixed_iterm(node, DB_DATAIN)->set_gnd();
    m_sgate_netlist->add_node(node, true);
    const bool state = node->get_sgate_type() == CDB_SGATE_STATE_ENUM;
    // A state node takes its position from the state instance that is_a_state_instance returns,
    // not from the flip-flop itself.
    const Verific::linefile_type position = state ? is_a_state_instance(instance)->Linefile() : instance->Linefile();
    // A name is kept only when there is a position, and a name starting with a space counts only
    // for a component.
    if (position && (instance->Name()[0] != ' ' || node->get_sgate_type() == CDB_SGATE_COMPONENT_ENUM))
      m_used_node_names.push_back(name);
    record_node(instance, node);
  }
  if (!m_machines->empty()) order_state_machine_states();
  if (!result) {
    // A refused netlist leaves no node behind.
    for (CDB_SGATE_NODE* node : m_sgate_netlist->nodes()) m_sgate_netlist->delete_node(node);
    m_pending_components.clear();
  }
  return result;
}

// Registers each component queued by create_component with the top-down manager. Its entity,
// architecture and library names and a fresh component number go on it as parameters of
// kHiddenParameterType. An entry holding the view is then inserted under the entity, architecture
// and library triple. The queue is emptied, so a second call registers nothing.
void ZELT2_SGATE_CONVERTER::register_pending_components() {
  ZELT2_TOPDOWN_MGR* store = get_topdown_mgr();
  const auto made = [this](const char* text) { return m_info->make_name(text, nullptr, nullptr, 0, 0, 0); };
  for (const PENDING_COMPONENT& pending : m_pending_components) {
    const char* entity = made(pending.view->CellName());
    const char* architecture = made(pending.view->Name());
    const char* library = made(library_name(pending.view));
    pending.component->set_parameter(made(" verific_full_inst_name"), entity, kHiddenParameterType);
    pending.component->set_parameter(made(" verific_full_arch_name"), architecture, kHiddenParameterType);
    pending.component->set_parameter(made(" verific_full_lib_name"), library, kHiddenParameterType);
    // The key is the manager's next component number as interned decimal text.
    const char* key = made(std::to_string(store->next_component_number()).c_str());
    pending.component->set_parameter(made(" verific_key"), key, kHiddenParameterType);
    zelt2_debug_print(3, "In new flow, we are registering component with map key %s-(%s:%s:%s) -pointer %p", key,
                      entity ? entity : "", architecture ? architecture : "", library ? library : "",
                      static_cast<const void*>(pending.instance));
    auto* entry = new ZELT2_TOPDOWN_ENTRY;
    entry->netlist = pending.view;
    store->insert_netlist({entity, architecture, library}, entry);
  }
  m_pending_components.clear();
}
