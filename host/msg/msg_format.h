// The host's placeholder formatter, shared by messages and tests.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

struct MSG_FORMATTED {
  std::string text;               // the format with every placeholder replaced
  std::vector<std::string> args;  // each argument as shown, in number order
};

// Formats "%N!L!" placeholders; a number may repeat and placeholders may stand
// in any order. A '%' that does not start a well-formed placeholder is kept.
// Arguments are read in number order up to the first number the format does
// not use, so a format with gaps never reads past what the caller passed.
MSG_FORMATTED msg_format_placeholders(const char* format, va_list args);
