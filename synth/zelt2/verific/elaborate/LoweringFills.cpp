// Fill literals ('1, 'x, 'z) the engine widens with zeros wherever it works
// out a constant: a parameter's value, one an instance gives, a function it
// evaluates, an operand beside constants ('1 ^ 8'h0F gives 8'hF1). A
// parameter's whole value becomes a replication of the declared type's
// width; any other '1 becomes ~'0 (zeros widened are still zeros), except
// where it labels a case item or is a cast's operand, which the engine
// widens right and where it sizes ~'0 on its own.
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

std::string replication(const std::string& width, const ELAB_TOKEN& fill) {
  return "{(" + width + "){1'b" + fill.text[1] + "}}";
}

}  // namespace

void LOWERING::SizeFillLiterals() {
  if (std::none_of(m_tokens.begin(), m_tokens.end(), is_fill)) return;
  Rescan();
  const TYPE_WIDTHS widths = Widths();
  TOKEN_EDITS edits;
  std::unordered_set<size_t> whole;
  auto size = [&](size_t at, const std::string& width, const std::string& what) {
    if (width.empty()) Refuse("a fill literal given to " + what + " whose width the kit cannot tell here", At(at).linefile);
    else edits.Replace(at, at + 1, MakeTokens(replication(width, At(at)), m_context.dialect, At(at)));
    whole.insert(at);
  };
  for (const DECLARATOR& d : m_declarators) {
    if (!d.parameter || d.unpacked_to >= d.end || d.name_at + 1 != d.unpacked_to || !At(d.unpacked_to).Is(VT_ASSIGN_OP))
      continue;
    const size_t fill = whole_fill(m_tokens, d.unpacked_to + 1, d.end);
    if (fill != SIZE_MAX && d.type_from < d.type_to)
      size(fill, widths.Width(m_tokens, d.type_from, d.type_to), "parameter '" + d.name + "'");
  }
  SizeFillOverrides(widths, size);
  for (size_t i = 0; i < Size(); ++i)
    if (is_fill(At(i)) && At(i).text[1] == '1' && !whole.count(i) && !widened_right(m_tokens, i))
      edits.Replace(i, i + 1, MakeTokens("~'0", m_context.dialect, At(i)));
  edits.Apply(m_tokens);
}

// Values instances give: the engine takes the instantiated unit's parameter
// as one bit. The declared type's width is told here where it names only
// package items and that unit's parameters whose values the instance gives
// or whose defaults name nothing.
void LOWERING::SizeFillOverrides(const TYPE_WIDTHS& widths,
                                 const std::function<void(size_t, const std::string&, const std::string&)>& size) {
  if (!m_context.parameter_types_of) return;
  for (size_t i = BodyStart(); i + 2 < Size(); ++i) {
    if (!StartsInstantiation(i) || !At(i + 1).Is(VT_HASH) || !At(i + 2).Is(VT_LPAREN)) continue;
    const std::string unit = At(i).text;
    const std::vector<PARAMETER_DECLARATION>* parameters = m_context.parameter_types_of(unit);
    const size_t open = i + 2, close = SkipGroup(m_tokens, open) - 1;
    i = close;
    if (!parameters) continue;
    std::unordered_map<std::string, std::string> given;  // the values' texts
    std::vector<std::pair<std::string, size_t>> fills;  // parameter, its fill literal
    size_t position = 0;
    for (size_t s = open + 1; s < close; ++position) {
      const size_t e = std::min(FindAtDepth0(m_tokens, s, VT_COMMA, close), close);
      const bool named = At(s).Is(VT_DOT) && s + 2 < e && At(s + 2).Is(VT_LPAREN);
      const size_t from = named ? s + 3 : s, to = named ? SkipGroup(m_tokens, s + 2) - 1 : e;
      const std::string name = named ? At(s + 1).text : position < parameters->size() ? (*parameters)[position].name : "";
      given[name] = JoinText(m_tokens, from, to);
      if (const size_t fill = whole_fill(m_tokens, from, to); fill != SIZE_MAX) fills.emplace_back(name, fill);
      s = e + 1;
    }
    for (const auto& [parameter, fill] : fills) {
      const std::string& name = parameter;
      auto declared = std::find_if(parameters->begin(), parameters->end(), [&](const auto& p) { return p.name == name; });
      if (declared == parameters->end() || declared->type.empty()) continue;
      const ELAB_TOKENS type = MakeTokens(declared->type, m_context.dialect, At(fill));
      std::string text, width;
      bool known = true;
      for (size_t k = 0; k < type.size() && known; ++k) {
        const bool scoped = (k > 0 && type[k - 1].Is(VT_SCOPE)) || (k + 1 < type.size() && type[k + 1].Is(VT_SCOPE));
        std::string term = type[k].text;
        if (IsIdentifier(type[k]) && !scoped) known = ParameterTerm(type[k].text, *parameters, given, term);
        text += " " + term;
      }
      const ELAB_TOKENS written = MakeTokens(text, m_context.dialect, At(fill));
      if (known) width = widths.Width(written, 0, written.size());
      size(fill, width, "parameter '" + name + "' of '" + unit + "'");
    }
  }
}

// A name in an instantiated unit's parameter type, as the instance's scope
// reads it: a value the instance gives, or a default that names nothing.
bool LOWERING::ParameterTerm(const std::string& name, const std::vector<PARAMETER_DECLARATION>& parameters,
                             const std::unordered_map<std::string, std::string>& given, std::string& term) const {
  if (auto value = given.find(name); value != given.end()) {
    term = "(" + value->second + ")";
    return true;
  }
  auto declared = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.name == name; });
  if (declared == parameters.end() || declared->value.empty()) return false;
  const ELAB_TOKENS value = MakeTokens(declared->value, m_context.dialect, At(0));
  if (std::any_of(value.begin(), value.end(), [](const ELAB_TOKEN& t) { return IsIdentifier(t); })) return false;
  term = "(" + declared->value + ")";
  return true;
}

}  // namespace Verific
