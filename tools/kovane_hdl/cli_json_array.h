// A JSON array written one element at a time, the text the same as the whole
// array's dump(2): a large design's gate netlists need not all be JSON at
// once, nor their text.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class CLI_JSON_ARRAY_TEXT {
 public:
  // The text that adds the element after those before it.
  std::string append(const nlohmann::json& element);
  // The text that ends the array; no element may follow.
  std::string finish();

 private:
  bool m_started = false;
};
