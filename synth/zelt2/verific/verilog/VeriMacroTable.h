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
#include <unordered_set>
#include <vector>

#include "verific/util/LineFile.h"

namespace Verific {

struct VeriMacroFormal {
  std::string name;
  std::optional<std::string> default_text;
  bool operator==(const VeriMacroFormal&) const = default;
};

struct VeriMacro {
  std::string name;
  std::string body;
  linefile_type linefile = 0;
  bool has_formals = false;  // written with a parameter list, possibly empty
  std::vector<VeriMacroFormal> formals;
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
  // Macros by name, each name stored once (a header of many macros read by
  // every file of a design keeps the table small and its lookups cheap).
  // Cheap and not throwing, so the nodes need not keep each hash.
  struct NAME_HASH {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>()(name); }
    size_t operator()(const VeriMacro& macro) const noexcept { return (*this)(std::string_view(macro.name)); }
  };
  struct SAME_NAME {
    using is_transparent = void;
    static std::string_view NameOf(std::string_view name) { return name; }
    static std::string_view NameOf(const VeriMacro& macro) { return macro.name; }
    bool operator()(const auto& a, const auto& b) const { return NameOf(a) == NameOf(b); }
  };
  struct STRING_HASH {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  using MACROS = std::unordered_set<VeriMacro, NAME_HASH, SAME_NAME>;
  static void Put(MACROS& macros, VeriMacro macro);

  MACROS m_user;
  MACROS m_unit;
  std::unordered_set<std::string, STRING_HASH, std::equal_to<>> m_hidden_user;
};

// Splits a formal list such as "a, b = 8" into formals and defaults; false
// when a formal is not an identifier.
bool ParseVeriMacroFormals(std::string_view text, VeriMacro& macro);

}  // namespace Verific
