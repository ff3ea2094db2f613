/*
 * Copies printable ASCII through unchanged and keeps tab, line feed and carriage return. Other
 * control bytes become their control-picture code points. Each byte at or above 0x80 goes to
 * decode, which checks one complete UTF-8 sequence. A failed sequence, and U+FFFE or U+FFFF, come
 * out as U+FFFD.
 */
#include "verific/util/XmlText.h"
#include "verific/util/Utf8.h"

namespace Verific {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kControlPictures = 0x2400;

// The length of the valid UTF-8 sequence at text[at] and its code point, or
// 0 when the bytes there start none (overlong forms and surrogates included).
size_t decode(std::string_view text, size_t at, char32_t& code) {
  const unsigned char lead = (unsigned char)text[at];
  size_t length;
  // The second byte's range narrows for E0 (at least A0, so no overlong form) and ED (at most 9F,
  // so no surrogates). It also narrows for F0 (at least 90) and F4 (at most 8F, so nothing above
  // U+10FFFF).
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid.
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = (unsigned char)text[at + i];
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  return length;
}

}  // namespace

std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = (unsigned char)text[at];
    if (c >= 0x20 && c < 0x80) {
      out += char(c);
      ++at;
    } else if (c < 0x20) {
      if (c == '\t' || c == '\n' || c == '\r') out += char(c);
      else AppendUtf8(out, kControlPictures + c);
      ++at;
    } else {
      char32_t code = 0;
      const size_t length = decode(text, at, code);
      AppendUtf8(out, length == 0 || code == 0xFFFE || code == 0xFFFF ? kReplacement : code);
      // An invalid sequence consumes only its lead byte, so the byte after it is tried afresh:
      // "\xE2\x41" gives U+FFFD, then 'A'.
      at += length ? length : 1;
    }
  }
  return out;
}

}  // namespace Verific
