// The host's general string helpers.
#pragma once

#include <string>

// The text with its ASCII letters in upper case; other bytes unchanged.
std::string gen_ascii_toupper(std::string text);
// The text without leading and trailing white space (the blank and the
// characters 9 to 13).
std::string gen_remove_leading_and_trailing_white_spaces(const std::string& text);
// strcmp of two texts; the caller handles null.
int gen_strcmp(const char* a, const char* b);

// Case-blind comparison of ASCII texts, as strcasecmp; the caller handles null.
int gen_stricmp(const char* a, const char* b);
// The text with its ASCII letters in lower case.
std::string gen_tolower(std::string text);
// The leading decimal number of a text, as atoi: white space, a sign, the
// digits; 0 without digits. A number too large for an int is clamped.
int gen_atoi(const char* text);
