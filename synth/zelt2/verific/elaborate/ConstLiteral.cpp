#include "verific/elaborate/ConstLiteral.h"

#include <cctype>
#include <cstdio>

namespace Verific {

namespace {

// The characters a string literal's text (between its quotes) stands for:
// its escapes read.
std::string string_characters(const std::string& text) {
  static constexpr struct {
    char written, meant;
  } kEscapes[] = {{'n', '\n'}, {'t', '\t'}, {'v', '\v'}, {'f', '\f'}, {'a', '\a'}, {'\\', '\\'}, {'"', '"'}};
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\' || at + 1 >= text.size()) {
      out += text[at];
      continue;
    }
    const char next = text[++at];
    if (next >= '0' && next <= '7') {
      unsigned code = 0;
      for (size_t digits = 0; digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7'; ++digits, ++at)
        code = code * 8 + unsigned(text[at] - '0');
      --at;
      out += char(code & 0xFF);
      continue;
    }
    if (next == 'x' && at + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1]))) {
      unsigned code = 0;
      for (size_t digits = 0; digits < 2 && at + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + 1]));
           ++digits, ++at)
        code = code * 16 + unsigned(std::isdigit(static_cast<unsigned char>(text[at + 1]))
                                        ? text[at + 1] - '0'
                                        : std::tolower(static_cast<unsigned char>(text[at + 1])) - 'a' + 10);
      out += char(code);
      continue;
    }
    char meant = next;  // an unknown escape stands for its character
    for (const auto& escape : kEscapes)
      if (escape.written == next) meant = escape.meant;
    out += meant;
  }
  return out;
}

}  // namespace

std::string ConstantLiteral(const CONST_VALUE& value) {
  switch (value.kind) {
    case CONST_VALUE::BITS: return value.bits.BinaryImage();
    case CONST_VALUE::TEXT: {
      std::string out = "\"";
      for (const char c : string_characters(value.text)) {
        const auto byte = static_cast<unsigned char>(c);
        // (a backquote too: a preprocessor may read a directive in a string)
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '`') {
          out += c;
        } else {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\%03o", unsigned(byte));
          out += escape;
        }
      }
      return out + "\"";
    }
    case CONST_VALUE::REAL: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.17g", value.real);
      std::string text = buffer;
      if (text.find_first_of(".eE") == std::string::npos) text += ".0";
      return text;
    }
    case CONST_VALUE::NONE: break;
  }
  return {};
}

std::string OneLineStringLiteral(const std::string& text) {
  static constexpr struct {
    char meant, shown;
  } kShown[] = {{'\n', 'n'}, {'\r', 'r'}, {'\v', 'v'}, {'\f', 'f'}, {'\a', 'a'}};
  std::string out = "\"";
  for (const char c : string_characters(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '`') {
      out += c;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 || c == '\t') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", unsigned(byte));
      out += escape;
    } else {
      // A backslash the engine prints, then the escape's letter or digits.
      char escape[8];
      std::snprintf(escape, sizeof escape, "%03o", unsigned(byte));
      out += "\\\\";
      out += escape;
      for (const auto& shown : kShown)
        if (shown.meant == c) out.replace(out.size() - 3, 3, 1, shown.shown);
    }
  }
  return out + "\"";
}

}  // namespace Verific
