// Expression text, printed images and constant values.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/verilog_test_fixture.h"
#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/ConstLiteral.h"
#include "verific/util/Strings.h"
#include "verific/verilog/VeriConst.h"

using namespace Verific;

namespace {

std::unique_ptr<VeriExpression> parse(const char* text, unsigned dialect = veri_file::SYSTEM_VERILOG) {
  return std::unique_ptr<VeriExpression>(veri_file::AnalyzeExpressionText(text, dialect, 0));
}

std::string image(const VeriExpression& e) {
  char* text = e.Image();
  std::string out = text;
  Strings::Release(text);
  return out;
}

std::string value_text(const VeriConst& c) {
  char* text = c.ValueText();
  std::string out = text;
  Strings::Release(text);
  return out;
}

struct CONSTANT_CASE {
  const char* text;
  const char* image;        // printed expression
  bool is_signed;
  unsigned width;
  const char* value_text;   // VeriConst::ValueText
  long long integer;        // ToInteger
};

const CONSTANT_CASE kConstants[] = {
    {"5", "5", true, 32, "32'sb00000000000000000000000000000101", 5},
    {"-3", "-3", true, 32, "32'sb11111111111111111111111111111101", -3},
    {"4'b0101", "4'b0101", false, 4, "4'b0101", 5},
    {"3'sb101", "3'sb101", true, 3, "3'sb101", -3},
    // Digits fill a signed literal's width with zeros, not with their sign.
    {"32'sd8", "32'sd8", true, 32, "32'sb00000000000000000000000000001000", 8},
    {"8'sh9", "8'sh9", true, 8, "8'sb00001001", 9},
    {"8'hFF", "8'hFF", false, 8, "8'b11111111", 255},
    {"8 'h f_f", "8'hff", false, 8, "8'b11111111", 255},
    {"'hA", "'hA", false, 32, "32'b00000000000000000000000000001010", 10},
    {"12'o17", "12'o17", false, 12, "12'b000000001111", 15},
    {"6'd33", "6'd33", false, 6, "6'b100001", 33},
    {"4'bx1", "4'bx1", false, 4, "4'bxxx1", 1},
    {"4'dz", "4'dz", false, 4, "4'bzzzz", 0},
    {"64'hFFFF_FFFF_FFFF_FFFF", "64'hFFFFFFFFFFFFFFFF", false, 64,
     "64'b1111111111111111111111111111111111111111111111111111111111111111", -1},
    {"64'sh8000_0000_0000_0000", "64'sh8000000000000000", true, 64,
     "64'sb1000000000000000000000000000000000000000000000000000000000000000", (long long)0x8000000000000000ull},
    {"9223372036854775807", "9223372036854775807", true, 64,
     "64'sb0111111111111111111111111111111111111111111111111111111111111111", 9223372036854775807ll},
    {"2 + 3 * 4", "2 + 3 * 4", true, 32, "32'sb00000000000000000000000000001110", 14},
    {"(2 + 3) * 4", "(2 + 3) * 4", true, 32, "32'sb00000000000000000000000000010100", 20},
    {"{2'b10, 2'b01}", "{2'b10, 2'b01}", false, 4, "4'b1001", 9},
    {"{3{2'b10}}", "{3{2'b10}}", false, 6, "6'b101010", 42},
    {"1 ? 4'd3 : 4'd5", "1 ? 4'd3 : 4'd5", false, 4, "4'b0011", 3},
    {"8'd1 << 3", "8'd1 << 3", false, 8, "8'b00001000", 8},
    {"-8'sd1 >>> 1", "-8'sd1 >>> 1", true, 8, "8'sb11111111", -1},
    {"$clog2(33)", "$clog2(33)", true, 32, "32'sb00000000000000000000000000000110", 6},
    {"4'(19)", "4'(19)", true, 4, "4'sb0011", 3},
    {"&4'b1111", "&4'b1111", false, 1, "1'b1", 1},
    {"3 == 3", "3 == 3", false, 1, "1'b1", 1},
    {"2 ** 10", "2 ** 10", true, 32, "32'sb00000000000000000000010000000000", 1024},
    // One unsigned operand makes the operation unsigned: the signed one is
    // extended with zeros, not with its sign.
    {"4'sb1111 + 8'd1", "4'sb1111 + 8'd1", false, 8, "8'b00010000", 16},
    {"4'sb1111 < 8'd20", "4'sb1111 < 8'd20", false, 1, "1'b1", 1},
    {"4'sb1111 === 8'd15", "4'sb1111 === 8'd15", false, 1, "1'b1", 1},
    {"4'sb1111 | 8'd0", "4'sb1111 | 8'd0", false, 8, "8'b00001111", 15},
    {"4'sb1111 / 8'd5", "4'sb1111 / 8'd5", false, 8, "8'b00000011", 3},
    {"1 ? 4'sb1111 : 8'd0", "1 ? 4'sb1111 : 8'd0", false, 8, "8'b00001111", 15},
    {"4'sb1111 + 8'sd1", "4'sb1111 + 8'sd1", true, 8, "8'sb00000000", 0},
    // Operands the context sizes are worked out at the whole expression's
    // width: a sum keeps its carry, '1 fills, a cast sizes its operand as an
    // assignment does; those of a comparison at the wider side's width.
    {"(8'hFF + 8'hFF) + 9'd0", "(8'hFF + 8'hFF) + 9'd0", false, 9, "9'b111111110", 510},
    {"9'(8'hFF + 8'h01)", "9'(8'hFF + 8'h01)", false, 9, "9'b100000000", 256},
    {"16'(8'hFF * 8'hFF)", "16'(8'hFF * 8'hFF)", false, 16, "16'b1111111000000001", 65025},
    {"'1 ^ 8'h0F", "'1 ^ 8'h0F", false, 8, "8'b11110000", 240},
    {"8'hFF == '1", "8'hFF == '1", false, 1, "1'b1", 1},
    {"1 ? '1 : 8'd0", "1 ? '1 : 8'd0", false, 8, "8'b11111111", 255},
    {"(8'd200 + 8'd100) > 9'd255", "(8'd200 + 8'd100) > 9'd255", false, 1, "1'b1", 1},
    {"(4'sb1000 >>> 1) + 8'd0", "(4'sb1000 >>> 1) + 8'd0", false, 8, "8'b00000100", 4},
    {"(4'sb1000 >>> 1) + 8'sd0", "(4'sb1000 >>> 1) + 8'sd0", true, 8, "8'sb11111100", -4},
    {"{'1, 2'b00}", "{'1, 2'b00}", false, 3, "3'b100", 4},
};

}  // namespace

class VerilogConstantTest : public VerilogTest, public ::testing::WithParamInterface<CONSTANT_CASE> {};

TEST_P(VerilogConstantTest, FoldsAndPrints) {
  const CONSTANT_CASE& c = GetParam();
  auto e = parse(c.text);
  ASSERT_NE(e, nullptr) << ::testing::PrintToString(messages.IdsAndLines());
  EXPECT_EQ(image(*e), c.image);
  const VeriConst* value = e->AsConstantValue();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->HasSign(), c.is_signed);
  EXPECT_EQ(value->BitWidth(0), c.width);
  EXPECT_FALSE(value->IsQuotedText());
  EXPECT_EQ(value_text(*value), c.value_text);
  EXPECT_EQ(e->ToInteger(), c.integer);
}

INSTANTIATE_TEST_SUITE_P(Cases, VerilogConstantTest, ::testing::ValuesIn(kConstants));

TEST_F(VerilogTest, QuotedTextIsAConstantOfItsOwn) {
  auto e = parse("\"ab\"");
  ASSERT_NE(e, nullptr);
  const VeriConst* value = e->AsConstantValue();
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(value->IsQuotedText());
  EXPECT_EQ(value_text(*value), "\"ab\"");
  EXPECT_EQ(value->BitWidth(0), 16u);
  EXPECT_EQ(e->ToInteger(), 0x6162);
}

TEST_F(VerilogTest, ExpressionsWithNamesPrintButAreNotConstant) {
  struct {
    const char* text;
    const char* image;
  } cases[] = {
      {"WIDTH-1", "WIDTH - 1"},
      {"a[3:0]", "a[3:0]"},
      {"a[i +: 4]", "a[i+:4]"},
      {"pkg::value", "pkg::value"},
      {"s.field[2]", "s.field[2]"},
      {"f(1, , x)", "f(1, , x)"},
      {"c ? {4{b}} : '0", "c ? {4{b}} : '0"},
      {"\\odd+name ", "\\odd+name "},
      {"'{a: 1, default: 0}", "'{a: 1, default: 0}"},
      {"x inside {[1:3], 5}", "x inside {[1:3], 5}"},
  };
  for (const auto& c : cases) {
    auto e = parse(c.text);
    ASSERT_NE(e, nullptr) << c.text;
    EXPECT_EQ(image(*e), c.image);
    EXPECT_EQ(e->AsConstantValue(), nullptr) << c.text;
    EXPECT_EQ(e->ToInteger(), 0);
    EXPECT_EQ(e->IntegerValue(), 0);
  }
}

TEST_F(VerilogTest, IntegerValueIsThatOfANumberLiteralOnly) {
  EXPECT_EQ(parse("42")->IntegerValue(), 42);
  EXPECT_EQ(parse("8'hFF")->IntegerValue(), 255);
  EXPECT_EQ(parse("40 + 2")->IntegerValue(), 0);
}

TEST_F(VerilogTest, TextThatIsNotOneExpressionIsRefused) {
  for (const char* text : {"", "1 +", "a b", "(1", "8'hZQ", "module"}) {
    messages.Clear();
    EXPECT_EQ(parse(text), nullptr) << text;
    EXPECT_FALSE(messages.All().empty()) << text;
  }
}

TEST_F(VerilogTest, ExpressionTextUsesTheDialect) {
  EXPECT_NE(parse("program + 1", veri_file::VERILOG_2K), nullptr);  // an identifier in Verilog
  EXPECT_EQ(parse("program + 1", veri_file::SYSTEM_VERILOG), nullptr);
  EXPECT_EQ(veri_file::CurrentDialect(), unsigned(veri_file::VERILOG_2K));
  Analyze("module m; endmodule\n", veri_file::SYSTEM_VERILOG_2009);
  EXPECT_EQ(veri_file::CurrentDialect(), unsigned(veri_file::SYSTEM_VERILOG_2009));
}

// Integers and dimensions given as plain decimal numbers are read without the
// parser: each gives the value the parser folds, and any other text (a
// sized, based or underscored number, an operator, a sign, too many digits,
// a cut-off group) still reaches the parser with its own result.
TEST_F(VerilogTest, PlainNumbersReadAsTheParserFoldsThem) {
  for (const char* text : {"3", " 0 ", "007", "999999999", "1234567890", "4294967295", "1_0", "2+1", "-1", "3'd2",
                           "'d5", "1e1", "8'hFF", "\t12\n", "3 4", ""}) {
    const CONST_VALUE folded = EvaluateConstant(text);
    const bool integer = folded.kind == CONST_VALUE::BITS && !folded.bits.HasUnknown();
    long long value = -7;
    EXPECT_EQ(EvaluateInteger(text, nullptr, value), integer) << text;
    if (integer) EXPECT_EQ(value, folded.bits.ToInteger()) << text;
  }
  using BOUNDS = std::vector<std::pair<int, int>>;
  const std::pair<const char*, std::optional<BOUNDS>> dimensions[] = {
      {"[3:0]", BOUNDS{{3, 0}}},
      {" [ 7 : 0 ] [0:3] ", BOUNDS{{7, 0}, {0, 3}}},
      {"[4]", BOUNDS{{0, 3}}},
      {"[007:1_0]", BOUNDS{{7, 10}}},
      {"[2+1:0][8'd4]", BOUNDS{{3, 0}, {0, 3}}},
      {"[-1:0]", BOUNDS{{-1, 0}}},
      {"[0]", std::nullopt},
      {"[3:0", std::nullopt},
      {"3:0]", std::nullopt},
      {"[]", std::nullopt},
      {"[3:x]", std::nullopt},
  };
  for (const auto& [text, expected] : dimensions) {
    BOUNDS bounds;
    EXPECT_EQ(EvaluateDimensions(text, nullptr, bounds), expected.has_value()) << text;
    if (expected) EXPECT_EQ(bounds, *expected) << text;
  }
}

TEST_F(VerilogTest, ChainsAsLongAsTheSourceArePrintedFoldedAndFreedWithoutExhaustingTheStack) {
  struct CHAIN {
    const char* start;
    const char* link;  // each one nests the chain a level deeper
    int count;
  };
  const CHAIN chains[] = {{"1", " + 1", 300000}, {"a", ".b", 400000},  {"a", "[1]", 400000},
                          {"f", "(1)", 400000},  {"a", "++", 400000}, {"t", "'(1)", 400000}};
  for (const CHAIN& c : chains) {
    std::string text = c.start;
    for (int i = 0; i < c.count; ++i) text += c.link;
    const std::unique_ptr<VeriExpression> e = parse(text.c_str());
    ASSERT_NE(e, nullptr) << c.link;
    EXPECT_EQ(image(*e), text);
    if (std::string(c.start) == "1") {
      EXPECT_EQ(e->ToInteger(), c.count + 1);
      // Ended by a wider operand, the whole chain is sized again: the right
      // value or none, never a stack exhausted.
      const std::unique_ptr<VeriExpression> wider = parse((text + " + 40'd0").c_str());
      ASSERT_NE(wider, nullptr);
      const VeriConst* value = wider->AsConstantValue();
      EXPECT_TRUE(value == nullptr || value->Bits().ToInteger() == c.count + 1);
    }
  }
  std::string dimensions = "module m; wire ";
  for (int i = 0; i < 1000000; ++i) dimensions += "[1:0]";
  EXPECT_EQ(Analyze(dimensions + " w; endmodule\n"), 1u);
  veri_file::ResetFrontEnd();
}

namespace {

// A literal checked without its constant, its printed image, and the constant
// made of it: all three must agree on what is valid.
struct LITERAL_CASE {
  std::string text;
  bool valid;
  const char* image;  // of a valid literal
  char invalid;       // the digit that does not fit the base, or 0
  char base;          // its base letter
};

// Made when the test runs, not at every start of the test program: two of
// the texts are large.
std::vector<LITERAL_CASE> literal_cases() {
  return {
      {"0", true, "0", 0, 0},
      {"4294967296", true, "4294967296", 0, 0},
      {"1_000", true, "1000", 0, 0},
      {"1'b0", true, "1'b0", 0, 0},
      {"4'sB1_0", true, "4'sB10", 0, 0},
      {"8 'h f_f", true, "8'hff", 0, 0},
      {"4'b0??x", true, "4'b0??x", 0, 0},
      {"4'dz", true, "4'dz", 0, 0},
      {"16'hF000", true, "16'hF000", 0, 0},
      {"'o17", true, "'o17", 0, 0},
      {"4'b1021", false, "", '2', 'b'},
      {"12'o8", false, "", '8', 'o'},
      {"8'hFG", false, "", 'G', 'h'},
      {"4'd1z", false, "", 'z', 'd'},
      {"8'd_x9", false, "", 'x', 'd'},
      {"'b", false, "", 0, 0},
      {"0'b1", false, "", 0, 0},
      {"99999999'h0", false, "", 0, 0},
      {"4'q1", false, "", 0, 0},
      {std::string(VeriConst::kMaxWidth / 4, '1'), true, nullptr, 0, 0},
      {std::string(VeriConst::kMaxWidth / 4 + 1, '1'), false, "", 0, 0},
  };
}

// A value read another way is the value the parser makes of the text.
void expect_value_as_parsed(const CONST_VALUE& read, const CONST_VALUE& parsed, const std::string& where) {
  ASSERT_EQ(read.kind, parsed.kind) << where;
  EXPECT_EQ(read.text, parsed.text) << where;
  EXPECT_EQ(read.real, parsed.real) << where;
  EXPECT_EQ(read.bits.Width(), parsed.bits.Width()) << where;
  EXPECT_EQ(read.bits.IsSigned(), parsed.bits.IsSigned()) << where;
  for (unsigned k = 0; k < read.bits.Width() && k < parsed.bits.Width(); ++k)
    EXPECT_EQ(read.bits.Bit(k), parsed.bits.Bit(k)) << where << " bit " << k;
}

}  // namespace

TEST(VerilogLiteralTest, CheckImageAndConstantAgree) {
  for (const LITERAL_CASE& c : literal_cases()) {
    const std::string shown = c.text.substr(0, 20);
    char invalid = 1, base = 1;
    EXPECT_EQ(VeriConst::CheckNumberText(c.text, &invalid, &base), c.valid) << shown;
    EXPECT_EQ(invalid, c.invalid) << shown;
    EXPECT_EQ(base, c.base) << shown;
    std::string printed = "left over";
    EXPECT_EQ(VeriConst::NumberImage(c.text, &printed), c.valid) << shown;
    if (c.valid && c.image) {
      EXPECT_EQ(printed, c.image) << shown;
    }
    invalid = base = 1;
    std::unique_ptr<VeriConst> value(VeriConst::FromNumberText(0, c.text, &invalid, &base));
    EXPECT_EQ(value != nullptr, c.valid) << shown;
    EXPECT_EQ(invalid, c.invalid) << shown;
    EXPECT_EQ(base, c.base) << shown;
    if (value && c.image) {
      EXPECT_EQ(image(*value), c.image) << shown;
    }
  }
}

// A cast worked out without the parser gives what folding its text gives.
TEST(VerilogLiteralTest, CastsAreThoseOfTheParsedCast) {
  for (const char* text : {"0", "5", "-5", "1'b1", "1'sb1", "4'sb1010", "8'hFF", "8'sh80", "33'h1_0000_0000",
                           "64'hFFFF_FFFF_FFFF_FFFF", "65'sh1_0000_0000_0000_0000", "4'b1x01", "\"ab\"", "1.5"}) {
    const CONST_VALUE value = EvaluateConstant(text);
    for (const unsigned width : {0u, 1u, 4u, 8u, 32u, 33u, 64u, 100u})
      for (const bool is_signed : {false, true}) {
        const std::string literal = ConstantLiteral(value);
        const CONST_VALUE parsed =
            EvaluateConstant(std::string(is_signed ? "$signed(" : "$unsigned(") +
                             (width ? std::to_string(width) + "'(" + literal + ")" : literal) + ")");
        const CONST_VALUE cast = CastConstant(value, width, is_signed);
        const std::string where = std::string(text) + " to " + std::to_string(width) + (is_signed ? " signed" : "");
        expect_value_as_parsed(cast, parsed, where);
      }
  }
}

// A value that is one literal is read without the expression parser (as
// text, or as a kept value), and a parsed literal's value is taken from its
// tree: each must be what the parser makes of the text, with or without
// parameters around.
TEST(VerilogLiteralTest, LiteralValuesAreThoseOfTheParsedExpression) {
  const PARAMETER_VALUES parameters{{"P", "3"}};
  for (const char* text : {"0", "5", "-5", " - 007 ", "-0", "999999999", "-999999999", "1_000", "4294967296",
                           "18446744073709551617", "4'b0101", "3'sb101", "8'hFF", "8'sh9", "12'o17", "6'd33", "4'bx1", "4'dz", "8'b1?0z", "64'hFFFF_FFFF_FFFF_FFFF",
                           "4'b2", "8'h", "3'd9", "0'b1", "99999999'h0", "4'q1", "5_", "8'hG1", "\"ab\"", "1.5",
                           "P + 1"}) {
    const std::string parenthesised = "(" + std::string(text) + ")";
    const std::unique_ptr<VeriExpression> tree = parse(parenthesised.c_str());
    const VeriKeptExpression kept(text, 0, veri_file::SYSTEM_VERILOG);
    for (const PARAMETER_VALUES* given : {static_cast<const PARAMETER_VALUES*>(nullptr), &parameters}) {
      const CONST_VALUE parsed = EvaluateConstant(parenthesised, given);
      std::vector<CONST_VALUE> reads{EvaluateConstant(text, given), EvaluateExpression(tree.get(), given)};
      // A kept text was printed from a tree, so it is never an invalid literal.
      if (parsed.kind != CONST_VALUE::NONE) reads.push_back(EvaluateExpression(kept.Get(), given));
      for (const CONST_VALUE& read : reads) expect_value_as_parsed(read, parsed, text);
    }
  }
}

// Widening extends with the sign bit (0, 1, x or z) of a signed value and
// with 0 otherwise; narrowing keeps the low bits; across word boundaries.
TEST(VerilogBitsTest, ResizingKeepsLowBitsAndExtendsWithTheSign) {
  const char kSigns[] = {0, 1, 'x', 'z'};
  for (const unsigned from : {1u, 5u, 63u, 64u, 65u, 130u})
    for (const bool is_signed : {false, true})
      for (const char sign : kSigns) {
        VeriBits bits(from, is_signed);
        for (unsigned i = 0; i + 1 < from; ++i) bits.SetBit(i, kSigns[(i * 7 + from) % 4]);
        bits.SetBit(from - 1, sign);
        for (const unsigned to : {0u, 1u, 4u, 63u, 64u, 65u, 128u, 200u}) {
          const VeriBits resized = bits.Resized(to);
          ASSERT_EQ(resized.Width(), to);
          EXPECT_EQ(resized.IsSigned(), is_signed);
          for (unsigned i = 0; i < to; ++i)
            ASSERT_EQ(resized.Bit(i), i < from ? bits.Bit(i) : is_signed ? sign : 0)
                << from << (is_signed ? "s" : "u") << " -> " << to << " bit " << i;
          for (size_t w = 0; w < resized.Values().size(); ++w) {  // nothing above the width
            const unsigned above = to - unsigned(w) * 64;
            const uint64_t outside = above >= 64 ? 0 : ~uint64_t(0) << above;
            ASSERT_EQ(resized.Values()[w] & outside, 0u);
            ASSERT_EQ(resized.Unknowns()[w] & outside, 0u);
          }
        }
      }
}
