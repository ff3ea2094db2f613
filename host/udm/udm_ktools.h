// Hierarchy tools on a UDM database: giving the instances along a path masters
// of their own, and copying a module's interface.
#pragma once

#include <vector>

class UDM_DB;
class UDM_INSTANCE;
class UDM_MODULE;

class UDM_KTOOLS_HIER {
 public:
  explicit UDM_KTOOLS_HIER(UDM_DB* db) : m_db(db) {}

  // path runs from an instance in the top module down, each instance inside
  // the master of the one before. Every instance of the path whose master is
  // shared with other instances is moved to a full copy of that master (named
  // after it with "_<n>"), so that afterwards each instance of the path, found
  // again by name from the top, has a master of its own. Answers the path's
  // last instance as it is now; null for an empty path. A path that does not
  // hold together throws std::invalid_argument.
  UDM_INSTANCE* uniquify_instance(const std::vector<UDM_INSTANCE*>& path);
  // A new module with the ports, port buses and port properties of module and
  // nothing else, in db (null: the module's own database).
  static UDM_MODULE* clone_module_interface(UDM_MODULE* module, const char* name, UDM_DB* db);

 private:
  UDM_DB* m_db;
};
