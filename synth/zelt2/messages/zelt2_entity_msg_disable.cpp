/*
 * Answers whether a message number is disabled for an entity by scanning a map from numbers to
 * entity names. The map is rebuilt from the entity-assignment sections of the namespace's source
 * components whenever a different namespace is asked about. entity_name_from_file derives an
 * entity name from a source file path.
 */
#include "messages/zelt2_entity_msg_disable.h"

#include <cstring>

#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"
#include "analysis/zelt2_utility.h"

MSG_ID_ENTITY_CACHE msg_id_entity_cache;

bool MSG_ID_ENTITY_CACHE::is_msg_disabled_for_entity(int number, std::string entity, HDB_NAMESPACE* ns) {
  if (entity.c_str()[0] == '\0') return false;
  lazy_initialize(ns);
  const auto found = msg_id_to_entities.find(number);
  if (found == msg_id_to_entities.end()) return false;
  for (const std::string& name : found->second)
    if (std::strcmp(name.c_str(), entity.c_str()) == 0) return true;
  return false;
}

void MSG_ID_ENTITY_CACHE::lazy_initialize(HDB_NAMESPACE* ns) {
  // A null namespace also counts as built: the map stays empty, and every answer is false until
  // another namespace arrives.
  if (initialized && cached_namespace == ns) return;
  zelt2_debug_print(2, "Lazily initializing the msg_id/entity cache");
  initialized = true;
  cached_namespace = ns;
  msg_id_to_entities.clear();
  if (!ns) return;
  HDB_SOURCE_COMPONENT_COL* components = ns->get_source_components();
  for (HDB_SOURCE_COMPONENT_COL::iterator at = components->begin(); at != components->end(); ++at) {
    const HDB_SECTION* section = (*at)->find_section(HDB_SECTION_ENTITY_ASSIGNMENTS, "");
    if (!section) continue;
    for (HDB_ASGN_MMAP_ITERATOR asgn = section->begin_assignment(); asgn != section->end_assignment(); ++asgn) {
      int number = 0;
      // A value that is no number disables nothing.
      if ((*asgn)->get_acf_type(nullptr) == DISABLED_MSG_NUMBER &&
          zelt2_leading_int((*asgn)->get_value_str().c_str(), &number))
        msg_id_to_entities[number].push_back((*at)->get_name());
    }
  }
}

std::string MSG_ID_ENTITY_CACHE::entity_name_from_file(const char* file_name) const {
  zelt2_debug_print(2, "extracting entity name from line file name");
  zelt2_debug_print(2, "linefile name: %s", file_name ? file_name : "(null)");
  if (!file_name) return {};
  const char* base = zelt2_base_name(file_name);
  const char* dot = std::strrchr(file_name, '.');
  std::string name;
  // A '.' only in the directory part, as in "/a.b/top", leaves dot before base, so the whole base
  // name "top" is kept. With "/src/top.v" the range ends at the last dot, giving "top".
  if (base != file_name && dot) name = dot >= base ? std::string(base, dot) : std::string(base);
  zelt2_debug_print(2, "extracted name: %s", name.c_str());
  return name;
}
