/*
 * Indexes the unit list twice, by exact name and, for units other than Verilog modules, by
 * lower-cased name; a lookup tries the exact map and then the lower-cased one.
 */
#include "cli_units.h"

#include "host/gen/gen_string.h"
#include "host/hdb/hdb_design_unit.h"

CLI_UNITS::CLI_UNITS(const std::list<HDB_ENTITY*>& units) {
  for (HDB_ENTITY* unit : units) {
    // emplace keeps an existing entry, so the first unit of a repeated name wins.
    m_exact.emplace(unit->get_name(), unit);
    if (unit->get_type() != HDB_DESIGN_UNIT::VERILOG_MODULE) m_any_case.emplace(gen_tolower(unit->get_name()), unit);
  }
}

HDB_ENTITY* CLI_UNITS::find(const std::string& name) const {
  if (const auto found = m_exact.find(name); found != m_exact.end()) return found->second;
  const auto found = m_any_case.find(gen_tolower(name));
  return found != m_any_case.end() ? found->second : nullptr;
}

HDB_ENTITY* cli_find_unit(const std::list<HDB_ENTITY*>& units, const std::string& name) {
  // Builds both maps for this single lookup.
  return CLI_UNITS(units).find(name);
}
