// Initial blocks that fill a memory by a counted loop: the engine unrolls
// such a loop statement by statement, which takes it minutes for tens of
// thousands of words, so the kit runs the loop itself when it can be sure of
// what the loop computes; anything else stays the engine's.
#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>
#include <unordered_set>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/util/RuntimeVariables.h"

namespace Verific {

namespace {

constexpr unsigned kLoopConditions[] = {VT_LT, VT_LE, VT_GT, VT_GE, VT_NE};

// What the loop's start, bound and step may hold besides literals and
// parameters: arithmetic whose operands the kit checks per instance to be
// 32 bits wide, as the variable is. No selects, concatenations or
// conditions, which would make operands of other widths.
constexpr unsigned kConstantOperators[] = {VT_LPAREN, VT_RPAREN, VT_PLUS,  VT_MINUS, VT_STAR, VT_SLASH,
                                           VT_PERCENT, VT_TILDE, VT_AMP,   VT_PIPE,  VT_CARET, VT_POWER,
                                           VT_SHL,    VT_SHR,    VT_NUMBER};

// What a memory word's value may hold besides literals, parameters and the
// variable: the same arithmetic but division (whose signedness the source
// takes from the whole expression), and concatenations (WordOperandsFit).
constexpr unsigned kWordOperators[] = {VT_LPAREN, VT_RPAREN, VT_LBRACE, VT_RBRACE, VT_COMMA, VT_PLUS,  VT_MINUS,
                                       VT_STAR,   VT_AMP,    VT_PIPE,   VT_CARET,  VT_TILDE, VT_SHL,   VT_SHR,
                                       VT_POWER,  VT_NUMBER};

// System functions the kit's evaluator computes as the engine does, each of
// a 32-bit result.
constexpr std::string_view kConstantFunctions[] = {"$clog2"};

bool integer_type(unsigned kind) { return kind == VK_INTEGER || kind == VK_INT; }

}  // namespace

// Whether the tokens are an expression of literals, the unit's parameters
// and, when named, the loop's variable (a memory word's value: its own
// operators, no constant functions).
bool LOWERING::ConstantTokens(size_t from, size_t to, const std::string& variable) const {
  if (from >= to) return false;
  std::unordered_set<std::string> parameters;
  for (const DECLARATOR& d : m_declarators)
    if (d.parameter && d.subroutine == SIZE_MAX && d.block == SIZE_MAX) parameters.insert(d.name);
  for (size_t k = from; k < to; ++k) {
    const ELAB_TOKEN& t = At(k);
    if (variable.empty() ? among(t.kind, kConstantOperators) : among(t.kind, kWordOperators)) continue;
    if (variable.empty() && t.Is(VT_SYSTEM_ID) &&
        std::find(std::begin(kConstantFunctions), std::end(kConstantFunctions), t.text) != std::end(kConstantFunctions))
      continue;
    const bool call = k + 1 < to && At(k + 1).Is(VT_LPAREN);
    if (IsIdentifier(t) && !call && (t.text == variable || parameters.count(t.text))) continue;
    return false;
  }
  return true;
}

// The variable of a loop declared outside it keeps the value the loop left
// in it: the loop may go only when nothing else can read that value, that is
// when every other use declares the variable or lies in a loop that starts
// by assigning it.
bool LOWERING::LoopVariableFree(const std::string& variable, size_t keyword, size_t end) const {
  const DECLARATOR* declared = nullptr;
  for (const DECLARATOR& d : m_declarators)
    if (d.name == variable && d.subroutine == SIZE_MAX && d.block == SIZE_MAX) declared = &d;
  if (!declared || declared->port || declared->parameter || declared->type_to != declared->type_from + 1 ||
      !integer_type(At(declared->type_from).kind) || declared->unpacked_to != declared->name_at + 1)
    return false;
  auto named = [&](size_t k) { return k < Size() && IsIdentifier(At(k)) && At(k).text == variable; };
  for (size_t k = BodyStart(); k < Size(); ++k) {
    if (k == keyword) k = end;
    if (k + 3 < Size() && At(k).Is(VK_FOR) && At(k + 1).Is(VT_LPAREN) && named(k + 2) && At(k + 3).Is(VT_ASSIGN_OP))
      k = SkipStatement(m_tokens, k) - 1;
    else if (named(k) && k != declared->name_at)
      return false;
  }
  return true;
}

// A word computed by operators is computed as wide as its widest operand
// and the memory's word: the kit computes it alike where every operand is
// 32 bits wide (the variable, plain numbers, the parameters as the instance
// gives them) and so is the word at most. A lone operand or concatenation
// is sized alike anyway.
bool LOWERING::WordOperandsFit(size_t from, size_t to, const DECLARATOR& memory) const {
  bool operators = false, concatenations = false;
  std::vector<size_t> numbers;
  int braces = 0;
  for (size_t k = from; k < to; ++k) {
    braces += int(At(k).Is(VT_LBRACE)) - int(At(k).Is(VT_RBRACE));
    concatenations = concatenations || braces > 0;
    if (braces > 0 || At(k).Is(VT_RBRACE) || At(k).Is(VT_LPAREN) || At(k).Is(VT_RPAREN)) continue;
    if (At(k).Is(VT_NUMBER)) numbers.push_back(k);
    else if (!IsIdentifier(At(k))) operators = true;
  }
  if (!operators) return true;
  // (a concatenation is an operand of its own width)
  if (concatenations) return false;
  for (const size_t k : numbers)
    if (At(k).text.find('\'') != std::string::npos && At(k).text.rfind("32'", 0) != 0) return false;
  size_t open = memory.type_from;
  while (open < memory.type_to && !At(open).Is(VT_LBRACKET)) ++open;
  if (open == memory.type_to) return true;  // one bit
  std::vector<std::pair<int, int>> bounds;
  return EvaluateDimensions(JoinText(m_tokens, open, memory.type_to), nullptr, bounds) && bounds.size() == 1 &&
         std::abs(long(bounds[0].first) - long(bounds[0].second)) < 32;
}

// "initial [begin] for (v = first; v CMP bound; STEP) [begin] mem[v] = value; [end] [end]"
// from keyword to end, with STEP one of v++, v--, ++v, --v, v += c, v -= c,
// v = v + c, v = v - c.
bool LOWERING::InitialLoop(size_t keyword, size_t end, READMEM_FACT& fact) const {
  size_t k = keyword + 1;
  const bool block = k < end && At(k).Is(VK_BEGIN);
  if (block) ++k;
  if (k + 1 >= end || !At(k).Is(VK_FOR) || !At(k + 1).Is(VT_LPAREN)) return false;
  const size_t close = SkipGroup(m_tokens, k + 1) - 1;
  const size_t semi1 = FindAtDepth0(m_tokens, k + 2, VT_SEMI);
  const size_t semi2 = semi1 < close ? FindAtDepth0(m_tokens, semi1 + 1, VT_SEMI) : close;
  if (close >= end || semi2 >= close) return false;
  // The start: "[integer|int] v = first".
  size_t at = k + 2;
  const bool local = integer_type(At(at).kind);
  if (local) ++at;
  if (at + 2 >= semi1 || !IsIdentifier(At(at)) || !At(at + 1).Is(VT_ASSIGN_OP)) return false;
  const std::string variable = At(at).text;
  if (!ConstantTokens(at + 2, semi1, "")) return false;
  // The condition: "v CMP bound".
  if (semi1 + 3 > semi2 || At(semi1 + 1).text != variable || !among(At(semi1 + 2).kind, kLoopConditions) ||
      !ConstantTokens(semi1 + 3, semi2, ""))
    return false;
  // The step, as the expression of the variable's next value.
  const size_t s = semi2 + 1;
  const size_t step_length = close - s;
  std::string step;
  auto named = [&](size_t i) { return IsIdentifier(At(i)) && At(i).text == variable; };
  if (step_length == 2 && ((named(s) && At(s + 1).Is(VT_INC)) || (At(s).Is(VT_INC) && named(s + 1)))) {
    step = variable + " + 1";
  } else if (step_length == 2 && ((named(s) && At(s + 1).Is(VT_DEC)) || (At(s).Is(VT_DEC) && named(s + 1)))) {
    step = variable + " - 1";
  } else if (step_length > 2 && named(s) && (At(s + 1).Is(VT_PLUS_ASSIGN) || At(s + 1).Is(VT_MINUS_ASSIGN)) &&
             ConstantTokens(s + 2, close, "")) {
    step = variable + (At(s + 1).Is(VT_PLUS_ASSIGN) ? " + (" : " - (") + JoinText(m_tokens, s + 2, close) + ")";
  } else if (step_length > 4 && named(s) && At(s + 1).Is(VT_ASSIGN_OP) && named(s + 2) &&
             (At(s + 3).Is(VT_PLUS) || At(s + 3).Is(VT_MINUS)) && ConstantTokens(s + 4, close, "")) {
    step = variable + (At(s + 3).Is(VT_PLUS) ? " + (" : " - (") + JoinText(m_tokens, s + 4, close) + ")";
  } else {
    return false;
  }
  // The body: "[begin] mem[v] = value; [end]".
  size_t b = close + 1;
  const bool inner = b < end && At(b).Is(VK_BEGIN);
  if (inner) ++b;
  if (b + 5 >= end || !IsIdentifier(At(b)) || !At(b + 1).Is(VT_LBRACKET) || !named(b + 2) ||
      !At(b + 3).Is(VT_RBRACKET) || !At(b + 4).Is(VT_ASSIGN_OP))
    return false;
  const size_t semi = FindAtDepth0(m_tokens, b + 5, VT_SEMI);
  if (semi >= end || !ConstantTokens(b + 5, semi, variable)) return false;
  size_t after = semi + 1;
  if (inner && !(after < end && At(after++).Is(VK_END))) return false;
  if (block && !(after < end && At(after++).Is(VK_END))) return false;
  if (after != end) return false;
  const std::string memory = At(b).text;
  const DECLARATOR* declared = nullptr;
  for (const DECLARATOR& d : m_declarators)
    if (d.name == memory && d.subroutine == SIZE_MAX && d.block == SIZE_MAX && !d.port && !d.parameter &&
        d.unpacked_to > d.name_at + 1)
      declared = &d;
  if (!declared || (!local && !LoopVariableFree(variable, keyword, end)) ||
      !WordOperandsFit(b + 5, semi, *declared))
    return false;
  fact = {memory, {}, false, At(keyword).linefile,
          {variable, JoinText(m_tokens, at + 2, semi1), JoinText(m_tokens, semi1 + 1, semi2), step,
           JoinText(m_tokens, b + 5, semi)}};
  return true;
}

void LOWERING::LowerInitialLoops() {
  // Without RAM inference the engine makes the memory registers, whose
  // initial values only it can give.
  if (!RuntimeVariables::GetValue("veri_extract_multiport_rams")) return;
  // The engine would fill a memory from the initial blocks it keeps before
  // the kit runs its loops: a memory that any other initial block names
  // keeps all its loops the engine's, so that they run in the source's order.
  struct LOOP {
    size_t keyword, end;
    READMEM_FACT fact;
  };
  std::vector<LOOP> loops;
  std::unordered_set<std::string> named_elsewhere;
  for (size_t i = BodyStart(); i < Size(); ++i) {
    if (!At(i).Is(VK_INITIAL)) continue;
    const size_t end = SkipStatement(m_tokens, i + 1);
    READMEM_FACT fact;
    if (InitialLoop(i, end, fact))
      loops.push_back({i, end, std::move(fact)});
    else
      for (size_t k = i + 1; k < end; ++k)
        if (IsIdentifier(At(k))) named_elsewhere.insert(At(k).text);
    i = end - 1;
  }
  TOKEN_EDITS edits;
  std::unordered_set<size_t> marked;
  for (LOOP& loop : loops) {
    if (named_elsewhere.count(loop.fact.memory)) continue;
    edits.Remove(loop.keyword, loop.end);
    // The engine sees no contents: it must keep the memory as it is.
    for (const DECLARATOR& d : m_declarators)
      if (d.name == loop.fact.memory && d.subroutine == SIZE_MAX && d.block == SIZE_MAX && marked.insert(d.base).second)
        edits.Insert(d.base, MakeTokens(std::string("(* ") + kPlaceholderMemory + " *)", m_context.dialect, At(d.base)));
    m_facts.readmems.push_back(std::move(loop.fact));
  }
  if (edits.Empty()) return;
  edits.Apply(m_tokens);
  Rescan();
}

}  // namespace Verific
