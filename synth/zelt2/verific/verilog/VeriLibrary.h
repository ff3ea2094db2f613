// A named library of analysed Verilog design units, kept in the order they
// were analysed.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

class VeriLibrary {
 public:
  explicit VeriLibrary(const char* name);
  ~VeriLibrary();
  VeriLibrary(const VeriLibrary&) = delete;
  VeriLibrary& operator=(const VeriLibrary&) = delete;

  const char* Name() const { return m_name.c_str(); }
  // Units by name in analysis order (keys are the units' own names).
  StringMap<VeriModule*>& ModuleTable() { return m_modules; }
  const StringMap<VeriModule*>& ModuleTable() const { return m_modules; }
  VeriModule* FindModuleByName(const char* name) const;
  unsigned NumModules() const { return unsigned(m_modules.Size()); }

  // Takes the unit over. A unit of the same name leaves the table; it is kept
  // alive (so no later unit can share its address) until the library or the
  // reader is reset, and answered.
  VeriModule* AddModule(VeriModule* module);
  // Takes units out of the table, keeping them as replaced ones.
  void RetireModule(VeriModule* module);
  // Deletes every unit, current and replaced.
  void DeleteAllModules();
  // Units of the table whose name lies in the file (source-file table index).
  unsigned NumModulesFromFile(uint64_t file) const;

 private:
  std::string m_name;
  StringMap<VeriModule*> m_modules;
  std::vector<std::unique_ptr<VeriModule>> m_retired;
  std::unordered_map<uint64_t, unsigned> m_per_file;
};

}  // namespace Verific
