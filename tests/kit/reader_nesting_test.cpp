// Deep nesting as generated code writes it: both readers take thousands of
// levels, and on a thread with little stack they stop with a diagnostic
// instead of overflowing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/nesting_stack.h"
#include "support/verilog_test_fixture.h"
#include "support/vhdl_test_support.h"
#include "verific/verilog/VeriParser.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using kit_test::kNestingStack;
using kit_test::on_stack;

namespace {

constexpr int kGeneratedDepth = 5000;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The text is made when its case runs: the test framework copies its
// parameters at every start of the test program.
struct NESTED {
  const char* name;
  std::string (*text)();
};

const NESTED kNestedVerilog[] = {
    {"parentheses",
     [] {
       return "module m; localparam P = " + repeated("(", kGeneratedDepth) + "1" + repeated(" + 1)", kGeneratedDepth) +
              ";\nendmodule\n";
     }},
    {"concatenations",
     [] {
       return "module m; wire [9:0] w = " + repeated("{1'b0, ", kGeneratedDepth) + "1'b1" +
              repeated("}", kGeneratedDepth) + ";\nendmodule\n";
     }},
    {"blocks",
     [] {
       return "module m; initial " + repeated("begin ", kGeneratedDepth) + repeated("end ", kGeneratedDepth) +
              "\nendmodule\n";
     }},
};

constexpr size_t kSmallStack = 256 * 1024;

}  // namespace

class VerilogNestingTest : public VerilogTest, public ::testing::WithParamInterface<NESTED> {};

TEST_P(VerilogNestingTest, GeneratedDepthIsReadAndASmallStackGetsADiagnostic) {
  const std::string text = GetParam().text();
  unsigned result = 2;
  on_stack(kNestingStack, [&] { result = Analyze(text); });
  EXPECT_EQ(result, 1u) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_NE(Unit("m"), nullptr);
  messages.Clear();
  result = 2;
  on_stack(kSmallStack, [&] { result = Analyze(text); });
  EXPECT_EQ(result, 0u);
  // The stack stopped it, not the nesting limit, and the message says so.
  EXPECT_EQ(messages.Count("VERI-1244"), 0u);
  ASSERT_EQ(messages.Count("VERI-9002"), 1u);
  EXPECT_NE(messages.Find("VERI-9002")->text.find("too deeply nested"), std::string::npos);
}

class VerilogNestingLimitTest : public VerilogTest {};

TEST_F(VerilogNestingLimitTest, NestingPastTheLimitNamesTheLimitAndLessIsRead) {
  // Expression levels take little stack: the limit, not the stack, stops
  // parentheses nested just past it on a thread of the usual size.
  const auto parentheses = [](int depth) {
    return "module m; localparam P = " + repeated("(", depth) + "1" + repeated(" + 1)", depth) + ";\nendmodule\n";
  };
  struct DEPTH {
    int depth;
    unsigned units;
    const char* id;
  };
  for (const DEPTH& c : {DEPTH{int(VeriParser::kMaxDepth) - 10, 1, nullptr},
                         DEPTH{int(VeriParser::kMaxDepth) + 1, 0, "VERI-1244"}}) {
    messages.Clear();
    unsigned result = 2;
    on_stack(kNestingStack, [&] { result = Analyze(parentheses(c.depth)); });
    EXPECT_EQ(result, c.units) << c.depth << ::testing::PrintToString(messages.IdsAndLines());
    if (c.id) {
      ASSERT_EQ(messages.Count(c.id), 1u) << c.depth;
      EXPECT_NE(messages.Find(c.id)->text.find("limit of 10000"), std::string::npos);
    }
  }
}

TEST_F(VerilogNestingLimitTest, ALoneOperandOfAStatementCountsAsDeepAsAnyOther) {
  // Statements are only checked, and a lone name there is taken quickly; it
  // still counts one level, as a prefixed name does.
  const auto statement = [](int depth, const char* operand) {
    return "module m;\n  always @* y = " + repeated("(", depth) + operand + repeated(")", depth) + ";\nendmodule\n";
  };
  std::vector<bool> refused;
  for (int depth = int(VeriParser::kMaxDepth) - 6; depth <= int(VeriParser::kMaxDepth); ++depth) {
    std::vector<std::string> found[2];
    for (int prefixed = 0; prefixed < 2; ++prefixed) {
      messages.Clear();
      on_stack(kNestingStack, [&] { Analyze(statement(depth, prefixed ? "-a" : "a")); });
      found[prefixed] = messages.IdsAndLines();
    }
    EXPECT_EQ(found[0], found[1]) << depth;
    refused.push_back(!found[1].empty());
  }
  // The limit falls inside the depths tried.
  EXPECT_FALSE(refused.front());
  EXPECT_TRUE(refused.back());
}

INSTANTIATE_TEST_SUITE_P(Cases, VerilogNestingTest, ::testing::ValuesIn(kNestedVerilog),
                         [](const auto& info) { return std::string(info.param.name); });

class VhdlNestingTest : public vhdl_test::VhdlTest {};

TEST_F(VhdlNestingTest, GeneratedDepthIsReadAndASmallStackGetsASyntaxError) {
  const std::string text = "package p is constant c : integer := " + repeated("(", kGeneratedDepth) + "1" +
                           repeated(" + 1)", kGeneratedDepth) + ";\nend;\n";
  {
    kit_test::MessageCapture messages;
    unsigned result = 2;
    on_stack(kNestingStack, [&] { result = Analyze(text); });
    EXPECT_EQ(result, 1u) << ::testing::PrintToString(messages.IdsAndLines());
    EXPECT_NE(Unit("p"), nullptr);
  }
  kit_test::MessageCapture messages;
  unsigned result = 2;
  on_stack(kSmallStack, [&] { result = Analyze(text, 0, "small.vhd"); });
  EXPECT_EQ(result, 0u);
  EXPECT_FALSE(messages.Errors().empty());
}
