// One input of the Verilog scanner: a file, an included file, a macro
// expansion or a text. Private to the scanner.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "verific/verilog/VeriLexer.h"

namespace Verific {

struct VeriLexer::Frame {
  FrameKind kind = FrameKind::TEXT;
  std::shared_ptr<const void> text;  // keeps the input alive; NUL-terminated
  const KitText* own_text = nullptr;  // files: their text, when read for this input alone
  const char* begin = nullptr;
  const char* cur = nullptr;
  const char* end = nullptr;
  uint64_t file = 0;      // source-file table index of the current position
  unsigned line = 1;
  linefile_type fixed = 0;  // macro expansions and texts: the handle of every token
  std::string path;         // files: the path as opened
  uint64_t identity = 0;    // files: the file's own source-file index (`line moves file)
  std::string_view name;    // macros: the macro's name, as used in the input below
  const char* use = nullptr;  // macros: where the macro was used, in the input below
  unsigned* active = nullptr;  // macros: the macro's count of frames in m_active_macros
  // Macros: the spans of text that are actual arguments, and where in the
  // input below each was copied from: [arguments_from, arguments_to) of the
  // scanner's m_argument_spans.
  size_t arguments_from = 0, arguments_to = 0;
  size_t conditional_depth = 0;  // files: conditionals open when the file started
  bool read_before = false;      // includes: the text is shared with earlier units
  // Macros: the text is the scanner's own (among its macro texts), which an
  // expansion that is one of its actuals may be read in place from.
  bool own_text_kept = false;
  // Macros read in place: the nearest input below that is no such macro.
  // The text of each lies in its text, as itself: a loop is looked for
  // there at once.
  size_t in_place_floor = kNotInPlace;
  static constexpr size_t kNotInPlace = ~size_t(0);

  // Clears the frame for another input; the buffers stay for it.
  void Reset() {
    kind = FrameKind::TEXT;
    text.reset();
    own_text = nullptr;
    begin = cur = end = nullptr;
    file = 0;
    line = 1;
    fixed = 0;
    path.clear();
    identity = 0;
    name = {};
    use = nullptr;
    active = nullptr;
    arguments_from = arguments_to = 0;
    conditional_depth = 0;
    read_before = false;
    own_text_kept = false;
    in_place_floor = kNotInPlace;
  }

  // Every token of the input gets the handle lf.
  void SetFixed(linefile_type lf) {
    fixed = lf;
    file = FileIndexOf(lf);
    line = LineOf(lf);
  }
};

// Character classes of the scanner.
namespace veri_chars {
// kInactiveStop: what skipping a false conditional branch must look at.
// kNewline is 64 so that a shift counts lines without a branch.
// kNoKeyword: a character no keyword has, so a name holding one needs no
// keyword look-up.
constexpr unsigned char kIdStart = 1, kIdChar = 2, kDigit = 4, kSpace = 8, kBasedDigit = 16, kInactiveStop = 32,
                        kNewline = 64, kNewlineShift = 6, kNoKeyword = 128;
struct TABLE {
  unsigned char c[256] = {};
  constexpr TABLE() {
    for (int i = 'a'; i <= 'z'; ++i) c[i] |= kIdStart | kIdChar;
    for (int i = 'A'; i <= 'Z'; ++i) c[i] |= kIdStart | kIdChar;
    c[int('_')] |= kIdStart | kIdChar | kBasedDigit;
    c[int('$')] |= kIdChar | kNoKeyword;
    for (int i = 'A'; i <= 'Z'; ++i) c[i] |= kNoKeyword;
    for (int i = '0'; i <= '9'; ++i) c[i] |= kIdChar | kDigit | kBasedDigit;
    for (int i = 'a'; i <= 'f'; ++i) c[i] |= kBasedDigit;
    for (int i = 'A'; i <= 'F'; ++i) c[i] |= kBasedDigit;
    for (char x : {'x', 'X', 'z', 'Z', '?'}) c[static_cast<unsigned char>(x)] |= kBasedDigit;
    for (char x : {' ', '\t', '\r', '\f', '\v'}) c[static_cast<unsigned char>(x)] |= kSpace;
    for (char x : {'"', '/', '`'}) c[static_cast<unsigned char>(x)] |= kInactiveStop;
    c[int('\n')] |= kNewline;
  }
};
inline constexpr TABLE kTable;

// The operator kind of a character that makes a token alone whatever
// follows it ("(" but for "(*", ";", ","...), else 0: the commonest tokens
// need no search for a longer spelling. longer: the characters that start
// longer operators and nothing else ("/" starts comments, "'" and "$"
// literals and names). alone: the kind of every one-character operator;
// follows: the characters that stand after the first in some operator. A
// character that starts longer operators makes one alone when no follows
// stands after it ("a - b"), with no search.
struct SINGLE_OPERATORS {
  uint16_t kind[256] = {};
  bool longer[256] = {};
  uint16_t alone[256] = {};
  bool follows[256] = {};
  constexpr SINGLE_OPERATORS() {
    struct ROW {
      const char* text;
      uint16_t kind;
    };
    constexpr ROW kRows[] = {
#define VERI_SINGLE_OPERATOR_ROW(NAME, TEXT) {TEXT, VT_##NAME},
        VERI_OPERATORS(VERI_SINGLE_OPERATOR_ROW)
#undef VERI_SINGLE_OPERATOR_ROW
    };
    for (const ROW& row : kRows) {
      if (row.text[1]) longer[static_cast<unsigned char>(row.text[0])] = true;
      else alone[static_cast<unsigned char>(row.text[0])] = row.kind;
      for (const char* c = row.text + 1; *c; ++c) follows[static_cast<unsigned char>(*c)] = true;
    }
    longer[int('$')] = true;  // starts system names
    for (const ROW& row : kRows)
      if (!row.text[1] && !longer[static_cast<unsigned char>(row.text[0])])
        kind[static_cast<unsigned char>(row.text[0])] = row.kind;
    for (char c : {'/', '\'', '$'}) longer[static_cast<unsigned char>(c)] = false;
  }
};
inline constexpr SINGLE_OPERATORS kSingleOperators;
inline bool Is(char ch, unsigned char cls) { return kTable.c[static_cast<unsigned char>(ch)] & cls; }

// The first character of [p, end) in kInactiveStop, or end; the line ends
// passed are added to lines. Skipped text is mostly long runs without a
// stop: sixteen characters are looked at in one step where the SIMD
// instructions are there.
inline const char* SkipToInactiveStop(const char* p, const char* end, unsigned& lines) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), slash = _mm_set1_epi8('/'), tick = _mm_set1_epi8('`'),
                newline = _mm_set1_epi8('\n');
  const auto count = [&lines](unsigned mask) {
    for (; mask; mask &= mask - 1) ++lines;  // line ends are sparse
  };
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned stops = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)), _mm_cmpeq_epi8(v, tick))));
    const unsigned newlines = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline)));
    if (stops) {
      const unsigned at = unsigned(__builtin_ctz(stops));
      count(newlines & ((1u << at) - 1));
      return p + at;
    }
    count(newlines);
  }
#endif
  for (; p < end; ++p) {
    const unsigned char cls = kTable.c[static_cast<unsigned char>(*p)];
    if (cls & kInactiveStop) break;
    lines += (cls & kNewline) >> kNewlineShift;
  }
  return p;
}
// The text without the blanks and line ends around it.
inline std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && (Is(text.front(), kSpace) || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (Is(text.back(), kSpace) || text.back() == '\n')) text.remove_suffix(1);
  return text;
}
inline std::string Trimmed(std::string_view text) { return std::string(TrimmedView(text)); }
}  // namespace veri_chars

}  // namespace Verific
