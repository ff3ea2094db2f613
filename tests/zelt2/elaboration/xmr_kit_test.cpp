// Hierarchical references through an elaboration request on the kit's own
// elaboration (its engine runs as a child process): the request routes them
// into ports along the hierarchy, and the routed design, flattened, computes
// what the source says.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/support/netlist_evaluator.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "zelt2/support/elaboration_fixture.h"

namespace {

using Verific::Netlist;

// Each test analyses a source file, runs a full hierarchy request on one top, then inspects the
// routed ports and evaluates the flattened design.
class XmrKitRequest : public ElaborationTest {
 protected:
  // Builds a fresh record for the named top and extracts its hierarchy with no secondary tops.
  // Returns whether extraction succeeded.
  bool request(const char* top) {
    info = context_for(unit(top));
    std::vector<HDB_ENTITY*> none;
    return extractor.extract_hierarchy(top, none, info.get(), true, true, true, false);
  }
  // A depth-first search by cell name that never descends into primitive views. It returns the
  // first match in instance order, or nullptr if there is none. Parameterised copies carry names
  // such as "leaf(W=5)".
  static Netlist* netlist_named(Netlist* top, const std::string& cell) {
    if (cell == top->CellName()) return top;
    for (Verific::Instance* instance : top->Instances())
      if (!instance->View()->IsPrimitive())
        if (Netlist* found = netlist_named(instance->View(), cell)) return found;
    return nullptr;
  }
  // Keeps the ports carrying the " global_net_port" attribute, in port order. Callers sort the
  // result before comparing.
  static std::vector<std::string> routed_ports(Netlist* netlist) {
    std::vector<std::string> names;
    for (const Verific::Port* port : netlist->Ports())
      if (port->AttributeValue(" global_net_port")) names.push_back(port->Name());
    return names;
  }

  std::unique_ptr<BASEX_ELABORATE_RECORD> info;
  new_verific::ZELT2_EXTRACTOR extractor{&analyzer};
};

TEST_F(XmrKitRequest, ReferencesAreRoutedAndTheDesignComputesTheSame) {
  analyse({"xmr.v"});
  ASSERT_TRUE(request("xmr")) << testing::PrintToString(message_lines());
  Netlist* top = Netlist::CurrentTopNetlist();
  ASSERT_NE(top, nullptr);
  // The top needs no routed ports, since every reference path lies inside its hierarchy.
  EXPECT_TRUE(routed_ports(top).empty());
  // alu's sum is the net of its output y: the routing names it so.
  const std::vector<std::string> read_down = {"ext_net_y[0]_load_out", "ext_net_y[1]_load_out", "ext_net_y[2]_load_out",
                                              "ext_net_y[3]_load_out", "ext_net_flag_load_out"};
  // core and alu carry the same five read ports, because the value read goes down through core
  // into alu.
  for (const char* cell : {"core", "alu"}) {
    SCOPED_TRACE(cell);
    Netlist* netlist = netlist_named(top, cell);
    ASSERT_NE(netlist, nullptr);
    std::vector<std::string> ports = routed_ports(netlist);
    std::sort(ports.begin(), ports.end());
    std::vector<std::string> expected = read_down;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ports, expected);
  }
  // leaf, elaborated with W=5, drives its referenced nets upward through output ports only.
  Netlist* leaf = netlist_named(top, "leaf(W=5)");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(routed_ports(leaf).size(), 6u);  // dbg and the five bits of wide, driven upward
  for (const std::string& name : routed_ports(leaf))
    EXPECT_EQ(leaf->FindPort(name.c_str())->GetDir(), unsigned(Verific::DIR_OUT)) << name;
  Netlist* sub = netlist_named(top, "sub");
  ASSERT_NE(sub, nullptr);
  // sub has one routed input, which its two instances share.
  ASSERT_EQ(routed_ports(sub).size(), 1u);  // one input for both instances
  EXPECT_EQ(sub->FindPort(routed_ports(sub)[0].c_str())->GetDir(), unsigned(Verific::DIR_IN));

  ASSERT_TRUE(top->FlattenAllInstances("/"));
  NetlistEvaluator evaluator(top);
  // After flattening, a top port is read through the name of its net.
  auto out = [&](const std::string& port) {
    return evaluator.Get(top->FindPort(port.c_str())->GetNet()->Name());
  };
  // Assembles a bus with bit k at weight 2^k. For example, bits [0]=1, [1]=0 and [2]=1 give 5.
  auto out_bus = [&](const std::string& bus, unsigned width) {
    unsigned value = 0;
    for (unsigned k = 0; k < width; ++k) value |= unsigned(out(bus + "[" + std::to_string(k) + "]")) << k;
    return value;
  };
  for (unsigned a : {0u, 6u, 14u, 15u})
    for (unsigned d : {0u, 1u, 17u, 30u})
      for (unsigned s : {0u, 1u}) {
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(s));
        evaluator.SetBus("a", 4, a);
        evaluator.SetBus("d", 5, d);
        evaluator.Set("s", int(s));
        evaluator.Settle();
        // sum wraps at 4 bits, so a=15 gives 0 and a=14 gives 15, which sets f. dbg is bit 0 of d
        // xor bit 4. For d=17 (10001) that is 1^1=0, and for d=30 (11110) it is 0^1=1.
        const unsigned sum = (a + 1) & 15, dbg = (d & 1) ^ (d >> 4);
        EXPECT_EQ(out_bus("sum", 4), sum);
        EXPECT_EQ(out("f"), int(sum == 15));
        EXPECT_EQ(out("o"), int(dbg));
        // w returns d unchanged and q its 5-bit complement, so d=17 gives q=14.
        EXPECT_EQ(out_bus("w", 5), d);
        EXPECT_EQ(out_bus("q", 5), ~d & 31);
        // y1 is s xor dbg and y2 is its complement, with both instances of sub reading the same
        // dbg.
        EXPECT_EQ(out("y1"), int(s ^ dbg));
        EXPECT_EQ(out("y2"), int(!s ^ dbg));
      }
}

// Paths through generate scopes, into an instance inside a generate block,
// to a memory word, to struct members (a signed one read as signed, also
// beside "<=") and a typedef-typed net, from $root
// and from the top's name, an upward write into a generate scope, and one
// written inside a generate block: each output computes what the source
// says.
TEST_F(XmrKitRequest, PathFormsComputeWhatTheSourceSays) {
  analyse({"xmr_paths.sv"});
  ASSERT_TRUE(request("xmr_paths")) << testing::PrintToString(message_lines());
  Netlist* top = Netlist::CurrentTopNetlist();
  ASSERT_NE(top, nullptr);
  // The cell name depends on whether deep was elaborated with its parameter, so the search falls
  // back to the plain name.
  Netlist* deep = netlist_named(top, "deep(W=4)");
  if (!deep) deep = netlist_named(top, "deep");
  ASSERT_NE(deep, nullptr);
  std::vector<std::string> ports = routed_ports(deep);
  for (const char* name : {"ext_net_gen_blk.x[0]_load_out", "ext_net_g[1].x[1]_load_out", "ext_net_genblk3.z_load_out",
                           "ext_net_up.back[3]_driver_in"})
    EXPECT_NE(std::find(ports.begin(), ports.end(), name), ports.end()) << name;

  ASSERT_TRUE(top->FlattenAllInstances("/"));
  NetlistEvaluator evaluator(top);
  // Writes 0xA5 into word 2 on one clock edge, then clears we so that later settling leaves the
  // memory alone. y5 reads that word back.
  evaluator.Set("we", 1);
  evaluator.SetBus("wa", 2, 2);
  evaluator.SetBus("wd", 8, 0xA5);
  evaluator.SetBus("a", 4, 0);
  evaluator.Settle();
  evaluator.ClockEdge();
  evaluator.Set("we", 0);
  auto out_bus = [&](const std::string& bus, unsigned width) {
    unsigned value = 0;
    for (unsigned k = 0; k < width; ++k) {
      // Single-bit ports have no index in their name.
      const std::string bit = width == 1 ? bus : bus + "[" + std::to_string(k) + "]";
      value |= unsigned(evaluator.Get(top->FindPort(bit.c_str())->GetNet()->Name())) << k;
    }
    return value;
  };
  // The loop tries a = 0, 5, 10 and 15. For a=10: the parity of 1010 is 0, y8 is (10<<2)|2 = 42,
  // and y14, an arithmetic shift right by 2 of a as a signed 4-bit value, is 2|12 = 14.
  for (unsigned a = 0; a < 16; a += 5) {
    SCOPED_TRACE(a);
    evaluator.SetBus("a", 4, a);
    evaluator.Settle();
    const unsigned parity = (a ^ (a >> 1) ^ (a >> 2) ^ (a >> 3)) & 1;
    EXPECT_EQ(out_bus("y1", 4), a ^ 5u);
    EXPECT_EQ(out_bus("y2", 2), (a + 1) & 3);
    EXPECT_EQ(out_bus("y3", 1), parity);
    EXPECT_EQ(out_bus("y4", 4), ~a & 15);
    EXPECT_EQ(out_bus("y5", 8), 0xA5u);
    EXPECT_EQ(out_bus("y6", 3), a & 7);
    EXPECT_EQ(out_bus("y7", 1), a >> 3);
    EXPECT_EQ(out_bus("y8", 6), (a << 2) | 2);
    EXPECT_EQ(out_bus("y9", 4), (a + 3) & 15);
    EXPECT_EQ(out_bus("y10", 4), (a + 3) & 15);
    EXPECT_EQ(out_bus("y11", 4), ~a & 15);
    EXPECT_EQ(out_bus("y12", 2), (~a >> 2) & 3);
    EXPECT_EQ(out_bus("y13", 2), ~a & 3);
    EXPECT_EQ(out_bus("y14", 4), (a & 8u) ? (a >> 2) | 12u : a >> 2);
    EXPECT_EQ(out_bus("y15", 1), a >> 3);
  }
}

// References into one instance of a module that has others: only the
// netlists on the reference's path get routed ports, and the flattened design
// reads the referenced instance's net, never its siblings'.
TEST_F(XmrKitRequest, ReferencesIntoOneOfSeveralInstancesReachOnlyThatInstance) {
  analyse({"xmr_copies.v"});
  ASSERT_TRUE(request("xmr_copies")) << testing::PrintToString(message_lines());
  Netlist* top = Netlist::CurrentTopNetlist();
  ASSERT_NE(top, nullptr);
  const std::vector<std::string> flag = {"ext_net_flag[3]_load_out", "ext_net_flag[2]_load_out",
                                         "ext_net_flag[1]_load_out", "ext_net_flag[0]_load_out"};
  const std::vector<std::string> bus = {"ext_net_bus[0]_load_out", "ext_net_bus[1]_load_out", "ext_net_bus[2]_load_out",
                                        "ext_net_bus[3]_load_out", "ext_net_bus[4]_load_out"};
  struct CASE {
    const char* cell;
    const std::vector<std::string>& routed;
  };
  const std::vector<std::string> none;
  // Only the copies with the _1 or _2 suffix lie on the reference's path and get the flag or bus
  // ports. Their unsuffixed siblings get none.
  for (const CASE& c : {CASE{"cnt_1", flag}, CASE{"pair_1", flag}, CASE{"cnt_2", flag}, CASE{"cnt", none},
                        CASE{"pair", none}, CASE{"grp(W=5)_1", bus}, CASE{"grp(W=5)", none}}) {
    SCOPED_TRACE(c.cell);
    Netlist* netlist = netlist_named(top, c.cell);
    ASSERT_NE(netlist, nullptr);
    std::vector<std::string> ports = routed_ports(netlist), expected = c.routed;
    std::sort(ports.begin(), ports.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ports, expected);
  }

  ASSERT_TRUE(top->FlattenAllInstances("/"));
  NetlistEvaluator evaluator(top);
  auto out_bus = [&](const std::string& bus, unsigned width) {
    unsigned value = 0;
    for (unsigned k = 0; k < width; ++k)
      value |= unsigned(evaluator.Get(top->FindPort((bus + "[" + std::to_string(k) + "]").c_str())->GetNet()->Name()))
               << k;
    return value;
  };
  for (unsigned a : {0u, 5u, 15u})
    for (unsigned b : {3u, 9u})
      for (unsigned d : {0u, 6u, 31u}) {
        SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d));
        evaluator.SetBus("a", 4, a);
        evaluator.SetBus("b", 4, b);
        evaluator.SetBus("d", 5, d);
        evaluator.Settle();
        EXPECT_EQ(out_bus("fa", 4), (a + 1) & 15);
        EXPECT_EQ(out_bus("fx", 4), (a + 1) & 15);
        EXPECT_EQ(out_bus("ya", 4), ~a & 15);
        EXPECT_EQ(out_bus("yb", 4), ~b & 15);
        EXPECT_EQ(out_bus("y1", 4), ~a & 15);
        EXPECT_EQ(out_bus("y2", 4), ~b & 15);
        // bus_h is -d modulo 32. For d=6, bus_g is 7 (odd parity, so o=0) and bus_h is 26 (11010,
        // odd parity, so o2=0). For d=0, bus_h is 0, so o2=1.
        const unsigned bus_g = (d + 1) & 31, bus_h = (~d + 1) & 31;
        EXPECT_EQ(out_bus("gb", 5), bus_g);
        EXPECT_EQ(evaluator.Get(top->FindPort("o")->GetNet()->Name()), int(1 ^ __builtin_parity(bus_g)));
        EXPECT_EQ(evaluator.Get(top->FindPort("o2")->GetNet()->Name()), int(1 ^ __builtin_parity(bus_h)));
      }
}

}  // namespace
