/*
 * Tests the directive callbacks that record message on and off requests while the kit scans a
 * file, and undo them at the file's end. The fixture registers on_message_on, on_message_off and
 * on_directives_file_end with the kit's message handler. It also gives each test a fresh
 * active_msg_directives record, so MessageOn, MessageOff and DirectivesCleared reach the host code
 * as they do during reading. The record's on and off id sets hold the directives that changed the
 * host's state, which the file end then restores. Further tests cover error numbers refusing
 * suppression, how items are parsed, reapplying over a new level, and which numbers count as
 * errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/msg/msg_internal_error.h"
#include "zelt2/support/msg_controls_fixture.h"
#include "messages/zelt2_msg_level.h"

namespace {

using Verific::MessageHandler;

const std::string kRefused = "Attempted to HDL-directive suppress a message of type E ignoring.";
const std::string kUndoing = "Undoing our message directives.";

// The kit calls the directive callbacks while it scans a file; these tests
// raise the calls through the kit's message handler as the readers do.
class MsgDirectivesTest : public MsgControlsTest {
 protected:
  void SetUp() override {
    MsgControlsTest::SetUp();
    MessageHandler::RegisterMessageOnCallback(on_message_on);
    MessageHandler::RegisterMessageOffCallback(on_message_off);
    MessageHandler::RegisterDirectivesClearedCallback(on_directives_file_end);
    // A fresh record for each test; the callbacks throw when none exists, as the first test shows.
    active_msg_directives = std::make_unique<ZELT2_MSG_DIRECTIVES>();
  }
  void TearDown() override {
    MessageHandler::RegisterMessageOnCallback(nullptr);
    MessageHandler::RegisterMessageOffCallback(nullptr);
    // Registering null detaches the callbacks, so tests outside this fixture do not reach them.
    MessageHandler::RegisterDirectivesClearedCallback(nullptr);
    MsgControlsTest::TearDown();
  }
  // The number of ids the record will restore at file end, on and off together.
  static size_t recorded() { return active_msg_directives->on_ids.Size() + active_msg_directives->off_ids.Size(); }
};

TEST_F(MsgDirectivesTest, CallbacksWithoutARecordAreInternalErrors) {
  active_msg_directives.reset();
  EXPECT_THROW(on_message_on("13469"), MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_THROW(on_message_off("13469"), MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_THROW(on_directives_file_end(), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(MsgDirectivesTest, OffDirectiveHoldsUntilTheEndOfTheFile) {
  MessageHandler::MessageOff("13469");
  MessageHandler::MessageOff("18253");
  EXPECT_FALSE(shown(13469));
  EXPECT_FALSE(shown(18253));
  EXPECT_TRUE(active_msg_directives->off_ids.Contains(13469));
  EXPECT_TRUE(active_msg_directives->off_ids.Contains(18253));

  MessageHandler::DirectivesCleared();
  EXPECT_TRUE(shown(13469));
  EXPECT_TRUE(shown(18253));
  EXPECT_EQ(recorded(), 0u);
  // The undo is logged once, at debug level 4, for both restored ids together.
  ASSERT_EQ(MSG_DEBUG_CAPTURE::lines().size(), 1u);
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines()[0].text, kUndoing);
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines()[0].level, 4u);
}

struct SEQUENCE_CASE {
  const char* what;
  bool shown_before;
  std::vector<std::string> directives;  // "+N" message_on, "-N" message_off
  bool shown_in_file;
  size_t recorded;
  bool shown_after;
};

TEST_F(MsgDirectivesTest, EndOfFileRestoresTheStateBeforeTheFile) {
  // Only a net change is recorded. For example, off then on from shown records nothing, while off,
  // on, off from shown records one id and restores shown at the end.
  const SEQUENCE_CASE cases[] = {
      {"on, already shown", true, {"+13469"}, true, 0, true},
      {"on, hidden by the level", false, {"+13469"}, true, 1, false},
      {"off, already hidden", false, {"-13469"}, false, 0, false},
      {"off then on", true, {"-13469", "+13469"}, true, 0, true},
      {"on then off", false, {"+13469", "-13469"}, false, 0, false},
      {"off, on, off", true, {"-13469", "+13469", "-13469"}, false, 1, true},
      {"on, off, on", false, {"+13469", "-13469", "+13469"}, true, 1, false},
      {"off twice, on", true, {"-13469", "-13469", "+13469"}, true, 0, true},
  };
  for (const SEQUENCE_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting state is set through the host report in each case; the previous case's file end
    // restored only that case's own start.
    if (c.shown_before)
      msg_get_default_report()->enable_msg_id(13469);
    else
      msg_get_default_report()->suppress_msg_id(13469);
    for (const std::string& directive : c.directives) {
      // The sign selects the call, and the rest of the string is passed as the item.
      if (directive[0] == '+')
        MessageHandler::MessageOn(directive.c_str() + 1);
      else
        MessageHandler::MessageOff(directive.c_str() + 1);
    }
    EXPECT_EQ(shown(13469), c.shown_in_file);
    EXPECT_EQ(recorded(), c.recorded);
    MessageHandler::DirectivesCleared();
    EXPECT_EQ(shown(13469), c.shown_after);
    EXPECT_EQ(recorded(), 0u);
  }
}

TEST_F(MsgDirectivesTest, ErrorNumbersAreNeverSuppressed) {
  // 19650 is an error number, so the off is refused with one debug line at level 2 and nothing is
  // recorded.
  MessageHandler::MessageOff("19650");
  EXPECT_TRUE(shown(19650));
  EXPECT_EQ(recorded(), 0u);
  EXPECT_EQ(debug_lines(kRefused), 1u);
  EXPECT_EQ(MSG_DEBUG_CAPTURE::lines()[0].level, 2u);

  // An error the host hides can be shown for the file, and is hidden again after.
  msg_get_default_report()->suppress_msg_id(19683);
  MessageHandler::MessageOff("19683");
  EXPECT_EQ(debug_lines(kRefused), 2u) << "refused also when already hidden";
  // For a hidden error, the on shows it and the refused off leaves it shown; the file end then
  // hides it again.
  MessageHandler::MessageOn("19683");
  MessageHandler::MessageOff("19683");
  EXPECT_TRUE(shown(19683));
  MessageHandler::DirectivesCleared();
  EXPECT_FALSE(shown(19683));
  EXPECT_TRUE(shown(19650));
}

TEST_F(MsgDirectivesTest, ItemsAreReadAsLeadingNumbers) {
  // Leading spaces and a plus sign are accepted and text after the digits is dropped. An item
  // without digits, an empty item and an over-long number all read as 0, which the off set then
  // holds.
  const std::pair<const char*, unsigned> cases[] = {
      {"13469,", 13469}, {"  18253", 18253}, {"+13438x", 13438}, {"abc", 0}, {"", 0}, {"99999999999", 0}};
  for (const auto& [item, number] : cases) {
    SCOPED_TRACE(item);
    MessageHandler::MessageOff(item);
    EXPECT_TRUE(active_msg_directives->off_ids.Contains(int(number)));
    MessageHandler::DirectivesCleared();
  }
}

TEST_F(MsgDirectivesTest, IncludedFileEndKeepsTheDirectives) {
  // Top file includes a file whose directive switches 13469 off. The kit
  // reports no file end for the included file, only for the top file.
  MessageHandler::MessageOff("13469");
  EXPECT_FALSE(shown(13469)) << "in force for the rest of the including file";
  MessageHandler::DirectivesCleared();
  EXPECT_TRUE(shown(13469));
}

TEST_F(MsgDirectivesTest, ReapplyKeepsTheFilesDirectivesOverANewLevel) {
  // With nothing recorded, reapplying changes neither number.
  active_msg_directives->reapply_msg_directives();
  EXPECT_TRUE(shown(13469));
  EXPECT_TRUE(shown(18253));

  // 13469 is turned on while level 0 hides it, and 18253 off while level 2 shows it, so both are
  // recorded. A later level change overrides them until reapply_msg_directives puts the file's
  // choices back.
  apply_message_level(0);
  MessageHandler::MessageOn("13469");
  apply_message_level(2);
  MessageHandler::MessageOff("18253");
  apply_message_level(0);
  EXPECT_FALSE(shown(13469));
  apply_message_level(2);
  EXPECT_TRUE(shown(18253));
  active_msg_directives->reapply_msg_directives();
  EXPECT_TRUE(shown(13469));
  EXPECT_FALSE(shown(18253));
}

TEST_F(MsgDirectivesTest, ErrorNumbersAreTheRegisteredErrors) {
  unsigned errors = 0;
  // Counts the error numbers below 30000; no number that a level enables may be among them.
  for (unsigned number = 0; number < 30000; ++number) errors += is_error_msg_id(number);
  EXPECT_EQ(errors, 1763u);
  for (unsigned number : level_enabled_ids()) EXPECT_FALSE(is_error_msg_id(number)) << number;
  // Generic error, an error registered without a message of the library, the
  // directive errors.
  for (unsigned number : {13223u, 13226u, 19650u, 19683u}) EXPECT_TRUE(is_error_msg_id(number)) << number;
  // The largest unsigned value is not an error number.
  EXPECT_FALSE(is_error_msg_id(0xFFFFFFFFu));
}

}  // namespace
