#include "messages/zelt2_msg_directives.h"

#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_report.h"
#include "zelt2_msg_handler_auto.h"
#include "analysis/zelt2_utility.h"

std::unique_ptr<ZELT2_MSG_DIRECTIVES> active_msg_directives;

namespace {

// The report answers for messages only; a bare message of the number asks it.
class NUMBER_PROBE : public MSG_BASE {
 public:
  NUMBER_PROBE(MSG_REPORT* report, unsigned number) : MSG_BASE(report) { set_id(number); }
  MSG_POST_TYPE get_type() const override { return MSG_POST_TYPE_INFO; }
};

ZELT2_MSG_DIRECTIVES& active_record() {
  if (!active_msg_directives)
    MSG_INTERNAL_ERROR::report("uninitialized active_msg_directives", "ZELT2", __FILE__, __LINE__);
  return *active_msg_directives;
}

int directive_number(const char* id_text) {
  int number = 0;
  zelt2_leading_int(id_text, &number);
  return number;
}

}  // namespace

bool is_error_msg_id(unsigned int number) {
  const ZELT2_MSG_ROW* row = zelt2_msg_row(number);
  return row && row->type == MSG_POST_TYPE_ERROR;
}

bool is_msg_suppressed(unsigned int number) {
  MSG_REPORT* report = msg_get_default_report();
  const NUMBER_PROBE probe(report, number);
  return !report->is_msg_enabled(&probe);
}

// A directive that takes a number back to its state before the file only
// drops it from the opposite set, so the end of the file restores that state
// rather than the opposite of the last directive.
char on_message_on(const char* id_text) {
  const int number = directive_number(id_text);
  ZELT2_MSG_DIRECTIVES& record = active_record();
  if (!is_msg_suppressed(unsigned(number))) return 0;
  if (!record.off_ids.Remove(number)) record.on_ids.Insert(number);
  msg_get_default_report()->enable_msg_id(unsigned(number));
  return 1;
}

void on_message_off(const char* id_text) {
  const int number = directive_number(id_text);
  ZELT2_MSG_DIRECTIVES& record = active_record();
  if (is_error_msg_id(unsigned(number))) {
    zelt2_debug_print(2, "Attempted to HDL-directive suppress a message of type E ignoring.");
    return;
  }
  if (is_msg_suppressed(unsigned(number))) return;
  if (!record.on_ids.Remove(number)) record.off_ids.Insert(number);
  msg_get_default_report()->suppress_msg_id(unsigned(number));
}

void on_directives_file_end() {
  ZELT2_MSG_DIRECTIVES& record = active_record();
  zelt2_debug_print(4, "Undoing our message directives.");
  MSG_REPORT* report = msg_get_default_report();
  for (const auto& entry : record.off_ids) report->enable_msg_id(unsigned(entry.key));
  for (const auto& entry : record.on_ids) report->suppress_msg_id(unsigned(entry.key));
  record.on_ids.Reset();
  record.off_ids.Reset();
}

void ZELT2_MSG_DIRECTIVES::reapply_msg_directives() const {
  MSG_REPORT* report = msg_get_default_report();
  for (const auto& entry : on_ids) report->enable_msg_id(unsigned(entry.key));
  for (const auto& entry : off_ids) report->suppress_msg_id(unsigned(entry.key));
}
