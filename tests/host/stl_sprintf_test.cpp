// printf formatting into strings: any length, and the caller's argument list
// left at its first argument.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "host/gen/stl_sprintf.h"

namespace {

// Formats twice from the same list.
std::string twice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string first, second;
  stl_vsprintf(first, format, args);
  stl_vsprintf(second, format, args);
  va_end(args);
  return first + "|" + second;
}

TEST(StlSprintf, FormatsAnyLengthAndLeavesTheListAlone) {
  EXPECT_EQ(twice("%s(%d) %G", "top.v", 12, 1e20), "top.v(12) 1E+20|top.v(12) 1E+20");
  const std::string long_text(5000, 'x');
  std::string out = "old";
  MEM_DETAIL::stl_raw_sprintf(out, "%s!", long_text.c_str());
  EXPECT_EQ(out, long_text + "!");
  MEM_DETAIL::stl_raw_sprintf(out, "%s", "");
  EXPECT_EQ(out, "");
  EXPECT_EQ(twice(nullptr), "|");
}

}  // namespace
