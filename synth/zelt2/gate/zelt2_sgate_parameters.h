// Parameter and generic values of elaborated netlists in the host's notation,
// with the host's value kind: signed 32- and 64-bit Verilog constants as
// decimal text, other Verilog constants and VHDL bit strings as binary digits,
// everything else as written. Shared by the gate-netlist and UDM conversions.
#pragma once

#include <string>

namespace Verific {
class Netlist;
}

enum ZELT2_PARAMETER_KIND : unsigned {
  ZELT2_PARAMETER_SIGNED_DECIMAL = 491,
  ZELT2_PARAMETER_UNSIGNED_BINARY = 495,
  ZELT2_PARAMETER_SIGNED_BINARY = 496,
  ZELT2_PARAMETER_TEXT = 507,
};

struct ZELT2_CONVERTED_PARAMETER {
  std::string text;
  unsigned kind = ZELT2_PARAMETER_TEXT;
};

// The netlist must be Verilog / VHDL (internal error otherwise). With verbose,
// debug lines say what the value became.
ZELT2_CONVERTED_PARAMETER convert_verilog_parameter_value(const Verific::Netlist* netlist, const char* text,
                                                          bool verbose);
// type: the generic's type name ("STRING", ...) or null.
ZELT2_CONVERTED_PARAMETER convert_vhdl_parameter_value(const Verific::Netlist* netlist, const char* text,
                                                       const char* type, bool verbose);
