// Fill literals ('1, 'x, 'z) the engine widens with zeros wherever it works
// out a constant: a parameter's value, one an instance gives, a function's
// argument, a function it evaluates, an operand beside constants ('1 ^ 8'h0F
// gives 8'hF1). A typed parameter's or an argument's whole value becomes the
// signed one-bit literal of the same character, which the language and the
// engine sign-extend to the declared type's width whatever it is; any other
// '1 becomes ~'0 (zeros widened are still zeros), except where it labels a
// case item or is a cast's operand, which the engine widens right and where
// it sizes ~'0 on its own.
#include "verific/elaborate/LoweringPasses.h"

namespace Verific {

namespace {

bool is_fill(const ELAB_TOKEN& token) { return token.Is(VT_UNBASED) && token.text.size() == 2 && token.text[1] != '0'; }

// Where the engine widens '1 right and ~'0 wrong: a case item's label
// (between the end of the case expression or of a statement, or a comma,
// and the colon or comma of its list) and a cast's whole operand.
bool widened_right(const ELAB_TOKENS& tokens, size_t at) {
  if (at == 0 || at + 1 >= tokens.size()) return false;
  const ELAB_TOKEN& next = tokens[at + 1];
  const ELAB_TOKEN& before = tokens[at - 1];
  if (before.Is(VT_APOS_LPAREN) && next.Is(VT_RPAREN)) return true;
  return (next.Is(VT_COLON) || next.Is(VT_COMMA)) &&
         (before.Is(VT_SEMI) || before.Is(VT_RPAREN) || before.Is(VT_COMMA) || before.Is(VK_END));
}

// The fill literal that is the whole of [from, to), parentheses aside
// (SIZE_MAX: none).
size_t whole_fill(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  while (to - from >= 3 && tokens[from].Is(VT_LPAREN) && SkipGroup(tokens, from) == to) ++from, --to;
  return to == from + 1 && is_fill(tokens[from]) ? from : SIZE_MAX;
}

// A declared type a fill literal fills by sign extension: any written one
// but a real (a real takes the literal's value, not its bits).
bool fills_by_sign(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  return from < to && std::none_of(tokens.begin() + long(from), tokens.begin() + long(to),
                                   [](const ELAB_TOKEN& t) { return among(t.kind, kRealKeywords); });
}

}  // namespace

void LOWERING::SizeFillLiterals() {
  if (std::none_of(m_tokens.begin(), m_tokens.end(), is_fill)) return;
  Rescan();
  TOKEN_EDITS edits;
  std::unordered_set<size_t> whole;
  auto fill_whole = [&](size_t at) {
    edits.Replace(at, at + 1, MakeTokens(std::string("1'sb") + At(at).text[1], m_context.dialect, At(at)));
    whole.insert(at);
  };
  for (const DECLARATOR& d : m_declarators) {
    if (!d.parameter || d.unpacked_to >= d.end || d.name_at + 1 != d.unpacked_to || !At(d.unpacked_to).Is(VT_ASSIGN_OP))
      continue;
    const size_t fill = whole_fill(m_tokens, d.unpacked_to + 1, d.end);
    if (fill != SIZE_MAX && fills_by_sign(m_tokens, d.type_from, d.type_to)) fill_whole(fill);
  }
  SizeFillOverrides(fill_whole);
  SizeFillArguments(fill_whole);
  for (size_t i = 0; i < Size(); ++i)
    if (is_fill(At(i)) && At(i).text[1] == '1' && !whole.count(i) && !widened_right(m_tokens, i))
      edits.Replace(i, i + 1, MakeTokens("~'0", m_context.dialect, At(i)));
  ApplyEdits(edits);
}

// Values instances give: the engine takes the instantiated unit's parameter
// as one bit. Those given to a parameter declared with a type are filled
// as the unit's own declarations are.
void LOWERING::SizeFillOverrides(const std::function<void(size_t)>& fill_whole) {
  if (!m_context.parameter_types_of) return;
  for (size_t i = BodyStart(); i + 2 < Size(); ++i) {
    if (!StartsInstantiation(i) || !At(i + 1).Is(VT_HASH) || !At(i + 2).Is(VT_LPAREN)) continue;
    const std::vector<PARAMETER_DECLARATION>* parameters = m_context.parameter_types_of(At(i).text);
    const size_t open = i + 2, close = SkipGroup(m_tokens, open) - 1;
    i = close;
    if (!parameters) continue;
    size_t position = 0;
    for (size_t s = open + 1; s < close; ++position) {
      const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
      const bool named = At(s).Is(VT_DOT) && s + 2 < e && At(s + 2).Is(VT_LPAREN);
      const size_t from = named ? s + 3 : s, to = named ? SkipGroup(m_tokens, s + 2) - 1 : e;
      const std::string name = named ? At(s + 1).text : position < parameters->size() ? (*parameters)[position].name : "";
      s = e + 1;
      const size_t fill = whole_fill(m_tokens, from, to);
      auto declared = std::find_if(parameters->begin(), parameters->end(), [&](const auto& p) { return p.name == name; });
      if (fill == SIZE_MAX || declared == parameters->end()) continue;
      const ELAB_TOKENS type = MakeTokens(declared->type, m_context.dialect, At(fill));
      if (fills_by_sign(type, 0, type.size())) fill_whole(fill);
    }
  }
}

// Arguments of the functions the unit calls (its own, a package's) whose
// arguments are all integral.
void LOWERING::SizeFillArguments(const std::function<void(size_t)>& fill_whole) {
  for (size_t i = BodyStart(); i + 1 < Size(); ++i) {
    if (!IsIdentifier(At(i)) || !At(i + 1).Is(VT_LPAREN) || (i > 0 && At(i - 1).Is(VT_DOT))) continue;
    const bool scoped = i >= 2 && At(i - 1).Is(VT_SCOPE);
    const ELAB_TOKENS* function = FunctionOf(scoped ? At(i - 2).text : OwnScope(), At(i).text);
    if (!function || !fills_by_sign(*function, 0, function->size())) continue;
    const size_t close = SkipGroup(m_tokens, i + 1) - 1;
    for (size_t s = i + 2; s < close;) {
      const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
      if (const size_t fill = whole_fill(m_tokens, s, e); fill != SIZE_MAX) fill_whole(fill);
      s = e + 1;
    }
  }
}

}  // namespace Verific
