/*
 * Routes a reader's diagnostics either to the message handler, using the kit's format for the id,
 * or into a KitDiagnosticLog, and counts those that the handler resolves to errors. Error and
 * Warning both pass through Report and then Counted, which trips the error limit. A log's entries
 * later go back through the same Error and Warning by way of Replay, so counting and the limit
 * apply when the analysis takes the reading over. MessageText and PrintableName make texts fit for
 * a message.
 */
#include "verific/util/KitReporter.h"

#include <cstdarg>
#include <optional>

#include "verific/util/DesignStack.h"
#include "verific/util/MessageHandler.h"

namespace Verific {

// Reports by id unless quiet (or records); answers whether the message is
// an error after the type overrides.
bool KitReporter::Report(msg_type_t type, const char* id, linefile_type lf, va_list args) {
  // Recording still falls through to the type check below, so a recording reporter counts errors
  // as well.
  if (m_log) {
    m_log->Record(type, id, lf, args);
  } else if (!m_quiet) {
    const char* format = KitMessageFormat(id);
    // An id missing from the kit's table is shown as its own format.
    MessageHandler::VReport(type, id, lf, format ? format : id, args);
  }
  return MessageHandler::ResolveType(id, type) == VERIFIC_ERROR;
}

bool KitReporter::ReportArgs(msg_type_t type, const char* id, linefile_type lf, ...) {
  va_list args;
  va_start(args, lf);
  const bool error = Report(type, id, lf, args);
  va_end(args);
  return error;
}

void KitReporter::Counted(linefile_type lf) {
  // Example: with a limit of 3, the first two errors pass; the third makes m_errors 3, stops the
  // reading and reports stop_id with 3. A limit of 0, or no stop id, never stops.
  if (++m_errors < m_limit || !m_limit || !m_stop_id) return;
  m_stopped = true;
  // The stop message goes through ReportArgs, past the m_stopped check, and adds to the count if
  // it resolves to an error.
  if (ReportArgs(VERIFIC_ERROR, m_stop_id, lf, int(m_limit))) ++m_errors;
}

// Once the reporter is stopped, a message is dropped before Report, so it is neither shown nor
// counted.
#define ZELT2_KIT_REPORTER(NAME, TYPE)                            \
  void KitReporter::NAME(const char* id, linefile_type lf, ...) { \
    if (m_stopped) return;                                        \
    va_list args;                                                 \
    va_start(args, lf);                                           \
    const bool error = Report(TYPE, id, lf, args);                \
    va_end(args);                                                 \
    if (error) Counted(lf);                                       \
  }
ZELT2_KIT_REPORTER(Error, VERIFIC_ERROR)
ZELT2_KIT_REPORTER(Warning, VERIFIC_WARNING)
#undef ZELT2_KIT_REPORTER

// The arguments follow the conversions of the id's format: %s a text, %d and
// %c an int, %u and %x an unsigned.
void KitDiagnosticLog::Record(msg_type_t type, const char* id, linefile_type lf, va_list args) {
  ENTRY entry;
  entry.type = type;
  entry.id = id;
  entry.lf = lf;
  if (const char* unit = DesignStack::TopVerilogUnitName()) {
    entry.in_unit = true;
    entry.unit = unit;
  }
  const char* format = KitMessageFormat(id);
  // Walks the id's format so that each conversion says which type to pull from args; flags, width
  // and precision are skipped, e.g. %-8s takes a text.
  for (const char* p = format; p && *p; ++p) {
    if (*p != '%') continue;
    ++p;
    while (*p == '-' || (*p >= '0' && *p <= '9') || *p == '.') ++p;
    ARG arg;
    arg.kind = ARG_KIND::INT;
    switch (*p) {
      case 's': {
        const char* text = va_arg(args, const char*);
        arg.kind = ARG_KIND::TEXT;
        // A null text is kept apart from an empty one, so Emit can hand back null.
        arg.null_text = text == nullptr;
        arg.text = text ? text : "";
        break;
      }
      case 'd':
      case 'c': arg.number = va_arg(args, int); break;
      case 'u':
      case 'x':
        arg.kind = ARG_KIND::UNSIGNED;
        arg.number = va_arg(args, unsigned);
        break;
      default: continue;  // "%%" and the like take no argument
    }
    entry.args.push_back(std::move(arg));
  }
  m_entries.push_back(std::move(entry));
}

// Calls the reporter with the recorded arguments as their own types; the
// kit's formats take at most four.
template <class... A>
void KitDiagnosticLog::Emit(KitReporter& reporter, const ENTRY& entry, A... args) {
  // Each instance appends one recorded argument, converted back to its own type, and recurses.
  // Once the pack holds four arguments or the entries run out, it calls Error or Warning, e.g. a
  // text and an int go through Emit<const char*, int> and then to the report.
  constexpr size_t kMaxArgs = 4;
  if constexpr (sizeof...(A) < kMaxArgs) {
    if (sizeof...(A) < entry.args.size()) {
      const ARG& arg = entry.args[sizeof...(A)];
      switch (arg.kind) {
        case ARG_KIND::TEXT: return Emit(reporter, entry, args..., arg.null_text ? nullptr : arg.text.c_str());
        case ARG_KIND::INT: return Emit(reporter, entry, args..., int(arg.number));
        case ARG_KIND::UNSIGNED: return Emit(reporter, entry, args..., unsigned(arg.number));
      }
    }
  }
  if (entry.type == VERIFIC_ERROR)
    reporter.Error(entry.id, entry.lf, args...);
  else
    reporter.Warning(entry.id, entry.lf, args...);
}

void KitDiagnosticLog::Replay(KitReporter& reporter, size_t from, size_t to) const {
  // A range that reaches past the end is cut at the log's size.
  for (size_t i = from; i < to && i < m_entries.size(); ++i) {
    const ENTRY& entry = m_entries[i];
    // A DesignStackScope on the recorded unit lasts for this entry's report, so per-unit disabling
    // sees the unit that was being read when the entry was recorded.
    std::optional<DesignStackScope> unit;
    if (entry.in_unit) unit.emplace(entry.unit.c_str(), true);
    Emit(reporter, entry);
  }
}

namespace {

// Writes \x and two uppercase hex digits: 27 gives \x1B.
void append_escaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string MessageText(std::string_view text) {
  std::string out;
  // Every byte outside printable ASCII, including UTF-8 bytes, is escaped, and only the first 64
  // bytes are looked at; a tab gives \x09.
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
    // Only bytes below 32 and DEL are escaped; bytes of 128 and up pass as they are.
    if (c < 32 || c == 127) append_escaped(out, c);
    else out += ch;
  }
  return out;
}

}  // namespace Verific
