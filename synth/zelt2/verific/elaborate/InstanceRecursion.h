// Recursive instantiation that never ends, found in the kit's own parse
// before any engine runs. The walk follows each top's hierarchy as (unit,
// parameter values) pairs, in both languages, evaluating generate
// conditions where the kit can, and refuses only what it proves: on a path
// whose every instance exists (outside generate constructs, or under
// conditions it found true), a unit met again through instances outside
// any generate construct, a pair met again with every value known, or a
// unit entered more than kMaxInstanceDepth times. Whatever rests on a value
// or a condition the kit cannot tell is left to the engines, which end
// such a recursion themselves with a message at its instance.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/VhdlSide.h"
#include "verific/util/LineFile.h"

namespace Verific {

class UNIT_TOKEN_CACHE;
class VeriModule;

// The engines elaborate a recursion 1,000 levels deep in seconds (2,000 in
// about twice that); deeper ones are refused: by the walk before they start
// where it knows the values, else by the Verilog engine's hierarchy pass and
// between the two languages' runs.
inline constexpr unsigned kMaxInstanceDepth = 1000;

class HIER_UNIT;

// One instance below a unit, with the unit (and values) it makes.
struct HIER_SITE {
  std::unique_ptr<HIER_UNIT> child;
  std::string instance;
  linefile_type linefile = 0;
  bool unconditional = true;  // outside every generate construct
  bool certain = true;        // exists whatever the values the kit cannot tell
};

// A unit with its parameter values, as far as the kit knows them.
class HIER_UNIT {
 public:
  virtual ~HIER_UNIT() = default;
  virtual const void* Unit() const = 0;
  // The unit and its values; equal keys stand for equal hierarchies below.
  virtual const std::string& Key() const = 0;
  virtual bool ValuesKnown() const = 0;
  virtual bool IsVhdl() const = 0;
  // The unit's name as messages give it; for VHDL the entity and the
  // architecture apart.
  virtual std::string Name() const = 0;
  virtual std::string Architecture() const { return {}; }
  // The instances the unit makes with these values (those under a
  // condition found false left out).
  virtual std::vector<HIER_SITE> Sites() const = 0;
};

// A Verilog module with the values given (names in unknown have values the
// kit cannot tell; the rest default). overridden: a defparam above may set
// its values and those below it, so none of them is known.
std::unique_ptr<HIER_UNIT> VerilogHierUnit(const VeriModule* module, const PARAMETER_VALUES& given,
                                           const std::unordered_set<std::string>& unknown, bool overridden = false);
// A VHDL entity by name in a library, its generics those of unknown_generics
// unknown and the rest default; null when there is none.
std::unique_ptr<HIER_UNIT> VhdlHierUnitByName(const std::string& library, const std::string& name,
                                              const std::unordered_set<std::string>& unknown_generics);
// A VHDL top with its overrides (those the kit cannot read unknown); null
// when it does not resolve (the elaboration reports that).
std::unique_ptr<HIER_UNIT> VhdlHierTop(const VHDL_TOP& top);

// Forgets what the VHDL units of a walk gathered (their constants).
void EndVhdlHierWalk();

// The Verilog tops take the overrides' values (name -> value as given), as
// the VHDL tops take their own. False after reporting the first recursion,
// or a unit entered more than kMaxInstanceDepth times on one path. The
// Verilog units' tokens the walk reads stay in `tokens` when given, for the
// elaboration after it.
bool CheckInstanceRecursion(const std::vector<VeriModule*>& verilog_tops, const std::vector<VHDL_TOP>& vhdl_tops,
                            const std::unordered_map<std::string, std::string>& overrides = {},
                            UNIT_TOKEN_CACHE* tokens = nullptr);

}  // namespace Verific
