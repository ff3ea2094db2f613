// Diagnostics of one reading (a file's analysis, a scan, an expression text)
// by the kit's readers: reported through the kit's message handler by kit id
// (the format comes from the kit's message table), with a count of the
// messages that end up errors after the handler's type overrides. A quiet
// reporter only counts, as the file sorter's scans want.
#pragma once

#include <string>
#include <string_view>

#include "verific/util/LineFile.h"

namespace Verific {

class KitReporter {
 public:
  explicit KitReporter(bool quiet = false) : m_quiet(quiet) {}

  // Bad input must not flood the handler: after limit errors (0: no limit)
  // the reporter says once, by stop_id (its format takes the limit), that the
  // reading stopped, and drops every later message. The reader ends its
  // reading when Stopped() answers true.
  void SetErrorLimit(unsigned limit, const char* stop_id) {
    m_limit = limit;
    m_stop_id = stop_id;
  }
  bool Stopped() const { return m_stopped; }

  // Whatever the reported type, a message that ends up an error (a warning
  // the program raised to an error, say) counts; it counts while the handler
  // is muted too, so a muted reading still fails.
  void Error(const char* id, linefile_type lf, ...);
  void Warning(const char* id, linefile_type lf, ...);
  unsigned Errors() const { return m_errors; }

 private:
  void Counted(linefile_type lf);

  bool m_quiet;
  bool m_stopped = false;
  unsigned m_errors = 0;
  unsigned m_limit = 0;
  const char* m_stop_id = nullptr;
};

// A piece of source text fit for a message: its first 64 bytes, those that do
// not print shown as \xNN.
std::string MessageText(std::string_view text);
// A name (a file name, say) fit for a message: whole, its control characters
// shown as \xNN, so that it neither splits the message's line nor carries a
// terminal's escapes; the bytes of UTF-8 characters stay.
std::string PrintableName(std::string_view name);

}  // namespace Verific
