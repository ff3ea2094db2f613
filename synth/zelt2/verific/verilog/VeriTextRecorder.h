// Records a file's scan for the unit texts of elaboration (VeriUnitText.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verific/verilog/VeriTokens.h"
#include "verific/verilog/VeriUnitText.h"

namespace Verific {

// Gets every token and attribute of a scan, in order (attributes before the
// token they stand in front of).
class VeriTokenSink {
 public:
  virtual ~VeriTokenSink() = default;
  virtual void OnToken(const VeriToken& token) = 0;
  virtual void OnAttribute(std::string_view text, linefile_type linefile) = 0;
};

// Records one file's scan and cuts unit texts out of it by token index (the
// index the parser counts: attributes are not tokens). Tokens are written as
// they come into one running text, each after its separator (a blank, line
// ends or a new mark), from the first token still to be cut on; a cut is
// then one copy. Text that reads differently from the source (escaped names,
// numbers with blanks inside, attributes over several lines) is written as
// it must read.
class VeriTextRecorder : public VeriTokenSink {
 public:
  // Takes the buffers the last recorder of this thread left: a scan of many
  // small files would otherwise grow them anew in each.
  VeriTextRecorder();
  ~VeriTextRecorder() override;
  VeriTextRecorder(const VeriTextRecorder&) = delete;
  VeriTextRecorder& operator=(const VeriTextRecorder&) = delete;

  void OnToken(const VeriToken& token) override;
  void OnAttribute(std::string_view text, linefile_type linefile) override;

  // The text of tokens [first, end) with the attributes in front of first;
  // everything before end is forgotten.
  std::unique_ptr<VeriUnitText> Cut(size_t first, size_t end);

 private:
  // Where a token starts in the text, with the attributes in front of it.
  // Offsets are 32-bit as the marks' are: a unit's text is far below 4 GB.
  struct START {
    uint32_t separator;  // offset of the separator before its first attribute or itself
    uint32_t text;       // offset of the text of that attribute or itself
    linefile_type linefile;
  };
  // A token whose start is more than a blank after the entry before it (a
  // new line, attributes), or the first token kept.
  struct LINE {
    uint32_t token;  // index from m_base
    uint32_t separator;
    linefile_type linefile;
  };
  struct SEPARATOR {
    uint8_t newlines;  // 0: a blank when there is a gap, else nothing
    bool mark;         // a new mark after the line ends
  };
  // Starts are one word per token: the text offset, and in the top bit
  // whether a blank stands before it. Most tokens follow one on their line;
  // the rest are listed in m_lines with their separator and line-file.
  static constexpr uint32_t kBlank = 0x80000000u;
  static constexpr linefile_type kNoLine = ~linefile_type(0);

  // A growing array of plain values: no zero-fill, the front dropped in place.
  template <class T>
  struct BUFFER {
    std::unique_ptr<T[]> data;
    size_t size = 0;
    size_t capacity = 0;

    bool Fits(size_t n) const { return size + n <= capacity; }
    T* End() { return data.get() + size; }
    T* Room(size_t n) {
      if (!Fits(n)) Grow(n);
      return End();
    }
    void Grow(size_t n) {
      const size_t grown = std::max(capacity * 2, size + n);
      std::unique_ptr<T[]> more(new T[grown]);
      if (size) std::memcpy(more.get(), data.get(), size * sizeof(T));
      data = std::move(more);
      capacity = grown;
    }
    void DropFront(size_t n) {
      std::memmove(data.get(), data.get() + n, (size - n) * sizeof(T));
      size -= n;
    }
  };

  static SEPARATOR SeparatorBefore(linefile_type lf, linefile_type previous);
  // Writes the separator before an entry on line-file linefile; where it starts.
  START Separate(linefile_type linefile, bool gap);
  [[gnu::noinline]] void OnOtherToken(const VeriToken& token);
  void AddStart(const START& start);
  // The start of token index token; tokens not read yet start at the end.
  START StartOf(size_t token) const;
  void Forget(size_t keep, size_t drop);
  void Append(std::string_view text) {
    char* out = m_text.Room(text.size());
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    m_text.size += text.size();
  }
  void Append(char c) {
    *m_text.Room(1) = c;
    ++m_text.size;
  }

  BUFFER<char> m_text;                // the running text
  std::vector<VeriTextMark> m_marks;  // offsets in the text
  BUFFER<uint32_t> m_starts;          // per token from m_base
  std::vector<LINE> m_lines;          // in token order; the first is token 0's while there are tokens
  size_t m_base = 0;                  // token index of m_starts[0]
  bool m_pending = false;             // attributes waiting for their token
  START m_pending_start{};
  const char* m_previous_end = nullptr;
  linefile_type m_last_linefile = 0;  // of the last entry
  // The line-file on which a plain token just follows: that of the last
  // entry when it is also the listed line's, else none.
  linefile_type m_fast_linefile = kNoLine;
};

}  // namespace Verific
