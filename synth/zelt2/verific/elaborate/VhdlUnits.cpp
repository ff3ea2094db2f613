/*
 * Answers Verilog elaboration's questions from the VHDL reader's libraries: which library holds a
 * named primary unit, the unit itself, and an entity's port directions as kit direction codes.
 */
#include "verific/elaborate/VhdlUnits.h"

#include "verific/database/ViewKinds.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

bool FindVhdlUnit(const std::string& name, std::string& library) {
  const VhdlLibrary* found = vhdl_file::LibraryOfUnit(name.c_str());
  if (found) library = found->Name();
  return found != nullptr;
}

VhdlPrimaryUnit* LookupVhdlUnit(const std::string& library, const std::string& name) {
  VhdlLibrary* lib = vhdl_file::LookupLibrary(library.c_str());
  if (!lib) return nullptr;
  // The name as given is tried first; a miss retries it in lower case, so a Verilog instance
  // written as MyUnit still finds a unit held under myunit.
  if (VhdlPrimaryUnit* unit = lib->LookupPrimaryUnit(name.c_str())) return unit;
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lib->LookupPrimaryUnit(lower.c_str());
}

bool VhdlPortDirections(const std::string& library, const std::string& name,
                        std::unordered_map<std::string, unsigned>& directions) {
  VhdlLibrary* lib = vhdl_file::LookupLibrary(library.c_str());
  auto* entity = dynamic_cast<VhdlEntityDecl*>(lib ? lib->LookupPrimaryUnit(name.c_str()) : nullptr);
  if (!entity) return false;
  // A port reporting neither input nor output is recorded as DIR_INOUT; an entity with no ports
  // still gives true and leaves the map unchanged.
  for (VhdlIdDef* port : entity->Ports())
    directions[port->IdName()] = port->IsInputPort() ? DIR_IN : port->IsOutputPort() ? DIR_OUT : DIR_INOUT;
  return true;
}

}  // namespace Verific
