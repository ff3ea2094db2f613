#include "verific/verilog/VeriTokens.h"

#include <array>
#include <cstring>
#include <vector>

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

struct SIZED_OPERATOR {
  const char* text;
  uint16_t kind;
  uint8_t length;
};

constexpr OPERATOR kOperators[] = {
#define VERI_OPERATOR_ROW(NAME, TEXT) {TEXT, VT_##NAME},
    VERI_OPERATORS(VERI_OPERATOR_ROW)
#undef VERI_OPERATOR_ROW
};

constexpr const char* kOtherNames[] = {"end of file", "identifier", "system identifier", "number", "real number",
                                       "time literal", "unbased literal", "string", "invalid character"};

uint32_t hash_of(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// Open addressing over the keyword rows; built once.
class KEYWORD_INDEX {
 public:
  KEYWORD_INDEX() {
    m_slots.fill(-1);
    for (size_t i = 0; i < std::size(kKeywords); ++i) {
      uint32_t at = hash_of(kKeywords[i].text) & kMask;
      while (m_slots[at] >= 0) at = (at + 1) & kMask;
      m_slots[at] = int16_t(i);
      m_lengths[at] = uint8_t(std::strlen(kKeywords[i].text));
    }
  }
  const KEYWORD* Find(std::string_view text) const {
    if (text.size() < 2 || text.size() > 19) return nullptr;
    for (uint32_t at = hash_of(text) & kMask;; at = (at + 1) & kMask) {
      const int16_t slot = m_slots[at];
      if (slot < 0) return nullptr;
      const KEYWORD& k = kKeywords[slot];
      if (m_lengths[at] == text.size() && std::memcmp(k.text, text.data(), text.size()) == 0) return &k;
    }
  }

 private:
  static constexpr uint32_t kMask = 1023;
  std::array<int16_t, kMask + 1> m_slots;
  std::array<uint8_t, kMask + 1> m_lengths{};
};

// Operators grouped by first character, longest spelling first.
class OPERATOR_INDEX {
 public:
  OPERATOR_INDEX() {
    for (const OPERATOR& op : kOperators) {
      auto& list = m_by_first[static_cast<unsigned char>(op.text[0])];
      list.push_back({op.text, op.kind, uint8_t(std::strlen(op.text))});
      for (size_t i = list.size() - 1; i > 0 && list[i].length > list[i - 1].length; --i) std::swap(list[i], list[i - 1]);
    }
  }
  const std::vector<SIZED_OPERATOR>& For(unsigned char c) const { return m_by_first[c]; }

 private:
  std::array<std::vector<SIZED_OPERATOR>, 256> m_by_first;
};

const KEYWORD_INDEX& keyword_index() {
  static const KEYWORD_INDEX index;
  return index;
}

const OPERATOR_INDEX& operator_index() {
  static const OPERATOR_INDEX index;
  return index;
}

}  // namespace

unsigned VeriKeywordKind(std::string_view text, unsigned dialect) {
  const KEYWORD* k = keyword_index().Find(text);
  return k && k->dialect <= dialect ? k->kind : unsigned(VT_IDENTIFIER);
}

const char* VeriTokenSpelling(unsigned kind) {
  if (kind < std::size(kOtherNames)) return kOtherNames[kind];
  if (kind >= VT_LPAREN && kind < VK_ALWAYS) return kOperators[kind - VT_LPAREN].text;
  if (IsVeriKeyword(kind)) return kKeywords[kind - VK_ALWAYS].text;
  return "";
}

unsigned VeriMatchOperator(const char* text, const char* end, unsigned* length) {
  for (const SIZED_OPERATOR& op : operator_index().For(static_cast<unsigned char>(*text))) {
    if (size_t(end - text) >= op.length && std::memcmp(op.text, text, op.length) == 0) {
      *length = op.length;
      return op.kind;
    }
  }
  *length = 1;
  return VT_ERROR;
}

}  // namespace Verific
