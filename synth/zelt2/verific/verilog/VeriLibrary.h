// A named library of analysed Verilog design units, kept in the order they
// were analysed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/util/FileIndex.h"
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
  // reader is reset, and answered. origin is the source-file table index of
  // the analysed file the unit came from (its text may lie in an included
  // file or behind a `line directive).
  VeriModule* AddModule(VeriModule* module, uint64_t origin);
  // Takes units out of the table, keeping them as replaced ones.
  void RetireModule(VeriModule* module);
  // Deletes every unit, current and replaced.
  void DeleteAllModules();
  // Units of the table that came from the file (source-file table index).
  unsigned NumModulesFromFile(uint64_t file) const;
  // The file a unit of the table came from; kNoFile for any other unit.
  static constexpr uint64_t kNoFile = ~uint64_t(0);
  uint64_t OriginFile(const VeriModule* module) const;
  // Units of the table whose text starts in the file (source-file table
  // index of their position), in table order.
  const std::vector<VeriModule*>& ModulesWrittenIn(uint64_t file) const;

 private:
  std::string m_name;
  StringMap<VeriModule*> m_modules;
  std::vector<std::unique_ptr<VeriModule>> m_retired;
  // Units of the table by source-file table index; each unit holds its own
  // origin.
  Map<uint64_t, unsigned> m_per_file;
  FileIndex<VeriModule> m_written_in;
};

}  // namespace Verific
