// Per-entity message disabling: a project can keep a message number from being
// posted for one design entity (assignment DISABLED_MSG_NUMBER on the entity).
// The assignments are read once per project namespace into a cache.
#pragma once

#include <map>
#include <string>
#include <vector>

class HDB_NAMESPACE;

class MSG_ID_ENTITY_CACHE {
 public:
  // True when an assignment of the entity (exact, case-sensitive name)
  // disables the number. An empty entity name is answered without the cache.
  bool is_msg_disabled_for_entity(int number, std::string entity, HDB_NAMESPACE* ns);
  // The entity named after a source file: its base name without the last
  // extension; empty for a null name, or one without a directory or a '.'.
  std::string entity_name_from_file(const char* file_name) const;

 private:
  // Builds the cache unless it was built for this very namespace.
  void lazy_initialize(HDB_NAMESPACE* ns);

  bool initialized = false;
  HDB_NAMESPACE* cached_namespace = nullptr;  // identity only, not owned
  // Disabled number to the entities that disable it, in the order met.
  std::map<int, std::vector<std::string>> msg_id_to_entities;
};

extern MSG_ID_ENTITY_CACHE msg_id_entity_cache;
