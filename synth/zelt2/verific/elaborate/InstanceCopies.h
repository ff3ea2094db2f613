// Private copies of units for instances that hierarchical references reach
// into. A reference binds to the net of one netlist; when the unit on its
// path is instantiated more than once, that netlist would be shared by every
// instance and the reference would land in all of them. So the instance on
// the path gets a copy of its unit of its own: the kit hands the engine the
// unit's text a second time under another engine name and points the
// instance at it, and every instance below it on the path gets the same
// treatment inside the copy. The copies' netlists take the database's name
// for a cell whose name is taken ("m_1", "m_2", ...), made after every
// other netlist so that the units' own netlists keep their plain names.
// Where the instantiating unit may be elaborated more than once (it has
// parameters, or other instances) the copy takes the unit's parameter values
// as hidden parameters, so each elaboration of it has a copy of its own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "verific/elaborate/UnitTokens.h"

namespace Verific {

struct ENGINE_DESIGN;
struct ENGINE_UNIT;

struct INSTANCE_COPIES {
  struct COPY {
    ENGINE_UNIT* unit = nullptr;
    std::string engine_name;
    // The parameters of the instantiating scope, as that scope names them,
    // that the copy takes as hidden parameters of its own (kovane_xmr_p1,
    // ...): a scope the engine elaborates with several sets of values then
    // gets a copy per set, never one copy shared between them.
    std::vector<std::string> forwarded;
  };
  // Copy n (from 1) is copies[n - 1].
  std::vector<COPY> copies;
  // By scope (a unit and its copy number, 0 for the unit's own text): the
  // instances that use a copy, with its number.
  std::map<std::pair<const ENGINE_UNIT*, unsigned>, std::map<std::string, unsigned>> instances;
  std::unordered_map<std::string, unsigned> numbers;  // by engine name

  // The copy number of an engine module name (0: no copy).
  unsigned CopyOf(const std::string& engine_name) const;
};

// The instances of a unit by name, with the units they instantiate.
using UNIT_CHILDREN = std::function<std::map<std::string, ENGINE_UNIT*>(const ENGINE_UNIT&)>;

// Plans the copies that the design's resolved references need; they are
// entered in design.instance_copies and design.by_engine_name.
void PlanInstanceCopies(ENGINE_DESIGN& design, const UNIT_CHILDREN& children);

// The lowering's hook, on the lowered tokens of a unit's text (copy 0) or of
// one of its copies: the instances that use copies instantiate them.
void UseInstanceCopies(const ENGINE_DESIGN& design, const ENGINE_UNIT& unit, unsigned copy, ELAB_TOKENS& tokens);

}  // namespace Verific
