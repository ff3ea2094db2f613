#include "verific/vhdl/VhdlScope.h"

#include <algorithm>
#include <cstring>

#include "verific/containers/OrderedTable.h"

namespace Verific {

VhdlIdDef** VhdlScope::TABLE::Put(VhdlArena& arena, VhdlIdDef* id) {
  if ((m_count + 1) * 2 > m_capacity) {
    // Grow; the old array stays in the arena unused.
    VhdlIdDef** old = m_slots;
    const unsigned old_capacity = m_capacity;
    m_capacity = m_capacity ? m_capacity * 2 : 8;
    m_slots = arena.MakeArray<VhdlIdDef*>(m_capacity);
    std::memset(m_slots, 0, sizeof(VhdlIdDef*) * m_capacity);
    for (unsigned i = 0; i < old_capacity; ++i)
      if (old[i]) *Slot(old[i]->IdName(), Hash(old[i]->IdName())) = old[i];
  }
  VhdlIdDef** slot = Slot(id->IdName(), Hash(id->IdName()));
  if (!*slot) ++m_count;
  *slot = id;
  return slot;
}

void VhdlScope::TABLE::MoveTo(VhdlArena& arena) {
  if (!m_capacity) return;
  // A settled table is mostly read: up to three quarters full instead of a
  // half (a search still ends at an empty slot).
  unsigned capacity = 1;
  while (capacity * 3 < m_count * 4) capacity *= 2;
  VhdlIdDef** const old = m_slots;
  const unsigned old_capacity = m_capacity;
  m_slots = arena.MakeArray<VhdlIdDef*>(capacity);
  m_capacity = capacity;
  std::memset(m_slots, 0, sizeof(VhdlIdDef*) * capacity);
  for (unsigned i = 0; i < old_capacity; ++i)
    if (old[i]) *Slot(old[i]->IdName(), Hash(old[i]->IdName())) = old[i];
}

void VhdlScope::Settle(VhdlArena& lasting) {
  m_declarations.MoveTo(lasting);
  m_used_names.MoveTo(lasting);
  if (m_used_count) {
    const VhdlScope** regions = lasting.MakeArray<const VhdlScope*>(m_used_count);
    std::copy(m_used_regions, m_used_regions + m_used_count, regions);
    m_used_regions = regions;
  } else {
    m_used_regions = nullptr;
  }
  m_used_capacity = m_used_count;
  m_arena = &lasting;
}

VhdlIdDef* VhdlScope::Declare(VhdlIdDef* id) {
  ++m_changes;
  if (VhdlIdDef* earlier = m_declarations.Find(id->IdName())) {
    if (!(earlier->IsOverloadable() && id->IsOverloadable())) return earlier;
    id->SetNextHomograph(earlier);
  }
  m_declarations.Put(*m_arena, id);
  return nullptr;
}

void VhdlScope::UseAll(const VhdlScope* package) {
  ++m_changes;
  // Already visible through this region or one around it (an architecture
  // repeats its entity's use clauses): looked in once is enough.
  for (const VhdlScope* s = this; s; s = s->m_upper)
    for (unsigned i = 0; i < s->m_used_count; ++i)
      if (s->m_used_regions[i] == package) return;
  if (m_used_count == m_used_capacity) {
    const VhdlScope** old = m_used_regions;
    m_used_capacity = m_used_capacity ? m_used_capacity * 2 : 4;
    m_used_regions = m_arena->MakeArray<const VhdlScope*>(m_used_capacity);
    for (unsigned i = 0; i < m_used_count; ++i) m_used_regions[i] = old[i];
  }
  m_used_regions[m_used_count++] = package;
}

VhdlIdDef* VhdlScope::FindUsed(const char* name, size_t hash) const {
  if (VhdlIdDef* id = m_used_names.Find(name, hash)) return id;
  // A later use clause wins over an earlier one for the same name.
  for (unsigned i = m_used_count; i-- > 0;)
    if (VhdlIdDef* id = m_used_regions[i]->m_declarations.Find(name, hash)) return id;
  return nullptr;
}

namespace {

// Adds an overloadable identifier and its homographs of the same region;
// answers false when id hides what lies further out.
bool Gather(VhdlIdDef* id, VhdlIdVector& found) {
  if (!id->IsOverloadable()) {
    if (found.empty()) found.push_back(id);
    return false;
  }
  for (VhdlIdDef* h = id; h; h = h->NextHomograph())
    if (std::find(found.begin(), found.end(), h) == found.end()) found.push_back(h);
  return true;
}

}  // namespace

void VhdlScope::LookupAll(const char* name, VhdlIdVector& found) const {
  found.clear();
  const size_t hash = TABLE::Hash(name);
  for (const VhdlScope* s = this; s; s = s->m_upper)
    if (VhdlIdDef* id = s->m_declarations.Find(name, hash); id && !Gather(id, found)) return;
  // Overloadable declarations around do not hide those use clauses bring
  // unless they are homographs, which overload resolution sorts out.
  for (const VhdlScope* s = this; s; s = s->m_upper) {
    if (VhdlIdDef* id = s->m_used_names.Find(name, hash); id && !Gather(id, found)) return;
    for (unsigned i = s->m_used_count; i-- > 0;)
      if (VhdlIdDef* id = s->m_used_regions[i]->m_declarations.Find(name, hash); id && !Gather(id, found)) return;
  }
}

VhdlIdDef* VhdlScope::Lookup(const char* name) const {
  const size_t hash = TABLE::Hash(name);
  for (const VhdlScope* s = this; s; s = s->m_upper)
    if (VhdlIdDef* id = s->m_declarations.Find(name, hash)) return id;
  for (const VhdlScope* s = this; s; s = s->m_upper)
    if (VhdlIdDef* id = s->FindUsed(name, hash)) return id;
  return nullptr;
}

}  // namespace Verific
