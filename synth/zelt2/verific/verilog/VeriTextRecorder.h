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

// Records one file's scan and cuts unit texts out of it by token index (the
// index the parser counts: attributes are not tokens). Tokens are written as
// they come into one running text, each after its separator (a blank, line
// ends or a new mark), from the first token still to be cut on; a cut is
// then one copy. Text that reads differently from the source (escaped names,
// numbers with blanks inside, attributes over several lines) is written as
// it must read. The scanner hands it every token and attribute, in order
// (attributes before the token they stand in front of); the commonest
// tokens are recorded inline in the scanner, with no call.
class VeriTextRecorder {
 public:
  // Takes the buffers the last recorder of this thread left: a scan of many
  // small files would otherwise grow them anew in each.
  VeriTextRecorder();
  ~VeriTextRecorder();
  VeriTextRecorder(const VeriTextRecorder&) = delete;
  VeriTextRecorder& operator=(const VeriTextRecorder&) = delete;

  // Most tokens: short ones written as they stand on the line of the entry
  // before, after a blank where the source has a gap; the rest out of line.
  [[gnu::always_inline]] void OnToken(const VeriToken& token) { OnTokens(&token, 1); }
  // A run of tokens; the state stays in registers from one to the next.
  [[gnu::always_inline]] void OnTokens(const VeriToken* tokens, size_t n) {
    // Room for every token of the run on a short path, checked once.
    if (!FitsRun(n)) [[unlikely]]
      return OnTokensApart(tokens, n);
    // Read into locals: the text written could alias anything.
    char* text = m_text.data.get();
    uint32_t* starts = m_starts.data.get();
    size_t size = m_text.size;
    size_t count = m_starts.size;
    const char* previous_end = m_previous_end;
    linefile_type fast = m_fast_linefile;
    for (const VeriToken* t = tokens; t != tokens + n; ++t) {
      const char* const in = t->text;
      const uint32_t len = t->len;
      const linefile_type lf = t->linefile;
      // A length of 0 (the end of input) wraps past 16.
      if (len - 1u >= 16u || t->respelled) [[unlikely]] {
        Other(*t, size_t(tokens + n - t - 1), text, starts, size, count, previous_end, fast);
        continue;
      }
      if (lf == fast) [[likely]] {
        // On the line of the entry before.
        const bool gap = in != previous_end;
        const size_t at = size + gap;
        starts[count++] = uint32_t(at) | (gap ? kBlank : 0);
        text[size] = ' ';
        CopyShort(text + at, in, len);
        size = at + len;
      } else {
        // The first token of most lines: a few lines below the entry
        // before, in the same file, with no attributes waiting.
        const uint64_t lines = lf - m_last_linefile;
        if (m_pending || lines - 1 >= kMaxNewlines || FileIndexOf(lf) != FileIndexOf(m_last_linefile)) [[unlikely]] {
          Other(*t, size_t(tokens + n - t - 1), text, starts, size, count, previous_end, fast);
          continue;
        }
        std::memset(text + size, '\n', kMaxNewlines);  // the line ends, and room the token overwrites
        m_lines.push_back({uint32_t(count), uint32_t(size), lf});
        const size_t at = size + lines;
        starts[count++] = uint32_t(at) | kBlank;
        CopyShort(text + at, in, len);
        size = at + len;
        m_last_linefile = fast = lf;
      }
      previous_end = in + len;
    }
    m_text.size = size;
    m_starts.size = count;
    m_previous_end = previous_end;
    m_fast_linefile = fast;
  }
  void OnAttribute(std::string_view text, linefile_type linefile);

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

  struct SPARE;
  static SPARE& Spare();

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

  // Copies a token's text of 1 to 16 bytes with a few moves, reading nothing
  // past its end.
  static void CopyShort(char* out, const char* in, size_t n) {
    if (n >= 8) {
      std::memcpy(out, in, 8);
      std::memcpy(out + n - 8, in + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(out, in, 4);
      std::memcpy(out + n - 4, in + n - 4, 4);
    } else {
      out[0] = in[0];
      out[n / 2] = in[n / 2];
      out[n - 1] = in[n - 1];
    }
  }
  // Lines that a run of newlines bridges instead of a new mark.
  static constexpr unsigned kMaxNewlines = 8;
  // Whether the short paths of n tokens fit the room left.
  bool FitsRun(size_t n) const { return m_text.Fits(n * (kMaxNewlines + 16)) && m_starts.Fits(n); }
  // A token off the short paths, between the locals of OnTokens. It may be
  // long, or write more than a short one: the room of the left tokens after
  // it is made anew, and the buffers may have moved.
  void Other(const VeriToken& token, size_t left, char*& text, uint32_t*& starts, size_t& size, size_t& count,
             const char*& previous_end, linefile_type& fast) {
    m_text.size = size;
    m_starts.size = count;
    m_previous_end = previous_end;
    OnOtherToken(token);
    if (!FitsRun(left)) [[unlikely]] {
      m_text.Room(left * (kMaxNewlines + 16));
      m_starts.Room(left);
    }
    text = m_text.data.get();
    starts = m_starts.data.get();
    size = m_text.size;
    count = m_starts.size;
    previous_end = m_previous_end;
    fast = m_fast_linefile;
  }
  [[gnu::noinline]] void OnTokensApart(const VeriToken* tokens, size_t n);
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
