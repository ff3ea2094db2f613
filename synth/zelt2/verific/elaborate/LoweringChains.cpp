// Long chains of one operator (`1+1+...+1` as macros make it, a written-out
// XOR of many bits): the engine nests such a chain as deep as it is long and
// simplifies it in a time that grows with the square of its length (4096
// terms take a second or two, 32768 ten minutes) and then crashes on its
// stack. Where the operator is associative the kit hands the chain over as a
// balanced tree of parentheses, which the language evaluates alike (the
// operands' size and sign come from the whole expression, not from the
// parentheses); other chains past a bound are refused at their place.
#include <algorithm>
#include <map>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

// Chains this long or longer are balanced: shorter ones cost the engine
// little and are left as written.
constexpr size_t kBalancedFrom = 256;
// Chains the kit cannot balance and the engine takes in seconds at most.
constexpr size_t kLongestChain = 8192;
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

}  // namespace

// The segment [from, to) at one depth (nested groups are walked on their
// own): its binary operators, told from unary ones by what precedes them; a
// "<=" that follows a statement's first operand assigns and ends it, as the
// parentheses of a keyword (if, case, @, #) end what comes before them.
void LOWERING::BalanceSegment(size_t from, size_t to, unsigned depth, TOKEN_EDITS& edits) {
  std::vector<CHAIN_OPERATOR> operators;
  bool operand_before = false;
  size_t start = from;
  for (size_t i = from; i < to; ++i) {
    const ELAB_TOKEN& token = At(i);
    if (OpensGroup(token.kind)) {
      const size_t after = std::min(SkipGroup(m_tokens, i), to);
      if (depth < kDeepestGroup) BalanceSegment(i + 1, after > i + 1 ? after - 1 : after, depth + 1, edits);
      const bool clause = token.Is(VT_LPAREN) && i > from && ends_expression(At(i - 1));
      if (clause) {
        BalanceChains(start, i, operators, edits);
        operators.clear();
        start = after;
      }
      i = after - 1;
      operand_before = !clause;
      continue;
    }
    const bool assigns = token.Is(VT_LE) && operators.empty() && StartsStatement(m_tokens, start);
    if (ends_expression(token) || assigns) {
      BalanceChains(start, i, operators, edits);
      operators.clear();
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
  BalanceChains(start, to, operators, edits);
}

// Each run of operators of one precedence between operators that bind less
// (or the expression's ends) is one subtree: balanced when all its operators
// are one associative operator, refused when it is too long otherwise.
void LOWERING::BalanceChains(size_t from, size_t to, const std::vector<CHAIN_OPERATOR>& operators,
                             TOKEN_EDITS& edits) {
  for (size_t first = 0; first < operators.size();) {
    const unsigned precedence = operators[first].precedence;
    std::vector<size_t> run;  // the run's operators, by index into operators
    size_t last = first;
    for (; last < operators.size() && operators[last].precedence >= precedence; ++last)
      if (operators[last].precedence == precedence) run.push_back(last);
    // (a run ends at an operator that binds less, which starts the next)
    const size_t run_from = first == 0 ? from : operators[first - 1].at + 1;
    const size_t run_to = last == operators.size() ? to : operators[last].at;
    BalanceRun(run_from, run_to, operators, run, edits);
    first = last == first ? first + 1 : last;
  }
}

void LOWERING::BalanceRun(size_t from, size_t to, const std::vector<CHAIN_OPERATOR>& operators,
                          const std::vector<size_t>& run, TOKEN_EDITS& edits) {
  if (run.size() + 1 < kBalancedFrom) return;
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
  if (!regroupable) {
    if (run.size() > kLongestChain)
      Refuse("a chain of " + std::to_string(run.size()) + " operators that the kit cannot regroup (the engine nests it " +
                 std::to_string(run.size()) + " deep; parentheses around groups of its terms shorten it)",
             At(from).linefile);
    return;
  }
  // Halves in parentheses down to single operands; the whole needs none.
  std::map<size_t, ELAB_TOKENS> inserts;
  std::vector<std::pair<size_t, size_t>> pending{{0, operands.size()}};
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
  for (auto& [position, tokens] : inserts) edits.Insert(position, std::move(tokens));
}

void LOWERING::BalanceLongChains() {
  TOKEN_EDITS edits;
  BalanceSegment(0, Size(), 0, edits);
  edits.Apply(m_tokens);
}

}  // namespace Verific
