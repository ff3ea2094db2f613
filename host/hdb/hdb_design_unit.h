// Design units of the hierarchy database: a unit names its source file, its
// place in it, its name, kind and library. An entity is a unit the host can
// elaborate; it carries the elaborator the host attaches to it.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/msg/msg_base.h"

class BASEX_ELABORATOR;
class HDB_SOURCE_FILE;
class HDB_TYPE;
class ZELT_ENTITY;

class HDB_DESIGN_UNIT {
 public:
  enum TYPE : int { UNKNOWN_UNIT = 0, VHDL_UNIT = 1, VERILOG_MODULE = 4 };

  // The location is copied; the source file belongs to the namespace.
  HDB_DESIGN_UNIT(HDB_SOURCE_FILE* file, const MSG_LOCATION_SCHEMA* location, const std::string& name, TYPE type,
                  const std::string& library);
  virtual ~HDB_DESIGN_UNIT();
  HDB_DESIGN_UNIT(const HDB_DESIGN_UNIT&) = delete;
  HDB_DESIGN_UNIT& operator=(const HDB_DESIGN_UNIT&) = delete;

  HDB_SOURCE_FILE* get_file() const { return m_file; }
  // Null when the unit was made without one.
  const MSG_LOCATION_SCHEMA* get_location() const { return m_location.get(); }
  const std::string& get_name() const { return m_name; }
  TYPE get_type() const { return m_type; }
  const std::string& get_library() const { return m_library; }

 private:
  HDB_SOURCE_FILE* m_file;
  std::unique_ptr<MSG_LOCATION_SCHEMA> m_location;
  std::string m_name;
  TYPE m_type;
  std::string m_library;
};

class HDB_ENTITY : public HDB_DESIGN_UNIT {
 public:
  HDB_ENTITY(HDB_SOURCE_FILE* file, const MSG_LOCATION_SCHEMA* location, const std::string& name,
             BASEX_ELABORATOR* elaborator, TYPE type, const std::string& library);

  BASEX_ELABORATOR* get_elaborator() const { return m_elaborator; }
  // Attaches an elaborator; a front end's entity takes it over, a plain
  // entity only refers to it.
  void set_elaborator(BASEX_ELABORATOR* elaborator) { m_elaborator = elaborator; }
  // Frees the attached elaborator when the entity owns it; answers whether
  // it did. A plain entity owns none.
  virtual bool release_elaborator();

  virtual ZELT_ENTITY* dynamic_cast_to_ZELT_ENTITY() { return nullptr; }
  virtual const ZELT_ENTITY* dynamic_cast_to_ZELT_ENTITY() const { return nullptr; }

  // A new entity of the same file, location, name, kind and library, with
  // no elaborator; the caller owns it.
  virtual HDB_ENTITY* clone_entity() const;

  // ---- Ports with their types ----
  // Directions: 0 input, 1 output, 2 inout.
  struct PORT {
    std::string name;
    int direction;
    const HDB_TYPE* type;  // a type of the project's type database
  };
  // Appends a port; a port of that name made earlier is replaced in its place.
  const PORT* create_port(const std::string& name, int direction, const HDB_TYPE* type);
  const std::vector<PORT>& get_ports() const { return m_ports; }
  // One line per port: its name, direction and type's text.
  void dump_debug_file(std::ostream& out) const;

 protected:
  BASEX_ELABORATOR* m_elaborator;

 private:
  friend class HDB_NAMESPACE;

  std::vector<PORT> m_ports;
  // Set once a namespace has taken the entity over.
  bool m_taken = false;
};
