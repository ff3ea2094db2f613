/*
 * Formats printf-style text into a std::string in two vsnprintf passes, one to measure and one to
 * write.
 */
#include "host/gen/stl_sprintf.h"

#include <cstdio>

void stl_vsprintf(std::string& out, const char* format, va_list args) {
  out.clear();
  if (!format) return;
  va_list measure;
  // Each vsnprintf pass consumes the list it reads, so each gets its own copy.
  va_copy(measure, args);
  const int size = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (size <= 0) return;
  // Room for the NUL vsnprintf writes; the final resize drops it.
  out.resize(size_t(size) + 1);
  va_list write;
  va_copy(write, args);
  std::vsnprintf(out.data(), out.size(), format, write);
  va_end(write);
  out.resize(size_t(size));
}

void MEM_DETAIL::stl_raw_sprintf(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  stl_vsprintf(out, format, args);
  va_end(args);
}
