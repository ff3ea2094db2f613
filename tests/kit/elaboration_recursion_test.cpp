// Recursive instantiation that never ends is refused by the kit before any
// engine runs where it can show that it never ends, with the message of its
// kind at the instance that closes the cycle: direct, through other units,
// through generate (values that repeat, or values that grow without end,
// which meet the depth bound), and across the two languages. Where it rests
// on a value or a condition the kit cannot tell, the engines end it with the
// same messages at the instance. A bounded recursion still elaborates,
// whatever the kit can tell of its values, and a nest of distinct units is
// no recursion however deep.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/kit_test_support.h"
#include "kit/support/vhdl_elaboration_fixture.h"
#include "kit/support/vhdl_test_support.h"
#include "support/golden.h"
#include "support/nesting_stack.h"
#include "support/temp_dir.h"
#include "test_paths.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/elaborate/InstanceRecursion.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

// A thread's stack on which nested runs of the engines meet its end in a few
// dozen levels (a sanitizer's frames are several times larger).
constexpr size_t kSmallRunStack = size_t(kAddressSanitizerBuild ? 4 : 1) << 20;

// An engine that leaves a mark when it is started at all.
std::string marking_engine(TEMP_DIR& dir, const std::string& mark) {
  const std::string engine = dir.write("engine.sh", "#!/bin/sh\ntouch '" + mark + "'\nexit 1\n");
  std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
  return engine;
}

// r counts N down to 0, one level per value: N + 1 levels.
std::string counting_down(int n) {
  return "module r #(parameter N = " + std::to_string(n) +
         ") (input i, output o);\n  if (N > 0) begin : g\n    r #(.N(N - 1)) u(.i(i), .o(o));\n"
         "  end else begin : l\n    assign o = i;\n  end\nendmodule\n";
}

// m0 over m1 ... over m<n>: distinct units, no recursion.
std::string nest(unsigned n) {
  std::string text;
  for (unsigned k = 0; k < n; ++k)
    text += "module m" + std::to_string(k) + "(input i, output o);\n  m" + std::to_string(k + 1) +
            " u(.i(i), .o(o));\nendmodule\n";
  return text + "module m" + std::to_string(n) + "(input i, output o);\n  assign o = i;\nendmodule\n";
}

// A recursion whose value grows by what the walk must fold: the value line
// (line 3, inside the generate block) and the instance (line 4).
std::string growing_by(const std::string& declarations, const std::string& value) {
  return "module r #(parameter N = 1) (input i, output o);\n" + declarations + "  if (N > 0) begin : g\n" +
         "    r #(.N(" + value + ")) u(.i(i), .o(o));\n  end else begin : l\n    assign o = i;\n  end\nendmodule\n";
}

constexpr const char* kPackage =
    "package p;\n  function automatic int half(int x);\n    return x / 2;\n  endfunction\n"
    "  function automatic int next(int x);\n    return x + 1;\n  endfunction\nendpackage\n";

// A design refused, with the message and the line it is reported at.
struct REFUSAL {
  const char* name;
  std::string text;
  const char* top;
  std::string reported;  // id@line
};

}  // namespace

class InstanceRecursion : public ElaborationTest {};

TEST_F(InstanceRecursion, IsRefusedAtTheInstanceBeforeTheEngineRuns) {
  const REFUSAL cases[] = {
      {"direct", "module recur(input a, output y);\n  recur u(.a(a), .y(y));\nendmodule\n", "recur", "VERI-1261@2"},
      {"through_another",
       "module a(input i, output o);\n  b ub(.i(i), .o(o));\nendmodule\n"
       "module b(input i, output o);\n  a ua(.i(i), .o(o));\nendmodule\n",
       "a", "VERI-1236@5"},
      {"below_the_top",
       "module top(input i, output o);\n  a ua(.i(i), .o(o));\nendmodule\n"
       "module a(input i, output o);\n  b ub(.i(i), .o(o));\nendmodule\n"
       "module b(input i, output o);\n  a ua(.i(i), .o(o));\nendmodule\n",
       "top", "VERI-1236@8"},
      {"same_values_under_generate",
       "module g #(parameter N = 2) (input i, output o);\n  if (N > 0) begin : r\n"
       "    g #(.N(N)) u(.i(i), .o(o));\n  end\nendmodule\n",
       "g", "VERI-1261@3"},
      {"same_values_through_a_loop",
       "module g #(parameter N = 2) (input i, output o);\n  genvar k;\n  for (k = 0; k < 2; k = k + 1) begin : r\n"
       "    g #(N) u(.i(i), .o());\n  end\n  assign o = i;\nendmodule\n",
       "g", "VERI-1261@4"},
      {"growing_values",
       "module g #(parameter N = 0) (input i, output o);\n  generate\n    if (N >= 0) begin : r\n"
       "      g #(.N(N + 1)) u(.i(i), .o(o));\n    end\n  endgenerate\nendmodule\n",
       "g", "VERI-1244@4"},
      {"growing_values_by_case",
       "module g #(parameter N = 0) (input i, output o);\n  case (N % 2)\n    0: g #(.N(N + 2)) u(.i(i), .o(o));\n"
       "    default: assign o = i;\n  endcase\nendmodule\n",
       "g", "VERI-1244@3"},
      {"growing_by_a_local_parameter_of_the_generate_block",
       "module r #(parameter N = 1) (input i, output o);\n  if (N > 0) begin : g\n    localparam M = N + 1;\n"
       "    r #(.N(M)) u(.i(i), .o(o));\n  end else begin : l\n    assign o = i;\n  end\nendmodule\n",
       "r", "VERI-1244@4"},
      {"growing_by_a_function_of_the_module",
       growing_by("  function integer grow(input integer x);\n    grow = x + 1;\n  endfunction\n", "grow(N)"), "r",
       "VERI-1244@6"},
      {"growing_by_a_function_of_a_package", std::string(kPackage) + growing_by("", "p::next(N)"), "r", "VERI-1244@11"},
      {"growing_by_bits_of_a_wire", growing_by("  wire [N:0] w;\n", "$bits(w)"), "r", "VERI-1244@4"},
      {"growing_by_bits_of_a_port",
       "module r #(parameter N = 1) (input [N:0] i, output o);\n  if (N > 0) begin : g\n"
       "    r #(.N($bits(i))) u(.i({i, 1'b0}), .o(o));\n  end else begin : l\n    assign o = i[0];\n  end\nendmodule\n",
       "r", "VERI-1244@3"},
      {"unconditional_below_a_value_the_kit_cannot_fold",
       "module r #(parameter N = 1) (input i, output o);\n  genvar k;\n  for (k = 0; k < 1; k = k + 1) begin : g\n"
       "    s #(.N(N + k)) u(.i(i), .o(o));\n  end\nendmodule\n"
       "module s #(parameter N = 1) (input i, output o);\n  s u(.i(i), .o(o));\nendmodule\n",
       "r", "VERI-1261@8"},
      {"a_default_past_the_bound", counting_down(kMaxInstanceDepth), "r", "VERI-1244@3"},
  };
  TEMP_DIR dir;
  const std::string mark = dir.path() + "/engine_ran";
  const std::string engine = marking_engine(dir, mark);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(mark);
    RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
    messages.Clear();
    EXPECT_EQ(Elaborate(c.text, c.top), nullptr);
    EXPECT_EQ(Reported(), std::vector<std::string>{c.reported});
    EXPECT_FALSE(std::filesystem::exists(mark));
  }
}

// What the walk cannot tell (a loop variable's value, a condition it cannot
// evaluate, values a defparam may set) it leaves to the engine, which ends
// a recursion that never ends itself, at the instance, with the message of
// its kind: its hierarchy pass (the plugin's) refuses a module that
// instantiates itself and one whose variants nest past the bound.
TEST_F(InstanceRecursion, WhatTheKitCannotTellTheEngineEndsAtTheInstance) {
  const REFUSAL cases[] = {
      {"same_values_through_a_loop_variable",
       "module r #(parameter N = 3) (input i, output o);\n  genvar k;\n  for (k = 0; k < 1; k = k + 1) begin : g\n"
       "    if (N > 0) begin : n\n      r #(.N(N + k)) u(.i(i), .o(o));\n    end\n  end\nendmodule\n",
       "r", "VERI-1261@5"},
      {"growing_through_a_loop_variable",
       "module r #(parameter N = 3) (input i, output o);\n  genvar k;\n  for (k = 0; k < 1; k = k + 1) begin : g\n"
       "    if (N > 0) begin : n\n      r #(.N(N + 1 + k)) u(.i(i), .o(o));\n    end\n  end\nendmodule\n",
       "r", "VERI-1244@5"},
      {"same_values_through_another",
       "module a #(parameter N = 1) (input i, output o);\n  genvar k;\n  for (k = 0; k < 1; k = k + 1) begin : g\n"
       "    b #(.N(N + k)) ub(.i(i), .o(o));\n  end\nendmodule\n"
       "module b #(parameter N = 1) (input i, output o);\n  if (N > 0) begin : g\n    a #(.N(N)) ua(.i(i), .o(o));\n"
       "  end\nendmodule\n",
       "a", "VERI-1236@4"},
      {"same_values_a_defparam_may_change",
       "module top (input i, output o);\n  r u(.i(i), .o(o));\n  defparam u.M = 2;\nendmodule\n"
       "module r #(parameter N = 1, parameter M = 1) (input i, output o);\n  if (N > 0) begin : g\n"
       "    r #(.N(N)) u(.i(i), .o(o));\n  end\nendmodule\n",
       "top", "VERI-1261@7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    EXPECT_EQ(Elaborate(c.text, c.top), nullptr);
    EXPECT_EQ(Reported(), std::vector<std::string>{c.reported});
  }
}

// The depth bound counts the entries of one unit on a path, whether the
// depth comes from a default or an override; distinct units nest freely,
// and what the walk folds ends where the engine's elaboration would. Each
// case reaches the engine (a stand-in that only marks that it ran).
TEST_F(InstanceRecursion, DepthBoundActsAlikeOnDefaultsAndOverrides) {
  const struct {
    const char* name;
    std::string text;
    const char* top;
    std::map<std::string, std::string> overrides;
    std::string refused;  // id@line, or empty: the engine runs
  } cases[] = {
      {"nest_of_distinct_units_past_the_bound", nest(kMaxInstanceDepth + 100), "m0", {}, ""},
      {"default_at_the_bound", counting_down(kMaxInstanceDepth - 1), "r", {}, ""},
      {"override_at_the_bound", counting_down(1), "r", {{"N", std::to_string(kMaxInstanceDepth - 1)}}, ""},
      {"override_past_the_bound", counting_down(1), "r", {{"N", std::to_string(kMaxInstanceDepth)}}, "VERI-1244@3"},
      {"override_of_this_top_past_the_bound", counting_down(1), "r",
       {{"$root.r.N", std::to_string(kMaxInstanceDepth)}}, "VERI-1244@3"},
      {"halving_by_a_package_function", std::string(kPackage) + growing_by("", "p::half(N) - 1"), "r", {{"N", "4096"}},
       ""},
      {"shrinking_by_bits",
       "module r #(parameter N = 1) (input i, output o);\n  wire [N-2:0] w;\n  if (N > 1) begin : g\n"
       "    r #(.N($bits(w))) u(.i(i), .o(o));\n  end else begin : l\n    assign o = i;\n  end\nendmodule\n",
       "r", {{"N", "300"}}, ""},
  };
  TEMP_DIR dir;
  const std::string mark = dir.path() + "/engine_ran";
  const std::string engine = marking_engine(dir, mark);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(mark);
    RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
    messages.Clear();
    EXPECT_EQ(Elaborate(c.text, c.top, c.overrides), nullptr);  // the stand-in engine fails
    const std::vector<std::string> reported = Reported();
    if (c.refused.empty()) {
      EXPECT_TRUE(std::filesystem::exists(mark));
      for (const char* id : {"VERI-1244", "VERI-1261", "VERI-1236"})
        for (const std::string& r : reported) EXPECT_EQ(r.rfind(id, 0), std::string::npos) << r;
    } else {
      EXPECT_EQ(reported, std::vector<std::string>{c.refused});
      EXPECT_FALSE(std::filesystem::exists(mark));
    }
  }
}

// What the walk must not take for recursion: a recursion that ends by its
// values (also values the kit cannot tell: a generate loop's variable, a
// condition it cannot evaluate, a struct's fields), a unit used twice on one
// path's siblings, a generate arm found false. Each elaborates with the
// engine.
TEST_F(InstanceRecursion, BoundedRecursionStillElaborates) {
  const struct {
    const char* name;
    const char* text;
    const char* top;
  } cases[] = {
      {"counting_down",
       "module recur #(parameter N = 4) (input [N-1:0] a, output y);\n"
       "  if (N > 1) begin : r\n    wire l;\n    recur #(.N(N - 1)) u(.a(a[N-1:1]), .y(l));\n"
       "    assign y = l ^ a[0];\n  end else begin : leaf\n    assign y = a[0];\n  end\nendmodule\n",
       "recur"},
      {"halving_tree",
       "module tree #(parameter W = 8) (input [W-1:0] a, output y);\n  generate\n    if (W == 1) assign y = a[0];\n"
       "    else begin : split\n      wire l, r;\n      tree #(W / 2) lo(.a(a[W/2-1:0]), .y(l));\n"
       "      tree #(W - W / 2) hi(.a(a[W-1:W/2]), .y(r));\n      assign y = l & r;\n    end\n  endgenerate\nendmodule\n",
       "tree"},
      {"siblings",
       "module leaf(input i, output o);\n  assign o = ~i;\nendmodule\n"
       "module top(input i, output o);\n  wire m;\n  leaf a(.i(i), .o(m));\n  leaf b(.i(m), .o(o));\nendmodule\n",
       "top"},
      {"through_a_loop_variable",
       "module r #(parameter N = 3) (input [7:0] a, output [7:0] y);\n  if (N > 0) begin : g\n    genvar i;\n"
       "    wire [7:0] t [0:1];\n    for (i = 0; i < 2; i = i + 1) begin : l\n"
       "      r #(.N(N - 1 + i - i)) u(.a(a + i), .y(t[i]));\n    end\n    assign y = t[0] ^ t[1];\n"
       "  end else begin : leaf\n    assign y = a;\n  end\nendmodule\n",
       "r"},
      {"a_chain_of_the_loop_variable",
       "module chain #(parameter N = 3) (input [3:0] a, output [3:0] y);\n  genvar i;\n"
       "  if (N == 0) begin : leaf\n    assign y = a;\n  end else begin : g\n    wire [3:0] t [0:N];\n"
       "    for (i = 0; i < N; i = i + 1) begin : l\n      chain #(.N(i)) u(.a(a ^ i), .y(t[i]));\n    end\n"
       "    assign y = t[0] + t[N-1];\n  end\nendmodule\n",
       "chain"},
      {"a_tree_of_a_generate_loop",
       "module tree #(parameter N = 8) (input [N-1:0] a, output y);\n  if (N == 1) begin : leaf\n"
       "    assign y = a[0];\n  end else begin : node\n    wire [1:0] half;\n    genvar k;\n"
       "    for (k = 0; k < 2; k = k + 1) begin : h\n      localparam M = k == 0 ? N / 2 : N - N / 2;\n"
       "      localparam O = k == 0 ? 0 : N / 2;\n      tree #(.N(M)) u(.a(a[O+M-1:O]), .y(half[k]));\n    end\n"
       "    assign y = half[0] ^ half[1];\n  end\nendmodule\n",
       "tree"},
      {"a_struct_parameter",
       "typedef struct packed { int depth; int w; } cfg_t;\n"
       "module sr #(parameter cfg_t C = '{3, 4}) (input [C.w-1:0] a, output [C.w-1:0] y);\n"
       "  if (C.depth > 0) begin : g\n    wire [C.w-1:0] t;\n    sr #(.C(cfg_t'{C.depth - 1, C.w})) u(.a(a), .y(t));\n"
       "    assign y = ~t;\n  end else begin : leaf\n    assign y = a;\n  end\nendmodule\n",
       "sr"},
      {"a_unit_that_instantiates_itself_under_a_branch_never_taken",
       "module top(input i, output o);\n  genvar k;\n  for (k = 0; k < 1; k = k + 1) begin : g\n"
       "    if (k > 0) begin : never\n      self u(.i(i), .o());\n    end\n  end\n  assign o = i;\nendmodule\n"
       "module self(input i, output o);\n  self u(.i(i), .o(o));\nendmodule\n",
       "top"},
      {"a_condition_the_kit_cannot_evaluate",
       "module r #(parameter N = 0) (input i, output o);\n  genvar k;\n  for (k = 0; k < 1; k = k + 1) begin : g\n"
       "    if (N + k < 3) begin : more\n      r #(.N(N + 1)) u(.i(i), .o(o));\n"
       "    end else begin : leaf\n      assign o = i;\n    end\n  end\nendmodule\n",
       "r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    EXPECT_TRUE(ElaboratedCleanly(Elaborate(c.text, c.top)));
  }
}

class MixedRecursion : public vhdl_test::VhdlElaborationTest {
 protected:
  void TearDown() override {
    RuntimeVariables::AssignString("veri_elaboration_engine", "");
    RuntimeVariables::AssignString("vhdl_elaboration_engine", "");
    vhdl_test::VhdlElaborationTest::TearDown();
  }
  bool ElaborateTops(const std::vector<const char*>& verilog, const std::vector<const char*>& vhdl,
                     const std::map<std::string, std::string>& overrides = {}) {
    Array<VeriModule*> verilog_tops;
    for (const char* name : verilog) verilog_tops.Insert(veri_file::LookupModule(name));
    Array<VhdlPrimaryUnit*> vhdl_tops;
    for (const char* name : vhdl) vhdl_tops.Insert(Unit(name));
    StringMap<const char*> given;
    for (const auto& [name, value] : overrides) given.Insert(name.c_str(), value.c_str());
    m_netlists.reset(hier_tree::ElaborateFromTops(&verilog_tops, &vhdl_tops, &given, nullptr));
    return m_netlists != nullptr;
  }
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const kit_test::KitMessage& m : messages.All())
      if (m.type == VERIFIC_ERROR || m.type == VERIFIC_WARNING) out.push_back(m.id + "@" + std::to_string(m.line));
    return out;
  }

  kit_test::MessageCapture messages;
};

constexpr const char* kSelf = R"(entity self is
  generic (N : natural := 0);
  port (i : in bit; o : out bit);
end entity;
architecture rtl of self is
begin
  u : entity work.self port map (i => i, o => o);
end architecture;
)";

constexpr const char* kGrowing = R"(entity grow is
  generic (N : natural := 0);
  port (i : in bit; o : out bit);
end entity;
architecture rtl of grow is
begin
  g : if N >= 0 generate
    u : entity work.grow generic map (N => N + 1) port map (i => i, o => o);
  end generate;
end architecture;
)";

// The generic grows by a function the kit does not evaluate.
constexpr const char* kGrowingByFunction = R"(entity fgrow is
  generic (N : natural := 1);
  port (i : in bit; o : out bit);
end entity;
architecture rtl of fgrow is
  function grown(x : natural) return natural is
  begin
    return x + 1;
  end function;
begin
  g : if N > 0 generate
    u : entity work.fgrow generic map (N => grown(N)) port map (i => i, o => o);
  end generate;
end architecture;
)";

// Counts N down to 0.
constexpr const char* kCountingDown = R"(entity down is
  generic (N : natural := 1000);
  port (i : in bit; o : out bit);
end entity;
architecture rtl of down is
begin
  g : if N > 0 generate
    u : entity work.down generic map (N => N - 1) port map (i => i, o => o);
  end generate;
end architecture;
)";

// Itself again with the same value, in every iteration of a loop.
constexpr const char* kSelfInLoop = R"(entity selfloop is
  generic (N : natural := 2);
  port (i : in bit; o : out bit);
end entity;
architecture rtl of selfloop is
begin
  g : for k in 0 to N - 1 generate
    u : entity work.selfloop generic map (N => N) port map (i => i, o => o);
  end generate;
end architecture;
)";

constexpr const char* kVhdlOverVerilog = R"(entity vmid is
  port (i : in bit; o : out bit);
end entity;
architecture rtl of vmid is
  component vtop
    port (i : in bit; o : out bit);
  end component;
begin
  u_back : vtop port map (i => i, o => o);
end architecture;
)";

TEST_F(MixedRecursion, VhdlAndMixedRecursionIsRefusedBeforeAnyEngine) {
  const struct {
    const char* name;
    const char* vhdl;
    const char* verilog;  // or null
    const char* verilog_top;
    const char* vhdl_top;
    std::string reported;  // empty: the engine runs
    std::map<std::string, std::string> overrides = {};
  } cases[] = {
      {"entity_instantiates_itself", kSelf, nullptr, nullptr, "self", "VHDL-1474@7"},
      {"generate_grows_its_generic", kGrowing, nullptr, nullptr, "grow", "VERI-1244@8"},
      {"for_generate_of_a_known_range", kSelfInLoop, nullptr, nullptr, "selfloop", "VHDL-1474@8"},
      {"default_past_the_bound", kCountingDown, nullptr, nullptr, "down", "VERI-1244@8"},
      {"override_past_the_bound", kCountingDown, nullptr, nullptr, "down", "VERI-1244@8", {{"N", "1000"}}},
      {"override_at_the_bound", kCountingDown, nullptr, nullptr, "down", "", {{"N", "999"}}},
      {"verilog_over_vhdl_over_verilog", kVhdlOverVerilog,
       "module vtop(input i, output o);\n  vmid u_mid(.i(i), .o(o));\nendmodule\n", "vtop", nullptr, "VERI-1236@9"},
  };
  TEMP_DIR dir;
  const std::string mark = dir.path() + "/engine_ran";
  const std::string engine = marking_engine(dir, mark);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Analyze(c.vhdl, 0, std::string(c.name) + ".vhd"));
    if (c.verilog) {
      ASSERT_TRUE(veri_file::AnalyzeSourceFile(vhdl_test::WriteFile(std::string(c.name) + ".v", c.verilog).c_str(),
                                               veri_file::VERILOG_2K, "work", veri_file::MFCU));
    }
    RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
    RuntimeVariables::AssignString("vhdl_elaboration_engine", engine.c_str());
    messages.Clear();
    std::vector<const char*> verilog_tops, vhdl_tops;
    if (c.verilog_top) verilog_tops.push_back(c.verilog_top);
    if (c.vhdl_top) vhdl_tops.push_back(c.vhdl_top);
    std::filesystem::remove(mark);
    EXPECT_FALSE(ElaborateTops(verilog_tops, vhdl_tops, c.overrides));
    if (c.reported.empty()) {
      EXPECT_TRUE(std::filesystem::exists(mark));
    } else {
      EXPECT_EQ(Reported(), std::vector<std::string>{c.reported});
      EXPECT_FALSE(std::filesystem::exists(mark));
    }
  }
}

// A recursion that ends by values the kit cannot tell elaborates: VHDL
// generics computed by functions, halves of a for-generate, and recursive
// entities given their generics by a Verilog parent (a default value too);
// the co-simulation's fixtures, which check what they compute.
TEST_F(MixedRecursion, BoundedRecursionOfValuesTheKitCannotTellElaborates) {
  const std::string fixtures = std::string(ZELT2_FIXTURES_DIR) + "/cosim/";
  ASSERT_TRUE(Analyze(read_file(fixtures + "vrectree.vhd"), 0, "vrectree.vhd"));
  ASSERT_TRUE(veri_file::AnalyzeSourceFile(
      vhdl_test::WriteFile("vrecparent.v", read_file(fixtures + "vrecparent.v")).c_str(), veri_file::VERILOG_2K,
      "work", veri_file::MFCU));
  for (const std::vector<const char*>& tops : {std::vector<const char*>{}, std::vector<const char*>{"vrecparent"}}) {
    SCOPED_TRACE(tops.empty() ? "vhdl top" : "verilog parent");
    messages.Clear();
    EXPECT_TRUE(tops.empty() ? ElaborateTops({}, {"vrectree"}) : ElaborateTops(tops, {}));
    EXPECT_EQ(Reported(), std::vector<std::string>{});
  }
}

// Across the two languages each level is a run of its own engine: the kit
// ends a recursion there that meets a unit again with the values it is being
// made with, and one nested past the depth its thread's stack holds, at the
// instance. Within VHDL the engine stops on a recursion without end, said at
// the unit it was elaborating.
TEST_F(MixedRecursion, WhatTheKitCannotTellEndsInTheEnginesAtItsPlace) {
  constexpr const char* kVhdlBack = R"(entity back is
  generic (N : natural := 1);
  port (i : in bit; o : out bit);
end entity;
architecture rtl of back is
  component vrec
    generic (N : natural := 1);
    port (i : in bit; o : out bit);
  end component;
begin
  u : vrec generic map (N => N) port map (i => i, o => o);
end architecture;
)";
  ASSERT_TRUE(Analyze(kVhdlBack, 0, "back.vhd"));
  ASSERT_TRUE(Analyze(kGrowingByFunction, 0, "fgrow.vhd"));
  const auto verilog = [&](const char* step) {
    return "module vrec #(parameter N = 3) (input i, output o);\n  if (N > 0) begin : g\n    back #(.N(N" +
           std::string(step) + ")) u(.i(i), .o(o));\n  end else begin : l\n    assign o = i;\n  end\nendmodule\n";
  };
  const struct {
    const char* name;
    std::string verilog;  // or empty
    const char* verilog_top;
    const char* vhdl_top;
    std::vector<std::string> places;  // id@line: the message at one of them
  } cases[] = {
      {"same_values_across_the_languages", verilog(""), "vrec", nullptr, {"VERI-1236@3"}},
      // (said at the instance of whichever language's run meets the end)
      {"growing_across_the_languages", verilog(" + 1"), "vrec", nullptr, {"VERI-1244@3", "VERI-1244@11"}},
      {"growing_by_a_function", "", nullptr, "fgrow", {"VHDL-9209@1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.verilog.empty()) {
      ASSERT_TRUE(veri_file::AnalyzeSourceFile(vhdl_test::WriteFile(std::string(c.name) + ".v", c.verilog).c_str(),
                                               veri_file::VERILOG_2K, "work", veri_file::MFCU));
    }
    messages.Clear();
    std::vector<const char*> verilog_tops, vhdl_tops;
    if (c.verilog_top) verilog_tops.push_back(c.verilog_top);
    if (c.vhdl_top) vhdl_tops.push_back(c.vhdl_top);
    // A small stack, so the growing case meets the thread's limit in a few
    // dozen levels rather than the depth bound's thousand.
    bool elaborated = true;
    kit_test::on_stack(kSmallRunStack, [&] { elaborated = ElaborateTops(verilog_tops, vhdl_tops); });
    EXPECT_FALSE(elaborated);
    const std::vector<std::string> reported = Reported();
    EXPECT_EQ(std::count_if(reported.begin(), reported.end(),
                            [&](const std::string& r) {
                              return std::find(c.places.begin(), c.places.end(), r) != c.places.end();
                            }),
              1)
        << testing::PrintToString(reported);
  }
}
