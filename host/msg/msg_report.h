// The host's message report: which numbers are shown, and the ordered log of
// every message shown, which tests read instead of scraping the console.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "host/msg/msg_base.h"

struct MSG_LOG_ENTRY {
  MSG_POST_TYPE kind = MSG_POST_TYPE_ERROR;
  unsigned id = 0;
  std::string text;
  std::string name;
  std::string file;  // empty when the message has no location
  int line = 0;
  std::string hierarchy_path;
  int severity_level = -1;
};

class MSG_REPORT {
 public:
  // Both answer whether the state changed.
  bool enable_msg_id(unsigned id);
  bool suppress_msg_id(unsigned id);
  // True when a message with this number would be shown.
  bool is_msg_enabled(const MSG_BASE* message) const;
  bool is_id_enabled(unsigned id) const { return !m_suppressed.count(id); }

  void record(const MSG_POST& message);

  const std::vector<MSG_LOG_ENTRY>& entries() const { return m_entries; }
  // Shown messages of a kind, since the last reset or clear_log.
  size_t count(MSG_POST_TYPE kind) const { return kind < kKinds ? m_counts[kind] : 0; }
  // Reads the log.
  size_t count_id(unsigned id) const;
  size_t suppressed_posts() const { return m_suppressed_posts; }
  void count_suppressed_post() { ++m_suppressed_posts; }

  // Shown messages also go to standard error, as they are posted, unless
  // echo is off; a console host may send them to another stream.
  void set_echo(bool on) { m_echo = on ? stderr : nullptr; }
  void set_echo_stream(std::FILE* stream) { m_echo = stream; }
  // How an echoed message is written (msg_log_line unless a host sets its own).
  using ECHO_FORMAT = std::string (*)(const MSG_LOG_ENTRY&);
  void set_echo_format(ECHO_FORMAT format) { m_echo_format = format; }
  // Whether shown messages are kept in the log (on unless a host turns it
  // off): a console host that only counts them holds none of a run of
  // thousands of notes.
  void set_keep_log(bool on) { m_keep_log = on; }
  // Forgets the log and every enable or suppress state.
  void reset();
  void clear_log();

 private:
  static constexpr unsigned kKinds = MSG_POST_TYPE_WARNING + 1;
  std::set<unsigned> m_suppressed;
  std::vector<MSG_LOG_ENTRY> m_entries;
  size_t m_counts[kKinds] = {};
  bool m_keep_log = true;
  size_t m_suppressed_posts = 0;
  std::FILE* m_echo = stderr;
  ECHO_FORMAT m_echo_format = nullptr;
};

MSG_REPORT* msg_get_default_report();

// "Error", "Info" or "Warning".
const char* msg_kind_word(MSG_POST_TYPE kind);
// "Error 13297: <text>", "Warning ...", "Info ...".
std::string msg_log_line(const MSG_LOG_ENTRY& entry);
