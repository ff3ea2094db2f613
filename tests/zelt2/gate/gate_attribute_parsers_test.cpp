// The attribute value parsers: truth values, multiplier styles, pin lists,
// state-machine encodings, assignment texts and trailing index groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gate/zelt2_sgate_attribute_parsers.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/DesignObj.h"
#include "verific/util/Strings.h"

namespace {

// Each value goes through both parsers, and attribute_value_is_true must agree on truth wherever
// the value is not null. Nonzero leading numbers such as "12", " 2" and "3abc", and even an
// overflowing digit string, count as true. "00", "-1", "yes", the empty text and null are false
// with outcome 3, while the recognised false words and "0" leave the outcome at 0.
TEST(GateAttributeParsers, TruthValuesAndTheirOutcome) {
  struct CASE {
    const char* value;
    bool truth;
    int outcome;  // 0: untouched
  };
  const CASE cases[] = {
      {"TRUE", true, 0},  {"On", true, 0},    {"1", true, 0},     {"12", true, 0},    {" 2", true, 0},
      {"3abc", true, 0},  {"99999999999999999999", true, 0},     {"false", false, 0}, {"OFF", false, 0},
      {"0", false, 0},    {"00", false, 3},   {"-1", false, 3},   {"yes", false, 3},  {"", false, 3},
      {nullptr, false, 3},
  };
  for (const CASE& c : cases) {
    // Starting at 0 means an expected 0 proves the parser left the outcome untouched rather than
    // writing 0.
    int outcome = 0;
    EXPECT_EQ(parse_bool_attribute_value(c.value, &outcome), c.truth) << (c.value ? c.value : "null");
    EXPECT_EQ(outcome, c.outcome) << (c.value ? c.value : "null");
    // The second parser is only called with non-null values.
    if (c.value) {
      EXPECT_EQ(attribute_value_is_true(c.value), c.truth) << c.value;
    }
  }
}

// Surrounding spaces and one pair of quotes are stripped, and "lpm_mult" counts as DSP. An empty
// quoted value or an unknown word fails with kind NONE.
TEST(GateAttributeParsers, MultiplierStyles) {
  struct CASE {
    const char* value;
    bool parsed;
    char kind;
  };
  const CASE cases[] = {{"logic", true, ZELT2_MULT_STYLE_LOGIC}, {" \"DSP\" ", true, ZELT2_MULT_STYLE_DSP},
                        {"lpm_mult", true, ZELT2_MULT_STYLE_DSP}, {"\"\"", false, ZELT2_MULT_STYLE_NONE},
                        {"fast", false, ZELT2_MULT_STYLE_NONE}};
  for (const CASE& c : cases) {
    // kind starts at 9, a value no case expects, so every case proves the parser wrote it, NONE
    // included. text starts as "unchanged" so a failed parse can be seen to leave it alone.
    char kind = 9;
    std::string text = "unchanged";
    EXPECT_EQ(parse_multstyle_value(c.value, &kind, &text), c.parsed) << c.value;
    EXPECT_EQ(kind, c.kind) << c.value;
    if (!c.parsed) {
      EXPECT_EQ(text, "unchanged");
    }
  }
  char kind = 0;
  std::string text;
  // The lower-case "dsp" must fill text with the kit's user text for style 75, and that text is
  // never empty.
  parse_multstyle_value("dsp", &kind, &text);
  EXPECT_EQ(text, zelt2_mult_style_user_text(75));
  EXPECT_FALSE(text.empty());
}

// A quoted list splits on commas and trims each entry, drops a leading @ and prefixes Pin_. Empty
// entries keep their slot, so ",," and a trailing comma each give "". An unquoted list fails and
// leaves the vector as it was.
TEST(GateAttributeParsers, PinLists) {
  struct CASE {
    const char* value;
    bool parsed;
    std::vector<std::string> pins;
  };
  const CASE cases[] = {
      {"\"@A1, B2 ,,C3\"", true, {"Pin_A1", "Pin_B2", "", "Pin_C3"}},
      {"\"\"", true, {""}},
      {"\"@\"", true, {""}},
      {"\"A1,\"", true, {"Pin_A1", ""}},
      {"A1, B2", false, {"kept"}},
  };
  for (const CASE& c : cases) {
    std::vector<std::string> pins;
    // Failing cases seed the vector so the expectation shows it is not cleared.
    if (!c.parsed) pins = {"kept"};
    EXPECT_EQ(parse_chip_pin_list(c.value, &pins), c.parsed) << c.value;
    EXPECT_EQ(pins, c.pins) << c.value;
  }
}

// In a comma list, "safe" sets the flag and the later encoding word decides: "one-hot, gray" gives
// 71, as ",gray" does. "default" is chosen by state count: 4 states give 73, 5 through 50 give 68,
// 51 gives 71, and an unknown count (-1) gives none.
TEST(GateAttributeParsers, EncodingKeywords) {
  struct CASE {
    const char* value;
    int states;
    bool safe;
    int encoding;  // 0: none
  };
  const CASE cases[] = {
      {"safe, one-hot", -1, true, 68}, {"safe", -1, true, 0},       {"one-hot, gray", -1, false, 71},
      {",gray", -1, false, 71},         {"\"Johnson\"", -1, false, 72}, {"default", 4, false, 73},
      {"default", 5, false, 68},        {"default", 50, false, 68},   {"default", 51, false, 71},
      {"default", -1, false, 0},        {"minimal bits", 3, false, 69}, {"user encoded", 3, false, 70},
      {"sequential", 3, false, 73},     {"AUTO", 3, false, 47},
  };
  for (const CASE& c : cases) {
    const Verific::Attribute attribute("syn_encoding", c.value);
    // safe starts as the opposite of the expected flag, and encoding and reason start as "x", so
    // each must be written. reason comes back empty for every keyword, "AUTO" included.
    bool safe = !c.safe;
    std::string encoding = "x";
    std::string reason = "x";
    // No code list is passed; keyword values parse without one.
    EXPECT_TRUE(parse_fsm_encoding_attribute(&attribute, c.states, &safe, &encoding, nullptr, &reason)) << c.value;
    EXPECT_EQ(safe, c.safe) << c.value;
    EXPECT_EQ(encoding, c.encoding ? zelt2_encoding_value_text(c.encoding) : "") << c.value << " " << c.states;
    EXPECT_EQ(reason, "");
  }
}

// Space-separated codes of one length, one per state, give encoding 70 and the list of codes, and
// a run of spaces between codes is accepted. A count mismatch, mixed lengths, an unrecognised code
// such as "1z", or codes with no known state count fail with a reason. On failure the codes are
// cleared and the encoding is left empty.
TEST(GateAttributeParsers, ExplicitStateCodes) {
  struct CASE {
    const char* value;
    int states;
    bool parsed;
    std::string reason;
  };
  const CASE cases[] = {
      {"00 01 10", 3, true, ""},
      {"00  01 10", 3, true, ""},
      {"00 01", 3, false, "value \"00 01\" has less state encodings than the number of states 3 in the state machine"},
      {"00 01 10 11", 3, false,
       "value \"00 01 10 11\" has more state encodings than the number of states 3 in the state machine"},
      {"00 1 10", 3, false, "value \"00 1 10\" has state encodings of different length"},
      {"00 01 1z", 3, false, "value \"00 01 1z\" is not recognized as a valid encoding"},
      {"0101", -1, false, "explicit user encoding \"0101\" ignored when not set on state machine"},
      {"fast", -1, false, "value \"fast\" is not recognized as a valid encoding"},
  };
  for (const CASE& c : cases) {
    const Verific::Attribute attribute("syn_encoding", c.value);
    bool safe = false;
    std::string encoding;
    // The seeded entry shows that a failure empties the list.
    std::vector<std::string> codes = {"old"};
    std::string reason;
    EXPECT_EQ(parse_fsm_encoding_attribute(&attribute, c.states, &safe, &encoding, &codes, &reason), c.parsed)
        << c.value;
    EXPECT_EQ(reason, c.reason);
    if (c.parsed) {
      EXPECT_EQ(codes, (std::vector<std::string>{"00", "01", "10"}));
      EXPECT_EQ(encoding, zelt2_encoding_value_text(70));
    } else {
      EXPECT_TRUE(codes.empty()) << c.value;
      EXPECT_EQ(encoding, "");
    }
  }
  // Without a reason string, even a keyword value that parses when given one raises the
  // internal-error exception.
  const Verific::Attribute attribute("syn_encoding", "gray");
  bool safe = false;
  std::string encoding;
  EXPECT_THROW(parse_fsm_encoding_attribute(&attribute, -1, &safe, &encoding, nullptr, nullptr),
               MSG_INTERNAL_ERROR_EXCEPTION);
}

// One outer level of quotes is removed, and escaped quotes at the top level lose their backslash.
// Quotes inside a quoted part keep their text unchanged, and a trailing lone backslash stays.
TEST(GateAttributeParsers, AssignmentTexts) {
  struct CASE {
    const char* value;
    const char* text;
  };
  const CASE cases[] = {
      {"\"abc\"", "abc"},
      {"a \"b\" c", "a \"b\" c"},
      {"-name FOO \\\"bar baz\\\"", "-name FOO \"bar baz\""},
      {"\"x \\\"y\\\"\"", "x \"y\""},
      {"a \"b \\\"c\\\" d\"", "a \"b \\\"c\\\" d\""},
      // A level opened inside another keeps one backslash more than the outer one's.
      {"\\\"a \\\\\\\"b\\\\\\\" c\\\"", "\"a \\\\\"b\\\\\" c\""},
      {"end\\", "end\\"},
  };
  for (const CASE& c : cases) {
    // The caller owns the returned text, hence the release after the check.
    char* text = unquote_attribute_value(c.value);
    EXPECT_STREQ(text, c.text) << c.value;
    Verific::Strings::Release(text);
  }
}

// Only bracket groups at the very end count, so "a[1]b[2]" has 1, while a "~" between two groups
// keeps both counted. A name starting with a backslash counts none, with or without a trailing
// space.
TEST(GateAttributeParsers, TrailingIndexGroups) {
  struct CASE {
    const char* name;
    int groups;
  };
  const CASE cases[] = {{"a[1][2]", 2}, {"a[3]", 1},  {"a[1]b[2]", 1}, {"a[1]~[2]", 2},
                        {"a", 0},       {"]", 0},     {"\\a[1] ", 0},   {"\\a[1]", 0}};
  for (const CASE& c : cases) EXPECT_EQ(count_trailing_index_groups(c.name), c.groups) << c.name;
}

}  // namespace
