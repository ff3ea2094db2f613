// The project namespace: the root section of the project's settings, and the
// owner of its source components (the design entities).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/hdb/hdb_instance_name.h"
#include "host/hdb/hdb_section.h"

// A design entity of the project. Its own settings (such as its assignment
// section, type 37) are its sub-sections.
class HDB_SOURCE_COMPONENT : public HDB_SECTION {
 public:
  // The section type under which the host files design entities.
  static constexpr int SECTION_TYPE = 1;

  // The namespace that takes the component over becomes its parent.
  explicit HDB_SOURCE_COMPONENT(const std::string& name) : HDB_SECTION(SECTION_TYPE, name, nullptr) {}
};

// The source components of a namespace, in the order they were inserted.
class HDB_SOURCE_COMPONENT_COL {
  using STORE = std::vector<std::unique_ptr<HDB_SOURCE_COMPONENT>>;

 public:
  class iterator {
   public:
    explicit iterator(STORE::const_iterator at) : m_at(at) {}
    HDB_SOURCE_COMPONENT* operator*() const { return m_at->get(); }
    iterator& operator++() {
      ++m_at;
      return *this;
    }
    bool operator==(const iterator& other) const { return m_at == other.m_at; }
    bool operator!=(const iterator& other) const { return m_at != other.m_at; }

   private:
    STORE::const_iterator m_at;
  };

  iterator begin() const { return iterator(m_components.begin()); }
  iterator end() const { return iterator(m_components.end()); }
  size_t size() const { return m_components.size(); }
  // Takes the component over.
  HDB_SOURCE_COMPONENT* insert(std::unique_ptr<HDB_SOURCE_COMPONENT> component);

 private:
  STORE m_components;
};

class HDB_NAMESPACE : public HDB_SECTION {
 public:
  // The section type of a project namespace.
  static constexpr int SECTION_TYPE = 0;

  explicit HDB_NAMESPACE(const std::string& name = "") : HDB_SECTION(SECTION_TYPE, name, nullptr) {}

  HDB_SOURCE_COMPONENT_COL* get_source_components();
  // Takes the component over.
  HDB_SOURCE_COMPONENT* insert_source_component(std::unique_ptr<HDB_SOURCE_COMPONENT> component);
  // A new design entity of that name, appended to the components.
  HDB_SOURCE_COMPONENT* create_source_component(const std::string& name);

  // The root of the namespace's instance names; null until the host sets one.
  HDB_INSTANCE_NAME* get_root() const { return m_root.get(); }
  void set_root(std::unique_ptr<HDB_INSTANCE_NAME> root) { m_root = std::move(root); }

 private:
  HDB_SOURCE_COMPONENT_COL m_components;
  std::unique_ptr<HDB_INSTANCE_NAME> m_root;
};
