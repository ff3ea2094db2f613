/*
 * Drives the default report that posted messages go to. Each post is logged with its kind, number,
 * text, name, location, hierarchy path and severity, counted per kind and per number, and echoed
 * to a chosen stream while echo is on. Suppressing a number hides its posts and tallies them
 * apart. Null twins swallow every call. The message index and the call log are checked alongside.
 * SetUp resets the shared report, turns echo off and clears the index, because every test shares
 * these objects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/msg/msg_base.h"
#include "host/msg/msg_call_log.h"
#include "host/msg/msg_index.h"
#include "host/msg/msg_report.h"

namespace {

class MsgReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    report()->reset();
    report()->set_echo(false);
    MSG_INDEX::get_default_index()->clear();
  }
  // Echo is turned back on for whatever runs after the test.
  void TearDown() override { report()->set_echo(true); }
  static MSG_REPORT* report() { return msg_get_default_report(); }
};

TEST_F(MsgReportTest, PostedMessagesAreLoggedInOrderWithEverythingTheyCarry) {
  MSG_W warning(nullptr);
  warning.fill_args("Verilog HDL warning at %2!s!: %1!s!/WZELT2_SAMPLE", "object x", "top.v(3)");
  warning.set_id(13999);
  warning.set_severity_level(1);
  const MSG_TEXT_LOCATION_SCHEMA where("/p/top.v", 3, 0);
  warning.add_location("/p/top.v", &where, "", "");
  warning.set_hierarchy_path("top|u1");
  warning.post();
  MSG_E error(nullptr);
  error.fill_args("Bad/EZELT2_BAD");
  error.set_id(13223);
  error.post();

  ASSERT_EQ(report()->entries().size(), 2u);
  const MSG_LOG_ENTRY& w = report()->entries()[0];
  EXPECT_EQ(w.kind, MSG_POST_TYPE_WARNING);
  EXPECT_EQ(w.id, 13999u);
  // The "/WZELT2_SAMPLE" suffix is split off, and the two arguments are placed by number, so the
  // second comes first.
  EXPECT_EQ(w.text, "Verilog HDL warning at top.v(3): object x");
  EXPECT_EQ(w.name, "WZELT2_SAMPLE");
  EXPECT_EQ(w.file, "/p/top.v");
  EXPECT_EQ(w.line, 3);
  EXPECT_EQ(w.hierarchy_path, "top|u1");
  EXPECT_EQ(w.severity_level, 1);
  // The log line holds only the kind, number and text; the name, file and path are left out.
  EXPECT_EQ(msg_log_line(w), "Warning 13999: Verilog HDL warning at top.v(3): object x");
  EXPECT_EQ(msg_log_line(report()->entries()[1]), "Error 13223: Bad");
  EXPECT_EQ(report()->count(MSG_POST_TYPE_ERROR), 1u);
}

TEST_F(MsgReportTest, WithoutALogMessagesAreStillCountedAndShown) {
  std::FILE* echo = std::tmpfile();
  ASSERT_NE(echo, nullptr);
  report()->set_echo_stream(echo);
  // With the log off, posts still reach the counts and the echo stream but leave no entries.
  report()->set_keep_log(false);
  for (int k = 0; k < 3; ++k) {
    MSG_W warning(nullptr);
    warning.fill_args("w/WZELT2_W");
    warning.set_id(13999);
    warning.post();
  }
  MSG_E error(nullptr);
  error.fill_args("Bad/EZELT2_BAD");
  error.set_id(13223);
  error.post();
  report()->set_keep_log(true);
  // Echo is turned off before the stream is closed, so that no later post writes to it.
  report()->set_echo(false);
  EXPECT_TRUE(report()->entries().empty());
  EXPECT_EQ(report()->count(MSG_POST_TYPE_WARNING), 3u);
  EXPECT_EQ(report()->count(MSG_POST_TYPE_ERROR), 1u);
  EXPECT_EQ(report()->count(MSG_POST_TYPE_INFO), 0u);
  std::rewind(echo);
  int lines = 0;
  for (int c; (c = std::fgetc(echo)) != EOF;) lines += c == '\n';
  std::fclose(echo);
  // The three warnings and the one error each give one echoed line.
  EXPECT_EQ(lines, 4);
  // clear_log resets the counts as well as the entries.
  report()->clear_log();
  EXPECT_EQ(report()->count(MSG_POST_TYPE_WARNING), 0u);
  error.post();
  EXPECT_EQ(report()->entries().size(), 1u);
  EXPECT_EQ(report()->count(MSG_POST_TYPE_ERROR), 1u);
}

TEST_F(MsgReportTest, SuppressedNumbersAreNotShownUntilEnabledAgain) {
  MSG_I info(nullptr);
  info.fill_args("note/IZELT2_NOTE");
  info.set_id(20000);
  EXPECT_TRUE(report()->is_msg_enabled(&info));

  EXPECT_TRUE(report()->suppress_msg_id(20000));
  // suppress_msg_id answers true only when it changes the state; a second call finds the number
  // already suppressed.
  EXPECT_FALSE(report()->suppress_msg_id(20000));  // already suppressed
  EXPECT_FALSE(report()->is_msg_enabled(&info));
  info.post();
  EXPECT_TRUE(report()->entries().empty());
  // A suppressed post is not logged but is tallied among the suppressed posts.
  EXPECT_EQ(report()->suppressed_posts(), 1u);

  EXPECT_TRUE(report()->enable_msg_id(20000));
  EXPECT_FALSE(report()->enable_msg_id(20000));
  EXPECT_TRUE(report()->is_msg_enabled(&info));
  info.post();
  EXPECT_EQ(report()->count_id(20000), 1u);
  // Other numbers never changed.
  EXPECT_TRUE(report()->is_id_enabled(20001));
}

TEST_F(MsgReportTest, NullTwinsAcceptEverythingAndPostNothing) {
  MSG_W_NULL warning;
  MSG_I_NULL info;
  // Both twins are driven through the MSG_POST interface, the way any caller holding a message
  // would use them.
  for (MSG_POST* twin : {static_cast<MSG_POST*>(&warning), static_cast<MSG_POST*>(&info)}) {
    twin->fill_args("text %1!s!/WZELT2_T", "x");
    twin->set_id(14000);
    twin->set_severity_level(3);
    const MSG_TEXT_LOCATION_SCHEMA where("a.v", 1, 0);
    twin->add_location("a.v", &where, "", "");
    twin->set_hierarchy_path("top");
    twin->post();
    EXPECT_TRUE(twin->is_null());
    // A null twin keeps nothing it is given: no number, no text and no locations.
    EXPECT_EQ(twin->get_id(), 0u);
    EXPECT_EQ(twin->get_text(), "");
    EXPECT_TRUE(twin->get_locations().empty());
    // A null twin never reads as enabled, whatever number was set on it.
    EXPECT_FALSE(report()->is_msg_enabled(twin));
  }
  EXPECT_EQ(warning.get_type(), MSG_POST_TYPE_WARNING);
  EXPECT_EQ(info.get_type(), MSG_POST_TYPE_INFO);
  EXPECT_TRUE(report()->entries().empty());
  // Deleted through the base, as every owner does.
  MSG_BASE* owned = new MSG_I_NULL;
  // Deleting through a MSG_BASE pointer is well-defined only if MSG_BASE has a virtual destructor,
  // which this exercises.
  delete owned;
}

TEST_F(MsgReportTest, ABareMessageProbesWhetherItsNumberIsShown) {
  // A bare message with only a number set is enough to ask the report whether that number is
  // shown.
  MSG_BASE* probe = new MSG_BASE(report());
  probe->set_id(21000);
  EXPECT_TRUE(report()->is_msg_enabled(probe));
  report()->suppress_msg_id(21000);
  EXPECT_FALSE(report()->is_msg_enabled(probe));
  // A null message reads as not enabled.
  EXPECT_FALSE(report()->is_msg_enabled(nullptr));
  delete probe;
}

TEST_F(MsgReportTest, MessageIndexTellsDisabledNumbers) {
  MSG_INDEX* index = MSG_INDEX::get_default_index();
  // The default index is one shared instance.
  EXPECT_EQ(index, MSG_INDEX::get_default_index());
  EXPECT_FALSE(index->is_id_disabled(15000));
  index->disable_id(15000);
  EXPECT_TRUE(index->is_id_disabled(15000));
  EXPECT_FALSE(index->is_id_disabled(15001));
  index->enable_id(15000);
  EXPECT_FALSE(index->is_id_disabled(15000));
}

TEST_F(MsgReportTest, CallLogRecordsCallsOnlyWhileEnabled) {
  MSG_CALL_LOG::clear();
  MSG_W warning(nullptr);
  // Calls made before the log is enabled are not recorded, so "set_id 1" must not appear.
  warning.set_id(1);
  MSG_CALL_LOG::enable(true);
  warning.fill_args("w/WZELT2_W");
  warning.set_id(13500);
  MSG_INDEX::get_default_index()->is_id_disabled(13500);
  MSG_CALL_LOG::enable(false);
  // Calls after it is disabled are not recorded either.
  warning.set_id(2);
  EXPECT_EQ(MSG_CALL_LOG::calls(), (std::vector<std::string>{"MSG_BASE::fill_args", "MSG_BASE::set_id 13500",
                                                             "MSG_INDEX::is_id_disabled 13500"}));
  MSG_CALL_LOG::clear();
}

TEST_F(MsgReportTest, ShownMessagesAreEchoedToStandardError) {
  report()->set_echo(true);
  MSG_E error(nullptr);
  error.fill_args("Can't open \"%1!s!\"/EZELT2_CANT_OPEN_FILE", "x.v");
  error.set_id(13225);
  testing::internal::CaptureStderr();
  error.post();
  // The echoed line has the log-line form plus a newline, with the name left out.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error 13225: Can't open \"x.v\"\n");
}

// A console host shows each message on its own stream the moment it is
// posted, not when the analysis ends.
TEST_F(MsgReportTest, EchoGoesToTheChosenStreamAsEachMessageIsPosted) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  report()->set_echo_stream(stream);
  // Reads back everything written so far; the current position gives the size because each write
  // leaves the position at the end.
  auto shown = [stream] {
    std::string text(size_t(std::ftell(stream)), '\0');
    std::rewind(stream);
    text.resize(std::fread(text.data(), 1, text.size(), stream));
    return text;
  };
  MSG_W warning(nullptr);
  warning.fill_args("first/WZELT2_FIRST");
  warning.set_id(13228);
  warning.post();
  // The first line is already in the stream before the second post, which shows that echo happens
  // at post time.
  EXPECT_EQ(shown(), "Warning 13228: first\n");
  MSG_E error(nullptr);
  error.fill_args("second/EZELT2_SECOND");
  error.set_id(13223);
  error.post();
  EXPECT_EQ(shown(), "Warning 13228: first\nError 13223: second\n");
  report()->set_echo(false);
  std::fclose(stream);
}

}  // namespace
