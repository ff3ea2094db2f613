// What Verilog elaboration asks of the VHDL libraries: whether an instantiated
// unit is a VHDL unit, and the directions of its ports. Kept apart from the
// Verilog side, whose token names the VHDL reader's would clash with.
#pragma once

#include <string>
#include <unordered_map>

namespace Verific {

class VhdlPrimaryUnit;

// True when a VHDL library holds a primary unit of that name (the search
// libraries first); library names it.
bool FindVhdlUnit(const std::string& name, std::string& library);
// The primary unit of that name (any case) in the library; null when none.
VhdlPrimaryUnit* LookupVhdlUnit(const std::string& library, const std::string& name);
// The entity's ports by lower-case name: 1 input, 2 output, 0 inout (kit
// port direction codes); false when there is no such entity.
bool VhdlPortDirections(const std::string& library, const std::string& name,
                        std::unordered_map<std::string, unsigned>& directions);

}  // namespace Verific
