// Constant nets, tri-state buses, nets without a source or with one
// connection, and the clean-up of constant-fed buffers and buses.
#include <string>
#include <vector>

#include "host/cdb/cdb_sgate_node.h"
#include "host/cdb/cdb_sgate_term.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// Yields the input's "constant" text, or an empty string when it has none, so "" in the checks
// means the input is not tied.
std::string constant_of(const json& input) { return input.contains("constant") ? input["constant"].get<std::string>() : ""; }

// Keeps the nodes of one kind in their original order.
std::vector<json> nodes_of_kind(const json& all, const char* kind) {
  std::vector<json> found;
  for (const json& n : all)
    if (n["kind"] == kind) found.push_back(n);
  return found;
}

// "two" has two drivers and "pad" is a bidirectional port, so both need a bus. "unread" drives
// nothing, "open" is an output port that nothing drives, and "nothing" is read but has no driver,
// so those three dangle.
TEST_F(GateTest, NetsThatNeedABusAndNetsThatDangle) {
  NetlistBuilder b = module("top");
  b.Input("a").Inout("pad").Output("y").Output("open");
  b.Gate(PRIM_INV, "g1", "two", {"a"});
  b.Gate(PRIM_INV, "g2", "two", {"a"});
  b.Gate(PRIM_INV, "g3", "y", {"two"});
  b.Gate(PRIM_INV, "g4", "one", {"pad"});
  b.Gate(PRIM_INV, "g5", "unread", {"one"});
  b.Gate(PRIM_AND, "g6", "floating_out", {"nothing", "a"});
  struct CASE {
    const char* net;
    bool bus;
    bool dangling;
  };
  const CASE cases[] = {{"two", true, false},   {"pad", true, false},  {"a", false, false},
                        {"unread", false, true}, {"open", false, true}, {"nothing", false, true}};
  for (const CASE& c : cases) {
    Net* net = b.GetNet(c.net);
    // The bus query is asked only of nets with a driver instance or an input or bidirectional
    // port; the one net with neither, "nothing", throws below.
    if (net->DriverInstance() || net->PortWithDirection(DIR_IN) || net->PortWithDirection(DIR_INOUT)) {
      EXPECT_EQ(ZELT2_SGATE_CONVERTER::net_needs_tri_bus(net), c.bus) << c.net;
    }
    EXPECT_EQ(ZELT2_SGATE_CONVERTER::net_is_dangling(net), c.dangling) << c.net;
  }
  EXPECT_THROW(ZELT2_SGATE_CONVERTER::net_needs_tri_bus(b.GetNet("nothing")), MSG_INTERNAL_ERROR_EXCEPTION);
}

// The power gate makes no node; each of its loads, the output port "one" included, reads the
// constant "vcc" with no driver.
TEST_F(GateTest, ConstantNetsTieTheirLoadsAndMakeNoNode) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y1").Output("y2").Output("one");
  b.Gate(PRIM_PWR, "vcc", "c1", {});
  b.Gate(PRIM_AND, "g1", "y1", {"a", "c1"});
  b.Gate(PRIM_OR, "g2", "y2", {"c1", "a"});
  // Attaching c1 to the output port "one" makes that port's node one more load of the constant.
  b.GetNet("c1")->AttachNetlistPort(b.netlist()->FindPort("one"));
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_TRUE(node("vcc").is_null());
  const json g1 = node("g1");
  const json g2 = node("g2");
  int tied = 0;
  for (const json* gate : {&g1, &g2})
    for (const json& input : (*gate)["inputs"]) tied += constant_of(input) == "vcc" && input["driver"].is_null();
  EXPECT_EQ(tied, 2);
  EXPECT_EQ(constant_of(node("one")["inputs"][0]), "vcc");
}

// A constant on a bidirectional port yields one bus whose inputs are the constant and then the
// port's own node; the port and its reader g both read the bus.
TEST_F(GateTest, AConstantReachingABidirectionalPortGoesThroughABus) {
  NetlistBuilder b = module("top");
  b.Inout("pad").Output("y");
  b.Gate(PRIM_PWR, "vcc", "pad", {});
  b.Gate(PRIM_INV, "g", "y", {"pad"});
  ASSERT_TRUE(convert(b.netlist()));
  const std::vector<json> buses = nodes_of_kind(nodes(), "tri_bus");
  ASSERT_EQ(buses.size(), 1u);
  const json& bus = buses[0];
  ASSERT_EQ(bus["inputs"].size(), 2u);
  EXPECT_EQ(constant_of(bus["inputs"][0]), "vcc");
  EXPECT_EQ(bus["inputs"][1]["driver"]["node"], node("pad")["id"]);
  EXPECT_EQ(node("pad")["inputs"][0]["driver"]["node"], bus["id"]);
  EXPECT_EQ(node("g")["inputs"][0]["driver"]["node"], bus["id"]);
}

// Two tri-state gates and a ground gate on one net give a bus node named after the net, with its
// inputs in driver order: t1, t2 and then the constant "gnd".
TEST_F(GateTest, SeveralDriversMeetOnOneNamedBus) {
  NetlistBuilder b = module("top");
  b.Input("d1").Input("e1").Input("d2").Input("e2").Output("y");
  b.Gate(PRIM_TRI, "t1", "bus", {"d1", "e1"});
  b.Gate(PRIM_TRI, "t2", "bus", {"d2", "e2"});
  b.Gate(PRIM_GND, "zero", "bus", {});
  b.Gate(PRIM_INV, "g", "y", {"bus"});
  b.GetNet("bus")->SetLinefile(at_line(6));
  ASSERT_TRUE(convert(b.netlist()));
  const json bus = node("bus");
  ASSERT_FALSE(bus.is_null());
  EXPECT_EQ(bus["kind"], "tri_bus");
  ASSERT_EQ(bus["inputs"].size(), 3u);
  EXPECT_EQ(driver_of("bus", 0), "t1");
  EXPECT_EQ(driver_of("bus", 1), "t2");
  EXPECT_EQ(constant_of(bus["inputs"][2]), "gnd");
  EXPECT_EQ(driver_of("g", 0), "bus");
}

// An undriven net with marker '1' gets one added gate named after it, of sub-kind "and", with a
// single input that has no driver and an output named "floating~" that feeds both loads.
TEST_F(GateTest, UndrivenInputsShareOneGateNamedAfterTheirNet) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y1").Output("y2");
  b.Gate(PRIM_AND, "g1", "y1", {"a", "floating"});
  b.Gate(PRIM_OR, "g2", "y2", {"floating", "a"});
  b.GetNet("floating")->SetInitialValueChar('1');
  ASSERT_TRUE(convert(b.netlist()));
  const std::vector<json> gates = nodes_of_kind(nodes(), "comb");
  // The three comb nodes are g1, g2 and the added gate.
  ASSERT_EQ(gates.size(), 3u);
  const json floating = node("floating");
  ASSERT_FALSE(floating.is_null());
  EXPECT_EQ(floating["sub_kind"], "and");
  EXPECT_EQ(floating["inputs"].size(), 1u);
  EXPECT_TRUE(floating["inputs"][0]["driver"].is_null());
  EXPECT_EQ(floating["outputs"][0]["name"], "floating~");
  EXPECT_EQ(floating["outputs"][0]["fanouts"], 2);
  // The net's marker 1 inverts every pin it reaches.
  for (const char* load : {"g1", "g2"}) {
    const json gate = node(load);
    int inverted = 0;
    for (const json& input : gate["inputs"])
      inverted += input.value("inverted", false) && input["driver"]["node"] == floating["id"];
    EXPECT_EQ(inverted, 1) << load;
  }
}

TEST_F(GateTest, UnconnectedOutputPorts) {
  struct CASE {
    bool tieoff;
    const char* default_value;
    const char* constant;
    bool warned;
  };
  // Tie-off off with no default leaves the port open, and tie-off on ties it to ground with a
  // warning. A default value of "1" or "0" ties the port to vcc or gnd without any message,
  // whatever the tie-off setting.
  const CASE cases[] = {{false, nullptr, "", false},
                        {true, nullptr, "gnd", true},
                        {true, "1", "vcc", false},
                        {false, "0", "gnd", false}};
  for (const CASE& c : cases) {
    // The trace label is the tie-off flag followed by the default value or "-", for example "1-".
    SCOPED_TRACE(std::to_string(c.tieoff) + (c.default_value ? c.default_value : "-"));
    TearDown();
    SetUp();
    // Set after SetUp, so each case sees only its own value.
    cfg_set_value("zelt_enable_tieoff", c.tieoff ? "on" : "off");
    NetlistBuilder b = module("top");
    b.Input("a").Output("y").Output("open");
    b.Gate(PRIM_INV, "g", "y", {"a"});
    if (c.default_value) b.netlist()->FindPort("open")->PutAttribute(" default_value", c.default_value);
    ASSERT_TRUE(convert(b.netlist()));
    const json open = node("open");
    // A port with no inputs compares as "".
    EXPECT_EQ(open["inputs"].empty() ? "" : constant_of(open["inputs"][0]), c.constant);
    if (c.warned) {
      ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::WZELT2_UNCONNECTED_GND_WARNING});
      EXPECT_EQ(msg_get_default_report()->entries()[0].text, "Unconnected output on Cell top Port open tied to GND");
    } else {
      EXPECT_TRUE(message_ids().empty());
    }
  }
}

TEST_F(GateTest, BuffersFedByAConstantPassItOnUnlessTheyKeep) {
  struct CASE {
    const char* buffer_type;
    bool passes;
  };
  // A plain or directional buffer passes the ground on to g and a keep buffer does not; in all
  // three cases the buffer node stays and reads "gnd".
  const CASE cases[] = {{nullptr, true}, {"DIRECTIONAL_BUFFER", true}, {"KEEP_BUFFER", false}};
  // Set once before the cases; each case then starts over with Libset::Reset and a new context
  // rather than TearDown and SetUp.
  cfg_set_value("zelt2_skip_user_net_removal", "on");
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.buffer_type ? c.buffer_type : "plain");
    Libset::Reset();
    new_context();
    NetlistBuilder b = module("top");
    b.Input("a").Output("y");
    b.Gate(PRIM_GND, "zero", "z", {});
    Instance* buffer = b.Gate(PRIM_BUF, "buf", "bz", {"z"});
    if (c.buffer_type) buffer->PutAttribute(" buffer_type", c.buffer_type);
    b.Gate(PRIM_AND, "g", "y", {"bz", "a"});
    ASSERT_TRUE(convert(b.netlist()));
    ASSERT_FALSE(node("buf").is_null());  // the buffer stays
    EXPECT_EQ(constant_of(node("buf")["inputs"][0]), "gnd");
    EXPECT_EQ(constant_of(node("g")["inputs"][1]), c.passes ? "gnd" : "");  // inputs in net order: a, then bz
    // When the constant passes on, the buffer's output is left with no fan-out; otherwise g still
    // reads it.
    EXPECT_EQ(node("buf")["outputs"][0]["fanouts"], c.passes ? 0 : 1);
  }
}

// A child's bidirectional pin on a net driven only by a power gate yields one bus, and the child
// reads the constant directly.
TEST_F(GateTest, AComponentReadingBackItsBidirectionalPinWithAConstantGetsTheConstant) {
  NetlistBuilder child = module("child");
  child.Inout("p");
  NetlistBuilder b = module("top");
  b.Add("u", child.netlist(), {{"p", "shared"}});
  b.Gate(PRIM_PWR, "one", "shared", {});
  ASSERT_TRUE(convert(b.netlist()));
  const std::vector<json> buses = nodes_of_kind(nodes(), "tri_bus");
  ASSERT_EQ(buses.size(), 1u);
  // The bus feeds only the component's own pin: its fan-out becomes the constant.
  EXPECT_EQ(buses[0]["outputs"][0]["fanouts"], 0);
  const json u = node("u");
  ASSERT_EQ(u["inputs"].size(), 1u);
  EXPECT_EQ(constant_of(u["inputs"][0]), "vcc");
}

TEST_F(GateTest, AMarkedBidirectionalPinOfAnUndrivenNetIsTiedOnce) {
  NetlistBuilder child = module("child");
  child.Inout("p");
  NetlistBuilder b = module("top");
  b.Add("u", child.netlist(), {{"p", "lonely"}});
  // The attribute " :vcc" set to "1" on an otherwise undriven net ties the pin to vcc, and no bus
  // is made.
  b.GetNet("lonely")->PutAttribute(" :vcc", "1");
  ASSERT_TRUE(convert(b.netlist()));
  const json u = node("u");
  ASSERT_EQ(u["inputs"].size(), 1u);
  EXPECT_EQ(constant_of(u["inputs"][0]), "vcc");
  EXPECT_TRUE(nodes_of_kind(nodes(), "tri_bus").empty());

  // Unmarked, the pin reads its own driver back through a bus named after the net.
  Libset::Reset();
  // A new library set and context, so the second pair of modules does not meet the first.
  new_context();
  NetlistBuilder child2 = module("child");
  child2.Inout("p");
  NetlistBuilder b2 = module("top");
  b2.Add("u", child2.netlist(), {{"p", "lonely"}});
  ASSERT_TRUE(convert(b2.netlist()));
  const json bus = node("lonely");
  ASSERT_FALSE(bus.is_null());
  EXPECT_EQ(bus["kind"], "tri_bus");
  EXPECT_EQ(driver_of("lonely", 0), "u");
  // The child drives the bus and reads it back, both through the same pin.
  EXPECT_EQ(driver_of("u", 0), "lonely");
}

// A pin of an instance without a node (a RAM port without its RAM) alone on
// its net: whichever way it points, the net is reported once as having no
// source, at the instance, and the conversion fails without a netlist.
TEST_F(GateTest, APinWithoutANodeOnADanglingNetIsReportedOnce) {
  // The same single failure is expected whether the lone pin is an output, a bidirectional pin or
  // an input.
  for (const char* pin : {"o", "io", "a"}) {
    SCOPED_TRACE(pin);
    TearDown();
    SetUp();
    Netlist* nodeless =
        Oper::Make(OPER_READ_PORT, "rport", {{"o", DIR_OUT, 0}, {"io", DIR_INOUT, 0}, {"a", DIR_IN, 0}});
    NetlistBuilder b = module("top");
    b.Input("x").Output("y");
    b.Gate(PRIM_INV, "g", "y", {"x"});
    // The error is expected at this instance's location.
    b.Add("rp", nodeless, {{pin, "lonely"}})->SetLinefile(at_line(12));
    // The net holding only this one pin already counts as dangling before conversion.
    ASSERT_TRUE(ZELT2_SGATE_CONVERTER::net_is_dangling(b.GetNet("lonely")));
    EXPECT_FALSE(convert(b.netlist()));
    ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_CONNECTION_TO_EXTERNAL_NET});
    const MSG_LOG_ENTRY& error = msg_get_default_report()->entries()[0];
    EXPECT_NE(error.text.find("Net 'lonely' has no source"), std::string::npos) << error.text;
    EXPECT_EQ(error.line, 12);
    // A failed conversion leaves no hierarchy and reports that no netlist was created.
    EXPECT_TRUE(hierarchy().is_null());
    EXPECT_FALSE(info->netlist_created());
  }
}

}  // namespace

// An output pin alone on its net: nothing can hang on its driver yet; a
// driver that already drives something is a broken invariant, caught where
// every driver is looked up.
TEST_F(GateTest, TheOutputPinOfADanglingNetMustDriveNothingYet) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y");
  Instance* g = b.Gate(PRIM_INV, "g", "unread", {"a"});
  Instance* h = b.Gate(PRIM_INV, "h", "y", {"a"});
  ZELT2_SGATE_CONVERTER converter(info.get(), b.netlist());
  // Only netlist_conversion runs here; connect_dangling_net is then called on its own.
  ASSERT_TRUE(converter.netlist_conversion(nullptr));
  Net* unread = b.GetNet("unread");
  ASSERT_TRUE(ZELT2_SGATE_CONVERTER::net_is_dangling(unread));
  // Right after conversion, g's output on the dangling net has no fan-out.
  EXPECT_EQ(converter.find_node(g)->get_preferred_oterm()->get_first_fanout(), nullptr);
  CDB_SGATE_NODE* load = converter.find_node(h);
  // A new input term on h's node is hooked onto g's output, so the dangling net's driver now
  // drives something.
  auto* extra = new CDB_SGATE_ITERM(load);
  load->insert_unordered_fanin_term(extra);
  converter.find_node(g)->get_preferred_oterm()->insert_fanout(extra);
  try {
    // The call must throw an internal error whose condition names the already connected driver
    // term.
    converter.connect_dangling_net(unread);
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    EXPECT_EQ(error.condition(), "Driver oterm already connected");
  }
}
