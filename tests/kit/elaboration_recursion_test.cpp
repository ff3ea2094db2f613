// Recursive instantiation is refused by the kit before any engine runs,
// with the message of its kind at the instance that closes the cycle:
// direct, through other units, through generate (values that repeat, or
// values that grow without end, which meet the depth bound, or values the
// kit cannot fold, of which it cannot show that they end), and across the
// two languages. A bounded recursion still elaborates, and a nest of
// distinct units is no recursion however deep.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/kit_test_support.h"
#include "kit/support/vhdl_elaboration_fixture.h"
#include "kit/support/vhdl_test_support.h"
#include "support/temp_dir.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/elaborate/InstanceRecursion.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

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

}  // namespace

class InstanceRecursion : public ElaborationTest {};

TEST_F(InstanceRecursion, IsRefusedAtTheInstanceBeforeTheEngineRuns) {
  const struct {
    const char* name;
    std::string text;
    const char* top;
    std::string reported;  // id@line
  } cases[] = {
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
      {"a_value_the_kit_cannot_fold",
       growing_by("  function integer grow(input integer x);\n    real y;\n    y = x * 1.5;\n    grow = $rtoi(y);\n"
                  "  endfunction\n",
                  "grow(N)"),
       "r", "VERI-1261@8"},
      {"a_value_the_kit_cannot_fold_through_another",
       "module a #(parameter N = 1) (input i, output o);\n  b #(.N(N)) ub(.i(i), .o(o));\nendmodule\n"
       "module b #(parameter N = 1) (input i, output o);\n  function integer f(input integer x);\n    real y;\n"
       "    y = x;\n    f = $rtoi(y);\n  endfunction\n  if (N > 0) begin : g\n    a #(.N(f(N))) ua(.i(i), .o(o));\n"
       "  end\nendmodule\n",
       "a", "VERI-1236@11"},
      {"a_default_past_the_bound", counting_down(kMaxInstanceDepth), "r", "VERI-1244@3"},
  };
  TEMP_DIR dir;
  const std::string mark = dir.path() + "/engine_ran";
  const std::string engine = marking_engine(dir, mark);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeVariables::AssignString("veri_elaboration_engine", engine.c_str());
    messages.Clear();
    EXPECT_EQ(Elaborate(c.text, c.top), nullptr);
    EXPECT_EQ(Reported(), std::vector<std::string>{c.reported});
    EXPECT_FALSE(std::filesystem::exists(mark));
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
// values, a unit used twice on one path's siblings, a generate arm found
// false. Each elaborates with the engine.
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
      {"generic_grown_by_a_function", kGrowingByFunction, nullptr, nullptr, "fgrow", "VHDL-1474@12"},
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
    if (c.verilog)
      ASSERT_TRUE(veri_file::AnalyzeSourceFile(vhdl_test::WriteFile(std::string(c.name) + ".v", c.verilog).c_str(),
                                               veri_file::VERILOG_2K, "work", veri_file::MFCU));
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
