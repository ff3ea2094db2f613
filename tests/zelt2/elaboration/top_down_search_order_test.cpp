// The library search order of an elaboration and the text shown of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_search_order.h"
#include "zelt2/support/elaboration_fixture.h"

namespace {

class SearchOrder : public ElaborationTest {
 protected:
  // counter.v in alpha, twins.v in beta, gen_types.vhd in beta as well and
  // filt.vhd in gamma: Verilog libraries alpha and beta, VHDL libraries the
  // standard ones, beta and gamma.
  void analyse_libraries() {
    const std::string from = std::string(ZELT2_FIXTURES_DIR) + "/projects/request/";
    for (const auto& [name, library] : std::vector<std::pair<const char*, const char*>>{
             {"counter.v", "alpha"}, {"twins.v", "beta"}, {"gen_types.vhd", "beta"}, {"filt.vhd", "gamma"}}) {
      std::filesystem::copy_file(from + name, dir() / name);
      add_file(name, library);
    }
    ASSERT_TRUE(analyze(analyzer));
  }
  void build(const char* option_value) {
    if (option_value)
      info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS,
                       new HDB_DERIVED_OPTION<2, 0>(LIBRARY_SEARCH_ORDER, option_value));
    zelt2_build_library_search_order(text, order, info.get());
  }
  // The order after the libraries the option named.
  std::vector<std::string> analysed_part(size_t named) const {
    return std::vector<std::string>(order.begin() + std::ptrdiff_t(named), order.end());
  }

  std::unique_ptr<BASEX_ELABORATE_RECORD> info = context_for(nullptr);
  std::string text;
  std::vector<std::string> order;
};

TEST_F(SearchOrder, UserLibrariesComeFirstThenVerilogThenVhdlLibraries) {
  analyse_libraries();
  build("  libA ; libB;;libC;");
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
            (std::vector<std::string>{"libA", "libB", "libC"}));
  // beta, analysed from both languages, stands once at its Verilog place;
  // the built-in libraries are searched but not shown.
  const std::vector<std::string> analysed = analysed_part(3);
  std::vector<std::string> shown;
  for (const std::string& library : analysed)
    if (!zelt2_is_built_in_library(library)) shown.push_back(library);
  EXPECT_EQ(shown, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_NE(std::find(analysed.begin(), analysed.end(), "ieee"), analysed.end());
  EXPECT_EQ(std::find(analysed.begin(), analysed.end(), "work"), analysed.end());
  EXPECT_EQ(text, "libA; libB; libC; alpha; beta; gamma");
  EXPECT_TRUE(debug_line("Found user-specified LIBRARY_SEARCH_ORDER assignment value   libA ; libB;;libC;"));
}

TEST_F(SearchOrder, OddOptionValuesGiveEmptyAndRepeatedNames) {
  struct CASE {
    const char* value;
    std::vector<std::string> named;
    std::string text;
  };
  const std::vector<CASE> cases = {
      {";libA", {"", "libA"}, "; libA"},
      {"libA;  ;libB", {"libA", "", "libB"}, "libA; ; libB"},
      {"libA;libA", {"libA", "libA"}, "libA; libA"},
      {"ieee", {"ieee"}, "ieee"},  // a built-in library the user names is shown
  };
  for (const CASE& c : cases) {
    info = context_for(nullptr);
    text.clear();
    order.clear();
    build(c.value);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + std::ptrdiff_t(c.named.size())), c.named)
        << c.value;
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST_F(SearchOrder, OnlyWorkAnalysedGivesNothing) {
  std::filesystem::copy_file(std::string(ZELT2_FIXTURES_DIR) + "/projects/request/counter.v", dir() / "counter.v");
  add_file("counter.v", "work");
  ASSERT_TRUE(analyze(analyzer));
  build(nullptr);
  std::vector<std::string> not_built_in;
  for (const std::string& library : order)
    if (!zelt2_is_built_in_library(library)) not_built_in.push_back(library);
  EXPECT_TRUE(not_built_in.empty()) << testing::PrintToString(order);
  EXPECT_EQ(text, "");
}

}  // namespace
