// The table from the engine's cell kinds to the database's primitive and
// operator views (data, one handler per family of kinds).
#pragma once

#include <string>

namespace Verific {

class MODULE_IMPORT;
struct CELL;

// Imports one engine cell; false for a kind the table does not know.
bool ImportEngineCell(MODULE_IMPORT& module, const CELL& cell, const std::string& type);
// Memories and their ports, imported together as RAM nets.
bool IsMemoryCell(const std::string& type);

}  // namespace Verific
