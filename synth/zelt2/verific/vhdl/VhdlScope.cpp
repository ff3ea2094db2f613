#include "verific/vhdl/VhdlScope.h"

namespace Verific {

VhdlIdDef* VhdlScope::Declare(VhdlIdDef* id) {
  VhdlIdDef** slot = m_declarations.Find(id->IdName());
  if (!slot) {
    m_declarations.Insert(id->IdName(), id);
    return nullptr;
  }
  VhdlIdDef* earlier = *slot;
  if (!(earlier->IsOverloadable() && id->IsOverloadable())) return earlier;
  id->SetNextHomograph(earlier);
  *slot = id;
  return nullptr;
}

VhdlIdDef* VhdlScope::FindLocal(const char* name) const { return m_declarations.GetValue(name); }

void VhdlScope::UseAll(const VhdlScope* package) {
  for (const VhdlScope* region : m_used_regions)
    if (region == package) return;
  m_used_regions.Insert(package);
}

void VhdlScope::UseName(VhdlIdDef* id) { m_used_names.Insert(id->IdName(), id, true); }

VhdlIdDef* VhdlScope::FindUsed(const char* name) const {
  if (VhdlIdDef* id = m_used_names.GetValue(name)) return id;
  // A later use clause wins over an earlier one for the same name.
  for (size_t i = m_used_regions.Size(); i-- > 0;)
    if (VhdlIdDef* id = m_used_regions[i]->FindLocal(name)) return id;
  return nullptr;
}

VhdlIdDef* VhdlScope::Lookup(const char* name) const {
  for (const VhdlScope* s = this; s; s = s->m_upper)
    if (VhdlIdDef* id = s->FindLocal(name)) return id;
  for (const VhdlScope* s = this; s; s = s->m_upper)
    if (VhdlIdDef* id = s->FindUsed(name)) return id;
  return nullptr;
}

}  // namespace Verific
