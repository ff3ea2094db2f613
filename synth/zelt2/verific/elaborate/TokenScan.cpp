/*
 * Token-level scanning for the elaborator: SkipGroup steps over a bracket group whole, and
 * FindAtDepth0 and FindRangeColon build on it to look for a token at the current nesting level,
 * stopping where an enclosing group closes. Construct keywords pair with their end keywords
 * through one table, which SkipToMatchingEnd, BlockEnds and SkipStatement use to step over blocks,
 * case statements and statements without parsing them. The index searches return tokens.size()
 * when they find nothing, so callers test against that. TOKEN_EDITS collects edits against the
 * original indices and applies them in one rebuild, so indices the scans found stay valid until
 * Apply.
 */
#include "verific/elaborate/TokenScan.h"

#include <algorithm>

namespace Verific {

namespace {

// A construct keyword and the keyword that ends it; several openings share one close, as the case
// kinds share endcase.
struct END_KEYWORD {
  unsigned open;
  unsigned close;
};

// EndKeywordOf searches this table from the top; fork is listed only with join, and join_any and
// join_none are accepted as its close through is_join.
constexpr END_KEYWORD kEndKeywords[] = {
    {VK_MODULE, VK_ENDMODULE},       {VK_MACROMODULE, VK_ENDMODULE},     {VK_INTERFACE, VK_ENDINTERFACE},
    {VK_PACKAGE, VK_ENDPACKAGE},     {VK_PROGRAM, VK_ENDPROGRAM},        {VK_FUNCTION, VK_ENDFUNCTION},
    {VK_TASK, VK_ENDTASK},           {VK_BEGIN, VK_END},                 {VK_FORK, VK_JOIN},
    {VK_CASE, VK_ENDCASE},           {VK_CASEX, VK_ENDCASE},             {VK_CASEZ, VK_ENDCASE},
    {VK_RANDCASE, VK_ENDCASE},       {VK_GENERATE, VK_ENDGENERATE},      {VK_CLASS, VK_ENDCLASS},
    {VK_COVERGROUP, VK_ENDGROUP},    {VK_PROPERTY, VK_ENDPROPERTY},      {VK_SEQUENCE, VK_ENDSEQUENCE},
    {VK_CLOCKING, VK_ENDCLOCKING},   {VK_SPECIFY, VK_ENDSPECIFY},        {VK_TABLE, VK_ENDTABLE},
    {VK_PRIMITIVE, VK_ENDPRIMITIVE}, {VK_CONFIG, VK_ENDCONFIG},          {VK_CHECKER, VK_ENDCHECKER},
};

// The three ways a fork block can end; SkipToMatchingEnd and BlockEnds treat each one as closing a
// fork.
bool is_join(unsigned kind) { return kind == VK_JOIN || kind == VK_JOIN_ANY || kind == VK_JOIN_NONE; }

// Both ends of one pair, for nesting: all case kinds close with endcase.
bool same_opening(unsigned a, unsigned b) {
  return a == b || (EndKeywordOf(a) == VK_ENDCASE && EndKeywordOf(b) == VK_ENDCASE) ||
         ((a == VK_MODULE || a == VK_MACROMODULE) && (b == VK_MODULE || b == VK_MACROMODULE));
}

// After an end keyword, steps over a ": name" label so the index lands past it; anything else
// leaves `at` as it is.
size_t skip_label(const ELAB_TOKENS& tokens, size_t at) {
  if (at + 1 < tokens.size() && tokens[at].Is(VT_COLON) && IsIdentifier(tokens[at + 1])) return at + 2;
  return at;
}

}  // namespace

bool OpensGroup(unsigned kind) {
  return kind == VT_LPAREN || kind == VT_LBRACKET || kind == VT_LBRACE || kind == VT_APOS_LBRACE ||
         kind == VT_APOS_LPAREN;
}

bool ClosesGroup(unsigned kind) { return kind == VT_RPAREN || kind == VT_RBRACKET || kind == VT_RBRACE; }

unsigned EndKeywordOf(unsigned kind) {
  for (const END_KEYWORD& pair : kEndKeywords)
    if (pair.open == kind) return pair.close;
  return VT_EOF;
}

bool IsIdentifier(const ELAB_TOKEN& token) { return token.kind == VT_IDENTIFIER; }

// The search stops at the first '(' or ';' at depth 0 after the keyword and walks back to the
// nearest identifier, so for "function logic [W-1:0] f (input a);" it meets f before W; with no
// identifier in between the name is empty.
std::string SubroutineName(const ELAB_TOKENS& tokens, size_t keyword) {
  const size_t stop = std::min(FindAtDepth0(tokens, keyword + 1, VT_LPAREN), FindAtDepth0(tokens, keyword + 1, VT_SEMI));
  for (size_t k = stop; k-- > keyword;)
    if (IsIdentifier(tokens[k])) return tokens[k].text;
  return {};
}

bool StartsStatement(const ELAB_TOKENS& tokens, size_t at) {
  static constexpr unsigned kBeforeStatement[] = {VT_SEMI,   VK_BEGIN,  VK_ELSE,      VT_RPAREN,      VK_FORK,
                                                  VK_DO,     VK_ALWAYS, VK_ALWAYS_FF, VK_ALWAYS_COMB, VK_ALWAYS_LATCH,
                                                  VK_INITIAL, VK_FINAL};
  // The first token, and any token after ';', begin, else, a closing ')' (an if condition, an
  // event control), fork, do or a process keyword, starts a statement.
  if (at == 0) return true;
  const unsigned before = tokens[at - 1].kind;
  if (std::find(std::begin(kBeforeStatement), std::end(kBeforeStatement), before) != std::end(kBeforeStatement))
    return true;
  if (at >= 2 && (tokens[at - 2].Is(VT_HASH) || tokens[at - 2].Is(VT_AT))) return true;  // #5 q <= d; @e q <= d;
  if (before != VT_COLON) return false;
  // A case item's label; the colon of a conditional operator ends an operand.
  unsigned depth = 0;
  // Walking back from the colon: a bracket that opens the enclosing group puts the colon inside an
  // expression such as [a:b]; a '?' at this level makes it a conditional's colon; a ';', begin,
  // end or case keyword at this level makes it the end of a case item's label.
  for (size_t k = at - 1; k-- > 0;) {
    const unsigned kind = tokens[k].kind;
    if (kind == VT_RPAREN || kind == VT_RBRACKET || kind == VT_RBRACE) ++depth;
    else if ((kind == VT_LPAREN || kind == VT_LBRACKET || kind == VT_LBRACE) && depth-- == 0) return false;
    else if (depth == 0 && kind == VT_QUESTION) return false;
    else if (depth == 0 && (kind == VT_SEMI || kind == VK_BEGIN || kind == VK_END || kind == VK_CASE ||
                            kind == VK_CASEZ || kind == VK_CASEX || kind == VK_ENDCASE))
      return true;
  }
  // Reaching the first token without meeting any of these counts as a statement.
  return true;
}

// A token at `at` that opens no group is stepped over alone, because the depth falls to 0 or below
// at once.
size_t SkipGroup(const ELAB_TOKENS& tokens, size_t at) {
  int depth = 0;
  for (size_t i = at; i < tokens.size(); ++i) {
    if (OpensGroup(tokens[i].kind)) ++depth;
    else if (ClosesGroup(tokens[i].kind)) --depth;
    if (depth <= 0) return i + 1;
  }
  return tokens.size();
}

size_t FindAtDepth0(const ELAB_TOKENS& tokens, size_t at, unsigned kind) {
  return FindAtDepth0(tokens, at, kind, tokens.size());
}

size_t FindAtDepth0(const ELAB_TOKENS& tokens, size_t at, unsigned kind, size_t to) {
  to = std::min(to, tokens.size());
  for (size_t i = at; i < to;) {
    if (tokens[i].kind == kind) return i;
    // A closing bracket at this level closes the group the search started in, so the search ends
    // there without a match.
    if (ClosesGroup(tokens[i].kind)) return tokens.size();
    i = OpensGroup(tokens[i].kind) ? SkipGroup(tokens, i) : i + 1;
  }
  return tokens.size();
}

size_t FindRangeColon(const ELAB_TOKENS& tokens, size_t at) {
  unsigned pending = 0;  // conditional operators waiting for their colon
  for (size_t i = at; i < tokens.size();) {
    const unsigned kind = tokens[i].kind;
    // A '?' inside a nested group is skipped together with the group and is never counted here.
    if (kind == VT_QUESTION) ++pending;
    else if (kind == VT_COLON && pending == 0) return i;
    else if (kind == VT_COLON) --pending;
    if (ClosesGroup(kind)) return tokens.size();
    i = OpensGroup(kind) ? SkipGroup(tokens, i) : i + 1;
  }
  return tokens.size();
}

size_t UnitHeaderEnd(const ELAB_TOKENS& tokens, size_t keyword) {
  size_t semi = FindAtDepth0(tokens, keyword, VT_SEMI);
  // Each import between the keyword and the current ';' moves the end to the next ';', and the
  // loop runs on to the new end. For "module m import a::*; import b::*; (input x);" this lands on
  // the ';' after the port list.
  for (size_t i = keyword + 1; i < semi && semi < tokens.size(); ++i)
    if (tokens[i].Is(VK_IMPORT)) semi = FindAtDepth0(tokens, semi + 1, VT_SEMI);
  return semi;
}

size_t SkipToMatchingEnd(const ELAB_TOKENS& tokens, size_t at) {
  // The construct's own keyword counts as the first opening, so the depth is 1 after the first
  // token and the matching close brings it back to 0. An opening of the same kind nests one level
  // deeper; for a case this means any case kind, and for a module it means module or macromodule.
  const unsigned open = tokens[at].kind;
  const unsigned close = EndKeywordOf(open);
  int depth = 0;
  for (size_t i = at; i < tokens.size(); ++i) {
    const unsigned kind = tokens[i].kind;
    // Inside a begin block, a fork raises the depth and join, join_any or join_none lowers it
    // again.
    if (same_opening(kind, open)) ++depth;
    else if (kind == close || (close == VK_JOIN && is_join(kind))) --depth;
    else if (open == VK_BEGIN && kind == VK_FORK) ++depth;  // fork ... join nests inside begin ... end
    else if (open == VK_BEGIN && is_join(kind)) --depth;
    if (depth == 0) return skip_label(tokens, i + 1);
  }
  return tokens.size();
}

// begin and fork open, end and the joins close, as SkipToMatchingEnd counts
// from a begin.
std::vector<size_t> BlockEnds(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  // Every slot of `ends` starts at `to`, and `open` is a stack of begin and fork indices not yet
  // closed. Forks stay on the stack only so that their joins pop them instead of a begin.
  std::vector<size_t> ends(to - from, to), open;
  for (size_t i = from; i < to; ++i) {
    const unsigned kind = tokens[i].kind;
    if (kind == VK_BEGIN || kind == VK_FORK) open.push_back(i);
    else if ((kind == VK_END || is_join(kind)) && !open.empty()) {
      // For example, with from 10, a begin at 10 whose end is at 13 and followed by ": blk" gets
      // ends[0] = 16. A close with nothing open is ignored, and a begin that never closes keeps
      // `to`.
      if (tokens[open.back()].Is(VK_BEGIN)) ends[open.back() - from] = std::min(skip_label(tokens, i + 1), to);
      open.pop_back();
    }
  }
  return ends;
}

size_t UnitKeywordAt(const ELAB_TOKENS& tokens) {
  size_t at = 0;
  // Only these four keywords are looked for, so the tokens of a package give tokens.size().
  while (at < tokens.size() && !tokens[at].Is(VK_MODULE) && !tokens[at].Is(VK_MACROMODULE) &&
         !tokens[at].Is(VK_INTERFACE) && !tokens[at].Is(VK_PROGRAM))
    ++at;
  return at;
}

size_t SkipStatement(const ELAB_TOKENS& tokens, size_t at) {
  // Attribute and directive tokens in front of a statement are passed over first; the result never
  // goes past n.
  const size_t n = tokens.size();
  while (at < n && (tokens[at].Is(ELAB_ATTRIBUTE) || tokens[at].Is(ELAB_DIRECTIVE))) ++at;
  if (at >= n) return n;
  const unsigned kind = tokens[at].kind;
  switch (kind) {
    // An event or delay control takes its parenthesised group or a single token (@e, #5), then the
    // statement it controls.
    case VT_AT:
      ++at;
      if (at < n && tokens[at].Is(VT_LPAREN)) at = SkipGroup(tokens, at);
      else if (at < n) ++at;
      return SkipStatement(tokens, at);
    case VT_HASH:
      ++at;
      if (at < n && tokens[at].Is(VT_LPAREN)) at = SkipGroup(tokens, at);
      else if (at < n) ++at;
      return SkipStatement(tokens, at);
    case VK_BEGIN:
    case VK_FORK:
    case VK_CASE:
    case VK_CASEX:
    case VK_CASEZ:
    case VK_RANDCASE: return SkipToMatchingEnd(tokens, at);
    case VK_UNIQUE:
    case VK_UNIQUE0:
    case VK_PRIORITY: return SkipStatement(tokens, at + 1);
    // An else binds to the innermost if, because the inner call reaches it first and takes it.
    case VK_IF: {
      at = SkipStatement(tokens, SkipGroup(tokens, at + 1));
      if (at < n && tokens[at].Is(VK_ELSE)) at = SkipStatement(tokens, at + 1);
      return at;
    }
    case VK_FOR:
    case VK_WHILE:
    case VK_REPEAT:
    case VK_FOREACH: return SkipStatement(tokens, SkipGroup(tokens, at + 1));
    case VK_FOREVER: return SkipStatement(tokens, at + 1);
    // The do body is skipped as a statement, then "while (c);" goes through the default path up to
    // its ';'.
    case VK_DO: {
      at = SkipStatement(tokens, at + 1);  // body
      return SkipStatement(tokens, at);    // while (...) ;
    }
    default: break;
  }
  // A label "name :" in front of a statement.
  if (IsIdentifier(tokens[at]) && at + 1 < n && tokens[at + 1].Is(VT_COLON) && at + 2 < n &&
      (tokens[at + 2].Is(VK_BEGIN) || tokens[at + 2].Is(VK_FORK)))
    return SkipStatement(tokens, at + 2);
  // Any other statement runs to its ';' at depth 0, the ';' included; when there is no such ';'
  // the rest of the tokens is taken.
  const size_t semi = FindAtDepth0(tokens, at, VT_SEMI);
  return semi < n ? semi + 1 : n;
}

std::string JoinText(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < tokens.size(); ++i) {
    if (!text.empty()) text += ' ';
    text += tokens[i].text;
  }
  return text;
}

// Only kind, text and linefile are set, and the other fields keep ELAB_TOKEN's defaults; kind is
// narrowed to 16 bits.
ELAB_TOKEN MakeToken(unsigned kind, std::string text, const ELAB_TOKEN& like) {
  ELAB_TOKEN token;
  token.kind = uint16_t(kind);
  token.text = std::move(text);
  token.linefile = like.linefile;
  return token;
}

// `like` supplies only the linefile; the text itself is tokenised by ReadTextTokens.
ELAB_TOKENS MakeTokens(std::string_view text, unsigned dialect, const ELAB_TOKEN& like) {
  return ReadTextTokens(text, dialect, like.linefile);
}

// Edits refer to indices as they stood before Apply. The vector is rebuilt once by moving tokens
// out of the old one, and the edit list is cleared so the object can collect edits again.
void TOKEN_EDITS::Apply(ELAB_TOKENS& tokens) {
  if (m_edits.empty()) return;
  // Insertions go before a replacement that starts at the same token.
  std::stable_sort(m_edits.begin(), m_edits.end(),
                   [](const EDIT& a, const EDIT& b) { return a.from < b.from || (a.from == b.from && a.to < b.to); });
  // The edited text's size first: a large unit's tokens are not copied
  // twice to grow the vector.
  size_t size = tokens.size(), at = 0;
  // This counting pass mirrors the copying pass below and skips the same edits. With 10 tokens,
  // Insert(3, X) and Replace(3, 5, Y) give 10 + 1 - 0 = 11, then 11 + 1 - 2 = 10, which is the
  // size of 0 1 2 X Y 5..9.
  for (const EDIT& edit : m_edits) {
    if (edit.from < at) continue;
    const size_t dropped = edit.to > edit.from ? edit.to - edit.from : 0;
    size = size + edit.with.size() - std::min(dropped, size);
    at = std::max(at, edit.to);
  }
  ELAB_TOKENS out;
  out.reserve(size);
  at = 0;
  for (EDIT& edit : m_edits) {
    // An edit that starts inside a range already replaced by an earlier edit is left out entirely.
    if (edit.from < at) continue;  // overlaps an earlier edit
    out.insert(out.end(), std::make_move_iterator(tokens.begin() + long(at)),
               std::make_move_iterator(tokens.begin() + long(edit.from)));
    out.insert(out.end(), std::make_move_iterator(edit.with.begin()), std::make_move_iterator(edit.with.end()));
    at = std::max(at, edit.to);
  }
  out.insert(out.end(), std::make_move_iterator(tokens.begin() + long(at)), std::make_move_iterator(tokens.end()));
  tokens = std::move(out);
  m_edits.clear();
}

// Each function is taken whole and the scan resumes after its end, so functions nested inside it
// are not entered separately. A later function of the same name replaces an earlier one in `out`.
void CollectFunctions(const ELAB_TOKENS& tokens, size_t from, std::unordered_map<std::string, ELAB_TOKENS>& out) {
  for (size_t i = from; i < tokens.size(); ++i) {
    if (!tokens[i].Is(VK_FUNCTION)) continue;
    const size_t end = SkipToMatchingEnd(tokens, i);
    // The name is the identifier just before the first '(' or ';' at depth 0, or before the
    // function's end when neither comes earlier. A header where that token is not an identifier is
    // passed over.
    const size_t name = std::min({FindAtDepth0(tokens, i + 1, VT_LPAREN), FindAtDepth0(tokens, i + 1, VT_SEMI), end});
    if (name > i + 1 && name < end && IsIdentifier(tokens[name - 1]))
      out[tokens[name - 1].text] = ELAB_TOKENS(tokens.begin() + long(i), tokens.begin() + long(end));
    i = end - 1;
  }
}

}  // namespace Verific
