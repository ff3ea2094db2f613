// Attribute values in the form the HDL writes a string: the importers of both
// languages hand strings on quoted, as the attribute parsers downstream expect.
#pragma once

#include <string>

namespace Verific {

// The text quoted, with quotes and backslashes escaped and newlines and tabs
// written as \\n and \\t.
inline std::string QuotedAttributeText(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n') quoted += "\\n";
    else if (c == '\t') quoted += "\\t";
    else quoted += c;
  }
  return quoted + '"';
}

}  // namespace Verific
