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
  module->SetLibrary(this);
  m_modules.Insert(module->ModuleName(), module);
  m_origin[module] = origin;
  ++m_per_file[origin];
  return old;
}

void VeriLibrary::RetireModule(VeriModule* module) {
  if (!module || FindModuleByName(module->ModuleName()) != module) return;
  m_modules.Remove(module->ModuleName());
  --m_per_file[OriginFile(module)];
  m_origin.erase(module);
  m_retired.emplace_back(module);
}

void VeriLibrary::DeleteAllModules() {
  std::vector<VeriModule*> current;
  for (auto& entry : m_modules) current.push_back(entry.value);
  m_modules.Reset();
  m_per_file.clear();
  m_origin.clear();
  for (VeriModule* module : current) delete module;
  m_retired.clear();
}

uint64_t VeriLibrary::OriginFile(const VeriModule* module) const {
  auto found = m_origin.find(module);
  return found == m_origin.end() ? kNoFile : found->second;
}

unsigned VeriLibrary::NumModulesFromFile(uint64_t file) const {
  auto found = m_per_file.find(file);
  return found == m_per_file.end() ? 0 : found->second;
}

}  // namespace Verific
