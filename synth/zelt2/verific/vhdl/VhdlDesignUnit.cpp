/*
 * Resolves a design unit's source text, either from a copy in its arena or from a slice of its
 * file, which is read again lazily once and kept only if its size and hash match those analysed. A
 * primary unit owns its secondary units in a map keyed by name and deletes them when it goes.
 * Entity generic and port clauses are flattened into id arrays in declaration order.
 */
#include "verific/vhdl/VhdlDesignUnit.h"

#include <functional>

#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlLibrary.h"

namespace Verific {

VhdlDesignUnit::VhdlDesignUnit(linefile_type lf, std::shared_ptr<VhdlArena> arena, VhdlIdDef* id)
    : VhdlTreeNode(lf), m_arena(std::move(arena)), m_id(id) {
  // The id links back to its unit, so id must be non-null.
  m_id->SetDesignUnit(this);
}

// The tree lives in the arena; the unit's own lists only point into it.
VhdlDesignUnit::~VhdlDesignUnit() = default;

std::string_view VhdlDesignUnit::SourceText() const {
  if (m_text_copy) return {m_text_copy, m_text_length};
  if (!m_text_source) return {};
  const std::string_view file = m_text_source->Text(Linefile());
  // Written as a subtraction so that offset plus length cannot overflow; an empty view from an
  // unreadable or changed file fails here.
  if (m_text_offset > file.size() || m_text_length > file.size() - m_text_offset) return {};
  return file.substr(m_text_offset, m_text_length);
}

VhdlUnitTextSource::VhdlUnitTextSource(verific_stream_factory factory, const char* name, std::string_view analysed)
    : m_factory(factory),
      m_name(factory && name ? name : ""),
      m_size(analysed.size()),
      m_hash(std::hash<std::string_view>{}(analysed)) {}

std::string_view VhdlUnitTextSource::Text(linefile_type lf) const {
  if (!m_read) {
    // Set before reading, so a failed or mismatched read is not retried and later calls return
    // empty.
    m_read = true;
    const char* path = m_factory ? m_name.c_str() : SourceFileTable::AbsoluteFileName(lf);
    KitTextPtr text = path ? ReadKitFile(m_factory, path) : nullptr;
    if (text && text->size() == m_size && std::hash<std::string_view>{}(text->view()) == m_hash)
      m_text = std::move(text);
  }
  return m_text ? m_text->view() : std::string_view();
}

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
  // Exchange answers the replaced unit, which the map no longer holds, so the destructor will not
  // delete it.
  return m_secondaries.Exchange(unit->SecondaryName(), unit);
}

namespace {
Array<VhdlIdDef*> IdsOf(const VhdlInterfaceList* list) {
  Array<VhdlIdDef*> ids;
  if (!list) return ids;
  // One declaration may name several ids: "a, b : in bit" gives a, then b.
  for (const VhdlInterfaceDecl* decl : *list)
    for (VhdlIdDef* id : *decl->IdList()) ids.Insert(id);
  return ids;
}
}  // namespace

Array<VhdlIdDef*> VhdlEntityDecl::Generics() const { return IdsOf(m_generics); }
Array<VhdlIdDef*> VhdlEntityDecl::Ports() const { return IdsOf(m_ports); }

}  // namespace Verific
