/*
 * Builds design units and entities. A unit clones the caller's location and keeps the file pointer
 * as given. An entity adds an elaborator pointer and a list of ports addressed by name.
 */
#include "host/hdb/hdb_design_unit.h"

#include "host/hdb/hdb_type.h"

HDB_DESIGN_UNIT::HDB_DESIGN_UNIT(HDB_SOURCE_FILE* file, const MSG_LOCATION_SCHEMA* location, const std::string& name,
                                 TYPE type, const std::string& library)
    : m_file(file),
      m_location(location ? location->clone() : nullptr),
      m_name(name),
      m_type(type),
      m_library(library) {}

HDB_DESIGN_UNIT::~HDB_DESIGN_UNIT() = default;

HDB_ENTITY::HDB_ENTITY(HDB_SOURCE_FILE* file, const MSG_LOCATION_SCHEMA* location, const std::string& name,
                       BASEX_ELABORATOR* elaborator, TYPE type, const std::string& library)
    : HDB_DESIGN_UNIT(file, location, name, type, library), m_elaborator(elaborator) {}

// A plain entity owns no elaborator, so it frees nothing and answers false.
bool HDB_ENTITY::release_elaborator() { return false; }

HDB_ENTITY* HDB_ENTITY::clone_entity() const {
  // get_location hands over the unit's own copy, which the new unit's constructor clones again, so
  // the two never share one.
  return new HDB_ENTITY(get_file(), get_location(), get_name(), nullptr, get_type(), get_library());
}

const HDB_ENTITY::PORT* HDB_ENTITY::create_port(const std::string& name, int direction, const HDB_TYPE* type) {
  // Linear search by name. A same-named port is overwritten in place and keeps its position.
  // Otherwise the port is appended, which can move the vector and invalidate port pointers handed
  // out earlier.
  for (PORT& port : m_ports)
    if (port.name == name) return &(port = PORT{name, direction, type});
  m_ports.push_back({name, direction, type});
  return &m_ports.back();
}

void HDB_ENTITY::dump_debug_file(std::ostream& out) const {
  static constexpr const char* kDirections[] = {"input", "output", "inout"};
  out << "entity " << get_library() << '.' << get_name() << '\n';
  for (const PORT& port : m_ports) {
    // A direction outside 0 to 2 prints "unknown" rather than indexing past the table; a null type
    // prints "untyped".
    const bool known = port.direction >= 0 && port.direction <= 2;
    out << "  " << port.name << ' ' << (known ? kDirections[port.direction] : "unknown") << ' '
        << (port.type ? '"' + port.type->get_text() + '"' : std::string("untyped")) << '\n';
  }
}
