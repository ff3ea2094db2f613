#include "host/hdb/hdb_namespace.h"

#include "host/fio/fio_path.h"
#include "host/msg/msg_call_log.h"

HDB_SOURCE_COMPONENT* HDB_SOURCE_COMPONENT_COL::insert(std::unique_ptr<HDB_SOURCE_COMPONENT> component) {
  m_components.push_back(std::move(component));
  return m_components.back().get();
}

HDB_SOURCE_COMPONENT_COL* HDB_NAMESPACE::get_source_components() {
  MSG_CALL_LOG::record("HDB_NAMESPACE::get_source_components");
  return &m_components;
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::insert_source_component(std::unique_ptr<HDB_SOURCE_COMPONENT> component) {
  component->m_parent = this;
  return m_components.insert(std::move(component));
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::create_source_component(const std::string& name) {
  return insert_source_component(std::make_unique<HDB_SOURCE_COMPONENT>(name));
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::get_component(const std::string& name, const std::string&) const {
  for (HDB_SOURCE_COMPONENT* component : m_components)
    if (component->get_name() == name) return component;
  return nullptr;
}

HDB_SOURCE_FILE* HDB_NAMESPACE::create_source_file(const std::string& path, HDB_SOURCE_FILE::TYPE type) {
  MSG_CALL_LOG::record("HDB_NAMESPACE::create_source_file " + path);
  m_files.push_back(std::make_unique<HDB_SOURCE_FILE>(path, type));
  return m_files.back().get();
}

HDB_SOURCE_FILE* HDB_NAMESPACE::find_source_file(const std::string& path, const char* library) const {
  const std::string wanted = FIO_PATH(path).fullpath();
  for (const std::unique_ptr<HDB_SOURCE_FILE>& file : m_files) {
    if (file->get_fullpath() != wanted) continue;
    if (!library) return file.get();
    const char* own = file->get_library();
    if (own && std::string(own) == library) return file.get();
  }
  return nullptr;
}

bool HDB_NAMESPACE::insert_entity(HDB_ENTITY* entity) {
  if (!entity || entity->get_name().empty()) return false;
  MSG_CALL_LOG::record("HDB_NAMESPACE::insert_entity " + entity->get_library() + "." + entity->get_name());
  for (const std::unique_ptr<HDB_ENTITY>& known : m_entities) {
    if (known.get() == entity) return false;
    if (known->get_name() == entity->get_name() && known->get_library() == entity->get_library() &&
        known->get_file() != entity->get_file())
      return false;
  }
  m_entities.emplace_back(entity);
  return true;
}

HDB_ENTITY* HDB_NAMESPACE::find_entity(const std::string& name, const std::string& library) const {
  for (auto at = m_entities.rbegin(); at != m_entities.rend(); ++at)
    if ((*at)->get_name() == name && (*at)->get_library() == library) return at->get();
  return nullptr;
}

HDB_TYPE_DB* HDB_NAMESPACE::create_type_db() {
  if (!m_type_db) m_type_db = std::make_unique<HDB_TYPE_DB>();
  return m_type_db.get();
}
