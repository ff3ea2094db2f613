// The cross-module passes inside an elaboration request: the played kit
// returns the main top and a secondary top whose buffer reads the top's
// clock directly (a global net), as hierarchy-tree elaboration leaves a
// hierarchical reference; the request instantiates and routes it before the
// conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "zelt2/support/elaboration_fixture.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// Set by the stubbed elaboration so tests can inspect the netlists it built. g_secondary_has_port
// selects the variant whose secondary top has a port.
Netlist* g_top = nullptr;
Netlist* g_secondary = nullptr;
bool g_secondary_has_port = false;

// Gives the netlist the language and cell_name attributes through which the request matches
// netlists to units.
NetlistBuilder verilog_netlist(const char* name) {
  NetlistBuilder builder(name, "vauldry_work");
  builder.netlist()->PutAttribute(" language", "verilog");
  builder.netlist()->PutAttribute(" cell_name", name);
  return builder;
}

// Replaces the kit's elaboration and ignores its arguments. It builds top, where clk drives q
// through a buffer, and counter, whose probe buffer has its port at index 1 attached directly to
// top's clk net, a net of another netlist.
Array<Netlist*>* elaborate_with_reference(const Array<VeriModule*>*, const Array<VhdlPrimaryUnit*>*,
                                          const ZELT2_OVERRIDES*) {
  NetlistBuilder top = verilog_netlist("top");
  top.Input("clk").Output("q").Gate(PRIM_BUF, "b", "q", {"clk"});
  NetlistBuilder counter = verilog_netlist("counter");
  if (g_secondary_has_port) counter.Input("d");
  Instance* probe = counter.Gate(PRIM_BUF, "probe", "seen", {"unused"});
  top.GetNet("clk")->AttachInstancePort(probe, probe->View()->PortAtIndex(1));
  g_top = top.netlist();
  g_secondary = counter.netlist();
  auto* netlists = new Array<Netlist*>();
  netlists->Insert(g_top);
  netlists->Insert(g_secondary);
  return netlists;
}

class XmrRequest : public ElaborationTest {
 protected:
  // The flag is reset here because globals outlive each test. Installing the stub before analysing
  // makes every request use it.
  void SetUp() override {
    ElaborationTest::SetUp();
    g_secondary_has_port = false;
    steps().elaborate_from_tops = elaborate_with_reference;
    analyse({"top.v", "counter.v"});
  }
  bool request() {
    std::vector<HDB_ENTITY*> secondary = {unit("counter")};
    return extractor.extract_hierarchy("top", secondary, info.get(), true, true, true, false);
  }

  std::unique_ptr<BASEX_ELABORATE_RECORD> info = context_for(nullptr);
  new_verific::ZELT2_EXTRACTOR extractor{&analyzer};
};

// After the request, top holds a "counter" instance, and counter has a routed input whose net at
// that instance is top's clk. The probe now reads that port's net rather than top's.
TEST_F(XmrRequest, ASecondaryTopWithAReferenceIsInstantiatedAndRoutedBeforeConversion) {
  info->set_entity(unit("top"));
  ASSERT_TRUE(request()) << testing::PrintToString(message_lines());
  EXPECT_NE(info->get_sgate_hierarchy(), nullptr);
  Instance* inst = g_top->FindInstance("counter");
  ASSERT_NE(inst, nullptr);
  const Port* port = g_secondary->FindPort("ext_net_clk_load_in");
  ASSERT_NE(port, nullptr);
  EXPECT_STREQ(port->AttributeValue(" global_net_port"), "1");
  EXPECT_EQ(inst->NetAtPort(port), g_top->FindPort("clk")->GetNet());
  EXPECT_EQ(g_secondary->FindInstance("probe")->NetAtPort(g_secondary->FindInstance("probe")->View()->PortAtIndex(1)),
            port->GetNet());
  EXPECT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::IZELT2_SECONDARY_TOP_INSTANCE_NAME});
}

// A secondary top with ports fails the request, leaves no gate hierarchy and reports a single
// error.
TEST_F(XmrRequest, ASecondaryTopWithPortsFailsTheRequest) {
  g_secondary_has_port = true;
  info->set_entity(unit("top"));
  EXPECT_FALSE(request());
  EXPECT_EQ(info->get_sgate_hierarchy(), nullptr);
  EXPECT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_SECONDARY_TOP_HAS_PORTS});
}

// With cross-module processing off, no instance is created and no port is routed. The request's
// result is not checked here.
TEST_F(XmrRequest, WithCrossModuleProcessingOffNothingIsRouted) {
  cfg_set_value("zelt2_xmr_processing", "off");
  cfg_set_value("zelt2_verific_hier_elaboration", "on");
  info->set_entity(unit("top"));
  request();
  EXPECT_EQ(g_top->FindInstance("counter"), nullptr);
  EXPECT_EQ(g_secondary->FindPort("ext_net_clk_load_in"), nullptr);
}

}  // namespace
