#include "verific/verilog/VeriTokens.h"

#include <cstring>
#include <string>

namespace Verific {

namespace {

struct KEYWORD {
  const char* text;
  uint16_t kind;
  uint8_t dialect;
};

constexpr KEYWORD kKeywords[] = {
#define VERI_KEYWORD_ROW(NAME, TEXT, DIALECT) {TEXT, VK_##NAME, DIALECT},
    VERI_KEYWORDS(VERI_KEYWORD_ROW)
#undef VERI_KEYWORD_ROW
};

struct OPERATOR {
  const char* text;
  uint16_t kind;
};



constexpr OPERATOR kOperators[] = {
#define VERI_OPERATOR_ROW(NAME, TEXT) {TEXT, VT_##NAME},
    VERI_OPERATORS(VERI_OPERATOR_ROW)
#undef VERI_OPERATOR_ROW
};

// The text recorder relies on this: a name that any dialect reserves is
// reserved by the latest one.
static_assert([] {
  for (const KEYWORD& k : kKeywords)
    if (k.dialect > VERI_DIALECT_SV2012) return false;
  return true;
}());

constexpr const char* kOtherNames[] = {"end of file", "identifier", "system identifier", "number", "real number",
                                       "time literal", "unbased literal", "string", "invalid character"};

// A cheap hash of a word from its length and a few of its characters: every
// identifier of the source is looked up, and most are no keyword.
constexpr uint32_t hash_of(const char* text, size_t length) {
  const auto at = [&](size_t i) { return uint32_t(static_cast<unsigned char>(text[i])); };
  return uint32_t(length) * 0x9E3779B1u ^ at(0) * 0x2F1u ^ at(1) * 0x1B3u ^ at(length - 1) * 0x79u ^
         at(length / 2) * 0x3Du ^ at(length - 2) * 0x11u;
}

constexpr size_t kLongestKeyword = 19;

// Open addressing over the keyword rows; built at compile time.
class KEYWORD_INDEX {
 public:
  constexpr KEYWORD_INDEX() {
    for (int16_t& slot : m_slots) slot = -1;
    for (size_t i = 0; i < std::size(kKeywords); ++i) {
      const size_t length = std::char_traits<char>::length(kKeywords[i].text);
      uint32_t at = hash_of(kKeywords[i].text, length) & kMask;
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
    for (uint32_t at = hash_of(text, length) & kMask;; at = (at + 1) & kMask) {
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

  static constexpr uint32_t kMask = 1023;
  int16_t m_slots[kMask + 1] = {};
  uint8_t m_lengths[kMask + 1] = {};
  // Per first character, bit n: a keyword of n characters starts with it.
  uint32_t m_first_lengths[256] = {};
};

constexpr KEYWORD_INDEX kKeywordIndex;

// The operators as a trie over their characters, built at compile time: the
// longest operator at a position is found in one step per character.
class OPERATOR_TRIE {
 public:
  constexpr OPERATOR_TRIE() {
    for (const OPERATOR& op : kOperators) {
      for (const char* c = op.text; *c; ++c)
        if (!m_class[static_cast<unsigned char>(*c)]) m_class[static_cast<unsigned char>(*c)] = ++m_classes;
    }
    for (const OPERATOR& op : kOperators) {
      unsigned node = 0;
      for (const char* c = op.text; *c; ++c) {
        uint8_t& next = m_next[node][m_class[static_cast<unsigned char>(*c)]];
        if (!next) next = ++m_nodes;
        node = next;
      }
      m_kind[node] = op.kind;
    }
  }
  // The kind and length of the longest operator at text, or VT_ERROR and 1.
  unsigned Match(const char* text, const char* end, unsigned* length) const {
    unsigned kind = VT_ERROR, node = 0;
    *length = 1;
    for (const char* p = text; p < end; ++p) {
      node = m_next[node][m_class[static_cast<unsigned char>(*p)]];
      if (!node) break;
      if (m_kind[node]) {
        kind = m_kind[node];
        *length = unsigned(p - text + 1);
      }
    }
    return kind;
  }

 private:
  static constexpr size_t kMostClasses = 32, kMostNodes = 160;
  uint8_t m_class[256] = {};  // 0: a character no operator holds
  uint8_t m_next[kMostNodes][kMostClasses] = {};  // 0: no operator goes on so
  uint16_t m_kind[kMostNodes] = {};  // the operator a node ends, or 0
  unsigned m_classes = 0, m_nodes = 0;
};

constexpr OPERATOR_TRIE kOperatorTrie;

}  // namespace

unsigned VeriKeywordKind(std::string_view text, unsigned dialect) {
  bool reserved = false;
  return VeriKeywordKind(text, dialect, &reserved);
}

unsigned VeriKeywordKind(std::string_view text, unsigned dialect, bool* reserved) {
  const KEYWORD* k = kKeywordIndex.Find(text.data(), text.size());
  *reserved = k != nullptr;
  return k && k->dialect <= dialect ? k->kind : unsigned(VT_IDENTIFIER);
}

const char* VeriTokenSpelling(unsigned kind) {
  if (kind < std::size(kOtherNames)) return kOtherNames[kind];
  if (kind >= VT_LPAREN && kind < VK_ALWAYS) return kOperators[kind - VT_LPAREN].text;
  if (IsVeriKeyword(kind)) return kKeywords[kind - VK_ALWAYS].text;
  return "";
}

unsigned VeriMatchOperator(const char* text, const char* end, unsigned* length) {
  return kOperatorTrie.Match(text, end, length);
}

}  // namespace Verific
