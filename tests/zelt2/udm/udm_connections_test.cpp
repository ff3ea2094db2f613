/*
 * Tests how ZELT_UDM wires the converted module: which library or operator pin each kit pin lands
 * on, how retries map kit pins onto an older module's differently named ports, and when a pin that
 * is still unfound raises an internal error. It also covers the shared supply and ground nets, net
 * buses with their source traits, initial values on nets and flip-flops, and skipping refused
 * instances. Most cases run the full convert(). A few drive create_module_from_netlist,
 * create_udm_instances and create_udm_connections one by one, in that order, to reach states a
 * full run never shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/msg/msg_internal_error.h"
#include "support/death_test_exit.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmConnections = UdmTest;

// Each kit pin of every positional primitive lands on the library pin that
// has its role.
TEST_F(UdmConnections, PrimitivePinsArePlacedByTheirRole) {
  cfg_set_value("zelt2_skip_user_net_removal", "on");  // the buffer stays
  NetlistBuilder b("top");
  b.Input("a").Input("b").Input("c").Input("clk").Input("s").Input("r").Input("v", 3);
  b.Gate(PRIM_BUF, "buf", "buf_o", {"a"});
  b.Gate(PRIM_NAND, "nand", "nand_o", {"a", "b", "c"});
  b.Gate(PRIM_DFFRS, "ff", "ff_q", {"a", "clk", "s", "r"});
  b.Gate(PRIM_TRI, "tri", "tri_o", {"a", "b"});
  b.Gate(PRIM_MUX, "mux", "mux_o", {"a", "b", "c"});
  b.Gate(PRIM_DLATCHRS, "lat", "lat_q", {"a", "b", "s", "r"});
  // XOR-reduces the 3-bit v; the cases below expect v[2] on i0 and v[0] on i2.
  b.Add("red", Oper::Reduce(OPER_REDUCE_XOR, 3), {{"a", "v"}, {"o", "red_o"}});
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  const struct {
    const char* instance;
    const char* pin;
    const char* net;
  } cases[] = {
      {"buf", "o", "buf_o"},  {"buf", "i", "a"},
      {"nand", "o", "nand_o"}, {"nand", "i0", "a"},     {"nand", "i1", "b"},    {"nand", "i2", "c"},
      {"ff", "q", "ff_q"},    {"ff", "d", "a"},         {"ff", "clk", "clk"},   {"ff", "clrn", "r"},
      {"ff", "prn", "s"},     {"ff", "ena", ""},
      {"tri", "o", "tri_o"},  {"tri", "i", "a"},        {"tri", "oe", "b"},
      {"mux", "o", "mux_o"},  {"mux", "a", "a"},        {"mux", "b", "b"},      {"mux", "s", "c"},
      {"lat", "q", "lat_q"},  {"lat", "d", "a"},        {"lat", "ena", "b"},    {"lat", "aload", ""},
      {"lat", "clrn", "r"},   {"lat", "prn", "s"},
      // A reduction's inputs come before its output in the kit's view.
      {"red", "o", "red_o"},  {"red", "i0", "v[2]"},    {"red", "i1", "v[1]"},  {"red", "i2", "v[0]"},
  };
  // pin_net gives the net name on the named pin of the instance, or an empty string when
  // unconnected.
  for (const auto& c : cases)
    EXPECT_EQ(pin_net(instance(top, c.instance), c.pin), c.net) << c.instance << "." << c.pin;
}

TEST_F(UdmConnections, OperatorAndModulePinsAreFoundByName) {
  NetlistBuilder child("child");
  child.Input("d", 2).Output("q");
  NetlistBuilder b("top");
  b.Input("x", 2).Input("y", 2).Input("ci");
  // Bus pins are matched element by element: a[1] to x[1], and the 3-bit o to sum[0..2].
  b.Add("add", Oper::Binary(OPER_ADDER, 2, 2, 3), {{"a", "x"}, {"b", "y"}, {"cin", "ci"}, {"o", "sum"}, {"cout", "co"}});
  b.Add("u", child.netlist(), {{"d", "x"}, {"q", "out"}});
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  EXPECT_EQ(pin_net(instance(top, "add"), "a[1]"), "x[1]");
  EXPECT_EQ(pin_net(instance(top, "add"), "b[0]"), "y[0]");
  EXPECT_EQ(pin_net(instance(top, "add"), "cin"), "ci");
  EXPECT_EQ(pin_net(instance(top, "add"), "o[2]"), "sum[2]");
  EXPECT_EQ(pin_net(instance(top, "add"), "cout"), "co");
  EXPECT_EQ(pin_net(instance(top, "u"), "d[0]"), "x[0]");
  EXPECT_EQ(pin_net(instance(top, "u"), "q"), "out");
}

// A module made earlier for the view may name its pins differently: a scalar
// kit pin finds element 0 of a bus, a bus element the whole bus.
TEST_F(UdmConnections, PinsAreRetriedAsElementZeroAndAsTheirBus) {
  NetlistBuilder child("child");
  child.Input("s").Input("v", 2);
  // Three ports, one per name below; none of them is literally s, v[0] or v[1].
  UDM_MODULE* older = UDM_MODULE::allocate(db(), "older", 3, 0, UDM_BOX(), nullptr, 0);
  uutil_set_sgate_type(older, 43);
  const char* names[] = {"s[0]", "v", "other"};
  for (unsigned index = 0; index < 3; ++index) UDM_PORT::allocate(older, names[index], index, nullptr)->set_input(true);
  // Mapping the child netlist to older in the cache makes conversion reuse that module instead of
  // building one from child.
  zelt_udm_caches().m_netlist_to_module[zelt_udm_netlist_key(child.netlist())] = "older";

  NetlistBuilder b("top");
  b.Input("a").Input("w", 2);
  b.Add("u", child.netlist(), {{"s", "a"}, {"v", "w"}});
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_INSTANCE* u = instance(module("top"), "u");
  // Kit pin s finds no port s and falls back to element 0, s[0].
  EXPECT_EQ(pin_net(u, "s[0]"), "a");
  EXPECT_EQ(pin_net(u, "v"), "w[0]");  // both elements tried the bus; the last one stays
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(
      "inst port v on instance u module top is already connected to net w[1]. Trying to connect to net w[0]"));
}

TEST_F(UdmConnections, APinNotFoundAfterTheRetriesIsAnInternalErrorNamingIt) {
  NetlistBuilder child("child");
  child.Input("s");
  UDM_MODULE* older = UDM_MODULE::allocate(db(), "older", 1, 0, UDM_BOX(), nullptr, 0);
  uutil_set_sgate_type(older, 43);
  // Only port t exists, so kit pin s matches neither s, s[0] nor a bus and the retries run out.
  UDM_PORT::allocate(older, "t", 0, nullptr)->set_input(true);
  zelt_udm_caches().m_netlist_to_module[zelt_udm_netlist_key(child.netlist())] = "older";
  NetlistBuilder b("top");
  b.Input("a");
  b.Add("u", child.netlist(), {{"s", "a"}});
  try {
    convert(b.netlist());
    // Reached only if convert() returned without throwing.
    ADD_FAILURE();
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    EXPECT_EQ(error.condition(), "Instance port 's' not found on instance 'u'");
  }
}

TEST_F(UdmConnections, ConstantNetsShareOneSupplyAndOneGroundNet) {
  NetlistBuilder b("top");
  b.Output("y1").Output("y2").Output("z");
  b.Gate(PRIM_PWR, "p1", "y1", {});
  b.Gate(PRIM_PWR, "p2", "y2", {});
  b.Gate(PRIM_GND, "g1", "z", {});
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  // Exactly two nets: both PWR outputs share one vdd and the GND output uses gnd.
  ASSERT_EQ(top->iter_nets().size(), 2u);
  const UDM_NET* vdd = net(top, "vdd");
  ASSERT_NE(vdd, nullptr);
  EXPECT_EQ(vdd->iter_ports().size(), 2u);
  // The supply net carries no properties, unlike user nets with source traits.
  EXPECT_EQ(vdd->properties().size(), 0u);
  EXPECT_EQ(top->get_port(0)->get_net(), vdd);
  EXPECT_EQ(top->get_port(1)->get_net(), vdd);
  EXPECT_EQ(top->get_port(2)->get_net(), net(top, "gnd"));
}

TEST_F(UdmConnections, AModuleWithoutConstantsHasNoSupplyNets) {
  NetlistBuilder b("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_INV, "g", "y", {"a"});
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(net(module("top"), "vdd"), nullptr);
  EXPECT_EQ(net(module("top"), "gnd"), nullptr);
}

TEST_F(UdmConnections, NetsOfABusArePlacedInOneNetBusWithItsSourceTraits) {
  NetlistBuilder b("top");
  b.Input("a");
  b.Gate(PRIM_INV, "g", "d[2]", {"a"});
  // The kit bus spans 3 down to 0, four elements, though only d[2] is driven.
  NetBus* kit_bus = b.netlist()->AddNetBus(new NetBus("d", 3, 0, SourceFileTable::Make("/src/top.v", 12)));
  for (int k = 3; k >= 0; --k) kit_bus->AddNet(b.GetNet(("d[" + std::to_string(k) + "]").c_str()));
  b.GetNet("d[2]")->SetLinefile(SourceFileTable::Make("/src/top.v", 12));
  b.GetNet("a")->SetLinefile(SourceFileTable::Make("/src/top.v", 3));
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  ASSERT_EQ(top->iter_net_buses().size(), 1u);
  const UDM_NET_BUS* bus = top->iter_net_buses()[0];
  EXPECT_STREQ(bus->name(), "d");
  EXPECT_EQ(bus->get_net(2), net(top, "d[2]"));
  // The source file and line sit on the bus; the element nets do not repeat them.
  EXPECT_EQ(property<int>(bus, "GTN:APP:src_lineno"), 12);
  EXPECT_EQ(property<std::string>(bus, "GTN:APP:src"), "/src/top.v");
  const UDM_NET* element = net(top, "d[2]");
  EXPECT_FALSE(element->has_property("GTN:APP:src"));
  // d[2], which has a position and a driver, is user-declared; d[0], which has neither, is not.
  EXPECT_TRUE(property<bool>(element, "GTN:APP:is_user_declared"));
  EXPECT_EQ(property<int>(net(top, "a"), "GTN:APP:src_lineno"), 3);
  EXPECT_FALSE(property<bool>(net(top, "d[0]"), "GTN:APP:is_user_declared"));
}

TEST_F(UdmConnections, InitialValuesReachNetsAndTheirFlipFlops) {
  NetlistBuilder b("top");
  b.Input("d").Input("clk").Output("q1").Output("q0").Output("qx");
  b.Gate(PRIM_DFF, "r1", "q1", {"d", "clk"});
  b.Gate(PRIM_DFF, "r0", "q0", {"d", "clk"});
  b.Gate(PRIM_DFF, "rx", "qx", {"d", "clk"});
  b.GetNet("q1")->SetInitialValueChar('1');
  b.GetNet("q0")->SetInitialValueChar('0');
  b.GetNet("qx")->SetInitialValueChar('x');
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  // '1' becomes true, '0' a present false, and 'x' no property at all. The flip-flop driving each
  // net gets the same.
  EXPECT_TRUE(property<bool>(net(top, "q1"), "GTN:APP:init_value"));
  EXPECT_TRUE(net(top, "q0")->has_property("GTN:APP:init_value"));
  EXPECT_FALSE(property<bool>(net(top, "q0"), "GTN:APP:init_value"));
  EXPECT_FALSE(net(top, "qx")->has_property("GTN:APP:init_value"));
  EXPECT_TRUE(property<bool>(instance(top, "r1"), "GTN:APP:init_value"));
  EXPECT_TRUE(instance(top, "r0")->has_property("GTN:APP:init_value"));
  EXPECT_FALSE(instance(top, "rx")->has_property("GTN:APP:init_value"));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("net q1 has init value '1'"));
}

TEST_F(UdmConnections, NetsOfAnEnumerationBusStartAtItsFirstUsableValue) {
  NetlistBuilder b("top");
  b.Input("d", 2).Input("clk");
  NetBus* kit_bus = b.netlist()->AddNetBus(new NetBus("st", 1, 0));
  kit_bus->AddNet(b.GetNet("st[1]"));
  kit_bus->AddNet(b.GetNet("st[0]"));
  b.Gate(PRIM_DFF, "r1", "st[1]", {"d[1]", "clk"});
  b.Gate(PRIM_DFF, "r0", "st[0]", {"d[0]", "clk"});
  auto* type = new TypeRangeEnum("st", 2);
  // The first literal is all x and cannot be used, so IDLE (2'b10) sets st[1] to 1 and st[0] to 0.
  type->AddLiteral("UNKNOWN", "2'bxx");
  type->AddLiteral("IDLE", "2'b10");
  b.netlist()->RegisterTypeRange("st", type);
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  EXPECT_TRUE(property<bool>(net(top, "st[1]"), "GTN:APP:init_value"));
  EXPECT_TRUE(net(top, "st[0]")->has_property("GTN:APP:init_value"));
  EXPECT_FALSE(property<bool>(net(top, "st[0]"), "GTN:APP:init_value"));
  EXPECT_TRUE(property<bool>(instance(top, "r1"), "GTN:APP:init_value"));
}

TEST_F(UdmConnections, ConnectionsToRefusedInstancesAreSkipped) {
  NetlistBuilder b("top");
  b.Input("a").Input("c").Output("y").Output("z");
  b.Gate(PRIM_INV, "g", "y", {"a"});
  b.Gate(PRIM_NMOS, "m", "z", {"a", "c"});
  ZELT_UDM converter(info, b.netlist());
  converter.m_module = converter.create_module_from_netlist(b.netlist(), "top", "work");
  // The NMOS gate is refused, so instance creation reports failure yet leaves g in place.
  EXPECT_FALSE(converter.create_udm_instances());
  // Connections still succeed: a ends up with g's pin and the module port, with nothing for m.
  EXPECT_TRUE(converter.create_udm_connections());
  const UDM_NET* a = net(module("top"), "a");
  EXPECT_EQ(a->iter_inst_ports().size(), 1u);
  EXPECT_EQ(a->iter_ports().size(), 1u);
}

TEST_F(UdmConnections, AnInstanceWithoutUdmInstanceOrRamIsAnInternalError) {
  NetlistBuilder b("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_INV, "g", "y", {"a"});
  ZELT_UDM converter(info, b.netlist());
  converter.m_module = converter.create_module_from_netlist(b.netlist(), "top", "work");
  try {
    // Connections are built with no instances made, so the first instance met on a net triggers
    // the error naming it and the net.
    converter.create_udm_connections();  // no instances made
    ADD_FAILURE();
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    EXPECT_EQ(error.condition(), "Unexpected instance 'g' found in net 'a' creation");
  }
}

// The clean-up key is read once per process, so the conversion runs in a
// fresh one.
TEST_F(UdmConnections, DanglingNetsGoButTheSupplyNetsStay) {
  // The threadsafe style re-runs the test binary for the child, so the configuration key is read
  // fresh there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cfg_set_value("dni_cleanup_dangling_net", "on");
        cfg_set_value("zelt2_skip_user_net_removal", "on");
        NetlistBuilder b("top");
        b.Input("a").Output("y");
        b.Gate(PRIM_INV, "g", "lonely", {"a"});  // drives nothing
        b.Gate(PRIM_INV, "h", "vdd", {"a"});     // a user net called vdd, read by nothing
        b.Gate(PRIM_BUF, "k", "y", {"one"});
        b.Gate(PRIM_PWR, "p", "one", {});        // the supply net with one connection
        const bool converted = convert(b.netlist());
        const UDM_MODULE* top = module("top");
        const UDM_NET* supply = instance(top, "k") ? instance(top, "k")->get_inst_port_by_index(1)->get_net() : nullptr;
        const bool kept = supply && std::string(supply->name()) == "vdd" && supply->iter_inst_ports().size() == 1;
        const bool gone = !net(top, "lonely") && pin_net(instance(top, "h"), "o").empty();
        end_death_test_child(converted && kept && gone && net(top, "a") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
