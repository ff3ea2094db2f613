// Text macros of the Verilog preprocessor.
//
// Two layers: user macros (defined by the program, they last until they are
// defined again or the table is cleared) and compilation-unit macros (defined
// by `define in the sources, dropped when the compilation unit closes). A unit
// macro hides a user macro of the same name; `undef of a user macro hides it
// for the rest of the unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/util/LineFile.h"

namespace Verific {

struct VeriMacro {
  std::string name;
  std::string body;
  bool has_formals = false;  // written with a parameter list, possibly empty
  std::vector<std::string> formals;
  std::vector<std::optional<std::string>> defaults;  // one per formal
  linefile_type linefile = 0;
};

class VeriMacroTable {
 public:
  const VeriMacro* Find(std::string_view name) const;
  bool IsDefined(std::string_view name) const { return Find(name) != nullptr; }

  // A `define of the sources; answers true when it replaces a macro with
  // another body or other formals.
  bool Define(VeriMacro macro);
  // `undef; answers false when nothing was defined.
  bool Undefine(std::string_view name);
  // `undefineall: every macro of the unit, and every user macro for the unit.
  void UndefineAll();

  // A macro of the program: value null defines it without text, parameters
  // null without a parameter list ("a,b" or "a,b=1" give formals).
  void DefineUser(const char* name, const char* value, const char* parameters);
  bool UndefineUser(const char* name);

  void CloseUnit();
  void Clear();

  // Every definition in a fixed order: equal for tables that expand alike.
  std::string Fingerprint() const;

 private:
  std::unordered_map<std::string, VeriMacro> m_user;
  std::unordered_map<std::string, VeriMacro> m_unit;
  std::unordered_set<std::string> m_hidden_user;
};

// Splits a formal list such as "a, b = 8" into formals and defaults; false
// when a formal is not an identifier.
bool ParseVeriMacroFormals(std::string_view text, VeriMacro& macro);

}  // namespace Verific
