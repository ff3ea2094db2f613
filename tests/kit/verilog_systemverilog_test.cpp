// SystemVerilog constructs that real projects and the standard's examples
// use: each small unit analyses without any diagnostic, and what analysis
// keeps of the constructs it keeps is what the source says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/verilog_test_fixture.h"

using namespace Verific;

namespace {

// Each case pairs a readable name, which becomes the test's name after sanitising, with a source
// that is analysed on its own.
struct CONSTRUCT_CASE {
  const char* name;
  const char* source;
};

// Every source below must analyse to 1 and leave no message at all, not even a warning. Undeclared
// names such as uvm_db or $coverage_control's arguments are used as they stand.
const CONSTRUCT_CASE kConstructs[] = {
    {"elaboration tasks at module and generate scope",
     "module m #(parameter W = 8);\n  if (W < 1) $fatal(1, \"W must be positive\");\n"
     "  else if (W > 64) begin : g\n    $error(\"W %0d is large\", W);\n  end\n"
     "  $warning(\"checked\");\n  $info;\n  generate if (W == 3) $fatal; endgenerate\nendmodule\n"},
    {"typed assignment patterns",
     "package p; typedef struct packed { logic [3:0] a; logic b; } s_t; endpackage\n"
     "module m; import p::*;\n  localparam s_t A = s_t'{a: 4'd1, default: '0};\n"
     "  s_t q = p::s_t'{default: '1};\nendmodule\n"},
    {"dynamic arrays: new[N], new[N](old), shallow copy",
     "module m;\n  int a[]; int b[];\n  initial begin\n    a = new[4];\n    b = new [ 8 ] (a);\n"
     "    a.delete;\n  end\nendmodule\n"},
    {"assignment operators inside expressions",
     "module m;\n  int a, b, c;\n  initial begin\n    b = (a += 1);\n    c = (a = b) + (b -= 2);\n"
     "    if ((a <<= 1) > 4) c = 0;\n  end\nendmodule\n"},
    {"array locator methods with a with clause",
     "module m;\n  int q[$]; int r[$]; string s[] = {\"a\", \"b\"};\n  initial begin\n"
     "    r = q.find with (item > 3);\n    r = s.find_first_index with ( item == \"b\" );\n"
     "    r = q.find_last(x) with (x < 2);\n    r[0] = q.sum() with (item * 2);\n  end\nendmodule\n"},
    {"parameterised classes as types",
     "class c #(int W = 4); logic [W-1:0] v; endclass\n"
     "module m;\n  c #(15) x;\n  mailbox #(string) mb;\n  c #(.W(2)) y, z;\n"
     "  initial begin\n    mailbox #(int) local_mb = new();\n    c #(3)::some_type t;\n  end\nendmodule\n"},
    {"tagged unions and matches",
     "module m;\n  typedef union tagged { void Invalid; int Valid; struct { bit [3:0] a, b; } Pair; } u_t;\n"
     "  u_t v, w; int n;\n  initial begin\n    v = tagged Invalid;\n    w = tagged Valid (42);\n"
     "    if (w matches tagged Valid .k &&& k > 3) n = k;\n"
     "    n = v matches tagged Pair '{4'b01zx, .b} ? 1 : 2;\n"
     "    case (w) matches\n      tagged Invalid : n = 0;\n      tagged Valid .x &&& (x > 0) : n = x;\n"
     "      tagged Pair '{a: .p, b: .*} : n = p;\n      default : n = -1;\n    endcase\n  end\nendmodule\n"},
    {"extern constraints and randomize with",
     "class a; rand int b; extern constraint c; constraint d; endclass\n"
     "constraint a::c { b == 0; }\nconstraint a::d { b > 1; };\n"
     "function int f(a obj, int y);\n  f = obj.randomize() with (b) { b > 0; b < y; };\n"
     "  f = obj.randomize with { b < 3; };\n  f = std::randomize(y) with { y > 1; };\nendfunction\n"},
    {"selects of a concatenation",
     "module m;\n  bit [7:0] b, c; bit [3:0] a;\n  initial a = {b, c}[9:6];\n  assign a[0] = {b, c}[3];\nendmodule\n"},
    {"streams with a with range",
     "module m;\n  byte d[]; int h, n; byte pkt[$];\n  initial {<< 8 {h, n, d with [0 +: n]}} = pkt;\nendmodule\n"},
    {"global clocking and expect",
     "module m(input clk, input a, input b);\n  global clocking gck @(posedge clk); endclocking\n"
     "  global clocking @(posedge clk); endclocking : gck2\n"
     "  initial begin\n    expect (@(posedge clk) a ##1 b);\n    expect (@(posedge clk) a) $display(\"ok\"); else $error;\n"
     "  end\nendmodule\n"},
    {"typed constructors and class scopes",
     "class base; function new(int d = 1); endfunction endclass\n"
     "class ext #(int t = 2) extends base; function new(int d = 3); super.new(d); endfunction endclass\n"
     "module m;\n  base b;\n  initial begin\n    b = ext::new;\n    b = ext#(.t(23))::new(.d(41));\n"
     "    b = ext #(5)::new(4);\n    uvm_db #(int)::set(null, \"x\", 3);\n  end\nendmodule\n"},
    {"nested classes",
     "class outer;\n  class inner;\n    typedef class fwd;\n    typedef interface class ifwd;\n"
     "    class deepest; task t; endtask endclass\n"
     "  endclass : inner\nendclass : outer\nmodule m; endmodule\n"},
    {"system names with members",
     "module top; int i; initial i = $coverage_control(0, 1, 2, $root.top.u); endmodule\n"},
    {"a function named new closes with its label",
     "class k; extern function new(); endclass\nfunction k::new(); endfunction : new\n"},
    {"a string continued across lines inside a macro argument",
     "`define SHOW(s) $display(s)\nmodule m;\n  initial `SHOW(\"first \\\nsecond\");\nendmodule\n"},
};

}  // namespace

// The fixture joins VerilogTest's Analyze, Unit and message capture with a CONSTRUCT_CASE
// parameter.
class VerilogConstructTest : public VerilogTest, public ::testing::WithParamInterface<CONSTRUCT_CASE> {};

// A result of 1 together with an empty message list is the pass condition. On failure, the
// captured errors are printed beside the source's case.
TEST_P(VerilogConstructTest, AnalysesWithoutDiagnostics) {
  const CONSTRUCT_CASE& c = GetParam();
  EXPECT_EQ(Analyze(c.source), 1u);
  EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(messages.Errors());
}

// The name generator turns each case name into a test-name suffix. GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, VerilogConstructTest, ::testing::ValuesIn(kConstructs),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // Each other character becomes '_', so "dynamic arrays: new[N]" gives
                           // "dynamic_arrays__new_N_". The cast to unsigned char keeps isalnum
                           // defined for bytes above 127.
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// s_t, pkg and x are never declared. The kept initial values are checked only as printed text, and
// the parentheses around the assignment operator survive.
TEST_F(VerilogTest, TypedPatternsAndTaggedValuesKeepTheirText) {
  ASSERT_EQ(Analyze("module m;\n  localparam P = s_t'{a: 1, default: '0};\n  localparam Q = pkg::s_t'{1, 2};\n"
                    "  localparam R = tagged Valid (3);\n  localparam S = {4'ha, 4'hb}[5:2];\n"
                    "  localparam T = (x += 2);\nendmodule\n"),
            1u);
  VeriModule* m = Unit("m");
  EXPECT_EQ(ExpressionText(m->FindParameter("P")->InitialValue()), "s_t'{a: 1, default: '0}");
  EXPECT_EQ(ExpressionText(m->FindParameter("Q")->InitialValue()), "pkg::s_t'{1, 2}");
  EXPECT_EQ(ExpressionText(m->FindParameter("R")->InitialValue()), "tagged Valid (3)");
  EXPECT_EQ(ExpressionText(m->FindParameter("S")->InitialValue()), "{4'ha, 4'hb}[5:2]");
  EXPECT_EQ(ExpressionText(m->FindParameter("T")->InitialValue()), "(x += 2)");
}

// A class specialization declares a variable; a module with parameters and
// ports is an instance.
TEST_F(VerilogTest, ClassSpecializationsAreNoInstances) {
  // "c #(15) x" and "mailbox #(string) mb" have no port list, so they declare variables. Each sub
  // line has one, so it counts as an instantiation, including the arrayed v.
  ASSERT_EQ(Analyze("module m;\n  c #(15) x;\n  mailbox #(string) mb;\n  sub #(15) u (.a());\n"
                    "  sub #(.W(2)) v [1:0] ();\nendmodule\n"),
            1u)
      << ::testing::PrintToString(messages.Errors());
  VeriModule* m = Unit("m");
  // Exactly two instantiations remain, both of sub, in source order.
  ASSERT_EQ(m->Instantiations().Size(), 2u);
  EXPECT_STREQ(m->Instantiations().At(0)->ModuleName(), "sub");
  EXPECT_STREQ(m->Instantiations().At(1)->ModuleName(), "sub");
}

TEST_F(VerilogTest, OnlyElaborationTasksStandAsItems) {
  EXPECT_EQ(Analyze("module m;\n  $display(\"not an item\");\nendmodule\n"), 0u);
  EXPECT_EQ(messages.IdsAndLines(), (std::vector<std::string>{"VERI-1137@2"}));
}
