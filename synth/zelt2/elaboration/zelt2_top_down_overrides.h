// Parameter overrides of the top unit: the parameters (generics) the unit
// declares, the values the host gives for them through the elaboration
// context, and the map of HDL literals the kit applies while elaborating.
#pragma once

#include <string>
#include <vector>

#include "verific/containers/Map.h"

class BASEX_ELABORATE_INFO;

namespace Verific {
class VhdlIdDef;
}

// Parameter or generic name -> HDL literal. Both are kit strings that the
// map's user frees with zelt2_free_overrides.
using ZELT2_OVERRIDES = Verific::StringMap<const char*>;

// The generics of a VHDL unit's entity (of the entity a configuration
// configures) in declaration order, found in the library, else in any
// library. An internal error when the kit does not know the unit.
void zelt2_expected_generics_vhdl(const char* unit, const char* library, std::vector<Verific::VhdlIdDef*>& generics);

// Enter a literal for each expected name the host gives a value for. Names
// that differ only in case get error 14495 and are still entered. False when
// a value was refused: its error is posted and the unit must not be
// elaborated with the map.
bool zelt2_fill_verilog_overrides(const std::vector<std::string>& expected, ZELT2_OVERRIDES* overrides,
                                  BASEX_ELABORATE_INFO* info);
bool zelt2_fill_vhdl_overrides(const std::vector<Verific::VhdlIdDef*>& expected, ZELT2_OVERRIDES* overrides,
                               BASEX_ELABORATE_INFO* info);

// Frees the keys and literals and empties the map.
void zelt2_free_overrides(ZELT2_OVERRIDES* overrides);
