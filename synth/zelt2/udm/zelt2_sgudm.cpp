// The gate-netlist-to-UDM conversion driver: which module stands for the
// component (found by name, a private copy of a shared one, a master's, or a
// new one), filling it, and handing it to the host.
#include "udm/zelt2_sgudm.h"

#include <exception>

#include "analysis/zelt2_utility.h"
#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/gen/gen_profiler.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_internal_error.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_ktools.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"

// Backslashes are dropped from the instance path. The debug-number suffix keeps apart nodes that
// share a temporary name; for example, temporary name "t" with debug number 12 becomes "t__12".
std::string zelt_sgudm_node_instance_name(const CDB_SGATE_NODE* node, const std::string& hierarchy_path) {
  std::string name;
  if (const HDB_INSTANCE_NAME* instance = node->get_instance_name())
    name = zelt_udm_without_backslash(instance->get_hierarchy_path(hierarchy_path));
  else
    name = node->get_string_name() ? node->get_string_name() : "noname";
  if (node->has_temporary_name()) name += "__" + std::to_string(node->get_debug_number());
  return name;
}

// Each lookup below goes through zelt2_report_broken, so a closed design, a missing UDM database,
// library manager, hierarchy or netlist is treated as an internal error rather than a failed
// conversion.
ZELT_SGUDM::ZELT_SGUDM(BASEX_ELABORATE_INFO* info, CDB_SGATE_COMPONENT* component)
    : ZELT_UDM_BASE(info), m_component(component) {
  m_hierarchy = info->get_sgate_hierarchy();
  const bool multi_db = zelt_udm_use_multi_db();
  DMS_DESIGN_HANDLE handle;
  info->get_design_handle(&handle);
  if (!handle.is_db_open()) zelt2_report_broken("dms_design.is_db_open()", __LINE__);
  if (!handle.udm_db_available()) zelt2_report_broken("dms_design.udm_db_available()", __LINE__);
  m_db = handle.get_udm_db();
  m_db_cache = handle.get_udm_db_cache();
  // In multi-database mode the library manager is asked for with a null database instead of this
  // design's database.
  m_libmgr = dms_get_lib_manager(multi_db ? nullptr : m_db);
  if (!m_libmgr) zelt2_report_broken("m_libmgr", __LINE__);
  if (!m_hierarchy) zelt2_report_broken("m_hierarchy", __LINE__);
  m_netlist = m_hierarchy->get_netlist();
  if (!m_netlist) zelt2_report_broken("m_hierarchy->get_netlist()", __LINE__);
  init_created_by_trait();
  // Generated nets never take the names of the supply nets, which are never
  // swept and stand for constants.
  m_net_names = {"vdd", "gnd"};
}

ZELT_SGUDM::~ZELT_SGUDM() = default;

// Returns a reference into the hierarchy, so it stays valid only as long as the hierarchy does.
const std::string& ZELT_SGUDM::hierarchy_path() const { return m_hierarchy->get_instance_name(); }

// Prefers the hierarchy's source component name and falls back to the entity's name; if both are
// empty, that is an internal error.
std::string ZELT_SGUDM::source_name() const {
  std::string name = m_hierarchy->get_source_component_name();
  if (name.empty() && m_info->get_entity()) name = m_info->get_entity()->get_name();
  if (name.empty()) zelt2_report_broken("!source_name.empty()", __LINE__);
  return name;
}

// A component with an instance name uses that name's unit part; otherwise it is named like any
// node, with an empty hierarchy path.
std::string ZELT_SGUDM::component_instance_name(const CDB_SGATE_COMPONENT* component) const {
  if (const HDB_INSTANCE_NAME* instance = component->get_instance_name())
    return zelt_udm_without_backslash(instance->get_unit_name());
  return zelt_sgudm_node_instance_name(component, std::string());
}

std::string ZELT_SGUDM::node_instance_name(const CDB_SGATE_NODE* node) const {
  return zelt_sgudm_node_instance_name(node, hierarchy_path());
}

bool ZELT_SGUDM::netlist_conversion(const HDB_INSTANCE_NAME* master_hierarchy) {
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::netlist_conversion", 0x7fffffff, nullptr, nullptr);
  // Without a database there is nothing to fill, and the call still reports success.
  if (!m_db) return true;
  const std::string source = source_name();
  // A component's module comes from the component registrations; the top is looked up by its
  // source name.
  if (m_component)
    m_module = module_of_component(m_component);
  else
    m_module = m_db->find_module(source.c_str(), 0, false);

  // With a master hierarchy, the module is defined from the master, and none of the filling, path
  // recording or hand-over below runs.
  if (master_hierarchy) {
    define_module_from_master(master_hierarchy);
    return true;
  }
  // A module found with content already belongs to other instances; uniquify returns either the
  // same module, when it needs no copy, or a new copy, which is filled below if it is empty.
  if (m_module && !m_module->is_empty()) m_module = uniquify();
  // A module made here is marked "S-" and becomes the top module when the database has none yet.
  if (!m_module) {
    m_module = create_module(source);
    uutil_set_sgate_type(m_module, ZELT_UDM_COMPONENT_KIND);
    m_module->set_value(m_created_by, "S-");
    zelt2_debug_print(2, "Creating module '%s' (%s)", m_module->get_name(zelt_udm_name_style()).c_str(), source.c_str());
    if (!m_db->get_top_module(4)) m_db->set_top_module(m_module);
  }

  // Each hierarchy path is recorded only once; converting the same path a second time is an
  // internal error.
  if (!hierarchy_path().empty()) {
    auto& hierarchies = zelt_udm_caches().m_hierarchy_to_module;
    if (hierarchies.count(hierarchy_path()))
      zelt2_report_broken("m_hierarchy_to_module.find(m_hierarchy->get_instance_name()) == m_hierarchy_to_module.end()", __LINE__);
    hierarchies[hierarchy_path()] = m_module->get_name(zelt_udm_name_style());
  }
  // Only an empty module is filled. Ports come first, then state machines and instances, and
  // connections after them, because connections look instances up in m_node_to_instance. Machine
  // controls come last and expect the flip-flop clock, enable and clear pins to have no net yet.
  if (m_module->is_empty()) {
    update_module_ports();
    create_state_machines();
    create_udm_instances();
    create_udm_connections();
    connect_state_machine_controls();
  }
  complete_created_by('S');
  post_process_udm_netlist();
  m_info->set_udm_module(m_module);
  return true;
}

// ---- Uniquify ----

void ZELT_SGUDM::uniquify_traverser(CDB_SGATE_COMPONENT* component, std::vector<UDM_INSTANCE*>& instances,
                                    std::vector<CDB_SGATE_COMPONENT*>& components) {
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::uniquify_traverser", 0x7fffffff, nullptr, nullptr);
  // Recursing into the parent before pushing puts the instances in top-first order; a component
  // without a parent has its instance in the top module.
  CDB_SGATE_COMPONENT* parent = zelt_udm_caches().m_component_to_module[component->get_debug_number()].second;
  UDM_MODULE* parent_module = nullptr;
  if (parent) {
    uniquify_traverser(parent, instances, components);
    parent_module = module_of_component(parent);
  } else {
    parent_module = m_db->get_top_module(4);
  }
  if (!parent_module) zelt2_report_broken("parent_module", __LINE__);
  // The instance is looked up by the component's instance name inside the parent's module; if it
  // is missing, that is an internal error.
  UDM_INSTANCE* target = m_db_cache->find_instance(parent_module, component_instance_name(component).c_str());
  if (!target) zelt2_report_broken("target", __LINE__);
  instances.push_back(target);
  components.push_back(component);
}

UDM_MODULE* ZELT_SGUDM::uniquify() {
  // The top conversion has no component, so its module is never copied.
  if (!m_component) return m_module;
  GEN_PROFILER profile("ZELT2", "ZELT_SGUDM::uniquify", 0x7fffffff, nullptr, nullptr);
  auto& components_map = zelt_udm_caches().m_component_to_module;
  CDB_SGATE_COMPONENT* parent = components_map[m_component->get_debug_number()].second;

  std::vector<UDM_INSTANCE*> instances;
  std::vector<CDB_SGATE_COMPONENT*> components;
  // A parent chain that came back to itself would never reach the top.
  std::unordered_set<const CDB_SGATE_COMPONENT*> chain;
  // The parent chain is walked once before recursing, so a loop is reported instead of making
  // uniquify_traverser recurse forever.
  for (const CDB_SGATE_COMPONENT* up = parent; up; up = components_map[up->get_debug_number()].second)
    if (!chain.insert(up).second) zelt2_report_broken("the parent chain reaches the top", __LINE__);
  if (parent) uniquify_traverser(parent, instances, components);
  std::vector<std::string> names;
  // The names are saved now because uniquifying can re-master the path, and afterwards the
  // instances are found again by name.
  for (const UDM_INSTANCE* instance : instances) names.push_back(instance->name());

  UDM_KTOOLS_HIER tools(m_db);
  UDM_INSTANCE* unique = nullptr;
  try {
    // On an exception the error is reported and unique stays null, so the code below treats the
    // component as if it had no parent path.
    unique = tools.uniquify_instance(instances);
  } catch (const std::exception& error) {
    MSG_INTERNAL_ERROR::report(error.what(), "ZELT2", __FILE__, __LINE__);
  }
  // The cache may hold modules and instances that uniquifying replaced.
  m_db_cache->clear();

  UDM_MODULE* holder = m_db->get_top_module(4);
  // Walks down again from the top, each found instance's master holding the next name, and records
  // each component's current module name in the registrations.
  for (size_t i = 0; i < components.size(); ++i) {
    UDM_INSTANCE* found = holder ? m_db_cache->find_instance(holder, names[i].c_str()) : nullptr;
    if (!found) zelt2_report_broken("instance", __LINE__);
    const auto entry = components_map.find(components[i]->get_debug_number());
    if (entry != components_map.end()) entry->second.first = found->get_master()->get_name(zelt_udm_name_style());
    holder = found->get_master();
  }

  // Without a parent the path is empty and the component's instance lies in
  // the top module itself.
  const bool path_kept = instances.empty() || unique == instances.back();
  if (path_kept && m_module->iter_instances_of().size() == 1) return m_module;

  // The component's instance lies in the master of the uniquified instance, or in the top module
  // when there is no path.
  UDM_MODULE* target_holder = unique ? unique->get_master() : m_db->get_top_module(4);
  UDM_INSTANCE* target =
      target_holder ? m_db_cache->find_instance(target_holder, component_instance_name(m_component).c_str()) : nullptr;
  if (!target) zelt2_report_broken("target", __LINE__);
  // The copy is named after the entity name (or the module name) made unique, marked "U-", keeps
  // the entity name and case sensitivity, and is recorded for the component before its instance is
  // re-pointed to it.
  std::string entity = gtn_get_entity_name(m_module);
  if (entity.empty()) entity = m_module->get_name(zelt_udm_name_style());
  const std::string name = unique_module_name(entity.c_str());
  UDM_MODULE* copy = UDM_KTOOLS_HIER::clone_module_interface(m_module, name.c_str(), nullptr);
  uutil_set_sgate_type(copy, ZELT_UDM_COMPONENT_KIND);
  copy->set_value(m_created_by, "U-");
  gtn_set_entity_name(copy, entity);
  gtn_set_case_sensitivity(copy, gtn_get_case_sensitivity(m_module));
  components_map[m_component->get_debug_number()].first = name;
  try {
    target->change_master(copy);
  } catch (const std::exception& error) {
    MSG_INTERNAL_ERROR::report(error.what(), "ZELT2", __FILE__, __LINE__);
  }
  // Cached lookups would still point at the old master.
  m_db_cache->clear();
  return copy;
}
