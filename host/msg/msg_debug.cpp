/*
 * Implements the local debug channel: each call compares its level with a threshold cached per
 * thread, formats the text only when the line will be shown or captured, then adds it to the
 * process-wide capture list and prints it to standard error, as each applies.
 */
#include "host/msg/msg_debug.h"

#include <cstdio>

#include "host/cfg/cfg.h"

namespace {
struct CAPTURE_STATE {
  bool on = false;
  std::vector<MSG_DEBUG_LINE> lines;
};
CAPTURE_STATE& capture() {
  static CAPTURE_STATE s;
  return s;
}

// Measures first with vsnprintf on a copy of the arguments, because reading a va_list consumes it,
// then writes into a buffer one longer for the terminator and trims it; a null format or a failed
// measure gives an empty text.
std::string vformat(const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return {};
  std::string text(size_t(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(size_t(size));
  return text;
}

// The configured threshold, read again only when the keys change: the
// library asks at every file of thousands.
long long debug_threshold() {
  struct READ {
    bool done = false;
    unsigned generation = 0;
    long long threshold = 0;
  };
  thread_local READ read;
  const unsigned generation = cfg_generation();
  // Reads the key again whenever the configuration generation differs from the cached one, so a
  // changed "msg_debug_level" takes effect on the next call.
  if (!read.done || read.generation != generation) read = {true, generation, cfg_get_int_value("msg_debug_level", 0)};
  return read.threshold;
}
}  // namespace

bool msg_local_vdebug(const char* tag, unsigned level, const char* format, va_list args) {
  // Compared signed: a negative threshold shows nothing rather than everything.
  const long long threshold = debug_threshold();
  const bool shown = static_cast<long long>(level) <= threshold;
  // When a line is neither shown nor captured, the call returns before paying for the formatting.
  if (!shown && !capture().on) return false;
  const std::string text = vformat(format, args);
  if (capture().on) capture().lines.push_back({tag ? tag : "", level, text});
  if (shown) std::fprintf(stderr, "[%s:%u] %s\n", tag ? tag : "", level, text.c_str());
  return shown;
}

bool msg_local_vdebug(const char* tag, const char* format, va_list args) {
  return msg_local_vdebug(tag, MSG_D_LEVEL_2, format, args);
}

void MSG_DEBUG_CAPTURE::enable(bool on) { capture().on = on; }
const std::vector<MSG_DEBUG_LINE>& MSG_DEBUG_CAPTURE::lines() { return capture().lines; }
bool MSG_DEBUG_CAPTURE::contains(const std::string& text) {
  for (const MSG_DEBUG_LINE& line : capture().lines)
    if (line.text == text) return true;
  return false;
}
void MSG_DEBUG_CAPTURE::clear() { capture().lines.clear(); }
