#include "host/osi/osi_json_writer.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

// Text is handed to the sink in pieces of about this size.
constexpr size_t kFlushSize = 64 * 1024;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The escapes of the control characters that have a short one.
constexpr std::pair<char, const char*> kShortEscapes[] = {
    {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"}, {'\r', "\\r"}, {'"', "\\\""}, {'\\', "\\\\"}};

constexpr bool needs_care(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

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

void append_escape(std::string& out, unsigned char c) {
  for (const auto& [from, escape] : kShortEscapes)
    if (c == static_cast<unsigned char>(from)) {
      out += escape;
      return;
    }
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

}  // namespace

void OSI_OSTREAM_SINK::write(std::string_view text) { m_out.write(text.data(), std::streamsize(text.size())); }

OSI_JSON_WRITER::OSI_JSON_WRITER(OSI_TEXT_SINK& sink) : m_sink(sink) { m_text.reserve(kFlushSize + 4096); }

OSI_JSON_WRITER::~OSI_JSON_WRITER() { flush(); }

void OSI_JSON_WRITER::flush() {
  if (m_text.empty()) return;
  m_sink.write(m_text);
  m_text.clear();
}

void OSI_JSON_WRITER::flush_when_full() {
  if (m_text.size() >= kFlushSize) flush();
}

// Before a value: the separator and indentation of its place, unless it
// follows its member name.
void OSI_JSON_WRITER::separate() {
  if (m_after_key) {
    m_after_key = false;
    return;
  }
  if (m_levels.empty()) return;
  m_text += m_levels.back() ? ",\n" : "\n";
  m_levels.back() = true;
  m_text.append(2 * m_levels.size(), ' ');
}

void OSI_JSON_WRITER::open(char bracket) {
  separate();
  m_text += bracket;
  m_levels.push_back(false);
}

void OSI_JSON_WRITER::close(char bracket) {
  const bool filled = m_levels.back();
  m_levels.pop_back();
  if (filled) {
    m_text += '\n';
    m_text.append(2 * m_levels.size(), ' ');
  }
  m_text += bracket;
  flush_when_full();
}

void OSI_JSON_WRITER::begin_object() { open('{'); }
void OSI_JSON_WRITER::end_object() { close('}'); }
void OSI_JSON_WRITER::begin_array() { open('['); }
void OSI_JSON_WRITER::end_array() { close(']'); }

OSI_JSON_WRITER& OSI_JSON_WRITER::key(std::string_view name) {
  separate();
  string(name);
  m_text += ": ";
  m_after_key = true;
  return *this;
}

void OSI_JSON_WRITER::string(std::string_view text) {
  m_text += '"';
  size_t run = 0;
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (!needs_care(c)) {
      ++at;
      continue;
    }
    m_text.append(text.data() + run, at - run);
    if (c < 0x80) {
      append_escape(m_text, c);
      ++at;
    } else if (const size_t length = utf8_length(text, at)) {
      m_text.append(text.data() + at, length);
      at += length;
    } else {
      m_text += kReplacement;
      ++at;
    }
    run = at;
  }
  m_text.append(text.data() + run, text.size() - run);
  m_text += '"';
}

void OSI_JSON_WRITER::value(std::string_view text) {
  separate();
  string(text);
  flush_when_full();
}

void OSI_JSON_WRITER::value(const char* text) {
  if (!text) return null();
  value(std::string_view(text));
}

void OSI_JSON_WRITER::value(bool flag) {
  separate();
  m_text += flag ? "true" : "false";
}

void OSI_JSON_WRITER::null() {
  separate();
  m_text += "null";
}

void OSI_JSON_WRITER::signed_number(long long number) {
  separate();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  m_text.append(digits, end);
}

void OSI_JSON_WRITER::unsigned_number(unsigned long long number) {
  separate();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  m_text.append(digits, end);
}

// Floating values are rare (a few properties); they keep the exact text
// readers of the whole-tree output saw, "1.0" and "null" for a non-finite
// value among them.
void OSI_JSON_WRITER::value(double number) {
  separate();
  m_text += nlohmann::json(number).dump();
}

void OSI_JSON_WRITER::raw(std::string_view text) {
  m_text.append(text);
  flush_when_full();
}
