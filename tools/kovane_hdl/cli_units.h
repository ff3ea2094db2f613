// Design units of the analysed project by name.
#pragma once

#include <list>
#include <string>

class HDB_ENTITY;

// The unit of that name: its exact name first, then (as VHDL names are) any case.
HDB_ENTITY* cli_find_unit(const std::list<HDB_ENTITY*>& units, const std::string& name);
