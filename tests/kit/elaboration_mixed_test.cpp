// Hierarchies across the two languages: a Verilog module instantiating a
// VHDL entity and a VHDL architecture instantiating a Verilog module, with
// parameter and generic values passed across, each (unit, values)
// elaborated once and bound into one hierarchy; tops in both languages; an
// unbound component as a black box; the engine's limits as kit errors.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "kit/support/kit_test_support.h"
#include "kit/support/netlist_evaluator.h"
#include "kit/support/vhdl_elaboration_fixture.h"
#include "kit/support/vhdl_test_support.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/elaborate/VerilogEntityStub.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

constexpr const char* kLeaf = R"(
module leaf #(parameter W = 4) (input [W-1:0] A, output [W-1:0] y);
  assign y = ~A;
endmodule
)";

// A VHDL register that inverts through the Verilog leaf when INV is set.
// Names differ in case across the boundary, as VHDL lets them.
constexpr const char* kRegister = R"(
library ieee;
use ieee.std_logic_1164.all;
entity vsub is
  generic (W : natural := 2; INV : boolean := false);
  port (clk : in std_logic; d : in std_logic_vector(W - 1 downto 0); q : out std_logic_vector(W - 1 downto 0));
end entity;
architecture rtl of vsub is
  component leaf
    generic (w : natural := 4);
    port (a : in std_logic_vector(w - 1 downto 0); y : out std_logic_vector(w - 1 downto 0));
  end component;
  signal n : std_logic_vector(W - 1 downto 0);
begin
  u_leaf : leaf generic map (W => W) port map (a => d, y => n);
  process (clk) begin
    if rising_edge(clk) then
      if INV then q <= n; else q <= d; end if;
    end if;
  end process;
end architecture;
)";

// Values of each kind a Verilog instance can give a VHDL generic.
constexpr const char* kKinds = R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity kinds is
  generic (R : real := 1.0; S : string := "ab"; V : std_logic_vector(3 downto 0) := "0000"; L : std_logic := '0';
           B : boolean := false; N : integer := 0);
  port (r_o, s_o, n_o : out unsigned(7 downto 0); v_o : out std_logic_vector(3 downto 0); l_o, b_o : out std_logic);
end entity;
architecture a of kinds is
begin
  r_o <= to_unsigned(integer(R * 2.0), 8);
  s_o <= to_unsigned(character'pos(S(S'left)) + S'length, 8);
  n_o <= unsigned(to_signed(N, 8));
  v_o <= V;
  l_o <= L;
  b_o <= '1' when B else '0';
end architecture;
)";

// A VHDL inverter of N bits.
constexpr const char* kInverter = R"(
library ieee;
use ieee.std_logic_1164.all;
entity vinv is
  generic (N : natural := 1);
  port (a : in std_logic_vector(N - 1 downto 0); y : out std_logic_vector(N - 1 downto 0));
end entity;
architecture rtl of vinv is
begin
  y <= not a;
end architecture;
)";

constexpr const char* kTop = R"(
module mtop (input clk, input [5:0] d, output [5:0] q, output [2:0] r,
             output [7:0] r_o, s_o, n_o, output [3:0] v_o, output l_o, b_o);
  vsub #(.W(6), .INV(1)) u_a (.CLK(clk), .D(d), .q(q));
  vsub #(.W(3)) u_b (.clk(clk), .d(d[2:0]), .q(r));
  kinds #(.R(2.5), .S("xyz"), .V(4'b1010), .L(1'b1), .B(1), .N(-3))
    u_k (.r_o(r_o), .s_o(s_o), .n_o(n_o), .v_o(v_o), .l_o(l_o), .b_o(b_o));
endmodule
)";

class MixedElaboration : public vhdl_test::VhdlElaborationTest {
 protected:

  bool AnalyzeVerilog(const std::string& text, const std::string& name, const char* library = "work",
                      unsigned dialect = veri_file::VERILOG_2K) {
    return veri_file::AnalyzeSourceFile(vhdl_test::WriteFile(name, text).c_str(), dialect, library,
                                        veri_file::MFCU) != 0;
  }
  Netlist* ElaborateTops(const std::vector<const char*>& verilog, const std::vector<const char*>& vhdl,
                         const std::map<std::string, std::string>& overrides = {}) {
    Array<VeriModule*> verilog_tops;
    for (const char* name : verilog) verilog_tops.Insert(veri_file::LookupModule(name));
    Array<VhdlPrimaryUnit*> vhdl_tops;
    for (const char* name : vhdl) vhdl_tops.Insert(Unit(name));
    StringMap<const char*> map;
    for (const auto& [key, value] : overrides) map.Insert(key.c_str(), value.c_str());
    m_netlists.reset(hier_tree::ElaborateFromTops(&verilog_tops, &vhdl_tops, &map, nullptr));
    return m_netlists && !m_netlists->Empty() ? (*m_netlists)[0] : nullptr;
  }
  Netlist* NetlistNamed(const std::string& cell_name) const {
    for (Netlist* netlist : *m_netlists)
      if (cell_name == netlist->CellName()) return netlist;
    return nullptr;
  }
  static Netlist* ViewOf(Netlist* parent, const char* instance) {
    Instance* found = parent ? parent->FindInstance(instance) : nullptr;
    return found ? found->View() : nullptr;
  }
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const kit_test::KitMessage& m : messages.All())
      if (m.type == VERIFIC_ERROR || m.type == VERIFIC_WARNING) out.push_back(m.id + "@" + std::to_string(m.line) + " " + m.text);
    return out;
  }

  kit_test::MessageCapture messages;
};

// Verilog over VHDL over Verilog, with a VHDL top beside: every (unit,
// values) once, in its own language, bound where it is instantiated.
TEST_F(MixedElaboration, BothDirectionsBindIntoOneHierarchy) {
  ASSERT_TRUE(AnalyzeVerilog(kLeaf, "leaf.v"));
  ASSERT_TRUE(Analyze(kRegister)) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(Analyze(kKinds, 0, "kinds.vhd")) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(AnalyzeVerilog(kTop, "mtop.v"));
  Netlist* top = ElaborateTops({"mtop"}, {"vsub"});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  ASSERT_GE(m_netlists->Size(), 2u);
  EXPECT_STREQ(top->CellName(), "mtop");
  EXPECT_STREQ((*m_netlists)[1]->CellName(), "vsub");  // the VHDL top, with its defaults

  const struct {
    const char* cell;
    const char* language;
  } expected[] = {{"mtop", "verilog"},     {"vsub(w=6,inv=true)", "vhdl"}, {"vsub(w=3)", "vhdl"}, {"vsub", "vhdl"},
                  {"kinds(r=2.5,s=\"xyz\",v=\"1010\",l='1',b=true,n=-3)", "vhdl"},
                  {"leaf(W=6)", "verilog"}, {"leaf(W=3)", "verilog"},       {"leaf(W=2)", "verilog"}};
  for (const auto& e : expected) {
    Netlist* netlist = NetlistNamed(e.cell);
    ASSERT_NE(netlist, nullptr) << e.cell;
    EXPECT_STREQ(netlist->AttributeValue(" language"), e.language) << e.cell;
    EXPECT_EQ(netlist->AttributeValue(" unknown_design"), nullptr) << e.cell;
  }
  EXPECT_EQ(m_netlists->Size(), std::size(expected));
  EXPECT_EQ(ViewOf(top, "u_a"), NetlistNamed("vsub(w=6,inv=true)"));
  EXPECT_EQ(ViewOf(top, "u_b"), NetlistNamed("vsub(w=3)"));
  EXPECT_EQ(ViewOf(NetlistNamed("vsub(w=6,inv=true)"), "u_leaf"), NetlistNamed("leaf(W=6)"));
  EXPECT_EQ(ViewOf(NetlistNamed("vsub"), "u_leaf"), NetlistNamed("leaf(W=2)"));

  // The bits cross both boundaries in order.
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator eval(top);
  eval.Set("clk", 0);
  eval.SetBus("d", 6, 0x2D);
  eval.Settle();
  eval.ClockEdge();
  eval.Settle();
  EXPECT_EQ(eval.GetBus("q", 6), ~0x2Du & 0x3F);
  EXPECT_EQ(eval.GetBus("r", 3), 0x5u);
  const std::map<std::string, unsigned> kinds{{"r_o", 5}, {"s_o", 'x' + 3}, {"n_o", 0xFD}};
  for (const auto& [port, value] : kinds) EXPECT_EQ(eval.GetBus(port.c_str(), 8), value) << port;
  EXPECT_EQ(eval.GetBus("v_o", 4), 0xAu);
  EXPECT_EQ(eval.Get("l_o"), 1);
  EXPECT_EQ(eval.Get("b_o"), 1);
}

// Two Verilog modules under a VHDL top each instantiate one VHDL entity with
// the same value: it is elaborated once, and both instances share its netlist.
TEST_F(MixedElaboration, AUnitMetAgainUnderAnotherUnitIsElaboratedOnce) {
  ASSERT_TRUE(Analyze(kInverter, 0, "vinv.vhd"));
  ASSERT_TRUE(AnalyzeVerilog(R"(
module m1 (input [1:0] a, output [1:0] y);
  vinv #(.N(2)) u (.a(a), .y(y));
endmodule
module m2 (input [1:0] a, output [1:0] y);
  vinv #(.N(2)) u (.a(a), .y(y));
endmodule
)", "m.v"));
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity vpair is
  port (a, b : in std_logic_vector(1 downto 0); y, z : out std_logic_vector(1 downto 0));
end entity;
architecture rtl of vpair is
  component m1 port (a : in std_logic_vector(1 downto 0); y : out std_logic_vector(1 downto 0)); end component;
  component m2 port (a : in std_logic_vector(1 downto 0); y : out std_logic_vector(1 downto 0)); end component;
begin
  u1 : m1 port map (a => a, y => y);
  u2 : m2 port map (a => b, y => z);
end architecture;
)", 0, "vpair.vhd"));
  Netlist* top = ElaborateTops({}, {"vpair"});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  Netlist* shared = ViewOf(ViewOf(top, "u1"), "u");
  ASSERT_NE(shared, nullptr);
  EXPECT_STREQ(shared->CellName(), "vinv(n=2)");
  EXPECT_EQ(ViewOf(ViewOf(top, "u2"), "u"), shared);
  unsigned vinv_netlists = 0;
  for (Netlist* netlist : *m_netlists) vinv_netlists += std::string(netlist->CellName()).rfind("vinv", 0) == 0;
  EXPECT_EQ(vinv_netlists, 1u);
}

constexpr const char* kAdder = R"(
module Adder #(parameter W = 4, parameter [3:0] K = 4'd1, parameter real SCALE = 1.0, parameter TAG = "none")
  (input [W-1:0] a, output [W-1:0] y, output c);
  assign {c, y} = a + K;
endmodule
)";

// Entity instantiations of Verilog modules, in the working library and in
// another one, with and without a generic map; a component of the module's
// name in another case binds to it as well.
TEST_F(MixedElaboration, EntityInstantiationOfVerilogModule) {
  ASSERT_TRUE(AnalyzeVerilog(kAdder, "adder.v"));
  ASSERT_TRUE(AnalyzeVerilog("module swap (input [1:0] a, output [1:0] y);\n  assign y = {a[0], a[1]};\nendmodule\n",
                             "swap.v", "vlib"));
  ASSERT_TRUE(Analyze(R"(
library ieee, vlib;
use ieee.std_logic_1164.all;
entity etop is
  port (a : in std_logic_vector(5 downto 0); y6 : out std_logic_vector(5 downto 0); c6 : out std_logic;
        y4 : out std_logic_vector(3 downto 0); s, y2 : out std_logic_vector(1 downto 0));
end entity;
architecture rtl of etop is
  component adder
    generic (W : integer := 4);
    port (a : in std_logic_vector(W - 1 downto 0); y : out std_logic_vector(W - 1 downto 0); c : out std_logic);
  end component;
begin
  uc : adder generic map (W => 2) port map (a => a(1 downto 0), y => y2, c => open);
  u6 : entity work.adder generic map (W => 6, K => "0011", SCALE => 2.5, TAG => "x""7") port map (a => a, y => y6, c => c6);
  u4 : entity work.Adder port map (a => a(3 downto 0), y => y4, c => open);
  us : entity vlib.swap port map (a => a(1 downto 0), y => s);
end architecture;
)")) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTops({}, {"etop"});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  for (const char* instance : {"u6", "u4", "us", "uc"}) {
    Netlist* view = ViewOf(top, instance);
    ASSERT_NE(view, nullptr) << instance;
    EXPECT_STREQ(view->AttributeValue(" language"), "verilog") << instance;
    EXPECT_EQ(view->AttributeValue(" unknown_design"), nullptr) << instance;
  }
  EXPECT_NE(ViewOf(top, "u6"), ViewOf(top, "u4"));
  // A real crosses as a real, not as the bits of its pattern; a string as
  // its text, not as the number its characters' bits make.
  const std::string u6_cell = ViewOf(top, "u6")->CellName();
  EXPECT_NE(u6_cell.find("SCALE=2.5"), std::string::npos) << u6_cell;
  EXPECT_NE(u6_cell.find("TAG=\"x\\\"7\""), std::string::npos) << u6_cell;

  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator eval(top);
  for (const unsigned a : {0x00u, 0x2Du, 0x3Fu}) {
    eval.SetBus("a", 6, a);
    eval.Settle();
    EXPECT_EQ(eval.GetBus("y6", 6), (a + 3) & 0x3F) << a;
    EXPECT_EQ(eval.Get("c6"), int((a + 3) >> 6)) << a;
    EXPECT_EQ(eval.GetBus("y4", 4), ((a & 0xF) + 1) & 0xF) << a;
    EXPECT_EQ(eval.GetBus("s", 2), ((a & 1) << 1) | ((a >> 1) & 1)) << a;
    EXPECT_EQ(eval.GetBus("y2", 2), ((a & 3) + 1) & 3) << a;
  }
}

// Verilog modules of one name in two libraries and a VHDL entity of that
// name in a third, chained by entity instantiations naming each library:
// each keeps its own function, so every bit of a is flipped once.
TEST_F(MixedElaboration, UnitsOfOneNameFromThreeLibrariesKeepTheirOwnFunctions) {
  ASSERT_TRUE(AnalyzeVerilog("module m (input [2:0] a, output [2:0] y); assign y = a ^ 3'b001; endmodule\n", "m1.v", "l1"));
  ASSERT_TRUE(AnalyzeVerilog("module m (input [2:0] a, output [2:0] y); assign y = a ^ 3'b010; endmodule\n", "m2.v", "l2"));
  const std::string entity = R"(library ieee;
use ieee.std_logic_1164.all;
entity m is port (a : in std_logic_vector(2 downto 0); y : out std_logic_vector(2 downto 0)); end entity;
architecture rtl of m is begin y <= a xor "100"; end architecture;
)";
  ASSERT_TRUE(vhdl_file::AnalyzeSourceFile(vhdl_test::WriteFile("m3.vhd", entity).c_str(), "l3", 0))
      << ::testing::PrintToString(Reported());
  ASSERT_TRUE(Analyze(R"(
library ieee, l1, l2, l3;
use ieee.std_logic_1164.all;
entity chain is port (a : in std_logic_vector(2 downto 0); y : out std_logic_vector(2 downto 0)); end entity;
architecture rtl of chain is
  signal m1, m2 : std_logic_vector(2 downto 0);
begin
  u1 : entity l1.m port map (a => a, y => m1);
  u2 : entity l3.m port map (a => m1, y => m2);
  u3 : entity l2.m port map (a => m2, y => y);
end architecture;
)")) << ::testing::PrintToString(Reported());
  Netlist* top = ElaborateTops({}, {"chain"});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  // The bits each instance's netlist flips, and its library.
  const std::tuple<const char*, const char*, unsigned> expected[] = {{"u1", "l1", 1}, {"u2", "l3", 4}, {"u3", "l2", 2}};
  for (const auto& [instance, library, flipped] : expected) {
    Netlist* view = ViewOf(top, instance);
    ASSERT_NE(view, nullptr) << instance;
    EXPECT_STREQ(view->GetLibrary()->Name(), library);
    NetlistEvaluator eval(view);
    eval.SetBus("a", 3, 0);
    eval.Settle();
    EXPECT_EQ(eval.GetBus("y", 3), flipped) << instance;
  }
}

// The entity the VHDL engine sees for a Verilog module: generics typed after
// the parameters' values with their defaults, ports of fixed widths
// constrained and the others (parameter widths, user types) taking the
// actual's width.
TEST_F(MixedElaboration, VerilogEntityStubDeclaresGenericsAndPorts) {
  ASSERT_TRUE(AnalyzeVerilog(R"(
module stubbed (a, y, b, n, io, t);
  typedef logic [7:0] byte_t;
  parameter W = 4;
  parameter real R = 1.5;
  parameter S = "ab";
  parameter D = W * 2;
  parameter [7:0] P = 8'hA5;
  parameter BIG = 40'h1_0000_0000;
  localparam L = 3;
  input [W-1:0] a;
  output [3:0] y;
  input b;
  input integer n;
  inout [0:1] io;
  output byte_t t;
endmodule
)", "stubbed.sv", "work", veri_file::SYSTEM_VERILOG));
  const std::string stub = VerilogEntityStub(*veri_file::LookupModule("stubbed"), "stubbed");
  for (const char* expected :
       {"entity stubbed is", "W : integer := 4;", "R : real := 1.5;", "S : string := \"ab\";", "D : integer := 8;",
        "P : std_logic_vector(7 downto 0) := \"10100101\";",
        "BIG : std_logic_vector(39 downto 0) := \"0000000100000000000000000000000000000000\")",
        "a : in std_logic_vector;", "y : out std_logic_vector(3 downto 0);", "b : in std_logic;",
        "n : in std_logic_vector(31 downto 0);", "io : inout std_logic_vector(0 to 1);", "t : out std_logic_vector);",
        "attribute syn_black_box of kovane_verilog : architecture is true;"})
    EXPECT_NE(stub.find(expected), std::string::npos) << expected << "\n" << stub;
  EXPECT_EQ(stub.find(" L "), std::string::npos) << stub;
}

// An actual whose width is not the module's port width for the values in
// effect would lose bits: an error at the instance.
TEST_F(MixedElaboration, EntityInstantiationWidthMismatchIsError) {
  ASSERT_TRUE(AnalyzeVerilog(kAdder, "adder.v"));
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity wtop is
  port (a : in std_logic_vector(5 downto 0); y : out std_logic_vector(5 downto 0));
end entity;
architecture rtl of wtop is
begin
  u : entity work.adder port map (a => a, y => y, c => open);
end architecture;
)")) << ::testing::PrintToString(Reported());
  ElaborateTops({}, {"wtop"});
  std::vector<std::string> widths;
  for (const std::string& message : Reported())
    if (message.rfind("VERI-9218", 0) == 0) widths.push_back(message);
  EXPECT_EQ(widths, (std::vector<std::string>{"VERI-9218@9 port 'a' of 'Adder' has 4 bits where the instance connects 6",
                                              "VERI-9218@9 port 'y' of 'Adder' has 4 bits where the instance connects 6"}));
}

// A Verilog parent naming a VHDL port of no bits (byte enables of a narrow
// configuration): left open it connects nothing and the design elaborates
// in any case of its name; a signal connected to it would lose its bits,
// and a port the entity lacks is still none.
TEST_F(MixedElaboration, AVerilogParentNamesAVhdlPortOfNoBits) {
  const struct {
    const char* connection;
    std::vector<std::string> errors;
  } cases[] = {
      {".be()", {}},
      {".BE()", {}},
      {".be(d[2:0])", {"VERI-9218@2 port 'be' of 'bechild(w=5)' has 0 bits where the instance connects 3"}},
      {".bx()", {"VERI-1010@2 can't find port \"bx\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connection);
    messages.Clear();
    ASSERT_TRUE(Analyze(R"(library ieee;
use ieee.std_logic_1164.all;
entity bechild is
  generic (W : integer := 8);
  port (d : in std_logic_vector(W - 1 downto 0); be : in std_logic_vector(W / 8 - 1 downto 0);
        q : out std_logic_vector(W - 1 downto 0));
end entity;
architecture rtl of bechild is
begin
  q <= not d;
end architecture;
)")) << ::testing::PrintToString(Reported());
    const std::string parent = std::string("module betop(input [4:0] d, output [4:0] q);\n") +
                               "  bechild #(.W(5)) u (.d(d), " + c.connection + ", .q(q));\nendmodule\n";
    ASSERT_TRUE(AnalyzeVerilog(parent, "betop.v"));
    Netlist* top = ElaborateTops({"betop"}, {});
    std::vector<std::string> errors;
    for (const std::string& message : Reported())
      if (message.rfind("VERI-", 0) == 0) errors.push_back(message);
    EXPECT_EQ(errors, c.errors);
    if (c.errors.empty()) {
      ASSERT_NE(top, nullptr);
      Netlist* child = ViewOf(top, "u");
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->FindPortBus("be"), nullptr);
      EXPECT_NE(child->FindPortBus("d"), nullptr);
    }
    TearDown();
    SetUp();
  }
}

// What an entity instantiation of a Verilog module can get wrong, found at
// analysis and reported at its line.
TEST_F(MixedElaboration, EntityInstantiationOfVerilogModuleErrors) {
  ASSERT_TRUE(AnalyzeVerilog(kAdder, "adder.v"));
  ASSERT_TRUE(AnalyzeVerilog("module twin; endmodule\nmodule TWIN; endmodule\n"
                             "module kw (input in, output y); endmodule\nmodule under #(parameter P_ = 1) (); endmodule\n",
                             "twins.v"));
  const struct {
    const char* statement;
    const char* expected;  // id and the start of the text
  } cases[] = {
      {"u : entity work.adder port map (a => a, y => y, carry => open);", "VHDL-9217 'carry' is not a port"},
      {"u : entity work.adder generic map (WIDTH => 4) port map (a => a, y => y);", "VHDL-9217 'width' is not a parameter"},
      {"u : entity work.twin;", "VHDL-9216 entity \"twin\" names a Verilog module"},
      {"u : entity work.\\Adder\\ port map (a => a, y => y);", "VHDL-9216 entity \"\\Adder\\\" names"},
      {"u : entity work.nothing;", "VHDL-1059 entity \"nothing\" is used but not declared"},
      {"u : entity work.kw port map (a(0), y(0));", "VHDL-9216 entity \"kw\" names a Verilog module VHDL cannot reach: "
                                                    "its port 'in' has no VHDL name"},
      {"u : entity work.under;", "VHDL-9216 entity \"under\" names a Verilog module VHDL cannot reach: its parameter"},
  };
  for (const auto& c : cases) {
    messages.Clear();
    const std::string text = "library ieee;\nuse ieee.std_logic_1164.all;\nentity e is\n"
                             "  port (a : in std_logic_vector(3 downto 0); y : out std_logic_vector(3 downto 0));\n"
                             "end entity;\narchitecture rtl of e is\nbegin\n  " +
                             std::string(c.statement) + "\nend architecture;\n";
    EXPECT_FALSE(Analyze(text)) << c.statement;
    const std::vector<std::string> reported = Reported();
    ASSERT_FALSE(reported.empty()) << c.statement;
    const std::string id = std::string(c.expected).substr(0, 9);
    EXPECT_EQ(reported[0].rfind(id + "@8 ", 0), 0u) << reported[0];
    EXPECT_NE(reported[0].find(std::string(c.expected).substr(10)), std::string::npos) << reported[0];
  }
}

// A value a Verilog instance gives a VHDL generic is checked against the
// generic and reported at the instance, where the user wrote it.
TEST_F(MixedElaboration, BadGenericValueFromVerilogReportedAtInstance) {
  ASSERT_TRUE(AnalyzeVerilog(kLeaf, "leaf.v"));
  ASSERT_TRUE(Analyze(kRegister)) << ::testing::PrintToString(Reported());
  const struct {
    const char* values;
    const char* id;
  } cases[] = {{".W(-2)", "VHDL-9211"}, {".NOPE(1)", "VHDL-9210"}};
  for (const auto& c : cases) {
    messages.Clear();
    ASSERT_TRUE(AnalyzeVerilog(std::string("module btop (input clk, input [1:0] d, output [1:0] q);\n\n  vsub #(") +
                                   c.values + ") u (.clk(clk), .d(d), .q(q));\nendmodule\n",
                               "btop.v"));
    EXPECT_EQ(ElaborateTops({"btop"}, {}), nullptr) << c.values;
    const std::vector<std::string> reported = Reported();
    ASSERT_FALSE(reported.empty()) << c.values;
    EXPECT_EQ(reported[0].rfind(std::string(c.id) + "@3 ", 0), 0u) << reported[0];
    EXPECT_EQ(messages.All()[0].file, "btop.v") << c.values;
  }
}

// A unit with the same values as a top and as an instance of the other
// language is one netlist, in both directions.
TEST_F(MixedElaboration, TopAndOtherLanguageInstanceShareOneNetlist) {
  ASSERT_TRUE(AnalyzeVerilog(kLeaf, "leaf.v"));
  ASSERT_TRUE(Analyze(kRegister)) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(Analyze(kInverter, 0, "vinv.vhd"));
  ASSERT_TRUE(AnalyzeVerilog("module mt (input [1:0] a, output [1:0] y);\n  vinv #(.N(2)) u (.a(a), .y(y));\nendmodule\n",
                             "mt.v"));
  Netlist* top = ElaborateTops({"mt", "leaf"}, {"vinv", "vsub"}, {{"$root.vinv.N", "2"}, {"$root.vsub.W", "4"}});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_GE(m_netlists->Size(), 4u);
  Netlist* leaf = (*m_netlists)[1];
  Netlist* vinv = (*m_netlists)[2];
  Netlist* vsub = (*m_netlists)[3];
  EXPECT_STREQ(vinv->CellName(), "vinv(n=2)");
  EXPECT_STREQ(vsub->CellName(), "vsub(w=4)");
  EXPECT_EQ(ViewOf(top, "u"), vinv);
  EXPECT_EQ(ViewOf(vsub, "u_leaf"), leaf);
  std::map<std::string, unsigned> units;
  for (Netlist* netlist : *m_netlists) ++units[netlist->AttributeValue(" cell_name")];
  EXPECT_EQ(units, (std::map<std::string, unsigned>{{"leaf", 1}, {"mt", 1}, {"vinv", 1}, {"vsub", 1}}));
}

// An instance of a component that no entity or module binds stays a black
// box that carries the component's ports and the instance's values.
TEST_F(MixedElaboration, UnboundComponentIsBlackBox) {
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity holder is
  port (a : in std_logic_vector(3 downto 0); z : out std_logic_vector(3 downto 0));
end entity;
architecture rtl of holder is
  component nothing_here
    generic (K : natural := 1);
    port (i : in std_logic_vector(3 downto 0); o : out std_logic_vector(3 downto 0));
  end component;
begin
  u : nothing_here generic map (K => 3) port map (i => a, o => z);
end architecture;
)"));
  Netlist* top = ElaborateTops({}, {"holder"});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  Netlist* box = ViewOf(top, "u");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->AttributeValue(" unknown_design"), nullptr);
  EXPECT_STREQ(box->AttributeValue(" language"), "vhdl");
  EXPECT_STREQ(box->FindParameterValue("k"), "3");
  ASSERT_NE(box->FindPortBus("o"), nullptr);
  EXPECT_TRUE(box->FindPortBus("o")->ElementAtIndex(0)->IsOutput());
}

// The engine crashes on an external name: the kit refuses it first.
TEST_F(MixedElaboration, ExternalNameIsKitError) {
  ASSERT_TRUE(vhdl_test::AnalyzeStandardLibraries("2008", 3));
  ASSERT_TRUE(Analyze(R"(
library ieee;
use ieee.std_logic_1164.all;
entity inner is port (clk : in std_logic; q : out std_logic); end entity;
architecture rtl of inner is
  signal s : std_logic := '0';
begin
  process (clk) begin if rising_edge(clk) then s <= not s; end if; end process;
  q <= s;
end architecture;
library ieee;
use ieee.std_logic_1164.all;
entity outer is port (clk : in std_logic; q, p : out std_logic); end entity;
architecture rtl of outer is
begin
  u : entity work.inner port map (clk => clk, q => q);
  p <= << signal .outer.u.s : std_logic >>;
end architecture;
)", 3)) << ::testing::PrintToString(Reported());
  EXPECT_EQ(ElaborateTops({}, {"outer"}), nullptr);
  ASSERT_FALSE(messages.All().empty());
  EXPECT_EQ(messages.All()[0].id, "VHDL-9213");
  EXPECT_EQ(messages.All()[0].line, 17u);
}

}  // namespace
