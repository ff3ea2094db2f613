// UDM instances of the gate-netlist-to-UDM conversion: one per node that is
// not an I/O node, on a component's module, a state-machine or RAM module, a
// library primitive or a module for a device cell.
#include <algorithm>
#include <string_view>

#include "analysis/zelt2_utility.h"
#include "host/cdb/cdb_dsym.h"
#include "host/cdb/cdb_sgate_cell.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/gen/gen_profiler.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_sgudm.h"

namespace {

// The library primitive of each generic node kind, and whether the request
// carries the node's subtype and its number of inputs.
struct PRIMITIVE_ROW {
  CDB_SGATE_TYPE node_kind;
  int request_kind;
  bool with_subtype;
  bool with_inputs;
};

constexpr PRIMITIVE_ROW kPrimitives[] = {
    {CDB_SGATE_BUFFER_ENUM, 0, true, false},    {CDB_SGATE_COMB_ENUM, 1, true, true},
    {CDB_SGATE_DFF_ENUM, 2, false, false},      {CDB_SGATE_IO_BUF_ENUM, 4, true, false},
    {CDB_SGATE_STATE_ENUM, 2, false, false},    {CDB_SGATE_MUX_ENUM, 23, false, false},
    {CDB_SGATE_CARRY_SUM_ENUM, 24, false, false}, {CDB_SGATE_TRI_BUS_ENUM, 25, false, true},
    {CDB_SGATE_LATCH_ENUM, 26, false, false},
};

// Every operator type the gate netlist makes, with the pin whose width is the
// request's second width: shifts and rotations take it from their amount.
struct OPERATOR_ROW {
  CDB_OPER_TYPE type;
  CDB_OPER_PORT_TYPE second;
};

constexpr OPERATOR_ROW kOperators[] = {
    {CDB_OPER_ADDITION, CDB_OPER_PORT_B},       {CDB_OPER_MULTIPLY, CDB_OPER_PORT_B},
    {CDB_OPER_DIVIDE, CDB_OPER_PORT_B},         {CDB_OPER_MODULO, CDB_OPER_PORT_B},
    {CDB_OPER_REMAINDER, CDB_OPER_PORT_B},      {CDB_OPER_SHIFT_LEFT, CDB_OPER_PORT_AMOUNT},
    {CDB_OPER_SHIFT_RIGHT, CDB_OPER_PORT_AMOUNT}, {CDB_OPER_ROTATE_LEFT, CDB_OPER_PORT_AMOUNT},
    {CDB_OPER_ROTATE_RIGHT, CDB_OPER_PORT_AMOUNT}, {CDB_OPER_LESS_THAN, CDB_OPER_PORT_B},
    {CDB_OPER_MUX, CDB_OPER_PORT_B},            {CDB_OPER_SELECTOR, CDB_OPER_PORT_B},
    {CDB_OPER_DECODER, CDB_OPER_PORT_B},        {CDB_OPER_ENABLED_DECODER, CDB_OPER_PORT_B},
    {CDB_OPER_PRIORITY_SELECTOR, CDB_OPER_PORT_B},
};

const OPERATOR_ROW* operator_row(CDB_OPER_TYPE type) {
  for (const OPERATOR_ROW& row : kOperators)
    if (row.type == type) return &row;
  return nullptr;
}

const PRIMITIVE_ROW* primitive_row(CDB_SGATE_TYPE kind) {
  for (const PRIMITIVE_ROW& row : kPrimitives)
    if (row.node_kind == kind) return &row;
  return nullptr;
}

// The subtype a cell module records: a device cell's 16-bit subtype, else the
// node's own.
int cell_subtype(const CDB_SGATE_NODE* node) {
  if (node->is_wysiwyg()) return static_cast<const CDB_SGATE_CELL*>(node)->get_cell_subtype();
  return int(node->get_sub_type());
}

// The port names of a component's module, one per port entry: the entry's
// name when the prototype is known, else base[k] with k counting within a
// run of entries of one name (or, unnamed, one position).
std::vector<std::string> component_port_names(const CDB_SGATE_COMPONENT* component) {
  std::vector<std::string> names;
  std::string run;
  unsigned k = 0;
  for (const CDB_SGATE_COMPONENT::PORT_ENTRY& entry : component->get_port_entries()) {
    if (component->is_port_prototype_known() && !entry.name.empty()) {
      names.push_back(entry.name);
      continue;
    }
    const std::string base = entry.name.empty() ? std::to_string(entry.position) : entry.name;
    k = base == run && !names.empty() ? k + 1 : 0;
    run = base;
    names.push_back(base + "[" + std::to_string(k) + "]");
  }
  return names;
}

// Names with their positions, sorted by name; equal names keep their order,
// so a lookup finds the first of them. A few sorted views cost less than a
// hash table per component instance.
using NAME_INDEX = std::vector<std::pair<std::string_view, size_t>>;

template <class NAME_AT>
NAME_INDEX name_index(size_t count, NAME_AT name_at) {
  NAME_INDEX index;
  index.reserve(count);
  for (size_t k = 0; k < count; ++k) index.emplace_back(name_at(k), k);
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return index;
}

// The position of the first of that name, or -1.
long first_named(const NAME_INDEX& index, std::string_view name) {
  const auto found = std::lower_bound(index.begin(), index.end(), name,
                                      [](const auto& entry, std::string_view key) { return entry.first < key; });
  return found != index.end() && found->first == name ? long(found->second) : -1;
}

}  // namespace

// ---- Names ----

std::string ZELT_SGUDM::node_module_name(const CDB_SGATE_NODE* node) const {
  if (node->get_sgate_type() == CDB_SGATE_COMPONENT_ENUM) {
    const std::string name = node->get_string_name() ? node->get_string_name() : "";
    const std::string instance = node_instance_name(node);
    // "library:module:instance": what stands before the instance name.
    if (name.size() > instance.size() && name[name.size() - instance.size() - 1] == ':')
      return name.substr(0, name.size() - instance.size() - 1);
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos) return name.substr(0, colon);
    return name.empty() ? "noname" : name;
  }
  std::string name = node->get_string_type_name();
  const size_t open = name.find(" (");
  if (open != std::string::npos) name.replace(open, 2, "_");
  const size_t close = name.find(')');
  if (close != std::string::npos) name.erase(close, 1);
  if (node->get_sgate_type() == 9) return name + "_" + std::to_string(node->get_debug_number());
  return name + "_" + std::to_string(node->get_input_count()) + "_" + std::to_string(node->get_output_count());
}

// ---- Instances ----

void ZELT_SGUDM::create_udm_instances() {
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::create_udm_instances", 0x7fffffff, nullptr, nullptr);
  reserve_lookups();
  COMPONENT_PAIRING pairing;
  for (CDB_SGATE_NODE* node : m_netlist->nodes()) {
    const CDB_SGATE_TYPE kind = node->get_sgate_type();
    if (kind == CDB_SGATE_IO_ENUM) continue;
    const std::string name = node_instance_name(node);
    UDM_MODULE* master = nullptr;
    auto* component = kind == CDB_SGATE_COMPONENT_ENUM ? static_cast<CDB_SGATE_COMPONENT*>(node) : nullptr;
    std::vector<std::string> port_names;
    if (component) {
      port_names = component_port_names(component);
      master = module_of_component(component);
      if (!master) master = create_component_module(node_module_name(node), component, port_names);
    } else if (kind == CDB_SGATE_SYNCHRONOUS_RAM_ENUM) {
      master = create_ram_module(static_cast<CDB_SGATE_SYNCHRONOUS_RAM*>(node));
    } else {
      master = primitive_module_for_node(node);
    }
    if (!master) continue;
    UDM_INSTANCE* instance = UDM_INSTANCE::allocate(m_module, name.c_str(), master, UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
    master->for_each_port([instance](UDM_PORT* port) { UDM_INST_PORT::allocate(instance, port, nullptr); });
    m_node_to_instance[node] = instance;
    if (component) pair_component_ports(component, instance, port_names, pairing);
    if (kind == CDB_SGATE_STATE_ENUM) set_state_properties(static_cast<CDB_SGATE_STATE*>(node), instance);
  }
}

// The lookups filled by the conversion sized once: a netlist of many component
// instances would otherwise rehash its tables of terms and names time and
// again.
void ZELT_SGUDM::reserve_lookups() {
  size_t inputs = 0;
  size_t outputs = 0;
  size_t nets = 0;  // at most one per output term
  for (const CDB_SGATE_NODE* node : m_netlist->nodes()) {
    nets += node->get_output_count();
    if (node->get_sgate_type() != CDB_SGATE_COMPONENT_ENUM) continue;
    inputs += node->get_input_count();
    outputs += node->get_output_count();
  }
  m_node_to_instance.reserve(m_netlist->get_node_count());
  m_iterm_to_inst_port.reserve(inputs);
  m_oterm_to_inst_port.reserve(outputs);
  m_net_names.reserve(m_net_names.size() + nets);
}

// Each port entry's terms stand for the pin of the master port of the
// entry's name; a master whose ports are named otherwise is paired by
// position, on ports no entry names. Instances of one module with the same
// entry names pair alike: the last pairing is kept for the next.
void ZELT_SGUDM::pair_component_ports(const CDB_SGATE_COMPONENT* component, UDM_INSTANCE* instance,
                                      std::vector<std::string>& names, COMPONENT_PAIRING& last) {
  if (last.master != instance->get_master() || last.names != names) {
    last.master = instance->get_master();
    last.names.swap(names);
    last.pin_index = pin_indices(last.master, last.names);
  }
  const auto& entries = component->get_port_entries();
  for (size_t k = 0; k < entries.size() && k < last.pin_index.size(); ++k) {
    if (last.pin_index[k] < 0) continue;
    UDM_INST_PORT* pin = instance->get_inst_port_by_index(unsigned(last.pin_index[k]));
    if (!pin) continue;
    if (entries[k].iterm >= 0) m_iterm_to_inst_port[component->get_input_term(unsigned(entries[k].iterm))] = pin;
    if (entries[k].oterm >= 0) m_oterm_to_inst_port[component->get_output_term(unsigned(entries[k].oterm))] = pin;
  }
}

std::vector<long> ZELT_SGUDM::pin_indices(const UDM_MODULE* master, const std::vector<std::string>& names) {
  const std::vector<UDM_PORT*> ports = master->iter_ports();
  const NAME_INDEX port_names = name_index(ports.size(), [&ports](size_t k) { return std::string_view(ports[k]->name()); });
  const NAME_INDEX entry_names = name_index(names.size(), [&names](size_t k) { return std::string_view(names[k]); });
  std::vector<long> indices(names.size(), -1);
  for (size_t k = 0; k < names.size(); ++k) {
    if (const long found = first_named(port_names, names[k]); found >= 0)
      indices[k] = long(ports[size_t(found)]->get_index());
    else if (k < ports.size() && first_named(entry_names, ports[k]->name()) < 0)
      indices[k] = long(ports[k]->get_index());
  }
  return indices;
}

void ZELT_SGUDM::set_state_properties(const CDB_SGATE_STATE* state, UDM_INSTANCE* instance) {
  const auto machine = m_machine_to_module.find(state->get_machine());
  if (machine == m_machine_to_module.end()) zelt2_report_broken("m_machine_to_module has the state's machine", __LINE__);
  UDM_MODULE* fsm = machine->second;
  instance->set_property("GTN:LIB:sgate_type", int(CDB_SGATE_STATE_ENUM));
  instance->set_property("GTN:APP:fsm", fsm->get_name(zelt_udm_name_style()));
  instance->set_property("GTN:APP:sequence", m_state_to_sequence[state]);
  instance->set_property("GTN:APP:is_reset", state->is_reset_state());
  // A host netlist may flag more than one reset state: the last one names it.
  if (state->is_reset_state()) fsm->set_property("GTN:APP:reset_instance", instance->get_name(zelt_udm_name_style()));
  const std::vector<int>& code = state->get_user_code();
  if (code.empty()) return;
  std::string encoding;
  for (int bit : code) encoding += bit == 0 ? '0' : bit == 1 ? '1' : 'X';
  instance->set_property("GTN:APP:user_encoding", encoding);
}

UDM_MODULE* ZELT_SGUDM::create_component_module(const std::string& name, CDB_SGATE_COMPONENT* component,
                                                const std::vector<std::string>& names) {
  const std::string unique = unique_module_name(name.c_str());
  const auto& entries = component->get_port_entries();
  UDM_MODULE* module =
      UDM_MODULE::allocate(m_db, unique.c_str(), unsigned(entries.size()), 0, zelt_udm_empty_box(), nullptr, 0);
  zelt_udm_caches().m_component_to_module[component->get_debug_number()] = {unique, m_component};
  uutil_set_sgate_type(module, ZELT_UDM_COMPONENT_KIND);
  module->set_value(m_created_by, "S-");
  gtn_set_case_sensitivity(module, false);
  for (size_t k = 0; k < entries.size(); ++k) {
    UDM_PORT* port = UDM_PORT::allocate(module, names[k].c_str(), unsigned(k), nullptr);
    const bool input = entries[k].iterm >= 0;
    const bool output = entries[k].oterm >= 0;
    if (input && output)
      port->set_bidir(true);
    else if (input)
      port->set_input(true);
    else if (output)
      port->set_output(true);
    else
      zelt2_report_broken("(*piter)->output_port", __LINE__);
  }
  gtn_set_entity_name(module, name);
  return module;
}

UDM_MODULE* ZELT_SGUDM::primitive_module_for_node(CDB_SGATE_NODE* node) {
  const CDB_SGATE_TYPE kind = node->get_sgate_type();
  if (kind == CDB_SGATE_COMPONENT_ENUM) zelt2_report_broken("node->get_sgate_type() != CDB_SGATE_COMPONENT_ENUM", __LINE__);
  if (kind == CDB_SGATE_OPERATOR_ENUM) {
    auto* op = static_cast<CDB_SGATE_OPERATOR*>(node);
    const CDB_OPER_TYPE type = op->get_oper_type();
    const OPERATOR_ROW* row = operator_row(type);
    if (!row) zelt2_report_broken("oper_type is an operator type of the gate netlist", __LINE__);
    auto width = [op](unsigned port) {
      const CDB_SGATE_OPER_PORT_ENTRY* entry = op->get_port(port);
      return entry ? int(entry->get_width()) : 0;
    };
    return request_primitive_module(this, kind, type, width(CDB_OPER_PORT_A), width(row->second),
                                    width(CDB_OPER_PORT_RESULT), op->is_signed());
  }
  if (const PRIMITIVE_ROW* row = primitive_row(kind))
    return request_primitive_module(this, row->request_kind, row->with_subtype ? int(node->get_sub_type()) : 0,
                                    row->with_inputs ? int(node->get_input_count()) : 0, 0, 0, false);
  if (!node->is_wysiwyg())
    zelt2_debug_print(2, "ZELT_SGUDM: Didn't find module for sgate type %s in primitive library",
                      node->get_string_type_name());
  return find_or_create_cell_module(node);
}

// A module of another origin that bears the cell's name (a user module named
// like a cell) is never taken for the cell: the cell's module then takes the
// next free name.
bool ZELT_SGUDM::is_cell_module_for(const UDM_MODULE* module, const CDB_SGATE_NODE* node) const {
  if (uutil_get_sgate_type(module) != int(node->get_sgate_type())) return false;
  if (module->get_value(m_created_by) != "S-") return false;
  if (!module->has_property("GTN:LIB:sgate_subtype")) return false;
  const int* subtype = boost::get<int>(&module->get_property("GTN:LIB:sgate_subtype"));
  return subtype && *subtype == cell_subtype(node) &&
         module->get_num_ports() == node->get_input_count() + node->get_output_count();
}

UDM_MODULE* ZELT_SGUDM::find_or_create_cell_module(CDB_SGATE_NODE* node) {
  const std::string base = node_module_name(node);
  for (unsigned suffix = 0; suffix <= ZELT_UDM_MAX_NAME_SUFFIX; ++suffix) {
    const std::string name = suffix ? base + "_" + std::to_string(suffix) : base;
    UDM_MODULE* module = m_db->find_module(name.c_str(), 0, false);
    if (module && is_cell_module_for(module, node)) return module;
    if (module) continue;
    if (!node->is_wysiwyg()) return nullptr;
    module = UDM_MODULE::allocate(m_db, name.c_str(), node->get_input_count() + node->get_output_count(), 0,
                                  zelt_udm_empty_box(), nullptr, 0);
    uutil_set_sgate_type(module, node->get_sgate_type());
    module->set_value(m_created_by, "S-");
    module->set_property("GTN:LIB:sgate_subtype", cell_subtype(node));
    create_cell_ports(node, module);
    return module;
  }
  MSG_INTERNAL_ERROR::report("Failed to create an unique module name: exceed subfix limit", "ZELT2", __FILE__,
                             __LINE__);
}

void ZELT_SGUDM::create_cell_ports(CDB_SGATE_NODE* node, UDM_MODULE* module) {
  if (node->get_sgate_type() == CDB_SGATE_COMPONENT_ENUM)
    zelt2_report_broken("node->get_sgate_type() != CDB_SGATE_COMPONENT_ENUM", __LINE__);
  if (node->get_sgate_type() == CDB_SGATE_OPERATOR_ENUM)
    zelt2_report_broken("node->get_sgate_type() != CDB_SGATE_OPERATOR_ENUM", __LINE__);
  const unsigned none = dsym_get_max_enum();
  const unsigned inputs = node->get_input_count();
  for (unsigned i = 0; i < inputs; ++i) {
    const CDB_SGATE_ITERM* term = node->get_input_term(i);
    unsigned type = term ? term->get_port_type() : none;
    if (type == none) type = node->get_input_port_enum(i);
    UDM_PORT::allocate(module, dsym_enum_to_string(type, 1), i, nullptr)->set_input(true);
  }
  for (unsigned j = 0; j < node->get_output_count(); ++j) {
    const CDB_SGATE_OTERM* term = node->get_output_term(j);
    unsigned type = term ? term->get_port_type() : none;
    if (type == none) type = node->get_output_port_enum(j);
    UDM_PORT::allocate(module, dsym_enum_to_string(type, 1), inputs + j, nullptr)->set_output(true);
  }
}
