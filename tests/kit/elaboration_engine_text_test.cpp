// Text the kit hands the engines: override values as the kit parsed them,
// never as typed, and names the engines cannot read back refused where they
// are written. Each case elaborates right or fails with a located kit error,
// never with the engine's unlocated syntax error or without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/kit_test_support.h"
#include "kit/support/netlist_evaluator.h"
#include "kit/support/vhdl_test_support.h"
#include "support/temp_dir.h"
#include "verific/containers/Array.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/hier_tree/hier_tree.h"

using namespace Verific;

namespace {

using EngineInput = ElaborationTest;

constexpr const char* kWidths = R"(module w #(parameter W = 2, parameter [7:0] P = 8'd1) (output [7:0] y);
  assign y = W + P;
endmodule
)";

// The errors reported: none, or each located.
::testing::AssertionResult OnlyLocatedErrors(const kit_test::MessageCapture& messages) {
  for (const kit_test::KitMessage& m : messages.All())
    if (m.type == VERIFIC_ERROR && m.line == 0) return ::testing::AssertionFailure() << m.id << " " << m.text;
  return ::testing::AssertionSuccess();
}

unsigned CountErrors(const kit_test::MessageCapture& messages) {
  unsigned errors = 0;
  for (const kit_test::KitMessage& m : messages.All()) errors += m.type == VERIFIC_ERROR;
  return errors;
}

TEST_F(EngineInput, OverrideValuesReachTheEngineAsTheKitReadThem) {
  ASSERT_TRUE(Analyze(kWidths));
  const struct {
    const char* value;
    unsigned y;  // 0: refused with a located error
  } cases[] = {
      {"4'd8 // note", 9},
      {"4'd8 /* note */", 9},
      {"3 + 4", 8},
      // the kit's own reading of the directives decides the value
      {"4'd8\n`ifdef X\n endmodule module evil; `endif", 9},
      {"`define EVIL 1\n5", 6},
      {"5 `undef W", 6},
  };
  for (const auto& c : cases) {
    messages.Clear();
    Netlist* top = ElaborateTops({{"w", "work"}}, {{"W", c.value}});
    EXPECT_TRUE(OnlyLocatedErrors(messages)) << c.value;
    if (!c.y) {
      EXPECT_EQ(top, nullptr) << c.value;
      EXPECT_GE(CountErrors(messages), 1u) << c.value;
      continue;
    }
    ASSERT_NE(top, nullptr) << c.value << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    eval.Settle();
    EXPECT_EQ(eval.GetBus("y", 8), c.y) << c.value << " " << top->CellName();
  }
}

// The engine copies every package item into every module it reads, so the
// items nothing uses stay out of its text; those used directly or through
// other items (another package's, a member type, a function's body, a
// parameter's default, whatever labels end them) stay, and the values come
// out right.
TEST_F(EngineInput, PackageItemsNothingUsesStayOutOfTheEngineText) {
  const struct {
    const char* source;
    const char* top;
    unsigned a;
    std::vector<std::pair<const char*, unsigned>> outputs;  // 8 bits each
    std::vector<const char*> kept, left_out;
  } cases[] = {
      {R"(package p;
  localparam int Scale = 3;
  function automatic [7:0] scaled(input [7:0] x); return x * Scale; endfunction
  typedef enum logic [1:0] {IDLE, RUN, DONE} state_t;
  localparam int Width = 6;
  typedef logic [Width-1:0] word_t;
  localparam int UnusedP = 7;
  function automatic int unused_f(int x); return x + UnusedP; endfunction
  typedef enum {SPARE_A, SPARE_B} spare_t;
endpackage
module m (input [7:0] a, output [7:0] y, output [7:0] s, output [7:0] w);
  import p::*;
  word_t v;
  assign y = scaled(a);
  assign s = RUN;
  assign w = $bits(v);
endmodule
)",
       "m",
       5,
       {{"y", 15}, {"s", 1}, {"w", 6}},
       {"Scale", "scaled", "RUN", "package p"},
       {"UnusedP", "unused_f", "SPARE_A", "spare_t"}},
      {R"(package base;
  localparam int Base = 2;
  function automatic int twice(int x); return 2 * x; endfunction : twice
  localparam int Far = twice(Base) + 1;
  typedef logic [Base:0] small_t;
  localparam int Lone = 9;
endpackage : base
package q;
  import base::*;
  typedef struct packed { small_t lo; logic [3:0] hi; } pair_t;
  function automatic [7:0] offset(input [7:0] x); return x + Far; endfunction : offset
  localparam int Depth = 4;
  localparam int Gone = twice(Lone);
endpackage
module n #(parameter int D = q::Depth) (input [7:0] a, output [7:0] y, output [7:0] w, output [7:0] d);
  q::pair_t v;
  assign y = q::offset(a);
  assign w = $bits(v);
  assign d = D;
endmodule
)",
       "n",
       10,
       {{"y", 15}, {"w", 7}, {"d", 4}},
       {"pair_t", "offset"},
       {"Lone", "Gone"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Analyze(c.source)) << c.top;
    TEMP_DIR kept_under;
    setenv("KOVANE_ENGINE_FILES", kept_under.path().c_str(), 1);
    Netlist* top = ElaborateTops({{c.top, "work"}});
    unsetenv("KOVANE_ENGINE_FILES");
    ASSERT_NE(top, nullptr) << c.top << ::testing::PrintToString(Reported());
    NetlistEvaluator eval(top);
    eval.SetBus("a", 8, c.a);
    eval.Settle();
    for (const auto& [name, value] : c.outputs) EXPECT_EQ(eval.GetBus(name, 8), value) << c.top << " " << name;

    std::string text;
    for (const auto& run : std::filesystem::directory_iterator(kept_under.path())) {
      std::ifstream in(run.path() / "units.sv");
      text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    for (const char* kept : c.kept) EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    for (const char* left_out : c.left_out) EXPECT_EQ(text.find(left_out), std::string::npos) << left_out << "\n" << text;
  }
}

// A unit's interface ports that name a modport are named to the engine's
// plugin, which drops the connections of the members the modport leaves out:
// the engine's netlist holds only the members the unit has ports for, and
// the design computes what it did.
TEST_F(EngineInput, MembersAModportLeavesOutAreNotConnected) {
  ASSERT_TRUE(Analyze(R"(interface link_if;
  logic [7:0] data;
  logic spare;
  modport source (output data);
endinterface
module producer (link_if.source out, input logic [7:0] value);
  assign out.data = value + 8'd1;
endmodule
module passer (link_if l, input logic [7:0] value);
  assign l.data = value;
endmodule
module top (input logic [7:0] a, output logic [7:0] y, output logic [7:0] z);
  link_if first ();
  link_if second ();
  producer p (.out(first), .value(a));
  passer q (.l(second), .value(a));
  assign y = first.data;
  assign z = second.data;
endmodule
)"));
  TEMP_DIR kept_under;
  setenv("KOVANE_ENGINE_FILES", kept_under.path().c_str(), 1);
  Netlist* top = ElaborateTops({{"top", "work"}});
  unsetenv("KOVANE_ENGINE_FILES");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator eval(top);
  eval.SetBus("a", 8, 0x41);
  eval.Settle();
  EXPECT_EQ(eval.GetBus("y", 8), 0x42u);
  EXPECT_EQ(eval.GetBus("z", 8), 0x41u);
  std::string text, netlist;
  for (const auto& run : std::filesystem::directory_iterator(kept_under.path())) {
    std::ifstream units(run.path() / "units.sv"), design(run.path() / "design.json");
    text += std::string(std::istreambuf_iterator<char>(units), {});
    netlist += std::string(std::istreambuf_iterator<char>(design), {});
  }
  EXPECT_NE(text.find("(* kovane_modport_ports = \"out\" *)"), std::string::npos) << text;
  EXPECT_EQ(text.find("kovane_modport_ports"), text.rfind("kovane_modport_ports")) << text;
  EXPECT_EQ(netlist.find("\"out.spare\""), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\"l.spare\""), std::string::npos) << netlist;
  EXPECT_EQ(netlist.find("kovane_modport_ports"), std::string::npos) << netlist;
}

// A string keeps every character, quotes and backslashes too.
TEST_F(EngineInput, AStringOverrideKeepsItsCharacters) {
  ASSERT_TRUE(Analyze(R"(module s #(parameter T = "ab") (output [7:0] y, output [7:0] n);
  assign y = T[7:0];
  assign n = T[15:8];
endmodule
)"));
  Netlist* top = ElaborateTops({{"s", "work"}}, {{"T", R"("\"\\")"}});
  ASSERT_NE(top, nullptr) << (messages.All().empty() ? "" : messages.All()[0].text);
  NetlistEvaluator eval(top);
  eval.Settle();
  EXPECT_EQ(eval.GetBus("y", 8), unsigned('\\'));
  EXPECT_EQ(eval.GetBus("n", 8), unsigned('"'));
}

// A name with a byte outside ASCII is no Verilog name; the engine would
// read it as something else or not at all.
TEST_F(EngineInput, ANameOutsideAsciiIsALocatedError) {
  for (const char* text : {"module top_\xe9 (input a, output y);\n  assign y = a;\nendmodule\n",
                           "module \\m\xe9 (input a, output y);\n  assign y = a;\nendmodule\n",
                           "module top (input a, output y);\n  wire n\xe9;\n  assign n\xe9 = a;\n  assign y = a;\nendmodule\n"}) {
    Libset::Reset();
    veri_file::ResetFrontEnd();
    messages.Clear();
    if (!Analyze(text)) {
      // Refused while reading: with a message of its own.
      EXPECT_GE(CountErrors(messages), 1u) << text;
      continue;
    }
    Array<VeriModule*> tops;
    for (const auto& entry : veri_file::LookupLibrary("work")->ModuleTable()) tops.Insert(entry.value);
    ASSERT_FALSE(tops.Empty());
    StringMap<const char*> none;
    std::unique_ptr<Array<Netlist*>> netlists(hier_tree::ElaborateFromTops(&tops, nullptr, &none, nullptr));
    EXPECT_TRUE(!netlists || netlists->Empty()) << text;
    EXPECT_GE(CountErrors(messages), 1u) << text;
    EXPECT_TRUE(OnlyLocatedErrors(messages)) << text;
  }
}

class EngineInputVhdl : public vhdl_test::VhdlTest {
 protected:
  void TearDown() override {
    Libset::Reset();
    vhdl_test::VhdlTest::TearDown();
  }
  kit_test::MessageCapture messages;
};

// The engine writes an extended identifier into its Verilog as \name\,
// which reads back as another name: refused at its line, with a blank or
// without.
TEST_F(EngineInputVhdl, AnExtendedIdentifierIsALocatedError) {
  ASSERT_TRUE(Analyze(R"(entity ext is
  port (a : in bit; \my sig\ : out bit);
end entity;
architecture rtl of ext is
begin
  \my sig\ <= not a;
end architecture;
entity plain is
  port (a : in bit; \Plain\ : out bit);
end entity;
architecture rtl of plain is
begin
  \Plain\ <= not a;
end architecture;
)"));
  const struct {
    const char* top;
    const char* name;
    unsigned lines[2];
  } cases[] = {{"ext", "\\my sig\\", {2, 6}}, {"plain", "\\Plain\\", {9, 13}}};
  for (const auto& c : cases) {
    messages.Clear();
    Array<VhdlPrimaryUnit*> tops;
    tops.Insert(Unit(c.top));
    StringMap<const char*> none;
    std::unique_ptr<Array<Netlist*>> netlists(hier_tree::ElaborateFromTops(nullptr, &tops, &none, nullptr));
    EXPECT_TRUE(!netlists || netlists->Empty()) << c.top;
    // Once in the entity, once in its architecture.
    ASSERT_EQ(messages.All().size(), 2u) << c.top;
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(messages.All()[k].id, "VHDL-9213");
      EXPECT_EQ(messages.All()[k].line, c.lines[k]) << c.top;
      EXPECT_NE(messages.All()[k].text.find(c.name), std::string::npos) << messages.All()[k].text;
    }
  }
}

}  // namespace
