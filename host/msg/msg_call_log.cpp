/*
 * Keeps the call log in one process-wide state made on first use; record appends only while the
 * log is on, and clear empties the list without switching it off.
 */
#include "host/msg/msg_call_log.h"

namespace {
struct CALL_LOG_STATE {
  bool on = false;
  std::vector<std::string> calls;
};
CALL_LOG_STATE& state() {
  static CALL_LOG_STATE s;
  return s;
}
}  // namespace

void MSG_CALL_LOG::enable(bool on) { state().on = on; }
bool MSG_CALL_LOG::enabled() { return state().on; }
void MSG_CALL_LOG::record(const std::string& call) {
  if (state().on) state().calls.push_back(call);
}
const std::vector<std::string>& MSG_CALL_LOG::calls() { return state().calls; }
void MSG_CALL_LOG::clear() { state().calls.clear(); }
