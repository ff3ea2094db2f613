// Elaborated netlists of small designs: each kind of engine cell lands on
// the database's views as the table says, and the kit netlist computes what
// the engine's own evaluation of the source computes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/support/elaboration_fixture.h"
#include "kit/support/netlist_evaluator.h"
#include "support/sanitizer_build.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"

using namespace Verific;

namespace {

const char* const kOperators = R"(
module ops (input [7:0] a, input [7:0] b, input [2:0] k, input s,
            output [7:0] y_and, y_or, y_xor, y_xnor, y_not, y_add, y_sub, y_neg, y_mul, y_div, y_mod,
            output [7:0] y_shl, y_shr, y_sshr, y_mux, y_pm, y_part,
            output y_lt, y_le, y_gt, y_ge, y_eq, y_ne, y_slt, y_rand, y_ror, y_rxor, y_lnot, y_land, y_lor);
  assign y_and = a & b;
  assign y_or = a | b;
  assign y_xor = a ^ b;
  assign y_xnor = a ~^ b;
  assign y_not = ~a;
  assign y_add = a + b;
  assign y_sub = a - b;
  assign y_neg = -a;
  assign y_mul = a * b;
  assign y_div = a / b;
  assign y_mod = a % b;
  assign y_shl = a << k;
  assign y_shr = a >> k;
  assign y_sshr = $signed(a) >>> k;
  assign y_mux = s ? a : b;
  reg [7:0] pm;
  always @* case (k)
    3'd0: pm = a;
    3'd1: pm = b;
    3'd2: pm = a + 8'd1;
    3'd5: pm = b - 8'd1;
    default: pm = 8'h5a;
  endcase
  assign y_pm = pm;
  assign y_part = {4'b0, a[k +: 4]};
  assign y_lt = a < b;
  assign y_le = a <= b;
  assign y_gt = a > b;
  assign y_ge = a >= b;
  assign y_eq = a == b;
  assign y_ne = a != b;
  assign y_slt = $signed(a) < $signed(b);
  assign y_rand = &a;
  assign y_ror = |b;
  assign y_rxor = ^a;
  assign y_lnot = !a;
  assign y_land = a && b;
  assign y_lor = a || s;
endmodule
)";

struct OUTPUT {
  const char* name;
  unsigned width;
};

const OUTPUT kOperatorOutputs[] = {
    {"y_and", 8}, {"y_or", 8},  {"y_xor", 8},  {"y_xnor", 8}, {"y_not", 8},  {"y_add", 8},  {"y_sub", 8},
    {"y_neg", 8}, {"y_mul", 8}, {"y_div", 8},  {"y_mod", 8},  {"y_shl", 8},  {"y_shr", 8},  {"y_sshr", 8},
    {"y_mux", 8}, {"y_pm", 8},  {"y_part", 8}, {"y_lt", 1},   {"y_le", 1},   {"y_gt", 1},   {"y_ge", 1},
    {"y_eq", 1},  {"y_ne", 1},  {"y_slt", 1},  {"y_rand", 1}, {"y_ror", 1},  {"y_rxor", 1}, {"y_lnot", 1},
    {"y_land", 1}, {"y_lor", 1},
};

const std::vector<std::map<std::string, uint64_t>> kVectors = {
    {{"a", 0x35}, {"b", 0x07}, {"k", 2}, {"s", 0}},
    {{"a", 0xF0}, {"b", 0xF0}, {"k", 5}, {"s", 1}},
    {{"a", 0x81}, {"b", 0x13}, {"k", 1}, {"s", 0}},
    {{"a", 0x00}, {"b", 0xFF}, {"k", 7}, {"s", 1}},
};

uint64_t read_output(NetlistEvaluator& evaluator, const OUTPUT& output) {
  return output.width == 1 ? uint64_t(evaluator.Get(output.name)) : evaluator.GetBus(output.name, output.width);
}

// The netlist's outputs against the engine's own evaluation of the source
// text, vector by vector (inputs of one bit by name, the others of the width
// given, else 8 bits).
void expect_what_the_engine_computes(Netlist* netlist, const std::string& text, const char* top,
                                     const std::vector<std::map<std::string, uint64_t>>& vectors,
                                     const std::vector<OUTPUT>& outputs,
                                     const std::map<std::string, unsigned>& input_widths) {
  std::vector<std::string> names;
  for (const OUTPUT& output : outputs) names.push_back(output.name);
  const auto reference = EngineEvaluate(text, top, vectors, names);
  ASSERT_EQ(reference.size(), vectors.size());
  NetlistEvaluator evaluator(netlist);
  for (size_t v = 0; v < vectors.size(); ++v) {
    for (const auto& [name, value] : vectors[v]) {
      const auto width = input_widths.find(name);
      if (width != input_widths.end() && width->second == 1) evaluator.Set(name.c_str(), int(value));
      else evaluator.SetBus(name.c_str(), width == input_widths.end() ? 8 : width->second, unsigned(value));
    }
    evaluator.Settle();
    for (const OUTPUT& output : outputs)
      EXPECT_EQ(read_output(evaluator, output), reference[v].at(output.name)) << output.name << " vector " << v;
  }
}

// Case items that overlap where s is 11?? (the first and the second) and
// where s is 0011 (the first and the third), as a plain, a priority and a
// unique case; a casez item reads ? as any bit.
const char* const kOverlappingItems = R"(
module pick (input [3:0] s, input [1:0] a, b, c, d,
             output reg [1:0] y_plain, output reg [1:0] y_priority, output reg [1:0] y_unique,
             output reg [1:0] y_exclusive);
  always @* casez (s) 4'b1?0?, 4'b0011: y_plain = a; 4'b11??: y_plain = b; 4'b00?1: y_plain = d;
                      default: y_plain = c; endcase
  always @* priority casez (s) 4'b1?0?, 4'b0011: y_priority = a; 4'b11??: y_priority = b;
                               4'b00?1: y_priority = d; default: y_priority = c; endcase
  always @* unique casez (s) 4'b1?0?, 4'b0011: y_unique = a; 4'b11??: y_unique = b; 4'b00?1: y_unique = d;
                             default: y_unique = c; endcase
  always @* unique case (s) 4'd1: y_exclusive = a; 4'd2, 4'd9: y_exclusive = b; 4'd3: y_exclusive = d;
                            default: y_exclusive = c; endcase
endmodule
)";

// The value of the first item whose pattern matches s (a: 0, b: 1, c: 2, d: 3).
unsigned first_matching_item(unsigned s) {
  const auto matches = [s](const char* pattern) {
    for (unsigned k = 0; k < 4; ++k)
      if (pattern[k] != '?' && unsigned(pattern[k] - '0') != ((s >> (3 - k)) & 1)) return false;
    return true;
  };
  if (matches("1?0?") || matches("0011")) return 0;
  if (matches("11??")) return 1;
  if (matches("00?1")) return 3;
  return 2;
}

}  // namespace

using ElaboratedCells = ElaborationTest;

// Verilog takes the first matching item of a case; a unique case allows any
// matching one, and the netlist takes the first there as well.
TEST_F(ElaboratedCells, OverlappingCaseItemsGiveTheFirstMatchingItem) {
  Netlist* pick = Elaborate(kOverlappingItems, "pick");
  ASSERT_NE(pick, nullptr) << ::testing::PrintToString(Reported());
  // Only the unique case's overlapping items share a priority selector per
  // bit; items that exclude each other make selectors.
  EXPECT_EQ(Count(pick, OPER_PRIO_SELECTOR), 2u);
  NetlistEvaluator evaluator(pick);
  const char* const inputs[] = {"a", "b", "c", "d"};
  for (unsigned k = 0; k < 4; ++k) evaluator.SetBus(inputs[k], 2, k);
  for (unsigned s = 0; s < 16; ++s) {
    evaluator.SetBus("s", 4, s);
    evaluator.Settle();
    for (const char* output : {"y_plain", "y_priority", "y_unique"})
      EXPECT_EQ(evaluator.GetBus(output, 2), first_matching_item(s)) << output << " s=" << s;
    const unsigned exclusive = s == 1 ? 0 : s == 2 || s == 9 ? 1 : s == 3 ? 3 : 2;
    EXPECT_EQ(evaluator.GetBus("y_exclusive", 2), exclusive) << "s=" << s;
  }
}

TEST_F(ElaboratedCells, OperatorsLandOnTheTableViewsAndComputeWhatTheEngineComputes) {
  Netlist* ops = Elaborate(kOperators, "ops");
  ASSERT_NE(ops, nullptr) << ::testing::PrintToString(Reported());
  // One view family per engine cell kind.
  for (unsigned type : std::initializer_list<unsigned>{OPER_ADDER, OPER_MULTIPLIER, OPER_DIVIDER, OPER_REMAINDER, OPER_SHIFT_LEFT, OPER_SHIFT_RIGHT,
                        OPER_LESSTHAN, OPER_REDUCE_AND, OPER_REDUCE_OR, OPER_REDUCE_XOR, OPER_REDUCE_NOR,
                        OPER_SELECTOR, OPER_WIDE_MUX, unsigned(PRIM_MUX), unsigned(PRIM_XNOR), unsigned(PRIM_INV)})
    EXPECT_GT(Count(ops, type), 0u) << "kind " << type;
  // Equality is xnor per bit under a reduce-and; inequality a reduce-nand.
  EXPECT_GT(Count(ops, OPER_REDUCE_NAND), 0u);

  expect_what_the_engine_computes(ops, kOperators, "ops", kVectors,
                                  std::vector<OUTPUT>(std::begin(kOperatorOutputs), std::end(kOperatorOutputs)),
                                  {{"s", 1}, {"k", 3}});
}

// A chain of `count` operands joined by op, the k-th operand made by term(k).
std::string chain(const char* op, size_t count, const std::function<std::string(size_t)>& term) {
  std::string text = term(0);
  for (size_t k = 1; k < count; ++k) text += std::string(" ") + op + " " + term(k);
  return text;
}

std::string cycle(const std::vector<std::string>& terms, size_t k) { return terms[k % terms.size()]; }

// Long chains of one associative operator reach the engine as balanced
// trees: the netlist computes what the engine computes from the chain as
// written, for literals of mixed sizes and signs under +, *, and operands of
// other widths, tighter operators, comparisons before them and conditionals
// around them under the bitwise and logical operators, a first term in
// parentheses after an assignment, `?`, `:` or a comma. A chain of 65,536
// literals elaborates; an expression the engine would nest too deep (a chain
// that cannot be regrouped, groups within groups) is refused at its line.
TEST_F(ElaboratedCells, LongChainsComputeWhatTheEngineComputesFromTheChainAsWritten) {
  constexpr size_t n = 300;
  auto each = [](const char* op, std::vector<std::string> terms) {
    return chain(op, n, [terms](size_t k) { return cycle(terms, k); });
  };
  const std::string text =
      "module chains (input [7:0] a, input [7:0] b, input [3:0] c, input s,\n"
      "  output [11:0] y_add, output [15:0] y_mul, output [7:0] y_and, y_or, y_xor, y_xnor, y_cond, y_proc,\n"
      "  output y_land, y_lor, y_cmp, output [7:0] y_group, y_arms, y_proc_group, output [15:0] y_cat);\n"
      "  assign y_add = " + each("+", {"4'sd7", "8'hF0", "3", "12'd100", "5'b10101"}) + ";\n"
      "  assign y_mul = " + each("*", {"3", "1", "2'sd1", "7", "16'd5"}) + ";\n"
      "  assign y_and = " + each("&", {"~a", "b", "c", "a + b", "8'hF7", "8'hFF"}) + ";\n"
      "  assign y_or = " + each("|", {"a & b", "c", "b << 1", "8'h00"}) + ";\n"
      "  assign y_xor = " + each("^", {"a", "b", "c", "a[3:0]", "~b", "a"}) + ";\n"
      "  assign y_xnor = " + each("~^", {"a", "b", "c"}) + ";\n"
      "  assign y_land = " + each("&&", {"a[0]", "b != 0", "s", "|c", "1'b1"}) + ";\n"
      "  assign y_lor = " + each("||", {"a == 8'd3", "b[7]", "c < 4", "1'b0"}) + ";\n"
      "  assign y_cmp = a == b | " + each("|", {"c[0]", "s"}) + ";\n"
      "  assign y_cond = s ? " + each("^", {"a", "b", "c", "8'h3C"}) + " : b;\n"
      "  reg [7:0] r;\n"
      "  always @* if (s) r = " + each("|", {"a & 8'h0F", "c"}) + "; else r = 8'h00;\n"
      "  assign y_proc = r;\n"
      "  assign y_group = " + each("^", {"(a + b)", "(a - c)", "b"}) + ";\n"
      "  assign y_arms = s ? " + each("|", {"(a & c)", "b"}) + " : " + each("^", {"(b >> 1)", "a"}) + ";\n"
      "  assign y_cat = {b, " + each("&", {"(a | c)", "~b"}) + "};\n"
      "  reg [7:0] q;\n"
      "  always @* q = " + each("^", {"(a ^ c)", "b", "(b + 1)"}) + ";\n"
      "  assign y_proc_group = q;\n"
      "endmodule\n";
  const std::vector<OUTPUT> outputs = {{"y_add", 12}, {"y_mul", 16}, {"y_and", 8},  {"y_or", 8},
                                       {"y_xor", 8},  {"y_xnor", 8}, {"y_cond", 8}, {"y_proc", 8},
                                       {"y_land", 1}, {"y_lor", 1},  {"y_cmp", 1},  {"y_group", 8},
                                       {"y_arms", 8}, {"y_cat", 16}, {"y_proc_group", 8}};
  const std::vector<std::map<std::string, uint64_t>> vectors = {{{"a", 0x5A}, {"b", 0xC3}, {"c", 9}, {"s", 1}},
                                                                {{"a", 0xFF}, {"b", 0x00}, {"c", 0}, {"s", 0}},
                                                                {{"a", 0x01}, {"b", 0x80}, {"c", 15}, {"s", 1}},
                                                                {{"a", 0x03}, {"b", 0x03}, {"c", 2}, {"s", 0}}};
  Netlist* chains = Elaborate(text, "chains");
  ASSERT_NE(chains, nullptr) << ::testing::PrintToString(Reported());
  expect_what_the_engine_computes(chains, text, "chains", vectors, outputs, {{"s", 1}, {"c", 4}});

  TearDown();
  SetUp();
  Netlist* sum = Elaborate("module sum(output [31:0] y);\n  assign y = " +
                               chain("+", 65536, [](size_t) { return std::string("1"); }) + ";\nendmodule\n",
                           "sum");
  ASSERT_NE(sum, nullptr) << ::testing::PrintToString(Reported());
  NetlistEvaluator total(sum);
  total.Settle();
  EXPECT_EQ(total.GetBus("y", 32), 65536u);

  // Nested past what the engine takes (it crashes within a stack of 8 MiB).
  const std::string too_deep[] = {chain("-", 5000, [](size_t) { return std::string("1"); }),
                                  std::string(4500, '(') + "1" + std::string(4500, ')') + " + 1",
                                  chain("+ (", 4501, [](size_t) { return std::string("1"); }) + std::string(4500, ')')};
  for (const std::string& expression : too_deep) {
    TearDown();
    SetUp();
    messages.Clear();
    EXPECT_EQ(Elaborate("module deep(output [31:0] y);\n  assign y = " + expression + ";\nendmodule\n", "deep"), nullptr);
    // A sanitizer build's larger stack frames may run the reader's own stack
    // check short on nested groups first: refused at the line all the same.
    const bool nested = expression.find('(') != std::string::npos;
    const std::vector<std::string> reported = Reported();
    if (nested && kAddressSanitizerBuild && reported == std::vector<std::string>{"VERI-9002@2"}) continue;
    EXPECT_EQ(reported, std::vector<std::string>{"VERI-9211@2"});
  }
}

// Selects into a vector of 2^17 bits, more positions than one multiplexer
// takes: a window picked by the select's high bits, then the bit in it by
// its low bits. The vector repeats x1 between x0 and x2, so the positions
// near both ends and across the window borders tell every bit apart; a
// signed select reaches below the vector's start.
TEST_F(ElaboratedCells, SelectsPastOneMultiplexerComputeWhatTheEngineComputes) {
  const std::string text =
      "module far(input [31:0] x0, input [31:0] x1, input [31:0] x2, input [16:0] at, input signed [17:0] from,\n"
      "           output y_bit, output [7:0] y_part, output [6:0] y_down, output [7:0] y_signed);\n"
      "  wire [131071:0] v = {x2, {4094{x1}}, x0};\n"
      "  assign y_bit = v[at];\n"
      "  assign y_part = v[at +: 8];\n"
      "  assign y_down = v[at -: 7];\n"
      "  assign y_signed = v[from +: 8];\n"
      "endmodule\n";
  std::vector<std::map<std::string, uint64_t>> vectors;
  const std::pair<uint64_t, uint64_t> places[] = {{6, 0x3FFF9},  {7, 0x3FFFC}, {30, 0},     {31, 1},    {33, 29},
                                                   {255, 255},   {256, 32},    {511, 60},   {65535, 3}, {65536, 100},
                                                   {70001, 511}, {131040, 24}, {131064, 512}, {131063, 0x3FFFE}};
  for (const auto& [at, from] : places)
    vectors.push_back({{"x0", 0x89ABCDEF}, {"x1", 0x5A0FF0A5}, {"x2", 0x13579BDF}, {"at", at}, {"from", from}});
  Netlist* far = Elaborate(text, "far");
  ASSERT_TRUE(ElaboratedCleanly(far));
  expect_what_the_engine_computes(far, text, "far", vectors, {{"y_bit", 1}, {"y_part", 8}, {"y_down", 7}, {"y_signed", 8}},
                                  {{"x0", 32}, {"x1", 32}, {"x2", 32}, {"at", 17}, {"from", 18}});
}

TEST_F(ElaboratedCells, RegistersAndLatchesUseTheFlipFlopAndSetResetViews) {
  Netlist* regs = Elaborate(R"(
module regs (input clk, input rst, input set, input d, input en,
             output reg q_dff, output reg q_adff, output reg q_adff1, output reg q_dffe, output reg q_latch,
             output reg q_sr);
  always @(posedge clk) q_dff <= d;
  always @(posedge clk or posedge rst) if (rst) q_adff <= 1'b0; else q_adff <= d;
  always @(posedge clk or posedge rst) if (rst) q_adff1 <= 1'b1; else q_adff1 <= d;
  always @(posedge clk) if (en) q_dffe <= d;
  always @* if (en) q_latch = d;
  always @(posedge clk or posedge rst or posedge set)
    if (rst) q_sr <= 1'b0; else if (set) q_sr <= 1'b1; else q_sr <= d;
endmodule
)", "regs");
  ASSERT_NE(regs, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_EQ(Count(regs, PRIM_DFF), 2u);
  EXPECT_EQ(Count(regs, PRIM_DFFRS), 3u);
  EXPECT_EQ(Count(regs, PRIM_DLATCHRS), 1u);
  EXPECT_EQ(Count(regs, PRIM_DLATCH), 0u);  // plain latches are not a view the converters take
  // Registers are named after what they drive.
  ASSERT_NE(regs->FindInstance("q_adff1"), nullptr);
  EXPECT_EQ(regs->FindInstance("q_adff1")->View()->Type(), unsigned(PRIM_DFFRS));

  NetlistEvaluator evaluator(regs);
  struct STEP {
    int rst, set, d, en;
    bool clock;
    int q_dff, q_adff, q_adff1, q_dffe, q_latch, q_sr;
  };
  const STEP steps[] = {
      {1, 0, 0, 0, false, 0, 0, 1, 0, 0, 0},  // asynchronous reset acts at once
      {0, 0, 1, 1, true, 1, 1, 1, 1, 1, 1},
      {0, 0, 0, 0, true, 0, 0, 0, 1, 1, 0},  // enable low: q_dffe and the latch hold
      {0, 1, 0, 0, false, 0, 0, 0, 1, 1, 1},  // asynchronous set
  };
  for (const STEP& step : steps) {
    evaluator.Set("rst", step.rst);
    evaluator.Set("set", step.set);
    evaluator.Set("d", step.d);
    evaluator.Set("en", step.en);
    if (step.clock) evaluator.ClockEdge();
    else evaluator.Settle();
    EXPECT_EQ(evaluator.Get("q_dff"), step.q_dff);
    EXPECT_EQ(evaluator.Get("q_adff"), step.q_adff);
    EXPECT_EQ(evaluator.Get("q_adff1"), step.q_adff1);
    EXPECT_EQ(evaluator.Get("q_dffe"), step.q_dffe);
    EXPECT_EQ(evaluator.Get("q_latch"), step.q_latch);
    EXPECT_EQ(evaluator.Get("q_sr"), step.q_sr);
  }
}

// A flip-flop with a clear and a preset on the same bit, each of either
// polarity, the clear first in the source: in every combination of the two
// controls, with and without a clock edge, the clear wins, the preset acts
// alone, and the clock takes the data only while both are inactive.
TEST_F(ElaboratedCells, ClearKeepsItsPriorityOverPresetOnOneBit) {
  struct POLARITY {
    bool clear_low, preset_low;
  };
  for (const POLARITY p : {POLARITY{false, false}, POLARITY{false, true}, POLARITY{true, false}, POLARITY{true, true}}) {
    const std::string clear = p.clear_low ? "!c" : "c", preset = p.preset_low ? "!p" : "p";
    const std::string text = std::string("module sr (input clk, input c, input p, input d, output reg q);\n") +
                             "  always @(posedge clk or " + (p.clear_low ? "negedge" : "posedge") + " c or " +
                             (p.preset_low ? "negedge" : "posedge") + " p)\n    if (" + clear +
                             ") q <= 1'b0; else if (" + preset + ") q <= 1'b1; else q <= d;\nendmodule\n";
    Netlist* sr = Elaborate(text.c_str(), "sr");
    ASSERT_NE(sr, nullptr) << text << ::testing::PrintToString(Reported());
    NetlistEvaluator evaluator(sr);
    const auto drive = [&](int clear_on, int preset_on, int d, bool clock) {
      evaluator.Set("c", clear_on ^ int(p.clear_low));
      evaluator.Set("p", preset_on ^ int(p.preset_low));
      evaluator.Set("d", d);
      if (clock) evaluator.ClockEdge();
      else evaluator.Settle();
    };
    for (int combination = 0; combination < 16; ++combination) {
      const int clear_on = combination & 1, preset_on = (combination >> 1) & 1, d = (combination >> 2) & 1;
      const bool clock = combination & 8;
      drive(0, 0, !d, true);  // a known state opposite to the data
      drive(clear_on, preset_on, d, clock);
      const int expected = clear_on ? 0 : preset_on ? 1 : clock ? d : !d;
      EXPECT_EQ(evaluator.Get("q"), expected) << text << " clear " << clear_on << " preset " << preset_on << " d " << d
                                              << " clock " << clock;
    }
  }
}

// Registers that two or three asynchronous controls load with different
// values, each control of either polarity: in every combination of held
// controls, with and without a clock edge, the control the source tests
// first wins (set first or reset first, a bit or a vector of mixed
// constants), with no warning; the clock takes the data only while none is
// held.
TEST_F(ElaboratedCells, AsynchronousControlsKeepTheSourceOrder) {
  struct CONTROL {
    const char* name;
    bool low;
    unsigned value;
  };
  const struct {
    const char* name;
    unsigned width;
    std::vector<CONTROL> controls;  // in the source's order
  } cases[] = {
      {"set_first", 1, {{"s", false, 1}, {"r", false, 0}}},
      {"reset_first_low", 1, {{"r", true, 0}, {"s", false, 1}}},
      {"set_first_low", 1, {{"s", true, 1}, {"r", true, 0}}},
      {"reset_first_vector", 8, {{"r", false, 0x00}, {"s", false, 0xFF}}},
      {"mixed_constants", 8, {{"r", false, 0xA5}, {"s", true, 0x0F}}},
      {"three_controls", 8, {{"c", false, 0x00}, {"s", false, 0x3C}, {"r", true, 0xC3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned mask = (1u << c.width) - 1;
    const std::string range = c.width > 1 ? "[" + std::to_string(c.width - 1) + ":0] " : "";
    std::string text = "module top (input clk, input " + range + "d";
    std::string events = "posedge clk", chain;
    for (const CONTROL& control : c.controls) {
      text += std::string(", input ") + control.name;
      // The sensitivity list in the opposite order, so only the if/else chain tells the priority.
      events = std::string(control.low ? "negedge " : "posedge ") + control.name + " or " + events;
      chain += std::string("if (") + (control.low ? "!" : "") + control.name + ") q <= " + std::to_string(c.width) +
               "'d" + std::to_string(control.value) + "; else ";
    }
    text += ", output reg " + range + "q);\n  always @(" + events + ")\n    " + chain + "q <= d;\nendmodule\n";
    Netlist* top = Elaborate(text.c_str(), "top");
    ASSERT_NE(top, nullptr) << text << ::testing::PrintToString(Reported());
    EXPECT_TRUE(Reported().empty()) << text << ::testing::PrintToString(Reported());
    NetlistEvaluator evaluator(top);
    const auto drive = [&](unsigned held, unsigned d, bool clock) {
      for (size_t k = 0; k < c.controls.size(); ++k)
        evaluator.Set(c.controls[k].name, int((held >> k) & 1) ^ int(c.controls[k].low));
      if (c.width == 1) evaluator.Set("d", int(d));
      else evaluator.SetBus("d", c.width, d);
      if (clock) evaluator.ClockEdge();
      else evaluator.Settle();
    };
    const unsigned combinations = 1u << c.controls.size();
    for (unsigned held = 0; held < combinations; ++held)
      for (const bool clock : {false, true}) {
        const unsigned d = 0x96 & mask, before = ~d & mask;
        drive(0, before, true);  // a known state other than the data
        drive(held, d, clock);
        unsigned expected = clock ? d : before;
        for (size_t k = c.controls.size(); k-- > 0;)
          if ((held >> k) & 1) expected = c.controls[k].value;
        const unsigned q = c.width == 1 ? unsigned(evaluator.Get("q")) : evaluator.GetBus("q", c.width);
        EXPECT_EQ(q, expected) << text << " held " << held << " clock " << clock;
      }
  }
}

// A control that loads a signal sits in the order like one that loads a
// constant, and a control that leaves some bits as they are keeps them,
// also at the clock edge, while it wins.
TEST_F(ElaboratedCells, AsynchronousLoadsAndHeldBitsKeepTheSourceOrder) {
  Netlist* top = Elaborate(R"(module top (input clk, input r, input l, input s, input [3:0] a, input [3:0] d,
           output reg [3:0] q, output reg [3:0] p);
  always @(posedge clk or posedge s or posedge l or posedge r)
    if (r) q <= 4'h0; else if (l) q <= a; else if (s) q <= 4'hF; else q <= d;
  always @(posedge clk or posedge r or posedge s)
    if (s) p[1:0] <= 2'b11; else if (r) p <= 4'h0; else p <= d;
endmodule
)", "top");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_TRUE(Reported().empty()) << ::testing::PrintToString(Reported());
  NetlistEvaluator evaluator(top);
  for (unsigned held = 0; held < 8; ++held)
    for (const bool clock : {false, true}) {
      const unsigned r = held & 1, l = (held >> 1) & 1, s = (held >> 2) & 1;
      evaluator.Set("r", 0);
      evaluator.Set("l", 0);
      evaluator.Set("s", 0);
      evaluator.SetBus("d", 4, 0x6);
      evaluator.ClockEdge();  // q and p are 0110
      evaluator.Set("r", int(r));
      evaluator.Set("l", int(l));
      evaluator.Set("s", int(s));
      evaluator.SetBus("a", 4, 0x5);
      evaluator.SetBus("d", 4, 0x9);
      if (clock) evaluator.ClockEdge();
      else evaluator.Settle();
      const unsigned free = clock ? 0x9 : 0x6;
      const unsigned q = r ? 0x0 : l ? 0x5 : s ? 0xF : free;
      const unsigned p = s ? 0x4 | 0x3 : r ? 0x0 : free;  // while s wins, p[3:2] keep 01
      EXPECT_EQ(evaluator.GetBus("q", 4), q) << "held " << held << " clock " << clock;
      EXPECT_EQ(evaluator.GetBus("p", 4), p) << "held " << held << " clock " << clock;
    }
}

TEST_F(ElaboratedCells, ThreeStateDriversShareTheBus) {
  Netlist* bus = Elaborate(R"(
module bus (input [3:0] a, input [3:0] b, input sel, output [3:0] y);
  assign y = sel ? a : 4'bz;
  assign y = !sel ? b : 4'bz;
endmodule
)", "bus");
  ASSERT_NE(bus, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_EQ(Count(bus, PRIM_TRI), 8u);
  Net* y0 = bus->FindNet("y[0]");
  ASSERT_NE(y0, nullptr);
  unsigned drivers = 0;
  for (PortRef* pin : y0->PortRefs()) drivers += pin->GetInst()->View()->Type() == PRIM_TRI;
  EXPECT_EQ(drivers, 2u);
  NetlistEvaluator evaluator(bus);
  evaluator.SetBus("a", 4, 0x9);
  evaluator.SetBus("b", 4, 0x6);
  evaluator.Set("sel", 0);
  evaluator.Settle();
  EXPECT_EQ(evaluator.GetBus("y", 4), 0x6u);
}
