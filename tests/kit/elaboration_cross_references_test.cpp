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
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

using namespace Verific;

using CrossReferences = ElaborationTest;

namespace {

std::string fixture_text() {
  std::ifstream in(std::string(ZELT2_FIXTURES_DIR) + "/projects/request/xmr.v");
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

