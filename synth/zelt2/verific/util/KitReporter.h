// Diagnostics of one reading (a file's analysis, a scan, an expression text)
// by the kit's readers: reported through the kit's message handler by kit id
// (the format comes from the kit's message table), with a count of the
// messages that end up errors after the handler's type overrides. A quiet
// reporter only counts, as the file sorter's scans want.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "verific/util/LineFile.h"
#include "verific/util/MessageHandler.h"

namespace Verific {

class KitReporter;

// Diagnostics of a reading made ahead of its analysis (the file sorter's
// scan): recorded with their arguments, and reported by the analysis that
// takes the reading over, in order, as if it had read the file itself.
class KitDiagnosticLog {
 public:
  void Record(msg_type_t type, const char* id, linefile_type lf, va_list args);
  // A message_off or message_on directive was read: it changes what the
  // analysis reports, so the reading cannot stand for the analysis.
  void NoteDirective() { m_directives = true; }
  bool HasDirectives() const { return m_directives; }
  size_t Size() const { return m_entries.size(); }
  // Reports the entries [from, to) through the reporter.
  void Replay(KitReporter& reporter, size_t from, size_t to) const;

 private:
  enum class ARG_KIND : unsigned char { TEXT, INT, UNSIGNED };
  struct ARG {
    ARG_KIND kind = ARG_KIND::INT;
    bool null_text = false;
    std::string text;
    long long number = 0;
  };
  struct ENTRY {
    msg_type_t type = VERIFIC_NONE;
    const char* id = nullptr;  // the kit's ids are literals
    linefile_type lf = 0;
    std::vector<ARG> args;
    // The Verilog unit being read then, which decides per-unit disabling.
    bool in_unit = false;
    std::string unit;
  };
  template <class... A>
  static void Emit(KitReporter& reporter, const ENTRY& entry, A... args);

  std::vector<ENTRY> m_entries;
  bool m_directives = false;
};

class KitReporter {
 public:
  explicit KitReporter(bool quiet = false) : m_quiet(quiet) {}
  // Records into the log instead of reporting; counts as a quiet reporter.
  explicit KitReporter(KitDiagnosticLog* log) : m_quiet(true), m_log(log) {}

  // Bad input must not flood the handler: after limit errors (0: no limit)
  // the reporter says once, by stop_id (its format takes the limit), that the
  // reading stopped, and drops every later message. The reader ends its
  // reading when Stopped() answers true.
  void SetErrorLimit(unsigned limit, const char* stop_id) {
    m_limit = limit;
    m_stop_id = stop_id;
  }
  bool Stopped() const { return m_stopped; }
  // The reading cannot go on usefully (the error that says why is reported):
  // it ends as at the error limit, and later messages are dropped.
  void StopReading() { m_stopped = true; }

  // Whatever the reported type, a message that ends up an error (a warning
  // the program raised to an error, say) counts; it counts while the handler
  // is muted too, so a muted reading still fails.
  void Error(const char* id, linefile_type lf, ...);
  void Warning(const char* id, linefile_type lf, ...);
  unsigned Errors() const { return m_errors; }
  bool Recording() const { return m_log != nullptr; }
  void NoteDirective() {
    if (m_log) m_log->NoteDirective();
  }

 private:
  bool Report(msg_type_t type, const char* id, linefile_type lf, va_list args);
  bool ReportArgs(msg_type_t type, const char* id, linefile_type lf, ...);
  void Counted(linefile_type lf);

  bool m_quiet;
  KitDiagnosticLog* m_log = nullptr;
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
