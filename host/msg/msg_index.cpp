/*
 * Logs every disabled-number query to the call log, which keeps it only while on, then answers
 * from the set.
 */
#include "host/msg/msg_index.h"

#include <string>

#include "host/msg/msg_call_log.h"

MSG_INDEX* MSG_INDEX::get_default_index() {
  static MSG_INDEX index;
  return &index;
}

bool MSG_INDEX::is_id_disabled(unsigned id) const {
  MSG_CALL_LOG::record("MSG_INDEX::is_id_disabled " + std::to_string(id));
  return m_disabled.count(id) != 0;
}
