// SystemVerilog the engine refuses, lowered by the kit: the elaborated
// netlist computes what the language says (expected values worked out here),
// and the kit keeps the declared shapes as type ranges.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/netlist_evaluator.h"
#include "verific/database/Netlist.h"
#include "verific/database/TypeRange.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/elaborate/UnitTokens.h"

using namespace Verific;

namespace {

std::string fixture(const char* name) {
  std::ifstream in(std::string(ZELT2_FIXTURES_DIR) + "/elaboration/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct EXPECTED {
  const char* output;
  unsigned width;
  unsigned (*value)(unsigned a, unsigned k);
};

unsigned grow(unsigned a, unsigned by) {
  const unsigned color = a >> 6, size = a & 63;
  return color == 0 ? a : (color << 6) | ((size + by) & 63);
}

unsigned reversed_pairs(unsigned a) {
  unsigned out = 0;
  for (unsigned k = 0; k < 4; ++k) out |= ((a >> (2 * k)) & 3) << (6 - 2 * k);
  return out;
}

const EXPECTED kExpected[] = {
    {"y_struct", 8, [](unsigned a, unsigned) { return ((a & 63) << 2) | (a >> 6); }},
    {"y_default", 8, [](unsigned, unsigned) { return 0x49u; }},
    {"y_table", 8, [](unsigned, unsigned k) { return 0x11u << k; }},
    {"y_grow", 8, [](unsigned a, unsigned) { return grow(a, 1); }},
    {"y_named", 8, [](unsigned a, unsigned) { return grow(a, 3); }},
    {"y_inside", 1, [](unsigned a, unsigned) { return unsigned(a == 3 || (a >= 10 && a <= 20) || a == 255); }},
    {"y_covers", 1, [](unsigned a, unsigned k) { return unsigned((a & (k * 0x55u)) == k * 0x55u); }},
    {"y_wild", 1, [](unsigned a, unsigned) { return unsigned((a & 0xA3) == 0x83); }},
    {"y_pack", 8, [](unsigned a, unsigned) { return reversed_pairs(a); }},
    {"y_rev", 8, [](unsigned a, unsigned) { return reversed_pairs(a); }},
    {"y_each", 8,
     [](unsigned a, unsigned) {
       unsigned out = 0;
       for (unsigned bit = 0; bit < 8; ++bit) out |= ((a >> bit) & 1) << (7 - bit);
       return out;
     }},
    {"y_pick", 8, [](unsigned a, unsigned k) { return (k & 1) ? (~a & 255) : a; }},
    {"y_case", 8,
     [](unsigned a, unsigned k) {
       const unsigned nested = k == 1 || k == 2 ? 4u : 2u, other = a == 100 || a == 200 ? 5u : 3u;
       return (a <= 9 ? 1u : a == 42 || a == 43 ? nested : other) + (k == 3 ? 10u : 0u);
     }},
};

}  // namespace

using ElaborationLowering = ElaborationTest;

TEST_F(ElaborationLowering, SystemVerilogTheEngineRefusesComputesWhatTheLanguageSays) {
  Netlist* top = Elaborate(fixture("sv_features.sv"), "sv_features");
  ASSERT_TRUE(ElaboratedCleanly(top));
  // The kit keeps the declared shapes: [3:0][1:0] stays two levels.
  const TypeRange* quads = top->FindTypeRange("quads");
  ASSERT_NE(quads, nullptr);
  EXPECT_EQ(quads->LeftBound(), 3);
  ASSERT_NE(quads->ElementType(), nullptr);
  EXPECT_EQ(quads->ElementType()->LeftBound(), 1);

  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0u, 3u, 15u, 42u, 100u, 0x83u, 0xB7u, 0x4Cu, 200u, 255u}) {
    for (unsigned k = 0; k < 4; ++k) {
      evaluator.SetBus("a", 8, a);
      evaluator.SetBus("k", 2, k);
      evaluator.Settle();
      for (const EXPECTED& expected : kExpected) {
        const unsigned got = expected.width == 1 ? unsigned(evaluator.Get(expected.output))
                                                 : evaluator.GetBus(expected.output, expected.width);
        EXPECT_EQ(got, expected.value(a, k)) << expected.output << " a=" << a << " k=" << k;
      }
    }
  }
}

// A signed member of a packed struct reads as signed, in a plain struct
// (which the engine reads) and in a packed array of structs (which the kit
// flattens into a vector), also as an operand of "<=" (a comparison, where
// only a statement's target is written).
TEST_F(ElaborationLowering, SignedStructMembersStaySigned) {
  Netlist* top = Elaborate(R"(
module top(input logic clk, input logic [7:0] in, output logic lt, output logic [7:0] ext, output logic lt2,
           output logic [7:0] ext2, output logic [15:0] written, output logic le, output logic le_if,
           output logic [15:0] clocked);
  typedef struct packed { logic signed [3:0] a; logic [3:0] b; } pair_t;
  pair_t s;
  pair_t [1:0] arr, w, r;
  assign w[1].a = in[3:0];
  assign w[1].b = 4'd0;
  assign w[0] = 8'd0;
  assign written = w;
  assign s = in;
  assign arr = {in, in};
  assign lt = s.a < 4'sd0;
  assign ext = s.a;
  assign lt2 = arr[1].a < 4'sd0;
  assign ext2 = arr[0].a;
  assign le = arr[1].a <= -4'sd1;
  always_comb if (arr[0].a <= -4'sd1) le_if = 1'b1; else le_if = 1'b0;
  always_ff @(posedge clk) begin
    r[1].a <= in[3:0];
    if (in[0]) r[1].b <= in[7:4]; else r[1].b <= 4'd0;
    r[0] <= 8'd0;
  end
  assign clocked = r;
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  for (unsigned in : {0x00u, 0x35u, 0x7Fu, 0x80u, 0xC3u, 0xFFu}) {
    evaluator.SetBus("in", 8, in);
    evaluator.Settle();
    evaluator.ClockEdge();
    evaluator.Settle();
    const unsigned a = in >> 4, extended = a >= 8 ? a | 0xF0u : a;
    EXPECT_EQ(unsigned(evaluator.Get("lt")), unsigned(a >= 8)) << in;
    EXPECT_EQ(evaluator.GetBus("ext", 8), extended) << in;
    EXPECT_EQ(unsigned(evaluator.Get("lt2")), unsigned(a >= 8)) << in;
    EXPECT_EQ(evaluator.GetBus("ext2", 8), extended) << in;
    EXPECT_EQ(evaluator.GetBus("written", 16), (in & 15u) << 12) << in;
    EXPECT_EQ(unsigned(evaluator.Get("le")), unsigned(a >= 8)) << in;
    EXPECT_EQ(unsigned(evaluator.Get("le_if")), unsigned(a >= 8)) << in;
    EXPECT_EQ(evaluator.GetBus("clocked", 16), ((in & 15u) << 12) | ((in & 1u) ? (in >> 4) << 8 : 0u)) << in;
  }
}

// Printing tasks make no hardware; the engine refuses some of their
// arguments (a part-select printed with %b), so they never reach it.
TEST_F(ElaborationLowering, PrintingTasksAreLeftOut) {
  Netlist* top = Elaborate(R"(
module top #(parameter W = 4) (input clk, input [W-1:0] a, output reg [W-1:0] q);
  reg [7:0] m = 8'h5A;
  integer i;
  initial begin
    $display("config of %m");
    for (i = 0; i < 2; i = i + 1) $display("%d: mask %b", i, m[i*4 +: 4]);
    $dumpvars;
  end
  always @(posedge clk) begin
    q <= a;
    if (a == 0) $display("zero at %t", $time); else $write("%h", a);
  end
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 4, 9);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.GetBus("q", 4), 9u);
}

// Assertions make no hardware and the engine refuses most of their forms:
// each form leaves the logic around it intact.
struct ASSERTION_FORM {
  const char* name;
  const char* items;    // at module level
  const char* process;  // inside the clocked process
  unsigned q2;          // after a clock edge with a = 6
};

const ASSERTION_FORM kAssertionForms[] = {
    {"immediate", "", "assert (a != 4'hF);", 0},
    {"labelled with action block", "",
     "chk_a: assert (a != 4'hF) else begin $error(\"bad %h\", a); end", 0},
    {"pass and fail statements", "", "assert (a[0]) $info(\"odd\"); else $warning(\"even\");", 0},
    {"else only after if", "", "if (a == 0) assert (b == 0) else $fatal(1, \"b\"); else q2 <= a;", 6},
    {"deferred and final", "", "assume #0 (a < 12); cover final (b);", 0},
    {"case item", "", "case (a) 4'd1: assert (b); default: q2 <= a; endcase", 6},
    {"concurrent at module level",
     "a_stable: assert property (@(posedge clk) disable iff (!rst_n) a == 0 |-> ##1 q == 0) else $error(\"x\");\n"
     "cover property (@(posedge clk) a ##1 b);\nrestrict property (@(posedge clk) !b);\n"
     "assume property (@(posedge clk) b |=> a);",
     "", 0},
    {"property and sequence declarations",
     "sequence s_rise; @(posedge clk) !b ##1 b; endsequence\n"
     "property p_hold(x); @(posedge clk) x |=> $stable(x); endproperty : p_hold\n"
     "assert property (p_hold(a));",
     "", 0},
    {"default clocking and disable",
     "default clocking cb @(posedge clk); endclocking\ndefault disable iff (!rst_n);\n"
     "assert property (a |-> b);",
     "", 0},
    {"in an initial block", "initial begin assert (1) else $error(\"never\"); end", "", 0},
    // What assertion macros write for checks at the end of a simulation.
    {"final procedure", "final begin\n  chk_end: assert (q == 0 || $test$plusargs(\"x\"))\n"
     "    else begin $error(\"q %h\", q); end\nend", "", 0},
    {"final statement with an attribute", "(* keep *) final $display(\"q %h\", q);", "", 0},
};

TEST_F(ElaborationLowering, AssertionsAreLeftOutAndTheLogicStays) {
  for (const ASSERTION_FORM& form : kAssertionForms) {
    SCOPED_TRACE(form.name);
    const std::string text = std::string(R"(
module top (input logic clk, input logic rst_n, input logic [3:0] a, input logic b,
            output logic [3:0] q, output logic [3:0] q2, output logic y);
  assign y = a[1] & b;
)") + form.items + R"(
  always_ff @(posedge clk) begin
    q <= a;
    q2 <= 4'd0;
    )" + form.process + R"(
  end
endmodule
)";
    Netlist* top = Elaborate(text, "top");
    ASSERT_TRUE(ElaboratedCleanly(top));
    NetlistEvaluator evaluator(top);
    evaluator.SetBus("a", 4, 6);
    evaluator.Set("b", 1);
    evaluator.ClockEdge();
    EXPECT_EQ(evaluator.GetBus("q", 4), 6u);
    EXPECT_EQ(evaluator.GetBus("q2", 4), form.q2);
    EXPECT_TRUE(evaluator.Get("y"));
  }
}

// A type declared inside a function (the engine reads none there) serves
// the function's casts and declarations.
TEST_F(ElaborationLowering, TypesDeclaredInsideFunctionsServeTheirCasts) {
  Netlist* top = Elaborate(R"(
package p;
  function automatic shortint unsigned f(shortint unsigned a, shortint unsigned b);
    typedef shortint unsigned SU;
    typedef logic [3:0] nibble_t;
    nibble_t low;
    low = nibble_t'(b);
    if (a == 0) begin
      return SU'(b + low);
    end else begin
      return SU'(a - b);
    end
  endfunction
endpackage
module top (input logic [15:0] a, input logic [15:0] b, output logic [15:0] y);
  assign y = p::f(a, b);
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  const unsigned rows[][3] = {{0, 0x123, 0x126}, {0, 0x10, 0x10}, {9, 4, 5}, {4, 9, 0xFFFB}};
  for (const auto& [a, b, y] : rows) {
    evaluator.SetBus("a", 16, a);
    evaluator.SetBus("b", 16, b);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 16), y) << a << " " << b;
  }
}

// Blanks may stand between a cast's apostrophe and its parenthesis, after a
// width, a parameter or a type.
TEST_F(ElaborationLowering, CastsWithBlanksBeforeTheParenthesis) {
  Netlist* top = Elaborate(R"(
module top #(parameter W = 4) (input logic [7:0] i, output logic [W-1:0] o, output logic [W-1:0] p,
                               output logic [3:0] q, output logic [5:0] s);
  typedef logic [3:0] nibble_t;
  assign o = (W) ' (i << 1);
  assign p = W '	(i);
  assign q = nibble_t ' (i + 8'd1);
  assign s = 6 ' ({i, 2'b11});
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("i", 8, 0x5B);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("o", 4), 0x6u);
  EXPECT_EQ(evaluator.GetBus("p", 4), 0xBu);
  EXPECT_EQ(evaluator.GetBus("q", 4), 0xCu);
  EXPECT_EQ(evaluator.GetBus("s", 6), 0x2Fu);
}

// Loops stepped by a prefix increment or decrement, in generate scope and
// in a process, and prefix steps as statements.
TEST_F(ElaborationLowering, LoopsSteppedByPrefixOperators) {
  Netlist* top = Elaborate(R"(
module top #(parameter N = 4) (input logic [N-1:0] a, output logic [N-1:0] y, output logic [N-1:0] z,
                               output logic [2:0] c, output logic [2:0] o, output logic [2:0] e);
  function automatic logic [2:0] ones(input logic [N-1:0] v);
    logic [2:0] n;
    n = 0;
    for (int k = 0; k < N; k++) if (v[k]) ++n;
    return n;
  endfunction
  assign o = ones(a);
  always_comb begin e = 3'd5; begin --e; end end
  for (genvar i = 0; i < N; ++i) begin : g_up
    assign y[i] = ~a[i];
  end
  genvar j;
  for (j = N - 1; j >= 0; --j) begin : g_down
    assign z[j] = a[N-1-j];
  end
  always_comb begin
    c = 0;
    for (int k = 0; k < N; ++k) c = c + a[k];
  end
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 4, 0xB);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 4), 0x4u);
  EXPECT_EQ(evaluator.GetBus("z", 4), 0xDu);
  EXPECT_EQ(evaluator.GetBus("c", 3), 3u);
  EXPECT_EQ(evaluator.GetBus("o", 3), 3u);
  EXPECT_EQ(evaluator.GetBus("e", 3), 4u);
}

// Functions without a result (void), in a package and in the module, with
// output arguments, a return and a call from another void function.
TEST_F(ElaborationLowering, VoidFunctionsComputeThroughTheirOutputs) {
  Netlist* top = Elaborate(R"(
package ops_pkg;
  function automatic void split(output logic [3:0] hi, output logic [3:0] lo, input logic [7:0] v);
    hi = v[7:4];
    lo = v[3:0];
  endfunction
endpackage
module top (input logic [7:0] a, output logic [3:0] h, output logic [3:0] l, output logic [3:0] s);
  function void sum_halves(output logic [3:0] o, input logic [7:0] v);
    logic [3:0] x, y;
    ops_pkg::split(x, y, v);
    o = x + y;
    if (v == 8'hFF) return;
  endfunction
  always_comb begin
    ops_pkg::split(h, l, a);
    sum_halves(s, a);
  end
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0x00u, 0x3Cu, 0xA7u, 0xFFu}) {
    evaluator.SetBus("a", 8, a);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("h", 4), a >> 4) << a;
    EXPECT_EQ(evaluator.GetBus("l", 4), a & 15) << a;
    EXPECT_EQ(evaluator.GetBus("s", 4), ((a >> 4) + (a & 15)) & 15) << a;
  }
}

// Parameters and ports of the header's lists that give a type but no
// `parameter` or direction take the keyword before them.
TEST_F(ElaborationLowering, HeaderItemsWithoutTheirKeywordTakeTheOneBefore) {
  Netlist* top = Elaborate(R"(
package word_pkg;
  typedef logic [3:0] word_t;
endpackage
module leaf #(bit [3:0] K = 4'd9, int L = 2) (output logic [3:0] q);
  assign q = K - L;
endmodule
module top import word_pkg::*; #(parameter
  A = 2,
  bit [3:0] B = 4'd5,
  int C = A + 1
) (
  input
    logic [3:0] a,
    logic [3:0] b, c,
    word_pkg::word_t d,
  output
    logic [3:0] y,
    word_t z,
    logic [3:0] p,
    logic [3:0] q
);
  assign y = a + b + c;
  assign z = d ^ a;
  assign p = B + C;
  leaf l (.q(q));
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 4, 1);
  evaluator.SetBus("b", 4, 2);
  evaluator.SetBus("c", 4, 4);
  evaluator.SetBus("d", 4, 0xF);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 4), 7u);
  EXPECT_EQ(evaluator.GetBus("z", 4), 0xEu);
  EXPECT_EQ(evaluator.GetBus("p", 4), 8u);
  EXPECT_EQ(evaluator.GetBus("q", 4), 7u);
}

// Functions of the compilation unit (outside every module), with imported
// types and a return, serve each module after them; a module's own function
// of the same name hides one of them.
TEST_F(ElaborationLowering, CompilationUnitFunctionsServeTheModulesAfterThem) {
  Netlist* top = Elaborate(R"(
package pc_pkg;
  typedef logic [7:0] pc_t;
  localparam int LINE_BIT = 2;
endpackage
import pc_pkg::*;
function automatic logic crosses(pc_t a, pc_t b);
  return a[LINE_BIT] != b[LINE_BIT];
endfunction
function automatic pc_t twice(pc_t a);
  return a << 1;
endfunction
module leaf (input pc_t a, output pc_t y);
  function automatic pc_t twice(pc_t a);
    return a + a + 8'd1;
  endfunction
  assign y = twice(a);
endmodule
module top (input logic [7:0] a, b, output logic x, output logic [7:0] t, output logic [7:0] u);
  assign x = crosses(a, b);
  assign t = twice(a);
  leaf l (.a(a), .y(u));
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (const auto& [a, b] : {std::pair{0x04u, 0x00u}, {0x13u, 0x17u}, {0xFFu, 0x04u}}) {
    evaluator.SetBus("a", 8, a);
    evaluator.SetBus("b", 8, b);
    evaluator.Settle();
    EXPECT_EQ(evaluator.Get("x"), (((a >> 2) ^ (b >> 2)) & 1) != 0) << a << " " << b;
    EXPECT_EQ(evaluator.GetBus("t", 8), (a << 1) & 255) << a;
    EXPECT_EQ(evaluator.GetBus("u", 8), (2 * a + 1) & 255) << a;
  }
}

// A variable of an enumeration type written in place starts from its
// initial value.
TEST_F(ElaborationLowering, EnumerationVariablesWrittenInPlaceStartFromTheirValue) {
  Netlist* top = Elaborate(R"(
module top (input logic clk, input logic a, output logic [1:0] y);
  enum logic [1:0] { STOP, START, DATA } state = DATA, other = START;
  always_ff @(posedge clk) state <= a ? START : STOP;
  assign y = state;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 2), 2u);
  evaluator.Set("a", 1);
  evaluator.ClockEdge();
  EXPECT_EQ(evaluator.GetBus("y", 2), 1u);
}

// The text handed to the engine keeps tokens apart where the source had
// blanks, and never runs two words together where it had none (a token that
// starts a stretch of text after a macro use has no blank of its own, and the
// kit may have written a word in front of it).
TEST(EngineText, TokensWithoutBlanksBetweenThemStayApartOnlyWhereTheyMust) {
  struct CASE {
    const char* first;
    const char* second;
    bool gap;
    const char* written;
  };
  const CASE cases[] = {
      {"endfunction", "endmodule", false, "endfunction endmodule"},
      {"x", "\\esc", false, "x \\esc"},
      {"8", "'h0", false, "8'h0"},
      {"a", ")", false, "a)"},
      {"(", "a", false, "(a"},
      {"a", "+", true, "a +"},
  };
  const linefile_type line = MakeLineFile(1, 1);
  for (const CASE& c : cases) {
    std::string out;
    TOKEN_WRITER writer(out);
    writer.Write(ELAB_TOKEN{VT_IDENTIFIER, true, c.first, line});
    writer.Write(ELAB_TOKEN{VT_IDENTIFIER, c.gap, c.second, line});
    EXPECT_EQ(out.substr(out.find('\n') + 1), c.written) << c.first << " " << c.second;
  }
}

// Every begin's end found in one pass is the end SkipToMatchingEnd finds from
// it, cut at the range's end: nested and labelled blocks, forks inside and
// around blocks, a begin whose end lies past the range, an end too many.
TEST(EngineText, BlockEndsAreTheMatchingEndsOfEachBegin) {
  const char* const texts[] = {
      "begin : a begin : b x = 1; end : b begin y = 2; end end : a z = 3;",
      "begin fork begin x = 1; end join_any begin y = 2; end end",
      "begin begin x = 1; end",
      "end begin x = 1; end end",
      "fork begin : f x = 1; end join begin end",
  };
  for (const char* text : texts) {
    const ELAB_TOKENS tokens = ReadTextTokens(text, veri_file::SYSTEM_VERILOG, 0);
    for (size_t to : {tokens.size(), tokens.size() - 2}) {
      const std::vector<size_t> ends = BlockEnds(tokens, 0, to);
      for (size_t b = 0; b < to; ++b)
        if (tokens[b].Is(VK_BEGIN)) EXPECT_EQ(ends[b], std::min(SkipToMatchingEnd(tokens, b), to)) << text << " @" << b;
    }
  }
}

// A function whose result has several packed dimensions, or dimensions
// around a named type (which the engine cannot read, or reads with the wrong
// width), returns the same bits, signed where its type is.
TEST_F(ElaborationLowering, FunctionResultsOfSeveralPackedDimensions) {
  Netlist* top = Elaborate(R"(
package p;
  function automatic logic [1:0][3:0] swap(logic [1:0][3:0] in);
    logic [1:0][3:0] t;
    t[0] = in[1];
    t[1] = in[0];
    return t;
  endfunction
endpackage
module top (input logic [7:0] a, output logic [7:0] y, output logic [7:0] z, output logic n,
            output logic [5:0] r);
  typedef enum logic [2:0] { A, B, C } e_t;
  function automatic logic signed [1:0][3:0] negated(logic [1:0][3:0] in);
    return -in;
  endfunction
  function automatic e_t [1:0] reversed(e_t [1:0] in);
    e_t [1:0] o;
    o[0] = in[1];
    o[1] = in[0];
    return o;
  endfunction
  assign y = p::swap(a);
  assign z = negated(a);
  assign n = negated(a) < 0;
  assign r = reversed(a[5:0]);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0x00u, 0x12u, 0x81u, 0xF0u}) {
    evaluator.SetBus("a", 8, a);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 8), ((a & 15) << 4) | (a >> 4)) << a;
    EXPECT_EQ(evaluator.GetBus("z", 8), (256 - a) & 255) << a;
    EXPECT_EQ(evaluator.Get("n"), ((256 - a) & 128) != 0) << a;
    EXPECT_EQ(evaluator.GetBus("r", 6), ((a & 7) << 3) | ((a >> 3) & 7)) << a;
  }
}

// A streaming concatenation in a function of a generate block, whose width
// names the block's own parameters.
TEST_F(ElaborationLowering, StreamsInFunctionsOfGenerateBlocks) {
  Netlist* top = Elaborate(R"(
module top #(parameter int W = 8) (input logic [W-1:0] a, output logic [W-1:0] y);
  if (W > 4) begin : g
    localparam int N = W / 2;
    typedef logic [N-1:0][1:0] col_t;
    function automatic col_t reversed(col_t c);
      return {<<2{c}};
    endfunction
    assign y = reversed(a);
  end else begin : h
    assign y = a;
  end
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (const auto& [a, y] : {std::pair{0xE4u, 0x1Bu}, std::pair{0x01u, 0x40u}, std::pair{0xFFu, 0xFFu}}) {
    evaluator.SetBus("a", 8, a);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 8), y) << a;
  }
}

// A package that carries classes (shared with a testbench) elaborates; the
// classes make no hardware.
TEST_F(ElaborationLowering, ClassesInAPackageAreLeftOut) {
  Netlist* top = Elaborate(R"(
package p;
  typedef class helper;
  class helper #(parameter int W = 4);
    static function int twice(int x); return 2 * x; endfunction
  endclass : helper
  virtual class base; endclass
  function automatic logic [7:0] inc(logic [7:0] x); return x + 8'd1; endfunction
endpackage
module top (input logic [7:0] a, output logic [7:0] y);
  assign y = p::inc(a);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 8, 41);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 8), 42u);
}

// A package that uses another package's parameters, enumeration literals and
// types (imported or named with ::) computes with their values.
TEST_F(ElaborationLowering, PackagesUseOtherPackagesConstants) {
  Netlist* top = Elaborate(R"(
package a_pkg;
  localparam int W = 6;
  localparam bit [3:0] X = 4'd2;
  typedef logic [W-1:0] word_t;
  typedef enum bit [3:0] { NONE = 4'd0, BOTH = X | 4'd1, NEXT } mode_e;
endpackage
package b_pkg;
  import a_pkg::*;
  localparam int W2 = W * 2;
  localparam bit [3:0] M = a_pkg::NEXT;
  localparam mode_e DEFAULT_MODE = BOTH;
  typedef word_t [1:0] pair_t;
endpackage
package c_pkg;
  localparam int W3 = b_pkg::W2 + a_pkg::W;
endpackage
module top (input logic [5:0] a, output logic [11:0] y, output logic [3:0] m, output logic [3:0] d,
            output logic [7:0] w);
  b_pkg::pair_t p;
  assign p = {a, a};
  assign y = p + b_pkg::W2;
  assign m = b_pkg::M;
  assign d = b_pkg::DEFAULT_MODE;
  assign w = c_pkg::W3;
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("a", 6, 5);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 12), ((5u << 6) | 5u) + 12u);
  EXPECT_EQ(evaluator.GetBus("m", 4), 4u);
  EXPECT_EQ(evaluator.GetBus("d", 4), 3u);
  EXPECT_EQ(evaluator.GetBus("w", 8), 18u);
}

// Casts to real and from real to integral types (the engine has neither):
// a real division, rounding to the nearest integer with ties away from zero,
// widths worked out from real parameters; const casts change nothing.
TEST_F(ElaborationLowering, RealCastsComputeWhatTheLanguageSays) {
  Netlist* top = Elaborate(R"(
module top #(parameter real R = 25.2E6, parameter int A = 48000)
  (output logic [31:0] ideal, output logic [31:0] width, output logic [31:0] half, output logic [31:0] neg,
   output logic [31:0] whole, output logic [7:0] kept);
  localparam bit [19:0] IDEAL = 20'(int'(R * 6144 / 128 / A));
  localparam int W = $clog2(20'(int'(real'(IDEAL) * 1.1)));
  localparam int D = 7, N = -5;
  assign ideal = IDEAL;
  assign width = W;
  assign half = int'(real'(D) / 2);
  assign neg = int'(realtime'(N) / 2);
  assign whole = int'(D / 2);
  assign kept = const'(8'd5);
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("ideal", 32), 25200u);
  EXPECT_EQ(evaluator.GetBus("width", 32), 15u);  // 27720 needs 15 bits
  EXPECT_EQ(evaluator.GetBus("half", 32), 4u);
  EXPECT_EQ(evaluator.GetBus("neg", 32), unsigned(-3));
  EXPECT_EQ(evaluator.GetBus("whole", 32), 3u);
  EXPECT_EQ(evaluator.GetBus("kept", 8), 5u);
}

// A size cast whose width is a member, a selection, a call or a group,
// behind an operator: the cast binds first, as the language has it.
TEST_F(ElaborationLowering, SizeCastsOfEveryWidthFormBindBeforeTheOperatorInFront) {
  Netlist* top = Elaborate(R"(
package k;
  typedef struct packed { logic [3:0] D; } cfg_t;
endpackage
module top import k::*; #(parameter cfg_t pt = 4'd6, parameter logic [7:0] WV = 8'h35)
  (input logic [7:0] a, output logic [7:0] member, output logic [7:0] selection, output logic [7:0] call,
   output logic [7:0] group);
  function automatic integer less(input integer n); return n - 1; endfunction
  assign member = ~pt.D'(a);
  assign selection = ~WV[3:0]'(a);
  assign call = ~less(3)'(a);
  assign group = ~(pt.D + 1)'(a);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  struct CASE {
    const char* output;
    unsigned width;
  };
  const CASE cases[] = {{"member", 6}, {"selection", 5}, {"call", 2}, {"group", 7}};
  for (unsigned a : {0x00u, 0xA5u, 0x5Au, 0xFFu}) {
    NetlistEvaluator evaluator(top);
    evaluator.SetBus("a", 8, a);
    evaluator.Settle();
    for (const CASE& c : cases)
      EXPECT_EQ(evaluator.GetBus(c.output, 8), ~(a & ((1u << c.width) - 1)) & 0xFFu) << c.output << " a=" << a;
  }
}

TEST_F(ElaborationLowering, WhatCannotBeHandedOverIsAnErrorNamingIt) {
  struct CASE {
    const char* source;
    const char* reported;
    const char* named;
  };
  const CASE cases[] = {
      {"module top(input logic [7:0] a, output logic [7:0] y);\n"
       "  assign y = f('{a, a});\n"
       "  function automatic logic [7:0] f(logic [15:0] x); return x[7:0]; endfunction\n"
       "endmodule\n",
       "VERI-9211@2", "assignment pattern"},
      // the engine calls no function in an interface
      {"package p;\n  function automatic int half(int x); return x / 2; endfunction\nendpackage\n"
       "interface bus #(parameter int W = 8);\n  localparam int H = p::half(W);\n  logic [H-1:0] d;\n"
       "endinterface\n"
       "module top(output logic [3:0] y);\n  bus b ();\n  assign b.d = 4'h5;\n  assign y = b.d;\nendmodule\n",
       "VERI-9211@5", "p::half"},
      {"module top(input logic [7:0] a, output logic [7:0] y);\n  assign y = a;\n"
       "  localparam string S = string'(\"ab\");\nendmodule\n",
       "VERI-9211@3", "a cast to string"},
      // a static local that carries its value from call to call
      {"module top(input logic [3:0] a, output logic [3:0] y);\n"
       "  function logic [3:0] total(input logic [3:0] v);\n    logic [3:0] sum = 0;\n    sum = sum + v;\n"
       "    return sum;\n  endfunction\n  assign y = total(a);\nendmodule\n",
       "VERI-9211@3", "'sum'"},
      // a clocked process's static variable that carries its value from run to run
      {"module top(input logic clk, output logic [3:0] q);\n"
       "  always_ff @(posedge clk) begin\n    logic [3:0] count = 0;\n    count = count + 1;\n"
       "    q <= count;\n  end\nendmodule\n",
       "VERI-9211@3", "'count'"},
      // written static in a combinational one, in a named block
      {"module top(input logic [3:0] a, output logic [3:0] y);\n"
       "  always @* begin : b\n    static logic [3:0] last = 0;\n    y = last;\n    last = a;\n  end\nendmodule\n",
       "VERI-9211@3", "'last'"},
      // an interface member whose shape the instance's parameter sets: its
      // users cannot know the offsets
      {"interface bus #(parameter N = 2);\n  logic [3:0] d [N];\nendinterface\n"
       "module top(input logic [3:0] a, output logic [3:0] y);\n  bus #(.N(4)) b ();\n  assign b.d[3] = a;\n"
       "  assign y = b.d[3];\nendmodule\n",
       "VERI-9211@6", "'N'"},
      // a compilation unit's type the module hides with its own
      {"typedef logic [3:0] nib_t;\n"
       "module top(input logic [3:0] a, output logic [3:0] z);\n  typedef logic [1:0] nib_t;\n"
       "  assign z = $unit::nib_t'(a);\nendmodule\n",
       "VERI-9211@4", "$unit::nib_t"},
      // a packed array of a signed type parameter among the header's
      // parameters: written out, its elements would lose their sign
      {"module c #(parameter type S = logic signed [5:0],\n  parameter S [1:0] W = '0)\n"
       "  (input logic i, output logic signed [7:0] y);\n  assign y = W[i];\nendmodule\n"
       "module top(input logic i, output logic signed [7:0] y);\n  c u(.i(i), .y(y));\nendmodule\n",
       "VERI-9211@2", "signed type"},
  };
  for (const CASE& c : cases) {
    messages.Clear();
    EXPECT_EQ(Elaborate(c.source, "top"), nullptr) << c.named;
    ASSERT_EQ(Reported(), std::vector<std::string>{c.reported}) << c.named;
    EXPECT_NE(messages.All()[0].text.find(c.named), std::string::npos) << messages.All()[0].text;
    TearDown();
    SetUp();
  }
}

// Each set of types a unit with type parameters is given makes a netlist of
// its own, named after the types; interfaces and headers read their types.
TEST_F(ElaborationLowering, TypeParametersInterfaceTypesAndEnumerationBasesComputeWhatTheLanguageSays) {
  Netlist* top = Elaborate(fixture("sv_types.sv"), "sv_types");
  ASSERT_TRUE(ElaboratedCleanly(top));
  EXPECT_NE(NetlistNamed("tp_inc(STEP=3,T=logic [7:0])"), nullptr);
  EXPECT_NE(NetlistNamed("tp_inc(T=tp_pkg::pair_t)"), nullptr);

  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0u, 1u, 0x5Au, 0xA7u, 0xFEu, 255u}) {
    evaluator.SetBus("a", 8, a);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y_vec", 8), (a + 3) & 255) << a;
    EXPECT_EQ(evaluator.GetBus("y_pair", 8), (a + 1) & 255) << a;
    EXPECT_EQ(evaluator.GetBus("y_bits", 8), (a + 5) & 255) << a;
    EXPECT_EQ(evaluator.GetBus("y_bus", 8), a ^ (((a & 15) << 4) | ((~a >> 4) & 15))) << a;
    EXPECT_EQ(evaluator.GetBus("y_tag", 3), a & 7) << a;
    EXPECT_EQ(evaluator.GetBus("y_state", 2), (a & 1) ? 1u : 3u) << a;
  }
}

// Functions with loops, ifs, a case, local variables and returns, called in a
// package's parameters (its own and another package's, which the engine
// cannot call) and in a module's: the kit computes the values.
TEST_F(ElaborationLowering, ConstantFunctionCallsInParametersHaveTheirValues) {
  Netlist* top = Elaborate(R"(
package util_pkg;
  localparam int Base = 1;
  function automatic integer vbits(integer value);
    integer r;
    r = 0;
    if (value <= 1) return Base;
    for (int i = value - 1; i > 0; i = i >> 1) r += 1;
    return r;
  endfunction
  function automatic int twice_bits(int value, int times = 2);
    return times * vbits(value);
  endfunction
  function automatic logic [3:0] pick(input int k);
    logic [3:0] out;
    case (k)
      0, 1: out = 4'd3;
      2: begin out = 4'd7; out++; end
      default: out = 20;  // cut to 4 bits
    endcase
    pick = out;
  endfunction
  function integer halvings;
    input integer v;
    integer n;
    n = 0;
    while (v > 1) begin v = v / 2; n++; end
    halvings = n;
  endfunction
  parameter int Own = vbits(9);
  parameter int Neg = -vbits(4) * 3;
endpackage
package racl_pkg;
  parameter int Len = util_pkg::vbits(5) + util_pkg::twice_bits(16);
  parameter int Three = util_pkg::twice_bits(2, 3), Picked = util_pkg::pick(2) + 100 * util_pkg::pick(9);
  parameter int Halved = util_pkg::halvings(util_pkg::Own * 10), Neg = util_pkg::Neg;
endpackage
module top #(parameter int W = util_pkg::vbits(17))
  (output logic [31:0] own, len, three, picked, halved, neg, w, one, output logic [W-1:0] v);
  localparam int One = util_pkg::vbits(1);
  assign own = util_pkg::Own;
  assign len = racl_pkg::Len;
  assign three = racl_pkg::Three;
  assign picked = racl_pkg::Picked;
  assign halved = racl_pkg::Halved;
  assign neg = racl_pkg::Neg;
  assign w = W;
  assign one = One;
  assign v = '1;
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  const std::pair<const char*, unsigned> expected[] = {
      {"own", 4},    {"len", 3 + 8},  {"three", 3},        {"picked", 8 + 100 * 4},
      {"halved", 5}, {"neg", ~5u},    {"w", 5},            {"one", 1},
  };
  for (const auto& [output, value] : expected) EXPECT_EQ(evaluator.GetBus(output, 32), value) << output;
  EXPECT_EQ(evaluator.GetBus("v", 5), 31u);
}

// A module's call that names its own parameter is left to the engine: each
// instance's value counts.
TEST_F(ElaborationLowering, ConstantFunctionCallsOnAModulesParametersFollowTheInstance) {
  Netlist* top = Elaborate(R"(
package util_pkg;
  function automatic int vbits(int value);
    int r;
    r = 0;
    for (int i = value - 1; i > 0; i = i >> 1) r++;
    return r;
  endfunction
endpackage
module top #(parameter int N = 4) (output logic [31:0] w);
  localparam int W = util_pkg::vbits(N);
  assign w = W;
endmodule
)", "top", {{"N", "100"}});
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("w", 32), 7u);
}

// A call in a package's parameter that the kit cannot compute is an error
// at the call naming the function and why, not an undeclared object.
TEST_F(ElaborationLowering, PackageParameterCallsThatCannotBeComputedAreNamed) {
  struct CASE {
    const char* body;
    const char* reason;
  };
  const CASE cases[] = {
      {"int t [2]; t[0] = value; return t[0];", "a declaration it cannot read"},
      {"int r = value; r[0] = 1'b1; return r;", "part of a variable"},
      {"int r = 0; while (value > 0) r++; return r;", "a loop that runs too long"},
      {"return first(value + 1);", "calls nested too deeply"},
      {"casez (value) 1: return 1; endcase return 0;", "casez"},
      {"real r = 1.5; return value;", "not integral"},
  };
  for (const CASE& c : cases) {
    messages.Clear();
    EXPECT_EQ(Elaborate(std::string(R"(
package a_pkg;
  function automatic int first(int value);
    )") + c.body + R"(
  endfunction
endpackage
package b_pkg;
  parameter int L = 2 + a_pkg::first(3);
endpackage
module top(output logic [31:0] y);
  assign y = b_pkg::L;
endmodule
)", "top"), nullptr) << c.body;
    ASSERT_EQ(Reported(), std::vector<std::string>{"VERI-9211@8"}) << c.body << ::testing::PrintToString(Reported());
    const std::string& text = messages.All()[0].text;
    EXPECT_NE(text.find("a_pkg::first"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << c.body << ": " << text;
  }
}

// $bits of a struct member counts the member, not the whole object, also
// where a parameter's value and a select use it.
TEST_F(ElaborationLowering, BitsOfAStructMemberIsTheMembersWidth) {
  Netlist* top = Elaborate(R"(
package p;
  typedef struct packed { logic [3:0] q; logic e; } field_t;
  typedef struct packed { field_t a; field_t b; logic [6:0] c; } reg_t;
endpackage
module top(input p::reg_t r, output logic [31:0] w, output logic [31:0] wc, output logic [3:0] y);
  localparam int W = $bits(r.a.q);
  assign w = W;
  assign wc = $bits(r.c);
  assign y = r.b.q[W-1:0];
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.SetBus("r", 17, 0xB5u << 7);  // b.q = 0xA (bits 11..8), b.e = 1
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("w", 32), 4u);
  EXPECT_EQ(evaluator.GetBus("wc", 32), 7u);
  EXPECT_EQ(evaluator.GetBus("y", 4), 0xAu);
}

// Struct members reached through a package's typedef whose members are
// another package's structs, through arrays of structs the engine keeps as
// memories (one and two dimensions, clocked), through locals and arguments
// of one name in two functions, and a compilation-unit typedef whose member
// is a type brought in by a compilation-unit import.
TEST_F(ElaborationLowering, StructMembersThroughPackagesMemoriesAndTheCompilationUnit) {
  Netlist* top = Elaborate(R"(
package id_pkg;
  typedef logic [3:0] serial_t;
  typedef struct packed { serial_t sid; logic [1:0] mid; } op_id_t;
endpackage
package stage_pkg;
  import id_pkg::*;
  typedef struct packed { op_id_t op_id; logic valid; } stage_t;
  typedef struct packed { logic [1:0] mid; logic [3:0] sid; } swapped_t;
  // locals and arguments of one name and different types in two functions
  function automatic swapped_t swap(op_id_t tl);
    swapped_t payload;
    payload.sid = tl.sid;
    payload.mid = tl.mid;
    return payload;
  endfunction
  function automatic op_id_t unswap(swapped_t tl);
    op_id_t payload;
    payload.sid = tl.sid;
    payload.mid = tl.mid;
    return payload;
  endfunction
endpackage
import id_pkg::*;
typedef struct packed { serial_t num; logic write; } operand_t;
module top(input logic clk, input logic [3:0] s, input logic d, input logic [1:0] k,
           output logic [6:0] o0, output logic [6:0] o1, output logic [3:0] sid1, output logic q0,
           output logic q3, output logic [4:0] operand, output logic [3:0] num, output logic [5:0] swapped,
           output logic [5:0] back);
  import stage_pkg::*;
  stage_t next[2];
  stage_t regs[2];
  stage_t grid[2][2];
  operand_t op;
  always_comb begin
    for (int i = 0; i < 2; i++) begin
      next[i].valid = s[i];
      next[i].op_id.sid = s + 4'(i);
      next[i].op_id.mid = 2'(i + 1);
    end
  end
  always_ff @(posedge clk) begin
    regs[k[0]].valid <= d;
    regs[k[0]].op_id <= '0;
    grid[k[1]][k[0]].valid <= d;
    grid[k[1]][k[0]].op_id <= '0;
  end
  assign o0 = next[0];
  assign o1 = next[1];
  assign sid1 = next[1].op_id.sid;
  assign q0 = regs[0].valid;
  assign q3 = grid[1][1].valid;
  assign op.num = s;
  assign op.write = d;
  assign operand = op;
  assign num = op.num;
  assign swapped = swap({s, k});
  assign back = unswap(swapped);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (unsigned s : {0x0u, 0x5u, 0xEu}) {
    evaluator.SetBus("s", 4, s);
    evaluator.SetBus("k", 2, 3);
    evaluator.Set("d", 1);
    evaluator.Settle();
    evaluator.ClockEdge();
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("o0", 7), (s << 3) | (1u << 1) | (s & 1)) << s;
    EXPECT_EQ(evaluator.GetBus("o1", 7), (((s + 1) & 15) << 3) | (2u << 1) | ((s >> 1) & 1)) << s;
    EXPECT_EQ(evaluator.GetBus("sid1", 4), (s + 1) & 15) << s;
    EXPECT_TRUE(evaluator.Get("q3")) << s;
    EXPECT_EQ(evaluator.GetBus("operand", 5), (s << 1) | 1u) << s;
    EXPECT_EQ(evaluator.GetBus("num", 4), s) << s;
    EXPECT_EQ(evaluator.GetBus("swapped", 6), (3u << 4) | s) << s;
    EXPECT_EQ(evaluator.GetBus("back", 6), (s << 2) | 3u) << s;
  }
  evaluator.SetBus("k", 2, 0);
  evaluator.Settle();
  evaluator.ClockEdge();
  evaluator.Settle();
  EXPECT_TRUE(evaluator.Get("q0"));
}

// Loops that break or continue (the engine has neither), nested, with more
// of the iteration after the break, in a function and in a process; and a
// case on a member of an interface port, which the engine cannot size, in a
// unit connected by position (the engine connects those ports wrongly).
TEST_F(ElaborationLowering, BreakContinueAndCasesOnInterfaceMembers) {
  Netlist* top = Elaborate(R"(
interface sel_if;
  logic [1:0] sel;
  modport user(input sel);
endinterface
module chooser(sel_if.user port, output logic [3:0] r);
  always_comb begin
    unique case (port.sel)
      2'd0, 2'd1: r = 4'd9;
      2'd2: r = 4'd5;
      default: r = 4'd1;
    endcase
  end
endmodule
module top(input logic [7:0] a, output logic [3:0] first, output logic [3:0] ones_low, output logic [3:0] pairs,
           output logic [3:0] r);
  function automatic logic [3:0] highest(input logic [7:0] v);
    highest = 4'd8;
    for (int i = 7; i >= 0; i--) begin
      if (v[i]) begin
        highest = 4'(i);
        break;
      end
    end
  endfunction
  assign first = highest(a);
  always_comb begin
    ones_low = 0;
    for (int i = 0; i < 8; i++) begin
      if (!a[i]) continue;
      if (i >= 4) break;
      ones_low = ones_low + 1;
    end
  end
  always_comb begin
    pairs = 0;
    for (int i = 0; i < 4; i++) begin
      for (int j = 0; j < 2; j++) begin
        if (!a[2 * i + j]) break;
        if (j == 1) pairs = pairs + 1;
      end
    end
  end
  sel_if bus();
  assign bus.sel = a[1:0];
  chooser c(bus, r);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0x00u, 0x01u, 0x1Bu, 0x3Fu, 0x90u, 0xFFu}) {
    evaluator.SetBus("a", 8, a);
    evaluator.Settle();
    unsigned highest = 8, ones_low = 0, pairs = 0;
    for (int i = 7; i >= 0; --i)
      if ((a >> i) & 1) {
        highest = unsigned(i);
        break;
      }
    for (unsigned i = 0; i < 4; ++i) ones_low += (a >> i) & 1;
    for (unsigned i = 0; i < 4; ++i) pairs += ((a >> (2 * i)) & 3) == 3;
    const unsigned sel = a & 3;
    EXPECT_EQ(evaluator.GetBus("first", 4), highest) << a;
    EXPECT_EQ(evaluator.GetBus("ones_low", 4), ones_low) << a;
    EXPECT_EQ(evaluator.GetBus("pairs", 4), pairs) << a;
    EXPECT_EQ(evaluator.GetBus("r", 4), sel <= 1 ? 9u : sel == 2 ? 5u : 1u) << a;
  }
}

// Interface members the engine cannot hold: a package's struct type and
// unpacked arrays (of structs and of vectors), written in one unit's process
// through a modport, read in another's with variable and constant indexes
// and member selections, and read through the instance itself.
TEST_F(ElaborationLowering, StructAndUnpackedArrayMembersOfInterfaces) {
  Netlist* top = Elaborate(R"(
package bus_p;
  localparam W = 6;
  typedef logic [W-1:0] raw_t;
  typedef struct packed { logic u; logic io; raw_t addr; } addr_t;
endpackage
import bus_p::*;
interface req_if;
  localparam N = 3;
  logic we;
  addr_t wa;
  addr_t slots [N];
  logic [3:0] nib [0:3];
  modport sink(input we, wa, slots, nib);
  modport src(output we, wa, slots, nib);
endinterface
module sink(req_if.sink port, input logic clk, input logic [1:0] k, output logic [5:0] addr, output logic io,
            output logic [7:0] slot, output logic [3:0] n, output logic [5:0] q);
  always_comb begin
    addr = port.wa.addr;
    io = port.wa.io;
    slot = k < 2'd3 ? port.slots[k] : 8'd0;
    n = port.nib[k];
  end
  always_ff @(posedge clk) q <= port.slots[1].addr;
endmodule
module source(req_if.src port, input logic [7:0] d);
  always_comb begin
    port.we = d[0];
    port.wa = d;
    for (int j = 0; j < 3; j++) port.slots[j] = d + 8'(j);
    for (int j = 0; j < 4; j++) port.nib[j] = d[3:0] ^ 4'(j);
  end
endmodule
module top(input logic clk, input logic [7:0] d, input logic [1:0] k, output logic [5:0] addr, output logic io,
           output logic [7:0] slot, output logic [3:0] n, output logic [5:0] q, output logic u2, output logic we);
  req_if bus();
  source s(.port(bus), .d(d));
  sink t(bus, clk, k, addr, io, slot, n, q);
  assign u2 = bus.slots[2].u;
  assign we = bus.we;
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned d : {0x00u, 0x45u, 0x7Eu, 0xC5u, 0xFFu}) {
    for (unsigned k = 0; k < 4; ++k) {
      SCOPED_TRACE("d=" + std::to_string(d) + " k=" + std::to_string(k));
      evaluator.SetBus("d", 8, d);
      evaluator.SetBus("k", 2, k);
      evaluator.Settle();
      evaluator.ClockEdge();
      evaluator.Settle();
      EXPECT_EQ(evaluator.GetBus("addr", 6), d & 63u);
      EXPECT_EQ(unsigned(evaluator.Get("io")), (d >> 6) & 1u);
      EXPECT_EQ(evaluator.GetBus("slot", 8), k < 3 ? (d + k) & 255u : 0u);
      EXPECT_EQ(evaluator.GetBus("n", 4), (d & 15u) ^ k);
      EXPECT_EQ(evaluator.GetBus("q", 6), (d + 1) & 63u);
      EXPECT_EQ(unsigned(evaluator.Get("u2")), ((d + 2) & 255u) >> 7);
      EXPECT_EQ(unsigned(evaluator.Get("we")), d & 1u);
    }
  }
}

// A module's own typedef whose member is a package's struct, and one of
// the compilation unit: the members of that member, written in processes
// and read through copies.
TEST_F(ElaborationLowering, MembersOfAPackageStructInsideAModulesTypedef) {
  Netlist* top = Elaborate(R"(
package cp;
  typedef struct packed { logic valid; logic [2:0] tag; } tv_t;
endpackage
typedef struct packed { cp::tv_t value; } operand_t;
module stage(input logic clk, input logic [3:0] a, output logic [3:0] q);
  operand_t body;
  always_ff @(posedge clk) begin
    body.value.valid <= a[0];
    body.value.tag <= a[3:1];
  end
  assign q = {body.value.tag, body.value.valid};
endmodule
module top(input logic clk, output logic [3:0] q, input logic [3:0] a, input logic [3:0] line, output logic v, output logic [2:0] t, output logic [7:0] whole, output logic [3:0] data);
  typedef struct packed { logic [3:0] data; cp::tv_t meta; } way_t;
  way_t w, r;
  always_comb begin
    w.meta.valid = a[3];
    w.meta.tag = a[2:0];
    w.data = line;
  end
  assign r = w;
  assign v = r.meta.valid;
  assign t = r.meta.tag;
  assign data = r.data;
  assign whole = w;
  stage s(.clk(clk), .a(a), .q(q));
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0x0u, 0x5u, 0xAu, 0xFu}) {
    const unsigned line = (a * 3 + 1) & 15u;
    evaluator.SetBus("a", 4, a);
    evaluator.SetBus("line", 4, line);
    evaluator.Settle();
    EXPECT_EQ(unsigned(evaluator.Get("v")), a >> 3) << a;
    EXPECT_EQ(evaluator.GetBus("t", 3), a & 7u) << a;
    EXPECT_EQ(evaluator.GetBus("data", 4), line) << a;
    EXPECT_EQ(evaluator.GetBus("whole", 8), (line << 4) | a) << a;
    evaluator.ClockEdge();
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("q", 4), ((a >> 1) << 1) | (a & 1u)) << a;
  }
}

// Rows of a two-dimensional memory (fewer indexes than dimensions, which
// the engine refuses on a memory) connected to a unit's array port, beside
// elements selected with both indexes.
TEST_F(ElaborationLowering, RowsOfTwoDimensionalMemories) {
  Netlist* top = Elaborate(R"(
module rowsum(input logic [3:0] r [2], output logic [4:0] s);
  assign s = r[0] + r[1];
endmodule
module top(input logic [3:0] a, input logic [1:0] k, output logic [4:0] s0, output logic [4:0] s1, output logic [3:0] e);
  logic [3:0] m [2][2];
  always_comb
    for (int i = 0; i < 2; i++)
      for (int j = 0; j < 2; j++) m[i][j] = a + 4'(2 * i + j);
  rowsum r0(.r(m[0]), .s(s0));
  rowsum r1(.r(m[1]), .s(s1));
  assign e = m[k[1]][k[0]];
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0x0u, 0x7u, 0xDu, 0xFu}) {
    for (unsigned k = 0; k < 4; ++k) {
      evaluator.SetBus("a", 4, a);
      evaluator.SetBus("k", 2, k);
      evaluator.Settle();
      EXPECT_EQ(evaluator.GetBus("s0", 5), a + ((a + 1) & 15u)) << a;
      EXPECT_EQ(evaluator.GetBus("s1", 5), ((a + 2) & 15u) + ((a + 3) & 15u)) << a;
      EXPECT_EQ(evaluator.GetBus("e", 4), (a + k) & 15u) << a << " " << k;
    }
  }
}

// Variables declared with a value in a process's blocks (which the engine
// refuses) take it each time the block is entered: in combinational
// processes written or not, unnamed and named, nested in a branch; in a
// clocked process where only read or automatic; in an initial block.
TEST_F(ElaborationLowering, InitialisedVariablesOfProcessBlocks) {
  Netlist* top = Elaborate(R"(
module top(input logic clk, input logic [3:0] a, input logic [3:0] b, output logic [3:0] inc, output logic [3:0] ones,
           output logic [3:0] inv, output logic [3:0] q, output logic [3:0] q2, output logic [3:0] mem0);
  logic [3:0] mem [0:1];
  always_comb begin
    logic [3:0] t = a, u = 4'd1;
    t = t + u;
    inc = t;
  end
  always @* begin : count
    integer n = 0;
    for (int j = 0; j < 4; j++) if (a[j]) n = n + 1;
    ones = n[3:0];
  end
  always_comb begin
    if (a[0]) begin
      logic [3:0] w = ~a;
      inv = w;
    end else begin
      inv = 4'd0;
    end
  end
  always_ff @(posedge clk) begin
    logic [3:0] v = a ^ b;
    automatic logic [3:0] c = b;
    c = c + 4'd2;
    q <= v;
    q2 <= c;
  end
  initial begin
    integer k = 3;
    mem[0] = k;
  end
  assign mem0 = mem[0];
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0x0u, 0x1u, 0x6u, 0x9u, 0xFu}) {
    const unsigned b = (a * 5 + 3) & 15u;
    evaluator.SetBus("a", 4, a);
    evaluator.SetBus("b", 4, b);
    evaluator.Settle();
    evaluator.ClockEdge();
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("inc", 4), (a + 1) & 15u) << a;
    EXPECT_EQ(evaluator.GetBus("ones", 4), unsigned(__builtin_popcount(a))) << a;
    EXPECT_EQ(evaluator.GetBus("inv", 4), (a & 1) ? (~a & 15u) : 0u) << a;
    EXPECT_EQ(evaluator.GetBus("q", 4), a ^ b) << a;
    EXPECT_EQ(evaluator.GetBus("q2", 4), (b + 2) & 15u) << a;
  }
}

// Locals of functions and tasks declared with a value (which the engine
// refuses) start from it at each call; a static one the body only reads
// keeps it too. A static one the body writes would carry its value from
// call to call, which the kit cannot give (an error naming it, among the
// things that cannot be handed over).
TEST_F(ElaborationLowering, InitialisedLocalsOfFunctionsAndTasks) {
  Netlist* top = Elaborate(R"(
module top(input logic [7:0] a, output logic [3:0] ones, output logic [3:0] less, output logic [3:0] plus);
  function automatic logic [3:0] count(input logic [7:0] v);
    int r = 0;
    logic [3:0] x = '0, step = 4'd1;
    for (int k = 0; k < 8; k++) if (v[k]) ++r;
    x = r * step;
    return x;
  endfunction
  task automatic down(input logic [3:0] v, output logic [3:0] o);
    logic [3:0] n = v;
    --n;
    o = n;
  endtask
  function logic [3:0] add3(input logic [3:0] v);
    logic [3:0] three = 4'd3;
    return v + three;
  endfunction
  assign ones = count(a);
  always_comb down(a[3:0], less);
  assign plus = add3(a[7:4]);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (unsigned a : {0x00u, 0x01u, 0x7Eu, 0xF0u, 0xFFu}) {
    evaluator.SetBus("a", 8, a);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("ones", 4), unsigned(__builtin_popcount(a))) << a;
    EXPECT_EQ(evaluator.GetBus("less", 4), ((a & 15) - 1) & 15) << a;
    EXPECT_EQ(evaluator.GetBus("plus", 4), ((a >> 4) + 3) & 15) << a;
  }
}

// Enumeration methods (the engine has none) on a variable of an enumeration
// written in place and of a typedef, with and without parentheses and
// steps; and parameters of an enumeration type written in place.
TEST_F(ElaborationLowering, EnumerationMethodsAndParametersOfEnumerationsWrittenInPlace) {
  Netlist* top = Elaborate(R"(
module top(input logic clk, input logic rst, output logic [1:0] st, output logic [1:0] back, output logic [3:0] sum,
           output logic [1:0] p, output logic [31:0] q, output logic [2:0] c);
  localparam enum logic [1:0] {RED = 2'd1, GREEN, BLUE} START = GREEN;
  localparam enum {A, B} SECOND = B;
  typedef enum logic [2:0] {C0 = 3'd1, C1 = 3'd4, C2 = 3'd6} c_t;
  enum logic [1:0] {IDLE, RUN, DONE} s;
  c_t cs;
  always_ff @(posedge clk)
    if (rst) begin
      s <= s.first();
      cs <= cs.last;
    end else begin
      s <= s.next;
      cs <= cs.next(2);
    end
  assign st = s;
  assign back = s.prev(4);
  assign sum = s.num() + s.last;
  assign p = START;
  assign q = SECOND;
  assign c = cs;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.Set("rst", 1);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("p", 2), 2u);
  EXPECT_EQ(evaluator.GetBus("q", 32), 1u);
  evaluator.ClockEdge();
  evaluator.Set("rst", 0);
  const unsigned c_values[] = {1, 4, 6};
  for (unsigned step = 0; step < 5; ++step) {
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("st", 2), step % 3) << step;
    EXPECT_EQ(evaluator.GetBus("back", 2), (step % 3 + 2) % 3) << step;
    EXPECT_EQ(evaluator.GetBus("sum", 4), 5u) << step;
    EXPECT_EQ(evaluator.GetBus("c", 3), c_values[(2 + 2 * step) % 3]) << step;
    evaluator.ClockEdge();
  }
}

// Enumeration methods on variables of a package's enumeration type, named
// through the package and through an import.
TEST_F(ElaborationLowering, EnumerationMethodsOnAPackagesTypes) {
  Netlist* top = Elaborate(R"(
package pkg;
  typedef enum logic [1:0] {IDLE, RUN = 2'd2, DONE} state_t;
endpackage
module top(input logic clk, input logic rst, output logic [1:0] st, output logic [1:0] st2, output logic [3:0] n);
  import pkg::*;
  pkg::state_t s;
  state_t t;
  always_ff @(posedge clk)
    if (rst) begin s <= s.first; t <= t.last(); end
    else begin s <= s.next; t <= t.prev(1); end
  assign st = s;
  assign st2 = t;
  assign n = s.num;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.Set("rst", 1);
  evaluator.Settle();
  evaluator.ClockEdge();
  evaluator.Set("rst", 0);
  const unsigned values[] = {0, 2, 3};
  for (unsigned step = 0; step < 4; ++step) {
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("st", 2), values[step % 3]) << step;
    EXPECT_EQ(evaluator.GetBus("st2", 2), values[(5 - step) % 3]) << step;
    EXPECT_EQ(evaluator.GetBus("n", 4), 3u) << step;
    evaluator.ClockEdge();
  }
}

// $unit::name names the compilation unit's parameter or type, also where the
// module declares the same name.
TEST_F(ElaborationLowering, CompilationUnitNamesThroughUnitScope) {
  Netlist* top = Elaborate(R"(
localparam int C = 5, D = 3;
typedef logic [3:0] nib_t;
module top(input logic [3:0] a, output logic [7:0] y, output logic [3:0] z);
  localparam int C = 2;
  assign y = a + $unit::C;
  assign z = $unit::nib_t'(a + $unit::D);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (unsigned a = 0; a < 16; ++a) {
    evaluator.SetBus("a", 4, a);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 8), a + 5) << a;
    EXPECT_EQ(evaluator.GetBus("z", 4), (a + 3) & 15) << a;
  }
}

// Members whose bits are not numbered [n-1:0] ([4:1], ascending [0:3], a
// named type [4:1]): a select inside one counts from the member's own
// bounds, read and written, through a port of the struct type and through
// a struct member of a struct. The engine counts such selects from 0 and
// drives the wrong bits (a port's bits too).
TEST_F(ElaborationLowering, SelectsInsideMembersNumberedOffZero) {
  Netlist* top = Elaborate(R"(
package p;
  typedef logic [4:1] nib_t;
  typedef struct packed { logic a; logic [4:1] f; logic [0:3] h; nib_t n; } s_t;
  typedef struct packed { s_t inner; logic [2:1] t; } o_t;
endpackage
module sub(input p::s_t i, output logic [3:0] f, output logic [1:0] fmid, output logic fbit,
           output logic [1:0] hpart, output logic hbit, output logic [1:0] nup, output p::s_t w);
  assign f = i.f[4:1];
  assign fmid = i.f[3:2];
  assign fbit = i.f[1];
  assign hpart = i.h[1:2];
  assign hbit = i.h[0];
  assign nup = i.n[2+:2];
  always_comb begin
    w = '0;
    w.f[2:1] = i.n[4:3];
    w.h[3] = i.a;
    w.n[4] = 1'b1;
  end
endmodule
module top(input logic [12:0] in, input logic [1:0] t, output logic [3:0] f, output logic [1:0] fmid,
           output logic fbit, output logic [1:0] hpart, output logic hbit, output logic [1:0] nup,
           output logic [12:0] w, output logic [1:0] ot, output logic nested);
  p::o_t o;
  assign o.inner = in;
  assign o.t = t;
  assign ot = {o.t[1], o.t[2]};
  assign nested = o.inner.f[2];
  sub u(.i(o.inner), .f(f), .fmid(fmid), .fbit(fbit), .hpart(hpart), .hbit(hbit), .nup(nup), .w(w));
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  // Bits of s_t: a 12, f[4:1] 11..8, h[0:3] 7..4, n[4:1] 3..0.
  for (unsigned in : {0x0000u, 0x1FFFu, 0x1555u, 0x0AAAu, 0x1234u, 0x0F0Fu}) {
    for (unsigned t = 0; t < 4; ++t) {
      evaluator.SetBus("in", 13, in);
      evaluator.SetBus("t", 2, t);
      evaluator.Settle();
      const auto bits = [in](unsigned high, unsigned low) { return (in >> low) & ((1u << (high - low + 1)) - 1); };
      EXPECT_EQ(evaluator.GetBus("f", 4), bits(11, 8)) << in;
      EXPECT_EQ(evaluator.GetBus("fmid", 2), bits(10, 9)) << in;
      EXPECT_EQ(unsigned(evaluator.Get("fbit")), bits(8, 8)) << in;
      EXPECT_EQ(evaluator.GetBus("hpart", 2), bits(6, 5)) << in;
      EXPECT_EQ(unsigned(evaluator.Get("hbit")), bits(7, 7)) << in;
      EXPECT_EQ(evaluator.GetBus("nup", 2), bits(2, 1)) << in;
      EXPECT_EQ(evaluator.GetBus("w", 13), (bits(3, 2) << 8) | (bits(12, 12) << 4) | (1u << 3)) << in;
      EXPECT_EQ(evaluator.GetBus("ot", 2), ((t & 1u) << 1) | (t >> 1)) << t;
      EXPECT_EQ(unsigned(evaluator.Get("nested")), bits(9, 9)) << in;
    }
  }
}

// A header of types and constants included by two files declares them in
// each file's compilation unit; the engine reads all units as one, so each
// declaration reaches it once.
TEST_F(ElaborationLowering, HeaderDeclarationsOfSeveralCompilationUnits) {
  kit_test::SetMemoryFile("defs.svh",
                          "localparam int W = 4;\n"
                          "typedef logic [W-1:0] nib_t;\n"
                          "typedef struct packed { nib_t a; logic b; } pair_t;\n");
  ASSERT_TRUE(Analyze("`include \"defs.svh\"\n"
                      "module leaf(input pair_t p, output nib_t y);\n  assign y = p.b ? ~p.a : p.a;\nendmodule\n",
                      veri_file::SYSTEM_VERILOG, "leaf.sv"));
  ASSERT_TRUE(Analyze("`include \"defs.svh\"\n"
                      "module top(input pair_t p, output nib_t y);\n  leaf u(.p(p), .y(y));\nendmodule\n",
                      veri_file::SYSTEM_VERILOG, "top.sv"));
  Netlist* top = ElaborateTops({{"top", "work"}});
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned p : {0x00u, 0x01u, 0x0Au, 0x15u, 0x1Fu}) {
    evaluator.SetBus("p", 5, p);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 4), (p & 1u) ? (~p >> 1) & 15u : p >> 1) << p;
  }
}

// Names a package exports from the packages it imports (one by one, all of
// one package, all it imports), reached as pkg::name and through a wildcard
// import, also through a second package that exports them again.
TEST_F(ElaborationLowering, NamesPackagesExport) {
  Netlist* top = Elaborate(R"(
package base_pkg;
  localparam int W = 4;
  typedef logic [W-1:0] nib_t;
  localparam nib_t Mask = 4'b1010;
endpackage
package one_pkg;
  import base_pkg::nib_t;
  export base_pkg::nib_t;
endpackage
package all_pkg;
  import base_pkg::*;
  export base_pkg::*;
endpackage
package star_pkg;
  import base_pkg::*;
  export *::*;
  typedef nib_t [1:0] byte_t;
endpackage
package again_pkg;
  import star_pkg::*;
  export star_pkg::*;
endpackage
module top(input star_pkg::byte_t i, output one_pkg::nib_t y, output logic [31:0] w, output again_pkg::nib_t m);
  import all_pkg::*;
  assign y = i[1] ^ i[0];
  assign w = W;
  assign m = i[0] & again_pkg::Mask;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  for (unsigned i : {0x00u, 0x3Cu, 0xA5u, 0xFFu}) {
    evaluator.SetBus("i", 8, i);
    evaluator.Settle();
    EXPECT_EQ(evaluator.GetBus("y", 4), (i >> 4) ^ (i & 15u)) << i;
    EXPECT_EQ(evaluator.GetBus("w", 32), 4u);
    EXPECT_EQ(evaluator.GetBus("m", 4), i & 0xAu) << i;
  }
}

// Package constants as other units see them: a constant whose width names
// its own package's constant, reached from another package; an enumeration
// literal of an unsigned base (LastSel = 5 is no negative 3-bit number) in
// the bounds of an array the kit flattens; a name inside a cast (int'(x)),
// which declares nothing; and a streaming concatenation of a struct member.
TEST_F(ElaborationLowering, PackageConstantsInBoundsCastsAndStreams) {
  Netlist* top = Elaborate(R"(
package reg_pkg;
  parameter int BlockAw = 5;
  parameter logic [BlockAw-1:0] OffsetA = 5'h4;
  parameter logic [BlockAw-1:0] OffsetB = 5'h14;
  typedef struct packed { logic [15:0] q; } field_t;
  typedef struct packed { field_t mask; logic [3:0] other; } reg2hw_t;
endpackage
package dev_pkg;
  import reg_pkg::OffsetA;
  import reg_pkg::OffsetB;
  parameter int unsigned Span = OffsetB - OffsetA;
  typedef enum logic [2:0] { ASel, BSel, CSel, DSel, ESel, LastSel } sel_e;
endpackage
module sub #(parameter int N = 1) (input logic [N-1:0] a, output logic [N-1:0] b);
  assign b = ~a;
endmodule
module top(input reg_pkg::reg2hw_t reg2hw, input logic [19:0] sel_in, output logic [15:0] swapped,
           output logic [31:0] span, output logic [3:0] picked, output logic [4:0] inverted);
  import dev_pkg::*;
  logic [LastSel-1:0][3:0] sels;
  assign sels = sel_in;
  assign swapped = {<<8{reg2hw.mask.q}};
  assign span = Span;
  assign picked = sels[DSel];
  sub #(.N(int'(LastSel))) u (.a(sel_in[4:0]), .b(inverted));
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned in : {0x00000u, 0x12345u, 0xABCDEu, 0xFFFFFu}) {
    evaluator.SetBus("reg2hw", 20, in);
    evaluator.SetBus("sel_in", 20, in);
    evaluator.Settle();
    const unsigned q = in >> 4;
    EXPECT_EQ(evaluator.GetBus("swapped", 16), ((q & 0xFFu) << 8) | (q >> 8)) << in;
    EXPECT_EQ(evaluator.GetBus("span", 32), 16u);
    EXPECT_EQ(evaluator.GetBus("picked", 4), (in >> 12) & 15u) << in;
    EXPECT_EQ(evaluator.GetBus("inverted", 5), ~in & 31u) << in;
  }
}

// An enumeration whose base is a named signed type, declared in a package, in
// another package or in the compilation unit: the base is written out for
// the engine, and the literals stay signed and of the base's width where
// another package's constants take them (sign-extended, compared signed).
TEST_F(ElaborationLowering, EnumerationsOfANamedSignedBase) {
  Netlist* top = Elaborate(R"(
typedef logic signed [3:0] cu_t;
package base_pkg;
  typedef logic signed [3:0] nib_t;
endpackage
package enum_pkg;
  typedef enum base_pkg::nib_t {PNeg = -2, PZero = 0} p_e;
  typedef enum cu_t {CNeg = -3, CZero = 0} c_e;
endpackage
package use_pkg;
  localparam logic [7:0] PWide = enum_pkg::PNeg;
  localparam logic PLess = enum_pkg::PNeg < enum_pkg::PZero;
  localparam logic [7:0] CWide = enum_pkg::CNeg;
  localparam logic CLess = enum_pkg::CNeg < enum_pkg::CZero;
endpackage
module top(output logic [7:0] p_wide, output logic p_less, output logic [7:0] c_wide, output logic c_less,
           output logic [7:0] c_var);
  enum_pkg::c_e v;
  assign v = enum_pkg::CNeg;
  assign c_var = v;
  assign p_wide = use_pkg::PWide;
  assign p_less = use_pkg::PLess;
  assign c_wide = use_pkg::CWide;
  assign c_less = use_pkg::CLess;
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("p_wide", 8), 0xFEu);
  EXPECT_EQ(evaluator.Get("p_less"), 1);
  EXPECT_EQ(evaluator.GetBus("c_wide", 8), 0xFDu);
  EXPECT_EQ(evaluator.Get("c_less"), 1);
  EXPECT_EQ(evaluator.GetBus("c_var", 8), 0xFDu);
}

// Streams of part-selects: a fixed range, an indexed range up and down, and a
// range of a packed array's elements, which counts whole elements.
TEST_F(ElaborationLowering, StreamsOfPartSelects) {
  Netlist* top = Elaborate(R"(
module top(input logic [15:0] d, input logic [2:0] s, output logic [7:0] fixed, output logic [3:0] up,
           output logic [3:0] down, output logic [7:0] two, output logic [7:0] rows);
  logic [3:0][3:0] m;
  assign m = d;
  assign fixed = {<<{d[15:8]}};
  assign up = {<<{d[s+:4]}};
  assign down = {<<{d[s+7-:4]}};
  assign two = {<<4{d[3:0], d[15:12]}};
  assign rows = {<<4{m[2:1]}};
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  NetlistEvaluator evaluator(top);
  const auto reversed = [](unsigned v, unsigned bits) {
    unsigned out = 0;
    for (unsigned b = 0; b < bits; ++b) out |= ((v >> b) & 1u) << (bits - 1 - b);
    return out;
  };
  for (unsigned d : {0x0000u, 0x1234u, 0xA5C3u, 0xFFFEu})
    for (unsigned s : {0u, 3u, 7u}) {
      evaluator.SetBus("d", 16, d);
      evaluator.SetBus("s", 3, s);
      evaluator.Settle();
      EXPECT_EQ(evaluator.GetBus("fixed", 8), reversed(d >> 8, 8)) << d;
      EXPECT_EQ(evaluator.GetBus("up", 4), reversed((d >> s) & 15u, 4)) << d << " " << s;
      EXPECT_EQ(evaluator.GetBus("down", 4), reversed((d >> (s + 4)) & 15u, 4)) << d << " " << s;
      EXPECT_EQ(evaluator.GetBus("two", 8), ((d >> 12) << 4) | (d & 15u)) << d;
      EXPECT_EQ(evaluator.GetBus("rows", 8), (((d >> 4) & 15u) << 4) | ((d >> 8) & 15u)) << d;
    }
}

// Items of a header or of a function's or task's argument list that start
// with their packed dimensions or signing take the direction before them
// (the first argument an input), as the language says; the engine reads
// such an item only with its direction written out.
TEST_F(ElaborationLowering, ItemsStartingWithTheirDimensionsTakeTheDirectionBefore) {
  Netlist* top = Elaborate(R"(
function automatic [0:0] booth_dot([2:0] sdn, [0:0] y0, [0:0] ym1);
  return ((sdn[2] & y0) | (sdn[1] & ym1)) ^ sdn[0];
endfunction
module top(input [2:0] s, [1:0] y, signed [3:0] v, output o, output signed [5:0] w, output [1:0] t);
  function automatic signed [5:0] widen(input signed [3:0] a, signed [3:0] b);
    widen = a + b;
  endfunction
  task automatic swap([1:0] a, output [1:0] b);
    b = {a[0], a[1]};
  endtask
  assign o = booth_dot(s, y[1], y[0]);
  assign w = widen(v, v);
  always_comb swap(y, t);
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (unsigned s = 0; s < 8; ++s) {
    for (unsigned y = 0; y < 4; ++y) {
      for (unsigned v : {0u, 3u, 7u, 8u, 15u}) {
        evaluator.SetBus("s", 3, s);
        evaluator.SetBus("y", 2, y);
        evaluator.SetBus("v", 4, v);
        evaluator.Settle();
        const unsigned dot = (((s >> 2) & (y >> 1)) | ((s >> 1) & y & 1)) ^ (s & 1);
        EXPECT_EQ(unsigned(evaluator.Get("o")), dot & 1) << s << " " << y;
        const int signed_v = v >= 8 ? int(v) - 16 : int(v);
        EXPECT_EQ(evaluator.GetBus("w", 6), unsigned(2 * signed_v) & 63u) << v;
        EXPECT_EQ(evaluator.GetBus("t", 2), ((y & 1u) << 1) | (y >> 1)) << y;
      }
    }
  }
}

// A conditional operator inside an index or a range of a flattened packed
// array keeps its colon: only the colon after it splits the range.
TEST_F(ElaborationLowering, ConditionalOperatorsInsideIndexesAndRanges) {
  Netlist* top = Elaborate(R"(
module top #(parameter R = 3) (input logic [R-1:0][1:0][3:0] outs, input logic [1:0][R-1:0][3:0] ver,
                               input logic [7:0] bits, input logic pick,
                               output logic [R-1:0][1:0][3:0] ins, output logic [2:0] part);
  for (genvar r = 0; r < R; r++) begin : row
    for (genvar d = 0; d < 2; d++) begin : dir
      assign ins[r][d] = (r == R-1) ? ver[d][r] : outs[(r == R-1) ? r : r+1][d ? 0 : 1];
    end
  end
  assign part = bits[pick ? 7 : 4 -: 3];
endmodule
)", "top");
  ASSERT_TRUE(ElaboratedCleanly(top));
  ASSERT_TRUE(top->FlattenAllInstances("."));
  NetlistEvaluator evaluator(top);
  for (uint64_t seed : {0x0ULL, 0x123456ULL, 0xFEDCBAULL, 0xA5A5A5ULL}) {
    for (unsigned pick = 0; pick < 2; ++pick) {
      const unsigned outs = unsigned(seed & 0xFFFFFF), ver = unsigned((seed * 7) & 0xFFFFFF), bits = unsigned(seed >> 4) & 255;
      evaluator.SetBus("outs", 24, outs);
      evaluator.SetBus("ver", 24, ver);
      evaluator.SetBus("bits", 8, bits);
      evaluator.Set("pick", int(pick));
      evaluator.Settle();
      unsigned expected = 0;
      for (unsigned r = 0; r < 3; ++r)
        for (unsigned d = 0; d < 2; ++d) {
          const unsigned nibble = r == 2 ? (ver >> (12 * d + 4 * r)) & 15 : (outs >> (8 * (r + 1) + 4 * (1 - d))) & 15;
          expected |= nibble << (8 * r + 4 * d);
        }
      EXPECT_EQ(evaluator.GetBus("ins", 24), expected) << seed;
      EXPECT_EQ(evaluator.GetBus("part", 3), (bits >> (pick ? 5 : 2)) & 7u) << bits << " " << pick;
    }
  }
}
