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

void MSG_BASE::vfill_args(const char* format, va_list args) {
  MSG_CALL_LOG::record("MSG_BASE::fill_args");
  m_format = format ? format : "";
  MSG_FORMATTED formatted = msg_format_placeholders(format, args);
  m_args = std::move(formatted.args);
  const size_t slash = formatted.text.rfind('/');
  if (slash == std::string::npos) {
    m_text = std::move(formatted.text);
    m_name.clear();
  } else {
    m_text = formatted.text.substr(0, slash);
    m_name = formatted.text.substr(slash + 1);
  }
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
  MSG_REPORT* report = get_report() ? get_report() : msg_get_default_report();
  if (!report->is_msg_enabled(this)) {
    report->count_suppressed_post();
    return;
  }
  report->record(*this);
}
