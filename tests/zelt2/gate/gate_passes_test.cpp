// The preparation passes on kit netlists, each alone, before and after:
// keepers, pull values, device cells fed by constants, pass gates, the
// user-net buffer sweep and global-signal ports.
#include <string>
#include <vector>

#include "gate/zelt2_sgate_global_ports.h"
#include "gate/zelt2_sgate_keep_buffers.h"
#include "gate/zelt2_sgate_pass_gates.h"
#include "gate/zelt2_sgate_pull_values.h"
#include "gate/zelt2_sgate_user_net_sweep.h"
#include "gate/zelt2_sgate_wysiwyg_constants.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "host/gen/gen_profiler.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;

namespace {

// Instance names in the order the netlist yields them.
std::vector<std::string> instance_names(Netlist* netlist) {
  std::vector<std::string> names;
  for (Instance* instance : netlist->Instances()) names.push_back(instance->Name());
  return names;
}

// Returns "deleted" when the instance is gone, otherwise its " buffer_type" value, which is null
// when unset, so one string comparison covers all sweep outcomes.
const char* buffer_type(Netlist* netlist, const char* instance) {
  const Instance* found = netlist->FindInstance(instance);
  return found ? found->AttributeValue(" buffer_type") : "deleted";
}

// ---- Keepers ----

TEST_F(GateTest, KeepNetsFindTheirKeeper) {
  // Trace: kept's driver drv becomes the keeper renamed "kept"; reg_q is kept by its same-named
  // DFF; ff_net's DFF "other" has the wrong name; behind is kept by the DFF behind buffer bq,
  // which stays unmarked.
  NetlistBuilder b = module("top");
  b.Input("a").Input("clk").Output("y");
  b.Gate(PRIM_BUF, "drv", "kept", {"a"});  // becomes the keeper, renamed
  b.Gate(PRIM_DFF, "reg_q", "reg_q", {"a", "clk"});
  b.Gate(PRIM_DFF, "other", "ff_net", {"a", "clk"});
  b.Gate(PRIM_DFF, "behind", "q_int", {"a", "clk"});
  b.Gate(PRIM_BUF, "bq", "behind", {"q_int"});  // a buffer fed by a flip-flop of the net's name
  b.Gate(PRIM_AND, "use", "y", {"kept", "reg_q", "ff_net", "behind"});
  b.GetNet("kept")->PutAttribute("keep", "1");
  b.GetNet("reg_q")->PutAttribute("syn_keep", "true");
  b.GetNet("ff_net")->PutAttribute("keep", "on");
  b.GetNet("behind")->PutAttribute("keep", "1");
  b.GetNet("y")->PutAttribute("keep", "0");  // asks for nothing
  // Clears earlier captures so the checks below see only this pass's messages.
  MSG_DEBUG_CAPTURE::clear();
  add_keep_buffers(b.netlist(), true);

  const Instance* keeper = b.netlist()->FindInstance("kept");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->View()->Type(), unsigned(PRIM_BUF));
  EXPECT_STREQ(keeper->AttributeValue(" buffer_type"), "KEEP_BUFFER");
  EXPECT_EQ(b.netlist()->FindInstance("drv"), nullptr);
  EXPECT_STREQ(buffer_type(b.netlist(), "bq"), nullptr);  // the flip-flop behind it keeps the net
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Using indirect DFF driver as keeper"));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Can't use DFF driver as keeper because it has the wrong name!"));
  // The count is 3 of 4 because y's keep "0" asks for nothing and is not counted among the nets.
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Added keep buffers to 3/4 nets with keep attributes"));
}

// For a net on an inout port no keeper is found, but the call still reports that one is required
// and strips the asking attributes as the cases list.
TEST_F(GateTest, KeepAttributesGoWhereNoKeeperCanBeNextToABidirectionalPort) {
  struct CASE {
    const char* name;
    bool tri_state_driver;
    bool name_taken;
    std::vector<std::string> left;  // attributes of the net afterwards
  };
  // The plain name of a set pair goes, whatever its value; a set keep pair
  // takes the assignment attribute with it.
  const CASE cases[] = {
      {"tri-state driver", true, false, {"syn_maxfan", "other"}},
      {"name taken", false, true, {"syn_maxfan", "keep", "vauldry_attribute", "other"}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    Libset::Reset();
    NetlistBuilder b = module("top");
    b.Input("a").Input("en").Inout("pad");
    if (c.tri_state_driver) b.Gate(PRIM_TRI, "t", "pad", {"a", "en"});
    else b.Gate(PRIM_BUF, "t", "pad", {"a"});
    // An inverter instance named "pad" takes the name a keeper would need.
    if (c.name_taken) b.Gate(PRIM_INV, "pad", "elsewhere", {"a"});
    Net* pad = b.GetNet("pad");
    pad->PutAttribute("maxfan", "0");
    pad->PutAttribute("syn_maxfan", "4");
    pad->PutAttribute("keep", c.tri_state_driver ? "1" : "0");
    pad->PutAttribute("vauldry_attribute", "-name X");
    pad->PutAttribute("other", "1");
    // Starts at 0; the call must set it to 1 even though it returns false.
    int requires_keeper = 0;
    EXPECT_FALSE(find_keeper_for_net(pad, &requires_keeper, false));
    EXPECT_EQ(requires_keeper, 1);
    std::vector<std::string> left;
    for (const Attribute* attribute : pad->Attributes()) left.push_back(attribute->Name());
    EXPECT_EQ(left, c.left);
  }
}

// ---- Pull values ----

TEST_F(GateTest, PullsBecomePortDefaults) {
  // Pullup on a gives port a default value "1" and pulldown on b gives "0"; the pullup on net
  // "nothing", which has no port, is removed as well, leaving only g.
  NetlistBuilder b = module("top");
  b.Input("a").Inout("b").Output("y");
  b.Gate(PRIM_PULLUP, "pu", "a", {});
  b.Gate(PRIM_PULLDOWN, "pd", "b", {});
  b.Gate(PRIM_PULLUP, "orphan", "nothing", {});
  b.Gate(PRIM_AND, "g", "y", {"a", "b"});
  apply_pull_default_values(b.netlist(), false);
  EXPECT_STREQ(b.netlist()->FindPort("a")->AttributeValue(" default_value"), "1");
  EXPECT_STREQ(b.netlist()->FindPort("b")->AttributeValue(" default_value"), "0");
  EXPECT_EQ(instance_names(b.netlist()), std::vector<std::string>{"g"});
}

// ---- Device cells fed by constants ----

TEST_F(GateTest, DeviceCellPortsOnConstantsBecomeInputsUnlessTheyAreOutputs) {
  // Black-box cell with inout ports: D on a constant becomes an input, Q on a constant stays inout
  // and is reported as an output, and CLK is not on a constant and stays inout.
  NetlistBuilder cell = module("VAULDRY_FF");
  cell.Inout("D").Inout("Q").Inout("CLK");
  cell.netlist()->PutAttribute(" unknown_design", "1");
  NetlistBuilder b = module("top");
  b.Input("clk").Output("y");
  b.Add("ff", cell.netlist(), {{"Q", "tied"}, {"D", "low"}, {"CLK", "clk"}});
  b.Gate(PRIM_GND, "gnd0", "low", {});
  b.Gate(PRIM_GND, "gnd1", "tied", {});
  b.Gate(PRIM_INV, "g", "y", {"tied"});
  // Before the pass the cell's Q comes first on net tied, so the net does not read as tied low;
  // afterwards it does.
  ASSERT_FALSE(b.GetNet("tied")->IsTiedLow());  // the cell's Q comes first on the net
  process_wysiwygs_fed_by_constants(b.netlist(), false, "process_wysiwygs_fed_by_constants");
  EXPECT_EQ(cell.netlist()->FindPort("D")->GetDir(), unsigned(DIR_IN));
  EXPECT_EQ(cell.netlist()->FindPort("Q")->GetDir(), unsigned(DIR_INOUT));
  EXPECT_EQ(cell.netlist()->FindPort("CLK")->GetDir(), unsigned(DIR_INOUT));  // not on a constant
  EXPECT_TRUE(b.GetNet("tied")->IsTiedLow());  // the constant drives its net again
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Can't change direction of output port to IN for port Q on ff of type VAULDRY_FF"));
  // The pass records a profiler entry under the name given as its third argument.
  EXPECT_NE(GEN_PROFILER::find("ZELT2", "process_wysiwygs_fed_by_constants"), nullptr);
}

// Only known cell types answer: combout of vauldry_comb_cell is an output and dataa is not, while
// combout of the unknown "mystery" gives false.
TEST_F(GateTest, CellOutputTableKnowsItsCellTypesOnly) {
  NetlistBuilder known = module("vauldry_comb_cell");
  known.Input("dataa").Output("combout");
  NetlistBuilder unknown = module("mystery");
  unknown.Output("combout");
  CELL_OUTPUT_PORT_TABLE table;
  EXPECT_TRUE(table.is_output_port(known.netlist(), known.netlist()->FindPort("combout")));
  EXPECT_FALSE(table.is_output_port(known.netlist(), known.netlist()->FindPort("dataa")));
  EXPECT_FALSE(table.is_output_port(unknown.netlist(), unknown.netlist()->FindPort("combout")));
}

// ---- Pass gates ----

TEST_F(GateTest, PassGatesWithAConstantControlGo) {
  // A pass gate closed by PWR joins its two sides and goes, one opened by GND goes and leaves its
  // sides apart, the RTRAN without a control goes, and "switched" on input c stays.
  NetlistBuilder b = module("top");
  b.Inout("l1").Inout("r1").Inout("l2").Inout("r2").Inout("l3").Inout("r3").Input("c");
  b.Gate(PRIM_PWR, "one", "on", {});
  b.Gate(PRIM_GND, "zero", "off", {});
  b.Add("closed", Prim::View(PRIM_TRAN), {{"a", "l1"}, {"b", "r1"}, {"c", "on"}});
  b.Add("open", Prim::View(PRIM_TRAN), {{"a", "l2"}, {"b", "r2"}, {"c", "off"}});
  b.Add("floating", Prim::View(PRIM_RTRAN), {{"a", "l3"}, {"b", "r3"}});
  b.Add("switched", Prim::View(PRIM_TRAN), {{"a", "l3"}, {"b", "r3"}, {"c", "c"}});
  remove_pass_gates(b.netlist());
  EXPECT_EQ(instance_names(b.netlist()), (std::vector<std::string>{"one", "zero", "switched"}));
  EXPECT_EQ(b.netlist()->FindPort("l1")->GetNet(), b.netlist()->FindPort("r1")->GetNet());
  EXPECT_NE(b.netlist()->FindPort("l2")->GetNet(), b.netlist()->FindPort("r2")->GetNet());
}

// ---- User-net buffer sweep ----

struct SWEEP_CASE {
  const char* name;
  void (*build)(NetlistBuilder& b);
  const char* buffer_type;  // "deleted" when swept
};

// Strength and leading-space attributes do not stop the sweep but "note" does; an undriven input
// keeps the buffer unmarked; a constant source is swept unless o reaches an inout port, and an
// inverter source beside an inout port gives DIRECTIONAL_BUFFER.
const SWEEP_CASE kSweeps[] = {
    {"plain", [](NetlistBuilder& b) { b.Gate(PRIM_INV, "src", "i", {"a"}); }, "deleted"},
    {"strengths only",
     [](NetlistBuilder& b) {
       b.Gate(PRIM_INV, "src", "i", {"a"});
       b.netlist()->FindInstance("buf")->PutAttribute("strength0", "weak0");
       b.netlist()->FindInstance("buf")->PutAttribute("strength1", "weak1");
     },
     "deleted"},
    {"kit attributes do not count",
     [](NetlistBuilder& b) {
       b.Gate(PRIM_INV, "src", "i", {"a"});
       b.netlist()->FindInstance("buf")->PutAttribute(" origin", "kit");
     },
     "deleted"},
    {"a design attribute keeps it",
     [](NetlistBuilder& b) {
       b.Gate(PRIM_INV, "src", "i", {"a"});
       b.netlist()->FindInstance("buf")->PutAttribute("strength0", "weak0");
       b.netlist()->FindInstance("buf")->PutAttribute("note", "x");
     },
     nullptr},
    {"undriven input", [](NetlistBuilder&) {}, nullptr},
    {"constant to an output pin", [](NetlistBuilder& b) { b.Gate(PRIM_PWR, "one", "i", {}); }, "deleted"},
    {"constant to an inout pin",
     [](NetlistBuilder& b) {
       b.Gate(PRIM_PWR, "one", "i", {});
       b.GetNet("o")->AttachNetlistPort(b.netlist()->AddPort(new Port("pad", DIR_INOUT)));
     },
     "CONSTANT_BUFFER"},
    {"next to an inout pin",
     [](NetlistBuilder& b) {
       b.Gate(PRIM_INV, "src", "i", {"a"});
       b.GetNet("o")->AttachNetlistPort(b.netlist()->AddPort(new Port("pad", DIR_INOUT)));
     },
     "DIRECTIONAL_BUFFER"},
};

// Each case starts from a reset library set and runs the sweep with default options.
TEST_F(GateTest, UserNetBufferSweep) {
  for (const SWEEP_CASE& c : kSweeps) {
    SCOPED_TRACE(c.name);
    Libset::Reset();
    NetlistBuilder b = module("top");
    b.Input("a").Output("y");
    b.Gate(PRIM_BUF, "buf", "o", {"i"});
    b.Gate(PRIM_INV, "load", "y", {"o"});
    c.build(b);
    sweep_user_net_buffers(b.netlist(), ZELT2_USER_NET_SWEEP_OPTIONS{});
    const char* type = buffer_type(b.netlist(), "buf");
    if (c.buffer_type) {
      EXPECT_STREQ(type, c.buffer_type);
    } else {
      EXPECT_EQ(type, nullptr);
    }
  }
}

// The sweep removes net i and keeps o, now driven by src, which also takes i's initial value '1'.
TEST_F(GateTest, SweptBuffersJoinTheirNetsAndCarryTheMarker) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_INV, "src", "i", {"a"});
  b.Gate(PRIM_BUF, "buf", "o", {"i"});
  b.Gate(PRIM_INV, "load", "y", {"o"});
  b.GetNet("i")->SetInitialValueChar('1');
  sweep_user_net_buffers(b.netlist(), ZELT2_USER_NET_SWEEP_OPTIONS{});
  Net* joined = b.netlist()->FindNet("o");
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(b.netlist()->FindNet("i"), nullptr);
  EXPECT_EQ(joined->DriverInstance(), b.netlist()->FindInstance("src"));
  EXPECT_EQ(joined->InitialValueChar(), '1');
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Swept 1/1 user net buffers"));
}

// lonely (no input) and undriven (fed by the undriven float) both stay and are marked, as is
// float; with directional buffers disabled, bidir next to pad is swept; the summary counts 2.
TEST_F(GateTest, UndrivenBuffersAreMarkedAndDirectionalOnesCanBeSwept) {
  NetlistBuilder b = module("top");
  b.Output("y").Inout("pad");
  b.Gate(PRIM_BUF, "lonely", "x", {});
  b.Gate(PRIM_BUF, "undriven", "y", {"float"});
  b.Gate(PRIM_INV, "src", "i", {"y"});
  b.Gate(PRIM_BUF, "bidir", "pad", {"i"});
  ZELT2_USER_NET_SWEEP_OPTIONS options;
  options.dont_add_directional_buffers = true;
  sweep_user_net_buffers(b.netlist(), options);
  EXPECT_STREQ(b.netlist()->FindInstance("lonely")->AttributeValue(" :undriven"), "1");
  EXPECT_STREQ(b.netlist()->FindInstance("undriven")->AttributeValue(" :undriven"), "1");
  EXPECT_STREQ(b.GetNet("float")->AttributeValue(" :undriven"), "1");
  EXPECT_EQ(b.netlist()->FindInstance("bidir"), nullptr);
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Kept 2 buffer(s) protecting undriven nets"));
}

// A buffer that reads its own output goes in both modes, leaving n with only load's pin and no
// driver; the fast mode logs n's three connections (loop's input and output plus load).
TEST_F(GateTest, FeedbackBuffersGo) {
  for (const bool fast : {true, false}) {
    SCOPED_TRACE(fast ? "fast" : "rebuilding");
    Libset::Reset();
    MSG_DEBUG_CAPTURE::clear();
    NetlistBuilder b = module("top");
    b.Output("y");
    b.Gate(PRIM_BUF, "loop", "n", {"n"});
    b.Gate(PRIM_INV, "load", "y", {"n"});
    ZELT2_USER_NET_SWEEP_OPTIONS options;
    options.fast_loop_buffer_deletion = fast;
    sweep_user_net_buffers(b.netlist(), options);
    EXPECT_EQ(b.netlist()->FindInstance("loop"), nullptr);
    Net* n = b.netlist()->FindNet("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->PortRefCount(), 1u);  // the load, undriven now
    EXPECT_EQ(n->DriverInstance(), nullptr);
    if (fast) {
      EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Net n with 3 connections has no other driver than the loop-buffer loop"));
    }
  }
}

// ---- Global-signal ports ----

TEST_F(GateTest, GlobalSignalsEnterThroughNewBidirectionalPorts) {
  // Net sig[0] lives in another netlist whose library and cell attributes give the port name
  // "global.bp.glib.other.sig_0_", brackets becoming underscores; the new local net copies keep
  // and takes over g's pin, leaving the foreign net unreferenced.
  NetlistBuilder other = module("other", "glib");
  other.netlist()->PutAttribute(" library_name", "glib");
  other.netlist()->PutAttribute(" cell_name", "other");
  Net* global = other.GetNet("sig[0]");
  global->PutAttribute("keep", "1");
  Net* constant = other.GetNet("vdd");
  other.Gate(PRIM_PWR, "one", "vdd", {});
  NetlistBuilder b = module("top");
  b.Output("y").Output("z");
  Instance* g = b.Gate(PRIM_INV, "g", "y", {"a"});
  g->ConnectPort(g->View()->PortAtIndex(1), global);
  Instance* h = b.Gate(PRIM_INV, "h", "z", {"a"});
  h->ConnectPort(h->View()->PortAtIndex(1), constant);

  add_global_signal_ports(b.netlist(), ZELT2_GLOBAL_PORT_OPTIONS{});
  Port* port = b.netlist()->FindPort("global.bp.glib.other.sig_0_");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->GetDir(), unsigned(DIR_INOUT));
  Net* local = port->GetNet();
  ASSERT_NE(local, nullptr);
  EXPECT_STREQ(local->Name(), "sig_0_");
  EXPECT_EQ(local->Owner(), b.netlist());
  EXPECT_STREQ(local->AttributeValue("keep"), "1");
  EXPECT_EQ(g->NetAtPort(g->View()->PortAtIndex(1)), local);
  EXPECT_EQ(global->PortRefCount(), 0u);
  // A constant stays foreign.
  EXPECT_EQ(h->NetAtPort(h->View()->PortAtIndex(1)), constant);
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(
      "Created new port global.bp.glib.other.sig_0_ and new net sig_0_ for global signal in netlist top"));

  // Left over after cross-module routing, a foreign net is a broken invariant.
  NetlistBuilder again = module("again");
  Instance* k = again.Gate(PRIM_INV, "k", "w", {"a"});
  k->ConnectPort(k->View()->PortAtIndex(1), other.GetNet("sig2"));
  EXPECT_THROW(add_global_signal_ports(again.netlist(), ZELT2_GLOBAL_PORT_OPTIONS{true, true}),
               MSG_INTERNAL_ERROR_EXCEPTION);
}

// Both source netlists have cell name "same" and no library name, so the port names are
// "global.bp.same.s" and then "global.bp.same.s_1" for the second.
TEST_F(GateTest, GlobalPortNamesThatClashAreRenamedByTheKit) {
  NetlistBuilder one = module("one");
  NetlistBuilder two = module("two");
  for (NetlistBuilder* source : {&one, &two}) source->netlist()->PutAttribute(" cell_name", "same");
  NetlistBuilder b = module("top");
  Instance* g = b.Gate(PRIM_AND, "g", "y", {"a", "b"});
  g->ConnectPort(g->View()->PortAtIndex(1), one.GetNet("s"));
  g->ConnectPort(g->View()->PortAtIndex(2), two.GetNet("s"));
  add_global_signal_ports(b.netlist(), ZELT2_GLOBAL_PORT_OPTIONS{});
  EXPECT_NE(b.netlist()->FindPort("global.bp.same.s"), nullptr);
  EXPECT_NE(b.netlist()->FindPort("global.bp.same.s_1"), nullptr);
}

}  // namespace
