// Elaboration requests through the kit's own elaboration (its engine runs as
// a child process): few and small.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/hdb/hdb_instance_name.h"
#include "kit/support/netlist_evaluator.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "zelt2/support/elaboration_fixture.h"
#include "zelt2_msg_handler_auto.h"

namespace {

class KitRequest : public ElaborationTest {
 protected:
  bool request(const char* top, bool is_verilog = true) {
    if (!info) info = context_for(unit(top));
    std::vector<HDB_ENTITY*> none;
    return extractor.extract_hierarchy(top, none, info.get(), is_verilog, true, true, false);
  }
  std::vector<std::string> io_names() const {
    std::vector<std::string> names;
    for (const CDB_SGATE_NODE* node : info->get_sgate_hierarchy()->get_netlist()->nodes())
      if (node->get_sgate_type() == CDB_SGATE_IO_ENUM) names.push_back(node->get_string_name());
    return names;
  }

  std::unique_ptr<BASEX_ELABORATE_RECORD> info;
  new_verific::ZELT2_EXTRACTOR extractor{&analyzer};
};

TEST_F(KitRequest, TheHostsValuesReachTheKitAndTheTopIsConverted) {
  analyse({"top.v", "counter.v"});
  info = context_for(unit("top"));
  info->set_parameter_value("WIDTH", -1, "D\"3\"", ACF_PARAM_UNTYPED);
  info->set_parameter_value(nullptr, 1, "X\"A5\"", ACF_PARAM_UNTYPED);  // INIT, by its position
  info->set_parameter_value("MODE", -1, "slow", ACF_PARAM_STRING);
  std::vector<HDB_ENTITY*> none;
  ASSERT_TRUE(extractor.extract_hierarchy("top", none, info.get(), true, true, true, false))
      << testing::PrintToString(message_lines());
  const Verific::Netlist* top = Verific::Netlist::CurrentTopNetlist();
  ASSERT_NE(top, nullptr);
  EXPECT_STREQ(top->CellName(), "top(WIDTH=3,INIT=8'b10100101,MODE=\"slow\")");
  ASSERT_NE(info->get_sgate_hierarchy(), nullptr);
  EXPECT_TRUE(message_ids().empty()) << testing::PrintToString(message_lines());
}

TEST_F(KitRequest, TheDataFilesTheElaborationReadAreRegistered) {
  cfg_set_value("zelt2_dont_infer_rams_in_verific", "on");
  analyse({"rom.v"});
  copy_fixture("rom.hex");
  ASSERT_TRUE(request("rom")) << testing::PrintToString(message_lines());
  const HDB_SOURCE_FILE* data = ns.find_source_file(dir() / "rom.hex", nullptr);
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->test_flag(HDB_SOURCE_FILE::TOOL_CREATED_FLAG));
  // A later request reads the file again, but registers it no second time.
  info.reset();
  ASSERT_TRUE(request("rom"));
  size_t records = 0;
  for (const auto& file : ns.get_source_files()) records += file->get_fullpath() == dir() / "rom.hex";
  EXPECT_EQ(records, 1u);
}

// String and vector values arrive with their characters as written, through
// either elaboration road (the classic one with cross-module processing off).
TEST_F(KitRequest, VhdlCharactersArriveAsWrittenOnBothRoads) {
  analyse({"chars.vhd"});
  const struct {
    const char* s;
    int upper, lower;
  } cases[] = {{"\"AB\"", 1, 0}, {"S\"ab\"", 0, 1}};
  for (const char* road : {"on", "off"})
    for (const auto& c : cases) {
      cfg_set_value("zelt2_xmr_processing", road);
      info = context_for(unit("chars"));
      info->set_parameter_value("s", -1, c.s, ACF_PARAM_UNTYPED);
      info->set_parameter_value("v", -1, "B\"Z101\"", ACF_PARAM_UNTYPED);
      ASSERT_TRUE(request("chars", false)) << road << " " << c.s << testing::PrintToString(message_lines());
      NetlistEvaluator eval(Verific::Netlist::CurrentTopNetlist());
      eval.Settle();
      EXPECT_EQ(eval.Get("upper"), c.upper) << road << " " << c.s;
      EXPECT_EQ(eval.Get("lower"), c.lower) << road << " " << c.s;
      EXPECT_EQ(eval.Get("high_z"), 1) << road;
      EXPECT_EQ(eval.GetBus("o", 3), 5u) << road;
      EXPECT_TRUE(message_ids().empty()) << testing::PrintToString(message_lines());
    }
}

// An untyped value whose based notation makes no literal (B"" has no digit)
// gets one error; the name set in the KSF is the top's, so no warning calls
// it missing.
TEST_F(KitRequest, ARefusedValueGetsOneMessageAndNoKsfWarning) {
  analyse({"top.v", "counter.v"});
  info = context_for(unit("top"));
  info->set_parameter_value("INIT", -1, "B\"\"", ACF_PARAM_UNTYPED);
  auto assignment = std::make_unique<HDB_ASSIGNMENT>(0, "1");
  assignment->set_info_argument_value(9, "KSF");
  auto option = std::make_unique<HDB_DERIVED_OPTION<2, 0>>(0, "1");
  option->set_name("INIT");
  HDB_INSTANCE_NAME instance{nullptr, "top"};
  instance.add_option(std::move(option), std::move(assignment));
  info->set_instance_name(&instance);
  EXPECT_FALSE(request("top"));
  EXPECT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_GENERIC_ERROR_WITH_LOC})
      << testing::PrintToString(message_lines());
  // A digit outside the base counts as 0.
  msg_get_default_report()->reset();
  info = context_for(unit("top"));
  info->set_parameter_value("INIT", -1, "X\"1G\"", ACF_PARAM_UNTYPED);
  ASSERT_TRUE(request("top")) << testing::PrintToString(message_lines());
  NetlistEvaluator eval(Verific::Netlist::CurrentTopNetlist());
  eval.Settle();
  EXPECT_EQ(eval.GetBus("init", 8), 0x10u);
}

// An escaped port named like a bit of a bus keeps its escaped name beside
// the bus's bits.
TEST_F(KitRequest, AnEscapedPortBesideTheBusItIsNamedLikeKeepsItsBackslash) {
  analyse({"escaped.v"});
  ASSERT_TRUE(request("escaped")) << testing::PrintToString(message_lines());
  std::vector<std::string> ports;
  for (const Verific::Port* port : Verific::Netlist::CurrentTopNetlist()->Ports()) ports.push_back(port->Name());
  EXPECT_EQ(std::count(ports.begin(), ports.end(), "\\a[3]"), 1) << testing::PrintToString(ports);
  EXPECT_EQ(std::count(ports.begin(), ports.end(), "a[3]"), 1) << testing::PrintToString(ports);
  const std::vector<std::string> io = io_names();
  EXPECT_EQ(std::count(io.begin(), io.end(), "\\a[3]"), 1) << testing::PrintToString(io);
  EXPECT_EQ(std::count(io.begin(), io.end(), "a[3]"), 1) << testing::PrintToString(io);
  EXPECT_EQ(std::count(io.begin(), io.end(), "a[3]_1"), 0) << testing::PrintToString(io);
  // The pass escapes a declared name like a bit's; without the pass it stays.
  EXPECT_EQ(std::count(io.begin(), io.end(), "\\b[1]"), 1) << testing::PrintToString(io);
  cfg_set_value("zelt2_rename_escaped_names", "off");
  info.reset();
  ASSERT_TRUE(request("escaped")) << testing::PrintToString(message_lines());
  const std::vector<std::string> unrenamed = io_names();
  EXPECT_EQ(std::count(unrenamed.begin(), unrenamed.end(), "b[1]"), 1) << testing::PrintToString(unrenamed);
}

}  // namespace
