#include "host/osi/osi_json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What a byte needs inside a string: nothing, an escape, or a check of the
// UTF-8 sequence it starts.
enum BYTE_CARE : unsigned char { PLAIN, ESCAPE, SEQUENCE };

constexpr std::array<BYTE_CARE, 256> kCare = [] {
  std::array<BYTE_CARE, 256> care{};
  for (unsigned c = 0; c < 256; ++c)
    care[c] = c < 0x20 || c == '"' || c == '\\' ? ESCAPE : c >= 0x80 ? SEQUENCE : PLAIN;
  return care;
}();

// The escapes of the characters that have a short one.
constexpr std::pair<char, std::string_view> kShortEscapes[] = {
    {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"}, {'\r', "\\r"}, {'"', "\\\""}, {'\\', "\\\\"}};

// A line end and indentation: ",\n" and blanks, taken from the front as
// needed; deeper levels add blanks in further pieces.
constexpr size_t kIndentBlanks = 128;
constexpr std::array<char, kIndentBlanks + 2> kIndent = [] {
  std::array<char, kIndentBlanks + 2> text{};
  text[0] = ',';
  text[1] = '\n';
  for (size_t i = 2; i < text.size(); ++i) text[i] = ' ';
  return text;
}();

// Indentation up to this many blanks is copied in one piece of fixed size
// (no call), past the end of what it needs: later text overwrites the rest.
constexpr size_t kShortIndent = 62;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at text[at] (its first byte at
// least 0x80), or 0 when none starts there: overlong forms, surrogates and
// values past U+10FFFF are not valid.
size_t utf8_length(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0; };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return 0;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (!continuation(byte(k))) return 0;
  return length;
}

// Whether a byte of eight read as one word needs an escape or a UTF-8
// check: one below 0x20, a quote, a backslash or one from 0x80 up.
bool needs_care(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const uint64_t quote = word ^ (kOnes * '"'), backslash = word ^ (kOnes * '\\');
  return ((((word - kOnes * 0x20) & ~word) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | word) &
          kHighs) != 0;
}

// Copies the plain bytes at the front of text to out, eight at a time while
// they last; the number copied.
size_t copy_plain(std::string_view text, char* out) {
  size_t at = 0;
  for (uint64_t word; at + 8 <= text.size(); at += 8) {
    std::memcpy(&word, text.data() + at, 8);
    if (needs_care(word)) break;
    std::memcpy(out + at, &word, 8);
  }
  for (; at < text.size() && kCare[static_cast<unsigned char>(text[at])] == PLAIN; ++at) out[at] = text[at];
  return at;
}

// The escape of a character below 0x20, a quote or a backslash.
std::string_view escape_of(unsigned char c, char (&spelled)[7]) {
  for (const auto& [from, escape] : kShortEscapes)
    if (c == static_cast<unsigned char>(from)) return escape;
  constexpr char kHex[] = "0123456789abcdef";
  std::memcpy(spelled, "\\u00", 4);
  spelled[4] = kHex[c >> 4];
  spelled[5] = kHex[c & 0xF];
  return {spelled, 6};
}

}  // namespace

void OSI_OSTREAM_SINK::write(std::string_view text) { m_out.write(text.data(), std::streamsize(text.size())); }

OSI_JSON_WRITER::OSI_JSON_WRITER(OSI_TEXT_SINK& sink) : m_sink(sink), m_buffer(new char[kBufferSize]) {}

OSI_JSON_WRITER::~OSI_JSON_WRITER() { flush(); }

void OSI_JSON_WRITER::flush() {
  if (!m_used) return;
  m_sink.write({m_buffer.get(), m_used});
  m_used = 0;
}

// Text larger than the buffer's room: what fits, then the buffer handed on;
// a piece larger than the whole buffer goes to the sink directly.
void OSI_JSON_WRITER::put_large(const char* text, size_t size) {
  flush();
  if (size >= kBufferSize) {
    m_sink.write({text, size});
    return;
  }
  std::memcpy(m_buffer.get(), text, size);
  m_used = size;
}

void OSI_JSON_WRITER::indent(bool first) {
  const size_t blanks = 2 * m_levels.size();
  if (blanks <= kShortIndent && kIndent.size() <= kBufferSize - m_used) {
    const size_t skip = first ? 1 : 0;
    std::memcpy(m_buffer.get() + m_used, kIndent.data() + skip, kShortIndent + 2);
    m_used += blanks + 2 - skip;
    return;
  }
  const size_t head = std::min(blanks, kIndentBlanks);
  put(kIndent.data() + (first ? 1 : 0), head + (first ? 1 : 2));
  for (size_t left = blanks - head; left; left -= std::min(left, kIndentBlanks))
    put(kIndent.data() + 2, std::min(left, kIndentBlanks));
}

// Before a value: the separator and indentation of its place, unless it
// follows its member name.
void OSI_JSON_WRITER::separate() {
  if (m_after_key) {
    m_after_key = false;
    return;
  }
  if (m_levels.empty()) return;
  const bool first = !m_levels.back();
  m_levels.back() = true;
  indent(first);
}

void OSI_JSON_WRITER::open(char bracket) {
  separate();
  put(bracket);
  m_levels.push_back(false);
}

void OSI_JSON_WRITER::close(char bracket) {
  const bool filled = m_levels.back();
  m_levels.pop_back();
  if (filled) indent(true);
  put(bracket);
}

void OSI_JSON_WRITER::begin_object() { open('{'); }
void OSI_JSON_WRITER::end_object() { close('}'); }
void OSI_JSON_WRITER::begin_array() { open('['); }
void OSI_JSON_WRITER::end_array() { close(']'); }

OSI_JSON_WRITER& OSI_JSON_WRITER::key(const OSI_JSON_NAME& name) {
  separate();
  if (OSI_JSON_NAME::kSize <= kBufferSize - m_used) {
    std::memcpy(m_buffer.get() + m_used, name.text(), OSI_JSON_NAME::kSize);
    m_used += name.size();
  } else {
    put(name.text(), name.size());
  }
  m_after_key = true;
  return *this;
}

OSI_JSON_WRITER& OSI_JSON_WRITER::text_key(std::string_view name) {
  separate();
  string(name);
  put(": ", 2);
  m_after_key = true;
  return *this;
}

void OSI_JSON_WRITER::string(std::string_view text) {
  // Most strings are short names that need no escape: copied straight into
  // the buffer when they fit.
  if (text.size() + 2 <= kBufferSize - m_used) {
    char* out = m_buffer.get() + m_used;
    if (copy_plain(text, out + 1) == text.size()) {
      out[0] = '"';
      out[text.size() + 1] = '"';
      m_used += text.size() + 2;
      return;
    }
  }
  put('"');
  size_t run = 0;
  for (size_t at = 0; at < text.size();) {
    const BYTE_CARE care = kCare[static_cast<unsigned char>(text[at])];
    if (care == PLAIN) {
      ++at;
      continue;
    }
    put(text.data() + run, at - run);
    if (care == ESCAPE) {
      char spelled[7];
      put(escape_of(static_cast<unsigned char>(text[at]), spelled));
      ++at;
    } else if (const size_t length = utf8_length(text, at)) {
      put(text.data() + at, length);
      at += length;
    } else {
      put(kReplacement);
      ++at;
    }
    run = at;
  }
  put(text.data() + run, text.size() - run);
  put('"');
}

void OSI_JSON_WRITER::value(std::string_view text) {
  separate();
  string(text);
}

void OSI_JSON_WRITER::value(const char* text) {
  if (!text) return null();
  value(std::string_view(text));
}

void OSI_JSON_WRITER::value(bool flag) {
  separate();
  put(flag ? std::string_view("true") : std::string_view("false"));
}

void OSI_JSON_WRITER::null() {
  separate();
  put("null", 4);
}

void OSI_JSON_WRITER::signed_number(long long number) {
  separate();
  char digits[24];
  put(digits, size_t(std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
}

void OSI_JSON_WRITER::unsigned_number(unsigned long long number) {
  separate();
  // Most numbers of a netlist are bits, positions and small node ids.
  if (number < 10) return put(char('0' + number));
  char digits[24];
  put(digits, size_t(std::to_chars(digits, digits + sizeof digits, number).ptr - digits));
}

// Floating values are rare (a few properties); they keep the exact text
// readers of the whole-tree output saw, "1.0" and "null" for a non-finite
// value among them.
void OSI_JSON_WRITER::value(double number) {
  separate();
  put(nlohmann::json(number).dump());
}

void OSI_JSON_WRITER::raw(std::string_view text) { put(text); }
