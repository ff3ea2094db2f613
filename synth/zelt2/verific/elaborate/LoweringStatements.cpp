// Statements and operators the engine refuses: return in functions (a flag
// that stops later assignments to the result), set membership with inside
// (comparisons, wildcard items by mask), case ... inside (a case on 1'b1 over
// memberships), wildcard equality, and foreach (nested for loops).
#include <algorithm>
#include <map>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

// Binary operators that bind tighter than the relational ones: an operand of
// inside may be built with them.
constexpr unsigned kTighterOperators[] = {VT_PLUS, VT_MINUS, VT_STAR, VT_SLASH, VT_PERCENT, VT_POWER,
                                          VT_SHL,  VT_SHR,   VT_ASHL, VT_ASHR};

// A constant with wildcard digits ("?", x, z) compared by mask: the bits
// that matter and the value they must have, both as literals of the
// constant's width; false when the literal has no wildcard digit.
bool wildcard_mask(const std::string& literal, std::string& mask, std::string& value) {
  const size_t apostrophe = literal.find('\'');
  if (apostrophe == std::string::npos || apostrophe + 2 > literal.size()) return false;
  size_t at = apostrophe + 1;
  if (literal[at] == 's' || literal[at] == 'S') ++at;
  const char base = char(std::tolower(static_cast<unsigned char>(literal[at])));
  const unsigned per_digit = base == 'h' ? 4 : base == 'o' ? 3 : base == 'b' ? 1 : 0;
  if (!per_digit) return false;
  std::string bits;
  bool wild = false;
  for (char c : literal.substr(at + 1)) {
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c == '_') continue;
    if (c == '?' || c == 'x' || c == 'z') {
      bits.append(per_digit, '?');
      wild = true;
      continue;
    }
    const unsigned digit = unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    for (unsigned b = per_digit; b-- > 0;) bits += (digit >> b) & 1 ? '1' : '0';
  }
  if (!wild) return false;
  const std::string width = apostrophe ? literal.substr(0, apostrophe) : std::to_string(bits.size());
  mask = width + "'b";
  value = width + "'b";
  for (char b : bits) {
    mask += b == '?' ? '0' : '1';
    value += b == '?' ? '0' : b;
  }
  return true;
}

// "(x) == (a) || (x) >= (lo) && (x) <= (hi) || ..." for the items of the
// braces at open.
std::string MembershipText(const ELAB_TOKENS& m_tokens, const std::string& x, size_t open) {
  auto At = [&](size_t i) -> const ELAB_TOKEN& { return m_tokens[i]; };
  const size_t close = SkipGroup(m_tokens, open) - 1;
  std::string text;
  for (size_t at = open + 1; at < close;) {
    const size_t comma = std::min(FindAtDepth0(m_tokens, at, VT_COMMA, close), close);
    std::string test;
    if (At(at).Is(VT_LBRACKET)) {
      const size_t end = SkipGroup(m_tokens, at) - 1;
      const size_t colon = FindRangeColon(m_tokens, at + 1);
      const std::string low = JoinText(m_tokens, at + 1, colon), high = JoinText(m_tokens, colon + 1, end);
      test = "(" + (low == "$" ? std::string("1'b1") : "(" + x + ") >= (" + low + ")") + " && " +
             (high == "$" ? std::string("1'b1") : "(" + x + ") <= (" + high + ")") + ")";
    } else {
      std::string mask, value;
      if (comma == at + 1 && At(at).Is(VT_NUMBER) && wildcard_mask(At(at).text, mask, value))
        test = "(((" + x + ") & " + mask + ") == " + value + ")";
      else
        test = "((" + x + ") == (" + JoinText(m_tokens, at, comma) + "))";
    }
    text += (text.empty() ? "" : " || ") + test;
    at = comma + 1;
  }
  return "(" + (text.empty() ? std::string("1'b0") : text) + ")";
}

}  // namespace

// The start of the primary that ends just before `at`, with its selections
// and member accesses (at itself when none ends there).
size_t LOWERING::PrimaryStart(size_t at) const {
  size_t k = at;
  while (k > 0) {
    const ELAB_TOKEN& t = At(k - 1);
    if (t.Is(VT_RBRACKET) || t.Is(VT_RPAREN) || t.Is(VT_RBRACE)) {
      int depth = 0;
      size_t open = k - 1;
      for (;; --open) {
        const ELAB_TOKEN& u = At(open);
        if (u.Is(VT_RBRACKET) || u.Is(VT_RPAREN) || u.Is(VT_RBRACE)) ++depth;
        else if ((u.Is(VT_LBRACKET) || u.Is(VT_LPAREN) || u.Is(VT_LBRACE) || u.Is(VT_APOS_LBRACE)) && --depth == 0)
          break;
        if (open == 0) return at;
      }
      k = open;
      if (At(k).Is(VT_LBRACKET)) continue;  // a selection: its prefix comes next
      if (k > 0 && (IsIdentifier(At(k - 1)) || At(k - 1).Is(VT_SYSTEM_ID))) --k;  // a call
      return k;
    }
    if (IsIdentifier(t) || t.Is(VT_NUMBER) || t.Is(VT_UNBASED) || t.Is(VT_SYSTEM_ID)) {
      --k;
      if (k > 0 && (At(k - 1).Is(VT_DOT) || At(k - 1).Is(VT_SCOPE))) {
        --k;
        continue;
      }
      return k;
    }
    return k;
  }
  return k;
}

// The start of the operand that ends just before `at`: a primary with its
// selections, or a chain of such joined by operators that bind tighter than
// inside.
size_t LOWERING::OperandStart(size_t at) const {
  size_t start = at;
  for (;;) {
    const size_t k = PrimaryStart(start);
    if (k == start) return start;
    start = k;
    if (start > 0 && among(At(start - 1).kind, kTighterOperators)) {
      --start;
      continue;
    }
    return start;
  }
}

void LOWERING::RewritePrefixSteps() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i + 1 < Size(); ++i) {
    if (!At(i).Is(VK_FOR) || !At(i + 1).Is(VT_LPAREN)) continue;
    const size_t close = SkipGroup(m_tokens, i + 1) - 1;
    const size_t condition = FindAtDepth0(m_tokens, i + 2, VT_SEMI);
    const size_t step = condition < close ? FindAtDepth0(m_tokens, condition + 1, VT_SEMI) + 1 : close;
    if (step + 2 == close && (At(step).Is(VT_INC) || At(step).Is(VT_DEC)) && IsIdentifier(At(step + 1)))
      edits.Replace(step, close, {At(step + 1), At(step)});
    i = close;
  }
  // ++x; and --x[k]; as statements.
  for (size_t i = 0; i + 2 < Size(); ++i) {
    if ((!At(i).Is(VT_INC) && !At(i).Is(VT_DEC)) || !IsIdentifier(At(i + 1)) || !StartsStatement(m_tokens, i)) continue;
    size_t end = i + 2;
    while (end < Size() && At(end).Is(VT_LBRACKET)) end = SkipGroup(m_tokens, end);
    if (end >= Size() || !At(end).Is(VT_SEMI)) continue;
    ELAB_TOKENS postfix(m_tokens.begin() + long(i + 1), m_tokens.begin() + long(end));
    postfix.front().gap = At(i).gap;  // "begin ++n;" must not become "beginn++;"
    postfix.push_back(At(i));
    postfix.back().gap = false;
    edits.Replace(i, end, std::move(postfix));
    i = end;
  }
  ApplyEdits(edits);
}

// A variable of an enumeration type written in place (`enum {A, B} s = A;`)
// with an initial value, which the engine refuses: outside processes and
// subroutines the value moves into an initial statement, the same starting
// value the engine gives a declared one.
void LOWERING::MoveEnumInitialValues() {
  TOKEN_EDITS edits;
  for (size_t i = BodyStart(); i < Size(); ++i) {
    const unsigned kind = At(i).kind;
    if (among(kind, kProcessKeywords)) {
      i = SkipStatement(m_tokens, i + 1) - 1;
      continue;
    }
    if (kind == VK_FUNCTION || kind == VK_TASK) {
      i = SkipToMatchingEnd(m_tokens, i) - 1;
      continue;
    }
    if (kind != VK_ENUM || (i > 0 && (At(i - 1).Is(VK_TYPEDEF) || is_parameter_keyword(At(i - 1).kind)))) continue;
    const size_t open = FindAtDepth0(m_tokens, i, VT_LBRACE);
    const size_t semi = FindAtDepth0(m_tokens, i, VT_SEMI);
    if (open >= semi) continue;
    std::string initials;
    for (size_t k = SkipGroup(m_tokens, open); k < semi;) {
      const size_t stop = std::min(FindAtDepth0(m_tokens, k, VT_COMMA, semi), semi);
      const size_t assign = FindAtDepth0(m_tokens, k, VT_ASSIGN_OP);
      if (assign < stop && IsIdentifier(At(assign - 1))) {
        initials += " initial " + At(assign - 1).text + " = " + JoinText(m_tokens, assign + 1, stop) + ";";
        edits.Remove(assign, stop);
      }
      k = stop + 1;
    }
    if (!initials.empty()) edits.Insert(semi + 1, MakeTokens(initials, m_context.dialect, At(semi)));
    i = semi;
  }
  ApplyEdits(edits);
}

void LOWERING::RewriteInside() {
  TOKEN_EDITS edits;
  for (size_t i = 1; i + 1 < Size(); ++i) {
    if (!At(i).Is(VK_INSIDE)) continue;
    // case (x) inside: a case on 1'b1 whose items test membership.
    if (At(i - 1).Is(VT_RPAREN)) {
      size_t open = i - 1;
      for (int depth = 0;; --open) {
        if (At(open).Is(VT_RPAREN)) ++depth;
        else if (At(open).Is(VT_LPAREN) && --depth == 0) break;
        if (open == 0) break;
      }
      if (open > 0 && (At(open - 1).Is(VK_CASE) || At(open - 1).Is(VK_CASEZ) || At(open - 1).Is(VK_CASEX))) {
        RewriteCaseInside(open - 1, i, edits);
        continue;  // on into the items: they may hold membership tests of their own
      }
    }
    if (!At(i + 1).Is(VT_LBRACE)) continue;
    const size_t start = OperandStart(i);
    if (start == i) continue;
    const std::string x = JoinText(m_tokens, start, i);
    const size_t end = SkipGroup(m_tokens, i + 1);
    edits.Replace(start, end, MakeTokens(MembershipText(m_tokens, x, i + 1), m_context.dialect, At(i)));
    i = end - 1;
  }
  ApplyEdits(edits);
  for (size_t i = 1; i + 1 < Size(); ++i)  // a ==? b and a !=? b
    if ((At(i).Is(VT_WILD_EQ) || At(i).Is(VT_WILD_NE)) && At(i + 1).Is(VT_NUMBER)) {
      std::string mask, value;
      const size_t start = OperandStart(i);
      if (start == i || !wildcard_mask(At(i + 1).text, mask, value)) continue;
      const std::string x = JoinText(m_tokens, start, i);
      const std::string test = "(((" + x + ") & " + mask + ") " + (At(i).Is(VT_WILD_EQ) ? "==" : "!=") + " " + value + ")";
      edits.Replace(start, i + 2, MakeTokens(test, m_context.dialect, At(i)));
      i += 1;
    }
  ApplyEdits(edits);
}

// The case's items, each a membership of the case expression in its list.
void LOWERING::RewriteCaseInside(size_t keyword, size_t inside, TOKEN_EDITS& edits) {
  const size_t open = keyword + 1;
  const std::string x = JoinText(m_tokens, open + 1, inside - 1);
  edits.Replace(keyword, inside + 1, MakeTokens("case (1'b1)", m_context.dialect, At(keyword)));
  const size_t end = SkipToMatchingEnd(m_tokens, keyword);
  for (size_t at = inside + 1; at < end;) {
    if (At(at).Is(VK_ENDCASE)) break;
    if (At(at).Is(VK_DEFAULT)) {
      at = SkipStatement(m_tokens, FindRangeColon(m_tokens, at) + 1);
      continue;
    }
    const size_t colon = FindRangeColon(m_tokens, at);
    if (colon >= end) break;
    // The labels as one brace list for MembershipText.
    std::string labels = "{";
    labels += JoinText(m_tokens, at, colon) + "}";
    const ELAB_TOKENS list = MakeTokens(labels, m_context.dialect, At(at));
    edits.Replace(at, colon, MakeTokens(MembershipText(list, x, 0), m_context.dialect, At(at)));
    at = SkipStatement(m_tokens, colon + 1);
  }
}

namespace {

constexpr unsigned kLoopKeywords[] = {VK_FOR, VK_WHILE, VK_REPEAT, VK_FOREACH};

// The statements of the block opened at `begin` that follow the one holding
// token k: [from, to) (empty where none follows).
std::pair<size_t, size_t> statements_after(const ELAB_TOKENS& tokens, size_t begin, size_t k) {
  const size_t end = SkipToMatchingEnd(tokens, begin) - 1;
  size_t at = begin + 1;
  if (at + 1 < end && tokens[at].Is(VT_COLON)) at += 2;  // begin : name
  while (at < end) {
    const size_t next = SkipStatement(tokens, at);
    if (k < next) return {next, end};
    at = next;
  }
  return {end, end};
}

}  // namespace

// The engine has neither break nor continue: they set flags, and what
// follows them in their blocks runs only while the flags are clear; a loop
// that breaks runs every iteration guarded by its flag.
void LOWERING::LowerBreaks() {
  unsigned loops = 0;
  for (size_t i = 0; i + 1 < Size(); ++i) {
    if (!among(At(i).kind, kLoopKeywords) || !At(i + 1).Is(VT_LPAREN)) continue;
    const size_t body = SkipGroup(m_tokens, i + 1), end = SkipStatement(m_tokens, body);
    std::vector<size_t> exits;
    bool breaks = false, continues = false;
    for (size_t k = body; k < end; ++k) {
      if (among(At(k).kind, kLoopKeywords) || At(k).Is(VK_DO)) {
        k = SkipStatement(m_tokens, k) - 1;  // their own
      } else if (At(k).Is(VK_BREAK) || At(k).Is(VK_CONTINUE)) {
        exits.push_back(k);
        (At(k).Is(VK_BREAK) ? breaks : continues) = true;
      }
    }
    if (exits.empty()) continue;
    const std::string n = std::to_string(++loops);
    const std::string broken = "\\kovane$break" + n + " ", skipped = "\\kovane$continue" + n + " ";
    const std::string guard = std::string(breaks ? "!" + broken : "") + (breaks && continues ? " && " : "") +
                              (continues ? "!" + skipped : "");
    TOKEN_EDITS edits;
    std::set<std::pair<size_t, size_t>> guarded;
    for (size_t k : exits) {
      edits.Replace(k, k + 1, MakeTokens((At(k).Is(VK_BREAK) ? broken : skipped) + "= 1'b1", m_context.dialect, At(k)));
      std::vector<size_t> blocks;  // the begins around it
      for (size_t b = body; b < k; ++b) {
        if (At(b).Is(VK_BEGIN)) blocks.push_back(b);
        else if (At(b).Is(VK_END) && !blocks.empty()) blocks.pop_back();
      }
      for (size_t b : blocks) {
        const auto rest = statements_after(m_tokens, b, k);
        if (rest.first < rest.second) guarded.insert(rest);
      }
    }
    for (const auto& [from, to] : guarded) {
      edits.Insert(from, MakeTokens("if (" + guard + ") begin", m_context.dialect, At(from)));
      edits.Insert(to, MakeTokens("end", m_context.dialect, At(to)));
    }
    std::string before = "begin", first = "begin";
    if (breaks) {
      before += " logic " + broken + "; " + broken + "= 1'b0;";
      first = "if (!" + broken + ") begin";
    }
    if (continues) {
      before += " logic " + skipped + "; " + skipped + "= 1'b0;";
      first += " " + skipped + "= 1'b0;";
    }
    edits.Insert(i, MakeTokens(before, m_context.dialect, At(i)));
    edits.Insert(body, MakeTokens(first, m_context.dialect, At(body)));
    edits.Insert(end, MakeTokens("end end", m_context.dialect, At(end - 1)));
    ApplyEdits(edits);
  }
}

// A parameter whose enumeration type is written in place, which the engine
// refuses: the type becomes a typedef before it.
void LOWERING::NameParameterEnums() {
  TOKEN_EDITS edits;
  for (size_t i = BodyStart(); i + 2 < Size(); ++i) {
    if (!is_parameter_keyword(At(i).kind) || !At(i + 1).Is(VK_ENUM)) continue;
    const size_t open = FindAtDepth0(m_tokens, i + 1, VT_LBRACE);
    if (open >= Size()) continue;
    const size_t close = SkipGroup(m_tokens, open) - 1;
    if (close + 1 >= Size() || !IsIdentifier(At(close + 1))) continue;
    const std::string type = "kovane_enum_" + At(close + 1).text;
    ELAB_TOKENS typedef_tokens = MakeTokens("typedef", m_context.dialect, At(i));
    typedef_tokens.insert(typedef_tokens.end(), m_tokens.begin() + long(i + 1), m_tokens.begin() + long(close + 1));
    const ELAB_TOKENS name = MakeTokens(type + ";", m_context.dialect, At(close));
    typedef_tokens.insert(typedef_tokens.end(), name.begin(), name.end());
    edits.Insert(i, std::move(typedef_tokens));
    edits.Replace(i + 1, close + 1, MakeTokens(type, m_context.dialect, At(i + 1)));
    i = close;
  }
  ApplyEdits(edits);
}

namespace {

enum class ENUM_METHOD { kFirst, kLast, kNum, kNext, kPrev };

struct ENUM_METHOD_NAME {
  const char* name;
  ENUM_METHOD method;
};

constexpr ENUM_METHOD_NAME kEnumMethods[] = {
    {"first", ENUM_METHOD::kFirst}, {"last", ENUM_METHOD::kLast}, {"num", ENUM_METHOD::kNum},
    {"next", ENUM_METHOD::kNext},   {"prev", ENUM_METHOD::kPrev},
};

// A literal as the unit names it: package::literal for another package's.
std::string literal_name(const ENUM_FACT& fact, size_t k) {
  return fact.package.empty() ? fact.literals[k].first : fact.package + "::" + fact.literals[k].first;
}

// v.next(steps) (or prev): the literal so many places on from v's, wrapping
// round; a value that is no literal gives zero.
std::string stepped_literal(const std::string& v, const ENUM_FACT& fact, long steps) {
  const long n = long(fact.literals.size());
  std::string text = "(";
  for (long k = 0; k < n; ++k)
    text += "(" + v + ") == " + literal_name(fact, size_t(k)) + " ? " + literal_name(fact, size_t(((k + steps) % n + n) % n)) +
            " : ";
  return text + std::to_string(fact.width) + "'d0)";
}

}  // namespace

// Enumeration methods the engine has none of: first, last and num are the
// type's constants; next and prev pick the literal by comparing with each.
void LOWERING::LowerEnumMethods() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i + 2 < Size(); ++i) {
    if (!IsIdentifier(At(i)) || !At(i + 1).Is(VT_DOT) || !IsIdentifier(At(i + 2))) continue;
    if (i > 0 && (At(i - 1).Is(VT_DOT) || At(i - 1).Is(VT_SCOPE))) continue;
    auto variable = m_facts.enum_variables.find(At(i).text);
    if (variable == m_facts.enum_variables.end()) continue;
    const auto method = std::find_if(std::begin(kEnumMethods), std::end(kEnumMethods),
                                     [&](const ENUM_METHOD_NAME& m) { return At(i + 2).text == m.name; });
    if (method == std::end(kEnumMethods)) continue;
    const ENUM_FACT& fact = m_facts.enums[variable->second];
    if (fact.literals.empty()) continue;
    size_t end = i + 3;
    long steps = 1;
    if (end < Size() && At(end).Is(VT_LPAREN)) {
      const size_t close = SkipGroup(m_tokens, end) - 1;
      if (close > end + 1) {
        long long value = 0;
        if (!EvaluateInteger(JoinText(m_tokens, end + 1, close), nullptr, value)) {
          Refuse("an enumeration method with a step that is not constant", At(i).linefile);
          return;
        }
        steps = long(value);
      }
      end = close + 1;
    }
    std::string text;
    switch (method->method) {
      case ENUM_METHOD::kFirst: text = literal_name(fact, 0); break;
      case ENUM_METHOD::kLast: text = literal_name(fact, fact.literals.size() - 1); break;
      case ENUM_METHOD::kNum: text = std::to_string(fact.literals.size()); break;
      case ENUM_METHOD::kNext: text = stepped_literal(At(i).text, fact, steps); break;
      case ENUM_METHOD::kPrev: text = stepped_literal(At(i).text, fact, -steps); break;
    }
    edits.Replace(i, end, MakeTokens(text, m_context.dialect, At(i)));
    i = end - 1;
  }
  ApplyEdits(edits);
}

// The engine cannot size a case expression that names a member of an
// interface port: such a case compares each label itself.
void LOWERING::RewriteInterfaceCases() {
  std::unordered_set<std::string> ports;
  if (const Array<VeriIdDef*>* list = const_cast<VeriModule&>(m_unit).PortList())
    for (const VeriIdDef* port : *list)
      if (port->IsInterfacePort()) ports.insert(port->Name());
  if (ports.empty()) return;
  TOKEN_EDITS edits;
  for (size_t i = 0; i + 1 < Size(); ++i) {
    if (!At(i).Is(VK_CASE) || !At(i + 1).Is(VT_LPAREN)) continue;
    const size_t close = SkipGroup(m_tokens, i + 1) - 1;
    if (close + 1 >= Size() || At(close + 1).Is(VK_INSIDE)) continue;
    bool names_port = false;
    for (size_t k = i + 2; k + 1 < close; ++k)
      names_port |= IsIdentifier(At(k)) && ports.count(At(k).text) && At(k + 1).Is(VT_DOT) &&
                    !At(k - 1).Is(VT_DOT) && !At(k - 1).Is(VT_SCOPE);
    if (!names_port) continue;
    const std::string x = JoinText(m_tokens, i + 2, close);
    edits.Replace(i, close + 1, MakeTokens("case (1'b1)", m_context.dialect, At(i)));
    const size_t end = SkipToMatchingEnd(m_tokens, i);
    for (size_t at = close + 1; at < end && !At(at).Is(VK_ENDCASE);) {
      const size_t colon = FindRangeColon(m_tokens, at);
      if (colon >= end) break;
      if (!At(at).Is(VK_DEFAULT)) {
        std::string test;
        for (size_t label = at; label < colon;) {
          const size_t comma = std::min(FindAtDepth0(m_tokens, label, VT_COMMA, colon), colon);
          test += (test.empty() ? "" : " || ") + ("((" + x + ") == (" + JoinText(m_tokens, label, comma) + "))");
          label = comma + 1;
        }
        edits.Replace(at, colon, MakeTokens(test, m_context.dialect, At(at)));
      }
      at = SkipStatement(m_tokens, colon + 1);
    }
  }
  ApplyEdits(edits);
}

bool LOWERING::WrittenIn(const std::string& name, size_t from, size_t to) const {
  for (size_t at = from; at < to; ++at) {
    if (!IsIdentifier(At(at)) || At(at).text != name || At(at - 1).Is(VT_DOT) || At(at - 1).Is(VT_SCOPE)) continue;
    size_t end = at + 1;
    while (end < to && (At(end).Is(VT_LBRACKET) || (At(end).Is(VT_DOT) && end + 1 < to && IsIdentifier(At(end + 1)))))
      end = At(end).Is(VT_LBRACKET) ? SkipGroup(m_tokens, end) : end + 2;
    if (!IsReadSelection(at, end)) return true;
  }
  return false;
}

// Moves the values of the declarations that open [k, end) into assignments
// where the statements start. False, after refusing it, when a static
// variable with a value is written in [k, end).
bool LOWERING::MoveInitialValues(size_t k, size_t end, const INITIAL_VALUES& rule, TOKEN_EDITS& edits) {
  std::string assignments;
  linefile_type first_line = 0;
  while (k < end && StartsDeclaration(k)) {
    const size_t stop = DeclarationEnd(k);
    if (stop >= end) break;
    const bool keeps = rule.keeps(k), is_static = rule.is_static(k);
    for (size_t e = k; !keeps && e < stop; e = SkipGroup(m_tokens, e)) {
      if (!At(e).Is(VT_ASSIGN_OP)) continue;
      size_t name = stop;  // the declarator: the last name before the value
      for (size_t n = k; n < e; n = SkipGroup(m_tokens, n))
        if (IsIdentifier(At(n))) name = n;
      if (name >= stop) break;
      const size_t value_end = std::min(FindAtDepth0(m_tokens, e, VT_COMMA, stop), stop);
      if (is_static && WrittenIn(At(name).text, stop, end)) {
        Refuse("an initialised static variable '" + At(name).text + "'" + rule.refusal, At(name).linefile);
        return false;
      }
      assignments += At(name).text + " = " + JoinText(m_tokens, e + 1, value_end) + "; ";
      if (!first_line) first_line = At(name).linefile;
      edits.Remove(e, value_end);
      e = value_end - 1;
    }
    k = stop + 1;
  }
  if (!assignments.empty()) {
    ELAB_TOKEN like = At(k);
    like.linefile = first_line;
    edits.Insert(k, MakeTokens(assignments, m_context.dialect, like));
  }
  return true;
}

// The engine refuses a function's or task's local declared with a value:
// the value becomes an assignment where the body's statements start. A
// static variable keeps its value between calls, which the engine cannot
// give; where the body only reads it, the value is the same at each call.
void LOWERING::MoveSubroutineInitialValues() {
  const size_t unit = UnitKeyword();
  const bool automatic_unit = unit + 1 < Size() && At(unit + 1).Is(VK_AUTOMATIC);
  TOKEN_EDITS edits;
  for (size_t i = 0; i + 1 < Size(); ++i) {
    if (!At(i).Is(VK_FUNCTION) && !At(i).Is(VK_TASK)) continue;
    if (i > 0 && (At(i - 1).Is(VT_STRING) || At(i - 1).Is(VK_EXTERN) || At(i - 1).Is(VK_VIRTUAL))) continue;
    const size_t end = SkipToMatchingEnd(m_tokens, i);
    const bool automatic = automatic_unit ? !At(i + 1).Is(VK_STATIC) : At(i + 1).Is(VK_AUTOMATIC);
    const INITIAL_VALUES rule{
        [&](size_t k) { return is_direction(At(k).kind) || is_parameter_keyword(At(k).kind) || At(k).Is(VK_CONST); },
        [&](size_t k) { return At(k).Is(VK_STATIC) || (!automatic && !At(k).Is(VK_AUTOMATIC)); },
        " that its function or task writes"};
    if (!MoveInitialValues(FindAtDepth0(m_tokens, i + 1, VT_SEMI) + 1, end, rule, edits)) return;
    i = end - 1;
  }
  ApplyEdits(edits);
}

namespace {

// A process that computes its outputs from its inputs alone runs as if anew
// each time: always_comb, always_latch, and always @* or with a sensitivity
// list naming no edge.
bool combinational_process(const ELAB_TOKENS& tokens, size_t keyword, size_t end) {
  if (tokens[keyword].Is(VK_ALWAYS_COMB) || tokens[keyword].Is(VK_ALWAYS_LATCH)) return true;
  if (!tokens[keyword].Is(VK_ALWAYS) || keyword + 1 >= end || !tokens[keyword + 1].Is(VT_AT)) return false;
  if (keyword + 2 < end && tokens[keyword + 2].Is(VT_LPAREN)) {
    const size_t close = SkipGroup(tokens, keyword + 2);
    for (size_t k = keyword + 3; k < close && k < end; ++k)
      if (tokens[k].Is(VK_POSEDGE) || tokens[k].Is(VK_NEGEDGE) || tokens[k].Is(VK_EDGE)) return false;
  }
  return true;
}

}  // namespace

// The engine refuses a block's variable declared with a value inside a
// process: the value becomes an assignment where the block's statements
// start, each time the block is entered. That is what a combinational
// process means, and an initial block runs once anyway. A static variable
// that a clocked process (or any process, where written static) writes
// would carry its value from one run to the next, which the engine cannot
// give: an error naming it.
void LOWERING::MoveBlockInitialValues() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!among(At(i).kind, kProcessKeywords)) continue;
    const size_t end = SkipStatement(m_tokens, i + 1);
    const bool anew = combinational_process(m_tokens, i, end) || At(i).Is(VK_INITIAL) || At(i).Is(VK_FINAL);
    const std::vector<size_t> block_ends = BlockEnds(m_tokens, i + 1, end);
    for (size_t b = i + 1; b < end; ++b) {
      if (!At(b).Is(VK_BEGIN)) continue;
      const size_t block_end = block_ends[b - i - 1];
      size_t k = b + 1;
      if (k + 1 < block_end && At(k).Is(VT_COLON) && IsIdentifier(At(k + 1))) k += 2;
      const INITIAL_VALUES rule{
          [](size_t) { return false; },
          [&](size_t d) { return !At(d).Is(VK_AUTOMATIC) && (At(d).Is(VK_STATIC) || !anew); },
          " that its process writes (its value would carry from one run of the process to the next)"};
      if (!MoveInitialValues(k, block_end, rule, edits)) return;
    }
    i = end - 1;
  }
  ApplyEdits(edits);
}

// A function without a result is a task to the engine, which reads no void
// functions: it is called as a statement all the same. Prototypes (DPI
// imports, extern and virtual declarations) have no body and stay.
void LOWERING::RewriteVoidFunctions() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_FUNCTION) || (i > 0 && (At(i - 1).Is(VT_STRING) || At(i - 1).Is(VK_EXTERN) ||
                                            At(i - 1).Is(VK_VIRTUAL) || At(i - 1).Is(VK_IMPORT))))
      continue;
    size_t type = i + 1;
    if (type < Size() && (At(type).Is(VK_AUTOMATIC) || At(type).Is(VK_STATIC))) ++type;
    if (type >= Size() || !At(type).Is(VK_VOID)) continue;
    const size_t end = SkipToMatchingEnd(m_tokens, i);
    if (end > Size() || !At(end - 1).Is(VK_ENDFUNCTION)) continue;
    edits.Replace(i, i + 1, {MakeToken(VK_TASK, "task", At(i))});
    edits.Remove(type, type + 1);
    edits.Replace(end - 1, end, {MakeToken(VK_ENDTASK, "endtask", At(end - 1))});
    i = end - 1;
  }
  ApplyEdits(edits);
}

// return in a function: the result is assigned and a flag set; assignments
// to the result after that (a later return, or the function's name) are
// skipped while the flag is set.
void LOWERING::RewriteReturns() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_FUNCTION) && !At(i).Is(VK_TASK)) continue;
    const size_t end = SkipToMatchingEnd(m_tokens, i);
    const size_t header = FindAtDepth0(m_tokens, i + 1, VT_SEMI);
    bool returns = false;
    for (size_t k = header; k < end; ++k) returns |= At(k).Is(VK_RETURN);
    if (!returns || header >= end) {
      i = end - 1;
      continue;
    }
    const std::string name = SubroutineName(m_tokens, i);
    const std::string flag = "\\" + name + "$returned ";
    size_t first = header + 1;  // the first statement, after the declarations
    while (first < end && (StartsDeclaration(first) || At(first).Is(ELAB_ATTRIBUTE))) first = DeclarationEnd(first) + 1;
    edits.Insert(header + 1, MakeTokens("reg " + flag + ";", m_context.dialect, At(header)));
    edits.Insert(first, MakeTokens(flag + "= 1'b0;", m_context.dialect, At(first)));
    for (size_t k = first; k < end; ++k) {
      if (At(k).Is(VK_RETURN)) {
        const size_t semi = FindAtDepth0(m_tokens, k, VT_SEMI);
        const std::string value = JoinText(m_tokens, k + 1, semi);
        const std::string assign = value.empty() || At(i).Is(VK_TASK) ? "" : name + " = " + value + "; ";
        edits.Replace(k, semi + 1,
                      MakeTokens("if (!" + flag + ") begin " + assign + flag + "= 1'b1; end", m_context.dialect, At(k)));
        k = semi;
      } else if (IsIdentifier(At(k)) && At(k).text == name && k + 1 < end && At(k + 1).Is(VT_ASSIGN_OP) &&
                 (At(k - 1).Is(VT_SEMI) || At(k - 1).Is(VK_BEGIN) || At(k - 1).Is(VK_ELSE) || At(k - 1).Is(VT_RPAREN) ||
                  At(k - 1).Is(VT_COLON) || At(k - 1).Is(VK_END))) {
        edits.Insert(k, MakeTokens("if (!" + flag + ")", m_context.dialect, At(k)));
      }
    }
    i = end - 1;
  }
  ApplyEdits(edits);
}

void LOWERING::RewriteNamedArguments() {
  TOKEN_EDITS edits;
  // The declarations lose their defaults.
  for (const DECLARATOR& d : m_declarators)
    if (d.port_list && d.port && d.unpacked_to < d.end && At(d.unpacked_to).Is(VT_ASSIGN_OP) &&
        m_subroutines.count(d.name) == 0) {
      bool argument = false;
      for (const auto& [name, arguments] : m_subroutines)
        for (const auto& [argument_name, value] : arguments) argument |= argument_name == d.name && !value.empty();
      if (argument) edits.Remove(d.unpacked_to, d.end);
    }
  for (size_t i = 0; i + 1 < Size(); ++i) {
    if (!IsIdentifier(At(i)) || !At(i + 1).Is(VT_LPAREN)) continue;
    const std::vector<std::pair<std::string, std::string>>* arguments = nullptr;
    if (i >= 2 && At(i - 1).Is(VT_SCOPE) && m_context.packages) {
      auto scope = m_context.packages->find(At(i - 2).text);
      if (scope != m_context.packages->end()) {
        auto found = scope->second.subroutines.find(At(i).text);
        if (found != scope->second.subroutines.end()) arguments = &found->second;
      }
    } else if (!(i > 0 && (At(i - 1).Is(VK_FUNCTION) || At(i - 1).Is(VK_TASK)))) {
      auto found = m_subroutines.find(At(i).text);
      if (found != m_subroutines.end()) arguments = &found->second;
    }
    if (!arguments) continue;
    const size_t close = SkipGroup(m_tokens, i + 1) - 1;
    // A declaration's own header is no call.
    if (close + 1 < Size() && At(close + 1).Is(VT_SEMI) && i > 0 && !At(i - 1).Is(VT_ASSIGN_OP) &&
        (IsTypeName(At(i - 1).text) || At(i - 1).Is(VT_RBRACKET) || among(At(i - 1).kind, kTypeKeywords)))
      continue;
    std::unordered_map<std::string, std::string> named;
    std::vector<std::string> positional;
    for (size_t at = i + 2; at < close;) {
      const size_t comma = std::min(FindAtDepth0(m_tokens, at, VT_COMMA, close), close);
      if (At(at).Is(VT_DOT) && at + 2 < comma && At(at + 2).Is(VT_LPAREN))
        named[At(at + 1).text] = JoinText(m_tokens, at + 3, SkipGroup(m_tokens, at + 2) - 1);
      else
        positional.push_back(JoinText(m_tokens, at, comma));
      at = comma + 1;
    }
    if (named.empty() && positional.size() >= arguments->size()) continue;
    std::string list;
    for (size_t k = 0; k < arguments->size(); ++k) {
      const auto& [name, fallback] = (*arguments)[k];
      std::string value = k < positional.size() ? positional[k] : named.count(name) ? named[name] : fallback;
      list += (k ? ", " : "") + value;
    }
    edits.Replace(i + 1, close + 1, MakeTokens("(" + list + ")", m_context.dialect, At(i)));
    i = close;
  }
  ApplyEdits(edits);
}

// Streaming concatenations {<< n {x}} (slices of n bits in reverse order)
// and {>> {x}} (x itself): the reversal is a helper function of the unit,
// sized to x's width, which the kit knows for names of known types.
void LOWERING::RewriteStreams() {
  const TYPE_WIDTHS widths = Widths();
  TOKEN_EDITS edits;
  // Where each helper goes: before the function or task that uses it, whose
  // scope (a generate block's parameters) its width may name; else at the
  // unit's end.
  std::map<size_t, std::string> helpers;
  std::vector<std::pair<size_t, size_t>> subroutines;
  for (size_t i = 0; i < Size(); ++i)
    if (At(i).Is(VK_FUNCTION) || At(i).Is(VK_TASK)) {
      const size_t end = SkipToMatchingEnd(m_tokens, i);
      subroutines.emplace_back(i, end);
      i = end - 1;
    }
  size_t unit_end = Size();
  while (unit_end > 0 && !among(At(unit_end - 1).kind, kUnitEnds)) --unit_end;
  unsigned count = 0;
  for (size_t i = 0; i + 2 < Size(); ++i) {
    if (!At(i).Is(VT_LBRACE) || !(At(i + 1).Is(VT_SHL) || At(i + 1).Is(VT_SHR))) continue;
    const size_t close = SkipGroup(m_tokens, i) - 1;
    const size_t inner = FindAtDepth0(m_tokens, i + 2, VT_LBRACE);
    if (inner >= close) continue;
    const std::string slice = inner > i + 2 ? JoinText(m_tokens, i + 2, inner) : "1";
    const size_t inner_close = SkipGroup(m_tokens, inner) - 1;
    if (At(i + 1).Is(VT_SHR)) {
      edits.Replace(i, close + 1, MakeTokens("{" + JoinText(m_tokens, inner + 1, inner_close) + "}", m_context.dialect, At(i)));
      i = close;
      continue;
    }
    // The operand's width: objects of known types, their members and
    // elements, joined by commas.
    std::string width;
    for (size_t at = inner + 1; at < inner_close;) {
      const size_t comma = std::min(FindAtDepth0(m_tokens, at, VT_COMMA, inner_close), inner_close);
      const std::string part = StreamOperandWidth(at, comma, widths);
      if (part.empty()) {
        width.clear();
        break;
      }
      width += (width.empty() ? "" : "+") + part;
      at = comma + 1;
    }
    if (width.empty()) {
      Refuse("a streaming concatenation of an operand whose width the kit cannot tell", At(i).linefile);
      continue;
    }
    const std::string name = "\\" + m_context.engine_name + "$stream" + std::to_string(++count) + " ";
    const std::string w = "(" + width + ")", n = "(" + slice + ")";
    size_t place = unit_end ? unit_end - 1 : Size();
    for (const auto& [from, to] : subroutines)
      if (from < i && i < to) place = from;
    helpers[place] += "function automatic [" + w + "-1:0] " + name + "; input [" + w + "-1:0] v; integer i; begin " +
               "for (i = 0; i < " + w + "/" + n + "; i = i + 1) " + name + "[i*" + n + " +: " + n + "] = v[" + w +
               "-" + n + "-i*" + n + " +: " + n + "]; end endfunction\n";
    edits.Replace(i, close + 1,
                  MakeTokens(name + "({" + JoinText(m_tokens, inner + 1, inner_close) + "})", m_context.dialect, At(i)));
    i = close;
  }
  for (const auto& [place, text] : helpers)
    if (place < Size()) edits.Insert(place, MakeTokens(text, m_context.dialect, At(place)));
  ApplyEdits(edits);
}

// The width of a stream operand [from, to): an object of a known type, its
// members and elements, or a part-select of one (of as many elements as the
// select names); empty when the kit cannot tell.
std::string LOWERING::StreamOperandWidth(size_t from, size_t to, const TYPE_WIDTHS& widths) const {
  size_t last = to;  // the last select
  for (size_t k = from; k < to;) {
    if (!At(k).Is(VT_LBRACKET)) {
      ++k;
      continue;
    }
    last = k;
    k = SkipGroup(m_tokens, k);
  }
  const size_t close = last < to ? SkipGroup(m_tokens, last) - 1 : to;
  const size_t colon = FindRangeColon(m_tokens, last + 1);
  const size_t plus = FindAtDepth0(m_tokens, last + 1, VT_PLUS_COLON);
  const size_t minus = FindAtDepth0(m_tokens, last + 1, VT_MINUS_COLON);
  const size_t split = std::min({colon, plus, minus});
  ELAB_TOKENS type;
  if (last >= to || close + 1 != to || split >= close) {  // no part-select
    return LvalueType(from, to, widths, type) ? widths.Width(type, 0, type.size()) : std::string();
  }
  ELAB_TOKENS element;
  ARRAY_DIMENSION dimension;
  if (!LvalueType(from, last, widths, type) || !ArrayElement(type, widths, element, dimension)) return {};
  const std::string element_width = widths.Width(element, 0, element.size());
  if (element_width.empty()) return {};
  std::string count = "(" + JoinText(m_tokens, split + 1, close) + ")";
  if (split == colon) {
    const std::string a = "(" + JoinText(m_tokens, last + 1, colon) + ")", b = count;
    count = "(" + a + ">=" + b + "?" + a + "-" + b + "+1:" + b + "-" + a + "+1)";
  }
  return "(" + count + ")*(" + element_width + ")";
}

// always_comb blocks that call functions: the engine inlines each call where
// it stands, and a call under a condition leaves the function's own
// variables unassigned on the other paths, which the engine refuses in
// always_comb (they end up unused). Such blocks become always @*.
void LOWERING::RelaxCombinationalCalls() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_ALWAYS_COMB)) continue;
    const size_t end = SkipStatement(m_tokens, i + 1);
    for (size_t k = i + 1; k + 1 < end; ++k) {
      if (!IsIdentifier(At(k)) || !At(k + 1).Is(VT_LPAREN)) continue;
      const bool scoped = k >= 2 && At(k - 1).Is(VT_SCOPE);
      bool known = !scoped && m_subroutines.count(At(k).text);
      if (scoped && m_context.packages) {
        auto scope = m_context.packages->find(At(k - 2).text);
        known = scope != m_context.packages->end() && scope->second.subroutines.count(At(k).text);
      }
      if (!known) continue;
      edits.Replace(i, i + 1, MakeTokens("always @*", m_context.dialect, At(i)));
      break;
    }
    i = end - 1;
  }
  ApplyEdits(edits);
}

}  // namespace Verific

namespace Verific {

namespace {

// The bounds of one dimension written [a:b] or [n] in [open, close].
bool dimension_bounds(const ELAB_TOKENS& tokens, size_t open, size_t close, std::string& left, std::string& right) {
  const size_t colon = FindRangeColon(tokens, open + 1);
  if (colon < close) {
    left = JoinText(tokens, open + 1, colon);
    right = JoinText(tokens, colon + 1, close);
  } else {
    left = "0";
    right = "(" + JoinText(tokens, open + 1, close) + ")-1";
  }
  return !left.empty() && !right.empty() && left != "$" && right != "$" && right.find('*') == std::string::npos;
}

}  // namespace

// The dimensions of a type as written (its own packed dimensions, then those
// of the typedef it names), outermost first; false where one is not a range.
bool LOWERING::TypeDimensions(const TYPE_WIDTHS& widths, const ELAB_TOKENS& type,
                              std::vector<std::pair<std::string, std::string>>& out, unsigned depth) const {
  if (depth > 16) return false;
  const ELAB_TOKENS* named = nullptr;
  for (size_t k = 0; k < type.size();) {
    if (type[k].Is(VT_LBRACE)) return true;  // a struct or enum body: no dimensions to walk
    if (type[k].Is(VT_LBRACKET)) {
      const size_t end = SkipGroup(type, k);
      std::pair<std::string, std::string> bounds;
      if (!dimension_bounds(type, k, end - 1, bounds.first, bounds.second)) return false;
      out.push_back(bounds);
      k = end;
      continue;
    }
    if (IsIdentifier(type[k]) && !named) {
      const bool scoped = k + 2 < type.size() && type[k + 1].Is(VT_SCOPE);
      named = scoped ? widths.Find(type[k + 2].text, type[k].text) : widths.Find(type[k].text, "");
      if (scoped) k += 2;
    }
    ++k;
  }
  return !named || TypeDimensions(widths, *named, out, depth + 1);
}

// foreach (a[i, j]) statement: for loops nested over a's dimensions, each
// from its left bound to its right one; the loop variables are ints of the
// loops. An array whose dimensions the kit cannot tell is refused.
void LOWERING::RewriteForeach() {
  const TYPE_WIDTHS widths = Widths();
  TOKEN_EDITS edits;
  for (size_t i = 0; i + 2 < Size(); ++i) {
    if (!At(i).Is(VK_FOREACH) || !At(i + 1).Is(VT_LPAREN)) continue;
    const size_t close = SkipGroup(m_tokens, i + 1) - 1;
    size_t bracket = close;
    for (size_t k = i + 2; k < close;) {
      if (At(k).Is(VT_LBRACKET)) {
        bracket = k;
        k = SkipGroup(m_tokens, k);
      } else {
        ++k;
      }
    }
    std::vector<std::pair<std::string, std::string>> dimensions;
    const auto declared = bracket == i + 3 && IsIdentifier(At(i + 2)) ? m_types.find(At(i + 2).text) : m_types.end();
    const bool known = declared != m_types.end() && SkipGroup(m_tokens, bracket) == close &&
                       TypeDimensions(widths, declared->second.unpacked, dimensions) &&
                       TypeDimensions(widths, declared->second.type, dimensions);
    std::vector<std::string> variables;
    for (size_t at = bracket + 1; known && at <= close - 1;) {
      const size_t comma = std::min(FindAtDepth0(m_tokens, at, VT_COMMA, close - 1), close - 1);
      variables.push_back(JoinText(m_tokens, at, comma));
      at = comma + 1;
    }
    if (!known || variables.size() > dimensions.size()) {
      Refuse("foreach over an array whose dimensions the kit cannot tell", At(i).linefile);
      i = close;
      continue;
    }
    std::string loops;
    for (size_t d = 0; d < variables.size(); ++d) {
      const std::string& v = variables[d];
      if (v.empty()) continue;
      const std::string left = "(" + dimensions[d].first + ")", right = "(" + dimensions[d].second + ")";
      const std::string up = "(" + left + " <= " + right + ")";
      loops += "for (int " + v + " = " + left + "; " + up + " ? " + v + " <= " + right + " : " + v + " >= " + right +
               "; " + v + " = " + up + " ? " + v + " + 1 : " + v + " - 1) ";
    }
    edits.Replace(i, close + 1, MakeTokens(loops.empty() ? "begin end" : loops, m_context.dialect, At(i)));
    i = close;
  }
  ApplyEdits(edits);
}

}  // namespace Verific
