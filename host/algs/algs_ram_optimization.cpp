/*
 * Counts a netlist's synchronous RAM nodes, leaving the netlist unchanged, and notes the count in
 * the call log when that log is enabled.
 */
#include "host/algs/algs_ram_optimization.h"

#include <string>

#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/msg/msg_call_log.h"

bool ALGS_RAM_OPTIMIZATION::run(CDB_SGATE_NETLIST* netlist) {
  if (!netlist) return false;
  // Reset on each run so the count covers this netlist alone rather than adding to earlier runs.
  m_rams_seen = 0;
  for (const CDB_SGATE_NODE* node : netlist->nodes())
    if (node->get_sgate_type() == CDB_SGATE_SYNCHRONOUS_RAM_ENUM) ++m_rams_seen;
  if (MSG_CALL_LOG::enabled())
    MSG_CALL_LOG::record(std::string(name()) + "::run " + std::to_string(m_rams_seen) + " RAM nodes");
  return true;
}
