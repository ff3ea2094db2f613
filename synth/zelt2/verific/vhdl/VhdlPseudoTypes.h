// Stand-ins for the types that have no declaration: the universal types,
// and markers for literals whose type only their context decides.
#pragma once

#include "verific/vhdl/VhdlIdDef.h"

namespace Verific {

struct VhdlPseudoTypes {
  VhdlIdDef* universal_integer;
  VhdlIdDef* universal_real;
  VhdlIdDef* string_literal;  // any one-dimensional array of a character type
  VhdlIdDef* aggregate;       // any array or record type
  VhdlIdDef* null_value;      // any access type
  VhdlIdDef* unresolved;      // what a name resolves to once reported as undeclared
  // Made once at start-up; they live as long as the program.
  static const VhdlPseudoTypes& Get() { return s_types; }

 private:
  static const VhdlPseudoTypes& s_types;
  static const VhdlPseudoTypes& Make();
};

}  // namespace Verific
