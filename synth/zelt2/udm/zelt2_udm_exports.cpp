// The exported functions through which the host converts its gate netlists
// into its UDM netlist, and the component registrations they keep between
// calls.
#include "analysis/zelt2_utility.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_netlist.h"
#include "udm/zelt2_sgudm.h"

namespace {

// The UDM instance name of a component node in its hierarchy's module; empty
// for a node without any name, which no instance can be found by.
std::string registered_instance_name(const CDB_SGATE_NODE* node, const std::string& hierarchy_path) {
  if (!node->get_instance_name() && !node->get_string_name()) return {};
  return zelt_sgudm_node_instance_name(node, hierarchy_path);
}

}  // namespace

void zelt_udm_register_component(DMS_DESIGN_HANDLE design, CDB_SGATE_COMPONENT* component,
                                 CDB_SGATE_HIERARCHY* hierarchy) {
  if (!design.udm_db_available()) return;
  UDM_DB* db = design.get_udm_db();
  UDM_DB_CACHE* cache = design.get_udm_db_cache();
  auto& modules = zelt_udm_caches().m_component_to_module;
  UDM_MODULE* parent = nullptr;
  if (component) {
    const std::string& name = modules[component->get_debug_number()].first;
    parent = name.empty() ? nullptr : db->find_module(name.c_str(), 0, false);
  } else {
    parent = db->get_top_module(4);
  }
  if (!parent) zelt2_report_broken("master", __LINE__);
  if (!hierarchy || !hierarchy->get_netlist()) zelt2_report_broken("hierarchy && hierarchy->get_netlist()", __LINE__);
  for (CDB_SGATE_NODE* node : hierarchy->get_netlist()->nodes()) {
    if (node->get_sgate_type() != CDB_SGATE_COMPONENT_ENUM) continue;
    const std::string name = registered_instance_name(node, hierarchy->get_instance_name());
    if (name.empty()) continue;
    UDM_INSTANCE* instance = cache->find_instance(parent, name.c_str());
    if (!instance) zelt2_report_broken("instance", __LINE__);
    modules[static_cast<CDB_SGATE_COMPONENT*>(node)->get_debug_number()] = {
        instance->get_master()->get_name(zelt_udm_name_style()), component};
  }
}

void zelt_udm_reregister_component(CDB_SGATE_COMPONENT* old_component, CDB_SGATE_COMPONENT* new_component) {
  auto& modules = zelt_udm_caches().m_component_to_module;
  auto& entry = modules[new_component->get_debug_number()];
  if (!entry.first.empty()) zelt2_report_broken("m_component_to_module[new_component->get_debug_number()].first.empty()", __LINE__);
  const auto old_entry = modules.find(old_component->get_debug_number());
  if (old_entry == modules.end()) return;
  // Copied before the erase: entry and old_entry live in one map.
  modules[new_component->get_debug_number()] = old_entry->second;
  modules.erase(old_component->get_debug_number());
}

bool zelt_udm_convert_sgate_netlist(BASEX_ELABORATE_INFO* info, CDB_SGATE_COMPONENT* component,
                                    HDB_INSTANCE_NAME* master_hierarchy) {
  ZELT_SGUDM converter(info, component);
  return converter.netlist_conversion(master_hierarchy);
}
