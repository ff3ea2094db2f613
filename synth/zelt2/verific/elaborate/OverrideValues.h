// What a parameter override of a top gives the engine. A value may name a
// constant instead of writing it: an enumeration literal or a parameter that
// the top declares, imports, or reaches as package::name. The kit resolves
// such a name in the top's scope, since the engine sees the override outside
// it; a word that names nothing is text. A parameter of an enumeration type
// takes only values of its type. A parameter with a range or an integer type
// keeps what its bits hold of a value (the engine converts it).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/util/LineFile.h"

namespace Verific {

class VeriIdDef;
class VeriModule;

// Whether the text is a name: NAME or PACKAGE::NAME.
bool IsOverrideName(const std::string& text);

// Whether the parameter's bits (set to them) hold the value, read unsigned
// or in two's complement: the packed width of a range or an integer type.
// A parameter without either takes the value whole, as does one whose width
// the kit cannot tell (a named or real type, bounds that name other
// parameters); a real fits any, a text only a declared width.
bool FitsParameter(const VeriIdDef& parameter, const CONST_VALUE& value, unsigned& bits);

// What a name of the top's scope stands for.
struct OVERRIDE_NAME {
  CONST_VALUE value;                       // NONE: nothing declares a constant of that name
  const VeriModule* scope = nullptr;       // the unit whose scope declares it
  const std::string* enum_type = nullptr;  // an enumeration literal: its type's name (empty: unnamed)
};

// An enumeration type: where it is declared, its name and its literals' values.
struct ENUM_TYPE {
  const VeriModule* scope = nullptr;
  std::string name;
  std::vector<CONST_VALUE> values;
};

// Whether the value belongs to the type: a literal of it, or (a number, a
// constant) equal to one of its literals, but never another enumeration's literal.
bool IsValueOfType(const OVERRIDE_NAME& named, const CONST_VALUE& value, const ENUM_TYPE& type);

class OVERRIDE_NAMES {
 public:
  // The unit a name stands for, as `from` sees it (null: none).
  using RESOLVE_UNIT = std::function<VeriModule*(const std::string& name, const VeriModule& from)>;

  OVERRIDE_NAMES(UNIT_TOKEN_CACHE& tokens, RESOLVE_UNIT resolve) : m_tokens(tokens), m_resolve(std::move(resolve)) {}
  // What NAME or PACKAGE::NAME stands for as `top` sees it.
  OVERRIDE_NAME Lookup(const VeriModule& top, const std::string& text);
  // The enumeration type the parameter is declared with (a typedef's name,
  // or package::name) as `top` sees it; false when it has none the kit sees.
  bool EnumTypeOf(const VeriModule& top, const VeriIdDef& parameter, ENUM_TYPE& out);
  // Whether the parameter's type may take an enumeration literal: an
  // enumeration, or a type the kit cannot tell (a type parameter, type(x),
  // a typedef of another named type); not a keyword type, a range, a struct
  // or a typedef of one of those.
  bool TakesEnumLiterals(const VeriModule& top, const VeriIdDef& parameter);

 private:
  struct SCOPE {
    std::unordered_map<std::string, std::string> constants;  // name -> value as written
    std::unordered_map<std::string, std::string> literal_types;  // enumeration literal -> its type's name
    std::unordered_map<std::string, std::vector<std::string>> enum_types;  // typedef name -> its literals
    std::unordered_set<std::string> other_types;  // typedefs of types that are no enumeration
    std::vector<std::pair<std::string, std::string>> imports;  // package, name or "*"
  };
  using DECLARES = bool (*)(const SCOPE& scope, const std::string& name);
  // Whether the scope declares the name as a constant (a parameter or an
  // enumeration literal).
  static bool DeclaresConstant(const SCOPE& scope, const std::string& name);
  const SCOPE& ScopeOf(const VeriModule& unit);
  // The unit whose scope declares the name as `unit` sees it: the unit (with
  // its compilation unit), a package it imports the name from, or the
  // package named; null when none.
  const VeriModule* Declaring(const VeriModule& unit, const std::string& package, const std::string& name,
                              DECLARES declares);
  bool Find(const VeriModule& unit, const std::string& package, const std::string& name, unsigned depth,
            CONST_VALUE& out);
  CONST_VALUE Evaluate(const VeriModule& scope, const std::string& expression, unsigned depth);

  UNIT_TOKEN_CACHE& m_tokens;
  RESOLVE_UNIT m_resolve;
  std::unordered_map<const VeriModule*, SCOPE> m_scopes;
};

}  // namespace Verific
