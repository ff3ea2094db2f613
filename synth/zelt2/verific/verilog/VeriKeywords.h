// The keyword table of the Verilog scanner and its index, built at compile
// time. Private to the scanner: the name scanner looks keywords up inline.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "verific/verilog/VeriTokens.h"

namespace Verific::veri_keywords {

struct KEYWORD {
  const char* text;
  uint16_t kind;
  uint8_t dialect;
};

inline constexpr KEYWORD kKeywords[] = {
#define VERI_KEYWORD_ROW(NAME, TEXT, DIALECT) {TEXT, VK_##NAME, DIALECT},
    VERI_KEYWORDS(VERI_KEYWORD_ROW)
#undef VERI_KEYWORD_ROW
};

// A cheap hash of a word of two characters or more, from its length and its
// first and last two characters: every identifier of the source is looked
// up, and most are no keyword. The top bits of the products make the slot.
constexpr uint32_t hash_of(const char* text, size_t length) {
  const auto pair = [](const char* p) {
    return uint32_t(static_cast<unsigned char>(p[0])) | uint32_t(static_cast<unsigned char>(p[1])) << 8;
  };
  return pair(text) * 0x9E3779B1u ^ pair(text + length - 2) * 0x85EBCA6Bu ^ uint32_t(length) * 0xC2B2AE35u;
}

constexpr size_t kLongestKeyword = 19;

// Open addressing over the keyword rows; built at compile time.
class KEYWORD_INDEX {
 public:
  constexpr KEYWORD_INDEX() {
    for (int16_t& slot : m_slots) slot = -1;
    for (size_t i = 0; i < std::size(kKeywords); ++i) {
      const size_t length = std::char_traits<char>::length(kKeywords[i].text);
      uint32_t at = hash_of(kKeywords[i].text, length) >> kShift;
      while (m_slots[at] >= 0) at = (at + 1) & kMask;
      m_slots[at] = int16_t(i);
      m_lengths[at] = uint8_t(length);
      m_first_lengths[static_cast<unsigned char>(kKeywords[i].text[0])] |= uint32_t(1) << length;
    }
  }
  // Inlined into its callers: every name of the source is looked up. Most
  // names are turned away by their first character and length alone.
  [[gnu::always_inline]] const KEYWORD* Find(const char* text, size_t length) const {
    if (length == 0 || length > kLongestKeyword || !(m_first_lengths[static_cast<unsigned char>(text[0])] >> length & 1))
      return nullptr;
    for (uint32_t at = hash_of(text, length) >> kShift;; at = (at + 1) & kMask) {
      const int16_t slot = m_slots[at];
      if (slot < 0) return nullptr;
      const KEYWORD& k = kKeywords[slot];
      if (m_lengths[at] == length && same_text(k.text, text, length)) return &k;
    }
  }

 private:
  // Whether a and b, both of length n (2 to kLongestKeyword), are the same:
  // a few overlapping word loads, all inside both texts, instead of a call.
  template <class WORD>
  static bool same_words(const char* a, const char* b, size_t n) {
    const auto word = [](const char* p) {
      WORD w;
      std::memcpy(&w, p, sizeof w);
      return w;
    };
    for (size_t i = 0; i + sizeof(WORD) < n; i += sizeof(WORD))
      if (word(a + i) != word(b + i)) return false;
    return word(a + n - sizeof(WORD)) == word(b + n - sizeof(WORD));
  }
  static bool same_text(const char* a, const char* b, size_t n) {
    if (n >= 8) return same_words<uint64_t>(a, b, n);
    if (n >= 4) return same_words<uint32_t>(a, b, n);
    return same_words<uint16_t>(a, b, n);
  }

  static constexpr uint32_t kMask = 1023, kShift = 22;
  int16_t m_slots[kMask + 1] = {};
  uint8_t m_lengths[kMask + 1] = {};
  // Per first character, bit n: a keyword of n characters starts with it.
  uint32_t m_first_lengths[256] = {};
};

inline constexpr KEYWORD_INDEX kKeywordIndex;

// The keyword of the name in a dialect, or VT_IDENTIFIER; reserved tells
// whether any dialect reserves it.
[[gnu::always_inline]] inline unsigned KindOf(const char* text, size_t length, unsigned dialect, bool* reserved) {
  const KEYWORD* k = kKeywordIndex.Find(text, length);
  *reserved = k != nullptr;
  return k && k->dialect <= dialect ? k->kind : unsigned(VT_IDENTIFIER);
}

}  // namespace Verific::veri_keywords
