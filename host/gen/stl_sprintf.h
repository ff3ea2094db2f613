// printf formatting into a std::string of whatever length the text needs.
#pragma once

#include <cstdarg>
#include <string>

// Sets out to the formatted text (a null format gives the empty text). The
// arguments are read from a copy: the caller's list still starts at its first
// argument afterwards.
void stl_vsprintf(std::string& out, const char* format, va_list args);

namespace MEM_DETAIL {
void stl_raw_sprintf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace MEM_DETAIL
