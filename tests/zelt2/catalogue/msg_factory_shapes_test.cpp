// The order of host calls each factory shape makes, through the recording host.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_call_log.h"
#include "host/msg/msg_index.h"
#include "host/msg/msg_report.h"
#include "zelt2_msg_handler_auto.h"

namespace {

using CALLS = std::vector<std::string>;

// Each test starts with no disabled ids and an empty, enabled call log, so the recorded host calls
// show exactly what one factory did.
class MsgFactoryShapes : public ::testing::Test {
 protected:
  // Clears before enabling, so recording starts empty.
  void SetUp() override {
    MSG_INDEX::get_default_index()->clear();
    MSG_CALL_LOG::clear();
    MSG_CALL_LOG::enable(true);
  }
  // Disables and clears on the way out, so no recording and no disabled ids reach later tests.
  void TearDown() override {
    MSG_CALL_LOG::enable(false);
    MSG_CALL_LOG::clear();
    MSG_INDEX::get_default_index()->clear();
  }

  // Runs a factory with a clean log and hands back what it made.
  std::unique_ptr<MSG_POST> make(const std::function<MSG_POST*()>& factory) {
    // Clears again so setup calls made inside the test body do not show up in the compared log.
    MSG_CALL_LOG::clear();
    return std::unique_ptr<MSG_POST>(factory());
  }

  // Root instance with no parent; it is declared before child_, so it is built first and child_
  // can take its address. child_'s hierarchy path is "top|u1".
  HDB_INSTANCE_NAME top_{nullptr, "top"};
  HDB_INSTANCE_NAME child_{&top_, "u1"};
};

// 13223 is disabled in the index, yet the error is still built and the log holds no is_id_disabled
// query. So the error shape ignores the index, and its severity stays at -1.
TEST_F(MsgFactoryShapes, ErrorNeverConsultsTheIndex) {
  MSG_INDEX::get_default_index()->disable_id(13223);
  auto message = make([] { return make_EZELT2_GENERIC_ERROR("x"); });
  ASSERT_FALSE(message->is_null());
  EXPECT_EQ(message->get_type(), MSG_POST_TYPE_ERROR);
  EXPECT_EQ(MSG_CALL_LOG::calls(), (CALLS{"MSG_BASE::fill_args", "MSG_BASE::set_id 13223"}));
  EXPECT_EQ(message->get_format(), "Verilog HDL or VHDL error: %1!s!/EZELT2_GENERIC_ERROR");
  EXPECT_EQ(message->get_args(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(message->get_severity_level(), -1);
  EXPECT_EQ(message->get_hierarchy_path(), "");
}

// The index shape queries the index before anything else; when the id is enabled it goes on to
// fill arguments, set the severity and then the id.
TEST_F(MsgFactoryShapes, IndexShapeBuildsOrReturnsTheNullTwin) {
  auto enabled = make([] { return make_WZELT2_MFCU_DISABLED_AUTO_DISCOVERY(); });
  EXPECT_EQ(MSG_CALL_LOG::calls(), (CALLS{"MSG_INDEX::is_id_disabled 16668", "MSG_BASE::fill_args",
                                          "MSG_BASE::set_severity_level 1", "MSG_BASE::set_id 16668"}));
  EXPECT_FALSE(enabled->is_null());
  EXPECT_EQ(enabled->get_id(), 16668u);
  EXPECT_EQ(enabled->get_name(), "WZELT2_MFCU_DISABLED_AUTO_DISCOVERY");

  // With both ids disabled, only the query is logged, and the null twin matches the message type:
  // MSG_W_NULL for the warning, MSG_I_NULL for the info, with id 0 and empty text.
  MSG_INDEX::get_default_index()->disable_id(16668);
  MSG_INDEX::get_default_index()->disable_id(18235);
  auto warning = make([] { return make_WZELT2_MFCU_DISABLED_AUTO_DISCOVERY(); });
  EXPECT_EQ(MSG_CALL_LOG::calls(), (CALLS{"MSG_INDEX::is_id_disabled 16668"}));
  EXPECT_NE(dynamic_cast<MSG_W_NULL*>(warning.get()), nullptr);
  auto info = make([] { return make_IZELT2_USER_LIBRARY_SEARCH_ORDER("work;lib"); });
  EXPECT_EQ(MSG_CALL_LOG::calls(), (CALLS{"MSG_INDEX::is_id_disabled 18235"}));
  ASSERT_NE(dynamic_cast<MSG_I_NULL*>(info.get()), nullptr);
  EXPECT_EQ(info->get_id(), 0u);
  EXPECT_EQ(info->get_text(), "");

  MSG_REPORT* report = msg_get_default_report();
  const size_t shown = report->entries().size();
  // Posting a null twin must leave the report's entry count unchanged.
  info->post();
  EXPECT_EQ(report->entries().size(), shown);
}

TEST_F(MsgFactoryShapes, InstanceShapeAsksOnlyAboutAGivenInstance) {
  // The index is not this shape's business.
  MSG_INDEX::get_default_index()->disable_id(13469);
  // With a null instance there is no disabled query and no hierarchy path, even though 13469 is
  // disabled in the index.
  auto unplaced = make([] { return make_WZELT2_L2_VERI_EXPRESSION_TRUNCATED_TO_FIT(nullptr, 40, 32, "top.v(3)"); });
  EXPECT_EQ(MSG_CALL_LOG::calls(),
            (CALLS{"MSG_BASE::fill_args", "MSG_BASE::set_severity_level 3", "MSG_BASE::set_id 13469"}));
  EXPECT_EQ(unplaced->get_text(), "Verilog HDL assignment warning at top.v(3): truncated value with size 40 to match "
                                  "size of target (32)");
  EXPECT_EQ(unplaced->get_hierarchy_path(), "");

  // With an instance given, the per-instance query comes first, and the path is computed and set
  // only after the id.
  auto placed = make([&] { return make_WZELT2_L2_VERI_EXPRESSION_TRUNCATED_TO_FIT(&child_, 40, 32, "top.v(3)"); });
  EXPECT_EQ(MSG_CALL_LOG::calls(),
            (CALLS{"HUT_UTIL::is_message_disabled_for_iname 13469", "MSG_BASE::fill_args",
                   "MSG_BASE::set_severity_level 3", "MSG_BASE::set_id 13469",
                   "HDB_INSTANCE_NAME::get_hpath_to_root", "MSG_POST::set_hierarchy_path top|u1"}));
  EXPECT_EQ(placed->get_hierarchy_path(), "top|u1");

  // Disabling on top_ is enough to turn the message about child_ into a null info message; only
  // the query is logged.
  top_.disable_message(13803);
  auto disabled = make([&] { return make_IZELT2_HDL_SEE_DECLARATION(&child_, "sig", "top.vhd(9)"); });
  EXPECT_EQ(MSG_CALL_LOG::calls(), (CALLS{"HUT_UTIL::is_message_disabled_for_iname 13803"}));
  EXPECT_NE(dynamic_cast<MSG_I_NULL*>(disabled.get()), nullptr);
  EXPECT_EQ(disabled->get_hierarchy_path(), "");
}

// The inner message is destroyed before first is read, so each factory call must yield an object
// independent of any other.
TEST_F(MsgFactoryShapes, EachCallMakesItsOwnMessage) {
  std::unique_ptr<MSG_E> first(make_EZELT2_CANT_OPEN_FILE("a.v"));
  {
    std::unique_ptr<MSG_E> other(make_EZELT2_CANT_OPEN_FILE("b.v"));
    ASSERT_NE(other.get(), first.get());
  }
  EXPECT_EQ(first->get_text(), "Can't open VHDL or Verilog HDL file \"a.v\"");
}

}  // namespace
