/*
 * Holds one library's primary units in a StringMap keyed by canonical name and owns them: the
 * destructor deletes every stored unit and releases the name. Lookups canonicalise the name asked
 * for, so a basic identifier matches whatever its case. Adding a unit clears the per-file and
 * global unit indexes, which UnitsWrittenIn rebuilds on demand.
 */
#include "verific/vhdl/VhdlLibrary.h"

#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

char* VhdlCanonicalName(const char* name) {
  char* canonical = Strings::Duplicate(name);
  // A name starting with a backslash or a quote keeps its case. A null copy is answered as null.
  if (canonical && canonical[0] != '\\' && canonical[0] != '\'') Strings::ToLowerInPlace(canonical);
  return canonical;
}

VhdlLibrary::VhdlLibrary(const char* name) : m_name(VhdlCanonicalName(name)) {}

VhdlLibrary::~VhdlLibrary() {
  for (auto& entry : m_units) delete entry.value;
  Strings::Release(m_name);
}

VhdlPrimaryUnit* VhdlLibrary::LookupPrimaryUnit(const char* name) const {
  if (!name) return nullptr;
  char* canonical = VhdlCanonicalName(name);
  // The canonical copy is released after the lookup, so the caller's string is not kept.
  VhdlPrimaryUnit* unit = m_units.GetValue(canonical);
  Strings::Release(canonical);
  return unit;
}

VhdlPrimaryUnit* VhdlLibrary::LookupPrimaryUnitAnywhere(const char* name) {
  for (const auto& entry : vhdl_file::LibraryTable())
    if (VhdlPrimaryUnit* unit = entry.value->LookupPrimaryUnit(name)) return unit;
  return nullptr;
}

VhdlPrimaryUnit* VhdlLibrary::AddPrimaryUnit(VhdlPrimaryUnit* unit) {
  unit->SetOwner(this);
  m_written_in.Forget();
  vhdl_file::ForgetUnitIndex();
  // Exchange puts the unit in the table under its own name and answers any unit it displaces.
  return m_units.Exchange(unit->UnitName(), unit);
}

const std::vector<VhdlPrimaryUnit*>& VhdlLibrary::UnitsWrittenIn(uint64_t file) const {
  return m_written_in.Of(file, m_units, [](const VhdlPrimaryUnit* unit) { return unit->Id()->Linefile(); });
}

}  // namespace Verific
