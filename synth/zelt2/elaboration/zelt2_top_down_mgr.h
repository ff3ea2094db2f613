// The store of elaborated kit netlists: a conversion that meets a child
// netlist which becomes a host component enters it here under (entity,
// architecture, library) and numbers the component; the host's later request
// for that component finds the netlist again. Each entry can also carry the
// host's clone of the converted netlist and how often it is still to be used.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/cdb/nl_clone_info.h"

namespace Verific {
class Netlist;
}

// Any name may be null. The store keeps copies of the names of its keys.
struct ZELT2_TOPDOWN_KEY {
  const char* entity;
  const char* architecture;
  const char* library;
};

// Library, then entity, then architecture; a null name before any other.
struct ZELT2_TOPDOWN_KEY_LESS {
  bool operator()(const ZELT2_TOPDOWN_KEY& a, const ZELT2_TOPDOWN_KEY& b) const;
};

struct ZELT2_NETLIST_CACHE_RECORD {
  int total_uses;
  int kit_references;  // instances using the netlist when the record was made
  int remaining_uses;  // total_uses - 1 at first; the conversion counts it down
  std::unique_ptr<NL_CLONE_INFO> clone;  // null when none was stored
};

struct ZELT2_TOPDOWN_ENTRY {
  Verific::Netlist* netlist = nullptr;
  std::unique_ptr<ZELT2_NETLIST_CACHE_RECORD> record;  // null until the netlist is cached
  unsigned long long conversions = 0;  // of this entry's netlist, for the host's components
};

class ZELT2_TOPDOWN_MGR {
 public:
  // Takes the entry over. With "zelt_clone_overwrite_elab" on (read once per
  // process) it replaces the key's entry; otherwise a present key keeps its
  // entry and record, takes only the new entry's netlist, and the new entry
  // is freed. A replaced entry lives on until the store is destroyed, since
  // a conversion may still hold it.
  void insert_netlist(const ZELT2_TOPDOWN_KEY& key, ZELT2_TOPDOWN_ENTRY* entry);
  // The entry of exactly this key, or null.
  ZELT2_TOPDOWN_ENTRY* find_netlist(const ZELT2_TOPDOWN_KEY& key) const;
  // The number of the next registered component; counts up for the store's life.
  unsigned next_component_number() { return m_component_counter++; }
  size_t size() const { return m_entries.size(); }
  // The places of netlists in the hierarchy counted so far, kept while the
  // kit's hierarchy version stays the one given (emptied when it changed).
  std::unordered_map<const Verific::Netlist*, unsigned long long>& places_counted(unsigned long long version);

 private:
  std::map<ZELT2_TOPDOWN_KEY, std::unique_ptr<ZELT2_TOPDOWN_ENTRY>, ZELT2_TOPDOWN_KEY_LESS> m_entries;
  std::vector<std::unique_ptr<ZELT2_TOPDOWN_ENTRY>> m_retired;
  std::deque<std::string> m_key_texts;  // the names the map's keys point to
  unsigned m_component_counter = 0;
  std::unordered_map<const Verific::Netlist*, unsigned long long> m_places;
  unsigned long long m_places_version = 0;
};

// The store, null until its first use.
extern ZELT2_TOPDOWN_MGR* topdown_mgr;
// The store, created empty when there is none.
ZELT2_TOPDOWN_MGR* get_topdown_mgr();
// Frees the store with its entries, records and clones.
void delete_topdown_mgr();

// Makes the entry's record for n uses, taking the clone (or null) over.
ZELT2_NETLIST_CACHE_RECORD* store_netlist_clone(ZELT2_TOPDOWN_ENTRY* entry, NL_CLONE_INFO* clone, int uses);
