// The values the recursion walk folds in a Verilog unit beyond what the
// expression folder does alone: calls of constant functions (the unit's own
// and packages'), package constants, and $bits of objects and types the
// unit declares with constant ranges. A recursion through such a value is
// then followed like any other.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/UnitTokens.h"

namespace Verific {

class VeriModule;

// Object name -> the bits it holds.
using OBJECT_WIDTHS = std::unordered_map<std::string, unsigned>;

// What one walk has read of the units' texts: their tokens and functions.
class WALK_UNIT_TEXTS {
 public:
  WALK_UNIT_TEXTS() : m_tokens(m_own_tokens) {}
  // Reads through the elaboration's own cache, which keeps what the walk
  // read for the passes after it.
  explicit WALK_UNIT_TEXTS(UNIT_TOKEN_CACHE& tokens) : m_tokens(tokens) {}
  WALK_UNIT_TEXTS(const WALK_UNIT_TEXTS&) = delete;
  WALK_UNIT_TEXTS& operator=(const WALK_UNIT_TEXTS&) = delete;

  const ELAB_TOKENS& Tokens(const VeriModule& unit);
  // The unit's function of that name (function .. endfunction); null when none.
  const ELAB_TOKENS* Function(const VeriModule& unit, const std::string& name);

 private:
  UNIT_TOKEN_CACHE m_own_tokens;
  UNIT_TOKEN_CACHE& m_tokens;
  std::unordered_map<const VeriModule*, std::unordered_map<std::string, ELAB_TOKENS>> m_functions;
};

// The value of tokens [from, to) of `unit`, its parameters' values in env
// (a name not there is not constant) and its objects' widths in widths;
// NONE when the kit cannot fold it.
CONST_VALUE FoldUnitValue(WALK_UNIT_TEXTS& texts, const VeriModule& unit, const ELAB_TOKENS& tokens, size_t from,
                          size_t to, const PARAMETER_VALUES& env, const OBJECT_WIDTHS& widths);

// One value of an instance's parameter list #(...): the parameter it goes
// to and its tokens [from, to).
struct INSTANCE_VALUE {
  std::string parameter;
  size_t from, to;
};
// The values of the list [from, to), named (.NAME(value)) or by position
// among the module's parameters (null module: named ones only); a value by
// position past them is left out.
std::vector<INSTANCE_VALUE> InstanceValueList(const ELAB_TOKENS& tokens, size_t from, size_t to, const VeriModule* module);

// Adds the widths of the objects of the declaration [from, to) (a net or
// variable declaration without its keyword's statement end, or one port
// group of a header) to widths, as far as env gives their ranges; a name
// whose width the kit cannot tell is taken out.
void AddDeclaredWidths(const ELAB_TOKENS& tokens, size_t from, size_t to, const PARAMETER_VALUES& env,
                       OBJECT_WIDTHS& widths);

}  // namespace Verific
