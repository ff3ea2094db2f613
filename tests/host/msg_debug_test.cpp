/*
 * Checks the debug channel. A line is printed to standard error as "[tag:level] text" only when
 * its level is at most the configured msg_debug_level, yet the capture records every line, shown
 * or not. SetUp and TearDown reset the configuration and the capture, so that thresholds and
 * captured lines do not leak between tests.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "host/cfg/cfg.h"
#include "host/msg/msg_debug.h"
#include "support/temp_dir.h"

namespace {

// Variadic wrapper so the tests can call the va_list entry point like printf; it returns whether
// the line was shown.
bool debug(const char* tag, unsigned level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool shown = msg_local_vdebug(tag, level, format, args);
  va_end(args);
  return shown;
}

class MsgDebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_reset();
    MSG_DEBUG_CAPTURE::clear();
    MSG_DEBUG_CAPTURE::enable(true);
  }
  void TearDown() override {
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    cfg_reset();
  }
};

TEST_F(MsgDebugTest, LinesAreShownUpToTheConfiguredLevelAndAllAreCaptured) {
  testing::internal::CaptureStderr();
  // Level 2 is above the default threshold of 0, so the line is captured but not printed.
  EXPECT_FALSE(debug("ZELT2", 2, "hidden %d", 1));  // default threshold 0
  cfg_set_value("msg_debug_level", "3");
  EXPECT_TRUE(debug("ZELT2", 2, "shown %s", "two"));
  EXPECT_TRUE(debug("ZELT2", 3, "shown three"));
  EXPECT_FALSE(debug("ZELT2", 4, "too fine"));
  // A negative threshold shows nothing, like 0.
  cfg_set_value("msg_debug_level", "-1");
  EXPECT_FALSE(debug("ZELT2", 2, "below zero"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ZELT2:2] shown two\n[ZELT2:3] shown three\n");

  // All five calls are captured, including the three hidden ones; entry 3 is "too fine" at level
  // 4.
  ASSERT_EQ(MSG_DEBUG_CAPTURE::lines().size(), 5u);
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines()[0].text, "hidden 1");
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines()[3].level, 4u);
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("too fine"));
  // contains matches a whole captured text, not a prefix of one.
  EXPECT_FALSE(MSG_DEBUG_CAPTURE::contains("too"));
}

// The threshold is kept from line to line: a reset, and the file read after
// it, must show at the next line.
TEST_F(MsgDebugTest, TheThresholdFollowsAResetAndTheFileReadAfterIt) {
  // The variable is saved so the test can point it at a temporary ini file and then restore or
  // remove it.
  const char* previous = std::getenv("KOVANE_INI");
  const std::string saved = previous ? previous : "";
  TEMP_DIR dir;
  testing::internal::CaptureStderr();
  cfg_set_value("msg_debug_level", "5");
  EXPECT_TRUE(debug("ZELT2", 4, "four"));
  setenv("KOVANE_INI", dir.write("kovane.ini", "msg_debug_level=1\n").c_str(), 1);
  // After the reset the threshold comes from the file, which sets 1, so level 2 is hidden and
  // level 1 is shown.
  cfg_reset();
  EXPECT_FALSE(debug("ZELT2", 2, "two"));
  EXPECT_TRUE(debug("ZELT2", 1, "one"));
  cfg_set_value("msg_debug_level", "0");
  EXPECT_FALSE(debug("ZELT2", 1, "one again"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ZELT2:4] four\n[ZELT2:1] one\n");
  if (previous)
    setenv("KOVANE_INI", saved.c_str(), 1);
  else
    unsetenv("KOVANE_INI");
}

}  // namespace
