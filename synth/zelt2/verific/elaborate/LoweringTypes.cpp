// Data types in expressions: casts and $bits of types become widths, and
// assignment patterns become concatenations of the target's fields or
// elements, each sized to its type.
#include <algorithm>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/LoweringPasses.h"
#include "verific/verilog/VeriModule.h"
#include "verific/util/MessageHandler.h"

namespace Verific {

// Where a type's packed dimensions start: past its base (a keyword, a named
// type, an enum or struct body) and its signing.
size_t TypeHeadEnd(const ELAB_TOKENS& t) {
  size_t at = 0;
  while (at < t.size() && (t[at].Is(VK_VAR) || t[at].Is(VK_CONST))) ++at;
  if (at >= t.size() || t[at].Is(VT_LBRACKET)) return at;
  if (t[at].Is(VK_STRUCT) || t[at].Is(VK_UNION) || t[at].Is(VK_ENUM)) {
    const size_t open = FindAtDepth0(t, at, VT_LBRACE);
    at = open < t.size() ? SkipGroup(t, open) : t.size();
  } else if (IsIdentifier(t[at]) && at + 2 < t.size() && t[at + 1].Is(VT_SCOPE)) {
    at += 3;
  } else {
    ++at;
  }
  while (at < t.size() && (t[at].Is(VK_SIGNED) || t[at].Is(VK_UNSIGNED) || t[at].Is(VK_PACKED))) ++at;
  return at;
}

size_t DimensionsEnd(const ELAB_TOKENS& tokens, size_t at, size_t to) {
  while (at < to && tokens[at].Is(VT_LBRACKET)) at = SkipGroup(tokens, at);
  return std::min(at, to);
}

ELAB_TOKENS WithOuterDimensions(const ELAB_TOKENS& definition, const ELAB_TOKENS& tokens, size_t from, size_t to) {
  const size_t head = TypeHeadEnd(definition);
  ELAB_TOKENS out(definition.begin(), definition.begin() + long(head));
  out.insert(out.end(), tokens.begin() + long(from), tokens.begin() + long(to));
  out.insert(out.end(), definition.begin() + long(head), definition.end());
  return out;
}

bool SignedBase(const ELAB_TOKENS& definition) {
  const size_t head = TypeHeadEnd(definition);
  return std::any_of(definition.begin(), definition.begin() + long(head), [](const ELAB_TOKEN& t) { return t.Is(VK_SIGNED); });
}

// A type written as a bare name stands for its definition.
ELAB_TOKENS ResolvedType(ELAB_TOKENS t, const TYPE_WIDTHS& widths) {
  for (unsigned guard = 0; guard < 32 && !t.empty(); ++guard) {
    if (!IsIdentifier(t[0]) || TypeHeadEnd(t) != t.size()) return t;
    const bool scoped = t.size() == 3 && t[1].Is(VT_SCOPE);
    const ELAB_TOKENS* definition = widths.Find(scoped ? t[2].text : t[0].text, scoped ? t[0].text : "");
    if (!definition) return t;
    t = *definition;
  }
  return t;
}

// The members of a packed struct or union type, in declaration order; empty
// for any other type.
std::vector<TYPE_MEMBER> TypeMembers(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths) {
  const ELAB_TOKENS t = ResolvedType(type, widths);
  std::vector<TYPE_MEMBER> out;
  if (t.empty() || !(t[0].Is(VK_STRUCT) || t[0].Is(VK_UNION)) || TypeHeadEnd(t) != t.size()) return out;
  const size_t open = FindAtDepth0(t, 0, VT_LBRACE);
  if (open >= t.size()) return out;
  const size_t close = SkipGroup(t, open) - 1;
  for (size_t at = open + 1; at < close;) {
    const size_t semi = std::min(FindAtDepth0(t, at, VT_SEMI, close), close);
    size_t name = semi;
    for (size_t k = at; k < semi; ++k) {
      if (t[k].Is(VT_LBRACE) || t[k].Is(VT_LBRACKET)) {
        k = SkipGroup(t, k) - 1;
        continue;
      }
      if (IsIdentifier(t[k]) && (k + 1 == semi || t[k + 1].Is(VT_COMMA)) && !(k > at && t[k - 1].Is(VT_SCOPE))) {
        name = k;
        break;
      }
    }
    const ELAB_TOKENS member(t.begin() + long(at), t.begin() + long(name));
    for (size_t k = name; k < semi; ++k)
      if (IsIdentifier(t[k]) && (k == name || t[k - 1].Is(VT_COMMA))) out.push_back({t[k].text, member});
    at = semi + 1;
  }
  return out;
}

// The element type of an array type and its first dimension; false when the
// type is not an array.
bool ArrayElement(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths, ELAB_TOKENS& element, ARRAY_DIMENSION& dimension) {
  const ELAB_TOKENS t = ResolvedType(type, widths);
  const size_t head = TypeHeadEnd(t);
  if (head >= t.size() || !t[head].Is(VT_LBRACKET)) return false;
  const size_t close = SkipGroup(t, head) - 1;
  element.assign(t.begin(), t.begin() + long(head));
  if (element.empty()) element.push_back(MakeToken(VK_LOGIC, "logic", t[head]));
  element.insert(element.end(), t.begin() + long(close + 1), t.end());
  const size_t colon = FindRangeColon(t, head + 1);
  if (colon < close) {
    dimension.left = widths.Bound(t, head + 1, colon);
    dimension.right = widths.Bound(t, colon + 1, close);
  } else {
    dimension.left = "0";
    dimension.right = "(" + widths.Bound(t, head + 1, close) + "-1)";
  }
  dimension.count = "((" + dimension.left + ">=" + dimension.right + ")?(" + dimension.left + "-" + dimension.right +
                    "+1):(" + dimension.right + "-" + dimension.left + "+1))";
  return true;
}

namespace {

struct ITEM {
  size_t key_from, key_to;  // empty for a positional item
  size_t from, to;
};

}  // namespace

TYPE_WIDTHS LOWERING::Widths() const {
  return TYPE_WIDTHS(
      m_typedefs,
      [this](const std::string& package) -> const TYPEDEFS* {
        if (!m_context.packages) return nullptr;
        auto found = m_context.packages->find(package);
        return found == m_context.packages->end() ? nullptr : &found->second.typedefs;
      },
      [this](const ELAB_TOKENS& tokens, size_t from, size_t to) { return FoldedBound(tokens, from, to); });
}

// A bound naming only literals and package constants, worked out: the
// constants' texts (themselves naming other packages' constants) are put in
// place and the whole evaluated once, so their declared widths and signs
// count as written. Empty when anything else is named.
std::string LOWERING::FoldedBound(const ELAB_TOKENS& tokens, size_t from, size_t to) const {
  std::string text;
  if (!m_context.packages || !SubstitutedConstants(tokens, from, to, text, 0)) return {};
  long long value = 0;
  return EvaluateInteger(text, nullptr, value) ? std::to_string(value) : std::string();
}

bool LOWERING::SubstitutedConstants(const ELAB_TOKENS& tokens, size_t from, size_t to, std::string& text,
                                    unsigned depth) const {
  constexpr unsigned kMaxConstantDepth = 16;
  for (size_t k = from; k < to; ++k) {
    if (tokens[k].Is(VT_SYSTEM_ID) && tokens[k].text != "$clog2") return false;
    if (!IsIdentifier(tokens[k])) {
      text += tokens[k].text + " ";
      continue;
    }
    if (depth >= kMaxConstantDepth || k + 2 >= to || !tokens[k + 1].Is(VT_SCOPE) || !IsIdentifier(tokens[k + 2]))
      return false;
    auto package = m_context.packages->find(tokens[k].text);
    if (package == m_context.packages->end()) return false;
    auto constant = package->second.constants.find(tokens[k + 2].text);
    if (constant == package->second.constants.end()) return false;
    const ELAB_TOKENS value = MakeTokens(constant->second, m_context.dialect, tokens[k]);
    text += "(";
    if (!SubstitutedConstants(value, 0, value.size(), text, depth + 1)) return false;
    text += ") ";
    k += 2;
  }
  return true;
}

namespace {

// Math functions, whose value is real whatever their arguments.
constexpr std::string_view kRealFunctions[] = {
    "$itor", "$bitstoreal", "$realtime", "$ln",   "$log10", "$exp",   "$sqrt",  "$pow",  "$floor",
    "$ceil", "$sin",        "$cos",      "$tan",  "$asin",  "$acos",  "$atan",  "$atan2", "$hypot",
    "$sinh", "$cosh",       "$tanh",     "$asinh", "$acosh", "$atanh",
};

// Marks a real operand of an integral cast until its rounding is written out.
constexpr std::string_view kRoundMark = "$kovane_round";

bool IsSystemName(const ELAB_TOKEN& token) { return token.text.rfind('$', 0) == 0; }

}  // namespace

void LOWERING::RewriteTypeExpressions() {
  const TYPE_WIDTHS widths = Widths();
  TOKEN_EDITS edits;
  for (size_t i = 1; i < Size(); ++i) {
    if (At(i).Is(VT_APOS_LPAREN)) {
      if (!RewriteOtherCast(i, edits)) RewriteCast(widths, i, edits);
    } else if (At(i - 1).IsWord("$bits") && At(i).Is(VT_LPAREN)) {
      RewriteBits(widths, i, edits);
    }
  }
  ApplyEdits(edits);
  ExpandRounding();
}

bool LOWERING::RewriteOtherCast(size_t open, TOKEN_EDITS& edits) {
  const ELAB_TOKEN& at = At(open - 1);
  const size_t close = SkipGroup(m_tokens, open);
  if (among(at.kind, kRealKeywords)) {
    // An integer operand becomes real as an operand of a real product.
    edits.Replace(open - 1, open + 1, MakeTokens("(1.0 * (", m_context.dialect, at));
    edits.Insert(close, {MakeToken(VT_RPAREN, ")", at)});
  } else if (at.Is(VK_CONST)) {
    edits.Replace(open - 1, open + 1, {MakeToken(VT_LPAREN, "(", at)});
  } else if (at.Is(VK_STRING)) {
    Refuse("a cast to string", at.linefile);
  } else {
    return false;
  }
  return true;
}

bool LOWERING::IsRealOperand(size_t from, size_t to) const {
  for (size_t k = from; k < to; ++k) {
    const ELAB_TOKEN& token = At(k);
    if (token.Is(VT_REAL) || among(token.kind, kRealKeywords)) return true;
    const bool call = k + 1 < to && At(k + 1).Is(VT_LPAREN);
    if (IsSystemName(token) &&
        std::find(std::begin(kRealFunctions), std::end(kRealFunctions), token.text) != std::end(kRealFunctions))
      return true;
    if (IsIdentifier(token) && !call) {
      const auto declared = m_types.find(token.text);
      if (declared != m_types.end() && !declared->second.type.empty() &&
          among(declared->second.type.front().kind, kRealKeywords))
        return true;
    }
    const bool skipped = token.Is(VT_LBRACKET) || token.Is(VT_APOS_LPAREN) ||
                         (token.Is(VT_LPAREN) && k > from && (IsIdentifier(At(k - 1)) || IsSystemName(At(k - 1))));
    if (skipped) k = SkipGroup(m_tokens, k) - 1;
  }
  return false;
}

// A real converts to an integral type rounded to the nearest integer, ties
// away from zero; the engine only truncates ($rtoi). The innermost marks go
// first, so an outer operand carries its inner roundings written out.
void LOWERING::ExpandRounding() {
  for (size_t i = Size(); i-- > 0;) {
    if (!At(i).IsWord(kRoundMark) || i + 1 >= Size() || !At(i + 1).Is(VT_LPAREN)) continue;
    const size_t close = SkipGroup(m_tokens, i + 1) - 1;
    const std::string operand = "(" + JoinText(m_tokens, i + 2, close) + ")";
    const ELAB_TOKENS rounded = MakeTokens(
        "$rtoi(" + operand + " + (" + operand + " < 0.0 ? -0.5 : 0.5))", m_context.dialect, At(i));
    TOKEN_EDITS edits;
    edits.Replace(i, close + 1, rounded);
    ApplyEdits(edits);
  }
}

bool LOWERING::IsTypeAt(const TYPE_WIDTHS& widths, size_t at, size_t& type_from) const {
  if (IsIdentifier(At(at))) {
    const bool scoped = at >= 2 && At(at - 1).Is(VT_SCOPE) && IsIdentifier(At(at - 2));
    type_from = scoped ? at - 2 : at;
    return widths.Find(At(at).text, scoped ? At(at - 2).text : std::string()) != nullptr;
  }
  type_from = at;
  return among(At(at).kind, kCastKeywords);
}

void LOWERING::RewriteCast(const TYPE_WIDTHS& widths, size_t open, TOKEN_EDITS& edits) {
  const size_t close = SkipGroup(m_tokens, open);  // past the ')'
  const ELAB_TOKEN& at = At(open - 1);
  if (at.Is(VK_SIGNED) || at.Is(VK_UNSIGNED)) {
    edits.Replace(open - 1, open + 1, MakeTokens(at.Is(VK_SIGNED) ? "$signed (" : "$unsigned (", m_context.dialect, at));
    return;
  }
  size_t from = 0;
  if (!IsTypeAt(widths, open - 1, from)) {
    // A size cast W'(x): the engine reads "~ W'(x)" as (~W)'(x), so the cast
    // goes into parentheses of its own. W may be a member (p.W), a
    // selection, a call ($bits(T)'(x), f(a)'(x)) or a group.
    const size_t prefix = PrimaryStart(open);
    if (prefix == open) return;
    edits.Insert(prefix, {MakeToken(VT_LPAREN, "(", at)});
    MarkRounding(open, close, edits);
    edits.Insert(close, {MakeToken(VT_RPAREN, ")", at)});
    return;
  }
  const std::string width = widths.Width(m_tokens, from, open);
  if (width.empty()) {
    Refuse("a cast to a type whose width the kit cannot tell", at.linefile);
    return;
  }
  const bool is_signed = widths.IsSigned(m_tokens, from, open);
  // In parentheses of its own, as above.
  edits.Replace(from, open, MakeTokens((is_signed ? "$signed ((" : "((") + width + ")", m_context.dialect, at));
  MarkRounding(open, close, edits);
  edits.Insert(close, {MakeToken(VT_RPAREN, ")", at)});
}

void LOWERING::MarkRounding(size_t open, size_t close, TOKEN_EDITS& edits) {
  if (!IsRealOperand(open + 1, close - 1)) return;
  edits.Insert(open + 1, MakeTokens(std::string(kRoundMark) + " (", m_context.dialect, At(open)));
  edits.Insert(close - 1, {MakeToken(VT_RPAREN, ")", At(open))});
}

void LOWERING::RewriteBits(const TYPE_WIDTHS& widths, size_t open, TOKEN_EDITS& edits) {
  const size_t close = SkipGroup(m_tokens, open) - 1;
  if (close <= open + 1) return;
  size_t last = open + 1;
  while (last + 1 < close && (At(last + 1).Is(VT_SCOPE) || At(last).Is(VT_SCOPE))) ++last;
  size_t from = 0;
  const bool type = among(At(open + 1).kind, kCastKeywords) ||
                    (IsTypeAt(widths, last, from) && from == open + 1 &&
                     (last + 1 == close || At(last + 1).Is(VT_LBRACKET)));
  if (!type) return RewriteMemberBits(widths, open, close, edits);
  const std::string width = widths.Width(m_tokens, open + 1, close);
  if (width.empty()) return;
  edits.Replace(open - 1, close + 1, MakeTokens("(" + width + ")", m_context.dialect, At(open - 1)));
}

// $bits(object.member...): the engine counts the whole object's width.
void LOWERING::RewriteMemberBits(const TYPE_WIDTHS& widths, size_t open, size_t close, TOKEN_EDITS& edits) const {
  if (FindAtDepth0(m_tokens, open + 1, VT_DOT) >= close) return;
  ELAB_TOKENS type;
  if (!LvalueType(open + 1, close, widths, type)) return;
  const std::string width = widths.Width(type, 0, type.size());
  if (!width.empty()) edits.Replace(open - 1, close + 1, MakeTokens("(" + width + ")", m_context.dialect, At(open - 1)));
}

bool LOWERING::LvalueType(size_t from, size_t to, const TYPE_WIDTHS& widths, ELAB_TOKENS& type) const {
  if (from >= to || !IsIdentifier(At(from))) return false;
  size_t at = from + 1;
  if (const OBJECT_TYPE* member = InterfaceMemberAt(from)) {
    type = member->full;
    at = from + 3;
  } else {
    auto declared = m_types.find(At(from).text);
    if (declared == m_types.end()) return false;
    type = declared->second.full;
  }
  while (at < to) {
    if (At(at).Is(VT_LBRACKET)) {
      const size_t open = at;
      at = SkipGroup(m_tokens, at);
      ELAB_TOKENS element;
      ARRAY_DIMENSION dimension;
      if (!ArrayElement(type, widths, element, dimension)) return false;
      type = element;
      // A part-select keeps the dimension, with its own range.
      const size_t close = at - 1, colon = FindRangeColon(m_tokens, open + 1);
      const size_t up = FindAtDepth0(m_tokens, open + 1, VT_PLUS_COLON, close);
      const size_t down = FindAtDepth0(m_tokens, open + 1, VT_MINUS_COLON, close);
      const size_t indexed = std::min(up, down);
      if (colon >= close && indexed >= close) continue;
      const ELAB_TOKENS range =
          colon < close ? ELAB_TOKENS(m_tokens.begin() + long(open), m_tokens.begin() + long(at))
                        : MakeTokens("[(" + JoinText(m_tokens, indexed + 1, close) + ")-1:0]", m_context.dialect, At(open));
      type = WithOuterDimensions(element, range, 0, range.size());
    } else if (At(at).Is(VT_DOT) && at + 1 < to && IsIdentifier(At(at + 1))) {
      bool found = false;
      for (const TYPE_MEMBER& member : TypeMembers(type, widths))
        if (member.name == At(at + 1).text) {
          type = member.type;
          found = true;
        }
      if (!found) return false;
      at += 2;
    } else {
      return false;
    }
  }
  return true;
}

ELAB_TOKENS LOWERING::FullType(const ELAB_TOKENS& type, const ELAB_TOKENS& unpacked) {
  const size_t head = TypeHeadEnd(type);
  ELAB_TOKENS full(type.begin(), type.begin() + long(head));
  if (full.empty() && !unpacked.empty()) full.push_back(MakeToken(VK_LOGIC, "logic", unpacked[0]));
  for (size_t at = 0; at < unpacked.size();) {
    const size_t close = SkipGroup(unpacked, at) - 1;
    if (FindRangeColon(unpacked, at + 1) < close) {
      full.insert(full.end(), unpacked.begin() + long(at), unpacked.begin() + long(close + 1));
    } else {  // [n] is [0:n-1]
      ELAB_TOKENS dimension = ReadTextTokens("[0:(" + JoinText(unpacked, at + 1, close) + ")-1]", VERI_DIALECT_SV2012,
                                             unpacked[at].linefile);
      full.insert(full.end(), dimension.begin(), dimension.end());
    }
    at = close + 1;
  }
  full.insert(full.end(), type.begin() + long(head), type.end());
  return full;
}

bool LOWERING::PatternTarget(size_t open, const TYPE_WIDTHS& widths, size_t& from, ELAB_TOKENS& type) const {
  from = open;
  if (open == 0) return false;
  size_t type_from = 0;
  if (IsTypeAt(widths, open - 1, type_from)) {  // type'{...}
    from = type_from;
    type.assign(m_tokens.begin() + long(type_from), m_tokens.begin() + long(open));
    return true;
  }
  // A branch of a conditional takes the conditional's target: back to the
  // assignment at the same depth.
  size_t assign = open - 1;
  if (At(assign).Is(VT_QUESTION) || At(assign).Is(VT_COLON)) {
    for (int depth = 0; assign > 0; --assign) {
      const ELAB_TOKEN& t = At(assign);
      if (t.Is(VT_RPAREN) || t.Is(VT_RBRACKET) || t.Is(VT_RBRACE)) ++depth;
      else if ((t.Is(VT_LPAREN) || t.Is(VT_LBRACKET) || t.Is(VT_LBRACE) || t.Is(VT_APOS_LBRACE)) && depth-- == 0) return false;
      else if (depth == 0 && (t.Is(VT_ASSIGN_OP) || t.Is(VT_LE))) break;
      else if (depth == 0 && (t.Is(VT_SEMI) || t.Is(VK_BEGIN) || t.Is(VK_END))) return false;
    }
  }
  if (!(At(assign).Is(VT_ASSIGN_OP) || At(assign).Is(VT_LE))) return false;
  // The target, backwards: selections, then a name, then on through a dot.
  size_t start = assign;
  while (start > 0) {
    if (At(start - 1).Is(VT_RBRACKET)) {
      int depth = 0;
      size_t k = start - 1;
      for (;; --k) {
        if (At(k).Is(VT_RBRACKET)) ++depth;
        else if (At(k).Is(VT_LBRACKET) && --depth == 0) break;
        if (k == 0) return false;
      }
      start = k;
      continue;
    }
    if (!IsIdentifier(At(start - 1))) break;
    --start;
    if (start == 0 || !At(start - 1).Is(VT_DOT)) break;
    --start;
  }
  // A declaration's initial value: the dimensions after the name are the
  // object's own.
  for (const DECLARATOR& d : m_declarators)
    if (d.name_at == start) {
      type = m_types.at(d.name).full;
      return true;
    }
  return LvalueType(start, assign, widths, type);
}

std::string LOWERING::SizedValue(size_t from, size_t to, const ELAB_TOKENS* type, const TYPE_WIDTHS& widths) {
  if (to == from + 1 || (At(from).Is(VT_APOS_LBRACE) && SkipGroup(m_tokens, from) == to)) {
    if (At(from).Is(VT_APOS_LBRACE)) return PatternText(from, type, widths);
  }
  const std::string value = JoinText(m_tokens, from, to);
  const std::string width = type ? widths.Width(*type, 0, type->size()) : std::string();
  return width.empty() ? "(" + value + ")" : "(" + width + ")'(" + value + ")";
}

std::string LOWERING::PatternText(size_t open, const ELAB_TOKENS* type, const TYPE_WIDTHS& widths) {
  const size_t close = SkipGroup(m_tokens, open) - 1;
  std::vector<ITEM> items;
  for (size_t at = open + 1; at < close;) {
    const size_t comma = std::min(FindAtDepth0(m_tokens, at, VT_COMMA, close), close);
    const size_t colon = FindRangeColon(m_tokens, at);
    if (colon < comma) items.push_back({at, colon, colon + 1, comma});
    else items.push_back({at, at, at, comma});
    at = comma + 1;
  }
  // '{n{value}}: a replication.
  if (items.size() == 1 && items[0].key_from == items[0].key_to) {
    const size_t brace = FindAtDepth0(m_tokens, items[0].from, VT_LBRACE);
    if (brace > items[0].from && brace < items[0].to && SkipGroup(m_tokens, brace) == items[0].to) {
      ELAB_TOKENS element;
      ARRAY_DIMENSION dimension;
      const bool array = type && ArrayElement(*type, widths, element, dimension);
      return "{" + JoinText(m_tokens, items[0].from, brace) + "{" +
             SizedValue(brace + 1, items[0].to - 1, array ? &element : nullptr, widths) + "}}";
    }
  }
  auto keyed = [&](const std::string& key) -> const ITEM* {
    for (const ITEM& item : items)
      if (item.key_to == item.key_from + 1 && At(item.key_from).text == key) return &item;
    return nullptr;
  };
  const ITEM* fallback = keyed("default");
  const std::vector<TYPE_MEMBER> members = type ? TypeMembers(*type, widths) : std::vector<TYPE_MEMBER>();
  std::string text;
  if (!members.empty()) {
    size_t position = 0;
    for (const TYPE_MEMBER& member : members) {
      const ITEM* item = keyed(member.name);
      if (!item && position < items.size() && items[position].key_from == items[position].key_to) item = &items[position];
      if (!item) item = fallback;
      ++position;
      if (!item) return {};
      text += (text.empty() ? "" : ", ") + SizedValue(item->from, item->to, &member.type, widths);
    }
    return "{" + text + "}";
  }
  ELAB_TOKENS element;
  ARRAY_DIMENSION dimension;
  if (type && ArrayElement(*type, widths, element, dimension)) {
    if (fallback && items.size() == 1) return "{" + dimension.count + "{" + SizedValue(fallback->from, fallback->to, &element, widths) + "}}";
    for (const ITEM& item : items) {
      if (item.key_from != item.key_to) return {};
      text += (text.empty() ? "" : ", ") + SizedValue(item.from, item.to, &element, widths);
    }
    return "{" + text + "}";
  }
  // No type the kit can see: only a fill of all zeros or all ones means the
  // same whatever the target.
  if (fallback && items.size() == 1 && fallback->to == fallback->from + 1) {
    const std::string& value = At(fallback->from).text;
    if (value == "'0" || value == "0" || value == "1'b0") return "'0";
    if (value == "'1") return "'1";
  }
  return {};
}

void LOWERING::RewritePatterns() {
  const TYPE_WIDTHS widths = Widths();
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VT_APOS_LBRACE)) continue;
    size_t from = i;
    ELAB_TOKENS type;
    const bool typed = PatternTarget(i, widths, from, type);
    const std::string text = PatternText(i, typed ? &type : nullptr, widths);
    const size_t end = SkipGroup(m_tokens, i);
    if (text.empty()) Refuse("an assignment pattern whose target type the kit cannot tell", At(i).linefile);
    else edits.Replace(from, end, MakeTokens(text, m_context.dialect, At(i)));
    i = end - 1;
  }
  ApplyEdits(edits);
}

// A struct's or union's member whose type a package declares: the engine
// cannot look it up there, so the member gets a vector of the type's width.
// The engine selects no member through a typedef that only renames another
// named type (a type parameter bound to a package's struct is one): each use
// of such a name gets the type it renames.
void LOWERING::WriteOutTypeAliases() {
  std::unordered_map<std::string, ELAB_TOKENS> aliases;
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (At(i).Is(VK_TYPEDEF)) {
      const size_t semi = FindAtDepth0(m_tokens, i, VT_SEMI);
      const size_t scoped = i + 5 == semi && At(i + 2).Is(VT_SCOPE) ? 2 : 0;
      if (semi < Size() && i + 3 + scoped == semi && IsIdentifier(At(i + 1)) && IsIdentifier(At(semi - 1))) {
        auto earlier = scoped ? aliases.end() : aliases.find(At(i + 1).text);
        aliases[At(semi - 1).text] = earlier != aliases.end() ? earlier->second
                                                               : ELAB_TOKENS(m_tokens.begin() + long(i + 1),
                                                                             m_tokens.begin() + long(semi - 1));
        i = semi;
        continue;
      }
    }
    if (!IsIdentifier(At(i)) || (i > 0 && (At(i - 1).Is(VT_DOT) || At(i - 1).Is(VT_SCOPE)))) continue;
    if (i + 1 < Size() && At(i + 1).Is(VT_SCOPE)) continue;
    auto alias = aliases.find(At(i).text);
    if (alias == aliases.end()) continue;
    ELAB_TOKENS type = alias->second;
    for (ELAB_TOKEN& token : type) token.linefile = At(i).linefile;
    edits.Replace(i, i + 1, std::move(type));
  }
  if (!edits.Empty()) ApplyEdits(edits);
}

// The engine reads no typedef in an interface, neither its own nor a
// package's: a vector typedef's name is written out where it is used, a
// package's vector or enumeration type as a vector of its width (structs
// stay, for the engine's own message).
void LOWERING::WriteOutInterfaceTypedefs() {
  if (!m_unit.IsInterface()) return;
  // Nor does it call a function there: the kit names the call rather than
  // leave the engine to call it undeclared.
  for (size_t k = 0; k + 3 < Size(); ++k)
    if (IsIdentifier(At(k)) && At(k + 1).Is(VT_SCOPE) && IsIdentifier(At(k + 2)) && At(k + 3).Is(VT_LPAREN) &&
        m_context.packages) {
      auto scope = m_context.packages->find(At(k).text);
      if (scope != m_context.packages->end() && scope->second.subroutines.count(At(k + 2).text))
        Refuse("a call of function '" + At(k).text + "::" + At(k + 2).text + "' in an interface", At(k).linefile);
    }
  const TYPE_WIDTHS widths = Widths();
  auto is_vector = [](const ELAB_TOKENS& tokens, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
      if (tokens[k].Is(VK_ENUM) || tokens[k].Is(VK_STRUCT) || tokens[k].Is(VK_UNION)) return false;
    return true;
  };
  std::unordered_map<std::string, ELAB_TOKENS> defined;
  ELAB_TOKENS out;
  out.reserve(Size());
  // Appends the token at k, or the type it names with the packed dimensions
  // after it; answers the tokens used.
  std::function<size_t(size_t, ELAB_TOKENS&)> append = [&](size_t k, ELAB_TOKENS& to) -> size_t {
    const bool after_dot = k > 0 && (At(k - 1).Is(VT_DOT) || At(k - 1).Is(VT_SCOPE));
    ELAB_TOKENS type;
    size_t used = 0;
    if (IsIdentifier(At(k)) && !after_dot && k + 2 < Size() && At(k + 1).Is(VT_SCOPE) && IsIdentifier(At(k + 2))) {
      const ELAB_TOKENS* found = widths.Find(At(k + 2).text, At(k).text);
      const bool vector_or_enum =
          found && (is_vector(*found, 0, found->size()) || (!found->empty() && found->front().Is(VK_ENUM)));
      const std::string width = vector_or_enum ? widths.Width(m_tokens, k, k + 3) : "";
      if (!width.empty()) {
        type = MakeTokens(std::string("logic ") + (widths.IsSigned(m_tokens, k, k + 3) ? "signed " : "") + "[(" +
                              width + ")-1:0]",
                          m_context.dialect, At(k));
        used = 3;
      }
    }
    const bool plain = IsIdentifier(At(k)) && !after_dot && !(k + 1 < Size() && At(k + 1).Is(VT_SCOPE));
    auto found = plain && !used ? defined.find(At(k).text) : defined.end();
    if (found != defined.end()) {
      type = found->second;
      for (ELAB_TOKEN& token : type) token.linefile = At(k).linefile;
      used = 1;
    }
    if (!used) {
      to.push_back(At(k));
      return 1;
    }
    const size_t dimensions = DimensionsEnd(m_tokens, k + used, Size());
    if (dimensions > k + used && SignedBase(type)) Refuse(kSignedElements, At(k).linefile);
    ELAB_TOKENS outer;
    for (size_t j = k + used; j < dimensions;) j += append(j, outer);
    const ELAB_TOKENS whole = WithOuterDimensions(type, outer, 0, outer.size());
    to.insert(to.end(), whole.begin(), whole.end());
    return dimensions - k;
  };
  for (size_t i = 0; i < Size();) {
    const size_t semi = At(i).Is(VK_TYPEDEF) ? FindAtDepth0(m_tokens, i, VT_SEMI) : Size();
    if (!(semi < Size() && semi > i + 2 && IsIdentifier(At(semi - 1)) && is_vector(m_tokens, i + 1, semi))) {
      i += append(i, out);
      continue;
    }
    ELAB_TOKENS definition;
    for (size_t k = i + 1; k + 1 < semi;) k += append(k, definition);
    defined[At(semi - 1).text] = std::move(definition);
    i = semi + 1;
  }
  m_tokens = std::move(out);
  ++m_token_changes;
}

// The engine reads an enumeration's base type only as a keyword type: a
// named base (enum state_t {...}, enum p::word_t {...}) is written out.
void LOWERING::WriteOutEnumBase(const TYPE_WIDTHS& widths, size_t i, TOKEN_EDITS& edits) const {
  size_t k = i + 1;
  std::string package;
  if (k + 2 < Size() && IsIdentifier(At(k)) && At(k + 1).Is(VT_SCOPE)) {
    package = At(k).text;
    k += 2;
  }
  if (k + 1 >= Size() || !IsIdentifier(At(k)) || !At(k + 1).Is(VT_LBRACE)) return;
  ELAB_TOKENS definition;
  if (!package.empty()) {
    if (const ELAB_TOKENS* found = widths.Find(At(k).text, package)) definition = *found;
  } else {
    // the unit's own typedef of the name, before the enumeration
    for (size_t j = i; j-- > 1;)
      if (At(j).Is(VT_SEMI) && At(j - 1).text == At(k).text) {
        size_t start = j - 1;
        while (start > 0 && !At(start).Is(VK_TYPEDEF) && !At(start).Is(VT_SEMI)) --start;
        if (At(start).Is(VK_TYPEDEF)) definition.assign(m_tokens.begin() + long(start + 1), m_tokens.begin() + long(j - 1));
        break;
      }
    // else one the unit sees (a package keeps its typedefs apart from the
    // compilation unit's)
    if (definition.empty())
      if (const ELAB_TOKENS* found = widths.Find(At(k).text, "")) definition = *found;
    if (definition.empty() && m_context.unit_scope_typedefs)
      if (auto found = m_context.unit_scope_typedefs->find(At(k).text); found != m_context.unit_scope_typedefs->end())
        definition = found->second;
  }
  if (definition.empty() || IsIdentifier(definition[0])) return;  // left to the engine's own message
  for (ELAB_TOKEN& token : definition) token.linefile = At(k).linefile;
  edits.Replace(i + 1, k + 1, std::move(definition));
}

void LOWERING::LocalizeMemberTypes() {
  const TYPE_WIDTHS widths = Widths();
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (At(i).Is(VK_ENUM)) WriteOutEnumBase(widths, i, edits);
    if (!At(i).Is(VK_STRUCT) && !At(i).Is(VK_UNION)) continue;
    const size_t open = FindAtDepth0(m_tokens, i, VT_LBRACE);
    if (open >= Size()) continue;
    const size_t close = SkipGroup(m_tokens, open) - 1;
    bool localized = false;
    for (size_t k = open + 1; k + 2 < close; ++k) {
      const bool member_start = At(k - 1).Is(VT_LBRACE) || At(k - 1).Is(VT_SEMI);
      if (!member_start || !IsIdentifier(At(k)) || !At(k + 1).Is(VT_SCOPE) || !IsIdentifier(At(k + 2))) continue;
      if (!widths.Find(At(k + 2).text, At(k).text)) continue;
      const std::string width = widths.Width(m_tokens, k, k + 3);
      if (width.empty()) continue;
      const bool is_signed = widths.IsSigned(m_tokens, k, k + 3);
      localized = true;
      const size_t dimensions = DimensionsEnd(m_tokens, k + 3, close);
      if (dimensions > k + 3 && is_signed) Refuse(kSignedElements, At(k).linefile);
      const ELAB_TOKENS vector =
          MakeTokens(std::string("logic ") + (is_signed ? "signed " : "") + "[(" + width + ")-1:0]", m_context.dialect, At(k));
      edits.Replace(k, dimensions, WithOuterDimensions(vector, m_tokens, k + 3, dimensions));
    }
    // The kit keeps the typedef as written: selections of its members go
    // on into the other package's types.
    if (localized && i > 0 && At(i - 1).Is(VK_TYPEDEF)) {
      const size_t name_at = TypedefNameAt(i - 1);
      if (name_at < Size())
        m_written_typedefs[At(name_at).text] = ELAB_TOKENS(m_tokens.begin() + long(i), m_tokens.begin() + long(name_at));
    }
    i = close;
  }
  ApplyEdits(edits);
}

}  // namespace Verific
