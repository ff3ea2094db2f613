/*
 * Builds the undeclared types once and publishes them through s_types: the two universal types
 * carry a range type definition, marked real or not, so type-class queries answer for them, while
 * the literal markers and unresolved have no definition.
 */
#include "verific/vhdl/VhdlPseudoTypes.h"

#include "verific/vhdl/VhdlArena.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// The universal types answer for their class like declared types.
VhdlIdDef* Universal(VhdlArena& arena, const char* name, bool real) {
  VhdlIdDef* id = arena.Make<VhdlIdDef>(0, name, VhdlIdKind::TYPE);
  auto* def = arena.Make<VhdlRangeTypeDef>(0, nullptr);
  def->SetReal(real);
  id->SetTypeDef(def);
  return id;
}

}  // namespace

const VhdlPseudoTypes& VhdlPseudoTypes::s_types = VhdlPseudoTypes::Make();

const VhdlPseudoTypes& VhdlPseudoTypes::Make() {
  // Function-local statics are built on the first call and kept for the program's lifetime.
  static VhdlArena arena;
  static const VhdlPseudoTypes types{
      Universal(arena, "universal_integer", false),
      Universal(arena, "universal_real", true),
      arena.Make<VhdlIdDef>(0, "string literal", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "aggregate", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "null", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "unresolved", VhdlIdKind::LABEL),
  };
  return types;
}

}  // namespace Verific
