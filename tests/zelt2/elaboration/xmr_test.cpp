// Cross-module routing and secondary tops on kit netlists built in a few
// lines: a global net is made by putting a pin or port of one netlist on a
// net of another, as the kit's hierarchy-tree elaboration does for a
// hierarchical reference. The routed design is flattened to check that every
// reader still sees the same driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_mgr.h"
#include "elaboration/zelt2_xmr.h"
#include "host/cfg/cfg.h"
#include "host/msg/msg_debug.h"
#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_report.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"
#include "verific/util/SourceFileTable.h"

using Verific::Array;
using Verific::Instance;
using Verific::Net;
using Verific::Netlist;
using Verific::NetlistBuilder;
using Verific::Port;

namespace {

// top -> u_a (A) -> u_b (B); B drives "flag" from its input.
struct TWO_LEVELS {
  NetlistBuilder top;
  NetlistBuilder a;
  NetlistBuilder b;
};

class XmrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_line = 0;
    Verific::Libset::Reset();
    cfg_reset();
    msg_get_default_report()->reset();
    msg_get_default_report()->set_echo(false);
    MSG_DEBUG_CAPTURE::enable(true);
    MSG_DEBUG_CAPTURE::clear();
  }
  void TearDown() override {
    Verific::Libset::Reset();
    cfg_reset();
    MSG_DEBUG_CAPTURE::enable(false);
    MSG_DEBUG_CAPTURE::clear();
    msg_get_default_report()->reset();
  }

  // A module with a source position on its own line of "/src/design.v".
  NetlistBuilder module(const char* name) {
    NetlistBuilder builder(name);
    builder.netlist()->SetLinefile(Verific::SourceFileTable::Make("/src/design.v", ++m_line));
    all.Insert(builder.netlist());
    return builder;
  }
  // A buffer whose input reads the net of another netlist.
  static Instance* reader(NetlistBuilder& in, const char* name, Net* global) {
    Instance* gate = in.Gate(Verific::PRIM_BUF, name, (std::string(name) + "_o").c_str(), {"unused"});
    global->AttachInstancePort(gate, gate->View()->PortAtIndex(1));
    return gate;
  }
  // A buffer that drives the net of another netlist.
  static Instance* writer(NetlistBuilder& in, const char* name, Net* global) {
    Instance* gate = in.Gate(Verific::PRIM_BUF, name, "unused_o", {"i"});
    global->AttachInstancePort(gate, gate->View()->PortAtIndex(0));
    return gate;
  }
  static Net* input_net(const Instance* gate) { return gate->NetAtPort(gate->View()->PortAtIndex(1)); }
  static Net* output_net(const Instance* gate) { return gate->NetAtPort(gate->View()->PortAtIndex(0)); }

  TWO_LEVELS two_levels() {
    NetlistBuilder b = module("B");
    b.Input("i").Gate(Verific::PRIM_BUF, "drv", "flag", {"i"});
    NetlistBuilder a = module("A");
    a.Input("i").Add("u_b", b.netlist(), {{"i", "i"}});
    NetlistBuilder top = module("top");
    top.Input("i").Add("u_a", a.netlist(), {{"i", "i"}});
    return {top, a, b};
  }

  bool route(Netlist* top) { return route_cross_module_references(&all, top); }

  // Checks a port the routing made: direction, mark, type range and net.
  static void expect_port(Netlist* netlist, const char* name, unsigned direction, const char* net) {
    SCOPED_TRACE(std::string(netlist->Name()) + "." + name);
    const Port* port = netlist->FindPort(name);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetDir(), direction);
    EXPECT_STREQ(port->AttributeValue(" global_net_port"), "1");
    const Verific::TypeRange* range = netlist->FindTypeRange(name);
    ASSERT_NE(range, nullptr);
    EXPECT_STREQ(range->TypeName(), "unknown_type");
    EXPECT_EQ(range->Origin(), direction);
    ASSERT_NE(port->GetNet(), nullptr);
    EXPECT_STREQ(port->GetNet()->Name(), net);
    EXPECT_EQ(port->Linefile(), netlist->Linefile());
  }
  // Checks a net the routing made and that the instance's pin at the port
  // sits on it.
  static void expect_net(Netlist* netlist, const char* name, const char* instance = nullptr,
                         const char* port = nullptr) {
    SCOPED_TRACE(std::string(netlist->Name()) + "." + name);
    Net* net = netlist->FindNet(name);
    ASSERT_NE(net, nullptr);
    const Verific::TypeRange* range = netlist->FindTypeRange(name);
    ASSERT_NE(range, nullptr);
    EXPECT_FALSE(range->HasOrdinaryOrigin());
    if (!instance) return;
    Instance* inst = netlist->FindInstance(instance);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->NetAtPort(inst->View()->FindPort(port)), net);
  }
  // Every net is connected only inside its own netlist.
  static void expect_no_global_nets(const Array<Netlist*>& netlists) {
    for (Netlist* netlist : netlists)
      for (Net* net : netlist->Nets()) {
        for (Port* port : net->Ports()) EXPECT_EQ(port->Owner(), netlist) << net->Name();
        for (Verific::PortRef* pin : net->PortRefs()) EXPECT_EQ(pin->GetInst()->Owner(), netlist) << net->Name();
      }
  }
  // The name of the instance that drives the net after flattening.
  static std::string flat_driver(Netlist* top, const char* gate, bool input = true) {
    EXPECT_TRUE(top->FlattenAllInstances("/"));
    Instance* inst = top->FindInstance(gate);
    if (!inst) return "no " + std::string(gate);
    const Net* net = input ? input_net(inst) : output_net(inst);
    const Instance* driver = net ? net->DriverInstance() : nullptr;
    return driver ? driver->Name() : "";
  }
  static std::vector<std::string> message_texts() {
    std::vector<std::string> texts;
    for (const MSG_LOG_ENTRY& entry : msg_get_default_report()->entries())
      texts.push_back(std::to_string(entry.id) + " " + entry.text + " @" + entry.file + ":" +
                      std::to_string(entry.line));
    return texts;
  }

  Array<Netlist*> all;

 private:
  unsigned m_line = 0;
};

TEST_F(XmrTest, DownwardReadThroughTwoLevelsGoesUpThroughOutputPorts) {
  TWO_LEVELS d = two_levels();
  Instance* g = reader(d.top, "g", d.b.GetNet("flag"));

  EXPECT_TRUE(route(d.top.netlist()));

  expect_port(d.b.netlist(), "ext_net_flag_load_out", Verific::DIR_OUT, "flag");
  expect_port(d.a.netlist(), "ext_net_flag_load_out", Verific::DIR_OUT, "ext_net_flag_ld");
  expect_net(d.a.netlist(), "ext_net_flag_ld", "u_b", "ext_net_flag_load_out");
  expect_net(d.top.netlist(), "ext_net_flag_ld", "u_a", "ext_net_flag_load_out");
  EXPECT_EQ(input_net(g), d.top.netlist()->FindNet("ext_net_flag_ld"));
  EXPECT_EQ(d.b.GetNet("flag")->DriverInstance()->Name(), std::string("drv"));
  EXPECT_EQ(d.top.netlist()->FindPort("ext_net_flag_load_out"), nullptr);
  expect_no_global_nets(all);
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Found 1 global nets"));
  EXPECT_TRUE(msg_get_default_report()->entries().empty());
  EXPECT_EQ(flat_driver(d.top.netlist(), "g"), "u_a/u_b/drv");
}

TEST_F(XmrTest, UpwardWriteGoesDownThroughOutputPortsToTheTopNet) {
  TWO_LEVELS d = two_levels();
  d.top.Output("dbg");
  Instance* w = writer(d.b, "w", d.top.GetNet("dbg"));

  EXPECT_TRUE(route(d.top.netlist()));

  expect_port(d.a.netlist(), "ext_net_dbg_driver_out", Verific::DIR_OUT, "ext_net_dbg_dr");
  expect_port(d.b.netlist(), "ext_net_dbg_driver_out", Verific::DIR_OUT, "ext_net_dbg_dr");
  expect_net(d.a.netlist(), "ext_net_dbg_dr", "u_b", "ext_net_dbg_driver_out");
  expect_net(d.b.netlist(), "ext_net_dbg_dr");
  EXPECT_EQ(output_net(w), d.b.netlist()->FindNet("ext_net_dbg_dr"));
  Instance* u_a = d.top.netlist()->FindInstance("u_a");
  EXPECT_EQ(u_a->NetAtPort(d.a.netlist()->FindPort("ext_net_dbg_driver_out")), d.top.GetNet("dbg"));
  EXPECT_EQ(d.top.netlist()->FindNet("ext_net_dbg_dr"), nullptr);
  expect_no_global_nets(all);
  EXPECT_TRUE(d.top.netlist()->FlattenAllInstances("/"));
  EXPECT_STREQ(d.top.GetNet("dbg")->DriverInstance()->Name(), "u_a/u_b/w");
}

// P drives "flag"; Q1 reads it twice and Q2 once: one port and one net per
// netlist on the way, shared by the readers.
TEST_F(XmrTest, AReferenceSharedBySiblingsSharesOneRoute) {
  NetlistBuilder p = module("P");
  p.Input("i").Gate(Verific::PRIM_BUF, "drv", "flag", {"i"});
  NetlistBuilder q1 = module("Q1");
  NetlistBuilder q2 = module("Q2");
  Net* flag = p.GetNet("flag");
  Instance* g1 = reader(q1, "g1", flag);
  Instance* g2 = reader(q1, "g2", flag);
  Instance* g3 = reader(q2, "g3", flag);
  NetlistBuilder top = module("top");
  top.Input("i").Add("u_p", p.netlist(), {{"i", "i"}});
  top.Add("u_q1", q1.netlist(), {});
  top.Add("u_q2", q2.netlist(), {});
  const unsigned p_ports = p.netlist()->PortCount();

  EXPECT_TRUE(route(top.netlist()));

  expect_port(p.netlist(), "ext_net_flag_load_out", Verific::DIR_OUT, "flag");
  EXPECT_EQ(p.netlist()->PortCount(), p_ports + 1);
  expect_net(top.netlist(), "ext_net_flag_ld", "u_p", "ext_net_flag_load_out");
  expect_net(top.netlist(), "ext_net_flag_ld", "u_q1", "ext_net_flag_load_in");
  expect_net(top.netlist(), "ext_net_flag_ld", "u_q2", "ext_net_flag_load_in");
  for (NetlistBuilder* q : {&q1, &q2}) {
    expect_port(q->netlist(), "ext_net_flag_load_in", Verific::DIR_IN, "ext_net_flag_ld");
    EXPECT_EQ(q->netlist()->PortCount(), 1u);
  }
  EXPECT_EQ(input_net(g1), q1.netlist()->FindNet("ext_net_flag_ld"));
  EXPECT_EQ(input_net(g2), input_net(g1));
  EXPECT_EQ(input_net(g3), q2.netlist()->FindNet("ext_net_flag_ld"));
  expect_no_global_nets(all);
  EXPECT_EQ(flat_driver(top.netlist(), "u_q2/g3"), "u_p/drv");
}

// M is instantiated twice and reads the top's "cfg": both instances feed
// the one port from the same net.
TEST_F(XmrTest, AnUpwardReadFromAModuleInstantiatedTwiceFeedsEveryInstance) {
  NetlistBuilder m = module("M");
  NetlistBuilder top = module("top");
  top.Input("cfg");
  reader(m, "g", top.GetNet("cfg"));
  top.Add("u_m0", m.netlist(), {});
  top.Add("u_m1", m.netlist(), {});

  EXPECT_TRUE(route(top.netlist()));

  expect_port(m.netlist(), "ext_net_cfg_load_in", Verific::DIR_IN, "ext_net_cfg_ld");
  for (const char* inst : {"u_m0", "u_m1"}) {
    Instance* instance = top.netlist()->FindInstance(inst);
    EXPECT_EQ(instance->NetAtPort(m.netlist()->FindPort("ext_net_cfg_load_in")), top.GetNet("cfg")) << inst;
  }
  expect_no_global_nets(all);
}

// Reading a net of a module instantiated twice from outside it cannot tell
// which instance is meant: an error, the connection left as it was, and
// the request fails instead of stopping on an internal error.
TEST_F(XmrTest, ADownwardReadIntoAModuleInstantiatedTwiceIsAnError) {
  NetlistBuilder m = module("M");
  m.Input("i").Gate(Verific::PRIM_BUF, "drv", "flag", {"i"});
  NetlistBuilder top = module("top");
  top.Add("u_m0", m.netlist(), {});
  top.Add("u_m1", m.netlist(), {});
  Instance* g = reader(top, "g", m.GetNet("flag"));
  g->SetLinefile(Verific::SourceFileTable::Make("/src/design.v", 42));

  EXPECT_FALSE(route(top.netlist()));

  EXPECT_EQ(input_net(g), m.GetNet("flag"));
  EXPECT_EQ(m.netlist()->FindPort("ext_net_flag_load_out"), nullptr);
  EXPECT_EQ(message_texts(),
            std::vector<std::string>{"13223 Verilog HDL or VHDL error: cross-module reference to net 'flag' of 'M' "
                                     "from 'top' cannot be routed: 'M' is instantiated more than once on the way "
                                     "@/src/design.v:42"});
}

// M is shared by A and B; A reads the flag of its own instance of M. The
// one way from M to A carries the route; B's instance of M is left open.
TEST_F(XmrTest, AParentReadingItsOwnInstanceOfASharedModuleIsRouted) {
  NetlistBuilder m = module("M");
  m.Input("i").Gate(Verific::PRIM_BUF, "drv", "flag", {"i"});
  NetlistBuilder a = module("A");
  a.Input("i").Add("u_m", m.netlist(), {{"i", "i"}});
  NetlistBuilder b = module("B");
  b.Input("i").Add("u_m", m.netlist(), {{"i", "i"}});
  NetlistBuilder top = module("top");
  top.Input("i").Add("u_a", a.netlist(), {{"i", "i"}});
  top.Add("u_b", b.netlist(), {{"i", "i"}});
  Instance* g = reader(a, "g", m.GetNet("flag"));

  EXPECT_TRUE(route(top.netlist()));

  expect_port(m.netlist(), "ext_net_flag_load_out", Verific::DIR_OUT, "flag");
  expect_net(a.netlist(), "ext_net_flag_ld", "u_m", "ext_net_flag_load_out");
  EXPECT_EQ(input_net(g), a.netlist()->FindNet("ext_net_flag_ld"));
  EXPECT_EQ(b.netlist()->FindNet("ext_net_flag_ld"), nullptr);
  EXPECT_EQ(top.netlist()->FindNet("ext_net_flag_ld"), nullptr);
  expect_no_global_nets(all);
  EXPECT_TRUE(msg_get_default_report()->entries().empty());
  EXPECT_EQ(flat_driver(top.netlist(), "u_a/g"), "u_a/u_m/drv");
}

// A write to the net of an input port of a netlist instantiated once lands
// on the parent's net at that port; with the step off, or on an open pin
// made there, as the configuration says.
TEST_F(XmrTest, AWriteToAnInputPortNetMovesToTheParentsNet) {
  struct CASE {
    const char* name;
    const char* pin_net;  // "" leaves the pin open
    bool step_on;
    const char* expected;  // the net the writer ends on, "" for the routed one
  };
  const CASE cases[] = {
      {"parent net", "na", true, "na"},
      {"open pin", "", true, "a"},
      {"step off", "na", false, ""},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    all.Reset();
    if (!c.step_on) cfg_set_value("zelt2_xmr_move_global_net_across_input_port", "off");
    NetlistBuilder m = module("M");
    m.Input("a").Output("o").Gate(Verific::PRIM_BUF, "drv", "o", {"a"});
    NetlistBuilder top = module("top");
    top.Input("i").Add("u_m", m.netlist(), {{"a", c.pin_net}});
    Instance* w = writer(top, "w", m.GetNet("a"));

    EXPECT_TRUE(route(top.netlist()));

    if (*c.expected) {
      EXPECT_EQ(output_net(w), top.netlist()->FindNet(c.expected));
      EXPECT_EQ(top.netlist()->FindInstance("u_m")->NetAtPort(m.netlist()->FindPort("a")), output_net(w));
      EXPECT_EQ(m.netlist()->PortCount(), 2u);
    } else {
      expect_port(m.netlist(), "ext_net_a_driver_in", Verific::DIR_IN, "a");
      expect_net(top.netlist(), "ext_net_a_dr", "u_m", "ext_net_a_driver_in");
      EXPECT_EQ(output_net(w), top.netlist()->FindNet("ext_net_a_dr"));
    }
    expect_no_global_nets(all);
    TearDown();
  }
}

TEST_F(XmrTest, ADesignWithoutGlobalNetsIsLeftAlone) {
  TWO_LEVELS d = two_levels();
  const unsigned nets = d.top.netlist()->NetCount();
  EXPECT_TRUE(route(d.top.netlist()));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Found 0 global nets"));
  EXPECT_EQ(d.top.netlist()->NetCount(), nets);
  EXPECT_EQ(d.b.netlist()->PortCount(), 1u);
}

TEST_F(XmrTest, TheGraphIsTracedOnRequest) {
  TWO_LEVELS d = two_levels();
  cfg_set_value("zelt2_xmr_dump_graph", "on");
  route(d.top.netlist());
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("===== inst graph === 3 nodes ==="));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Node A, num children 1, num parents 1"));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("   - Inst u_b, parent netlist A, child netlist B"));
}

TEST(XmrDumpPath, NamesCannotLeaveTheDumpDirectory) {
  const struct {
    const char* netlist;
    const char* expected;
  } cases[] = {
      {"top", "/dump/top_after_xmr.v"},      {"../../etc/x", "/dump/_.._.._etc_x_after_xmr.v"},
      {"a\\b:c", "/dump/a_b_c_after_xmr.v"}, {"..", "/dump/_.._after_xmr.v"},
      {"", "/dump/__after_xmr.v"},
  };
  for (const auto& c : cases) EXPECT_EQ(zelt2_xmr_dump_path("/dump", c.netlist, "after_xmr"), c.expected) << c.netlist;
}

// ---- Secondary tops ----

class SecondaryTopTest : public XmrTest {
 protected:
  // S reads the top's "x" with a buffer, so it takes part in references.
  void build(bool global = true) {
    top = std::make_unique<NetlistBuilder>(module("top"));
    top->Input("x");
    s = std::make_unique<NetlistBuilder>(module("S"));
    if (global) probe = reader(*s, "probe", top->GetNet("x"));
  }
  bool process() {
    std::vector<Netlist*> secondary = {s->netlist()};
    return process_secondary_top_levels(top->netlist(), secondary, &all);
  }

  std::unique_ptr<NetlistBuilder> top;
  std::unique_ptr<NetlistBuilder> s;
  Instance* probe = nullptr;
};

TEST_F(SecondaryTopTest, ATopTakingPartInReferencesIsInstantiatedAndRouted) {
  build();
  EXPECT_TRUE(process());
  Instance* inst = top->netlist()->FindInstance("S");
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->View(), s->netlist());
  EXPECT_EQ(message_texts(),
            std::vector<std::string>{"20955 Secondary top-level entity 'S' uses instance name 'S'. @/src/design.v:2"});

  EXPECT_TRUE(route(top->netlist()));
  expect_port(s->netlist(), "ext_net_x_load_in", Verific::DIR_IN, "ext_net_x_ld");
  EXPECT_EQ(inst->NetAtPort(s->netlist()->FindPort("ext_net_x_load_in")), top->GetNet("x"));
  EXPECT_EQ(input_net(probe), s->netlist()->FindNet("ext_net_x_ld"));
  expect_no_global_nets(all);
}

// The instance name counts past any number of taken names.
TEST_F(SecondaryTopTest, ATakenInstanceNameGetsTheNextFreeNumber) {
  const struct {
    unsigned taken;  // "S", then "S_1" .. "S_<taken - 1>"
    const char* expected;
  } cases[] = {{1, "S_1"}, {3, "S_3"}, {101, "S_101"}};
  for (const auto& c : cases) {
    SetUp();
    all.Reset();
    build();
    for (unsigned k = 0; k < c.taken; ++k)
      top->Gate(Verific::PRIM_BUF, k ? ("S_" + std::to_string(k)).c_str() : "S", "n", {"x"});
    EXPECT_TRUE(process());
    const Instance* inst = top->netlist()->FindInstance(c.expected);
    ASSERT_NE(inst, nullptr) << c.expected;
    EXPECT_EQ(inst->View(), s->netlist());
    EXPECT_EQ(message_texts(), std::vector<std::string>{"20955 Secondary top-level entity 'S' uses instance name '" +
                                                        std::string(c.expected) + "'. @/src/design.v:2"});
    TearDown();
  }
}

TEST_F(SecondaryTopTest, ATopWithoutGlobalConnectionsIsNotInstantiated) {
  build(false);
  EXPECT_TRUE(process());
  EXPECT_EQ(s->netlist()->NumOfRefs(), 0u);
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Secondary top-level netlist S has no global stuff."));
  EXPECT_TRUE(msg_get_default_report()->entries().empty());
}

TEST_F(SecondaryTopTest, AnInstantiatedTopWithPortsGivesBothErrors) {
  build();
  s->Input("p");
  NetlistBuilder a = module("A");
  Instance* u_s = a.Add("u_s", s->netlist(), {});
  u_s->SetLinefile(Verific::SourceFileTable::Make("/src/design.v", 77));
  top->Add("u_a", a.netlist(), {});

  EXPECT_FALSE(process());
  EXPECT_EQ(message_texts(),
            (std::vector<std::string>{"20952 Secondary top-level entity 'S' is also instantiated in another entity "
                                      "'A'. This is not allowed. @/src/design.v:77",
                                      "20953 Secondary top-level entity 'S' has ports. This is not allowed. "
                                      "@/src/design.v:2"}));
  EXPECT_EQ(top->netlist()->FindInstance("S"), nullptr);
}

// A global net of a netlist outside the hierarchy, with a port in the top's
// child X and a pin in X's child Y, moves into X and is then routed there.
TEST_F(SecondaryTopTest, AGlobalNetOutsideTheHierarchyMovesToWhereItsConnectionsMeet) {
  NetlistBuilder y = module("Y");
  NetlistBuilder x = module("X");
  x.Output("p").Add("u_y", y.netlist(), {});
  top = std::make_unique<NetlistBuilder>(module("top"));
  top->Add("u_x", x.netlist(), {{"p", "xp"}});
  NetlistBuilder o = module("O");
  Net* stray = o.GetNet("stray");
  stray->AttachNetlistPort(x.netlist()->FindPort("p"));
  Instance* w = writer(y, "w", stray);
  std::vector<Netlist*> none;

  EXPECT_TRUE(process_secondary_top_levels(top->netlist(), none, &all));

  Net* moved = x.netlist()->FindNet("stray");
  ASSERT_NE(moved, nullptr);
  EXPECT_FALSE(x.netlist()->FindTypeRange("stray")->HasOrdinaryOrigin());
  EXPECT_EQ(x.netlist()->FindPort("p")->GetNet(), moved);
  EXPECT_EQ(output_net(w), moved);
  EXPECT_EQ(stray->PortCount() + stray->PortRefCount(), 0u);

  EXPECT_TRUE(route(top->netlist()));
  expect_port(y.netlist(), "ext_net_stray_driver_out", Verific::DIR_OUT, "ext_net_stray_dr");
  expect_no_global_nets(all);
}

}  // namespace
