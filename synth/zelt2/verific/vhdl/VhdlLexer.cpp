#include "verific/vhdl/VhdlLexer.h"

#include <cstring>
#include <string_view>

#include "verific/util/CommentDirective.h"
#include "verific/util/Strings.h"

namespace Verific {

namespace {

// Lexical classes of a byte. C_OTHER is 0, so every byte the table does not set stays C_OTHER.
enum CHAR_CLASS : unsigned char { C_OTHER, C_SPACE, C_LETTER, C_DIGIT };

struct CHAR_TABLE {
  // Indexed by the byte taken as unsigned, so bytes above 0x7F fall in 128..255 and never give
  // negative indexes.
  unsigned char cls[256] = {};
  constexpr CHAR_TABLE() {
    for (int c = 'a'; c <= 'z'; ++c) cls[c] = C_LETTER;
    for (int c = 'A'; c <= 'Z'; ++c) cls[c] = C_LETTER;
    for (int c = '0'; c <= '9'; ++c) cls[c] = C_DIGIT;
    for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'}) cls[c] = C_SPACE;
    cls[0xA0] = C_SPACE;  // the no-break space of ISO 8859-1
  }
};
// Filled at compile time by the constexpr constructor, so no start-up code runs.
constexpr CHAR_TABLE kChars;

// The cast to unsigned char comes first because a plain char may be signed.
inline CHAR_CLASS Class(char c) { return CHAR_CLASS(kChars.cls[static_cast<unsigned char>(c)]); }

// since is the first language level that has the delimiter; Delimiter skips entries newer than
// m_level.
struct DELIMITER {
  std::string_view text;
  VhdlToken token;
  VhdlLevel since;
};

// Longest spellings first, so the first match is the longest.
constexpr DELIMITER kDelimiters[] = {
    {"?/=", VT_MATCH_NE, VHDL_2008}, {"?<=", VT_MATCH_LE, VHDL_2008}, {"?>=", VT_MATCH_GE, VHDL_2008},
    {"=>", VT_ARROW, VHDL_87},       {"**", VT_POWER, VHDL_87},       {":=", VT_ASSIGN, VHDL_87},
    {"/=", VT_NE, VHDL_87},          {">=", VT_GE, VHDL_87},          {"<=", VT_LE, VHDL_87},
    {"<>", VT_BOX, VHDL_87},         {"<<", VT_DLT, VHDL_2008},       {">>", VT_DGT, VHDL_2008},
    {"??", VT_CONDITION, VHDL_2008}, {"?=", VT_MATCH_EQ, VHDL_2008},  {"?<", VT_MATCH_LT, VHDL_2008},
    {"?>", VT_MATCH_GT, VHDL_2008},  {"&", VT_AMPERSAND, VHDL_87},    {"'", VT_TICK, VHDL_87},
    {"(", VT_LPAREN, VHDL_87},       {")", VT_RPAREN, VHDL_87},       {"*", VT_STAR, VHDL_87},
    {"+", VT_PLUS, VHDL_87},         {",", VT_COMMA, VHDL_87},        {"-", VT_MINUS, VHDL_87},
    {".", VT_DOT, VHDL_87},          {"/", VT_SLASH, VHDL_87},        {":", VT_COLON, VHDL_87},
    {";", VT_SEMICOLON, VHDL_87},    {"<", VT_LT, VHDL_87},           {"=", VT_EQ, VHDL_87},
    {">", VT_GT, VHDL_87},           {"|", VT_BAR, VHDL_87},          {"!", VT_BAR, VHDL_87},
    {"[", VT_LBRACKET, VHDL_87},     {"]", VT_RBRACKET, VHDL_87},     {"?", VT_QUESTION, VHDL_2008},
    {"@", VT_AT, VHDL_2008},         {"^", VT_CARET, VHDL_2008},
    // Only embedded property-language text (sequences) uses braces.
    {"{", VT_LBRACE, VHDL_2008},     {"}", VT_RBRACE, VHDL_2008},
};

// The delimiters by their first character, longest first: a delimiter is
// found among the few that start alike.
struct DELIMITERS_BY_FIRST {
  static constexpr size_t kMaxAlike = 8;
  unsigned char count[256] = {};
  unsigned char index[256][kMaxAlike] = {};
  constexpr DELIMITERS_BY_FIRST() {
    for (size_t i = 0; i < std::size(kDelimiters); ++i) {
      const unsigned char first = static_cast<unsigned char>(kDelimiters[i].text[0]);
      // Appends in kDelimiters order, so each first character's list keeps the longest spellings
      // first.
      index[first][count[first]++] = static_cast<unsigned char>(i);
    }
  }
};
constexpr DELIMITERS_BY_FIRST kDelimitersByFirst;
// Fails the build if any first character has more than kMaxAlike delimiters.
static_assert([] {
  for (unsigned char n : kDelimitersByFirst.count)
    if (n > DELIMITERS_BY_FIRST::kMaxAlike) return false;
  return true;
}(), "room for every delimiter of one first character");

// Base specifiers of bit string literals.
constexpr std::string_view kBaseSpecifiers93[] = {"b", "o", "x"};
// VHDL-2008 adds the decimal specifier and the unsigned and signed forms. Every spelling is one or
// two letters, which the sized-literal scan in Number relies on.
constexpr std::string_view kBaseSpecifiers2008[] = {"b", "o", "x", "d", "ub", "uo", "ux", "sb", "so", "sx"};

// Compares without regard to case, so X"1F" and x"1F" both count.
bool IsBaseSpecifier(std::string_view word, VhdlLevel level) {
  if (level >= VHDL_2008) {
    for (std::string_view s : kBaseSpecifiers2008)
      if (Strings::SpellsNoCase(word, s)) return true;
    return false;
  }
  for (std::string_view s : kBaseSpecifiers93)
    if (Strings::SpellsNoCase(word, s)) return true;
  return false;
}

// Underscores must stand between two letters or digits.
bool WellFormedUnderscores(const char* begin, const char* end) {
  // An empty run fails, as does a leading or trailing underscore. In "a__b" the second '_' follows
  // another, so that fails too.
  if (begin == end || *begin == '_' || end[-1] == '_') return false;
  for (const char* p = begin + 1; p < end; ++p)
    if (*p == '_' && p[-1] == '_') return false;
  return true;
}

// '0'..'9' give 0..9 and letters of either case give 10..35. Any other byte gives 99, which is at
// least every base, so it never counts as a digit.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Strings::LowerCase(c);
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

}  // namespace

VhdlLexer::VhdlLexer(const char* text, size_t length, VhdlLevel level, VhdlDiagnostics& diagnostics,
                     bool ignore_translate_off)
    : m_at(text),
      m_end(text + length),
      m_level(level),
      m_diagnostics(diagnostics),
      m_ignore_translate_off(ignore_translate_off) {
  // Streams hand over a UTF-8 byte-order mark as it is.
  if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) m_at += 3;
}

// first is taken before scanning, so directives from comments in front of this token, or in front
// of tokens dropped below, fall in this token's range.
VhdlTokenInfo VhdlLexer::Next() {
  const uint32_t first = uint32_t(m_directives.size());
  VhdlTokenInfo token;
  do {
    token = Scan();
  } while (m_translate_off && token.kind != VT_EOF);
  token.first_directive = first;
  token.end_directive = uint32_t(m_directives.size());
  return token;
}

VhdlTokenInfo VhdlLexer::Scan() {
  for (;;) {
    SkipSpaceAndComments();
    VhdlTokenInfo token;
    token.line = m_line;
    token.text = m_at;
    // Once diagnostics have stopped, jumping to the end makes the next test answer a VT_EOF token.
    if (m_diagnostics.Stopped()) m_at = m_end;  // too many errors: the rest is not read
    if (m_at >= m_end) return token;
    const char c = *m_at;
    // VT_COUNT stands for "no token starts here"; every reader answers it or a real kind.
    VhdlToken kind = VT_COUNT;
    if (Class(c) == C_LETTER) {
      kind = Identifier(m_at);
    } else if (Class(c) == C_DIGIT) {
      kind = Number(m_at);
    } else if (c == '"') {
      kind = StringBody(m_at, VT_STRING);
    } else if (c == '\\' && m_level >= VHDL_93) {
      kind = ExtendedIdentifier(m_at);
    } else if (c == '\'' && m_previous != VT_IDENTIFIER && m_previous != VT_EXTENDED_IDENTIFIER &&
               m_previous != VT_RPAREN && m_previous != VT_RBRACKET && m_previous != VT_ALL &&
               m_end - m_at >= 3 && m_at[2] == '\'' && m_at[1] != '\n') {
      m_at += 3;
      kind = VT_CHARACTER;
    } else {
      kind = Delimiter(m_at);
    }
    // The stray byte is reported and skipped, and the loop scans again from the next byte.
    if (kind == VT_COUNT) {  // a character no token starts with
      SyntaxErrorAt(m_at, 1);
      ++m_at;
      continue;
    }
    token.kind = kind;
    token.length = uint32_t(m_at - token.text);
    // m_previous feeds the tick rule above, so it must be set only for tokens actually returned.
    m_previous = kind;
    return token;
  }
}

void VhdlLexer::SkipSpaceAndComments() {
  while (m_at < m_end) {
    const char c = *m_at;
    if (Class(c) == C_SPACE) {
      // Lines are counted only at '\n'; a lone '\r' does not add a line.
      if (c == '\n') ++m_line;
      ++m_at;
    } else if (c == '-' && m_at + 1 < m_end && m_at[1] == '-') {
      LineComment();
    } else if (c == '/' && m_level >= VHDL_2008 && m_at + 1 < m_end && m_at[1] == '*') {
      BlockComment();
    } else {
      return;
    }
  }
}

void VhdlLexer::LineComment() {
  const char* begin = m_at + 2;
  // The comment stops before the newline, which the caller's loop then counts.
  const char* end = static_cast<const char*>(std::memchr(begin, '\n', size_t(m_end - begin)));
  if (!end) end = m_end;
  m_at = end;
  Pragma(begin, end, m_line);
}

void VhdlLexer::BlockComment() {
  // A directive in a block comment takes the line the comment opens on, even after m_line has
  // moved past later newlines.
  const unsigned line = m_line;
  const char* begin = m_at + 2;
  for (const char* p = begin; p < m_end; ++p) {
    if (*p == '\n') {
      ++m_line;
    } else if (*p == '*' && p + 1 < m_end && p[1] == '/') {
      m_at = p + 2;
      Pragma(begin, p, line);
      return;
    }
  }
  // An unclosed block comment consumes the rest of the text before the error is reported.
  m_at = m_end;
  Error(VhdlMsg::kUnexpectedEof);
}

// Comment directives: translate_off regions, and the message directives for
// the parser to act on.
void VhdlLexer::Pragma(const char* begin, const char* end, unsigned line) {
  CommentDirective directive = ReadCommentDirective(std::string_view(begin, size_t(end - begin)), true);
  switch (directive.kind) {
    case CommentDirectiveKind::TRANSLATE_OFF:
      // With m_ignore_translate_off set, the region is scanned as ordinary text.
      if (!m_ignore_translate_off) m_translate_off = true;
      return;
    case CommentDirectiveKind::TRANSLATE_ON: m_translate_off = false; return;
    case CommentDirectiveKind::MESSAGE_OFF:
    case CommentDirectiveKind::MESSAGE_ON:
      // A message directive inside a dropped region is not recorded.
      if (!m_translate_off)
        m_directives.push_back(
            {directive.kind == CommentDirectiveKind::MESSAGE_ON, line, std::move(directive.items)});
      return;
    default: return;
  }
}

VhdlToken VhdlLexer::Identifier(const char* start) {
  const char* p = start;
  while (p < m_end && Strings::IsWordChar(*p)) ++p;
  const size_t length = size_t(p - start);
  // For x"1F" the word "x" is followed by a quote, so the string from the quote on becomes one bit
  // string token. The underscore check below is then skipped.
  if (p < m_end && *p == '"' && IsBaseSpecifier(std::string_view(start, length), m_level)) {
    m_at = p;
    return StringBody(p, VT_BIT_STRING);
  }
  m_at = p;
  if (!WellFormedUnderscores(start, p)) {
    const std::string text(start, length);
    Error(VhdlMsg::kIllegalIdentifier, text.c_str());
    return VT_IDENTIFIER;
  }
  char lower[20];
  // A word of 20 or more characters cannot be a keyword. The lowered copy is passed with its
  // length and is not NUL-terminated.
  if (length < sizeof lower) {
    for (size_t i = 0; i < length; ++i) lower[i] = Strings::LowerCase(start[i]);
    return VhdlKeyword(lower, length, m_level);
  }
  return VT_IDENTIFIER;
}

VhdlToken VhdlLexer::ExtendedIdentifier(const char* start) {
  // Ends at the first single backslash on the same line; a doubled backslash stands for one
  // backslash inside the name.
  for (const char* p = start + 1; p < m_end && *p != '\n'; ++p) {
    if (*p != '\\') continue;
    if (p + 1 < m_end && p[1] == '\\') {
      ++p;
      continue;
    }
    m_at = p + 1;
    // Two bytes in all means a backslash pair with nothing between, an empty name, which is
    // reported.
    if (m_at - start == 2) Error(VhdlMsg::kIllegalIdentifier, "\\\\");
    return VT_EXTENDED_IDENTIFIER;
  }
  // With no closing backslash on the line, the error covers the rest of the line. The token is
  // still answered so the parser can go on.
  const char* stop = start;
  while (stop < m_end && *stop != '\n') ++stop;
  SyntaxErrorAt(start, size_t(stop - start));
  m_at = stop;
  return VT_EXTENDED_IDENTIFIER;
}

VhdlToken VhdlLexer::Number(const char* start) {
  const char* p = start;
  // Reads digits and underscores. When underscores are misplaced, or nothing was read, it reports
  // the literal from start to p.
  auto digits = [&](auto accept) {
    const char* from = p;
    while (p < m_end && (accept(*p) || *p == '_')) ++p;
    if (!WellFormedUnderscores(from, p)) SyntaxErrorAt(start, size_t(p - start));
  };
  auto decimal = [](char c) { return Class(c) == C_DIGIT; };
  // An 'e' counts as an exponent only when an optional sign and a digit follow. Otherwise it is
  // left for the next token, so "2e" reads as 2 then an identifier.
  auto exponent = [&]() {
    if (p < m_end && Strings::LowerCase(*p) == 'e') {
      const char* after = p + 1;
      if (after < m_end && (*after == '+' || *after == '-')) ++after;
      if (after < m_end && Class(*after) == C_DIGIT) {
        p = after;
        digits(decimal);
      }
    }
  };
  digits(decimal);
  VhdlToken kind = VT_INTEGER;
  if (p < m_end && *p == '#') {
    unsigned base = 0;
    // The base comes from the digits before '#'. It stops growing once it reaches 100, so long
    // runs cannot overflow; "1_6#" gives 16.
    for (const char* d = start; d < p; ++d)
      if (*d != '_' && base < 100) base = base * 10 + unsigned(*d - '0');
    const char* body = ++p;
    // Any letter or digit is read here; digits too large for the base are reported later by
    // CheckBasedDigits.
    digits([](char c) { return DigitValue(c) < 36; });
    if (p < m_end && *p == '.') {
      ++p;
      digits([](char c) { return DigitValue(c) < 36; });
    }
    // A missing closing '#' or a base outside 2..16 is reported, and the token is still VT_BASED.
    if (p >= m_end || *p != '#' || base < 2 || base > 16) {
      m_at = p;
      SyntaxErrorAt(start, size_t(p - start));
      return VT_BASED;
    }
    const char* body_end = p++;
    m_at = p;
    // For 8#19# the '9' has value 9, which is at least 8, so kBasedDigit is reported.
    CheckBasedDigits(body, body_end, base);
    exponent();
    // exponent may have moved p past an exponent such as E+3, so m_at is set again.
    m_at = p;
    return VT_BASED;
  }
  // '.' starts a fraction only when a digit follows it; otherwise the '.' is left to be read as a
  // delimiter.
  if (p + 1 < m_end && *p == '.' && Class(p[1]) == C_DIGIT) {
    ++p;
    digits(decimal);
    kind = VT_REAL;
  }
  exponent();
  m_at = p;
  // Only a plain integer can size a bit string, as in 12ub"...".
  if (kind == VT_INTEGER && m_level >= VHDL_2008) {
    // A sized bit string literal: 8x"FF".
    const char* q = p;
    while (q < m_end && Class(*q) == C_LETTER && q - p < 2) ++q;
    if (q > p && q < m_end && *q == '"' && IsBaseSpecifier(std::string_view(p, size_t(q - p)), m_level))
      return StringBody(q, VT_BIT_STRING);
  }
  return kind;
}

void VhdlLexer::CheckBasedDigits(const char* start, const char* end, unsigned base) {
  for (const char* d = start; d < end; ++d) {
    if (*d == '_' || *d == '.') continue;
    if (unsigned(DigitValue(*d)) >= base) {
      const std::string literal(start, size_t(end - start));
      Error(VhdlMsg::kBasedDigit, int(*d), literal.c_str());
      return;
    }
  }
}

VhdlToken VhdlLexer::StringBody(const char* start, VhdlToken kind) {
  // A doubled quote stands for one quote inside the string; a newline ends the search.
  for (const char* p = start + 1; p < m_end && *p != '\n'; ++p) {
    if (*p != '"') continue;
    if (p + 1 < m_end && p[1] == '"') {
      ++p;
      continue;
    }
    m_at = p + 1;
    return kind;
  }
  // An unterminated string is reported from its opening quote to the end of the line.
  const char* stop = start;
  while (stop < m_end && *stop != '\n') ++stop;
  SyntaxErrorAt(start, size_t(stop - start));
  m_at = stop;
  return kind;
}

VhdlToken VhdlLexer::Delimiter(const char* start) {
  const size_t left = size_t(m_end - start);
  const unsigned char first = static_cast<unsigned char>(*start);
  for (unsigned i = 0; i < kDelimitersByFirst.count[first]; ++i) {
    const DELIMITER& d = kDelimiters[kDelimitersByFirst.index[first][i]];
    // Entries newer than the level, or longer than the text left, are passed over. At VHDL-93,
    // "?=" and "?" are both skipped, so a '?' answers VT_COUNT.
    if (d.since > m_level || d.text.size() > left) continue;
    // The list is longest first, so "<=" is taken before "<" whenever both match.
    if (std::memcmp(start, d.text.data(), d.text.size()) == 0) {
      m_at = start + d.text.size();
      return d.token;
    }
  }
  return VT_COUNT;
}

void VhdlLexer::SyntaxErrorAt(const char* start, size_t length) {
  Error(VhdlMsg::kSyntaxError, MessageText(std::string_view(start, length)).c_str());
}

}  // namespace Verific
