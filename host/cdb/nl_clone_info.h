// The host's clone of a converted gate netlist, kept so that later instances
// of the same netlist can be handed a copy instead of a new conversion.
#pragma once

class CDB_SGATE_NETLIST;

class NL_CLONE_INFO {
 public:
  explicit NL_CLONE_INFO(CDB_SGATE_NETLIST* netlist) : m_netlist(netlist) {}
  virtual ~NL_CLONE_INFO();
  NL_CLONE_INFO(const NL_CLONE_INFO&) = delete;
  NL_CLONE_INFO& operator=(const NL_CLONE_INFO&) = delete;

  CDB_SGATE_NETLIST* get_netlist() const { return m_netlist; }

 private:
  CDB_SGATE_NETLIST* m_netlist;
};
