// A based literal's value is the double nearest the number it writes, in
// every base: ties go to the even neighbour, anything past a tie rounds up,
// subnormals and the ends of the range included.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "verific/elaborate/BasedNumber.h"

namespace {

TEST(BasedNumber, RealsAreTheNearestDouble) {
  const double one_up = std::nextafter(1.0, 2.0);
  // 1 + 2**-53, halfway between 1 and the next double, in decimal digits.
  const std::string tie = "10#1.00000000000000011102230246251565404236316680908203125";
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"16#1.8#E2", 384.0},
      {"2#1.1#", 1.5},
      {"3#0.1#", 1.0 / 3.0},
      {"10#0.3#", 0.3},
      {"7#0.123456#E-3", 22875.0 / 40353607.0},
      {"13#C.C#E5", 12.0 * 371293.0 + 12.0 * 28561.0},
      {"10#0.1000000000000000055511151231257827021181583404541015625#", 0.1},
      {"2#1.00000000000000000000000000000000000000000000000000001#", 1.0},  // a tie, to even
      {"2#1.00000000000000000000000000000000000000000000000000011#", std::nextafter(one_up, 2.0)},  // a tie, to even
      {"2#1.000000000000000000000000000000000000000000000000000011#", one_up},  // past the tie
      {"2#1.0#E-1074", std::ldexp(1.0, -1074)},
      {"2#1.1#E-1074", std::ldexp(1.0, -1073)},  // halfway between the two least: to even
      {"2#1.0#E-1076", 0.0},
      {"16#F.F#E-1000", 0.0},
      {"2#1.0#E1023", std::ldexp(1.0, 1023)},
      {"16#F.FFFFFFFFFFFF8#E255", DBL_MAX},
      {"8:0.4:", 0.5},
  };
  for (const auto& c : cases) {
    bool is_real = false;
    int64_t integer = 0;
    double real = -1;
    ASSERT_TRUE(Verific::ReadBasedNumber(c.text, is_real, integer, real)) << c.text;
    EXPECT_TRUE(is_real) << c.text;
    EXPECT_EQ(real, c.value) << c.text;
  }
  for (const std::string& text : {tie + "#", tie + "000001#"}) {
    bool is_real = false;
    int64_t integer = 0;
    double real = -1;
    ASSERT_TRUE(Verific::ReadBasedNumber(text, is_real, integer, real));
    EXPECT_EQ(real, text.size() == tie.size() + 1 ? 1.0 : one_up) << text;
  }
}

TEST(BasedNumber, IntegersAreExactAndRangesAreKept) {
  const struct {
    const char* text;
    int64_t value;
  } integers[] = {{"16#FF#", 255}, {"2#1010#E2", 40}, {"16#7FFFFFFFFFFFFFFF#", INT64_MAX}, {"16#FFFFFFFFFFFFFFF#", 0x0FFFFFFFFFFFFFFF},
                  {"10#0#E999999999", 0}};
  for (const auto& c : integers) {
    bool is_real = true;
    int64_t integer = -1;
    double real = 0;
    ASSERT_TRUE(Verific::ReadBasedNumber(c.text, is_real, integer, real)) << c.text;
    EXPECT_FALSE(is_real) << c.text;
    EXPECT_EQ(integer, c.value) << c.text;
  }
  for (const char* text : {"16#8000000000000000#", "2#1#E-1", "10#1.0#E999", "16#1.0#E999999999", "2#12#", "17#1#",
                           "16#1.8", "#1#", "16##", "16#1.8#E", "16#1.8#X2"}) {
    bool is_real = false;
    int64_t integer = 0;
    double real = 0;
    EXPECT_FALSE(Verific::ReadBasedNumber(text, is_real, integer, real)) << text;
  }
}

}  // namespace
