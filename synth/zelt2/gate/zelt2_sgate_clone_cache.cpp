// The clone cache: a kit netlist used in several places is converted once;
// later requests for it get copies of the stored clone, the last one the
// clone itself.
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "analysis/zelt2_utility.h"
#include "elaboration/zelt2_top_down_mgr.h"
#include "gate/zelt2_sgate.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/nl_clone_info.h"
#include "host/cdb/sutil_netlist_clone.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"

using Verific::Netlist;

namespace {

bool count_uses() {
  static const bool on = cfg_is_on("zelt_clone_use_ref_count", true);
  return on;
}

// Places of a netlist in the hierarchy, each netlist counted once: shared
// sub-hierarchies would otherwise be walked again for every path to them.
// The counts are kept while the hierarchy stays as it is: asked once per
// converted place, a count made afresh would walk a module's places again
// for each of them.
unsigned long long count_places(Netlist* netlist, std::unordered_map<const Netlist*, unsigned long long>* counted) {
  if (const auto known = counted->find(netlist); known != counted->end()) return known->second;
  (*counted)[netlist] = 0;  // a hierarchy that instantiates itself counts no further
  unsigned long long places = 0;
  for (Verific::Instance* instance : netlist->ReferencingInstances()) {
    Netlist* owner = instance->Owner();
    if (!owner || !owner->NumOfRefs()) {
      ++places;
      continue;
    }
    const unsigned long long above = count_places(owner, counted);
    places += above ? above : 1;
  }
  (*counted)[netlist] = places;
  return places;
}

int as_record_count(unsigned long long count) { return count > INT_MAX ? INT_MAX : int(count); }

}  // namespace

unsigned long long ZELT2_SGATE_CONVERTER::count_netlist_instances(Netlist* netlist) {
  return count_places(netlist, &get_topdown_mgr()->places_counted(Netlist::HierarchyVersion()));
}

bool ZELT2_SGATE_CONVERTER::netlist_conversion(ZELT2_TOPDOWN_ENTRY* entry) {
  GEN_PROFILER profile("ZELT2", "netlist_conversion", 0x7fffffff, nullptr, nullptr);
  const bool cloning = zelt2_clone_netlists();
  get_topdown_mgr();
  ZELT2_NETLIST_CACHE_RECORD* record = entry ? entry->record.get() : nullptr;
  bool result = false;
  if (!cloning || !record || !record->clone || !record->clone->get_hierarchy() ||
      (count_uses() && record->remaining_uses <= 0))
    result = full_netlist_conversion(entry);
  else if (count_uses() && record->remaining_uses == 1)
    result = shallow_netlist_cloning(entry);
  else
    result = netlist_cloning(entry);
  if (record) --record->remaining_uses;
  return result;
}

bool ZELT2_SGATE_CONVERTER::netlist_caching(ZELT2_TOPDOWN_ENTRY* entry) {
  GEN_PROFILER profile("ZELT2", "netlist_caching", 0x7fffffff, nullptr, nullptr);
  get_topdown_mgr();
  if (entry->record) return false;
  const unsigned long long uses = count_netlist_instances(entry->netlist);
  if (count_uses() && uses < 2) {
    zelt2_debug_print(3, "%s netlist (%s:%s) with %d remaining references, corresponding to Verific %llx - SGATE %llx",
                      "Skipping storage of", entry->netlist->CellName(), entry->netlist->Name(), 1,
                      zelt2_address_of(entry->netlist), 0ull);
    entry->record.reset(new ZELT2_NETLIST_CACHE_RECORD{2, int(entry->netlist->NumOfRefs()), 1, nullptr});
    return false;
  }
  store_netlist_clone(entry, SUTIL_NETLIST_CLONE::clone_from_elab_info(m_info), as_record_count(uses));
  return true;
}

bool ZELT2_SGATE_CONVERTER::shallow_netlist_cloning(ZELT2_TOPDOWN_ENTRY* entry) {
  GEN_PROFILER profile("ZELT2", "shallow_netlist_cloning", 0x7fffffff, nullptr, nullptr);
  ZELT2_NETLIST_CACHE_RECORD* record = entry->record.get();
  zelt2_debug_print(3,
                    "Setting (from cache) netlist (%s:%s) with %d remaining references, corresponding to Verific %llx - "
                    "SGATE %llx",
                    entry->netlist->CellName(), entry->netlist->Name(), record->remaining_uses - 1,
                    zelt2_address_of(entry->netlist), zelt2_address_of(record->clone->get_netlist()));
  const bool handed = SUTIL_NETLIST_CLONE::set_to_elab_info(record->clone.get(), m_info);
  // The host owns the clone's hierarchy now; the record must not hand it out again.
  if (handed) record->clone.reset();
  return handed;
}

bool ZELT2_SGATE_CONVERTER::netlist_cloning(ZELT2_TOPDOWN_ENTRY* entry) {
  GEN_PROFILER profile("ZELT2", "netlist_cloning", 0x7fffffff, nullptr, nullptr);
  ZELT2_NETLIST_CACHE_RECORD* record = entry->record.get();
  zelt2_debug_print(3, "Cloning netlist (%s:%s) with %d remaining references, corresponding to Verific %llx - SGATE %llx",
                    entry->netlist->CellName(), entry->netlist->Name(), record->remaining_uses - 1,
                    zelt2_address_of(entry->netlist), zelt2_address_of(record->clone->get_netlist()));
  return SUTIL_NETLIST_CLONE::clone_to_elab_info(record->clone.get(), m_info);
}
