/*
 * Covers the entry point that analyzes a standalone expression. Print parses the text with
 * AnalyzeExpressionText, writes it back with PrintText and releases the tree; a null result is
 * shown as "<null>". The cases check the printed form, failure on non-expressions, dialect gating
 * of VHDL-2008 forms, and the file name used in diagnostics.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/kit_test_support.h"
#include "support/vhdl_test_support.h"
#include "verific/vhdl/VhdlExpression.h"
#include "verific/vhdl/vhdl_file.h"

using namespace Verific;
using namespace kit_test;
using namespace vhdl_test;

namespace {

class VhdlExpressionText : public ::testing::Test {
 protected:
  // The kit is reset on both sides, so state from other tests neither reaches these nor outlives
  // them.
  void SetUp() override { ResetKit(); }
  void TearDown() override { ResetKit(); }
  // The pretty-printed text, or "<null>" when the text is no expression.
  static std::string Print(const char* text, unsigned dialect = 0) {
    VhdlExpression* expression = vhdl_file::AnalyzeExpressionText(text, dialect, nullptr);
    if (!expression) return "<null>";
    std::ostringstream out;
    expression->PrintText(out, 0);
    // Released only after printing, since PrintText reads the tree.
    vhdl_file::ReleaseExpression(expression);
    return out.str();
  }
};

// Identifiers, attributes and units are folded to lower case, as in "IDLE" to "idle" and "NS" to
// "ns". Literal contents such as X"FF" and 1.5E-3 keep their case, and spaces are normalized
// around operators.
TEST_F(VhdlExpressionText, PrintsEveryKindOfExpressionAsVhdl) {
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"a+b*2", "a + b * 2"},
      {"(a+b)*2", "(a + b) * 2"},
      {"-5", "-5"},
      {"not A and b", "not a and b"},
      {"abs x", "abs x"},
      {"2**N - 1", "2 ** n - 1"},
      {"a sll 2", "a sll 2"},
      {"x & \"01\"", "x & \"01\""},
      {"X\"FF\"", "X\"FF\""},
      {"16#FF#", "16#FF#"},
      {"1.5E-3", "1.5E-3"},
      {"10 NS", "10 ns"},
      {"'1'", "'1'"},
      {"\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"X\"0123_4567_89AB_CDEF\" & b\"0101_0101_0101_0101_0101\"", "X\"0123_4567_89AB_CDEF\" & b\"0101_0101_0101_0101_0101\""},
      {"IDLE", "idle"},
      {"work.pkg.C", "work.pkg.c"},
      {"f(a, b)(3 downto 0)", "f(a, b)(3 downto 0)"},
      {"s(0 to 7)", "s(0 to 7)"},
      {"(1, 2, others => '0')", "(1, 2, others => '0')"},
      {"(a | b => 1, c => \"01\")", "(a | b => 1, c => \"01\")"},
      {"t'(1, 2)", "t'(1, 2)"},
      {"a'LENGTH - 1", "a'length - 1"},
      {"integer'image(3)", "integer'image(3)"},
      {"\"and\"(a, b)", "\"and\"(a, b)"},
      {"new integer'(5)", "new integer'(5)"},
      {"null", "null"},
      {"a = b or c /= d", "a = b or c /= d"},
  };
  for (const auto& c : cases) EXPECT_EQ(Print(c.text), c.printed) << c.text;
}

TEST_F(VhdlExpressionText, ChainsAsLongAsTheSourcePrintWithoutExhaustingTheStack) {
  std::string sum = "a";
  std::string name = "n";
  for (int i = 0; i < 300000; ++i) {
    sum += "+a";
    name += i % 2 ? ".f" : "(1)";
  }
  // Each "+a" prints as " + a", four characters, after the leading "a": 4 * 300000 + 1.
  EXPECT_EQ(Print(sum.c_str()).size(), 4 * 300000u + 1);
  VhdlExpression* expression = vhdl_file::AnalyzeExpressionText(name.c_str(), 0, nullptr);
  ASSERT_NE(expression, nullptr);
  // The last step, i = 299999, is odd and so appends ".f". Image gives back text of the source's
  // length.
  EXPECT_STREQ(expression->Designator(), "f");
  EXPECT_EQ(expression->Image().size(), name.size());
  vhdl_file::ReleaseExpression(expression);
}

TEST_F(VhdlExpressionText, Vhdl2008FormsNeedTheirDialect) {
  EXPECT_EQ(Print("8UX\"F\"", 3), "8UX\"F\"");
  EXPECT_EQ(Print("?? en", 3), "?? en");
  EXPECT_EQ(Print("a ?= b", 3), "a ?= b");
  EXPECT_EQ(Print("<< signal .tb.dut.s : bit >>", 3), "<< signal .tb.dut.s : bit >>");
  MessageCapture messages;
  // The same "a ?= b" under dialect 0 gives null; the capture keeps its error out of the output.
  EXPECT_EQ(Print("a ?= b", 0), "<null>");
}

TEST_F(VhdlExpressionText, TextThatIsNoExpressionGivesNullAndASyntaxError) {
  for (const char* text : {"", "1 +", "a b", "(1, 2", "entity", "a := 1", "\x01\x02"}) {
    MessageCapture messages;
    EXPECT_EQ(Print(text), "<null>") << text;
    EXPECT_FALSE(messages.Errors().empty()) << text;
  }
  EXPECT_EQ(vhdl_file::AnalyzeExpressionText(nullptr, 0, nullptr), nullptr);
}

TEST_F(VhdlExpressionText, DiagnosticsNameTheGivenFile) {
  MessageCapture messages;
  // The third argument names the file in diagnostics. An expression cut short after "1 +" gives
  // VHDL-1283.
  EXPECT_EQ(vhdl_file::AnalyzeExpressionText("1 +", 0, "settings.ksf"), nullptr);
  ASSERT_EQ(messages.All().size(), 1u);
  EXPECT_EQ(messages.All()[0].file, "settings.ksf");
  EXPECT_EQ(messages.All()[0].id, "VHDL-1283");
}

}  // namespace
