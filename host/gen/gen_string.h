// The host's general string helpers.
#pragma once

#include <string>

// The text with its ASCII letters in upper case; other bytes unchanged.
std::string gen_ascii_toupper(std::string text);
// The text without leading and trailing white space (the blank and the
// characters 9 to 13).
std::string gen_remove_leading_and_trailing_white_spaces(const std::string& text);
