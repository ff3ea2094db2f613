// Name lookups in a UDM database. Like the host's own cache, a lookup table is
// built the first time a module (or a master's port list) is asked about and
// is then kept: objects added later are not found until clear(). Callers clear
// the cache after they add ports, instances or nets they will look up. Objects
// that leave the database are dropped from the tables at once, so a lookup
// never answers a freed object.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

class UDM_DB;
class UDM_INSTANCE;
class UDM_INST_PORT;
class UDM_MODULE;
class UDM_NET;
class UDM_PORT;

class UDM_DB_CACHE {
 public:
  // Registers itself as the database's cache.
  explicit UDM_DB_CACHE(UDM_DB* db);
  ~UDM_DB_CACHE();
  UDM_DB_CACHE(const UDM_DB_CACHE&) = delete;
  UDM_DB_CACHE& operator=(const UDM_DB_CACHE&) = delete;

  // Exact names; null when absent (or added since the table was built).
  UDM_PORT* find_port(const UDM_MODULE* module, const char* name);
  UDM_INSTANCE* find_instance(const UDM_MODULE* module, const char* name);
  UDM_NET* find_net(const UDM_MODULE* module, const char* name);
  // The instance's pin for its master's port of that name.
  UDM_INST_PORT* find_inst_port(const UDM_INSTANCE* instance, const char* name);
  void clear();
  unsigned clear_count() const { return m_clears; }

  // The database tells the cache of objects that leave it.
  void forget(const UDM_MODULE* module);
  void forget(const UDM_PORT* port);
  void forget(const UDM_INSTANCE* instance);
  void forget(const UDM_NET* net);

 private:
  struct MODULE_TABLES;
  MODULE_TABLES& tables_of(const UDM_MODULE* module);

  UDM_DB* m_db;
  std::unordered_map<const UDM_MODULE*, std::unique_ptr<MODULE_TABLES>> m_tables;
  unsigned m_clears = 0;
};
