// Golden files: a test's output compared byte for byte with a file of the
// fixtures. With ZELT2_UPDATE_GOLDEN=1 in the environment the file is
// written instead (review the difference before committing it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline ::testing::AssertionResult matches_golden(const std::string& actual, const std::string& golden) {
  const char* update = std::getenv("ZELT2_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << actual;
    return ::testing::AssertionSuccess();
  }
  const std::string expected = read_file(golden);
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << golden << " differs.\n--- expected\n" << expected << "--- actual\n" << actual;
}
