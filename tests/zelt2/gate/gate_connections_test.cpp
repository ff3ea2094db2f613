// Connections: one driver term per net with its loads hung on it, the names
// user nets give to drivers and nodes, fixed pins, and nets whose pins have
// no node.
#include <string>
#include <vector>

#include "host/cdb/cdb_sgate_term.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// Nets written in the source: their names reach the gate netlist.
void from_source(NetlistBuilder& b, std::initializer_list<const char*> nets) {
  // Giving a net a source location is how these tests mark it as written in the source; a net left
  // without one counts as made by the kit.
  for (const char* name : nets) b.GetNet(name)->SetLinefile(GateTest::at_line(2));
}

// Input a loads g1 and g2 and is also the net of the output port pass, so a single output term of
// node a carries all three loads.
TEST_F(GateTest, AnInputPortDrivesGatesAndAnOutputPortThroughOneTerm) {
  NetlistBuilder b = module("top");
  b.Input("a").Input("b").Output("y1").Output("y2").Output("pass");
  b.Gate(PRIM_AND, "g1", "y1", {"a", "b"});
  b.Gate(PRIM_OR, "g2", "y2", {"b", "a"});
  // Attaching output port pass to net a lets the input drive that output directly, with no gate
  // between them.
  b.GetNet("a")->AttachNetlistPort(b.netlist()->FindPort("pass"));
  ASSERT_TRUE(convert(b.netlist()));
  const json a = node("a");
  // The count of three is g1, g2 and the pass port node, all hung on a's one output term.
  EXPECT_EQ(a["outputs"][0]["fanouts"], 3);
  EXPECT_EQ(driver_of("g1", 0), "a");
  EXPECT_EQ(driver_of("g2", 0), "a");  // a gate's inputs come in the order of their nets
  EXPECT_EQ(driver_of("pass", 0), "a");
  // The output port node y1 takes its input from g1, the driver of net y1.
  EXPECT_EQ(driver_of("y1", 0), "g1");
}

// Each case checks the name that the flip-flop's output term takes from the source net it drives.
TEST_F(GateTest, UserNetsNameTheirDrivers) {
  struct CASE {
    const char* flip_flop;
    const char* net;
    const char* term_name;
  };
  const CASE cases[] = {
      {"r", "q", "q~"},      // a flip-flop of another name: the net's name made distinct
      {"Q", "q", "q"},       // names equal ignoring case
      {"r", "a|b", "\\a|b~"},  // "|" makes an escaped name
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.net);
    // Each case starts from a reset library set and a fresh conversion context, so nothing from
    // the previous case is seen.
    Libset::Reset();
    new_context();
    NetlistBuilder b = module("top");
    b.Input("d").Input("clk").Output("y");
    b.Gate(PRIM_DFF, c.flip_flop, c.net, {"d", "clk"});
    // The inverter loads the net, so the flip-flop's output term has a load to hang on it.
    b.Gate(PRIM_INV, "inv", "y", {c.net});
    from_source(b, {c.net});
    ASSERT_TRUE(convert(b.netlist()));
    // For {"r", "q", "q~"}, node r's term is named q~. For {"Q", "q", "q"}, the node name matches
    // the net name when case is ignored, so the term keeps q unchanged.
    EXPECT_EQ(node(c.flip_flop)["outputs"][0]["name"], c.term_name);
  }
}

TEST_F(GateTest, NetNamesAreDistinctFromOutputPortsAndKeptForLookUp) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y").Output("z");
  // The source location marks gate g's name as user-written, which is_used_node_name reports
  // further down.
  b.Gate(PRIM_INV, "g", "y", {"a"})->SetLinefile(at_line(3));
  b.Gate(PRIM_INV, "h", "n", {"a"});
  b.Gate(PRIM_INV, "k", "z", {"n"});
  from_source(b, {"y", "n"});
  // A converter built directly, rather than through convert(), lets make_net_name be called before
  // netlist_conversion and the lookups after it.
  ZELT2_SGATE_CONVERTER converter(info.get(), b.netlist());
  EXPECT_STREQ(converter.make_net_name(b.GetNet("y")), "y~");  // an output port has the name
  // n names no port, so it keeps its name unchanged.
  EXPECT_STREQ(converter.make_net_name(b.GetNet("n")), "n");
  ASSERT_TRUE(converter.netlist_conversion(nullptr));
  // h has no source location, so its node takes the name of its net n; the driver found here is
  // that renamed node.
  ASSERT_NE(converter.find_net_driver("n"), nullptr);
  EXPECT_STREQ(converter.find_net_driver("n")->get_string_name(), "n");
  EXPECT_EQ(converter.find_net_driver("a"), nullptr);  // not written in the source
  EXPECT_TRUE(converter.is_used_node_name("g"));  // written in the source
  EXPECT_FALSE(converter.is_used_node_name("k"));  // made by the kit
  EXPECT_TRUE(converter.is_used_node_name("n"));   // given by its net
  // The input port a was never passed to from_source, so its name is not recorded as used.
  EXPECT_FALSE(converter.is_used_node_name("a"));
}

TEST_F(GateTest, KitMadeNodesTakeTheirNetsNamePortNodesNever) {
  NetlistBuilder b = module("top");
  b.Input("a").Input("i7").Output("y");
  // i42 has no source location, so it counts as kit-made, while its output net data is
  // source-written.
  b.Gate(PRIM_AND, "i42", "data", {"a", "i7"});
  b.Gate(PRIM_INV, "keepme", "y", {"data"});
  from_source(b, {"data", "i7"});
  ASSERT_TRUE(convert(b.netlist()));
  // No node is named i42 any more, because the AND gate was renamed after its net.
  EXPECT_TRUE(node("i42").is_null());
  const json data = node("data");
  ASSERT_FALSE(data.is_null());
  // The kind comb shows that the node now named data is the AND gate and not a port.
  EXPECT_EQ(data["kind"], "comb");
  EXPECT_EQ(data["outputs"][0]["name"], "data");
  // The port node i7 has a name the kit could have made, but keeps it.
  EXPECT_EQ(node("i7")["outputs"][0]["name"], "i7");
  // The debug capture holds the text of the rename that was tried on port i7 and refused.
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Wow! Tried to change pin io i7 name i7 to name of net i7"));
}

TEST_F(GateTest, FixedPinsOfFlipFlopsMultiplexersLatchesAndTriStateBuffers) {
  struct PIN {
    const char* node;
    size_t input;
    int port_type;
    const char* driver;
  };
  NetlistBuilder b = module("top");
  b.Input("d").Input("clk").Input("s").Input("r").Input("sel").Input("oe").Input("en");
  b.Output("q").Output("m").Output("l").Output("t");
  // The DFFRS inputs are given as d, clk, s, r; the table below expects inputs 2 and 3 of ff in
  // the order r then s, while the latch keeps s then r.
  b.Gate(PRIM_DFFRS, "ff", "q", {"d", "clk", "s", "r"});
  b.Gate(PRIM_MUX, "mx", "m", {"d", "clk", "sel"});
  b.Gate(PRIM_DLATCHRS, "lt", "l", {"d", "en", "s", "r"});
  b.Gate(PRIM_TRI, "tb", "t", {"d", "oe"});
  ASSERT_TRUE(convert(b.netlist()));
  // Each entry names a node, an input position on it, the port type expected there and the node
  // that drives it; the numbers are compared exactly as the converter writes them.
  const PIN pins[] = {
      {"ff", 0, 20, "d"},  {"ff", 1, 7, "clk"},   {"ff", 2, 6, "r"},   {"ff", 3, 27, "s"},
      {"mx", 0, 12, "d"},  {"mx", 1, 13, "clk"},  {"mx", 2, 55, "sel"},
      {"lt", 0, 20, "d"},  {"lt", 1, 21, "en"},   {"lt", 2, 27, "s"},  {"lt", 3, 6, "r"},
      {"tb", 0, 20, "d"},  {"tb", 1, 22, "oe"},
  };
  for (const PIN& pin : pins) {
    // at() throws when the node has fewer inputs than the index, so a missing pin fails the test
    // instead of reading a null.
    const json input = node(pin.node)["inputs"].at(pin.input);
    // Streaming the node and index identifies which table entry failed.
    EXPECT_EQ(input["port_type"], pin.port_type) << pin.node << " " << pin.input;
    EXPECT_EQ(driver_of(pin.node, pin.input), pin.driver) << pin.node << " " << pin.input;
  }
}

TEST_F(GateTest, PinsOfInstancesWithoutANodeAreConnectionsToExternalNets) {
  // A RAM port instance is represented by its RAM's node; without one its
  // pins reach nothing.
  // A driving pin: the net is given up, the other nets are still connected.
  Netlist* read_port = Oper::Make(OPER_READ_PORT, "rport", {{"o", DIR_OUT, 0}, {"a", DIR_IN, 0}});
  NetlistBuilder drives = module("top");
  drives.Output("y1").Output("y2");
  drives.Add("rp1", read_port, {{"o", "r1"}})->SetLinefile(at_line(12));
  drives.Add("rp2", read_port, {{"o", "r2"}})->SetLinefile(at_line(13));
  drives.Gate(PRIM_INV, "g1", "y1", {"r1"});
  drives.Gate(PRIM_INV, "g2", "y2", {"r2"});
  // Each driving pin yields one error, two in all, and the conversion as a whole fails.
  EXPECT_FALSE(convert(drives.netlist()));
  ASSERT_EQ(message_ids(), std::vector<unsigned>(2, zelt2_msg_id::EZELT2_CONNECTION_TO_EXTERNAL_NET));
  const MSG_LOG_ENTRY& error = msg_get_default_report()->entries()[0];
  EXPECT_EQ(error.text,
            "Verilog HDL or VHDL error at design.v: Net 'r1' has no source. It is referencing a net outside of the "
            "current module.");
  EXPECT_EQ(error.line, 12);
  // On failure no hierarchy is handed over and the netlist is not marked as created.
  EXPECT_TRUE(hierarchy().is_null());
  EXPECT_FALSE(info->netlist_created());

  // A loading pin: the step stops at once.
  msg_get_default_report()->reset();
  msg_get_default_report()->set_echo(false);
  new_context();
  NetlistBuilder loads = module("top2");
  loads.Input("x").Input("z").Output("y");
  // Here the read ports connect only their input pin a, to x and z, so their pins load those nets.
  loads.Add("rp1", read_port, {{"a", "x"}});
  loads.Add("rp2", read_port, {{"a", "z"}});
  loads.Gate(PRIM_AND, "g", "y", {"x", "z"});
  EXPECT_FALSE(convert(loads.netlist()));
  // Only one error appears although there are two loading pins, because the conversion stops at
  // the first.
  EXPECT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_CONNECTION_TO_EXTERNAL_NET});
}

TEST_F(GateTest, OperatorPinsByName) {
  struct CASE {
    const char* name;
    const char* base;
    unsigned index;
  };
  const CASE cases[] = {{"a[3]", "a", 3}, {"cin", "cin", 0}, {"o", "o", 0}, {"data[12]", "data", 12}};
  for (const CASE& c : cases) {
    std::string base;
    // The index starts at 99, so the cases without brackets prove that the call writes 0.
    unsigned index = 99;
    ZELT2_SGATE_CONVERTER::split_operator_port_name(c.name, &base, &index);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(index, c.index);
  }
  std::string base;
  unsigned index = 0;
  ZELT2_SGATE_CONVERTER::split_bus_port_name("read_data[5]", &base, &index);
  EXPECT_EQ(base, "read_data");
  EXPECT_EQ(index, 5u);
  // Two brackets and an unclosed bracket both throw the internal error exception instead of giving
  // a partial split.
  EXPECT_THROW(ZELT2_SGATE_CONVERTER::split_bus_port_name("a[1][2]", &base, &index), MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_THROW(ZELT2_SGATE_CONVERTER::split_bus_port_name("a[1", &base, &index), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST_F(GateTest, AddersAreWiredBitByBit) {
  NetlistBuilder b = module("top");
  b.Input("x", 2).Input("z", 2).Input("ci").Output("s", 2).Output("co");
  // The last argument, true, is what comes out as the node's signed field checked below.
  Instance* adder = b.Add("add", Oper::Binary(OPER_ADDER, 2, 2, 2, true),
                          {{"a", "x"}, {"b", "z"}, {"cin", "ci"}, {"o", "s"}, {"cout", "co"}});
  ASSERT_NE(adder, nullptr);
  ASSERT_TRUE(convert(b.netlist()));
  const json add = node("add");
  EXPECT_EQ(add["signed"], true);
  // Keying the map by (port_type, bit) makes the comparison independent of the order in which
  // inputs are listed.
  std::map<std::pair<int, int>, std::string> inputs;
  for (size_t i = 0; i < add["inputs"].size(); ++i)
    inputs[{add["inputs"][i]["port_type"], add["inputs"][i]["bit"]}] = driver_of("add", i);
  // There are five input pins: each bit of x and of z has its own driver, plus the carry-in ci.
  EXPECT_EQ(inputs, (std::map<std::pair<int, int>, std::string>{
                        {{1, 0}, "x[0]"}, {{1, 1}, "x[1]"}, {{2, 0}, "z[0]"}, {{2, 1}, "z[1]"}, {{0, 0}, "ci"}}));
  // The output port node s[1] is driven directly by the adder node.
  EXPECT_EQ(driver_of("s[1]", 0), "add");
  EXPECT_EQ(driver_of("co", 0), "add");
  std::map<std::pair<int, int>, int> outputs;
  for (const json& out : add["outputs"]) outputs[{out["port_type"], out["bit"]}] = out["fanouts"];
  // There are three output terms, two sum bits and one carry-out, and each has a single fanout to
  // its port node.
  EXPECT_EQ(outputs, (std::map<std::pair<int, int>, int>{{{3, 0}, 1}, {{3, 1}, 1}, {{4, 0}, 1}}));
}

}  // namespace
