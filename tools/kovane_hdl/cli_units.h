// Design units of the analysed project by name.
#pragma once

#include <list>
#include <string>
#include <unordered_map>

class HDB_ENTITY;

// The units looked up by name without a walk of the list: a design of many
// units asks once per instance.
class CLI_UNITS {
 public:
  explicit CLI_UNITS(const std::list<HDB_ENTITY*>& units);
  // The unit of that name: its exact name first, then (as VHDL names are) any
  // case; the first of the list of each.
  HDB_ENTITY* find(const std::string& name) const;

 private:
  std::unordered_map<std::string, HDB_ENTITY*> m_exact;
  std::unordered_map<std::string, HDB_ENTITY*> m_any_case;  // VHDL units, by their name in lower case
};

// One lookup in the list.
HDB_ENTITY* cli_find_unit(const std::list<HDB_ENTITY*>& units, const std::string& name);
