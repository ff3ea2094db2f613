// A clean slate for tests of the message controls: every message number shown,
// debug lines captured, no directive record, no kit type overrides.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/msg/msg_debug.h"
#include "host/msg/msg_report.h"
#include "verific/util/MessageHandler.h"
#include "messages/zelt2_msg_directives.h"

class MsgControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
    MSG_DEBUG_CAPTURE::enable(true);
    MSG_DEBUG_CAPTURE::clear();
    active_msg_directives.reset();
    Verific::MessageHandler::ClearTypeOverrides();
  }
  void TearDown() override {
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    active_msg_directives.reset();
    Verific::MessageHandler::ClearTypeOverrides();
    msg_get_default_report()->reset();
  }

  static bool shown(unsigned number) { return msg_get_default_report()->is_id_enabled(number); }
  static size_t debug_lines(const std::string& text) {
    const auto& lines = MSG_DEBUG_CAPTURE::lines();
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const MSG_DEBUG_LINE& line) { return line.text == text; }));
  }
};
