/*
 * Tests LinePattern against std::regex as a reference, on megabyte-long lines, and on patterns it
 * refuses. It also tests XmlText, which turns arbitrary bytes into characters that an XML document
 * can hold. Match succeeds only when the whole text matches, as std::regex_match does, and fills a
 * LineMatch whose groups are compared one by one with a std::smatch.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "verific/util/LinePattern.h"
#include "verific/util/XmlText.h"

using namespace Verific;

namespace {

// The patterns of the engines' tables match as ordinary regular expressions
// do: the same answer and the same groups as the standard matcher on short
// lines.
TEST(LinePattern, MatchesAsRegularExpressionsDo) {
  // The identifier group accepts either an escaped name (a backslash, then non-space characters
  // ended by a space) or a plain identifier. It is spliced into several patterns below.
  const std::string identifier = R"((\\\S+ |[A-Za-z_][A-Za-z0-9_$]*))";
  struct CASE {
    std::string pattern;
    std::vector<std::string> texts;
  };
  // The texts include near misses, so that a wrong acceptance or rejection shows. For example, on
  // "Warning: a Warning: b" the lazy first group stays empty, group 2 is the first "Warning" and
  // group 3 is "a Warning: b".
  const std::vector<CASE> cases = {
      {R"(^(.*?)(ERROR|Warning): (.*)$)",
       {"ERROR: syntax error", "k1.v:3: Warning: Wire x is used.", "no message", "Warning: a Warning: b", ""}},
      {R"(Resizing cell port (([^.]*)\.([^.]*)\.(.*)) from (\d+) bits to (\d+) bits\.)",
       {"Resizing cell port top.u1.a from 4 bits to 8 bits.", "Resizing cell port top.u1 from 4 bits to 8 bits.",
        "Resizing cell port a.b.c.d from 12 bits to 1 bits."}},
      {R"(\$fatal : (.*?)\.?)", {"$fatal : stop.", "$fatal : stop", "$fatal : a.b.", "$fatal :"}},
      {R"(([^ :]+):(\d+)(?:\.\d+(?:-\d+\.\d+)?)?: (.*))",
       {"k3:12: text", "k3:12.4-12.9: text", "k3:12.4: text", "k3:x: text", "a b:1: c"}},
      {R"((.*?) at ([^ :]+):(\d+)\.\d+-\d+\.\d+(\.?))", {"bad at k1:2.3-2.9.", "bad at k1:2.3-2.9", "at k1:2.3"}},
      {"^  " + identifier + " (#\\(|" + identifier + " \\()$",
       {"  dff #(", "  \\a.b  u1 (", "  cell u_2 (", "   cell u (", "  9x u ("}},
      {R"(^  reg \[(\d+):0\] (\\(\S+) |([A-Za-z_][A-Za-z0-9_$]*))\[(\d+):0\] ; // memory$)",
       {"  reg [7:0] mem[15:0] ; // memory", "  reg [7:0] \\m.x [3:0] ; // memory", "  reg [7:1] mem[15:0] ;"}},
      {R"(^\s*\(?\s*(input|output|inout)\s+(\[[^\]]*\]\s*)?)" + identifier + R"(\s*(,|\);|)$)",
       {"  input [3:0] a,", "(output y);", "  inout \\b.c  ", "  wire a;"}},
      {R"(.*(\[-Wbinding\]|\(in default configuration of|unhandled attribute|^found RAM |^found ROM ).*)",
       {"x [-Wbinding] y", "found RAM mem", "a found RAM", "unhandled attribute z", "nothing"}},
      {R"(^(.*\S)\s*\(([^:()\s]+):(\d+):\d+\)$)", {"what (k1.vhd:3:4)", "what(k1.vhd:3:4)", " (k:1:2)"}},
      {R"(^    ([A-Za-z_][A-Za-z0-9_$]*)([,)])$)", {"    WIDTH,", "    W)", "    W;"}},
  };
  for (const CASE& c : cases) {
    const LinePattern pattern(c.pattern);
    ASSERT_TRUE(pattern.Valid()) << c.pattern;
    // std::regex uses the ECMAScript grammar by default, so lazy quantifiers and (?: ) groups mean
    // the same in both matchers.
    const std::regex reference(c.pattern);
    for (const std::string& text : c.texts) {
      SCOPED_TRACE(c.pattern + " on '" + text + "'");
      std::smatch expected;
      LineMatch got;
      const bool matched = std::regex_match(text, expected, reference);
      // Both matchers must agree on whether the whole text matches before any groups are compared.
      ASSERT_EQ(pattern.Match(text, got), matched);
      if (!matched) continue;
      for (size_t group = 0; group < expected.size(); ++group) {
        // A group that took no part in the match, such as a skipped optional group, must be
        // unmatched in both matchers, not merely empty.
        EXPECT_EQ(got[group].matched, expected[group].matched) << group;
        EXPECT_EQ(got[group].str(), expected[group].str()) << group;
      }
    }
  }
}

// A line of any length costs work in proportion to it and no stack: the
// standard matcher overflows its stack on lines of some 100 KB.
TEST(LinePattern, LongLinesAreMatchedWithoutDeepRecursion) {
  // 1 << 20 gives a line of 1,048,576 characters, about ten times the length that overflows the
  // standard matcher.
  const std::string long_text(1 << 20, 'x');
  const LinePattern head(R"(^(.*?)(ERROR|Warning): (.*)$)");
  LineMatch match;
  // Neither ERROR nor Warning appears, so every extent of the lazy first group is tried and fails.
  EXPECT_FALSE(head.Match(long_text, match));
  ASSERT_TRUE(head.Match("ERROR: " + long_text, match));
  // Group 3 takes everything after "ERROR: ", so its length equals that of the long text.
  EXPECT_EQ(match[3].length(), long_text.size());
  const LinePattern quiet(R"(.*(unhandled attribute|^found RAM ).*)");
  // The phrase sits between two long runs, so the leading .* must give back a megabyte to reach
  // it. This call uses the form of Match that takes no LineMatch.
  EXPECT_TRUE(quiet.Match(long_text + "unhandled attribute" + long_text));
}

TEST(LinePattern, RefusesWhatItCannotMatchSafely) {
  // The refused patterns are a repeated capture group, a lookahead, an unclosed group, an unclosed
  // bracket, a quantifier with nothing before it, and a trailing backslash.
  for (const char* pattern : {"(a)*", "(?=x)", "a(b", "[ab", "*a", "a\\"}) {
    SCOPED_TRACE(pattern);
    const LinePattern refused(pattern);
    EXPECT_FALSE(refused.Valid());
    // A refused pattern matches nothing, not even the one-letter text it might seem to fit.
    EXPECT_FALSE(refused.Match("a"));
  }
}

TEST(XmlText, KeepsTheDocumentWellFormed) {
  struct CASE {
    std::string text;
    std::string xml;
  };
  // Markup characters such as < and & are left as they are, and tab, newline and return are kept.
  // Other control characters become the Control Pictures symbol at U+2400 plus their code, so 0x01
  // becomes U+2401 and NUL becomes U+2400. Bytes that form no valid UTF-8 character become one
  // U+FFFD each, while the noncharacter U+FFFE becomes a single U+FFFD.
  for (const CASE& c : {
           CASE{"plain <&>", "plain <&>"},
           CASE{"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
           CASE{"a\x01z", "a\u2401z"},
           CASE{std::string("nul\0", 4), "nul\u2400"},
           CASE{"caf\xe9.v", "caf\ufffd.v"},            // Latin-1
           CASE{"caf\xc3\xa9", "caf\xc3\xa9"},          // UTF-8 kept
           CASE{"\xc0\xaf", "\ufffd\ufffd"},             // overlong
           CASE{"\xed\xa0\x80", "\ufffd\ufffd\ufffd"},   // a surrogate
           CASE{"\xef\xbf\xbe", "\ufffd"},               // U+FFFE
           CASE{"\xf0\x9f\x99\x82 \xe2\x82", "\xf0\x9f\x99\x82 \ufffd\ufffd"},  // cut short
       })
    EXPECT_EQ(XmlText(c.text), c.xml) << c.text;
}

}  // namespace
