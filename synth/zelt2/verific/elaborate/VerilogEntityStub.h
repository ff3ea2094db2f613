// The VHDL entity that stands for a Verilog module in the text given to the
// VHDL engine, so that an entity instantiation of the module analyses: its
// generics are the module's parameters (typed after their values, with
// their defaults), its ports std_logic or std_logic_vector (unconstrained
// where the width depends on parameters: the instance's actual gives it),
// and its architecture is marked as a black box, which the engine leaves as
// a cell with the instance's values for the Verilog flow to elaborate.
#pragma once

#include <string>

namespace Verific {

class VeriModule;

// A design file: context clause, entity and architecture. entity is the
// name VHDL knows the module by.
std::string VerilogEntityStub(const VeriModule& module, const std::string& entity);

}  // namespace Verific
