// JSON written as it is made, into a text sink: a large netlist's document
// need not be held whole, nor its text. The layout is that of a two-blank
// indented dump ("[]" and "{}" when empty, "key": value), so a reader of the
// earlier whole-tree output sees the same bytes. Strings that are not valid
// UTF-8 (a Latin-1 file name, a binary parameter) keep the document valid:
// each byte that starts no valid sequence becomes U+FFFD.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Where written text goes; the writer hands it over in pieces of some
// kilobytes.
class OSI_TEXT_SINK {
 public:
  virtual ~OSI_TEXT_SINK() = default;
  virtual void write(std::string_view text) = 0;
};

class OSI_STRING_SINK : public OSI_TEXT_SINK {
 public:
  void write(std::string_view text) override { m_text.append(text); }
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

class OSI_OSTREAM_SINK : public OSI_TEXT_SINK {
 public:
  explicit OSI_OSTREAM_SINK(std::ostream& out) : m_out(out) {}
  void write(std::string_view text) override;

 private:
  std::ostream& m_out;
};

// A member name known when compiling (a literal), quoted and followed by
// its ": " then, so the writer copies it whole; a name that would need an
// escape, or longer than 28 bytes, does not compile.
class OSI_JSON_NAME {
 public:
  static constexpr size_t kSize = 32;

  consteval OSI_JSON_NAME(const char* name) {
    size_t length = 0;
    for (; name[length]; ++length) {
      const auto c = static_cast<unsigned char>(name[length]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || length + 5 > kSize) throw "not a short plain member name";
      m_text[length + 1] = name[length];
    }
    m_text[0] = '"';
    m_text[length + 1] = '"';
    m_text[length + 2] = ':';
    m_text[length + 3] = ' ';
    m_size = length + 4;
  }
  const char* text() const { return m_text; }
  size_t size() const { return m_size; }

 private:
  char m_text[kSize] = {};
  size_t m_size = 0;
};

class OSI_JSON_WRITER {
 public:
  explicit OSI_JSON_WRITER(OSI_TEXT_SINK& sink);
  // Hands what is left to the sink.
  ~OSI_JSON_WRITER();
  OSI_JSON_WRITER(const OSI_JSON_WRITER&) = delete;
  OSI_JSON_WRITER& operator=(const OSI_JSON_WRITER&) = delete;

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The name of the next member of the open object; its value follows. A
  // literal name is an OSI_JSON_NAME; other text (no array) is looked at
  // byte by byte.
  OSI_JSON_WRITER& key(const OSI_JSON_NAME& name);
  template <class TEXT>
    requires(std::is_convertible_v<const TEXT&, std::string_view> && !std::is_array_v<TEXT>)
  OSI_JSON_WRITER& key(const TEXT& name) {
    return text_key(name);
  }

  void value(std::string_view text);
  // Null for a null pointer.
  void value(const char* text);
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(std::nullptr_t) { null(); }
  void value(bool flag);
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  void value(T number) {
    if constexpr (std::signed_integral<T>) signed_number(number);
    else unsigned_number(number);
  }
  void value(double number);
  void null();

  template <class T>
  void member(const OSI_JSON_NAME& name, const T& content) {
    key(name).value(content);
  }
  template <class TEXT, class T>
    requires(std::is_convertible_v<const TEXT&, std::string_view> && !std::is_array_v<TEXT>)
  void member(const TEXT& name, const T& content) {
    text_key(name).value(content);
  }

  // A member holding an array of objects, one per item of the list, whose
  // members write(item) writes.
  template <class LIST, class WRITE>
  void object_array(const OSI_JSON_NAME& name, const LIST& list, WRITE write) {
    key(name).begin_array();
    for (const auto& item : list) {
      begin_object();
      write(item);
      end_object();
    }
    end_array();
  }

  // Text outside the document (a final line end), after what was written.
  void raw(std::string_view text);
  // Hands the text written so far to the sink.
  void flush();

 private:
  OSI_JSON_WRITER& text_key(std::string_view name);
  void separate();
  void open(char bracket);
  void close(char bracket);
  void string(std::string_view text);
  void signed_number(long long number);
  void unsigned_number(unsigned long long number);
  void indent(bool first);
  // Appends to the buffer, handing it to the sink when full.
  void put(const char* text, size_t size) {
    if (size <= kBufferSize - m_used) {
      std::memcpy(m_buffer.get() + m_used, text, size);
      m_used += size;
    } else {
      put_large(text, size);
    }
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  void put(char c) {
    if (m_used == kBufferSize) flush();
    m_buffer[m_used++] = c;
  }
  void put_large(const char* text, size_t size);

  static constexpr size_t kBufferSize = 64 * 1024;
  OSI_TEXT_SINK& m_sink;
  std::unique_ptr<char[]> m_buffer;
  size_t m_used = 0;
  // Per open container: whether it holds an element yet (bytes: a bit
  // vector costs more per element written).
  std::vector<unsigned char> m_levels;
  bool m_after_key = false;
};
