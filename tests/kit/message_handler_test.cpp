/*
 * Checks the message handler's reporting path by registering collect as the only message callback
 * and recording each delivered message in received. SetUp clears that record, the type overrides,
 * the error history and any mutes, and turns console output off, so each test starts from nothing.
 * TearDown unregisters the callback and turns the console back on. The tests drive Report and the
 * id-only forms, overrides, muting, the console switch and the directive callbacks. They then
 * compare what reached collect, and the error count the handler keeps, with what was reported.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "verific/util/MessageHandler.h"
#include "verific/util/SourceFileTable.h"

using namespace Verific;

namespace {

// One delivered message as collect received it, with the formatted text rather than the format and
// its arguments.
struct RECEIVED {
  msg_type_t type;
  std::string id;
  linefile_type lf;
  std::string text;
};
// Shared by every test at file scope, which is why SetUp clears it before each one.
std::vector<RECEIVED> received;

// Has the callback signature the handler calls. It expands the format with the handler's va_list
// into a 256-byte buffer, so vsnprintf cuts any longer text; every message in these tests is far
// shorter.
void collect(msg_type_t type, const char* id, linefile_type lf, const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  // A null id is stored as the empty string, which the third report of the first test relies on.
  received.push_back({type, id ? id : "", lf, text});
}

class KitMessageHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    received.clear();
    MessageHandler::ClearTypeOverrides();
    MessageHandler::ResetHistory();
    // Console output stays off in every test except ConsoleOutputIsASwitch, which turns it on only
    // around its stderr capture.
    MessageHandler::EnableConsoleOutput(0);
    // The loop after this undoes mutes left by earlier code however deep they go, because one
    // Unmute undoes only one Mute, as the muting test shows.
    MessageHandler::RegisterMessageCallback(collect);
    while (MessageHandler::IsMuted()) MessageHandler::Unmute();
  }
  // Unregisters collect so that reports made after this suite never write into received.
  void TearDown() override {
    MessageHandler::RegisterMessageCallback(nullptr);
    MessageHandler::ClearTypeOverrides();
    MessageHandler::EnableConsoleOutput(1);
  }
};

TEST_F(KitMessageHandlerTest, EveryMessageReachesTheOneCallbackWithItsArguments) {
  // Report takes an explicit type, id, linefile and printf format; collect sees the first three
  // unchanged and the text already expanded, here "value 5 of x".
  MessageHandler::Report(VERIFIC_WARNING, "VERI-9999", 77, "value %d of %s", 5, "x");
  // Error takes only an id, a linefile and the arguments; its type is fixed to error, which
  // received[1] checks.
  MessageHandler::Error("VERI-1137", 0, "';'");
  MessageHandler::Report(VERIFIC_INFO, nullptr, 0, "plain");
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].type, VERIFIC_WARNING);
  EXPECT_EQ(received[0].id, "VERI-9999");
  EXPECT_EQ(received[0].lf, 77u);
  EXPECT_EQ(received[0].text, "value 5 of x");
  // The id-only forms take their format from the kit's table.
  EXPECT_EQ(received[1].text, "syntax error near ';'");
  EXPECT_EQ(received[1].type, VERIFIC_ERROR);
  EXPECT_EQ(received[2].id, "");
  // Only the Error call is counted: the warning and the info reported beside it are not.
  EXPECT_EQ(MessageHandler::NumErrorsReported(), 1u);
  // ResetHistory sets the count back to zero, which is why SetUp calls it before each test.
  MessageHandler::ResetHistory();
  EXPECT_EQ(MessageHandler::NumErrorsReported(), 0u);
}

TEST_F(KitMessageHandlerTest, TypeOverridesRetypeOrDropMessagesBeforeTheCallback) {
  // Per-id types win over the per-type remap: VERI-2, reported as a warning while warnings are
  // remapped to ignore, still arrives as an error.
  MessageHandler::SetIdType("VERI-1", VERIFIC_IGNORE);
  MessageHandler::SetIdType("VERI-2", VERIFIC_ERROR);
  MessageHandler::RemapType(VERIFIC_WARNING, VERIFIC_IGNORE);
  // Remaps act on the reported type only once: VERI-4's info becomes a warning and is not then
  // dropped by the warning-to-ignore remap.
  MessageHandler::RemapType(VERIFIC_INFO, VERIFIC_WARNING);
  MessageHandler::Report(VERIFIC_ERROR, "VERI-1", 0, "dropped by id");
  MessageHandler::Report(VERIFIC_WARNING, "VERI-2", 0, "id wins over the remap");
  MessageHandler::Report(VERIFIC_WARNING, "VERI-3", 0, "dropped by remap");
  MessageHandler::Report(VERIFIC_INFO, "VERI-4", 0, "info as warning");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].type, VERIFIC_ERROR);
  EXPECT_EQ(received[0].id, "VERI-2");
  EXPECT_EQ(received[1].type, VERIFIC_WARNING);
  EXPECT_EQ(MessageHandler::NumErrorsReported(), 1u);  // the dropped error is not counted

  MessageHandler::ClearTypeOverrides();  // per-id and per-type together
  // With all overrides gone, both messages arrive with the types they were reported with, so
  // received grows from 2 to 4.
  MessageHandler::Report(VERIFIC_ERROR, "VERI-1", 0, "back");
  MessageHandler::Report(VERIFIC_WARNING, "VERI-3", 0, "back");
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[3].type, VERIFIC_WARNING);
}

TEST_F(KitMessageHandlerTest, MutedHandlerReportsNothingUntilEveryMuteIsUndone) {
  // Mutes nest, so two Mute calls need two Unmute calls before anything is heard again.
  MessageHandler::Mute();
  MessageHandler::Mute();
  MessageHandler::Report(VERIFIC_ERROR, "VERI-1", 0, "muted");
  MessageHandler::Unmute();
  MessageHandler::Report(VERIFIC_ERROR, "VERI-1", 0, "still muted");
  EXPECT_TRUE(received.empty());
  // Muted errors are neither delivered nor counted.
  EXPECT_EQ(MessageHandler::NumErrorsReported(), 0u);
  MessageHandler::Unmute();
  MessageHandler::Unmute();  // one too many: stays unmuted
  EXPECT_FALSE(MessageHandler::IsMuted());
  MessageHandler::Report(VERIFIC_ERROR, "VERI-1", 0, "heard");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].text, "heard");
}

TEST_F(KitMessageHandlerTest, ConsoleOutputIsASwitch) {
  SourceFileTable::Clear();
  const linefile_type lf = SourceFileTable::Make("/p/top.v", 4);
  MessageHandler::EnableConsoleOutput(1);
  testing::internal::CaptureStderr();
  MessageHandler::Report(VERIFIC_WARNING, "VERI-5", lf, "width %d", 8);
  MessageHandler::EnableConsoleOutput(0);
  MessageHandler::Report(VERIFIC_WARNING, "VERI-5", lf, "silent");
  // Traced from the first report, the console line is file(line): TYPE: text (id), with width %d
  // expanded to 8. The second report, made with console output off, adds nothing to stderr.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "/p/top.v(4): WARNING: width 8 (VERI-5)\n");
  // The callback gets both reports whether or not console output is on.
  EXPECT_EQ(received.size(), 2u);
  SourceFileTable::Clear();
}

TEST_F(KitMessageHandlerTest, UnknownKitIdsBecomeProgramErrors) {
  // Warning is given an id that the kit's table does not hold. The handler then reports a program
  // error naming that id instead of the warning, and it uses no caller format.
  MessageHandler::Warning("VERI-0000", 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].type, VERIFIC_PROGRAM_ERROR);
  EXPECT_EQ(received[0].text, "unknown kit message id VERI-0000");
}

// The value on hands back, so the test can tell that MessageOn returns the callback's answer.
char on_answer = 0;
// Each directive callback call is logged here in call order, as "on id", "off id" or "cleared".
std::vector<std::string> directives;
char on(const char* id) {
  directives.push_back(std::string("on ") + id);
  return on_answer;
}
void off(const char* id) { directives.push_back(std::string("off ") + id); }
void cleared() { directives.push_back("cleared"); }

TEST_F(KitMessageHandlerTest, DirectivesGoToTheirCallbacksWhenRegistered) {
  directives.clear();
  EXPECT_EQ(MessageHandler::MessageOn("10000"), 0);  // none registered: nothing happens
  MessageHandler::MessageOff("10000");
  MessageHandler::DirectivesCleared();
  EXPECT_TRUE(directives.empty());

  MessageHandler::RegisterMessageOnCallback(on);
  MessageHandler::RegisterMessageOffCallback(off);
  MessageHandler::RegisterDirectivesClearedCallback(cleared);
  // Set to 1 so the answer MessageOn returns must come from the callback and not from the 0 seen
  // when none is registered.
  on_answer = 1;
  MessageHandler::MessageOff("13000");
  EXPECT_EQ(MessageHandler::MessageOn("13000"), 1);
  MessageHandler::DirectivesCleared();
  // Each directive reaches its own callback once, in call order, with the id passed through
  // unchanged.
  EXPECT_EQ(directives, (std::vector<std::string>{"off 13000", "on 13000", "cleared"}));
  // Unregistered here because TearDown resets only the message callback.
  MessageHandler::RegisterMessageOnCallback(nullptr);
  MessageHandler::RegisterMessageOffCallback(nullptr);
  MessageHandler::RegisterDirectivesClearedCallback(nullptr);
}

}  // namespace
