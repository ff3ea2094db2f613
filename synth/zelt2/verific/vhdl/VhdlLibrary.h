// A VHDL design library: its primary units by name, in the order they were
// first analysed.
#pragma once

#include <cstdint>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/util/FileIndex.h"

namespace Verific {

class VhdlPrimaryUnit;

class VhdlLibrary {
 public:
  explicit VhdlLibrary(const char* name);
  ~VhdlLibrary();
  VhdlLibrary(const VhdlLibrary&) = delete;
  VhdlLibrary& operator=(const VhdlLibrary&) = delete;

  // Lower case.
  const char* Name() const { return m_name; }

  // The unit of that name; basic identifiers match whatever their case.
  VhdlPrimaryUnit* LookupPrimaryUnit(const char* name) const;
  // The unit of that name in any library, in library order.
  static VhdlPrimaryUnit* LookupPrimaryUnitAnywhere(const char* name);
  const StringMap<VhdlPrimaryUnit*>& PrimaryUnitTable() const { return m_units; }

  // Takes the unit and stores it, keeping the table position of a unit of
  // the same name; answers the unit it replaces (now the caller's), or null.
  VhdlPrimaryUnit* AddPrimaryUnit(VhdlPrimaryUnit* unit);
  // Units of the table whose name is written in the file (source-file table
  // index of their identifier's position), in table order.
  const std::vector<VhdlPrimaryUnit*>& UnitsWrittenIn(uint64_t file) const;

 private:
  char* m_name;
  StringMap<VhdlPrimaryUnit*> m_units;
  FileIndex<VhdlPrimaryUnit> m_written_in;
};

// The lower-case form the reader keeps names in: basic identifiers lower
// case, extended identifiers (\...\) unchanged. A new kit string.
char* VhdlCanonicalName(const char* name);

}  // namespace Verific
