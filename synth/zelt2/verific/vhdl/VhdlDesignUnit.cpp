#include "verific/vhdl/VhdlDesignUnit.h"

#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlLibrary.h"

namespace Verific {

VhdlDesignUnit::VhdlDesignUnit(linefile_type lf, std::shared_ptr<VhdlArena> arena, VhdlIdDef* id)
    : VhdlTreeNode(lf), m_arena(std::move(arena)), m_id(id) {
  m_id->SetDesignUnit(this);
}

// The tree lives in the arena; the unit's own lists only point into it.
VhdlDesignUnit::~VhdlDesignUnit() = default;

VhdlPrimaryUnit::~VhdlPrimaryUnit() {
  for (auto& entry : m_secondaries) delete entry.value;
}

VhdlSecondaryUnit* VhdlPrimaryUnit::GetSecondaryUnit(const char* name) const {
  char* canonical = VhdlCanonicalName(name);
  VhdlSecondaryUnit* unit = m_secondaries.GetValue(canonical);
  Strings::Release(canonical);
  return unit;
}

VhdlSecondaryUnit* VhdlPrimaryUnit::AddSecondaryUnit(VhdlSecondaryUnit* unit) {
  return m_secondaries.Exchange(unit->SecondaryName(), unit);
}

namespace {
Array<VhdlIdDef*> IdsOf(const VhdlInterfaceList* list) {
  Array<VhdlIdDef*> ids;
  if (!list) return ids;
  for (const VhdlInterfaceDecl* decl : *list)
    for (VhdlIdDef* id : *decl->IdList()) ids.Insert(id);
  return ids;
}
}  // namespace

Array<VhdlIdDef*> VhdlEntityDecl::Generics() const { return IdsOf(m_generics); }
Array<VhdlIdDef*> VhdlEntityDecl::Ports() const { return IdsOf(m_ports); }

}  // namespace Verific
