// The Verilog scanner's tokens: every operator and keyword of the tables is
// found as itself, the longest operator wins, names that only look like
// keywords stay names, and the scanner's paths for names, numbers and
// operators split a text the same way however its tokens are spaced.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "verific/util/KitReporter.h"
#include "verific/verilog/VeriLexer.h"

using namespace Verific;

namespace {

// A scanned token's kind and the exact text it covers.
struct SCANNED {
  unsigned kind;
  std::string text;
};

// Lexes text in the SV2012 dialect with a fresh macro table and directive state, so that no
// earlier call affects the split. Tokens are collected until VT_EOF. Each token's view is copied
// into a std::string, which owns its characters and so outlives the lexer that ends at return.
std::vector<SCANNED> scan(const std::string& text) {
  VeriMacroTable macros;
  VeriDirectiveState directives;
  VeriLexOptions options;
  options.dialect = VERI_DIALECT_SV2012;
  options.macros = &macros;
  options.directives = &directives;
  KitReporter reporter(true);
  VeriLexer lexer(options, reporter);
  lexer.PushText(text, 0);
  std::vector<SCANNED> out;
  for (VeriToken t = lexer.Next(); t.kind != VT_EOF; t = lexer.Next()) out.push_back({t.kind, std::string(t.View())});
  return out;
}

}  // namespace

// The token kinds are ordered so that operators run from VT_LPAREN up to VK_ALWAYS and keywords
// from VK_ALWAYS up to VT_COUNT. Each operator's spelling must match back to its kind over its
// full length. Each keyword must be found and reserved in SV2012.
TEST(VerilogTokens, EveryOperatorAndKeywordIsFoundAsItself) {
  for (unsigned kind = VT_LPAREN; kind < VK_ALWAYS; ++kind) {
    const char* spelling = VeriTokenSpelling(kind);
    unsigned length = 0;
    EXPECT_EQ(VeriMatchOperator(spelling, spelling + std::strlen(spelling), &length), kind) << spelling;
    EXPECT_EQ(length, std::strlen(spelling)) << spelling;
  }
  for (unsigned kind = VK_ALWAYS; kind < VT_COUNT; ++kind) {
    const char* spelling = VeriTokenSpelling(kind);
    bool reserved = false;
    EXPECT_EQ(VeriKeywordKind(spelling, VERI_DIALECT_SV2012, &reserved), kind) << spelling;
    EXPECT_TRUE(reserved) << spelling;
  }
}

// The longest table entry that is a prefix wins. "<<<=1" gives the 4-character "<<<=", and "!==?"
// gives "!==" with the "?" left over. "#-x" falls back to "#", since "#-" is only a prefix of
// "#-#". "&&&" gives "&&" of length 2. A backslash and an empty text give VT_ERROR with length 1.
TEST(VerilogTokens, TheLongestOperatorWinsAndAPrefixOfNoneFallsBack) {
  const struct {
    const char* text;
    unsigned kind;
    unsigned length;
  } kCases[] = {
      {"<<<=1", VT_ASHL_ASSIGN, 4}, {"<<<1", VT_ASHL, 3}, {"<->", VT_EQUIV, 3},  {"!==?", VT_CASE_NE, 3},
      {"==?", VT_WILD_EQ, 3},       {"#-#", VT_FOLLOW_OVERLAP, 3}, {"#-x", VT_HASH, 1}, {"#=", VT_HASH, 1},
      {"->>", VT_DARROW, 3},        {"|=>", VT_NONOVERLAP_IMPL, 3}, {"&&&", VT_LOG_AND, 2}, {"^~", VT_XNOR_OP2, 2},
      {"\\", VT_ERROR, 1},          {"", VT_ERROR, 1},
  };
  for (const auto& c : kCases) {
    unsigned length = 0;
    EXPECT_EQ(VeriMatchOperator(c.text, c.text + std::strlen(c.text), &length), c.kind) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  // The end given bounds the match, not the text's NUL.
  const char* text = "<<=";
  unsigned length = 0;
  EXPECT_EQ(VeriMatchOperator(text, text + 2, &length), VT_SHL);
  EXPECT_EQ(length, 2u);
}

// These names are each a keyword changed by a prefix, a suffix, a letter's case or a missing
// letter, plus the empty name. Each must come back as an identifier and not reserved; reserved
// starts true so that a false result is really written.
TEST(VerilogTokens, NamesThatOnlyLookLikeKeywordsAreNames) {
  for (const char* name : {"", "e", "regs", "re", "beginning", "endmodule_", "Wire", "wire1", "s_until_withx",
                           "pulsestyle_ondetect_", "x_always"}) {
    bool reserved = true;
    EXPECT_EQ(VeriKeywordKind(name, VERI_DIALECT_SV2012, &reserved), unsigned(VT_IDENTIFIER)) << name;
    EXPECT_FALSE(reserved) << name;
  }
  // A later dialect's keyword is a name to an earlier one, but reserved.
  bool reserved = false;
  EXPECT_EQ(VeriKeywordKind("logic", VERI_DIALECT_2001, &reserved), unsigned(VT_IDENTIFIER));
  EXPECT_TRUE(reserved);
}

// One expected split serves for three spellings: with no blanks, with single blanks, and with
// tabs, CR-LF, line breaks and comments. Whitespace and comments produce no tokens. 8'hFF is one
// number, 1.5 is a real, and $clog2 is a system name.
TEST(VerilogTokens, SpacingDoesNotChangeHowATextSplits) {
  const std::vector<SCANNED> expected = {
      {VK_ASSIGN, "assign"}, {VT_IDENTIFIER, "y_1"}, {VT_ASSIGN_OP, "="},  {VT_IDENTIFIER, "a"},
      {VT_ASHL, "<<<"},      {VT_NUMBER, "8'hFF"},   {VT_LOG_AND, "&&"},   {VT_LPAREN, "("},
      {VT_IDENTIFIER, "b"},  {VT_CASE_NE, "!=="},    {VT_NUMBER, "12"},    {VT_RPAREN, ")"},
      {VT_QUESTION, "?"},    {VT_REAL, "1.5"},       {VT_COLON, ":"},      {VT_SYSTEM_ID, "$clog2"},
      {VT_LPAREN, "("},      {VT_IDENTIFIER, "W"},   {VT_RPAREN, ")"},     {VT_SEMI, ";"},
  };
  for (const char* text : {"assign y_1=a<<<8'hFF&&(b!==12)?1.5:$clog2(W);",
                           "assign y_1 = a <<< 8'hFF && ( b !== 12 ) ? 1.5 : $clog2 ( W ) ;",
                           "\n\tassign\ty_1\n=a\r\n<<<8'hFF/*c*/&&(b!==12)// c\n?1.5:$clog2(W);\n"}) {
    const std::vector<SCANNED> got = scan(text);
    ASSERT_EQ(got.size(), expected.size()) << text;
    // Kinds and texts are compared token by token. The input text and the index name any mismatch.
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, expected[i].kind) << text << " token " << i;
      EXPECT_EQ(got[i].text, expected[i].text) << text << " token " << i;
    }
  }
}
