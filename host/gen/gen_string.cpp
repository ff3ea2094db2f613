/*
 * Thin string helpers: ASCII-only case changes, trimming, plain and case-blind comparison, and an
 * integer parse clamped to int.
 */
#include "host/gen/gen_string.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
constexpr const char* kWhiteSpace = " \t\n\v\f\r";
}

std::string gen_ascii_toupper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

std::string gen_remove_leading_and_trailing_white_spaces(const std::string& text) {
  const size_t begin = text.find_first_not_of(kWhiteSpace);
  if (begin == std::string::npos) return {};
  // begin was found, so find_last_not_of finds at least that character and never gives npos here.
  return text.substr(begin, text.find_last_not_of(kWhiteSpace) - begin + 1);
}

int gen_strcmp(const char* a, const char* b) { return std::strcmp(a, b); }

int gen_stricmp(const char* a, const char* b) { return strcasecmp(a, b); }

std::string gen_tolower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

int gen_atoi(const char* text) {
  if (!text) return 0;
  // strtol saturates at the long range; the checks below narrow that to int, e.g. "5000000000"
  // gives INT_MAX with a 64-bit long.
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return int(value);
}
