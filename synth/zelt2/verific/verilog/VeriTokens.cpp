#include "verific/verilog/VeriTokens.h"

#include <cstring>
#include <string>

#include "verific/verilog/VeriKeywords.h"

namespace Verific {

namespace {

using veri_keywords::KEYWORD;
using veri_keywords::kKeywords;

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
  return veri_keywords::KindOf(text.data(), text.size(), dialect, reserved);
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
