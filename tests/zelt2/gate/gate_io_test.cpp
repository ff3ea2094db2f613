// Port nodes (order, types, defaults) and the port lists of components.
#include <string>
#include <vector>

#include "verific/database/Instance.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// Gives "name:sub_kind" for each io node, in the order the nodes are listed.
std::vector<std::string> io_names(const json& nodes) {
  std::vector<std::string> names;
  for (const json& n : nodes)
    if (n["kind"] == "io") names.push_back(n["name"].get<std::string>() + ":" + n["sub_kind"].get<std::string>());
  return names;
}

TEST_F(GateTest, PortNodesComeInPortOrderBusesFromTheirLastElement) {
  NetlistBuilder b = module("top");
  // Here a is a 3-bit bus and y a 2-bit one; the expected order follows the declaration order s,
  // a, io, y.
  b.Input("s").Input("a", 3).Inout("io").Output("y", 2);
  b.Gate(PRIM_AND, "g", "y[0]", {"a[0]", "a[1]", "a[2]", "s"});
  // h carries a keep-buffer attribute, and y[1] still gets its own output node.
  b.Gate(PRIM_BUF, "h", "y[1]", {"s"})->PutAttribute(" buffer_type", "KEEP_BUFFER");
  ASSERT_TRUE(convert(b.netlist()));
  const std::vector<std::string> expected = {"s:input",  "a[0]:input", "a[1]:input",  "a[2]:input",
                                             "io:bidir", "y[0]:output", "y[1]:output"};
  EXPECT_EQ(io_names(nodes()), expected);
  std::vector<std::string> registered;
  // The io nodes registered with the context follow the same order, listed by name only.
  for (const auto& io : info->io_nodes()) registered.push_back(io.name);
  EXPECT_EQ(registered, (std::vector<std::string>{"s", "a[0]", "a[1]", "a[2]", "io", "y[0]", "y[1]"}));
}

TEST_F(GateTest, PulledInputsCarryTheirDefault) {
  NetlistBuilder b = module("top");
  b.Input("up").Input("down").Input("plain").Output("y").Output("pulled_out");
  b.Gate(PRIM_AND, "g", "y", {"up", "down", "plain"});
  // The pull gates have no inputs; one pulls the input up, one pulls the input down, and one pulls
  // the output pulled_out up.
  b.Gate(PRIM_PULLUP, "pu", "up", {});
  b.Gate(PRIM_PULLDOWN, "pd", "down", {});
  b.Gate(PRIM_PULLUP, "po", "pulled_out", {});
  ASSERT_TRUE(convert(b.netlist()));
  std::map<std::string, int> codes;
  for (const auto& io : info->io_nodes()) codes[io.name] = io.default_code;
  // Only up is registered with a code different from the rest; down shares the code of the
  // unpulled ports, although its node shows gnd.
  EXPECT_EQ(codes, (std::map<std::string, int>{{"up", 2}, {"down", 1}, {"plain", 1}, {"y", 1}, {"pulled_out", 1}}));
  EXPECT_EQ(node("up")["default"], "vcc");
  EXPECT_EQ(node("down")["default"], "gnd");
  EXPECT_FALSE(node("plain").contains("default"));
  // A pulled output port gets no default field on its node.
  EXPECT_FALSE(node("pulled_out").contains("default"));
  // The pulled output has no driver left: its input takes the pulled value.
  EXPECT_EQ(node("pulled_out")["inputs"][0]["constant"], "vcc");
}

TEST_F(GateTest, ComponentsWithAKnownPrototypeDeclareTheirViewsPorts) {
  NetlistBuilder child = module("child");
  child.Input("clk").Input("d", 2).Output("q");
  child.Gate(PRIM_DFF, "r", "q", {"d[0]", "clk"});
  NetlistBuilder lpm = module("lpm");
  lpm.Input("i").Output("o");
  // lpm carries an lpm_type parameter, and its node declares only the ports its pins use.
  lpm.netlist()->AddParameter("lpm_type", "lpm_add_sub");
  NetlistBuilder vhdl_box("hbox");
  vhdl_box.netlist()->PutAttribute(" language", "vhdl");
  // A box marked as a VHDL unknown design has its port names lowercased, so DIN becomes din.
  vhdl_box.netlist()->PutAttribute(" unknown_design", "1");
  vhdl_box.Input("DIN").Output("DOUT");
  NetlistBuilder verilog_box = module("vbox");
  verilog_box.Input("i").Output("o");
  // Without the language attribute, the unknown design counts as a Verilog black box, with bidir
  // ports marked as not known.
  verilog_box.netlist()->PutAttribute(" unknown_design", "1");
  NetlistBuilder b = module("top");
  b.Input("c").Input("x", 2).Output("y1").Output("y2").Output("y3").Output("y4");
  // u connects only clk and d, which leaves q unconnected.
  b.Add("u", child.netlist(), {{"clk", "c"}, {"d", "x"}});
  b.Add("l", lpm.netlist(), {{"i", "c"}, {"o", "y2"}});
  b.Add("h", vhdl_box.netlist(), {{"DIN", "c"}, {"DOUT", "y3"}});
  b.Add("v", verilog_box.netlist(), {{"i", "c"}, {"o", "y4"}});
  ASSERT_TRUE(convert(b.netlist()));

  // Gives "name:direction" for each declared port of the named component node.
  const auto port_names = [this](const char* node_name) {
    std::vector<std::string> names;
    const json component = node(node_name);
    for (const json& p : component["ports"]) names.push_back(p["name"].get<std::string>() + ":" + p["direction"].get<std::string>());
    return names;
  };
  // Declared in the view's port order, buses from their last element; the
  // unconnected output q is declared all the same.
  EXPECT_EQ(port_names("u"), (std::vector<std::string>{"clk:input", "d[0]:input", "d[1]:input", "q:output"}));
  EXPECT_TRUE(port_names("l").size() == 2u);  // declared on demand by its pins only
  EXPECT_EQ(port_names("h"), (std::vector<std::string>{"din:input", "dout:output"}));
  // A Verilog black box's ports come from its pins, each with both terms.
  EXPECT_EQ(port_names("v"), (std::vector<std::string>{"i:bidir", "o:bidir"}));
  EXPECT_EQ(node("v")["ports"][0]["known"], false);
}

TEST_F(GateTest, PortNamesOfComponentsWithoutAPrototype) {
  struct CASE {
    const char* port;
    std::string base;
    int position;
    int index;
  };
  NetlistBuilder ordered = module("ordered");
  // The two netlists in this test differ in this name, and only the renamed one yields positions.
  ordered.netlist()->Rename("OrderedPorts");
  ordered.Input("a", 4).Input("b").Input("c", 2).Input("m.n[3]");
  // The position counts declared ports from 0 (a=0, b=1, c=2, m.n[3]=3), and the index is the bit.
  // The scalar port m.n[3] keeps its whole name as base, with index 0.
  const CASE cases[] = {
      {"a[3]", "a", 0, 3}, {"a[0]", "a", 0, 0}, {"b", "b", 1, 0}, {"c[1]", "c", 2, 1}, {"c[0]", "c", 2, 0},
      {"m.n[3]", "m.n[3]", 3, 0},
  };
  for (const CASE& c : cases) {
    std::string base;
    // Presetting both to -9 proves that every case writes them.
    int position = -9;
    int index = -9;
    ZELT2_SGATE_CONVERTER::parse_component_port_name(ordered.netlist()->FindPort(c.port), &base, &position, &index);
    EXPECT_EQ(base, c.base) << c.port;
    EXPECT_EQ(position, c.position) << c.port;
    EXPECT_EQ(index, c.index) << c.port;
  }
  // Outside positional connection there is no position; a name of any
  // length is read whole.
  const std::string long_name(3000, 'p');
  NetlistBuilder plain = module("plain");
  plain.Input(long_name.c_str());
  std::string base;
  int position = 0;
  // The presets 0 and 7 show that both outputs are written, as -1 and 0.
  int index = 7;
  ZELT2_SGATE_CONVERTER::parse_component_port_name(plain.netlist()->FindPort(long_name.c_str()), &base, &position,
                                                   &index);
  EXPECT_EQ(base, long_name);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(index, 0);
}

}  // namespace
