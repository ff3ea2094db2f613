// The design-model side of the host: a design with its UDM database and the
// database's lookup cache, the handle through which front ends reach it, the
// design-model mode flag, and the full names of design-model traits.
#pragma once

#include <memory>
#include <string>

class DDM_LIBRARY_MANAGER;
class UDM_DB;
class UDM_DB_CACHE;

class DMS_DESIGN {
 public:
  // An open design; with_udm false makes one without a UDM database.
  explicit DMS_DESIGN(bool with_udm = true);
  ~DMS_DESIGN();
  DMS_DESIGN(const DMS_DESIGN&) = delete;
  DMS_DESIGN& operator=(const DMS_DESIGN&) = delete;

  bool is_open() const { return m_open; }
  void close() { m_open = false; }
  UDM_DB* get_udm_db() const { return m_db.get(); }
  UDM_DB_CACHE* get_udm_db_cache() const { return m_cache.get(); }

 private:
  bool m_open = true;
  std::unique_ptr<UDM_DB> m_db;
  std::unique_ptr<UDM_DB_CACHE> m_cache;
};

// A copyable reference to a design; a default handle refers to none.
class DMS_DESIGN_HANDLE {
 public:
  DMS_DESIGN_HANDLE() = default;
  explicit DMS_DESIGN_HANDLE(DMS_DESIGN* design) : m_design(design) {}

  bool is_db_open() const { return m_design && m_design->is_open(); }
  bool udm_db_available() const { return is_db_open() && m_design->get_udm_db(); }
  UDM_DB* get_udm_db() const { return m_design ? m_design->get_udm_db() : nullptr; }
  UDM_DB_CACHE* get_udm_db_cache() const { return m_design ? m_design->get_udm_db_cache() : nullptr; }

 private:
  DMS_DESIGN* m_design = nullptr;
};

// The library manager of primitive modules for a database's designs; with a
// null database the one manager shared by all databases. Never null.
DDM_LIBRARY_MANAGER* dms_get_lib_manager(UDM_DB* db);

// Whether the host runs in design-model mode; off unless set.
class DCL_STATE_MANAGER {
 public:
  static bool is_dni_mode();
  static void set_dni_mode(bool on);
};

// The full name of a design-model trait: its tool prefix, the word of its
// kind and its own name, joined with ':' ("KIS:FLOW:name" for kind 8).
class DCL_TRAIT_NAME {
 public:
  DCL_TRAIT_NAME(int kind, const char* tool, const char* name);
  const std::string& get_full_name_str() const { return m_full_name; }

 private:
  std::string m_full_name;
};
