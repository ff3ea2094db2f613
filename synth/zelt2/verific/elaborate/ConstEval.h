// Constant expressions the kit evaluates itself at elaboration (type bounds,
// enumeration values, state encodings, $readmem file names): the text is
// parsed by the kit's expression parser with parameters replaced by their
// values, and folded.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "verific/verilog/VeriConst.h"

namespace Verific {

// Parameter name -> its value as a Verilog literal.
using PARAMETER_VALUES = std::unordered_map<std::string, std::string>;

struct CONST_VALUE {
  enum Kind { NONE, BITS, REAL, TEXT } kind = NONE;
  VeriBits bits;
  double real = 0;
  std::string text;  // a string's characters, without quotes
};

// Evaluates the Verilog expression text; NONE when it is not constant.
// Reports nothing.
CONST_VALUE EvaluateConstant(const std::string& text, const PARAMETER_VALUES* parameters = nullptr);
// The value of a parsed expression: a literal's own (its bits worked out
// once, in the tree), else that of its printed text.
CONST_VALUE EvaluateExpression(const VeriExpression* expression, const PARAMETER_VALUES* parameters = nullptr);
// What $signed(value) or $unsigned(value) gives, of a size cast width'(value)
// first when width is not 0: bits without x or z are cast here, as folding
// the cast's text does; other values are folded so.
CONST_VALUE CastConstant(const CONST_VALUE& value, unsigned width, bool is_signed);
// The same for an integer: false when not a constant without x or z bits.
bool EvaluateInteger(const std::string& text, const PARAMETER_VALUES* parameters, long long& value);

// The bounds of each dimension of a text such as "[7:0][0:3]" or "[4]" (a
// size: [0:3]); false when a bound is not constant.
bool EvaluateDimensions(const std::string& text, const PARAMETER_VALUES* parameters,
                        std::vector<std::pair<int, int>>& bounds);

}  // namespace Verific
