// The host's clone of a converted gate hierarchy, kept so that later instances
// of the same netlist can be handed a copy instead of a new conversion.
#pragma once

#include <memory>

class CDB_SGATE_HIERARCHY;
class CDB_SGATE_NETLIST;

class NL_CLONE_INFO {
 public:
  // Takes the hierarchy (or null) over.
  explicit NL_CLONE_INFO(CDB_SGATE_HIERARCHY* hierarchy);
  virtual ~NL_CLONE_INFO();
  NL_CLONE_INFO(const NL_CLONE_INFO&) = delete;
  NL_CLONE_INFO& operator=(const NL_CLONE_INFO&) = delete;

  // Null once the hierarchy was handed on.
  CDB_SGATE_HIERARCHY* get_hierarchy() const { return m_hierarchy.get(); }
  CDB_SGATE_NETLIST* get_netlist() const;
  // The caller owns the hierarchy from now on.
  CDB_SGATE_HIERARCHY* release_hierarchy() { return m_hierarchy.release(); }

 private:
  std::unique_ptr<CDB_SGATE_HIERARCHY> m_hierarchy;
};
