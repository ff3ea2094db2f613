/*
 * Tests how an analysis request applies the project's message level and the debug-message keys to
 * the kit's message reporting. Each test runs one request through a ZELT2_ANALYZER from the
 * AnalysisTest fixture, then reads the default report or MessageHandler to see which ids end up
 * shown or ignored.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/msg/msg_internal_error.h"
#include "support/death_test_exit.h"
#include "zelt2/support/analysis_fixture.h"
#include "verific/util/MessageHandler.h"

namespace {

using Verific::MessageHandler;

class AnalysisMessages : public AnalysisTest {
 protected:
  // Builds a fresh analyzer and runs it through the fixture's analyze(), returning the request's
  // result so tests can check its side effects.
  bool request() {
    new_verific::ZELT2_ANALYZER analyzer(false);
    return analyze(analyzer);
  }
  // True when the default report enables the id; it is read after a request to see what the
  // message level let through.
  static bool shown(unsigned id) { return msg_get_default_report()->is_id_enabled(id); }
};

TEST_F(AnalysisMessages, TheProjectMessageLevelDecidesWhatIsShown) {
  const struct {
    const char* level;  // MESSAGE_LEVEL, or null
    const char* name;
    bool low_list_shown;
    bool medium_list_shown;
  } cases[] = {{nullptr, "medium", true, false}, {"LOW", "low", false, false}, {"HIGH", "high", true, true}};
  for (const auto& c : cases) {
    HDB_NAMESPACE project;
    // Each case builds its own project namespace, so no case sees the level assigned by the one
    // before.
    if (c.level) project.create_section(14, "")->create_assignment({MESSAGE_LEVEL, c.level, false});
    std::vector<HDB_SOURCE_FILE*> none;
    // Clearing captured debug output stops debug_line from matching a line left by an earlier
    // case.
    MSG_DEBUG_CAPTURE::clear();
    new_verific::ZELT2_ANALYZER analyzer(false);
    EXPECT_TRUE(analyzer.auto_discover_and_analyze_files(nullptr, &project, &none, nullptr));
    EXPECT_EQ(shown(13507), c.low_list_shown) << c.name;     // on the low level's list
    EXPECT_EQ(shown(13279), c.medium_list_shown) << c.name;  // on the medium level's list
    EXPECT_TRUE(
        debug_line(std::string("apply_project_message_settings(): setting global message level to: ") + c.name));
    EXPECT_TRUE(debug_line(std::string("Applying message level ") + c.name));
  }
}

TEST_F(AnalysisMessages, AnUnknownMessageLevelIsAnInternalError) {
  // Adds a MESSAGE_LEVEL option the analyzer cannot map to any level; the request must throw the
  // internal-error exception rather than return.
  settings()->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(MESSAGE_LEVEL, 7));
  EXPECT_THROW(request(), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(AnalysisMessages, TheKitsDebugOnlyMessagesStayHiddenByDefault) {
  EXPECT_TRUE(request());
  // With no key asking for debug messages, an info report of VHDL-1010 resolves to ignore.
  EXPECT_EQ(MessageHandler::ResolveType("VHDL-1010", Verific::VERIFIC_INFO), Verific::VERIFIC_IGNORE);
}

// Whether debug messages are wanted is read once per process, so each case
// runs in a process of its own.
TEST_F(AnalysisMessages, DebugMessagesAreKeptWhenTheKeysAskForThem) {
  // The threadsafe style starts a new copy of the test binary for each child, so each case reads
  // its keys in a clean process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* regtest_mode;
    const char* less;  // synth_less_debug_messages, or null for its default
    const char* debug_msg;
    bool kept;
  } cases[] = {
      {"off", nullptr, "on", false}, {"on", nullptr, "on", true}, {"on", nullptr, "off", false},
      {"off", "off", "on", true},    {"on", "on", "on", false},
  };
  // By the table, debug_msg on keeps VHDL-1010 when regtest_mode is on or
  // synth_less_debug_messages is explicitly off, and an explicit on for that key drops it again;
  // the child exits 0 only when the outcome matches, and the streamed keys name the failing case.
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          cfg_set_value("regtest_mode", c.regtest_mode);
          if (c.less) cfg_set_value("synth_less_debug_messages", c.less);
          cfg_set_value("debug_msg", c.debug_msg);
          request();
          const bool kept = MessageHandler::ResolveType("VHDL-1010", Verific::VERIFIC_INFO) == Verific::VERIFIC_INFO;
          end_death_test_child(kept == c.kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.regtest_mode << " " << (c.less ? c.less : "-") << " " << c.debug_msg;
  }
}

}  // namespace
