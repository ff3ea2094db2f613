/*
 * Keeps a library's units in a name-keyed table, with a count of units per origin file and a
 * cached index of units by the file their text starts in. AddModule and RetireModule update the
 * table and the counts together and make the cached index forget its contents. A replaced unit
 * moves to m_retired with its origin set to kNoFile, so it stays allocated until DeleteAllModules.
 */
#include "verific/verilog/VeriLibrary.h"

namespace Verific {

VeriLibrary::VeriLibrary(const char* name) : m_name(name ? name : "") {}

VeriLibrary::~VeriLibrary() { DeleteAllModules(); }

VeriModule* VeriLibrary::FindModuleByName(const char* name) const {
  if (!name) return nullptr;
  VeriModule* const* found = m_modules.Find(name);
  return found ? *found : nullptr;
}

VeriModule* VeriLibrary::AddModule(VeriModule* module, uint64_t origin) {
  VeriModule* old = FindModuleByName(module->ModuleName());
  if (old) RetireModule(old);
  module->SetLibrary(this, origin);
  m_modules.Insert(module->ModuleName(), module);
  m_written_in.Forget();
  // Counts the unit under its origin; an origin seen for the first time starts at zero.
  ++m_per_file.Add(origin, 0).first->value;
  return old;
}

void VeriLibrary::RetireModule(VeriModule* module) {
  // Only the unit the table now holds under its name is retired; a null, already replaced or
  // foreign unit is ignored.
  if (!module || FindModuleByName(module->ModuleName()) != module) return;
  m_modules.Remove(module->ModuleName());
  m_written_in.Forget();
  --*m_per_file.Find(module->Origin());
  module->SetLibrary(this, kNoFile);
  m_retired.emplace_back(module);
}

void VeriLibrary::DeleteAllModules() {
  std::vector<VeriModule*> current;
  for (auto& entry : m_modules) current.push_back(entry.value);
  m_modules.Reset();
  m_written_in.Forget();
  m_per_file.Reset();
  for (VeriModule* module : current) delete module;
  m_retired.clear();
}

uint64_t VeriLibrary::OriginFile(const VeriModule* module) const {
  return module && module->GetLibrary() == this ? module->Origin() : kNoFile;
}

unsigned VeriLibrary::NumModulesFromFile(uint64_t file) const { return m_per_file.GetValue(file); }

const std::vector<VeriModule*>& VeriLibrary::ModulesWrittenIn(uint64_t file) const {
  return m_written_in.Of(file, m_modules, [](const VeriModule* module) { return module->Linefile(); });
}

}  // namespace Verific
