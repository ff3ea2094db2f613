// What a parameter override of a top gives the engine. A value may name a
// constant instead of writing it: an enumeration literal or a parameter that
// the top declares, imports, or reaches as package::name. The kit resolves
// such a name in the top's scope, since the engine sees the override outside
// it. A value must also fit the parameter: the engine keeps a parameter
// without a range in 32 bits and would cut the rest off without a word.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/UnitTokens.h"

namespace Verific {

class VeriIdDef;
class VeriModule;

// Whether the text is a name: NAME or PACKAGE::NAME.
bool IsOverrideName(const std::string& text);

// Whether the value fits the bits the parameter holds (set to them), read
// unsigned or in two's complement: its packed width, 32 without a range or
// type. A parameter whose width the kit cannot tell (a named or real type,
// bounds that name other parameters) takes any value, as does a real; a
// text is held to a declared width only.
bool FitsParameter(const VeriIdDef& parameter, const CONST_VALUE& value, unsigned& bits);

class OVERRIDE_NAMES {
 public:
  // The unit a name stands for, as `from` sees it (null: none).
  using RESOLVE_UNIT = std::function<VeriModule*(const std::string& name, const VeriModule& from)>;

  OVERRIDE_NAMES(UNIT_TOKEN_CACHE& tokens, RESOLVE_UNIT resolve) : m_tokens(tokens), m_resolve(std::move(resolve)) {}
  // The value of NAME or PACKAGE::NAME as `top` sees it; NONE when nothing
  // in its scope declares a constant of that name.
  CONST_VALUE Value(const VeriModule& top, const std::string& text);

 private:
  struct SCOPE {
    std::unordered_map<std::string, std::string> constants;  // name -> value as written
    std::vector<std::pair<std::string, std::string>> imports;  // package, name or "*"
  };
  const SCOPE& ScopeOf(const VeriModule& unit);
  // A name the unit declares, or imports.
  bool Find(const VeriModule& unit, const std::string& name, unsigned depth, CONST_VALUE& out);
  // A name the package declares itself.
  bool FindIn(const VeriModule& from, const std::string& package, const std::string& name, unsigned depth,
              CONST_VALUE& out);
  bool Declared(const VeriModule& unit, const std::string& name, unsigned depth, CONST_VALUE& out);
  CONST_VALUE Evaluate(const VeriModule& scope, const std::string& expression, unsigned depth);

  UNIT_TOKEN_CACHE& m_tokens;
  RESOLVE_UNIT m_resolve;
  std::unordered_map<const VeriModule*, SCOPE> m_scopes;
};

}  // namespace Verific
