/*
 * Owns a namespace's components, source files and entities. Source files are found by absolute
 * path through a flat index: m_full_paths holds each record's path, m_keys gives each record's
 * stretch of it and the next record at the same path, and m_index maps a path's hash to its first
 * record. A relative path depends on the working directory, so create_source_file and first_at
 * clear m_cwd and refresh_file_index rebuilds the whole index when the directory differs. Entities
 * are owned in m_entities and looked up by library and name in m_newest_entities.
 */
#include "host/hdb/hdb_namespace.h"

#include <cstring>

#include "host/fio/fio_path.h"
#include "host/msg/msg_call_log.h"
#include "host/osi/osi_file.h"

namespace {

constexpr int kPathBufferSize = 4096;

// Reads the working directory into cwd (left empty when it cannot be read).
void read_working_directory(std::string& cwd) {
  char buffer[kPathBufferSize];
  // On failure cwd stays empty, so the next call that needs it tries again.
  if (osi_getcwd(buffer, kPathBufferSize)) cwd.assign(buffer);
}

}  // namespace

HDB_SOURCE_COMPONENT* HDB_SOURCE_COMPONENT_COL::insert(std::unique_ptr<HDB_SOURCE_COMPONENT> component) {
  m_components.push_back(std::move(component));
  return m_components.back().get();
}

HDB_SOURCE_COMPONENT_COL* HDB_NAMESPACE::get_source_components() {
  MSG_CALL_LOG::record("HDB_NAMESPACE::get_source_components");
  return &m_components;
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::insert_source_component(std::unique_ptr<HDB_SOURCE_COMPONENT> component) {
  // The parent is set before the collection takes the component over.
  component->m_parent = this;
  return m_components.insert(std::move(component));
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::create_source_component(const std::string& name) {
  return insert_source_component(std::make_unique<HDB_SOURCE_COMPONENT>(name));
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::get_component(const std::string& name, const std::string&) const {
  // The first match wins, so a later component of the same name is never found here.
  for (HDB_SOURCE_COMPONENT* component : m_components)
    if (component->get_name() == name) return component;
  return nullptr;
}

HDB_SOURCE_FILE* HDB_NAMESPACE::create_source_file(const std::string& path, HDB_SOURCE_FILE::TYPE type) {
  if (MSG_CALL_LOG::enabled()) MSG_CALL_LOG::record("HDB_NAMESPACE::create_source_file " + path);
  // The index is brought up to date with the current directory before the new record joins it.
  m_cwd.clear();
  refresh_file_index();
  m_files.push_back(std::make_unique<HDB_SOURCE_FILE>(path, type));
  index_file(m_files.size() - 1);
  return m_files.back().get();
}

void HDB_NAMESPACE::reserve_source_files(size_t count) {
  m_files.reserve(count);
  m_keys.reserve(count);
  m_index.reserve(count);
}

const std::string& HDB_NAMESPACE::full_path(std::string_view path) const {
  if (!fio_is_absolute_path(path) && m_cwd.empty()) read_working_directory(m_cwd);
  // The result lives in m_full_path and stays valid only until the next call.
  fio_full_path(path, m_cwd, m_full_path);
  return m_full_path;
}

void HDB_NAMESPACE::index_file(size_t record) const {
  const std::string& path = m_files[record]->get_unmodified_filename();
  if (!fio_is_absolute_path(path)) {
    m_relative_files = true;
    if (m_cwd.empty()) read_working_directory(m_cwd);
    // This records which directory the index was built against, so refresh_file_index can tell
    // when it is stale.
    m_indexed_cwd = m_cwd;
  }
  m_index.reserve(m_keys.size() + 1);
  const std::string& full = full_path(path);
  const uint32_t hash = hash_of(full);
  // slot answers this path's entry, found by hash and matching text, or an empty one whose record
  // is NO_RECORD.
  GEN_RECORD_INDEX::SLOT& slot = m_index.slot(hash, [&](uint32_t other) { return key_text(other) == full; });
  // The offset is the text's length before appending. For example, with 10 characters held and
  // full "/a/b.v", the key is {10, 6, NO_RECORD} and the text grows to 16.
  m_keys.push_back({m_full_paths.size(), uint32_t(full.size()), NO_RECORD});
  m_full_paths.append(full);
  if (slot.record == NO_RECORD) {
    slot = {uint32_t(record), hash};
    return;
  }
  // Another record of the path: it goes last, keeping creation order.
  uint32_t last = slot.record;
  while (m_keys[last].next != NO_RECORD) last = m_keys[last].next;
  // The walk goes to the end of the path's chain, so records keep creation order.
  m_keys[last].next = uint32_t(record);
}

void HDB_NAMESPACE::refresh_file_index() const {
  // With only absolute paths the index never depends on the directory.
  if (!m_relative_files) return;
  if (m_cwd.empty()) read_working_directory(m_cwd);
  if (m_cwd == m_indexed_cwd) return;
  m_full_paths.clear();
  m_keys.clear();
  m_index.clear();
  // Reindexing in record order rebuilds each chain in creation order.
  for (size_t record = 0; record < m_files.size(); ++record) index_file(record);
}

uint32_t HDB_NAMESPACE::first_at(const std::string& path) const {
  m_cwd.clear();
  refresh_file_index();
  const std::string& full = full_path(path);
  return m_index.find(hash_of(full), [&](uint32_t record) { return key_text(record) == full; });
}

HDB_SOURCE_FILE* HDB_NAMESPACE::of_library(uint32_t record, const char* library) const {
  // The walk follows the path's chain; a record without a library never matches.
  for (; record != NO_RECORD; record = m_keys[record].next) {
    const char* own = m_files[record]->get_library();
    if (own && std::strcmp(own, library) == 0) return m_files[record].get();
  }
  return nullptr;
}

HDB_SOURCE_FILE* HDB_NAMESPACE::find_source_file(const std::string& path, const char* library) const {
  const uint32_t first = first_at(path);
  if (first == NO_RECORD) return nullptr;
  // Without a library, the path's first record is the answer.
  return library ? of_library(first, library) : m_files[first].get();
}

HDB_SOURCE_FILE* HDB_NAMESPACE::find_source_file_preferring(const std::string& path, const char* library) const {
  const uint32_t first = first_at(path);
  if (first == NO_RECORD) return nullptr;
  HDB_SOURCE_FILE* own = library ? of_library(first, library) : nullptr;
  return own ? own : m_files[first].get();
}

HDB_NAMESPACE::ENTITY_KEY HDB_NAMESPACE::key_of(const HDB_ENTITY* entity) {
  return {entity->get_library(), entity->get_name()};
}

size_t HDB_NAMESPACE::ENTITY_KEY_HASH::operator()(const ENTITY_KEY& key) const {
  const size_t library = std::hash<std::string_view>()(key.library);
  // The name's hash is mixed into the library's, so swapping the two texts gives a different hash.
  return library ^ (std::hash<std::string_view>()(key.name) + 0x9e3779b97f4a7c15ULL + (library << 6) + (library >> 2));
}

// An entity hashes exactly as an ENTITY_KEY of its texts, which the transparent find needs to land
// in the same bucket.
size_t HDB_NAMESPACE::ENTITY_KEY_HASH::operator()(const HDB_ENTITY* entity) const { return (*this)(key_of(entity)); }

bool HDB_NAMESPACE::ENTITY_KEY_EQUAL::operator()(const ENTITY_KEY& a, const ENTITY_KEY& b) const {
  return a.library == b.library && a.name == b.name;
}

bool HDB_NAMESPACE::ENTITY_KEY_EQUAL::operator()(const HDB_ENTITY* a, const HDB_ENTITY* b) const {
  return (*this)(key_of(a), key_of(b));
}

bool HDB_NAMESPACE::ENTITY_KEY_EQUAL::operator()(const ENTITY_KEY& a, const HDB_ENTITY* b) const {
  return (*this)(a, key_of(b));
}

bool HDB_NAMESPACE::ENTITY_KEY_EQUAL::operator()(const HDB_ENTITY* a, const ENTITY_KEY& b) const {
  return (*this)(key_of(a), b);
}

bool HDB_NAMESPACE::insert_entity(HDB_ENTITY* entity) {
  if (!entity || entity->get_name().empty()) return false;
  // Called once a unit: the log's text is only made while tests record.
  if (MSG_CALL_LOG::enabled())
    MSG_CALL_LOG::record("HDB_NAMESPACE::insert_entity " + entity->get_library() + "." + entity->get_name());
  // A namespace owns what it takes: an entity taken already, here or by
  // another namespace, would be deleted twice.
  if (entity->m_taken) return false;
  // The lookup uses the entity's library and name, so it finds an older entity with the same
  // texts.
  const auto newest = m_newest_entities.find(entity);
  if (newest == m_newest_entities.end()) {
    m_newest_entities.insert(entity);
  } else {
    // A newer entity from the same file replaces the set's entry; one from another file is refused
    // and stays untaken.
    if ((*newest)->get_file() != entity->get_file()) return false;
    // The entry is extracted and reinserted because set elements are const; the key texts are
    // equal, so it lands in the same place.
    auto node = m_newest_entities.extract(newest);
    node.value() = entity;
    m_newest_entities.insert(std::move(node));
  }
  entity->m_taken = true;
  // Replaced entities stay owned and listed here; only the set forgets them.
  m_entities.emplace_back(entity);
  return true;
}

HDB_ENTITY* HDB_NAMESPACE::find_entity(const std::string& name, const std::string& library) const {
  // The key only views the argument texts; no string is built.
  const auto found = m_newest_entities.find(ENTITY_KEY{library, name});
  return found == m_newest_entities.end() ? nullptr : *found;
}

HDB_TYPE_DB* HDB_NAMESPACE::create_type_db() {
  // The database is made once; later calls answer the same one.
  if (!m_type_db) m_type_db = std::make_unique<HDB_TYPE_DB>();
  return m_type_db.get();
}
