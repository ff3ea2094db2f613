#include "cli_json_array.h"

void CLI_JSON_ARRAY_TEXT::append(const nlohmann::json& element) {
  m_text += m_text.empty() ? "[\n  " : ",\n  ";
  // An element sits one level in: every line of its own text moves two
  // blanks right (strings hold no raw line ends).
  for (const char c : element.dump(2)) {
    m_text += c;
    if (c == '\n') m_text += "  ";
  }
}

std::string CLI_JSON_ARRAY_TEXT::finish() {
  if (m_text.empty()) return "[]";
  m_text += "\n]";
  return std::move(m_text);
}
