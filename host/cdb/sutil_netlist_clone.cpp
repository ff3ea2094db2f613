/*
 * Moves gate hierarchies between elaboration contexts and NL_CLONE_INFO holders.
 * clone_from_elab_info stores a deep copy of a context's hierarchy. clone_to_elab_info gives each
 * later context a fresh copy of the stored hierarchy, while set_to_elab_info gives away the stored
 * hierarchy itself. Both giving paths end in hand_over, which renames the hierarchy after the
 * receiving context's instance and marks that context's netlist as created.
 */
#include "host/cdb/sutil_netlist_clone.h"

#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/nl_clone_info.h"

namespace {

// A clone stands for the instance of the request it is handed to, not for
// the one it was converted for.
bool hand_over(CDB_SGATE_HIERARCHY* hierarchy, BASEX_ELABORATE_INFO* info) {
  if (!hierarchy || !info) return false;
  hierarchy->set_instance_name(info->get_instance_name());
  info->set_sgate_hierarchy(hierarchy);
  info->set_netlist_created(true);
  return true;
}

}  // namespace

NL_CLONE_INFO* SUTIL_NETLIST_CLONE::clone_from_elab_info(BASEX_ELABORATE_INFO* info) {
  const CDB_SGATE_HIERARCHY* hierarchy = info ? info->get_sgate_hierarchy() : nullptr;
  return hierarchy ? new NL_CLONE_INFO(hierarchy->clone()) : nullptr;
}

bool SUTIL_NETLIST_CLONE::clone_to_elab_info(const NL_CLONE_INFO* clone, BASEX_ELABORATE_INFO* info) {
  const CDB_SGATE_HIERARCHY* stored = clone ? clone->get_hierarchy() : nullptr;
  // The copy is made before handing over, so the clone keeps its own hierarchy for later calls.
  return stored && info && hand_over(stored->clone(), info);
}

bool SUTIL_NETLIST_CLONE::set_to_elab_info(NL_CLONE_INFO* clone, BASEX_ELABORATE_INFO* info) {
  if (!clone || !clone->get_hierarchy() || !info) return false;
  return hand_over(clone->release_hierarchy(), info);
}
