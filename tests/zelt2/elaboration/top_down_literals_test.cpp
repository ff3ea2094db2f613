// Parameter values in the host's notations as Verilog and VHDL literals.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_literals.h"
#include "elaboration/zelt2_top_down_overrides.h"
#include "zelt2/support/elaboration_fixture.h"
#include "verific/vhdl/VhdlIdDef.h"

namespace {

// What a value becomes: a literal, no literal, or a refusal.
std::string outcome(const ZELT2_LITERAL& literal) {
  if (literal.refused) return "<refused>";
  return literal.text ? *literal.text : "<none>";
}

// One row of the Verilog table: the host's value, its ACF kind, and the string outcome() should
// give. names_constants defaults to false, so most rows list only three fields.
struct VERILOG_CASE {
  const char* value;
  unsigned kind;
  const char* literal;
  bool names_constants = false;  // the parameter's type takes enumeration literals
};

// The width of a based value comes from its digit count times the bits per digit. X"1F" gives 0001
// and 1111, so 8'b00011111. O"17" gives 001 and 111, so 6'b001111. In X"1G" the G is outside the
// base and counts as 0, giving 8'b00010000. The same word "hello" is quoted text unless
// names_constants is set, and only E"..." forces a name for any parameter.
TEST(VerilogLiteral, HostNotationsBecomeVerilogLiterals) {
  const std::vector<VERILOG_CASE> cases = {
      {"B\"0101\"", ACF_PARAM_UNTYPED, "4'b0101"},
      {"0101", ACF_PARAM_BINARY, "4'b0101"},
      {"X\"1F\"", ACF_PARAM_UNTYPED, "8'b00011111"},
      {"h\"1f\"", ACF_PARAM_UNTYPED, "8'b00011111"},  // lower-case digits are hexadecimal too
      {"O\"17\"", ACF_PARAM_UNTYPED, "6'b001111"},
      {"q\"7\"", ACF_PARAM_UNTYPED, "3'b111"},
      {"12", ACF_PARAM_UNSIGNED_INTEGER, "12"},
      {"-3", ACF_PARAM_SIGNED_INTEGER, "-3"},
      {"12ns", ACF_PARAM_UNTYPED, "\"12ns\""},
      {"\"abc\"", ACF_PARAM_STRING, "\"abc\""},
      {"S\"abc\"", ACF_PARAM_UNTYPED, "\"abc\""},
      {"{a, b}", ACF_PARAM_UNTYPED, "\"{a, b}\""},
      {"8'hFF", ACF_PARAM_UNTYPED, "8'hFF"},
      {"'b1", ACF_PARAM_UNTYPED, "'b1"},
      {"D\"-5\"", ACF_PARAM_UNTYPED, "-5"},
      {"F\"1.5\"", ACF_PARAM_UNTYPED, "1.5"},
      // A plain name is text, except for a parameter whose type takes
      // enumeration literals: there it stays a name, for the kit to resolve
      // in the top's scope (a word that names nothing is text there), as
      // E"NAME" does for any parameter.
      {"hello", ACF_PARAM_UNTYPED, "\"hello\""},
      {"pkg::MODE_C", ACF_PARAM_UNTYPED, "\"pkg::MODE_C\""},
      {"hello", ACF_PARAM_UNTYPED, "hello", true},
      {"pkg::MODE_C", ACF_PARAM_UNTYPED, "pkg::MODE_C", true},
      {"E\"MODE_C\"", ACF_PARAM_UNTYPED, "MODE_C"},
      {"E\"pkg::MODE_C\"", ACF_PARAM_UNTYPED, "pkg::MODE_C"},
      {"MODE_C", ACF_PARAM_ENUMERATION, "MODE_C"},
      {"hello", ACF_PARAM_STRING, "\"hello\"", true},
      {"a b", ACF_PARAM_UNTYPED, "\"a b\"", true},
      {"E\"a b\"", ACF_PARAM_UNTYPED, "\"E\\\"a b\\\"\""},
      {"say \"hi\"", ACF_PARAM_STRING, "\"say \\\"hi\\\"\""},
      {"", ACF_PARAM_STRING, "\"\""},
      // A text's control characters become escapes: the literal holds them
      // and stays on one line.
      {"a\nb", ACF_PARAM_UNTYPED, "\"a\\012b\""},
      {"S\"a\tb\x7f\"", ACF_PARAM_UNTYPED, "\"a\\011b\\177\""},
      {"\r", ACF_PARAM_STRING, "\"\\015\""},
      // A number with an exponent, as Verilog writes a real, stays a number;
      // other digits with letters are text.
      {"1e3", ACF_PARAM_UNTYPED, "1e3"},
      {"2.5E-3", ACF_PARAM_UNTYPED, "2.5E-3"},
      {"-2.5e-3", ACF_PARAM_UNTYPED, "-2.5e-3"},
      {"1_000.5e+1", ACF_PARAM_UNTYPED, "1_000.5e+1"},
      {"1e", ACF_PARAM_UNTYPED, "\"1e\""},
      {"1.e3", ACF_PARAM_UNTYPED, "\"1.e3\""},
      {"1e3x", ACF_PARAM_UNTYPED, "\"1e3x\""},
      {"2.5e-3.1", ACF_PARAM_UNTYPED, "\"2.5e-3.1\""},
      // A digit outside the base counts as 0; a notation without digits is
      // refused.
      {"X\"1G\"", ACF_PARAM_UNTYPED, "8'b00010000"},
      {"O\"18\"", ACF_PARAM_UNTYPED, "6'b001000"},
      {"B\"\"", ACF_PARAM_UNTYPED, "<refused>"},
      {"", ACF_PARAM_BINARY, "<refused>"},
  };
  // EXPECT rather than ASSERT lets every row run after a failure. The message names the value, the
  // kind and the flag, which is enough to find the row.
  for (const VERILOG_CASE& c : cases)
    EXPECT_EQ(outcome(zelt2_verilog_literal(c.value, c.kind, c.names_constants)), c.literal)
        << c.value << " kind " << c.kind << (c.names_constants ? " names constants" : "");
}

// The generics of gen_top (tests/fixtures/projects/request/gen_top.vhd),
// whose types decide between readings.
class VhdlLiteral : public ElaborationTest {
 protected:
  // The base SetUp runs first, then both files are analysed. zelt2_expected_generics_vhdl then
  // fills generics from gen_top in vauldry_work, and every case of this fixture looks its generic
  // up there.
  void SetUp() override {
    ElaborationTest::SetUp();
    analyse({"gen_types.vhd", "gen_top.vhd"});
    zelt2_expected_generics_vhdl("gen_top", "vauldry_work", generics);
  }
  // A linear search by IdName. An unknown name records a non-fatal failure and returns nullptr, so
  // the rest of a table still runs.
  const Verific::VhdlIdDef* generic(const std::string& name) const {
    for (const Verific::VhdlIdDef* g : generics)
      if (name == g->IdName()) return g;
    ADD_FAILURE() << "no generic " << name;
    return nullptr;
  }
  // Filled once per test by SetUp and read only through generic().
  std::vector<Verific::VhdlIdDef*> generics;
};

// value is a std::string rather than a const char*, so rows can build long inputs such as
// std::string(31, '1').
struct VHDL_CASE {
  const char* generic;
  unsigned kind;
  std::string value;
  const char* literal;
};

// The kind and the generic's type decide together. For example, hex "1F" becomes the bit string
// "00011111" for g_bits but 31 for g_int. A quote inside a string is doubled: a"b gives "a""b".
// Thirty-one ones as signed binary give 2^31 - 1 = 2147483647, the largest value accepted for
// g_int here.
TEST_F(VhdlLiteral, TypedValuesFollowTheirKindAndTheGenericsType) {
  const std::vector<VHDL_CASE> cases = {
      {"g_bits", ACF_PARAM_HEX, "1F", "\"00011111\""},
      {"g_bits", ACF_PARAM_SIGNED_HEX, "a5", "\"10100101\""},
      {"g_bits", ACF_PARAM_OCTAL, "17", "\"001111\""},
      {"g_bits", ACF_PARAM_BINARY, "0101", "\"0101\""},
      {"g_bit", ACF_PARAM_BINARY, "1", "'1'"},
      {"g_int", ACF_PARAM_BINARY, "101", "5"},
      {"g_int", ACF_PARAM_SIGNED_BINARY, std::string(31, '1'), "2147483647"},
      {"g_int", ACF_PARAM_HEX, "1F", "31"},
      {"g_int", ACF_PARAM_UNSIGNED_INTEGER, "42", "42"},
      {"g_int", ACF_PARAM_SIGNED_INTEGER, "-7", "-7"},
      {"g_real", ACF_PARAM_REAL, "-1.5", "-1.5"},
      {"g_str", ACF_PARAM_STRING, "abc", "\"abc\""},
      {"g_str", ACF_PARAM_STRING, "a\"b", "\"a\"\"b\""},
      {"g_state", ACF_PARAM_STRING, "RUN", "RUN"},
      {"g_state", ACF_PARAM_ENUMERATION, "DONE", "DONE"},
      {"g_time", ACF_PARAM_PHYSICAL, "10 ns", "10 ns"},
      {"g_time", ACF_PARAM_STRING, "10 ns", "10 ns"},
      {"g_ints", ACF_PARAM_AGGREGATE, "A(1,2,3)", "(1,2,3)"},
  };
  for (const VHDL_CASE& c : cases)
    EXPECT_EQ(outcome(zelt2_vhdl_literal(c.value, c.kind, generic(c.generic))), c.literal)
        << c.generic << " kind " << c.kind << " value " << c.value;
}

TEST_F(VhdlLiteral, UntypedTextIsClassifiedByItsNotationAndTheGenericsType) {
  const std::vector<VHDL_CASE> cases = {
      {"g_char", ACF_PARAM_UNTYPED, "'x'", "'x'"},
      {"g_str", ACF_PARAM_UNTYPED, "\"as is\"", "\"as is\""},
      {"g_str", ACF_PARAM_UNTYPED, "S\"text\"", "\"text\""},
      {"g_int", ACF_PARAM_UNTYPED, "42", "42"},
      {"g_str", ACF_PARAM_UNTYPED, "42", "\"42\""},
      {"g_int", ACF_PARAM_UNTYPED, "-42", "-42"},
      {"g_real", ACF_PARAM_UNTYPED, "1.5", "1.5"},
      {"g_str", ACF_PARAM_UNTYPED, "1.5", "\"1.5\""},
      {"g_real", ACF_PARAM_UNTYPED, "-.5", "-.5"},
      {"g_real", ACF_PARAM_UNTYPED, "UF\"2.5E3\"", "2.5E3"},
      {"g_real", ACF_PARAM_UNTYPED, "F\"-1.5\"", "-1.5"},
      {"g_int", ACF_PARAM_UNTYPED, "UD\"7\"", "7"},
      {"g_int", ACF_PARAM_UNTYPED, "D\" -5\"", " -5"},
      {"g_state", ACF_PARAM_UNTYPED, "E\"DONE\"", "DONE"},
      {"g_time", ACF_PARAM_UNTYPED, "P\"5 us\"", "5 us"},
      {"g_time", ACF_PARAM_UNTYPED, "10 ns", "10 ns"},
      {"g_bits", ACF_PARAM_UNTYPED, "X\"a5\"", "\"10100101\""},
      {"g_bits", ACF_PARAM_UNTYPED, "SX\"ff\"", "\"11111111\""},
      {"g_bits", ACF_PARAM_UNTYPED, "O\"17\"", "\"001111\""},
      {"g_bits", ACF_PARAM_UNTYPED, "SQ\"7\"", "\"111\""},
      {"g_bits", ACF_PARAM_UNTYPED, "B\"0101\"", "\"0101\""},
      {"g_bits", ACF_PARAM_UNTYPED, "SB\"11\"", "\"11\""},
      {"g_int", ACF_PARAM_UNTYPED, "B\"101\"", "5"},
      {"g_state", ACF_PARAM_UNTYPED, "IDLE", "IDLE"},
      {"g_state", ACF_PARAM_UNTYPED, "S\"RUN\"", "RUN"},
      {"g_str", ACF_PARAM_UNTYPED, "IDLE", "\"IDLE\""},
      // S with nothing between the quotes gives no literal.
      {"g_str", ACF_PARAM_UNTYPED, "S\"\"", "<none>"},
  };
  for (const VHDL_CASE& c : cases)
    EXPECT_EQ(outcome(zelt2_vhdl_literal(c.value, c.kind, generic(c.generic))), c.literal)
        << c.generic << " value " << c.value;
}

// Every form of a VHDL real literal is a real, as written, for the kit to
// read; a form VHDL does not give a real (no point, digits missing, a
// misplaced underscore) is no real: a text, which a real generic refuses.
TEST_F(VhdlLiteral, EveryRealLiteralFormIsAReal) {
  // A VHDL real needs a point with digits on both sides, based or not. So 1e6 and 16#18# are
  // integer forms and come back as quoted text, as do 1., 16#.8# and +1.5. Underscores must sit
  // between digits: 1__0.5, _1.5 and 1.5_ all fall to text.
  const std::vector<VHDL_CASE> cases = {
      {"g_real", ACF_PARAM_UNTYPED, "1.0e6", "1.0e6"},
      {"g_real", ACF_PARAM_UNTYPED, "1.5E3", "1.5E3"},
      {"g_real", ACF_PARAM_UNTYPED, "1.0E+6", "1.0E+6"},
      {"g_real", ACF_PARAM_UNTYPED, "2.5e-3", "2.5e-3"},
      {"g_real", ACF_PARAM_UNTYPED, "-1.0e6", "-1.0e6"},
      {"g_real", ACF_PARAM_UNTYPED, "1_000.000_5", "1_000.000_5"},
      {"g_real", ACF_PARAM_UNTYPED, "1_0.5e1_0", "1_0.5e1_0"},
      {"g_real", ACF_PARAM_UNTYPED, "16#1.8#E2", "16#1.8#E2"},
      {"g_real", ACF_PARAM_UNTYPED, "2#1.1#", "2#1.1#"},
      {"g_real", ACF_PARAM_UNTYPED, "-16#F_F.a#e-1", "-16#F_F.a#e-1"},
      {"g_real", ACF_PARAM_UNTYPED, "F\"1_000.5\"", "1_000.5"},
      {"g_real", ACF_PARAM_UNTYPED, "F\"16#1.8#E2\"", "16#1.8#E2"},
      {"g_real", ACF_PARAM_UNTYPED, "UF\"8#7#\"", "8#7#"},
      {"g_str", ACF_PARAM_UNTYPED, "1.0e6", "\"1.0e6\""},
      // Integer literals and malformed reals.
      {"g_real", ACF_PARAM_UNTYPED, "1e6", "\"1e6\""},
      {"g_real", ACF_PARAM_UNTYPED, "16#18#", "\"16#18#\""},
      {"g_real", ACF_PARAM_UNTYPED, "1.", "\"1.\""},
      {"g_real", ACF_PARAM_UNTYPED, "1.0e", "\"1.0e\""},
      {"g_real", ACF_PARAM_UNTYPED, "1.0e+-6", "\"1.0e+-6\""},
      {"g_real", ACF_PARAM_UNTYPED, "1__0.5", "\"1__0.5\""},
      {"g_real", ACF_PARAM_UNTYPED, "_1.5", "\"_1.5\""},
      {"g_real", ACF_PARAM_UNTYPED, "1.5_", "\"1.5_\""},
      {"g_real", ACF_PARAM_UNTYPED, "16#1.8", "\"16#1.8\""},
      {"g_real", ACF_PARAM_UNTYPED, "16#.8#", "\"16#.8#\""},
      {"g_real", ACF_PARAM_UNTYPED, "+1.5", "\"+1.5\""},
      {"g_real", ACF_PARAM_UNTYPED, "1.5 e3", "\"1.5 e3\""},
  };
  for (const VHDL_CASE& c : cases)
    EXPECT_EQ(outcome(zelt2_vhdl_literal(c.value, c.kind, generic(c.generic))), c.literal)
        << c.generic << " value " << c.value;
}

// The A prefix becomes a plain parenthesis, and spaces between elements are dropped: "A(1, 2, 3)"
// gives "(1,2,3)". Nested A gives nested parentheses. Each element is converted by its element
// type, so X"A" becomes "1010" in g_nibbles. A comma inside S"a,b" does not split elements.
TEST_F(VhdlLiteral, AggregatesFollowTheArrayOrRecordType) {
  const std::vector<VHDL_CASE> cases = {
      {"g_ints", ACF_PARAM_UNTYPED, "A(1,2,3)", "(1,2,3)"},
      {"g_ints", ACF_PARAM_UNTYPED, "A(1, 2, 3)", "(1,2,3)"},
      {"g_matrix", ACF_PARAM_UNTYPED, "A(A(1,2),A(3,4))", "((1,2),(3,4))"},
      {"g_pair", ACF_PARAM_UNTYPED, "A(5,S\"ab\")", "(5,\"ab\")"},
      {"g_pair", ACF_PARAM_UNTYPED, "A(5,S\"a,b\")", "(5,\"a,b\")"},
      {"g_nibbles", ACF_PARAM_UNTYPED, "A(B\"0101\",X\"A\")", "(\"0101\",\"1010\")"},
      {"g_nibbles", ACF_PARAM_AGGREGATE, "A(\"0101\",\"0011\")", "(\"0101\",\"0011\")"},
  };
  for (const VHDL_CASE& c : cases)
    EXPECT_EQ(outcome(zelt2_vhdl_literal(c.value, c.kind, generic(c.generic))), c.literal)
        << c.generic << " value " << c.value;
}

// Values the generic cannot take are refused, never an internal error or a
// silently different value.
TEST_F(VhdlLiteral, ValuesTheGenericCannotTakeAreRefused) {
  // Thirty-two ones as binary are 2^32 - 1, one bit past the 31 accepted earlier for g_int, and
  // are refused. So is the kind number 999, a physical value with no unit ("10", "10 "), a
  // malformed or empty aggregate, and a record given three elements.
  const std::vector<VHDL_CASE> cases = {
      {"g_bool", ACF_PARAM_BOOLEAN, "true", "<refused>"},
      {"g_char", ACF_PARAM_CHARACTER, "a", "<refused>"},
      {"g_int", ACF_PARAM_NOT_CONVERTIBLE, "x", "<refused>"},
      {"g_int", 999, "1", "<refused>"},
      {"g_bits", ACF_PARAM_HEX, "1G", "<refused>"},
      {"g_bits", ACF_PARAM_OCTAL, "9", "<refused>"},
      {"g_int", ACF_PARAM_BINARY, std::string(32, '1'), "<refused>"},
      {"g_time", ACF_PARAM_PHYSICAL, "10", "<refused>"},
      {"g_time", ACF_PARAM_PHYSICAL, "10 ", "<refused>"},
      {"g_int", ACF_PARAM_AGGREGATE, "A(1,2)", "<refused>"},  // a scalar has no elements
      {"g_ints", ACF_PARAM_AGGREGATE, "A(1,2", "<refused>"},
      {"g_ints", ACF_PARAM_AGGREGATE, "(1,2)", "<refused>"},
      {"g_ints", ACF_PARAM_UNTYPED, "A(1,,2)", "<refused>"},
      {"g_ints", ACF_PARAM_AGGREGATE, "A()", "<refused>"},
      {"g_matrix", ACF_PARAM_UNTYPED, "A(A(1,2),A(3,4)", "<refused>"},
      {"g_pair", ACF_PARAM_UNTYPED, "A(1,S\"ab\",3)", "<refused>"},  // the record has two elements
  };
  // This loop checks the table first; the call after it covers the case with no generic at all.
  for (const VHDL_CASE& c : cases)
    EXPECT_EQ(outcome(zelt2_vhdl_literal(c.value, c.kind, generic(c.generic))), c.literal)
        << c.generic << " kind " << c.kind << " value " << c.value;
  // Without a generic an aggregate's elements have no type.
  EXPECT_TRUE(zelt2_classify_vhdl_text("A(1)", nullptr).refused);
}

// With no generic, only the text picks the kind. A U prefix marks unsigned and a leading S before
// a base letter marks signed, while S alone means a string. Bare numbers go by sign and point, a
// number followed by a unit is physical, and any other word is a string.
TEST(VhdlClassification, KindsOfUntypedTextWithoutAGeneric) {
  struct CASE {
    const char* text;
    unsigned kind;
  };
  const std::vector<CASE> cases = {
      {"'x'", ACF_PARAM_CHARACTER},
      {"\"s\"", ACF_PARAM_STRING},
      {"S\"s\"", ACF_PARAM_STRING},
      {"UF\"1.0\"", ACF_PARAM_UNSIGNED_REAL},
      {"F\"-1\"", ACF_PARAM_REAL},
      {"UD\"1\"", ACF_PARAM_UNSIGNED_INTEGER},
      {"D\"-1\"", ACF_PARAM_SIGNED_INTEGER},
      {"E\"A\"", ACF_PARAM_ENUMERATION},
      {"P\"1 ns\"", ACF_PARAM_PHYSICAL},
      {"X\"1\"", ACF_PARAM_HEX},
      {"SH\"1\"", ACF_PARAM_SIGNED_HEX},
      {"Q\"1\"", ACF_PARAM_OCTAL},
      {"SO\"1\"", ACF_PARAM_SIGNED_OCTAL},
      {"B\"1\"", ACF_PARAM_BINARY},
      {"SB\"1\"", ACF_PARAM_SIGNED_BINARY},
      {"12", ACF_PARAM_UNSIGNED_INTEGER},
      {"-12", ACF_PARAM_SIGNED_INTEGER},
      {".5", ACF_PARAM_UNSIGNED_REAL},
      {"-0.5", ACF_PARAM_REAL},
      {"3 ms", ACF_PARAM_PHYSICAL},
      {"word", ACF_PARAM_STRING},
  };
  // Only the kind field is compared here, not the literal text.
  for (const CASE& c : cases) EXPECT_EQ(zelt2_classify_vhdl_text(c.text, nullptr).kind, c.kind) << c.text;
}

}  // namespace
