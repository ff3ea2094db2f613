// What the tool's tests share: the command line of the tool under test and
// checks on the text it printed.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

inline std::string tool(const std::string& arguments) {
  return std::string("'") + KOVANE_HDL_PATH + "' " + arguments;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every line must appear in the output.
inline void expect_lines(const std::string& output, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_TRUE(contains(output, line)) << line << "\n" << output;
}
