#include "cli_json_array.h"

#include <utility>

std::string CLI_JSON_ARRAY_TEXT::append(const nlohmann::json& element) {
  std::string text = std::exchange(m_started, true) ? ",\n  " : "[\n  ";
  // An element sits one level in: every line of its own text moves two
  // blanks right (strings hold no raw line ends).
  for (const char c : element.dump(2)) {
    text += c;
    if (c == '\n') text += "  ";
  }
  return text;
}

std::string CLI_JSON_ARRAY_TEXT::finish() { return m_started ? "\n]" : "[]"; }
