// Elaboration requests through the kit's own elaboration (its engine runs as
// a child process): few and small.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verific/database/Netlist.h"
#include "zelt2/support/elaboration_fixture.h"
#include "zelt2_msg_handler_auto.h"

namespace {

class KitRequest : public ElaborationTest {
 protected:
  bool request(const char* top) {
    info = context_for(unit(top));
    std::vector<HDB_ENTITY*> none;
    return extractor.extract_hierarchy(top, none, info.get(), true, true, true, false);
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
  ASSERT_TRUE(request("rom"));
  size_t records = 0;
  for (const auto& file : ns.get_source_files()) records += file->get_fullpath() == dir() / "rom.hex";
  EXPECT_EQ(records, 1u);
}

}  // namespace
