/*
 * Checks the ASCII string helpers, the time stamp, the seeded byte generator and the profiler.
 * Configuration values are reset after use, and the generator is reseeded before each run it
 * compares. The profiler's process-wide section list is reset at the start and end of each
 * profiler test, so counts from one test do not reach another.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/gen/gen_stamp.h"
#include "host/gen/gen_string.h"
#include "host/gen/sutil_synthesis.h"

namespace {

TEST(GenString, UpperCasesAsciiLettersOnly) {
  // Bytes outside ASCII, such as \xE9, pass through unchanged.
  EXPECT_EQ(gen_ascii_toupper("Tessaly x-10 \xE9t\xE9"), "TESSALY X-10 \xE9T\xE9");
  EXPECT_EQ(gen_ascii_toupper(""), "");
}

TEST(GenString, TrimsEveryWhiteSpaceCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\n\v\f\r/lib/a ; b\t \r\n", "/lib/a ; b"},
      {"plain", "plain"},
      {" \t ", ""},
      {"", ""},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(gen_remove_leading_and_trailing_white_spaces(text), trimmed);
}

// Reading skips leading spaces, takes one sign and stops at the first non-digit, so "  -7 downto
// 0" gives -7 and "w - 1" gives 0. Null also gives 0, and values beyond int clamp to INT_MAX or
// INT_MIN.
TEST(GenString, LeadingNumbersAsAtoiReadsThemClampedToInt) {
  const std::pair<const char*, int> cases[] = {{"42", 42},          {"  -7 downto 0", -7}, {"+3x", 3},
                                               {"w - 1", 0},        {"", 0},              {nullptr, 0},
                                               {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(gen_atoi(text), value) << (text ? text : "null");
  EXPECT_EQ(gen_tolower("Std_Logic \xC9"), "std_logic \xC9");
  EXPECT_EQ(gen_stricmp("ADDER", "adder"), 0);
}

// In regression-test mode the stamp is the epoch in the asctime layout, identical on every run;
// otherwise the current time is used.
TEST(GenStamp, RegressionTestsGetAFixedTime) {
  cfg_set_value("regtest_mode", "on");
  EXPECT_EQ(gen_get_current_date_and_time(), "Thu Jan  1 00:00:00 1970");
  cfg_reset();
  EXPECT_NE(gen_get_current_date_and_time(), "Thu Jan  1 00:00:00 1970");
}

TEST(SutilRandom, ASeedGivesTheSameSequenceEveryTime) {
  std::vector<unsigned> first, second, other;
  for (std::vector<unsigned>* bytes : {&first, &second}) {
    // A call with true seeds from the text and its result is not compared; the bytes compared come
    // from the calls with false that follow.
    sutil_rand_byte(true, "testing ip extraction");
    for (int k = 0; k < 64; ++k) bytes->push_back(sutil_rand_byte(false, nullptr));
  }
  sutil_rand_byte(true, "another seed");
  for (int k = 0; k < 64; ++k) other.push_back(sutil_rand_byte(false, nullptr));
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
}

// While both sections are open, the stack lists tag:name in entry order. find sees a section only
// after it closes. The recorded list keeps the order of first entry, so outer comes first though
// inner closed first. Outer's total covers both inner runs, hence it is at least inner's.
TEST(GenProfiler, SectionsAreRecordedInOrderOfEntryWithTheirCalls) {
  GEN_PROFILER::reset();
  {
    GEN_PROFILER outer("ZELT2", "netlist_extraction", 0x7fffffff, nullptr, nullptr);
    for (int i = 0; i < 2; ++i) {
      GEN_PROFILER inner("ZELT2", "full_netlist_conversion");
      EXPECT_EQ(GEN_PROFILER::open_sections(),
                (std::vector<std::string>{"ZELT2:netlist_extraction", "ZELT2:full_netlist_conversion"}));
    }
    EXPECT_EQ(GEN_PROFILER::find("ZELT2", "netlist_extraction"), nullptr);  // still open
  }
  ASSERT_EQ(GEN_PROFILER::sections().size(), 2u);
  EXPECT_EQ(GEN_PROFILER::sections()[0].name, "netlist_extraction");
  EXPECT_EQ(GEN_PROFILER::sections()[0].mask, 0x7fffffffu);
  const GEN_PROFILER_SECTION* inner = GEN_PROFILER::find("ZELT2", "full_netlist_conversion");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->calls, 2u);
  const GEN_PROFILER_SECTION* outer = GEN_PROFILER::find("ZELT2", "netlist_extraction");
  ASSERT_NE(outer, nullptr);
  EXPECT_GE(outer->total, inner->total);
  EXPECT_TRUE(GEN_PROFILER::open_sections().empty());
  GEN_PROFILER::reset();
  EXPECT_TRUE(GEN_PROFILER::sections().empty());
}

// A section is its tag and name, wherever their text lies: one text at two
// addresses is one section, and a buffer that holds another name later is
// another section. A reset while a section is open records it anew.
TEST(GenProfiler, SectionsAreTheirTextsNotTheirAddresses) {
  // Sections are keyed by tag and text: netlist_cloning from a, b and d makes three calls, and the
  // same name under HOST is a fourth, separate section.
  GEN_PROFILER::reset();
  const std::string first = "netlist_cloning", second = "netlist_cloning";
  char buffer[32] = "netlist_caching";
  { GEN_PROFILER a("ZELT2", first.c_str()); }
  { GEN_PROFILER b("ZELT2", second.c_str()); }
  { GEN_PROFILER c("ZELT2", buffer); }
  std::strcpy(buffer, "netlist_cloning");
  { GEN_PROFILER d("ZELT2", buffer); }
  std::strcpy(buffer, "shallow_cloning");
  { GEN_PROFILER e("ZELT2", buffer); }
  { GEN_PROFILER f("HOST", first.c_str()); }
  ASSERT_EQ(GEN_PROFILER::sections().size(), 4u);
  EXPECT_EQ(GEN_PROFILER::find("ZELT2", "netlist_cloning")->calls, 3u);
  EXPECT_EQ(GEN_PROFILER::find("ZELT2", "netlist_caching")->calls, 1u);
  EXPECT_EQ(GEN_PROFILER::find("ZELT2", "shallow_cloning")->calls, 1u);
  EXPECT_EQ(GEN_PROFILER::find("HOST", "netlist_cloning")->calls, 1u);
  {
    GEN_PROFILER open("ZELT2", "netlist_conversion");
    // The reset clears the records while this section is open; closing it still records one call
    // and leaves the open list empty.
    GEN_PROFILER::reset();
  }
  ASSERT_EQ(GEN_PROFILER::sections().size(), 1u);
  EXPECT_EQ(GEN_PROFILER::find("ZELT2", "netlist_conversion")->calls, 1u);
  EXPECT_TRUE(GEN_PROFILER::open_sections().empty());
  GEN_PROFILER::reset();
}

}  // namespace
