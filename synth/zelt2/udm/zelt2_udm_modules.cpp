// UDM modules: one per kit netlist that becomes a module of its own (the
// converted netlist and the views of user-module instances), and primitive
// modules from the host's library for primitives and operators.
#include <cstring>
#include <unordered_map>

#include "analysis/zelt2_utility.h"
#include "host/gen/gen_profiler.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_library.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"
#include "udm/zelt2_udm.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"

using namespace Verific;

namespace {

// This is the gate-node kind whose primitive takes three bus widths and a signed flag. It is the
// kind that sends operator_port_widths into the switch and adds the is_signed field to the library
// request.
constexpr int kOperatorKind = 44;

// Library masters by gate-node kind.
struct MASTER_NAME {
  int kind;
  const char* master;
};
// A kind missing from this table has no master, so request_primitive_module returns null for it.
// Kinds 7, 24 and 25 do have masters, but the switch in find_or_create_primitive_module returns
// null for them before any request is made.
constexpr MASTER_NAME kMasters[] = {{0, "BUFFER"},     {1, "COMB"},     {2, "DFFE"},  {4, "IO_BUF"},
                                    {7, "STATE"},      {23, "MUX21"},   {24, "CARRY_SUM"}, {25, "TRI_BUS"},
                                    {26, "LATCH"},     {44, "OPER"}};

// This is a linear search returning the first match. master_of(23) gives "MUX21", and master_of(3)
// gives null.
const char* master_of(int kind) {
  for (const MASTER_NAME& entry : kMasters)
    if (entry.kind == kind) return entry.master;
  return nullptr;
}

// Operator view buses by name: which width each gives.
enum WIDTH_ROLE { FIRST, SECOND, OUTPUT };
struct OPERATOR_BUS {
  const char* name;
  WIDTH_ROLE role;
};
// Buses are matched by exact name. When one view has two buses of the same role, the last one in
// PortBuses order sets that width.
constexpr OPERATOR_BUS kOperatorBuses[] = {{"a", FIRST},       {"i", FIRST},      {"sel", FIRST}, {"b", SECOND},
                                           {"amount", SECOND}, {"data", SECOND}, {"o", OUTPUT}};

// Returns 0 when the netlist has no cell.
linefile_type cell_linefile(const Netlist* netlist) {
  const Cell* cell = netlist->GetCell();
  return cell ? cell->Linefile() : 0;
}

// Each UDM port keeps its kit index. A kit bus gets its UDM bus once, when its first member port
// is met, and every later member is placed at its own bus index. Ports outside any bus skip the
// bus step.
void create_ports(UDM_MODULE* module, const Netlist* netlist) {
  std::unordered_map<const PortBus*, UDM_PORT_BUS*> buses;
  for (unsigned index = 0; index < netlist->PortCount(); ++index) {
    const Port* kit_port = netlist->PortAtIndex(index);
    UDM_PORT* port = UDM_PORT::allocate(module, kit_port->Name(), index, nullptr);
    zelt_udm_set_port_direction(port, kit_port);
    port->set_property("GTN:APP:is_user_declared", kit_port->IsFromUserSource());
    zelt_udm_set_source_traits(port, kit_port->Linefile());
    const PortBus* kit_bus = kit_port->Bus();
    if (!kit_bus) continue;
    // This binds a reference into the map so that the allocated bus is stored there for the bus's
    // later member ports.
    UDM_PORT_BUS*& bus = buses[kit_bus];
    if (!bus) {
      bus = UDM_PORT_BUS::allocate(module, kit_bus->Name(), kit_bus->LeftIndex(), kit_bus->RightIndex());
      zelt_udm_set_source_traits(bus, kit_bus->Linefile());
    }
    bus->set_port(kit_bus->BusIndexOf(kit_port), port);
  }
}

// An absent property counts as a match. A held value that is not an int counts as a mismatch. For
// value 0, a held 0 gives true, and a held 1 or a string gives false.
bool int_property_is(const UDM_MODULE* module, const char* name, int value) {
  if (!module->has_property(name)) return true;
  const int* held = boost::get<int>(&module->get_property(name));
  return held && *held == value;
}

}  // namespace

// The module name is made unique, while the entity name keeps the requested name, or empty when
// that is null. Case sensitivity is on only when the " language" attribute equals "verilog" in any
// case. Ports are created last.
UDM_MODULE* ZELT_UDM::create_module_from_netlist(Netlist* netlist, const char* name, const char* library) {
  const std::string unique = unique_module_name(name);
  UDM_MODULE* module =
      UDM_MODULE::allocate(m_db, unique.c_str(), netlist->PortCount(), 0, UDM_BOX(), nullptr, 0);
  uutil_set_sgate_type(module, ZELT_UDM_COMPONENT_KIND);
  module->set_property("GTN:APP:is_user_declared", netlist->IsFromUserSource());
  const char* language = netlist->AttributeValue(" language");
  gtn_set_case_sensitivity(module, language && Strings::EqualNoCase(language, "verilog"));
  if (library) {
    module->set_property("GTN:APP:library", library);
    // Only modules made with a library are recorded by netlist. find_module_of_netlist therefore
    // cannot find a module created without one when it is given a netlist.
    zelt_udm_caches().m_netlist_to_module[zelt_udm_netlist_key(netlist)] = module->get_name(zelt_udm_name_style());
  }
  gtn_set_entity_name(module, name ? name : "");
  zelt_udm_set_source_traits(module, cell_linefile(netlist));
  create_ports(module, netlist);
  return module;
}

// With a netlist, only the cache is consulted and the name is ignored. The result is null when the
// netlist was never recorded or when its recorded module is no longer in the database.
UDM_MODULE* ZELT_UDM::find_module_of_netlist(const char* name, const Netlist* netlist) {
  if (!netlist) return m_db->find_module(name, 0, false);
  const auto& modules = zelt_udm_caches().m_netlist_to_module;
  const auto found = modules.find(zelt_udm_netlist_key(netlist));
  return found == modules.end() ? nullptr : m_db->find_module(found->second.c_str(), 0, false);
}

// The name comes from the instance's " entity_name", then the view's " cell_name", then the view's
// cell name. A found module is reused only when its port count equals the view's; otherwise a new
// module is created.
UDM_MODULE* ZELT_UDM::find_or_create_view_module(const Instance* instance) {
  Netlist* view = instance->View();
  const char* library = zelt_udm_library_name(view);
  const char* name = instance->AttributeValue(" entity_name");
  if (!name) name = view->AttributeValue(" cell_name");
  if (!name) name = view->CellName();
  UDM_MODULE* found = find_module_of_netlist(name, view);
  if (found && found->get_num_ports() == view->PortCount()) {
    const int kind = uutil_get_sgate_type(found);
    if (kind == 9) return found;
    if (kind != ZELT_UDM_COMPONENT_KIND)
      MSG_INTERNAL_ERROR::report("Existing module with mismatched sgate_type", "ZELT2", __FILE__, __LINE__);
    // Creation sets the subtype to 0, so a reused module must hold 0 there or have no subtype at
    // all.
    if (!int_property_is(found, "GTN:LIB:sgate_subtype", 0))
      MSG_INTERNAL_ERROR::report("Existing module with mismatched sgate_subtype", "ZELT2", __FILE__, __LINE__);
    return found;
  }
  UDM_MODULE* module = create_module_from_netlist(view, name, library);
  uutil_set_sgate_type(module, ZELT_UDM_COMPONENT_KIND);
  module->set_value(m_created_by, "V-");
  module->set_property("GTN:LIB:sgate_subtype", 0);
  return module;
}

// Kinds 0, 2, 4, 23 and 26 ask for zero counts. Kind 1 asks for the view's ports minus one, so a
// 4-port view gives 3 inputs. The operator kind measures its buses. Any other kind returns null
// without making a request.
UDM_MODULE* ZELT_UDM::find_or_create_primitive_module(const Instance* instance, int kind, int subtype) {
  GEN_PROFILER profile("ZELT2", "ZELT_UDM::find_or_create_primitive_module", 0x7fffffff, nullptr, nullptr);
  int counts[3] = {0, 0, 0};
  bool is_signed = false;
  switch (kind) {
    case 0:
    case 2:
    case 4:
    case 23:
    case 26: break;
    case 1: counts[0] = int(instance->View()->PortCount()) - 1; break;
    case kOperatorKind: operator_port_widths(instance, &counts[0], &counts[1], &counts[2], &is_signed); break;
    default: return nullptr;
  }
  return request_primitive_module(this, kind, subtype, counts[0], counts[1], counts[2], is_signed);
}

UDM_MODULE* request_primitive_module(ZELT_UDM_BASE* converter, int kind, int subtype, int num_inputs,
                                     int num_inputs2, int num_outputs, bool is_signed) {
  const char* master = master_of(kind);
  if (!master) {
    zelt2_debug_print(2, "ZELT_UDM: Didn't find module for sgate type %s in primitive library",
                      uutil_get_string_type_name(kind, subtype).c_str());
    return nullptr;
  }
  auto& names = zelt_udm_caches().m_primitive_module_names;
  // The cache key is the whole shape, including is_signed even for non-operator kinds. Two
  // requests that differ only in that flag are therefore cached separately.
  const auto shape = std::make_tuple(kind, subtype, num_inputs, num_inputs2, num_outputs, is_signed);
  // A cached name is looked up in the library database again each time. If that module is gone,
  // the code falls through to a fresh request.
  if (const auto known = names.find(shape); known != names.end())
    if (UDM_MODULE* made = converter->m_libmgr->library_db()->find_module(known->second.c_str(), 0, false))
      return made;
  DDM_LIBRARY_REQUEST request;
  request["GTN:LPRQ:sgate_subtype"] = subtype;
  request["GTN:LPRQ:num_inputs"] = num_inputs;
  request["GTN:LPRQ:num_inputs2"] = num_inputs2;
  request["GTN:LPRQ:num_outputs"] = num_outputs;
  request["GTN:LPRQ:master"] = std::string(master);
  if (kind == kOperatorKind) request["GTN:LPOP:is_signed"] = is_signed;
  UDM_MODULE* module = converter->m_libmgr->get_module(request);
  // Only successes are cached, so a failed shape is requested again on the next call.
  if (module) names[shape] = module->name();
  return module;
}

// Widths start at 0, and the output defaults to 1 when there is no "o" bus or its width is 0. A
// view with "sel" of width 2 and "data" of width 4 gives 2, 4 and 1.
void operator_port_widths(const Instance* instance, int* first, int* second, int* output, bool* is_signed) {
  int widths[3] = {0, 0, 0};
  Netlist* view = instance->View();
  for (const PortBus* bus : view->PortBuses())
    for (const OPERATOR_BUS& entry : kOperatorBuses)
      if (std::strcmp(bus->Name(), entry.name) == 0) widths[entry.role] = int(bus->Width());
  *first = widths[FIRST];
  *second = widths[SECOND];
  *output = widths[OUTPUT] ? widths[OUTPUT] : 1;
  *is_signed = view->IsSignedOperation();
}
