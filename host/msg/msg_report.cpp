/*
 * Implements the report: record turns a posted message into a log entry, counts it by kind, echoes
 * it and keeps it, while the suppressed set decides which numbers are shown.
 */
#include "host/msg/msg_report.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

// True only when the number was suppressed; suppress is true only when it was not already
// suppressed.
bool MSG_REPORT::enable_msg_id(unsigned id) { return m_suppressed.erase(id) != 0; }

bool MSG_REPORT::suppress_msg_id(unsigned id) { return m_suppressed.insert(id).second; }

bool MSG_REPORT::is_msg_enabled(const MSG_BASE* message) const {
  // A null message or a null twin is never shown.
  return message && !message->is_null() && is_id_enabled(message->get_id());
}

void MSG_REPORT::record(const MSG_POST& message) {
  MSG_LOG_ENTRY entry;
  entry.kind = message.get_type();
  entry.id = message.get_id();
  entry.text = message.get_text();
  entry.name = message.get_name();
  if (!message.get_locations().empty()) {
    // Only the first location goes into the entry.
    entry.file = message.get_locations().front().file;
    entry.line = message.get_locations().front().line;
  }
  entry.hierarchy_path = message.get_hierarchy_path();
  entry.severity_level = message.get_severity_level();
  if (entry.kind < kKinds) ++m_counts[entry.kind];
  if (m_echo) {
    std::fprintf(m_echo, "%s\n", (m_echo_format ? m_echo_format(entry) : msg_log_line(entry)).c_str());
    std::fflush(m_echo);
  }
  // Moved only after the echo, which still reads the entry.
  if (m_keep_log) m_entries.push_back(std::move(entry));
}

size_t MSG_REPORT::count_id(unsigned id) const {
  // Reads only kept entries, so every number counts 0 while the log is off.
  return size_t(std::count_if(m_entries.begin(), m_entries.end(),
                              [id](const MSG_LOG_ENTRY& e) { return e.id == id; }));
}

void MSG_REPORT::reset() {
  m_suppressed.clear();
  clear_log();
  m_suppressed_posts = 0;
}

void MSG_REPORT::clear_log() {
  // Unlike reset, this keeps the suppressed numbers and the count of suppressed posts.
  m_entries.clear();
  std::fill(std::begin(m_counts), std::end(m_counts), 0);
}

MSG_REPORT* msg_get_default_report() {
  static MSG_REPORT report;
  return &report;
}

const char* msg_kind_word(MSG_POST_TYPE kind) {
  static const char* const words[] = {"Error", "Info", "Warning"};
  return words[kind];
}

std::string msg_log_line(const MSG_LOG_ENTRY& entry) {
  return std::string(msg_kind_word(entry.kind)) + " " + std::to_string(entry.id) + ": " + entry.text;
}
