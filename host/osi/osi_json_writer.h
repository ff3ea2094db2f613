// JSON written as it is made, into a text sink: a large netlist's document
// need not be held whole, nor its text. The layout is that of a two-blank
// indented dump ("[]" and "{}" when empty, "key": value), so a reader of the
// earlier whole-tree output sees the same bytes. Strings that are not valid
// UTF-8 (a Latin-1 file name, a binary parameter) keep the document valid:
// each byte that starts no valid sequence becomes U+FFFD.
#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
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
  // The name of the next member of the open object; its value follows.
  OSI_JSON_WRITER& key(std::string_view name);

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
  void member(std::string_view name, const T& content) {
    key(name).value(content);
  }

  // Text outside the document (a final line end), after what was written.
  void raw(std::string_view text);
  // Hands the text written so far to the sink.
  void flush();

 private:
  void separate();
  void open(char bracket);
  void close(char bracket);
  void string(std::string_view text);
  void signed_number(long long number);
  void unsigned_number(unsigned long long number);
  void flush_when_full();

  OSI_TEXT_SINK& m_sink;
  std::string m_text;
  // Per open container: whether it holds an element yet.
  std::vector<bool> m_levels;
  bool m_after_key = false;
};
