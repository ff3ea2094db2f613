// A component node of a gate netlist: an instance of another design unit.
// Every node has a debug number, unique in the process, by which the host and
// the UDM conversion refer to it between calls.
#pragma once

class CDB_SGATE_COMPONENT {
 public:
  explicit CDB_SGATE_COMPONENT(bool port_prototype_known = true);
  CDB_SGATE_COMPONENT(const CDB_SGATE_COMPONENT&) = delete;
  CDB_SGATE_COMPONENT& operator=(const CDB_SGATE_COMPONENT&) = delete;

  bool is_port_prototype_known() const { return m_port_prototype_known; }
  unsigned get_debug_number() const { return m_debug_number; }

 private:
  bool m_port_prototype_known;
  unsigned m_debug_number;
};
