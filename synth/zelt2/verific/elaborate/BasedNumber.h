// The value of a VHDL based literal ("16#FF#", "2#1.1#E-3", "3#0.1#"),
// worked out exactly: a real is the double nearest the number the literal
// writes, whatever its base, as a decimal literal's is.
#pragma once

#include <cstdint>
#include <string_view>

namespace Verific {

// text: BASE#DIGITS[.DIGITS]#[E[+|-]EXPONENT] without underscores ('#' or
// ':' around the digits). A literal with a point is a real; without one an
// integer, which must fit 64 bits and take no negative exponent. False for
// a text of another shape, a digit outside the base, and a value past the
// range of its kind.
bool ReadBasedNumber(std::string_view text, bool& is_real, int64_t& integer, double& real);

}  // namespace Verific
