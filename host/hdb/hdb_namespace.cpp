#include "host/hdb/hdb_namespace.h"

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
