/*
 * Maps lower-case words to reserved-word tokens according to the language level, and tokens back
 * to printable spellings. A sorted keyword table, checked at compile time, is split by initial
 * letter so that a lookup binary-searches only that letter's entries. Because the table is also in
 * token order, one keyword token indexes its own entry directly. Delimiters have a parallel
 * spelling table indexed from VT_AMPERSAND.
 */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "verific/vhdl/VhdlTokens.h"

namespace Verific {

namespace {

struct KEYWORD {
  // Every word is built from a string literal, so data() points to a null-terminated spelling,
  // which VhdlTokenSpelling relies on.
  std::string_view word;
  VhdlToken token;
  // The earliest level at which the word is reserved; at lower levels it reads as an identifier.
  VhdlLevel since;
};

// Sorted by word; each entry names the level that reserved it.
constexpr KEYWORD kKeywords[] = {
    {"abs", VT_ABS, VHDL_87},          {"access", VT_ACCESS, VHDL_87},
    {"after", VT_AFTER, VHDL_87},      {"alias", VT_ALIAS, VHDL_87},
    {"all", VT_ALL, VHDL_87},          {"and", VT_AND, VHDL_87},
    {"architecture", VT_ARCHITECTURE, VHDL_87},
    {"array", VT_ARRAY, VHDL_87},      {"assert", VT_ASSERT, VHDL_87},
    {"assume", VT_ASSUME, VHDL_2008},  {"assume_guarantee", VT_ASSUME_GUARANTEE, VHDL_2008},
    {"attribute", VT_ATTRIBUTE, VHDL_87},
    {"begin", VT_BEGIN, VHDL_87},      {"block", VT_BLOCK, VHDL_87},
    {"body", VT_BODY, VHDL_87},        {"buffer", VT_BUFFER, VHDL_87},
    {"bus", VT_BUS, VHDL_87},          {"case", VT_CASE, VHDL_87},
    {"component", VT_COMPONENT, VHDL_87},
    {"configuration", VT_CONFIGURATION, VHDL_87},
    {"constant", VT_CONSTANT, VHDL_87},
    {"context", VT_CONTEXT, VHDL_2008},
    {"cover", VT_COVER, VHDL_2008},    {"default", VT_DEFAULT, VHDL_2008},
    {"disconnect", VT_DISCONNECT, VHDL_87},
    {"downto", VT_DOWNTO, VHDL_87},    {"else", VT_ELSE, VHDL_87},
    {"elsif", VT_ELSIF, VHDL_87},      {"end", VT_END, VHDL_87},
    {"entity", VT_ENTITY, VHDL_87},    {"exit", VT_EXIT, VHDL_87},
    {"fairness", VT_FAIRNESS, VHDL_2008},
    {"file", VT_FILE, VHDL_87},        {"for", VT_FOR, VHDL_87},
    {"force", VT_FORCE, VHDL_2008},    {"function", VT_FUNCTION, VHDL_87},
    {"generate", VT_GENERATE, VHDL_87},
    {"generic", VT_GENERIC, VHDL_87},  {"group", VT_GROUP, VHDL_93},
    {"guarded", VT_GUARDED, VHDL_87},  {"if", VT_IF, VHDL_87},
    {"impure", VT_IMPURE, VHDL_93},    {"in", VT_IN, VHDL_87},
    {"inertial", VT_INERTIAL, VHDL_93},
    {"inout", VT_INOUT, VHDL_87},      {"is", VT_IS, VHDL_87},
    {"label", VT_LABEL, VHDL_87},      {"library", VT_LIBRARY, VHDL_87},
    {"linkage", VT_LINKAGE, VHDL_87},  {"literal", VT_LITERAL, VHDL_93},
    {"loop", VT_LOOP, VHDL_87},        {"map", VT_MAP, VHDL_87},
    {"mod", VT_MOD, VHDL_87},          {"nand", VT_NAND, VHDL_87},
    {"new", VT_NEW, VHDL_87},          {"next", VT_NEXT, VHDL_87},
    {"nor", VT_NOR, VHDL_87},          {"not", VT_NOT, VHDL_87},
    {"null", VT_NULL, VHDL_87},        {"of", VT_OF, VHDL_87},
    {"on", VT_ON, VHDL_87},            {"open", VT_OPEN, VHDL_87},
    {"or", VT_OR, VHDL_87},            {"others", VT_OTHERS, VHDL_87},
    {"out", VT_OUT, VHDL_87},          {"package", VT_PACKAGE, VHDL_87},
    {"parameter", VT_PARAMETER, VHDL_2008},
    {"port", VT_PORT, VHDL_87},        {"postponed", VT_POSTPONED, VHDL_93},
    {"procedure", VT_PROCEDURE, VHDL_87},
    {"process", VT_PROCESS, VHDL_87},  {"property", VT_PROPERTY, VHDL_2008},
    {"protected", VT_PROTECTED, VHDL_2002},
    {"pure", VT_PURE, VHDL_93},        {"range", VT_RANGE, VHDL_87},
    {"record", VT_RECORD, VHDL_87},    {"register", VT_REGISTER, VHDL_87},
    {"reject", VT_REJECT, VHDL_93},    {"release", VT_RELEASE, VHDL_2008},
    {"rem", VT_REM, VHDL_87},          {"report", VT_REPORT, VHDL_87},
    {"restrict", VT_RESTRICT, VHDL_2008},
    {"restrict_guarantee", VT_RESTRICT_GUARANTEE, VHDL_2008},
    {"return", VT_RETURN, VHDL_87},    {"rol", VT_ROL, VHDL_93},
    {"ror", VT_ROR, VHDL_93},          {"select", VT_SELECT, VHDL_87},
    {"sequence", VT_SEQUENCE, VHDL_2008},
    {"severity", VT_SEVERITY, VHDL_87},
    {"shared", VT_SHARED, VHDL_93},    {"signal", VT_SIGNAL, VHDL_87},
    {"sla", VT_SLA, VHDL_93},          {"sll", VT_SLL, VHDL_93},
    {"sra", VT_SRA, VHDL_93},          {"srl", VT_SRL, VHDL_93},
    {"strong", VT_STRONG, VHDL_2008},  {"subtype", VT_SUBTYPE, VHDL_87},
    {"then", VT_THEN, VHDL_87},        {"to", VT_TO, VHDL_87},
    {"transport", VT_TRANSPORT, VHDL_87},
    {"type", VT_TYPE, VHDL_87},        {"unaffected", VT_UNAFFECTED, VHDL_93},
    {"units", VT_UNITS, VHDL_87},      {"until", VT_UNTIL, VHDL_87},
    {"use", VT_USE, VHDL_87},          {"variable", VT_VARIABLE, VHDL_87},
    {"vmode", VT_VMODE, VHDL_2008},    {"vprop", VT_VPROP, VHDL_2008},
    {"vunit", VT_VUNIT, VHDL_2008},    {"wait", VT_WAIT, VHDL_87},
    {"when", VT_WHEN, VHDL_87},        {"while", VT_WHILE, VHDL_87},
    {"with", VT_WITH, VHDL_87},        {"xnor", VT_XNOR, VHDL_93},
    {"xor", VT_XOR, VHDL_87},
};

// This count check, together with the consecutive-token check in sorted(), gives one entry for
// each token from VT_ABS to VT_COUNT.
static_assert(std::size(kKeywords) == VT_COUNT - VT_ABS, "one table entry per reserved word");

// Besides the word order that lower_bound needs, this requires each token to be one more than the
// previous one, so that kKeywords[t - VT_ABS] is the entry of token t.
constexpr bool sorted() {
  for (size_t i = 1; i < std::size(kKeywords); ++i)
    if (!(kKeywords[i - 1].word < kKeywords[i].word) || kKeywords[i].token != kKeywords[i - 1].token + 1)
      return false;
  return true;
}
static_assert(sorted(), "keyword table sorted and in token order");

// Where each initial letter's keywords begin in the table (and the end):
// a word is looked up among those of its own letter only.
struct LETTER_RANGES {
  // first[i] is the index of the first word that begins with letter i, and first[26] is the table
  // size; unsigned char suffices because the table has fewer than 256 entries.
  unsigned char first[27] = {};
};
constexpr LETTER_RANGES letter_ranges() {
  LETTER_RANGES ranges;
  size_t k = 0;
  // A letter that begins no keyword gets an empty range, its start equal to the next letter's
  // start.
  for (int letter = 0; letter < 26; ++letter) {
    ranges.first[letter] = static_cast<unsigned char>(k);
    while (k < std::size(kKeywords) && kKeywords[k].word[0] == 'a' + letter) ++k;
  }
  ranges.first[26] = static_cast<unsigned char>(k);
  return ranges;
}
constexpr LETTER_RANGES kLetterRanges = letter_ranges();
// If a word began with something other than a lower-case letter, the scan would stop early and
// this check would fail.
static_assert(kLetterRanges.first[26] == std::size(kKeywords), "every keyword begins with a letter");

constexpr const char* kDelimiterSpellings[] = {
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", ":", ";", "<", "=", ">", "|", "[", "]", "?", "@",
    "^", "=>", "**", ":=", "/=", ">=", "<=", "<>", "<<", ">>", "??", "?=", "?/=", "?<", "?<=", "?>", "?>=", "{", "}",
};
static_assert(std::size(kDelimiterSpellings) == VT_ABS - VT_AMPERSAND, "one spelling per delimiter");

}  // namespace

VhdlLevel VhdlLevelOfDialect(unsigned dialect) {
  // Dialect 0 gives VHDL_93, 1 gives VHDL_87, 2 gives VHDL_2002, and both 3 and 4 give VHDL_2008;
  // any larger value falls back to VHDL_93.
  constexpr VhdlLevel kLevels[] = {VHDL_93, VHDL_87, VHDL_2002, VHDL_2008, VHDL_2008};
  return dialect < std::size(kLevels) ? kLevels[dialect] : VHDL_93;
}

VhdlToken VhdlKeyword(const char* lower, size_t length, VhdlLevel level) {
  // Reserved words run from 2 letters ("if") to 18 ("restrict_guarantee"), so any other length is
  // an identifier without a search.
  if (length < 2 || length > 18) return VT_IDENTIFIER;
  const std::string_view word(lower, length);
  // This check also keeps letter + 1 within the 27 entries of first.
  if (word[0] < 'a' || word[0] > 'z') return VT_IDENTIFIER;
  const int letter = word[0] - 'a';
  // For example, "signal" is searched only among the "s" words and gives VT_SIGNAL at every level.
  // "context" gives VT_IDENTIFIER at VHDL_93, since it is reserved only from VHDL_2008. A word
  // starting with "j", a letter that begins no keyword, has an empty range and is an identifier.
  const KEYWORD* end = std::begin(kKeywords) + kLetterRanges.first[letter + 1];
  const KEYWORD* found = std::lower_bound(std::begin(kKeywords) + kLetterRanges.first[letter], end, word,
                                          [](const KEYWORD& k, std::string_view w) { return k.word < w; });
  if (found == end || found->word != word || found->since > level) return VT_IDENTIFIER;
  return found->token;
}

const char* VhdlTokenSpelling(VhdlToken t) {
  switch (t) {
    case VT_EOF: return "end of file";
    case VT_IDENTIFIER:
    case VT_EXTENDED_IDENTIFIER: return "identifier";
    case VT_INTEGER:
    case VT_REAL:
    case VT_BASED: return "number";
    case VT_CHARACTER: return "character literal";
    case VT_STRING: return "string literal";
    case VT_BIT_STRING: return "bit string literal";
    default: break;
  }
  // Delimiter tokens sit just before VT_ABS, in the same order as kDelimiterSpellings.
  if (t >= VT_AMPERSAND && t < VT_ABS) return kDelimiterSpellings[t - VT_AMPERSAND];
  if (IsKeywordToken(t)) return kKeywords[t - VT_ABS].word.data();
  // Every other token has no spelling.
  return "?";
}

}  // namespace Verific
