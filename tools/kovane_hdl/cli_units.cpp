#include "cli_units.h"

#include <strings.h>

#include "host/hdb/hdb_design_unit.h"

HDB_ENTITY* cli_find_unit(const std::list<HDB_ENTITY*>& units, const std::string& name) {
  for (HDB_ENTITY* unit : units)
    if (unit->get_name() == name) return unit;
  for (HDB_ENTITY* unit : units)
    if (unit->get_type() != HDB_DESIGN_UNIT::VERILOG_MODULE && strcasecmp(unit->get_name().c_str(), name.c_str()) == 0)
      return unit;
  return nullptr;
}
