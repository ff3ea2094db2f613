// The host's elaboration context: what a front end asks about the design unit
// it elaborates, and where it hands its results. The host implements it for
// each elaboration request; BASEX_ELABORATE_RECORD (basex_elaborate_record.h)
// is an implementation that keeps everything it is told, for tests and the
// command-line host.
#pragma once

class CDB_SGATE_COMPONENT;
class DMS_DESIGN_HANDLE;
class HDB_DESIGN_UNIT;
class HDB_OPTION;
class MSG_POST;
class MSG_TEXT_LOCATION_SCHEMA;
class UDM_MODULE;

class BASEX_ELABORATE_INFO {
 public:
  BASEX_ELABORATE_INFO() = default;
  virtual ~BASEX_ELABORATE_INFO();
  BASEX_ELABORATE_INFO(const BASEX_ELABORATE_INFO&) = delete;
  BASEX_ELABORATE_INFO& operator=(const BASEX_ELABORATE_INFO&) = delete;

  // ---- UDM conversion ----
  // The design unit being elaborated, or null.
  virtual HDB_DESIGN_UNIT* get_entity() const = 0;
  // The project option of that section type and id, or null.
  virtual HDB_OPTION* get_option(int section_type, int option_id) const = 0;
  // State machines of this request are to stay logic.
  virtual bool keep_state_machines_as_logic() const = 0;
  // The host's interned copy of a name, made from the name, a second text
  // the name belongs to (or null) and a separator (or null); a separator
  // makes a name distinct from the plain one. The three numbers are the
  // host's bookkeeping; the library passes 0. Null for a null name. The text
  // lives as long as the context.
  virtual const char* make_name(const char* name, const char* second, const char* separator, int, int, int) = 0;
  // Takes the message over and posts it.
  virtual void post_message(MSG_POST* message) = 0;
  virtual void set_netlist_created(bool created) = 0;
  // The source location of a name; takes the location over.
  virtual void register_name_location(const char* name, MSG_TEXT_LOCATION_SCHEMA* location) = 0;
  // Fills the handle of the design being elaborated into.
  virtual void get_design_handle(DMS_DESIGN_HANDLE* handle) const = 0;
  // The gate-netlist component this request elaborates, and the component
  // whose netlist holds its instance; null for the unit elaborated from the
  // top (and for a component of the top netlist's parent).
  virtual CDB_SGATE_COMPONENT* get_component() const = 0;
  virtual CDB_SGATE_COMPONENT* get_parent_component() const = 0;
  // The UDM module made or found for the request; the database keeps it.
  virtual void set_udm_module(UDM_MODULE* module) = 0;
};
