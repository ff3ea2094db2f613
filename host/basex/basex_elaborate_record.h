// An elaboration context that keeps what it is told: the settings of the
// request are set by its owner, and everything the front end registers or
// hands over is recorded in order. Tests and the command-line host use it.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "host/basex/basex_elaborate_info.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/hdb/hdb_option.h"
#include "host/osi/osi_huge_pages.h"

class DMS_DESIGN;
class OSI_JSON_WRITER;

class BASEX_ELABORATE_RECORD : public BASEX_ELABORATE_INFO {
 public:
  // An entity may have tens of thousands: the texts live in the record's
  // blocks.
  struct PARAMETER {
    std::string_view name;
    std::string_view value;
    unsigned kind = 0;
  };
  // One per port bit: the name lives in the record's blocks.
  struct IO_NODE {
    const char* name = "";
    int default_code = 0;
  };
  // A large design registers a location per node: the texts live in the
  // record's blocks, each file's name once.
  struct NAME_LOCATION {
    std::string_view name;
    std::string_view file;
    int line = 0;
    int column = 0;
  };
  struct BUS {
    std::string name;
    unsigned depth = 0;
    std::vector<std::pair<int, int>> ranges;
  };
  struct ASSIGNMENT {
    std::string target;  // empty for an entity assignment
    int id = 0;
    std::string value;
  };
  struct UNUSED_ATTRIBUTE {
    std::string name;
    std::string value;
    int outcome = 0;
    std::string object;
  };

  BASEX_ELABORATE_RECORD();
  ~BASEX_ELABORATE_RECORD() override;

  // ---- The request's settings ----
  void set_entity(HDB_DESIGN_UNIT* entity) { m_entity = entity; }
  // Takes the option over.
  void add_option(int section_type, HDB_OPTION* option);
  void set_conversion_context(void* context) { m_conversion_context = context; }
  void set_keep_state_machines_as_logic(bool keep) { m_keep_state_machines = keep; }
  void set_settings_namespace(HDB_NAMESPACE* ns) { m_settings_namespace = ns; }
  void set_instance_name(const HDB_INSTANCE_NAME* instance) { m_instance_name = instance; }
  // A value for get_parameter_value by name (position ignored), or by
  // position (name null). A request finds a value by its name first.
  void set_parameter_value(const char* name, int position, const char* value, unsigned kind);
  void set_namespace(HDB_NAMESPACE* ns) { m_namespace = ns; }
  void set_compiler_facade(CMP_FACADE* facade) { m_facade = facade; }
  void set_non_user_hierarchy(bool non_user) { m_non_user_hierarchy = non_user; }
  void set_dump_location(const std::string& directory, const std::string& name) {
    m_dump_directory = directory;
    m_dump_name = name;
  }
  void set_port_type_registration(bool enabled) { m_port_type_registration = enabled; }

  // The design the handle refers to (null: none), and the component elaborated
  // with the one whose netlist holds it.
  void set_design(DMS_DESIGN* design) { m_design = design; }
  void set_component(CDB_SGATE_COMPONENT* component, CDB_SGATE_COMPONENT* parent) {
    m_component = component;
    m_parent_component = parent;
  }

  // ---- BASEX_ELABORATE_INFO ----
  HDB_DESIGN_UNIT* get_entity() const override { return m_entity; }
  // An option added to the record, else the option of the namespace's
  // section of that type (named "").
  HDB_OPTION* get_option(int section_type, int option_id) const override;
  void* get_conversion_context() override { return m_conversion_context; }
  bool keep_state_machines_as_logic() const override { return m_keep_state_machines; }
  HDB_NAMESPACE* get_settings_namespace() const override { return m_settings_namespace; }
  const HDB_INSTANCE_NAME* get_instance_name() const override { return m_instance_name; }
  // A copy of the name, followed by the separator when one is given, that
  // lives as long as the context. A second text (a component's cell) comes
  // first, joined with ":" ("cell:instance", the form hierarchy names and
  // the UDM conversion read a component's unit from), and is also kept
  // apart (second_text_of).
  const char* make_name(const char* name, const char* second, const char* separator, int, int, int) override;
  void post_message(MSG_POST* message) override;
  void register_parameter(const char* name, const char* value, unsigned kind, bool, bool) override;
  void register_io_node(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* node, int default_code, bool) override;
  void expect_io_nodes(size_t count) override { m_io_nodes.reserve(m_io_nodes.size() + count); }
  void register_name_location(const char* name, MSG_TEXT_LOCATION_SCHEMA* location) override;
  void register_bus(const char* name, unsigned depth, const std::vector<std::pair<int, int>>& ranges) override;
  void set_instance_assignment(const char* name, int id, const char* value) override;
  void set_entity_assignment(int id, const char* value) override;
  void report_unused_attribute(const char* name, const char* value, const MSG_TEXT_LOCATION_SCHEMA* location,
                               int outcome, const char* object) override;
  void set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) override;
  CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const override { return m_hierarchy.get(); }
  void set_netlist_created(bool created) override { m_netlist_created = created; }
  const char* get_parameter_value(const char* name, int position, unsigned* kind) const override;
  // The namespace set, else the settings namespace.
  HDB_NAMESPACE* get_namespace() const override { return m_namespace ? m_namespace : m_settings_namespace; }
  CMP_FACADE* get_compiler_facade() const override { return m_facade; }
  bool is_non_user_hierarchy() const override { return m_non_user_hierarchy; }
  std::string get_dump_directory() const override { return m_dump_directory; }
  std::string get_dump_name() const override { return m_dump_name; }
  // Assignment texts are parsed as the host does (hdb_assignment_text.h);
  // their statements are recorded as entity or instance assignments.
  bool apply_entity_assignment_text(const char* text, const MSG_TEXT_LOCATION_SCHEMA* location,
                                    std::vector<HDB_ASSIGNMENT_STATEMENT>* statements) override;
  bool apply_object_assignment_text(const char* object, const char* text, const MSG_TEXT_LOCATION_SCHEMA* location,
                                    std::vector<HDB_ASSIGNMENT_STATEMENT>* statements) override;
  bool port_type_registration_enabled() const override { return m_port_type_registration; }

  void get_design_handle(DMS_DESIGN_HANDLE* handle) const override;
  CDB_SGATE_COMPONENT* get_component() const override { return m_component; }
  CDB_SGATE_COMPONENT* get_parent_component() const override { return m_parent_component; }
  void set_udm_module(UDM_MODULE* module) override { m_udm_module = module; }

  // ---- What was recorded ----
  // The second text a made name was last made with, or null.
  const char* second_text_of(const char* made_name) const;
  unsigned make_name_calls() const { return m_make_name_calls; }
  unsigned posted_messages() const { return m_posted; }
  unsigned posted_errors() const { return m_posted_errors; }
  const std::vector<PARAMETER>& parameters() const { return m_parameters; }
  const std::vector<IO_NODE>& io_nodes() const { return m_io_nodes; }
  // In blocks, made with the first location: a vector doubling through huge
  // pages kept every smaller copy mapped, and an empty deque still holds a
  // block (a design of many small netlists has a record per netlist).
  using NAME_LOCATIONS = std::deque<NAME_LOCATION>;
  const NAME_LOCATIONS& name_locations() const;
  const std::vector<BUS>& buses() const { return m_buses; }
  // Instance and entity assignments in the order they were set.
  const std::vector<ASSIGNMENT>& assignments() const { return m_assignments; }
  const std::vector<UNUSED_ATTRIBUTE>& unused_attributes() const { return m_unused_attributes; }
  unsigned hierarchies_set() const { return m_hierarchies_set; }
  bool netlist_created() const { return m_netlist_created; }
  UDM_MODULE* udm_module() const { return m_udm_module; }
  // The caller owns the hierarchy from now on.
  CDB_SGATE_HIERARCHY* release_sgate_hierarchy() { return m_hierarchy.release(); }

  // The hierarchy (null when none) and everything registered, as JSON, its
  // members in name order; the format is described in the repository's
  // README.
  void write_json(OSI_JSON_WRITER& out) const;
  // The same document read back, for tests.
  nlohmann::json to_json() const;

  // The host's error for a refused assignment text.
  static constexpr unsigned kInvalidAssignmentTextId = 12001;

 private:
  bool apply_assignment_text(const char* object, const char* text, const MSG_TEXT_LOCATION_SCHEMA* location,
                             std::vector<HDB_ASSIGNMENT_STATEMENT>* statements);

  // Made names, in blocks freed with the context.
  // Names of a large netlist run to megabytes: their blocks grow to huge
  // pages, as the pools' chunks do. Most netlists name a few nodes, and a
  // design of many small ones keeps a record of each: the first blocks are
  // a page or a few.
  class NAME_BLOCKS {
   public:
    const char* copy(const char* text, const char* suffix);

   private:
    std::vector<OSI_HUGE_BLOCK> m_blocks;
    char* m_cursor = nullptr;
    size_t m_left = 0;
  };

  HDB_DESIGN_UNIT* m_entity = nullptr;
  std::map<std::pair<int, int>, std::unique_ptr<HDB_OPTION>> m_options;
  void* m_conversion_context = nullptr;
  bool m_keep_state_machines = false;
  HDB_NAMESPACE* m_settings_namespace = nullptr;
  const HDB_INSTANCE_NAME* m_instance_name = nullptr;
  std::map<std::pair<std::string, int>, std::pair<std::string, unsigned>> m_parameter_values;
  HDB_NAMESPACE* m_namespace = nullptr;
  CMP_FACADE* m_facade = nullptr;
  bool m_port_type_registration = false;
  bool m_non_user_hierarchy = false;
  std::string m_dump_directory = ".";
  std::string m_dump_name;

  NAME_BLOCKS m_names;
  std::map<std::string, std::string> m_second_texts;
  unsigned m_make_name_calls = 0;
  // The last name made: a port node named by it is registered without a
  // second copy.
  const char* m_last_made_name = nullptr;
  unsigned m_posted = 0;
  unsigned m_posted_errors = 0;
  std::vector<PARAMETER> m_parameters;
  std::vector<IO_NODE> m_io_nodes;
  // One entry per named instance; none until the first.
  std::unique_ptr<NAME_LOCATIONS> m_name_locations;
  std::unordered_set<std::string> m_location_files;
  std::string_view m_last_location_file;
  std::vector<BUS> m_buses;
  std::vector<ASSIGNMENT> m_assignments;
  std::vector<UNUSED_ATTRIBUTE> m_unused_attributes;
  std::unique_ptr<CDB_SGATE_HIERARCHY> m_hierarchy;
  unsigned m_hierarchies_set = 0;
  bool m_netlist_created = false;
  DMS_DESIGN* m_design = nullptr;
  CDB_SGATE_COMPONENT* m_component = nullptr;
  CDB_SGATE_COMPONENT* m_parent_component = nullptr;
  UDM_MODULE* m_udm_module = nullptr;
};
