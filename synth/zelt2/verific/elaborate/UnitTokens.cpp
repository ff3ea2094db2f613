/*
 * Turns a unit's kept text into tokens and back. ReadUnitTokens runs TOKEN_READER over each marked
 * segment of a VeriUnitText, stamping every token with its segment's line-file and counting lines
 * within it; UNIT_TOKEN_CACHE keeps one such reading per text and dialect. Engine file names
 * "k<n>", optionally followed by "m<marker>" or "o<anchor>", are built here and parsed back into
 * line-file handles and marker numbers. TOKEN_WRITER emits tokens as text, tracking the current
 * file and line so that each token lands on its source line through line breaks or a `line
 * directive.
 */
#include "verific/elaborate/UnitTokens.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Verific {

namespace {

// Separate fills a forward jump of up to this many lines with line breaks; a longer jump, or one
// backwards, gets a `line directive instead.
constexpr unsigned kMaxNewlines = 8;

bool id_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool id_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
// Whether text would run into the word that ends out.
bool RunsIntoWord(const std::string& out, const std::string& text) {
  // With out ending in "a" and text "b", this is true, so the writer puts a blank between them
  // even where the token has no gap.
  return !out.empty() && !text.empty() && id_char(out.back()) && (id_char(text[0]) || text[0] == '\\');
}
bool based_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || std::strchr("_xXzZ?", c); }

// Scans the text of one unit the way the kit's scanner scanned it (numbers
// come without blanks inside, see VeriTextRecorder).
class TOKEN_READER {
 public:
  TOKEN_READER(std::string_view text, unsigned dialect, ELAB_TOKENS& out) : m_text(text), m_dialect(dialect), m_out(out) {}

  // Reads [from, to) with lines counted from linefile.
  void Read(size_t from, size_t to, linefile_type linefile) {
    // The gap flag starts false, so a segment's first token has a gap only if blanks precede it
    // within the segment.
    m_at = from;
    m_linefile = linefile;
    bool gap = false;
    while (m_at < to) {
      const char c = m_text[m_at];
      if (c == '\n') {
        // A line-file of 0 stays 0, which lets ReadTextTokens read without lines and stamp its own
        // afterwards.
        if (m_linefile) ++m_linefile;
        gap = true;
        ++m_at;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(c))) {
        gap = true;
        ++m_at;
        continue;
      }
      const size_t start = m_at;
      // Scan moves m_at past one token and returns its kind; the token's text is the span it
      // skipped.
      const uint16_t kind = Scan(to);
      m_out.push_back({kind, gap, std::string(m_text.substr(start, m_at - start)), m_linefile});
      gap = false;
    }
  }

 private:
  uint16_t Scan(size_t to) {
    const char c = m_text[m_at];
    if (id_start(c)) {
      while (m_at < to && id_char(m_text[m_at])) ++m_at;
      // Last() is the word just skipped, looked up among the dialect's keywords.
      return uint16_t(VeriKeywordKind(Last(), m_dialect));
    }
    if (c == '\\') {
      while (m_at < to && !std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
      return VT_IDENTIFIER;
    }
    // A "$" followed by a name character, as in $readmemh, is one system name; a lone "$" falls
    // through to the operators.
    if (c == '$' && m_at + 1 < to && id_char(m_text[m_at + 1])) {
      for (++m_at; m_at < to && id_char(m_text[m_at]);) ++m_at;
      return VT_SYSTEM_ID;
    }
    if (digit(c)) return Number(to);
    if (c == '\'') {
      // "'hFF" or "'sb1" is a number; "'1" is an unbased literal only when no name character
      // follows, so "'1abc" is not one.
      if (BasedTail(to)) return VT_NUMBER;
      if (m_at + 1 < to && std::strchr("01xXzZ", m_text[m_at + 1]) && (m_at + 2 >= to || !id_char(m_text[m_at + 2]))) {
        m_at += 2;
        return VT_UNBASED;
      }
      // A cast with blanks before its parenthesis: W ' (x).
      size_t p = m_at + 1;
      while (p < to && (m_text[p] == ' ' || m_text[p] == '\t')) ++p;
      // "' (" with blanks between becomes one token spanning the apostrophe to the parenthesis;
      // without blanks the apostrophe goes to operator matching.
      if (p > m_at + 1 && p < to && m_text[p] == '(') {
        m_at = p + 1;
        return VT_APOS_LPAREN;
      }
    }
    if (c == '"') {
      for (++m_at; m_at < to && m_text[m_at] != '"'; ++m_at)
        if (m_text[m_at] == '\\') ++m_at;
      // A backslash skips the next character, so \" does not end the string; an unterminated
      // string runs to the segment's end, and an escape there cannot carry m_at past it.
      m_at = m_at < to ? m_at + 1 : to;
      return VT_STRING;
    }
    if (c == '(' && m_at + 1 < to && m_text[m_at + 1] == '*') {
      size_t p = m_at + 2;
      while (p < to && m_text[p] == ' ') ++p;
      // "(*)", as in always @(*), stays operators; anything else after "(*" and blanks is an
      // attribute, running to "*)" or, if that lies beyond the segment, to its end.
      if (p < to && m_text[p] != ')') {
        const size_t end = m_text.find("*)", m_at + 2);
        m_at = end == std::string_view::npos || end + 2 > to ? to : end + 2;
        return ELAB_ATTRIBUTE;
      }
    }
    unsigned length = 1;
    const unsigned kind = VeriMatchOperator(m_text.data() + m_at, m_text.data() + to, &length);
    // A match of length 0 still moves one character, so scanning always progresses.
    m_at += length ? length : 1;
    return uint16_t(kind);
  }

  // "3.5e-2" reads as a real; "1e" stays the number "1" because no digit follows the e, and "10ns"
  // in SystemVerilog is one time literal unless a name character follows the unit.
  uint16_t Number(size_t to) {
    uint16_t kind = VT_NUMBER;
    while (m_at < to && (digit(m_text[m_at]) || m_text[m_at] == '_')) ++m_at;
    if (m_at + 1 < to && m_text[m_at] == '.' && digit(m_text[m_at + 1])) {
      kind = VT_REAL;
      for (++m_at; m_at < to && (digit(m_text[m_at]) || m_text[m_at] == '_');) ++m_at;
    }
    if (m_at + 1 < to && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
      size_t q = m_at + 1;
      if (q < to && (m_text[q] == '+' || m_text[q] == '-')) ++q;
      if (q < to && digit(m_text[q])) {
        kind = VT_REAL;
        for (m_at = q; m_at < to && (digit(m_text[m_at]) || m_text[m_at] == '_');) ++m_at;
      }
    }
    if (IsSystemVerilog(m_dialect)) {
      static constexpr const char* kUnits[] = {"fs", "ps", "ns", "us", "ms", "s"};
      for (const char* unit : kUnits) {
        const size_t n = std::strlen(unit);
        if (m_text.substr(m_at, n) == unit && (m_at + n >= to || !id_char(m_text[m_at + n]))) {
          m_at += n;
          return VT_TIME;
        }
      }
    }
    // "8'hFF" becomes a single number token; if the tail is not a based number, "8" stays alone
    // and the apostrophe is scanned next.
    if (kind == VT_NUMBER && m_at < to && m_text[m_at] == '\'') BasedTail(to);
    return kind;
  }

  // An apostrophe, an optional s, a base letter and digits; moves past them.
  bool BasedTail(size_t to) {
    size_t q = m_at + 1;
    if (q < to && (m_text[q] == 's' || m_text[q] == 'S')) ++q;
    if (q >= to || !std::strchr("bBoOdDhH", m_text[q])) return false;
    const size_t digits = ++q;
    while (q < to && based_digit(m_text[q])) ++q;
    if (q == digits) return false;
    m_at = q;
    return true;
  }

  // Walks back from the end of the name Scan just passed over.
  std::string_view Last() const {
    size_t start = m_at;
    while (start > 0 && id_char(m_text[start - 1])) --start;
    return m_text.substr(start, m_at - start);
  }

  std::string_view m_text;
  unsigned m_dialect;
  ELAB_TOKENS& m_out;
  size_t m_at = 0;
  linefile_type m_linefile = 0;
};

}  // namespace

void ReadUnitTokens(const VeriUnitText& text, unsigned dialect, ELAB_TOKENS& out) {
  TOKEN_READER reader(text.Text(), dialect, out);
  // Room for a token per two characters, about what dense text has (a
  // package of thousands of short declarations): the vector seldom grows,
  // which would hold both its copies at once, and what stays unused is never
  // touched.
  out.reserve(out.size() + text.Text().size() / 2);
  const auto& marks = text.Marks();
  for (size_t k = 0; k < marks.size(); ++k) {
    // Each mark starts a segment that ends at the next mark's offset or the text's end, read with
    // the mark's own line-file.
    const size_t end = k + 1 < marks.size() ? marks[k + 1].offset : text.Text().size();
    reader.Read(marks[k].offset, end, marks[k].linefile);
  }
}

const ELAB_TOKENS& UNIT_TOKEN_CACHE::Tokens(const VeriUnitText& text, unsigned dialect) {
  // Keyed by the text's address and the dialect; only a new entry is read, and the returned
  // reference stays valid as the map grows, since its nodes do not move.
  auto [found, added] = m_tokens.try_emplace({&text, dialect});
  if (added) ReadUnitTokens(text, dialect, found->second);
  return found->second;
}

ELAB_TOKENS ReadTextTokens(std::string_view text, unsigned dialect, linefile_type linefile) {
  ELAB_TOKENS out;
  TOKEN_READER reader(text, dialect, out);
  reader.Read(0, text.size(), 0);
  for (ELAB_TOKEN& token : out) token.linefile = linefile;
  if (!out.empty()) out[0].gap = true;  // what the kit writes stands apart from what it follows
  return out;
}

// A line-file in source file 3 gives "k3".
std::string EngineFileName(linefile_type linefile) { return "k" + std::to_string(FileIndexOf(linefile)); }

namespace {

// "k<n>[m<marker>|o<anchor>]": the source file's index, the kind of the
// number after it (0: none) and that number.
bool engine_file_parts(std::string_view engine_file, uint64_t& index, char& kind, size_t& number) {
  if (engine_file.size() < 2 || engine_file[0] != 'k') return false;
  index = 0;
  kind = 0;
  size_t at = 1;
  for (; at < engine_file.size() && digit(engine_file[at]); ++at) index = index * 10 + uint64_t(engine_file[at] - '0');
  // "k12m4" gives index 12, kind 'm', number 4; "k12" gives kind 0 and leaves number as it was. An
  // index of more than nineteen digits or a suffix of more than eleven is refused.
  if (at == 1 || at > 20) return false;
  if (at == engine_file.size()) return true;
  kind = engine_file[at];
  if ((kind != 'm' && kind != 'o') || at + 1 == engine_file.size() || engine_file.size() - at > 12) return false;
  number = 0;
  for (const char c : engine_file.substr(at + 1)) {
    if (!digit(c)) return false;
    number = number * 10 + size_t(c - '0');
  }
  return true;
}

ELAB_TOKEN numbered_file_directive(linefile_type linefile, char kind, size_t number) {
  const std::string file = EngineFileName(linefile) + kind + std::to_string(number);
  // The line is at least 1; the directive's closing 0 is its level field.
  const std::string line = std::to_string(std::max(1u, LineOf(linefile)));
  return ELAB_TOKEN{ELAB_DIRECTIVE, true, "`line " + line + " \"" + file + "\" 0", 0};
}

}  // namespace

linefile_type KitLinefile(std::string_view engine_file, unsigned line) {
  uint64_t index = 0;
  char kind = 0;
  size_t number = 0;
  // An index of 0 gives handle 0, as do names that do not parse.
  return engine_file_parts(engine_file, index, kind, number) && index ? MakeLineFile(index, line) : 0;
}

ELAB_TOKEN EngineMarkerDirective(linefile_type linefile, size_t marker) {
  return numbered_file_directive(linefile, 'm', marker);
}

ELAB_TOKEN EngineAnchorDirective(linefile_type linefile, size_t anchor) {
  return numbered_file_directive(linefile, 'o', anchor);
}

bool EngineMarkerOf(std::string_view position, size_t& marker) {
  uint64_t index = 0;
  char kind = 0;
  // "k3m2:0.0-0.0" is cut at the colon, giving marker 2; an anchor's name returns false.
  return engine_file_parts(position.substr(0, position.find(':')), index, kind, marker) && kind == 'm';
}

void TOKEN_WRITER::EndLine() {
  // Already at a line's start: no empty line is added.
  if (m_at_line_start) return;
  m_out += '\n';
  ++m_line;
  m_at_line_start = true;
}

void TOKEN_WRITER::WriteLine(std::string_view line) {
  EndLine();
  m_out += line;
  m_out += '\n';
  // The directive's own line is counted, so m_line keeps following the output.
  ++m_line;
}

void TOKEN_WRITER::Separate(const ELAB_TOKEN& token) {
  const uint64_t file = FileIndexOf(token.linefile);
  const unsigned line = LineOf(token.linefile);
  if (file && (file != m_file || line < m_line || line > m_line + kMaxNewlines)) {
    EndLine();
    m_out += "`line " + std::to_string(line) + " \"" + EngineFileName(token.linefile) + "\" 0\n";
    m_file = file;
    m_line = line;
  } else if (file && line > m_line) {
    m_out.append(line - m_line, '\n');
    m_line = line;
    m_at_line_start = true;
  } else if (!m_at_line_start && !token.Is(VT_SCOPE) &&
             (token.gap || m_after_escaped || RunsIntoWord(m_out, token.text))) {
    // Blanks where the source had them, and after an escaped name, which
    // ends at one; none in front of "::". Two words never run together,
    // whatever the kit put between them.
    m_out += ' ';
  }
}

void TOKEN_WRITER::Write(const ELAB_TOKEN& token) {
  if (token.Is(ELAB_DIRECTIVE)) {
    WriteLine(token.text);
    // Whatever follows the directive gets a directive of its own, so its line is restated.
    StartAfresh();
    m_glued = false;
    return;
  }
  // A name after "::" or "." stays on their line and against them: the engine
  // reads package-qualified and hierarchical names only without blanks there.
  if (!m_glued) Separate(token);
  m_out += token.text;
  m_at_line_start = false;
  m_glued = token.Is(VT_SCOPE) || token.Is(VT_DOT);
  // An escaped name ends at whitespace, so the next token needs a blank before it.
  m_after_escaped = !token.text.empty() && token.text[0] == '\\';
}

void TOKEN_WRITER::Write(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  // Stops at the vector's end, so the default to of SIZE_MAX writes all tokens from from onward.
  for (size_t at = from; at < tokens.size() && at < to; ++at) Write(tokens[at]);
}

}  // namespace Verific
