/*
 * Keeps name tables per module over a UDM database. A find call builds one module's table for one
 * kind of object on first use, from the module's contents at that moment, and answers later calls
 * from it. Keys are string_views of the objects' own names, so an entry is only good while its
 * object lives. The forget overloads erase entries as objects leave, and clear drops every table
 * so that the next lookup rebuilds from the database.
 */
#include "host/udm/udm_db_cache.h"

#include <optional>

#include "host/udm/udm_netlist.h"

namespace {

template <class T>
using NAME_TABLE = std::unordered_map<std::string_view, T*>;

template <class T>
T* find_in(const std::optional<NAME_TABLE<T>>& table, const char* name) {
  // A null name finds nothing. Every caller builds the table before calling this, so the optional
  // is always engaged here.
  if (!name) return nullptr;
  const auto found = table->find(name);
  return found == table->end() ? nullptr : found->second;
}

template <class T>
void drop_from(std::optional<NAME_TABLE<T>>& table, const T* object) {
  // A table not built yet holds nothing to drop. It is built later from the module's contents at
  // that time.
  if (!table) return;
  const auto found = table->find(object->name());
  // emplace keeps the first object of a name, so the stored entry may be a different object with
  // the same name. Only an entry pointing at this very object is removed.
  if (found != table->end() && found->second == object) table->erase(found);
}

}  // namespace

// One module's tables, each built on its first lookup.
struct UDM_DB_CACHE::MODULE_TABLES {
  std::optional<NAME_TABLE<UDM_PORT>> ports;
  std::optional<NAME_TABLE<UDM_INSTANCE>> instances;
  std::optional<NAME_TABLE<UDM_NET>> nets;
};

UDM_DB_CACHE::UDM_DB_CACHE(UDM_DB* db) : m_db(db) {
  if (m_db) m_db->set_cache(this);
}

UDM_DB_CACHE::~UDM_DB_CACHE() {
  // Unregisters only if the database still points here, so a cache registered after this one stays
  // in place.
  if (m_db && m_db->cache() == this) m_db->set_cache(nullptr);
}

UDM_DB_CACHE::MODULE_TABLES& UDM_DB_CACHE::tables_of(const UDM_MODULE* module) {
  // Tables are keyed by module pointer, so a master reached through find_inst_port gets its own
  // entry here, even when it belongs to another database.
  std::unique_ptr<MODULE_TABLES>& tables = m_tables[module];
  if (!tables) tables = std::make_unique<MODULE_TABLES>();
  return *tables;
}

UDM_PORT* UDM_DB_CACHE::find_port(const UDM_MODULE* module, const char* name) {
  if (!module) return nullptr;
  MODULE_TABLES& tables = tables_of(module);
  if (!tables.ports) {
    tables.ports.emplace();
    for (UDM_PORT* port : module->iter_ports()) tables.ports->emplace(port->name(), port);
  }
  return find_in(tables.ports, name);
}

UDM_INSTANCE* UDM_DB_CACHE::find_instance(const UDM_MODULE* module, const char* name) {
  if (!module) return nullptr;
  MODULE_TABLES& tables = tables_of(module);
  if (!tables.instances) {
    tables.instances.emplace(module->iter_instances().size());
    for (UDM_INSTANCE* instance : module->iter_instances()) tables.instances->emplace(instance->name(), instance);
  }
  return find_in(tables.instances, name);
}

UDM_NET* UDM_DB_CACHE::find_net(const UDM_MODULE* module, const char* name) {
  if (!module) return nullptr;
  MODULE_TABLES& tables = tables_of(module);
  if (!tables.nets) {
    tables.nets.emplace(module->iter_nets().size());
    for (UDM_NET* net : module->iter_nets()) tables.nets->emplace(net->name(), net);
  }
  return find_in(tables.nets, name);
}

UDM_INST_PORT* UDM_DB_CACHE::find_inst_port(const UDM_INSTANCE* instance, const char* name) {
  if (!instance) return nullptr;
  const UDM_PORT* port = find_port(instance->get_master(), name);
  // The index of the master's port picks the instance's matching pin. A null instance, or a name
  // the master lacks, gives null.
  return port ? instance->get_inst_port_by_index(port->get_index()) : nullptr;
}

void UDM_DB_CACHE::clear() {
  m_tables.clear();
  // clear_count reports how many times the tables were dropped this way.
  ++m_clears;
}

void UDM_DB_CACHE::forget(const UDM_MODULE* module) { m_tables.erase(module); }

void UDM_DB_CACHE::forget(const UDM_PORT* port) {
  const auto found = m_tables.find(port->get_parent());
  if (found != m_tables.end()) drop_from(found->second->ports, port);
}

void UDM_DB_CACHE::forget(const UDM_INSTANCE* instance) {
  const auto found = m_tables.find(instance->get_parent());
  if (found != m_tables.end()) drop_from(found->second->instances, instance);
}

void UDM_DB_CACHE::forget(const UDM_NET* net) {
  const auto found = m_tables.find(net->get_parent());
  if (found != m_tables.end()) drop_from(found->second->nets, net);
}
