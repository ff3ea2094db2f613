// UDM instances: every kit instance becomes one UDM instance of a primitive
// module or of the module of its view, named once per conversion; a few kinds
// are refused.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_acf.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_netlist.h"
#include "udm/zelt2_udm.h"
#include "udm/zelt2_udm_kinds.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// Attributes on a latch's output net that make give_instance_name name the latch after its own
// name plus "_latch".
constexpr const char* kKeepNames[] = {"keep", "syn_keep", "keep_syn_only", "syn_keep_syn_only"};
// Attributes that make a buffer without a known " buffer_type" a keep buffer; the first four
// repeat kKeepNames.
constexpr const char* kKeepBufferNames[] = {"keep",          "syn_keep",          "keep_syn_only", "syn_keep_syn_only",
                                            "maxfan",        "syn_maxfan",        "direct_enable", "syn_direct_enable"};
// Attributes that make a buffer a keep buffer only when IP debugging is on.
constexpr const char* kIpDebugNames[] = {"ip_debug_visible", "vauldry_ip_debug_visible", "ip_debug_alias",
                                         "vauldry_ip_debug_alias"};

struct BUFFER_TYPE {
  const char* value;
  int subtype;
};
// Values of the " buffer_type" attribute, compared without case, and the buffer subtype each one
// selects.
constexpr BUFFER_TYPE kBufferTypes[] = {{"KEEP_BUFFER", 5}, {"DIRECTIONAL_BUFFER", 13}, {"USER_NET_BUFFER", 4}};

constexpr int kKeepBufferSubtype = 5;
constexpr int kConstantDriverSubtype = 10;

// Read from the configuration on the first call only; the same answer is kept for the rest of the
// process.
bool rename_vhdl_generate_blocks() {
  static const bool on = cfg_is_on("zelt2_rename_vhdl_generate_block", false);
  return on;
}

// "true" or "on" (any case), or a number above 0.
bool attribute_is_set(const DesignObj* object, const char* name) {
  const char* value = object->AttributeValue(name);
  // For example "TRUE", "On" and "2" count as set, while "false", "0", "-1", "yes" and a missing
  // attribute do not, since atoi gives 0 or less for them.
  return value && (Strings::EqualNoCase(value, "true") || Strings::EqualNoCase(value, "on") || std::atoi(value) > 0);
}

template <size_t N>
bool any_attribute_set(const DesignObj* object, const char* const (&names)[N]) {
  for (const char* name : names)
    if (attribute_is_set(object, name)) return true;
  return false;
}

// An explicit " buffer_type" wins: "directional_buffer" gives 13 even when keep is also set. An
// unmatched value falls through to the keep attributes, then to the IP debug attributes when
// ip_debug is on, and otherwise to subtype 4.
int buffer_subtype(const Instance* instance, bool ip_debug) {
  if (const char* type = instance->AttributeValue(" buffer_type"))
    for (const BUFFER_TYPE& entry : kBufferTypes)
      if (Strings::EqualNoCase(type, entry.value)) return entry.subtype;
  if (any_attribute_set(instance, kKeepBufferNames)) return kKeepBufferSubtype;
  return ip_debug && any_attribute_set(instance, kIpDebugNames) ? kKeepBufferSubtype : 4;
}

std::string source_file_base_name(linefile_type linefile) {
  const char* file = SourceFileTable::AbsoluteFileName(linefile);
  return zelt2_base_name(file ? file : "");
}

MSG_E* unsupported_tran_message(const std::string& file, const std::string& line) {
  MSG_E* message = new MSG_E(nullptr);
  message->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_TRAN), file.c_str(), line.c_str());
  message->set_id(zelt2_msg_id::EZELT2_VERI_UNSUPPORTED_TRAN);
  return message;
}

// The default case serves ZELT_UDM_REFUSE_POW, the only other class create_udm_instance passes
// here.
MSG_E* refusal_message(ZELT_UDM_KIND_CLASS what, const Instance* instance) {
  const std::string file = source_file_base_name(instance->Linefile());
  const std::string line = std::to_string(SourceFileTable::LineNumber(instance->Linefile()));
  switch (what) {
    case ZELT_UDM_REFUSE_MOS: return make_EZELT2_VERI_UNSUPPORTED_PRIM_GATE(file, line);
    case ZELT_UDM_REFUSE_TRAN: return unsupported_tran_message(file, line);
    default: return make_EZELT2_UNSUPPORTED_POW(file, line);
  }
}

// The instance's source location is attached before the message is posted.
void post_located(BASEX_ELABORATE_INFO* info, MSG_E* message, const Instance* instance) {
  const linefile_type linefile = instance->Linefile();
  zelt2_add_linefile_location(message, &linefile);
  info->post_message(message);
}

// The first pin of the instance that is an input of its master.
UDM_INST_PORT* first_input_pin(const UDM_INSTANCE* instance) {
  for (UDM_INST_PORT* pin : instance->iter_inst_ports())
    if (pin->is_input()) return pin;
  return nullptr;
}

// For example, kind 1 and subtype 3 give 0x0103 in the low 16 bits. The shifted view pointer has
// zeros there, so kinds and subtypes below 256 never mix with it.
unsigned long long primitive_key(int kind, int subtype, const Instance* instance) {
  // The view decides the counts and widths, so kind, subtype and view name
  // the request exactly.
  return (static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(instance->View())) << 16) ^
         (static_cast<unsigned long long>(kind) << 8) ^ static_cast<unsigned long long>(subtype);
}

}  // namespace

// Mirrors the check in create_udm_state_machines, so a non-null result is a machine that has a
// module.
Fsm* convertible_fsm_of(const Instance* instance) {
  Fsm* fsm = instance->OwningFsm();
  return fsm && fsm->HasConsistentReset() ? fsm : nullptr;
}

// State-machine modules are made before any instance so that state flip-flops find them. Sequence
// numbers come last because they need every made instance. A refused instance makes the result
// false, but the loop still converts the rest so that every refusal is reported.
bool ZELT_UDM::create_udm_instances() {
  GEN_PROFILER profile("ZELT2", "ZELT_UDM::create_udm_instances", 0x7fffffff, nullptr, nullptr);
  bool result = true;
  if (const unsigned fsms = m_netlist->FsmCount()) {
    if (m_convert_fsms) {
      if (zelt_udm_debug_conversion()) zelt2_debug_print(2, "Converting %u Verific FSMs", fsms);
      create_udm_state_machines();
    } else if (zelt_udm_debug_conversion()) {
      zelt2_debug_print(2, "Keeping %u Verific FSMs as regular logic", fsms);
    }
  }
  m_instance_names.reserve(m_netlist->InstanceCount());
  for (Instance* instance : m_netlist->Instances())
    if (!create_udm_instance(instance)) result = false;
  if (m_netlist->FsmCount()) number_state_registers();
  return result;
}

bool ZELT_UDM::create_udm_instance(Instance* instance) {
  // An instance without a view uses row 0, the user-netlist row.
  const unsigned type = instance->View() ? instance->View()->Type() : 0;
  const ZELT_UDM_KIND_ROW& row = zelt_udm_kind_row(type);
  switch (row.what) {
    case ZELT_UDM_SKIP_CONSTANT: return true;
    case ZELT_UDM_SKIP_RAM_PORT:
      if (m_ram_verbose) zelt2_debug_print(2, "Found something ram related, don't do anything with it.");
      return true;
    case ZELT_UDM_REFUSE_MOS:
    case ZELT_UDM_REFUSE_TRAN:
    case ZELT_UDM_REFUSE_POW: post_located(m_info, refusal_message(row.what, instance), instance); return false;
    case ZELT_UDM_INTERNAL_ERROR: MSG_INTERNAL_ERROR::report(row.internal_error, "ZELT2", __FILE__, __LINE__);
    case ZELT_UDM_UNKNOWN:
      zelt2_debug_print(2, "Unknown netlist object in DDM conversion, type is %u", type);
      MSG_INTERNAL_ERROR::report("Unknown netlist object in DDM conversion (see type above)", "ZELT2", __FILE__,
                                 __LINE__);
    default: break;
  }
  const bool view_module = row.what == ZELT_UDM_VIEW_MODULE;
  const int subtype = row.what == ZELT_UDM_BUFFER ? buffer_subtype(instance, m_ip_debug) : row.subtype;
  // A flip-flop becomes a state register only when machine conversion is on and its machine was
  // made a module.
  const bool state_register = (type == PRIM_DFF || type == PRIM_DFFRS) && m_convert_fsms && convertible_fsm_of(instance);

  UDM_MODULE* master = nullptr;
  if (view_module) {
    master = find_or_create_view_module(instance);
  } else {
    // The reference into m_primitive_masters is filled on first use, so later instances with the
    // same kind, subtype and view share that module.
    UDM_MODULE*& known = m_primitive_masters[primitive_key(row.gate_kind, subtype, instance)];
    if (!known) known = find_or_create_primitive_module(instance, row.gate_kind, subtype);
    master = known;
  }
  if (!master) MSG_INTERNAL_ERROR::report("master", "ZELT2", __FILE__, __LINE__);

  bool result = true;
  if (view_module) {
    const Netlist* view = instance->View();
    const bool black_box = zelt2_netlist_is_black_box(view);
    if (black_box) {
      master->set_property("GTN:APP:is_blackbox", true);
      if (!zelt2_netlist_is_vhdl(view)) master->set_property("GTN:APP:is_prototyped", false);
    }
    if (Strings::Equal(view->Name(), "OrderedPorts")) master->set_property("GTN:APP:has_ordered_ports", true);
    if (type == NETLIST_USER) {
      // A '~' in a user instance name is an error only when m_error_tilde_in_instance_name is set.
      // The instance is still made, and only the result turns false.
      if (m_error_tilde_in_instance_name && std::strchr(instance->Name(), '~')) {
        post_located(m_info,
                     make_EZELT2_INVALID_NAME(instance->Name(), source_file_base_name(instance->Linefile()),
                                              int(SourceFileTable::LineNumber(instance->Linefile()))),
                     instance);
        result = false;
      }
      if (const char* library = zelt_udm_library_name(view)) master->set_property("GTN:APP:library", library);
      // Only user views that are not black boxes are registered with the top-down manager.
      if (!black_box) register_component(master, view);
    }
  }

  // take_instance_name reuses any name instance_name already handed out for this instance, so
  // earlier references match the made instance.
  UDM_INSTANCE* made = UDM_INSTANCE::allocate(m_module, take_instance_name(instance), master,
                                              UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
  // From here on, made_instance and instance_name return this instance.
  m_instance_names[instance] = made;
  if (row.inverted) made->set_property("GTN:APP:is_inverted", true);
  zelt_udm_set_source_traits(made, instance->Linefile());
  // Each master port gets one unconnected pin; ports for which get_port returns null are skipped.
  for (unsigned index = 0, count = master->get_num_ports(); index < count; ++index)
    if (UDM_PORT* port = master->get_port(index)) UDM_INST_PORT::allocate(made, port, nullptr);

  if (state_register) {
    made->set_property("GTN:APP:is_reset", false);
    made->set_property("GTN:LIB:sgate_type", 7);
    set_state_instance_traits(instance, made);
  } else if (row.what == ZELT_UDM_PRIMITIVE && row.gate_kind == 0 && subtype == kConstantDriverSubtype) {
    if (UDM_INST_PORT* input = first_input_pin(made)) input->connect(gnd_net());
  } else if (row.what == ZELT_UDM_BUFFER && subtype == kKeepBufferSubtype) {
    create_source_assignment(m_module, nullptr, made->name(), IGNORE_LCELL, "OFF", "", 0);
    create_source_assignment(m_module, nullptr, made->name(), REMOVE_REDUNDANT_USER_CELLS, "OFF", "", 0);
  }
  return result;
}

// Stores the view's cell, architecture and library names and a new component number as
// "GTN:PARAM:" properties of the module. It then inserts the view into the top-down manager under
// those three names. Each call consumes one component number.
void ZELT_UDM::register_component(UDM_MODULE* module, const Netlist* view) {
  const char* inst = m_info->make_name(view->CellName(), nullptr, nullptr, 0, 0, 0);
  const char* arch = m_info->make_name(view->Name(), nullptr, nullptr, 0, 0, 0);
  const char* lib = m_info->make_name(zelt_udm_library_name(view), nullptr, nullptr, 0, 0, 0);
  const auto hidden = [&](const char* name) {
    return std::string("GTN:PARAM:") + m_info->make_name(name, nullptr, nullptr, 0, 0, 0);
  };
  if (inst) module->set_property(hidden(" verific_full_inst_name"), inst);
  if (arch) module->set_property(hidden(" verific_full_arch_name"), arch);
  if (lib) module->set_property(hidden(" verific_full_lib_name"), lib);
  ZELT2_TOPDOWN_MGR* store = get_topdown_mgr();
  const std::string number = std::to_string(store->next_component_number());
  const char* key = m_info->make_name(number.c_str(), nullptr, nullptr, 0, 0, 0);
  module->set_property(hidden(" verific_key"), key);
  zelt2_debug_print(3, "In new flow, we are registering component with map key %s-(%s:%s:%s) -pointer %p", key,
                    inst ? inst : "", arch ? arch : "", lib ? lib : "", static_cast<const void*>(view));
  auto* entry = new ZELT2_TOPDOWN_ENTRY();
  entry->netlist = const_cast<Netlist*>(view);
  store->insert_netlist({inst, arch, lib}, entry);
}

// Numbers each machine's states 1, 2, 3 and so on, in StateInstances order. A state with no made
// instance still uses up its number: for states A, B and C where only B is missing, A gets 1 and C
// gets 3.
void ZELT_UDM::number_state_registers() {
  for (Fsm* fsm : m_netlist->Fsms()) {
    if (!fsm) continue;
    int sequence = 0;
    for (const Instance* state : fsm->StateInstances()) {
      ++sequence;
      if (UDM_INSTANCE* made = made_instance(state)) made->set_property("GTN:APP:sequence", sequence);
    }
  }
}

// Works before and after the instance is made. Before, a name is given now and kept in
// m_pending_names, so that take_instance_name later uses the same one.
const char* ZELT_UDM::instance_name(const Instance* instance) {
  if (const UDM_INSTANCE* made = made_instance(instance)) return made->name();
  const char*& pending = m_pending_names[instance];
  if (!pending) pending = give_instance_name(instance);
  return pending;
}

UDM_INSTANCE* ZELT_UDM::made_instance(const Instance* instance) {
  UDM_INSTANCE** made = m_instance_names.find(instance);
  return made ? *made : nullptr;
}

// The emptiness check avoids a lookup when no name was handed out early.
const char* ZELT_UDM::take_instance_name(const Instance* instance) {
  if (m_pending_names.empty()) return give_instance_name(instance);
  const auto found = m_pending_names.find(instance);
  return found == m_pending_names.end() ? give_instance_name(instance) : found->second;
}

// Possible names, in order: a latch whose output net has a keep attribute takes its own name plus
// "_latch"; a VHDL user instance takes its converted generate name when that setting is on; a
// primitive without a source location, other than a full adder, adopts its output net's user name.
// The net name is adopted only when this instance drives the net and no kit instance already has
// the name. Any chosen name goes through unique_instance_name.
const char* ZELT_UDM::give_instance_name(const Instance* instance) {
  const Netlist* view = instance->View();
  const unsigned type = view ? view->Type() : 0;
  const char* own = instance->Name() ? instance->Name() : "";
  std::string name;
  if (type == PRIM_DLATCHRS) {
    const Net* output = view->OutputPort() ? instance->NetAtPort(view->OutputPort()) : nullptr;
    if (output && any_attribute_set(output, kKeepNames)) name = std::string(own) + "_latch";
  } else if (type == NETLIST_USER && rename_vhdl_generate_blocks() && zelt2_netlist_is_vhdl(m_netlist)) {
    // A copy: the kit keeps the instance's own name.
    name = own;
    convert_vhdl_generate_name(name);
    // An unchanged name is dropped so that the instance's own name takes the ordinary path below.
    if (name == own) name.clear();
  } else if (type != PRIM_FADD && view && view->IsPrimitive() && !instance->Linefile()) {
    const Net* output = instance->OutputPortNet();
    if (output && output->IsFromUserSource() && output->Name() && std::strcmp(own, output->Name()) != 0 &&
        output->DriverInstance() == instance && !m_netlist->FindInstance(output->Name())) {
      zelt2_debug_print(2, "Using output net name %s instead of instance name %s on primitive", output->Name(), own);
      name = output->Name();
    }
  }
  if (!name.empty()) return unique_instance_name(name.c_str());
  // A leading blank is removed in unique_instance_name, so the stripped name must then be checked
  // against every other name.
  return own[0] == ' ' ? unique_instance_name(own) : m_info->make_name(own, nullptr, nullptr, 0, 0, 0);
}

// Port names are checked only for names that had a leading blank.
bool ZELT_UDM::name_is_free(const char* name, bool check_ports) const {
  return !m_taken_names.count(name) && !m_netlist->FindInstance(name) && (!check_ports || !m_netlist->FindPort(name));
}

// Kit instance names are unique among themselves; any other name (an adopted
// net name, a name without its leading blank, a RAM's name) must also avoid
// every other name given so far.
const char* ZELT_UDM::unique_instance_name(const char* name) {
  const bool blank = name[0] == ' ';
  const std::string base = blank ? name + 1 : name;
  std::string candidate = base;
  // If "q" is taken, the loop tries "q_0", "q_1" and so on, and records the first free one in
  // m_taken_names.
  for (unsigned n = 0; !name_is_free(candidate.c_str(), blank); ++n) candidate = base + "_" + std::to_string(n);
  m_taken_names.insert(candidate);
  return m_info->make_name(candidate.c_str(), nullptr, nullptr, 0, 0, 0);
}

// For example "g[2].u" becomes "g[2:u" after the first replacement and "g:2:u" after the second,
// and is returned as "\g:2:u". A name without "]." keeps its "[", and a name with nothing replaced
// is returned unchanged.
void ZELT_UDM::convert_vhdl_generate_name(std::string& name) {
  const std::string old = name;
  const auto replace_all = [&name](const std::string& from, const char* to) {
    bool replaced = false;
    // The search resumes after the inserted text, so that text is never scanned again.
    for (size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + std::strlen(to))) {
      name.replace(at, from.size(), to);
      replaced = true;
    }
    return replaced;
  };
  bool changed = replace_all("].", ":");
  if (changed) replace_all("[", ":");
  changed = replace_all(".", ":") || changed;
  if (!changed) return;
  name.insert(0, "\\");
  zelt2_debug_print(3, "VHDL generate block name converted from %s to %s to match Verific1 name convention.",
                    old.c_str(), name.c_str());
}
