#include "verific/util/KitReporter.h"

#include <cstdarg>

#include "verific/util/MessageHandler.h"

namespace Verific {

namespace {

// Reports by id unless quiet; answers whether the message is an error after
// the type overrides.
bool report(bool quiet, msg_type_t type, const char* id, linefile_type lf, va_list args) {
  if (!quiet) {
    const char* format = KitMessageFormat(id);
    MessageHandler::VReport(type, id, lf, format ? format : id, args);
  }
  return MessageHandler::ResolveType(id, type) == VERIFIC_ERROR;
}

bool report_args(bool quiet, msg_type_t type, const char* id, linefile_type lf, ...) {
  va_list args;
  va_start(args, lf);
  const bool error = report(quiet, type, id, lf, args);
  va_end(args);
  return error;
}

}  // namespace

void KitReporter::Counted(linefile_type lf) {
  if (++m_errors < m_limit || !m_limit || !m_stop_id) return;
  m_stopped = true;
  if (report_args(m_quiet, VERIFIC_ERROR, m_stop_id, lf, int(m_limit))) ++m_errors;
}

#define ZELT2_KIT_REPORTER(NAME, TYPE)                            \
  void KitReporter::NAME(const char* id, linefile_type lf, ...) { \
    if (m_stopped) return;                                        \
    va_list args;                                                 \
    va_start(args, lf);                                           \
    const bool error = report(m_quiet, TYPE, id, lf, args);       \
    va_end(args);                                                 \
    if (error) Counted(lf);                                       \
  }
ZELT2_KIT_REPORTER(Error, VERIFIC_ERROR)
ZELT2_KIT_REPORTER(Warning, VERIFIC_WARNING)
#undef ZELT2_KIT_REPORTER

namespace {

void append_escaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string MessageText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) out += char(c);
    else append_escaped(out, c);
  }
  return out;
}

std::string PrintableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32 || c == 127) append_escaped(out, c);
    else out += ch;
  }
  return out;
}

}  // namespace Verific
