/*
 * Keeps the kit netlists elaborated for host components in one process-wide store, created by
 * get_topdown_mgr on first use and freed by delete_topdown_mgr. insert_netlist files each entry in
 * a map ordered by ZELT2_TOPDOWN_KEY_LESS and copies the key's names, so callers may pass names
 * that do not outlive the call. find_netlist later returns that same entry. store_netlist_clone
 * hangs a use-count record with the host's clone on an entry. places_counted keeps per-netlist
 * counts only while one hierarchy version lasts.
 */
#include "elaboration/zelt2_top_down_mgr.h"

#include <cstdint>

#include "host/cfg/cfg.h"
#include "host/gen/gen_string.h"
#include "verific/database/Netlist.h"
#include "analysis/zelt2_utility.h"

ZELT2_TOPDOWN_MGR* topdown_mgr = nullptr;

namespace {

int compare_names(const char* a, const char* b) {
  // Orders a null name before any other, and two nulls as equal. For a null and b "x" this gives 0
  // - 1 = -1.
  if (!a || !b) return int(a != nullptr) - int(b != nullptr);
  return gen_strcmp(a, b);
}

bool overwrite_elaborated_entries() {
  // The static makes this read the setting once, so a later change to it has no effect on this
  // process.
  static const bool overwrite = cfg_is_on("zelt_clone_overwrite_elab", false);
  return overwrite;
}

}  // namespace

bool ZELT2_TOPDOWN_KEY_LESS::operator()(const ZELT2_TOPDOWN_KEY& a, const ZELT2_TOPDOWN_KEY& b) const {
  if (const int order = compare_names(a.library, b.library)) return order < 0;
  if (const int order = compare_names(a.entity, b.entity)) return order < 0;
  return compare_names(a.architecture, b.architecture) < 0;
}

void ZELT2_TOPDOWN_MGR::insert_netlist(const ZELT2_TOPDOWN_KEY& key, ZELT2_TOPDOWN_ENTRY* entry) {
  // Owning the entry at once means it is freed when this call ends, unless a branch below moves it
  // into the store.
  std::unique_ptr<ZELT2_TOPDOWN_ENTRY> added(entry);
  const auto found = m_entries.find(key);
  if (found == m_entries.end()) {
    const auto keep = [this](const char* text) -> const char* {
      // Pushing to the end of a deque leaves its existing strings in place, so the c_str pointers
      // of earlier keys stay valid.
      return text ? m_key_texts.emplace_back(text).c_str() : nullptr;
    };
    m_entries.emplace(ZELT2_TOPDOWN_KEY{keep(key.entity), keep(key.architecture), keep(key.library)}, std::move(added));
  } else if (overwrite_elaborated_entries()) {
    m_retired.push_back(std::move(found->second));
    found->second = std::move(added);
  } else {
    // The present entry keeps its record and conversion count, and only the netlist pointer is
    // taken.
    found->second->netlist = added->netlist;
  }
}

ZELT2_TOPDOWN_ENTRY* ZELT2_TOPDOWN_MGR::find_netlist(const ZELT2_TOPDOWN_KEY& key) const {
  const auto found = m_entries.find(key);
  return found == m_entries.end() ? nullptr : found->second.get();
}

std::unordered_map<const Verific::Netlist*, unsigned long long>& ZELT2_TOPDOWN_MGR::places_counted(
    unsigned long long version) {
  // Any other version drops all counts; the first call with version 0 finds the empty map and
  // keeps it.
  if (version != m_places_version) {
    m_places.clear();
    m_places_version = version;
  }
  return m_places;
}

ZELT2_TOPDOWN_MGR* get_topdown_mgr() {
  if (!topdown_mgr) topdown_mgr = new ZELT2_TOPDOWN_MGR();
  return topdown_mgr;
}

void delete_topdown_mgr() {
  delete topdown_mgr;
  topdown_mgr = nullptr;
}

ZELT2_NETLIST_CACHE_RECORD* store_netlist_clone(ZELT2_TOPDOWN_ENTRY* entry, NL_CLONE_INFO* clone, int uses) {
  Verific::Netlist* netlist = entry->netlist;
  zelt2_debug_print(3, "%s netlist (%s:%s) with %d remaining references, corresponding to Verific %llx - SGATE %llx",
                    clone ? "Storing" : "Skipping storage of", netlist->CellName(), netlist->Name(), uses - 1,
                    zelt2_address_of(netlist), zelt2_address_of(clone ? clone->get_netlist() : nullptr));
  // Replaces any earlier record of the entry. For 3 uses, total_uses is 3, remaining_uses is 2,
  // and kit_references is the netlist's reference count at this moment.
  entry->record.reset(new ZELT2_NETLIST_CACHE_RECORD{uses, int(netlist->NumOfRefs()), uses - 1,
                                                     std::unique_ptr<NL_CLONE_INFO>(clone)});
  return entry->record.get();
}
