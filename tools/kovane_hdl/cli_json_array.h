// A JSON array written one element at a time, the text the same as the whole
// array's dump(2): a large design's gate netlists need not all be JSON at
// once.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class CLI_JSON_ARRAY_TEXT {
 public:
  void append(const nlohmann::json& element);
  // The array's text; no element may follow.
  std::string finish();

 private:
  std::string m_text;
};
