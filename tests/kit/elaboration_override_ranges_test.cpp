// Ranges a top's override values make absurdly wide are found before the
// engine runs; a range the defaults make as wide is the design's own.
#include <gtest/gtest.h>

#include <string>

#include "verific/elaborate/OverrideValues.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/util/LineFile.h"
#include "verific/verilog/VeriTokens.h"

namespace {

TEST(OverrideRanges, OnlyRangesTheValuesMakeAbsurdAreFound) {
  const std::string text =
      "input [W-1:0] a;\n"
      "wire [D:0] d;\n"
      "reg [7:0] m [0:(1 << 21)];\n"  // as wide with the defaults
      "assign y = a[W-1 -: 2];\n";    // no range
  const Verific::ELAB_TOKENS tokens = Verific::ReadTextTokens(text, Verific::VERI_DIALECT_SV2012,
                                                               Verific::MakeLineFile(1, 1));
  const Verific::PARAMETER_VALUES defaults = {{"W", "4"}, {"D", "8"}};
  const struct {
    Verific::PARAMETER_VALUES values;
    bool found;
  } cases[] = {
      {{{"W", "4"}, {"D", "8"}}, false},
      {{{"W", "1048576"}, {"D", "8"}}, false},                 // [1048575:0]: the widest the kit holds
      {{{"W", "1048577"}, {"D", "8"}}, true},
      {{{"W", "34'sd4294967296"}, {"D", "8"}}, true},
      {{{"W", "-34'sd4294967296"}, {"D", "8"}}, true},         // [-4294967297:0]
      {{{"W", "80'h10000000000000000000"}, {"D", "8"}}, true},  // past 64 bits
      {{{"W", "4"}, {"D", "2000000"}}, true},
      {{{"W", "\"three\""}, {"D", "8"}}, true},                // a text's bits
  };
  for (const auto& c : cases)
    EXPECT_EQ(Verific::AbsurdRange(tokens, c.values, defaults) != 0, c.found) << testing::PrintToString(c.values);
}

}  // namespace
