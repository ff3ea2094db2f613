// The project namespace: the root section of the project's settings, and the
// owner of its source components (the design entities named by assignments),
// its source files and the design units analysis registers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/gen/gen_record_index.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/hdb/hdb_section.h"
#include "host/hdb/hdb_source_file.h"
#include "host/hdb/hdb_type.h"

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
  // The first design entity of that name (exact text), or null. This host
  // keeps one component table for all libraries, so the library is not used.
  HDB_SOURCE_COMPONENT* get_component(const std::string& name, const std::string& library) const;

  // The root of the namespace's instance names; null until the host sets one.
  HDB_INSTANCE_NAME* get_root() const { return m_root.get(); }
  void set_root(std::unique_ptr<HDB_INSTANCE_NAME> root) { m_root = std::move(root); }

  // A new record of a source file, appended to the project's files.
  HDB_SOURCE_FILE* create_source_file(const std::string& path, HDB_SOURCE_FILE::TYPE type);
  // Room for that many records in all, so a project that knows its file
  // count grows its tables once.
  void reserve_source_files(size_t count);
  // The first record whose absolute path is the path's and, when a library
  // is given, whose library is that one (exact text); null when none is.
  HDB_SOURCE_FILE* find_source_file(const std::string& path, const char* library) const;
  // The record find_source_file gives for the library, else the path's first
  // record (any library): both answers from one lookup.
  HDB_SOURCE_FILE* find_source_file_preferring(const std::string& path, const char* library) const;
  // Every record, in the order they were created.
  const std::vector<std::unique_ptr<HDB_SOURCE_FILE>>& get_source_files() const { return m_files; }

  // Takes the entity over and answers true; or refuses it, answering false
  // and leaving it to the caller: a null entity, one without a name, one
  // already taken over (by this or another namespace), or one whose library
  // already holds an entity of that name from another source file (a unit
  // defined twice).
  bool insert_entity(HDB_ENTITY* entity);
  // The newest entity of that name and library, or null.
  HDB_ENTITY* find_entity(const std::string& name, const std::string& library) const;
  // Every entity, in the order they were inserted.
  const std::vector<std::unique_ptr<HDB_ENTITY>>& get_entities() const { return m_entities; }

  // The project's type database; null until it is created.
  HDB_TYPE_DB* get_type_db() const { return m_type_db.get(); }
  // Creates the database when there is none; answers it.
  HDB_TYPE_DB* create_type_db();

 private:
  // Records by absolute path, each path's in creation order. A relative path
  // is taken from the working directory, so the index is built again when
  // that changes. Each create or lookup reads the working directory once,
  // and only when a relative path needs it (m_cwd, cleared at its start).
  // full_path gives a path's absolute form in storage reused by every call:
  // thousands of files are created and looked up one after another.
  const std::string& full_path(std::string_view path) const;
  void index_file(size_t record) const;
  void refresh_file_index() const;
  // The first record at the path's absolute form, or NO_RECORD; the others
  // follow through m_keys' next.
  uint32_t first_at(const std::string& path) const;
  HDB_SOURCE_FILE* of_library(uint32_t record, const char* library) const;

  HDB_SOURCE_COMPONENT_COL m_components;
  std::unique_ptr<HDB_INSTANCE_NAME> m_root;
  std::vector<std::unique_ptr<HDB_SOURCE_FILE>> m_files;
  std::vector<std::unique_ptr<HDB_ENTITY>> m_entities;
  // The index is flat: each record's absolute path is a stretch of one text,
  // and the index holds the first record of each path. A project of
  // thousands of files then costs no map node, key string or list per file.
  static constexpr uint32_t NO_RECORD = GEN_RECORD_INDEX::NONE;
  struct FILE_KEY {
    size_t offset;  // of the absolute path in m_full_paths
    uint32_t size;
    uint32_t next;  // the next record at the same path, or NO_RECORD
  };
  std::string_view key_text(uint32_t record) const {
    return {m_full_paths.data() + m_keys[record].offset, m_keys[record].size};
  }
  static uint32_t hash_of(std::string_view path) { return uint32_t(std::hash<std::string_view>()(path)); }
  mutable std::string m_full_paths;
  mutable std::vector<FILE_KEY> m_keys;  // one a record, in m_files' order
  mutable GEN_RECORD_INDEX m_index;
  mutable std::string m_indexed_cwd;
  mutable std::string m_cwd;
  mutable std::string m_full_path;
  mutable bool m_relative_files = false;
  // The newest entity of each library and name, looked up by the two texts
  // without building a key; the entities of one library and name all come
  // from one source file, so the newest stands for them all.
  struct ENTITY_KEY {
    std::string_view library;
    std::string_view name;
  };
  static ENTITY_KEY key_of(const HDB_ENTITY* entity);
  struct ENTITY_KEY_HASH {
    using is_transparent = void;
    size_t operator()(const ENTITY_KEY& key) const;
    size_t operator()(const HDB_ENTITY* entity) const;
  };
  struct ENTITY_KEY_EQUAL {
    using is_transparent = void;
    bool operator()(const ENTITY_KEY& a, const ENTITY_KEY& b) const;
    bool operator()(const HDB_ENTITY* a, const HDB_ENTITY* b) const;
    bool operator()(const ENTITY_KEY& a, const HDB_ENTITY* b) const;
    bool operator()(const HDB_ENTITY* a, const ENTITY_KEY& b) const;
  };
  std::unordered_set<HDB_ENTITY*, ENTITY_KEY_HASH, ENTITY_KEY_EQUAL> m_newest_entities;
  std::unique_ptr<HDB_TYPE_DB> m_type_db;
};
