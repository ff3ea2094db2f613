/*
 * Forwards the front end's debug lines, already formatted or printf-style, to the host's local
 * debug channel under the tag "ZELT2" or "VERIFIC", answering whether the host showed each one.
 */
#include "zelt2_utility.h"

#include <cstdarg>

#include "host/msg/msg_debug.h"

namespace {
bool debug_with_level(unsigned level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool shown = msg_local_vdebug("ZELT2", level, format, args);
  va_end(args);
  return shown;
}
}  // namespace

bool zelt2_debug_print(unsigned level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool shown = msg_local_vdebug("ZELT2", level, format, args);
  va_end(args);
  return shown;
}

// The text goes in as the argument of "%s", never as the format itself.
bool zelt2_debug_print_text(const char* text) { return debug_with_level(MSG_D_LEVEL_2, "%s", text); }

bool zelt2_kit_debug_print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool shown = msg_local_vdebug("VERIFIC", format, args);
  va_end(args);
  return shown;
}
