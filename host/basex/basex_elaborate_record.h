// An elaboration context that keeps what it is told: the settings of the
// request are set by its owner, and everything the front end registers or
// hands over is recorded in order. Tests and the command-line host use it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/basex/basex_elaborate_info.h"
#include "host/basex/basex_name_pool.h"
#include "host/hdb/hdb_option.h"

class DMS_DESIGN;

class BASEX_ELABORATE_RECORD : public BASEX_ELABORATE_INFO {
 public:
  struct NAME_LOCATION {
    std::string name;
    std::string file;
    int line = 0;
    int column = 0;
  };

  BASEX_ELABORATE_RECORD();
  ~BASEX_ELABORATE_RECORD() override;

  // ---- The request's settings ----
  void set_entity(HDB_DESIGN_UNIT* entity) { m_entity = entity; }
  // Takes the option over.
  void add_option(int section_type, HDB_OPTION* option);
  void set_keep_state_machines_as_logic(bool keep) { m_keep_state_machines = keep; }
  // The design the handle refers to (null: none).
  void set_design(DMS_DESIGN* design) { m_design = design; }
  void set_component(CDB_SGATE_COMPONENT* component, CDB_SGATE_COMPONENT* parent) {
    m_component = component;
    m_parent_component = parent;
  }

  // ---- BASEX_ELABORATE_INFO ----
  HDB_DESIGN_UNIT* get_entity() const override { return m_entity; }
  HDB_OPTION* get_option(int section_type, int option_id) const override;
  bool keep_state_machines_as_logic() const override { return m_keep_state_machines; }
  // The name, followed by the separator when one is given.
  const char* make_name(const char* name, const char* second, const char* separator, int, int, int) override;
  void post_message(MSG_POST* message) override;
  void set_netlist_created(bool created) override {
    m_netlist_created = created;
    ++m_netlist_created_calls;
  }
  void register_name_location(const char* name, MSG_TEXT_LOCATION_SCHEMA* location) override;
  void get_design_handle(DMS_DESIGN_HANDLE* handle) const override;
  CDB_SGATE_COMPONENT* get_component() const override { return m_component; }
  CDB_SGATE_COMPONENT* get_parent_component() const override { return m_parent_component; }
  void set_udm_module(UDM_MODULE* module) override {
    m_udm_module = module;
    ++m_udm_modules_set;
  }

  // ---- What was recorded ----
  unsigned make_name_calls() const { return m_make_name_calls; }
  const std::vector<NAME_LOCATION>& name_locations() const { return m_name_locations; }
  unsigned posted_messages() const { return m_posted; }
  unsigned posted_errors() const { return m_posted_errors; }
  bool netlist_created() const { return m_netlist_created; }
  unsigned netlist_created_calls() const { return m_netlist_created_calls; }
  UDM_MODULE* udm_module() const { return m_udm_module; }
  unsigned udm_modules_set() const { return m_udm_modules_set; }

 private:
  HDB_DESIGN_UNIT* m_entity = nullptr;
  std::map<std::pair<int, int>, std::unique_ptr<HDB_OPTION>> m_options;
  bool m_keep_state_machines = false;
  DMS_DESIGN* m_design = nullptr;
  CDB_SGATE_COMPONENT* m_component = nullptr;
  CDB_SGATE_COMPONENT* m_parent_component = nullptr;

  BASEX_NAME_POOL m_names;
  unsigned m_make_name_calls = 0;
  unsigned m_posted = 0;
  unsigned m_posted_errors = 0;
  std::vector<NAME_LOCATION> m_name_locations;
  bool m_netlist_created = false;
  unsigned m_netlist_created_calls = 0;
  UDM_MODULE* m_udm_module = nullptr;
  unsigned m_udm_modules_set = 0;
};
