// Verilog modules that a VHDL entity instantiation names ("entity lib.m")
// when the library holds no VHDL entity of that name. VHDL names have no
// case, so a module matches when its name equals the VHDL name ignoring
// case, and only when no other module of the library does too.
#pragma once

#include <string>
#include <vector>

namespace Verific {

class VeriModule;

struct VHDL_VERILOG_MATCH {
  enum Status {
    NONE,       // no module of that name
    FOUND,      // module
    AMBIGUOUS,  // several modules differ from the name only in case (candidates)
    UNNAMEABLE  // an extended identifier names a module VHDL cannot reach (candidates)
  } status = NONE;
  VeriModule* module = nullptr;
  std::vector<std::string> candidates;
};

// The Verilog module of the library (a Verilog library of that name, any
// case) that the VHDL name (as the VHDL reader keeps it: lower case, or an
// extended identifier with its backslashes) stands for.
VHDL_VERILOG_MATCH FindVerilogModule(const char* library, const char* vhdl_name);

// Why the module cannot stand for an entity: a port or parameter whose name
// VHDL cannot write (empty: none).
std::string UnnameableMember(const VeriModule& module);

// Why a match that is not FOUND cannot be used, for a message.
std::string VerilogMatchProblem(const VHDL_VERILOG_MATCH& match);

}  // namespace Verific
