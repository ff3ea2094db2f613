// A record of the message and hierarchy calls the host receives, so tests can
// check the order in which callers use them. Off unless a test switches it on.
#pragma once

#include <string>
#include <vector>

class MSG_CALL_LOG {
 public:
  static void enable(bool on);
  static bool enabled();
  static void record(const std::string& call);
  static const std::vector<std::string>& calls();
  static void clear();
};
