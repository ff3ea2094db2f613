// The host's elaboration context: what a front end asks about the design unit
// it elaborates, and where it hands its results. The host implements it for
// each elaboration request; BASEX_ELABORATE_RECORD (basex_elaborate_record.h)
// is an implementation that keeps everything it is told, for tests and the
// command-line host.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <string>

class CDB_SGATE_COMPONENT;
class CDB_SGATE_HIERARCHY;
class CDB_SGATE_IO;
class CDB_SGATE_NETLIST;
class CMP_FACADE;
class DMS_DESIGN_HANDLE;
class HDB_DESIGN_UNIT;
class HDB_INSTANCE_NAME;
class HDB_NAMESPACE;
class HDB_OPTION;
class MSG_POST;
class MSG_TEXT_LOCATION_SCHEMA;
class UDM_MODULE;
struct HDB_ASSIGNMENT_STATEMENT;

class BASEX_ELABORATE_INFO {
 public:
  BASEX_ELABORATE_INFO() = default;
  virtual ~BASEX_ELABORATE_INFO();
  BASEX_ELABORATE_INFO(const BASEX_ELABORATE_INFO&) = delete;
  BASEX_ELABORATE_INFO& operator=(const BASEX_ELABORATE_INFO&) = delete;

  // ---- Gate-netlist conversion ----
  // The design unit being elaborated, or null.
  virtual HDB_DESIGN_UNIT* get_entity() const = 0;
  // The project option of that section type and id, or null.
  virtual HDB_OPTION* get_option(int section_type, int option_id) const = 0;
  // The host's opaque conversion state of this request.
  virtual void* get_conversion_context() = 0;
  // State machines of this request are to stay logic.
  virtual bool keep_state_machines_as_logic() const = 0;
  virtual HDB_NAMESPACE* get_settings_namespace() const = 0;
  // The instance being elaborated, or null.
  virtual const HDB_INSTANCE_NAME* get_instance_name() const = 0;
  // The host's copy of a name, made from the name, a second text the name
  // belongs to (or null) and a separator (or null); a separator makes a name
  // distinct from the plain one. The three numbers are the host's
  // bookkeeping; the library passes 0. Null for a null name. The text lives
  // at least as long as the context; what keeps it longer copies it.
  virtual const char* make_name(const char* name, const char* second, const char* separator, int, int, int) = 0;
  // Takes the message over and posts it.
  virtual void post_message(MSG_POST* message) = 0;
  // A parameter (generic) of the unit with its value and the host's value
  // kind; the library passes false for both flags.
  virtual void register_parameter(const char* name, const char* value, unsigned kind, bool is_default,
                                  bool is_hidden) = 0;
  // A port node of the netlist with its default code (1 gnd, 2 vcc); the
  // library passes false for the flag.
  virtual void register_io_node(CDB_SGATE_NETLIST* netlist, CDB_SGATE_IO* node, int default_code, bool is_global) = 0;
  // How many more port nodes are about to come, so that what keeps them is
  // made large enough once.
  virtual void expect_io_nodes(size_t count) { (void)count; }
  // The source location of a name; takes the location over.
  virtual void register_name_location(const char* name, MSG_TEXT_LOCATION_SCHEMA* location) = 0;
  // A bus with its dimension count and (left, right) ranges, outermost first.
  virtual void register_bus(const char* name, unsigned depth, const std::vector<std::pair<int, int>>& ranges) = 0;
  virtual void set_instance_assignment(const char* name, int id, const char* value) = 0;
  virtual void set_entity_assignment(int id, const char* value) = 0;
  // An attribute the conversion did not apply, with the outcome code; the
  // location and object name may be null.
  virtual void report_unused_attribute(const char* name, const char* value, const MSG_TEXT_LOCATION_SCHEMA* location,
                                       int outcome, const char* object) = 0;
  // Takes the hierarchy over; a hierarchy set earlier is dropped.
  virtual void set_sgate_hierarchy(CDB_SGATE_HIERARCHY* hierarchy) = 0;
  virtual CDB_SGATE_HIERARCHY* get_sgate_hierarchy() const = 0;
  virtual void set_netlist_created(bool created) = 0;
  // A parameter value of the request by name or, for a position of 0 and
  // more, by position; the value's kind goes to *kind when given. Null when
  // there is none.
  virtual const char* get_parameter_value(const char* name, int position, unsigned* kind) const = 0;

  // ---- Side outputs ----
  // The project namespace of the request.
  virtual HDB_NAMESPACE* get_namespace() const = 0;
  // The compiler facade of the current compilation.
  virtual CMP_FACADE* get_compiler_facade() const = 0;

  // ---- Elaboration request ----
  // The unit is elaborated for a hierarchy the user did not write (an IP's
  // inner hierarchy, for instance).
  virtual bool is_non_user_hierarchy() const = 0;
  // Where debug dumps of this request go, and the base of their file names.
  virtual std::string get_dump_directory() const = 0;
  virtual std::string get_dump_name() const = 0;

  // ---- UDM conversion ----
  // Fills the handle of the design being elaborated into.
  virtual void get_design_handle(DMS_DESIGN_HANDLE* handle) const = 0;
  // The gate-netlist component this request elaborates, and the component
  // whose netlist holds its instance; null for the unit elaborated from the
  // top (and for a component of the top netlist's parent).
  virtual CDB_SGATE_COMPONENT* get_component() const = 0;
  virtual CDB_SGATE_COMPONENT* get_parent_component() const = 0;
  // The UDM module made or found for the request; the database keeps it.
  virtual void set_udm_module(UDM_MODULE* module) = 0;

  // ---- HDL attributes and port types ----
  // Applies the assignments a design wrote as text to the design unit, or to
  // the named node of its gate netlist. False when the host refuses the text:
  // it then applies none of it and posts an error at the location (when
  // given). With a statement list the host applies nothing: it answers the
  // statements it parsed (an object text's name the object as their target),
  // for the caller to record.
  virtual bool apply_entity_assignment_text(const char* text, const MSG_TEXT_LOCATION_SCHEMA* location,
                                            std::vector<HDB_ASSIGNMENT_STATEMENT>* statements) = 0;
  virtual bool apply_object_assignment_text(const char* object, const char* text,
                                            const MSG_TEXT_LOCATION_SCHEMA* location,
                                            std::vector<HDB_ASSIGNMENT_STATEMENT>* statements) = 0;
  // The unit's ports are to be entered with their types into its design-unit
  // record and the project's type database.
  virtual bool port_type_registration_enabled() const = 0;
};
