// The host's local debug channel. A line is shown on standard error when its
// level is at most the configured threshold ("msg_debug_level", default 0:
// nothing shown); tests can capture every line whatever its level.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

enum MSG_D_LEVEL : unsigned { MSG_D_LEVEL_2 = 2, MSG_D_LEVEL_3 = 3, MSG_D_LEVEL_4 = 4 };

// Answers whether the line was shown.
bool msg_local_vdebug(const char* tag, unsigned level, const char* format, va_list args);
// The channel without a level: treated as general trace (level 2).
bool msg_local_vdebug(const char* tag, const char* format, va_list args);

struct MSG_DEBUG_LINE {
  std::string tag;
  unsigned level;
  std::string text;
};

class MSG_DEBUG_CAPTURE {
 public:
  static void enable(bool on);
  static const std::vector<MSG_DEBUG_LINE>& lines();
  static bool contains(const std::string& text);
  static void clear();
};
