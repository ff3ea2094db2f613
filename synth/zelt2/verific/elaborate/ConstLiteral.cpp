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

// The characters as a string literal: a byte `plain` takes as it is (a
// quote and a backslash escaped by a backslash), any other as its octal
// escape.
std::string string_literal(const std::string& characters, bool (*plain)(unsigned char byte)) {
  std::string out = "\"";
  for (const char c : characters) {
    const auto byte = static_cast<unsigned char>(c);
    if (plain(byte)) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\%03o", unsigned(byte));
    out += escape;
  }
  return out + "\"";
}

}  // namespace

std::string VerilogStringLiteral(const std::string& characters) {
  return string_literal(characters, [](unsigned char byte) { return byte >= 0x20 && byte != 0x7F; });
}

std::string ConstantLiteral(const CONST_VALUE& value) {
  switch (value.kind) {
    case CONST_VALUE::BITS: return value.bits.BinaryImage();
    case CONST_VALUE::TEXT:
      // (a backquote too: a preprocessor may read a directive in a string)
      return string_literal(string_characters(value.text), [](unsigned char byte) {
        return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '`';
      });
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
  std::string shown;
  for (const char c : string_characters(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 || c == '\t') {
      shown += c;
      continue;
    }
    // A backslash the engine prints, then the escape's letter or digits.
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\%03o", unsigned(byte));
    for (const auto& known : kShown)
      if (known.meant == c) std::snprintf(escape, sizeof escape, "\\%c", known.shown);
    shown += escape;
  }
  // (a backquote escaped too: a preprocessor may read a directive in a string)
  return string_literal(shown, [](unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '`'; });
}

}  // namespace Verific
