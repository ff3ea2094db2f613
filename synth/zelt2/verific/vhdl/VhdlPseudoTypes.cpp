#include "verific/vhdl/VhdlPseudoTypes.h"

#include "verific/vhdl/VhdlArena.h"

namespace Verific {

const VhdlPseudoTypes& VhdlPseudoTypes::Get() {
  static VhdlArena arena;
  static const VhdlPseudoTypes types{
      arena.Make<VhdlIdDef>(0, "universal_integer", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "universal_real", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "string literal", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "aggregate", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "null", VhdlIdKind::TYPE),
      arena.Make<VhdlIdDef>(0, "unresolved", VhdlIdKind::LABEL),
  };
  return types;
}

}  // namespace Verific
