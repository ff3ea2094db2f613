// The widths a top's parameter values give the vectors its elaboration
// builds, checked before the engine runs: a value that makes one wider than
// the kit holds a vector (2**20 bits) never reaches the engine, which would
// wrap the width around or exhaust itself building it. The check walks the
// hierarchy's items as the elaboration does, with every parameter's value as
// its type holds it: a declaration in a generate branch the values do not take,
// in a function, or under a condition the kit cannot evaluate is not known
// to be built and stays the engine's; a memory's depth is no vector's width.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/InstanceValues.h"
#include "verific/util/LineFile.h"

namespace Verific {

class VeriModule;

// The parameters a unit's text names anywhere but in their own declaration
// (all of them when it holds an escaped name, which may be any): one named
// nowhere else takes part in no value folded in the unit.
struct NAMED_PARAMETERS {
  bool all = false;
  std::unordered_set<std::string_view> names;
  bool Names(std::string_view name) const { return all || names.count(name) != 0; }
};
NAMED_PARAMETERS NamedParameters(const ELAB_TOKENS& tokens, const VeriModule& unit);

// A unit's parameter values in declaration order, each as its type holds
// it: the value given (name, value as a Verilog literal) for a parameter,
// else its default; one of unknown's, one named does not name (when
// given), and a value the kit cannot fold or type, is left out.
PARAMETER_VALUES UnitParameterValues(WALK_UNIT_TEXTS& texts, const VeriModule& unit,
                                     const std::vector<std::pair<std::string, std::string>>& given,
                                     const std::unordered_set<std::string>& unknown = {},
                                     const NAMED_PARAMETERS* named = nullptr);

// The place of the first packed range of a declaration the elaboration of
// the top with the overrides (name, value as a Verilog literal) builds, in
// the top or a unit below it, that makes a vector wider than 2**20 bits
// where the top's defaults do not; 0 when there is none. The defaults are
// worked out only when the overrides make such a vector.
linefile_type AbsurdWidth(WALK_UNIT_TEXTS& texts, const VeriModule& top,
                          const std::vector<std::pair<std::string, std::string>>& overrides);

}  // namespace Verific
