// A constant value written back as one Verilog literal, for text the kit
// hands the engine: only what the kit parsed goes into it, never the text as
// typed (comments, directives and expressions that evaluated to the value
// stay out).
#pragma once

#include <string>

#include "verific/elaborate/ConstEval.h"

namespace Verific {

// Bits as a sized binary literal, a real with its digits, a string with
// every character outside printable ASCII (and the quote, the backslash
// and the backquote) escaped. Empty for NONE.
std::string ConstantLiteral(const CONST_VALUE& value);

// The characters as a Verilog string literal that reads back as them: a
// quote and a backslash escaped, control characters as octal escapes, other
// bytes as they are.
std::string VerilogStringLiteral(const std::string& characters);

// A string literal of which the engine prints the characters that text (a
// string literal's text between its quotes) stands for, each control
// character but the tab shown as its escape ("\n" as a backslash and an n):
// what it prints stays on one line, so no line of the design's text can
// pass for one of the engine's own messages.
std::string OneLineStringLiteral(const std::string& text);

}  // namespace Verific
