/*
 * Builds messages. fill_args splits the format into a text format and a symbolic name, then
 * formats the arguments into text. MSG_POST collects locations and a hierarchy path, and post
 * hands the message to its own report or the default one. A message its report disables is only
 * counted as suppressed.
 */
#include "host/msg/msg_base.h"

#include "host/msg/msg_call_log.h"
#include "host/msg/msg_format.h"
#include "host/msg/msg_report.h"

MSG_BASE::MSG_BASE(MSG_REPORT* report) : m_report(report) {}

MSG_BASE::~MSG_BASE() = default;

void MSG_BASE::fill_args(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfill_args(format, args);
  va_end(args);
}

namespace {
// The symbolic name (upper case, digits, '_') ends the format after its last
// '/'; a format without one, or whose tail is not such a name ("task/function"),
// has no name. Splitting
// the format, not the shown text, keeps a '/' inside an argument in the text.
size_t name_separator(const std::string& format) {
  const size_t slash = format.rfind('/');
  // A trailing '/' gives no name: "value %s/BAD_VALUE" splits at the slash, but "value/" keeps all
  // of its text.
  if (slash == std::string::npos || slash + 1 == format.size()) return std::string::npos;
  for (size_t i = slash + 1; i < format.size(); ++i) {
    const char c = format[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return std::string::npos;
  }
  return slash;
}
}  // namespace

void MSG_BASE::vfill_args(const char* format, va_list args) {
  MSG_CALL_LOG::record("MSG_BASE::fill_args");
  // A null format is read as empty, giving empty text and no name.
  m_format = format ? format : "";
  const size_t slash = name_separator(m_format);
  // substr with npos keeps the whole format as text, so "task/function" is formatted in full.
  const std::string text_format = m_format.substr(0, slash);
  m_name = slash == std::string::npos ? std::string() : m_format.substr(slash + 1);
  MSG_FORMATTED formatted = msg_format_placeholders(text_format.c_str(), args);
  m_args = std::move(formatted.args);
  m_text = std::move(formatted.text);
}

void MSG_BASE::set_severity_level(int level) {
  MSG_CALL_LOG::record("MSG_BASE::set_severity_level " + std::to_string(level));
  m_severity_level = level;
}

void MSG_BASE::set_id(unsigned id) {
  MSG_CALL_LOG::record("MSG_BASE::set_id " + std::to_string(id));
  m_id = id;
}

void MSG_POST::add_location(const std::string& path, const MSG_TEXT_LOCATION_SCHEMA* location,
                            const std::string&, const std::string&) {
  // Without a location schema the line and column stay 0.
  MSG_LOCATION where{path, 0, 0};
  if (location) {
    where.line = location->get_line();
    where.column = location->get_column();
  }
  m_locations.push_back(where);
}

void MSG_POST::set_hierarchy_path(const std::string& path) {
  MSG_CALL_LOG::record("MSG_POST::set_hierarchy_path " + path);
  m_hierarchy_path = path;
}

void MSG_POST::post() {
  // A message with no report of its own goes to the default report.
  MSG_REPORT* report = get_report() ? get_report() : msg_get_default_report();
  if (!report->is_msg_enabled(this)) {
    report->count_suppressed_post();
    return;
  }
  report->record(*this);
}
