// Hierarchical references in elaborated Verilog: each one ends as pins or
// ports of the referring netlist on the referenced net of the netlist that
// owns it, bit for bit; one that the kit cannot resolve is an error at its
// line, before the engine runs.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/netlist_evaluator.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

using namespace Verific;

using CrossReferences = ElaborationTest;

namespace {

std::string fixture_text(const char* name = "xmr.v") {
  std::ifstream in(std::string(ZELT2_FIXTURES_DIR) + "/projects/request/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The netlists, other than its owner, whose pins or ports sit on the net.
std::set<std::string> foreign_netlists(Net* net) {
  std::set<std::string> names;
  for (PortRef* pin : net->PortRefs())
    if (pin->GetInst()->Owner() != net->Owner()) names.insert(pin->GetInst()->Owner()->CellName());
  for (Port* port : net->Ports())
    if (port->Owner() != net->Owner()) names.insert(port->Owner()->CellName());
  return names;
}

Net* port_net(Netlist* netlist, const std::string& port) {
  Port* found = netlist->FindPort(port.c_str());
  return found ? found->GetNet() : nullptr;
}

}  // namespace

TEST_F(CrossReferences, EachReferenceSitsOnTheOwnersNetWithItsWidth) {
  Netlist* top = Elaborate(fixture_text(), "xmr");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(Reported().empty()) << testing::PrintToString(Reported());
  Netlist* alu = NetlistNamed("alu");
  Netlist* leaf = NetlistNamed("leaf(W=5)");
  Netlist* sub = NetlistNamed("sub");
  ASSERT_TRUE(alu && leaf && sub);

  // Downward, two levels: the top's output ports read the adder's nets.
  ASSERT_NE(alu->FindNet("flag"), nullptr);
  EXPECT_EQ(foreign_netlists(alu->FindNet("flag")), std::set<std::string>{"xmr"});
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    Net* bit = alu->FindNet(("sum[" + std::to_string(k) + "]").c_str());
    if (!bit) bit = port_net(alu, "y[" + std::to_string(k) + "]");
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(foreign_netlists(bit), std::set<std::string>{"xmr"});
  }
  // Upward: the parameterised leaf drives the top's nets, every bit of the
  // procedural one; both instances of sub read dbg through their one netlist.
  Net* dbg = port_net(top, "o");
  ASSERT_NE(dbg, nullptr);
  EXPECT_EQ(dbg->Owner(), top);
  EXPECT_EQ(foreign_netlists(dbg), (std::set<std::string>{"leaf(W=5)", "sub"}));
  ASSERT_NE(dbg->DrivingPortRef(), nullptr);
  EXPECT_EQ(dbg->DrivingPortRef()->GetInst()->Owner(), leaf);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    Net* wide = port_net(top, "w[" + std::to_string(k) + "]");
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(wide->DrivingPortRef(), nullptr);
    EXPECT_EQ(wide->DrivingPortRef()->GetInst()->Owner(), leaf);
  }
  // No net of the kit's own wires keeps a connection.
  for (Netlist* netlist : {top, leaf, sub}) {
    for (Net* net : netlist->Nets()) {
      if (std::string(net->Name() ? net->Name() : "").rfind("kovane_xmr_", 0) == 0) {
        EXPECT_EQ(net->PortRefCount() + net->PortCount(), 0u) << net->Name();
      }
    }
  }
}

TEST_F(CrossReferences, UnresolvableReferencesAreErrorsAtTheirLines) {
  struct CASE {
    const char* name;
    const char* body;  // line 5 of the top
    const char* reported;
  };
  const CASE cases[] = {
      {"no such net", "assign z = u.nosuch;", "VERI-9230@5"},
      {"no such instance", "assign z = u.q.y;", "VERI-9230@5"},
      {"instance array", "assign z = arr[0].y;", "VERI-9230@5"},
      {"upward, no such net", "assign z = top.nosuch;", "VERI-9230@5"},
      {"a whole memory", "assign z = u.mem;", "VERI-9210@5"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    const std::string text = std::string("module s(input a, output y);\n  reg mem [0:1];\n  assign y = a;\nendmodule\n") +
                             "module top(input a, output y, output z); s u(.a(a), .y(y)); s arr[1:0](.a(a), .y()); " +
                             c.body + " endmodule\n";
    EXPECT_EQ(Elaborate(text, "top"), nullptr);
    EXPECT_EQ(Reported(), std::vector<std::string>{c.reported});
  }
}

// Paths through generate scopes, memories and subroutines that the kit
// cannot hand over: each is an error at its line, most before the engine
// runs; a scope the elaboration did not make is found when binding.
TEST_F(CrossReferences, PathsTheKitRefusesAreErrorsAtTheirLines) {
  struct CASE {
    const char* name;
    const char* body;  // line 6 of the top
    const char* reported;
  };
  const CASE cases[] = {
      {"generate index not constant", "for (genvar j = 0; j < 2; j++) begin : q assign z = u.g[j].w; end", "VERI-9230@6"},
      {"generate loop without index", "assign z = u.g.w;", "VERI-9230@6"},
      {"index on a named block", "assign z = u.on[0].w;", "VERI-9230@6"},
      {"no such net in a scope", "assign z = u.on.nosuch;", "VERI-9230@6"},
      {"branch not taken", "assign z = u.off.w;", "VERI-9230@6"},
      {"memory word written", "initial u.mem[0] = 1'b1;", "VERI-9210@6"},
      {"memory index not constant", "assign z = u.mem[a];", "VERI-9230@6"},
      {"function of another module", "assign z = u.f(a);", "VERI-9210@6"},
      {"not a struct", "assign z = u.on.w.x;", "VERI-9230@6"},
      {"no such top", "assign z = $root.nosuch.y;", "VERI-9230@6"},
      {"written inside a generate loop", "for (genvar j = 0; j < 1; j++) begin : q s w(.a(a), .y()); assign z = w.y; end",
       "VERI-9230@6"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    const std::string text =
        std::string("module s(input a, output y);\n  reg mem [0:1]; function f(input b); f = b; endfunction\n") +
        "  for (genvar k = 0; k < 2; k++) begin : g wire w = a; end if (1) begin : on wire w = a; end\n" +
        "  if (0) begin : off wire w = a; end assign y = a;\nendmodule\n" +
        "module top(input a, output y, output z); s u(.a(a), .y(y)); " + c.body + " endmodule\n";
    EXPECT_EQ(Elaborate(text, "top"), nullptr);
    EXPECT_EQ(Reported(), std::vector<std::string>{c.reported});
  }
}

// An index written with a parameter takes the parameter's value where no
// instance of the referring module sets it; where one does, one wire could
// not stand for every netlist of the module, so the reference is refused.
TEST_F(CrossReferences, AnIndexByParameterNeedsOneValue) {
  const std::string leaf = "module s(input a);\n  for (genvar k = 0; k < 2; k++) begin : g wire w = a ^ k[0]; end\nendmodule\n";
  Netlist* top = Elaborate(leaf + "module top #(parameter K = 1) (input a, output z);\n  s u(.a(a));\n"
                                  "  assign z = u.g[K].w;\nendmodule\n",
                           "top");
  ASSERT_NE(top, nullptr) << testing::PrintToString(Reported());
  Netlist* s = NetlistNamed("s");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->FindNet("g[1].w"), nullptr);
  EXPECT_EQ(foreign_netlists(s->FindNet("g[1].w")), std::set<std::string>{"top"});

  messages.Clear();
  EXPECT_EQ(Elaborate(leaf + "module mid #(parameter K = 1) (input a, output z);\n  s u(.a(a));\n"
                             "  assign z = u.g[K].w;\nendmodule\n"
                             "module top(input a, output z);\n  mid #(.K(0)) m(.a(a), .z(z));\nendmodule\n",
                      "top"),
            nullptr);
  EXPECT_EQ(Reported(), std::vector<std::string>{"VERI-9230@6"});
}

// A defparam names a parameter, no net: the engine sets it. Beside one, a
// reference whose width or index rests on a parameter the kit would take
// at a value the defparam may have changed is refused at the reference; one
// of a fixed width is not.
TEST_F(CrossReferences, DefparamsAreTheEnginesAndBesideThemOnlyFixedWidthsAreTaken) {
  const std::string leaf = "module s #(parameter W = 2) (input [7:0] a);\n  wire [W-1:0] w = a[W-1:0];\n"
                           "  wire [3:0] f = a[3:0];\nendmodule\n";
  const struct {
    const char* name;
    const char* reference;
    std::vector<std::string> reported;
  } cases[] = {
      {"fixed width", "u.f[0]", {}},
      {"width by a parameter", "u.w[0]", {"VERI-9230@8"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    Netlist* top = Elaborate(leaf + "module top(input [7:0] a, output z);\n  s u(.a(a));\n  defparam u.W = 5;\n"
                                    "  assign z = " + c.reference + ";\nendmodule\n",
                             "top");
    EXPECT_EQ(Reported(), c.reported);
    EXPECT_EQ(top != nullptr, c.reported.empty());
    if (!top) {
      const kit_test::KitMessage* error = messages.Find("VERI-9230");
      ASSERT_NE(error, nullptr);
      EXPECT_NE(error->text.find("its width depends on parameter 'W', which a defparam may set"), std::string::npos)
          << error->text;
      continue;
    }
    Netlist* s = nullptr;  // the module's netlist with the defparam's value
    for (Netlist* netlist : *Netlists())
      if (std::string(netlist->CellName()).rfind("s(", 0) == 0) s = netlist;
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->CellName(), "s(W=5)");
  }
}

// A reference into one instance of a module that has others gives that
// instance a netlist of its own (the database's name for a taken cell name),
// and so every instance on a deeper path; the other instances keep the
// module's netlist and its nets carry no foreign pins.
TEST_F(CrossReferences, AReferenceIntoOneOfSeveralInstancesGetsItsOwnNetlist) {
  Netlist* top = Elaborate(fixture_text("xmr_copies.v"), "xmr_copies");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(Reported().empty()) << testing::PrintToString(Reported());
  auto view = [](Netlist* netlist, const char* instance) -> Netlist* {
    Instance* found = netlist ? netlist->FindInstance(instance) : nullptr;
    return found ? found->View() : nullptr;
  };
  struct CASE {
    Netlist* netlist;
    const char* cell;
    const char* unit;
    bool referenced;
  };
  const CASE cases[] = {
      {view(top, "u_a"), "cnt_1", "cnt", true},
      {view(top, "u_b"), "cnt", "cnt", false},
      {view(top, "u_x"), "pair_1", "pair", false},
      {view(view(top, "u_x"), "u_a"), "cnt_2", "cnt", true},
      {view(top, "u_y"), "pair", "pair", false},
      {view(view(top, "u_y"), "u_a"), "cnt", "cnt", false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.cell);
    ASSERT_NE(c.netlist, nullptr);
    EXPECT_STREQ(c.netlist->CellName(), c.cell);
    EXPECT_STREQ(c.netlist->AttributeValue(" cell_name"), c.unit);
    EXPECT_EQ(c.netlist->NumOfRefs(), 1u + (std::string(c.cell) == "cnt"));
    if (std::string(c.unit) != "cnt") continue;
    for (int k = 0; k < 4; ++k) {
      Net* bit = c.netlist->FindNet(("flag[" + std::to_string(k) + "]").c_str());
      ASSERT_NE(bit, nullptr) << k;
      EXPECT_EQ(foreign_netlists(bit), c.referenced ? std::set<std::string>{"xmr_copies"} : std::set<std::string>{})
          << k;
    }
  }
  // Upward, the wire takes the width of the ancestor instance's net (W=5);
  // each netlist of the ancestor has its own reader below it.
  for (const char* name : {"u_g", "u_h"}) {
    SCOPED_TRACE(name);
    Netlist* grp = view(top, name);
    ASSERT_NE(grp, nullptr);
    EXPECT_STREQ(grp->AttributeValue(" cell_name"), "grp");
    std::set<std::string> readers{view(grp, "u_p")->CellName()};
    if (std::string(name) == "u_g") readers.insert("xmr_copies");
    for (int k = 0; k < 5; ++k) {
      Net* bit = grp->FindNet(("bus[" + std::to_string(k) + "]").c_str());
      ASSERT_NE(bit, nullptr) << k;
      EXPECT_EQ(foreign_netlists(bit), readers) << k;
    }
  }
}

// An ancestor instantiated with other values on other paths gives the one
// referring netlist no single width: an error at the reference.
TEST_F(CrossReferences, AnAncestorWithOtherWidthsOnOtherPathsIsRefused) {
  const std::string text =
      "module probe(output o);\n  assign o = ^grp.bus;\nendmodule\n"
      "module grp #(parameter W = 2) (input [W-1:0] d, output o);\n  wire [W-1:0] bus = d;\n"
      "  probe u_p(.o(o));\nendmodule\n"
      "module top(input [4:0] d, output o1, o2);\n  grp #(.W(5)) g1(.d(d), .o(o1));\n"
      "  grp #(.W(3)) g2(.d(d[2:0]), .o(o2));\nendmodule\n";
  EXPECT_EQ(Elaborate(text, "top"), nullptr);
  EXPECT_EQ(Reported(), std::vector<std::string>{"VERI-9230@2"});
  const kit_test::KitMessage* error = messages.Find("VERI-9230");
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->text.find("its net is [4:0] in 'top.g1' but [2:0] in 'top.g2'"), std::string::npos) << error->text;
}

// A reference from a module that the engine elaborates several times (two
// parameter sets, and a copy for a reference into one of its instances):
// each of its netlists reaches a netlist of the referenced unit of its own.
TEST_F(CrossReferences, EachElaborationOfTheReferringModuleReachesItsOwnInstance) {
  const std::string text =
      "module leafm(input [1:0] a, output [1:0] y);\n  wire [1:0] z = a ^ 2'b01;\n  assign y = a;\nendmodule\n"
      "module m #(parameter W = 4) (input [W-1:0] a, output [W-1:0] y);\n  wire [W-1:0] f = a + 1'b1;\n"
      "  leafm s(.a(a[1:0]), .y());\n  assign y = {~a[W-1:2], s.z};\nendmodule\n"
      "module top(input [7:0] a, output [7:0] y1, y2, output [3:0] y3, output [7:0] f);\n"
      "  m #(8) u_a(.a(a), .y(y1)), u_b(.a(~a), .y(y2));\n  m #(.W(4)) u_c(.a(a[3:0]), .y(y3));\n"
      "  assign f = u_a.f;\nendmodule\n";
  Netlist* top = Elaborate(text, "top");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(Reported().empty()) << testing::PrintToString(Reported());
  std::set<std::string> parents;
  for (const char* name : {"u_a", "u_b", "u_c"}) {
    SCOPED_TRACE(name);
    Netlist* m = top->FindInstance(name)->View();
    EXPECT_EQ(m->NumOfRefs(), 1u);
    parents.insert(m->CellName());
    Netlist* leaf = m->FindInstance("s")->View();
    EXPECT_STREQ(leaf->AttributeValue(" cell_name"), "leafm");
    EXPECT_EQ(leaf->NumOfRefs(), 1u);
    for (const char* bit : {"z[0]", "z[1]"})
      EXPECT_EQ(foreign_netlists(leaf->FindNet(bit)), std::set<std::string>{m->CellName()}) << bit;
  }
  EXPECT_EQ(parents, (std::set<std::string>{"m(W=8)_1", "m(W=8)", "m"}));
}

// Package imports in the referring module's header end in ';' of their own:
// the kit's wires for the references go after the header, not among them.
TEST_F(CrossReferences, AReferringModuleWithImportsInItsHeader) {
  Netlist* top = Elaborate(
      "package pa;\n  localparam int W = 4;\nendpackage\npackage pb;\n  localparam int N = 2;\nendpackage\n"
      "module leafm(input [3:0] a, output y);\n  wire [3:0] z = a ^ 4'h5;\n  assign y = ^a;\nendmodule\n"
      "module top\n  import pa::*;\n  import pb::N;\n#(parameter int K = N) (input [W-1:0] a, output [W-1:0] f, "
      "output y);\n  leafm s(.a(a), .y(y));\n  assign f = s.z + K;\nendmodule\n",
      "top");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(Reported().empty()) << testing::PrintToString(Reported());
  Netlist* leaf = top->FindInstance("s")->View();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    Net* bit = leaf->FindNet(("z[" + std::to_string(k) + "]").c_str());
    ASSERT_NE(bit, nullptr);
    EXPECT_EQ(foreign_netlists(bit), std::set<std::string>{"top"});
  }
}

const char kProbe[] = "module probe(output o);\n  assign o = ^grp.bus;\nendmodule\n";

// An upward reference from below a module that has a copy: each netlist of
// the module gets its own netlist of the referring unit, bound to its net.
TEST_F(CrossReferences, AnUpwardReferenceBelowACopiedRootGetsACopyPerNetlistOfIt) {
  Netlist* top = Elaborate(std::string(kProbe) +
                               "module grp(input [3:0] d, output o);\n  wire [3:0] bus = d;\n  probe u_p(.o(o));\n"
                               "endmodule\nmodule top(input [3:0] d1, d2, output o1, o2, output [3:0] b1);\n"
                               "  grp g1(.d(d1), .o(o1));\n  grp g2(.d(d2), .o(o2));\n  assign b1 = g1.bus;\nendmodule\n",
                           "top");
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(Reported().empty()) << testing::PrintToString(Reported());
  std::set<Netlist*> probes;
  for (const char* name : {"g1", "g2"}) {
    SCOPED_TRACE(name);
    Netlist* grp = top->FindInstance(name)->View();
    Netlist* inner = grp->FindInstance("u_p")->View();
    probes.insert(inner);
    EXPECT_EQ(foreign_netlists(grp->FindNet("bus[0]") ? grp->FindNet("bus[0]") : port_net(grp, "d[0]")),
              (std::string(name) == "g1" ? std::set<std::string>{"top", inner->CellName()}
                                         : std::set<std::string>{inner->CellName()}));
  }
  EXPECT_EQ(probes.size(), 2u);
}

// Where no copy can separate them (a root with type parameters), the
// referring netlist would sit below two netlists of the root: refused.
TEST_F(CrossReferences, AnUpwardReferenceBelowSeveralNetlistsOfItsRootIsRefused) {
  Elaborate(std::string(kProbe) +
                "module grp #(parameter type T = logic [3:0]) (input T d, output o);\n"
                "  wire [3:0] bus = d;\n  probe u_p(.o(o));\nendmodule\n"
                "module top(input [3:0] d1, input [3:0] d2, output o1, o2);\n"
                "  grp #(.T(logic [3:0])) g1(.d(d1), .o(o1));\n"
                "  grp #(.T(logic [2:0])) g2(.d(d2[2:0]), .o(o2));\nendmodule\n",
            "top");
  EXPECT_EQ(Reported(), std::vector<std::string>{"VERI-9230@2"});
  const kit_test::KitMessage* error = messages.Find("VERI-9230");
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->text.find("it sits below more than one netlist of 'grp'"), std::string::npos) << error->text;
}

// A port typed by a type parameter bound to a package's struct: its member
// selects are the unit's own (even where the port is named like the unit
// above it), and compute; a real reference beside them still resolves.
TEST_F(CrossReferences, MembersOfATypeParameterStructPortAreNoReferences) {
  Netlist* top = Elaborate(
      "package pk;\n"
      "  typedef struct packed { logic [3:0] addr; logic v; } aw_t;\n"
      "  typedef struct packed { aw_t aw; logic [1:0] id; } req_t;\n"
      "endpackage\n"
      "module leaf #(parameter type req_t = logic) (input req_t core, output req_t q, output [3:0] a);\n"
      "  logic [1:0] flag;\n"
      "  assign flag = core.id;\n"
      "  assign a = core.aw.addr + 4'd1;\n"
      "  always_comb begin\n"
      "    q = core;\n"
      "    q.aw.v = ~core.aw.v;\n"
      "    q.id = core.id ^ 2'b11;\n"
      "  end\n"
      "endmodule\n"
      "module core(input [6:0] d, output [6:0] q, output [3:0] a, output [1:0] f);\n"
      "  leaf #(.req_t(pk::req_t)) u(.core(d), .q(q), .a(a));\n"
      "  assign f = u.flag;\n"
      "endmodule\n",
      "core");
  ASSERT_NE(top, nullptr) << testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << testing::PrintToString(Reported());
  Netlist* leaf = NetlistNamed("leaf(req_t=pk::req_t)");
  ASSERT_NE(leaf, nullptr);
  struct CASE {
    unsigned core, q, a;  // core: addr [6:3], v [2], id [1:0]
  };
  const CASE cases[] = {{0x00, 0x07, 1}, {0x5A, 0x5D, 12}, {0x7F, 0x78, 0}};
  NetlistEvaluator evaluator(leaf);
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.core);
    evaluator.SetBus("core", 7, c.core);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("q", 7), c.q);
    EXPECT_EQ(evaluator.GetBus("a", 4), c.a);
  }
  // The top reads the leaf's flag (the id bits of its input) through the
  // reference.
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    Net* flag = leaf->FindNet(("flag[" + std::to_string(k) + "]").c_str());
    if (!flag) flag = port_net(leaf, "core[" + std::to_string(k) + "]");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(foreign_netlists(flag), std::set<std::string>{"core"});
  }
}
