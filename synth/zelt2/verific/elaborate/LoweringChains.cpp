// Long chains of one operator (`1+1+...+1` as macros make it, a written-out
// XOR of many bits): the engine nests such a chain as deep as it is long and
// simplifies it in a time that grows with the square of its length (4096
// terms take a second or two, 32768 ten minutes) and then crashes on its
// stack. Where the operator is associative the kit hands the chain over as a
// balanced tree of parentheses, which the language evaluates alike (the
// operands' size and sign come from the whole expression, not from the
// parentheses). An expression the engine would still nest too deep (other
// chains, groups within groups) is refused at its place.
#include <algorithm>
#include <map>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

// Chains this long or longer are balanced: shorter ones cost the engine
// little and are left as written.
constexpr size_t kBalancedFrom = 256;
// The deepest expression the engine takes within a stack of 8 MiB (its
// recursion costs about a KiB per level; 7000 levels crash it there), in
// seconds at most.
constexpr size_t kDeepestExpression = 4096;
// Groups nested deeper are passed over whole: a chain is seldom there, and
// the walk stays within a small stack.
constexpr unsigned kDeepestGroup = 256;

// Operators a chain may be regrouped over. Addition and multiplication are
// associative only on integers: their chains are balanced only when every
// operand is an integer literal (a name may stand for a real).
struct ASSOCIATIVE {
  unsigned kind;
  bool literals_only;
};
constexpr ASSOCIATIVE kAssociative[] = {{VT_PLUS, true},     {VT_STAR, true},    {VT_AMP, false},
                                        {VT_PIPE, false},    {VT_CARET, false},  {VT_XNOR_OP, false},
                                        {VT_XNOR_OP2, false}, {VT_LOG_AND, false}, {VT_LOG_OR, false}};

const ASSOCIATIVE* associative(unsigned kind) {
  for (const ASSOCIATIVE& entry : kAssociative)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

// Tokens that end an expression at its depth: what separates statements,
// items, arguments and the arms of a conditional, assignments, and keywords.
bool ends_expression(const ELAB_TOKEN& token) {
  switch (token.kind) {
    case VT_SEMI: case VT_COMMA: case VT_QUESTION: case VT_COLON: case VT_HASH: case VT_AT: return true;
    default: break;
  }
  if (veri_classes::Has(token.kind, veri_classes::ASSIGN_OPERATOR) && !token.Is(VT_LE)) return true;
  // (the kit's own tokens, attributes among them, stand between items)
  return token.kind >= VT_COUNT || (IsVeriKeyword(token.kind) && !veri_classes::kClasses[token.kind].precedence);
}

// A parenthesis after a keyword, `@` or `#` (or the kit's own tokens) holds
// a clause (a condition, an event, a delay); after an assignment, a comma,
// a semicolon, `?` or `:` it opens the next expression's first operand.
bool opens_clause(const ELAB_TOKEN& before) {
  switch (before.kind) {
    case VT_SEMI: case VT_COMMA: case VT_QUESTION: case VT_COLON: return false;
    default: break;
  }
  return ends_expression(before) && !veri_classes::Has(before.kind, veri_classes::ASSIGN_OPERATOR);
}

}  // namespace

// The greatest bracket depth within the group that opens at `at`.
size_t LOWERING::GroupNesting(size_t at) const {
  size_t depth = 0, deepest = 0;
  for (size_t i = at; i < Size(); ++i) {
    if (OpensGroup(At(i).kind)) deepest = std::max(deepest, ++depth);
    else if (ClosesGroup(At(i).kind) && --depth == 0) break;
  }
  return deepest;
}

// The segment [from, to) at one depth, in an expression already `outer`
// levels deep: its binary operators, told from unary ones by what precedes
// them, chained piece by piece (a "<=" that follows a statement's first
// operand assigns and ends a piece, as the parentheses of a keyword (if,
// case, @, #) end what comes before them); then the groups of each piece,
// below the depth the piece's chains take.
void LOWERING::BalanceSegment(size_t from, size_t to, size_t outer, unsigned depth, CHAIN_STATE& state) {
  std::vector<CHAIN_OPERATOR> operators;
  std::vector<std::pair<size_t, size_t>> groups;
  bool operand_before = false;
  size_t start = from;
  const auto end_piece = [&](size_t at) {
    const size_t levels = outer + BalanceChains(start, at, operators, 0, operators.size(), state);
    Deepest(levels, start, state);
    for (const auto& [open, after] : groups) {
      if (depth < kDeepestGroup) BalanceSegment(open + 1, after > open + 1 ? after - 1 : after, levels + 1, depth + 1, state);
      else Deepest(levels + GroupNesting(open), open, state);
    }
    operators.clear();
    groups.clear();
  };
  for (size_t i = from; i < to; ++i) {
    const ELAB_TOKEN& token = At(i);
    if (OpensGroup(token.kind)) {
      const size_t after = std::min(SkipGroup(m_tokens, i), to);
      groups.emplace_back(i, after);
      const bool clause = token.Is(VT_LPAREN) && i > from && opens_clause(At(i - 1));
      if (clause) {
        end_piece(i);
        start = after;
      }
      i = after - 1;
      operand_before = !clause;
      continue;
    }
    const bool assigns = token.Is(VT_LE) && operators.empty() && StartsStatement(m_tokens, start);
    if (ends_expression(token) || assigns) {
      end_piece(i);
      start = i + 1;
      operand_before = false;
      continue;
    }
    const unsigned precedence = veri_classes::kClasses[token.kind].precedence;
    if (precedence && operand_before) {
      operators.push_back({i, token.kind, precedence});
      operand_before = false;
    } else if (!veri_classes::Has(token.kind, veri_classes::UNARY_OPERATOR)) {
      operand_before = !token.Is(VT_DOT) && !token.Is(VT_SCOPE) && !token.Is(VT_APOSTROPHE);
    }
  }
  end_piece(to);
}

// The operators [lo, hi) of a piece, within its tokens [from, to): those that
// bind least make the top of its tree, and each run of them, between
// operators that bind less or the piece's ends, is one subtree, balanced
// when all its operators are one associative operator; the operands below
// the same. Answers how deep the engine nests it.
size_t LOWERING::BalanceChains(size_t from, size_t to, const std::vector<CHAIN_OPERATOR>& operators, size_t lo,
                               size_t hi, CHAIN_STATE& state) {
  if (lo == hi) return 0;
  unsigned least = operators[lo].precedence;
  for (size_t k = lo; k < hi; ++k) least = std::min(least, operators[k].precedence);
  std::vector<size_t> run;  // the top's operators, by index into operators
  for (size_t k = lo; k < hi; ++k)
    if (operators[k].precedence == least) run.push_back(k);
  size_t below = 0;
  size_t operand_from = from, first = lo;
  for (size_t r = 0; r <= run.size(); ++r) {
    const size_t last = r < run.size() ? run[r] : hi;
    const size_t operand_to = r < run.size() ? operators[last].at : to;
    below = std::max(below, BalanceChains(operand_from, operand_to, operators, first, last, state));
    if (r < run.size()) operand_from = operators[last].at + 1, first = last + 1;
  }
  return below + BalanceRun(from, to, operators, run, state);
}

// Balances one run when it is long and regroupable; answers how deep the
// engine nests it then.
size_t LOWERING::BalanceRun(size_t from, size_t to, const std::vector<CHAIN_OPERATOR>& operators,
                            const std::vector<size_t>& run, CHAIN_STATE& state) {
  if (run.size() + 1 < kBalancedFrom) return run.size();
  const unsigned kind = operators[run.front()].kind;
  const ASSOCIATIVE* regroupable = associative(kind);
  // The operands: the tokens between the run's operators.
  std::vector<std::pair<size_t, size_t>> operands;
  size_t at = from;
  for (const size_t k : run) {
    operands.emplace_back(at, operators[k].at);
    at = operators[k].at + 1;
    if (operators[k].kind != kind) regroupable = nullptr;
  }
  operands.emplace_back(at, to);
  if (regroupable && regroupable->literals_only)
    for (const auto& [begin, end] : operands)
      if (end != begin + 1 || !At(begin).Is(VT_NUMBER)) regroupable = nullptr;
  if (!regroupable) return run.size();
  // Halves in parentheses down to single operands; the whole needs none.
  std::map<size_t, ELAB_TOKENS> inserts;
  std::vector<std::pair<size_t, size_t>> pending{{0, operands.size()}};
  size_t levels = 0;
  for (size_t width = operands.size(); width > 1; width = (width + 1) / 2) ++levels;
  while (!pending.empty()) {
    const auto [lo, hi] = pending.back();
    pending.pop_back();
    if (hi - lo < 2) continue;
    if (lo != 0 || hi != operands.size()) {
      inserts[operands[lo].first].push_back(MakeToken(VT_LPAREN, "(", At(operands[lo].first)));
      inserts[operands[hi - 1].second].push_back(MakeToken(VT_RPAREN, ")", At(operands[hi - 1].second - 1)));
    }
    const size_t mid = lo + (hi - lo) / 2;
    pending.push_back({lo, mid});
    pending.push_back({mid, hi});
  }
  for (auto& [position, tokens] : inserts) state.edits.Insert(position, std::move(tokens));
  return levels;
}

// An expression nested deeper than the engine takes is refused, once per
// unit, where it starts.
void LOWERING::Deepest(size_t levels, size_t at, CHAIN_STATE& state) {
  if (levels <= kDeepestExpression || state.refused) return;
  state.refused = true;
  Refuse("an expression the engine would nest " + std::to_string(levels) + " deep (chains of operators the kit " +
             "cannot regroup, or groups within groups; parentheses around groups of a chain's terms make it shallower)",
         At(at).linefile);
}

void LOWERING::BalanceLongChains() {
  CHAIN_STATE state;
  BalanceSegment(0, Size(), 0, 0, state);
  ApplyEdits(state.edits);
}

}  // namespace Verific
