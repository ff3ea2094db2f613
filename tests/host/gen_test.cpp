#include <gtest/gtest.h>

#include <vector>

#include "host/gen/gen_profiler.h"
#include "host/gen/gen_string.h"

namespace {

TEST(GenString, UpperCasesAsciiLettersOnly) {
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

}  // namespace
