#include "host/hdb/hdb_design_unit.h"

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

bool HDB_ENTITY::release_elaborator() { return false; }

HDB_ENTITY* HDB_ENTITY::clone_entity() const {
  return new HDB_ENTITY(get_file(), get_location(), get_name(), nullptr, get_type(), get_library());
}
