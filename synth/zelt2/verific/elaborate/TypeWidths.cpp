/*
 * Works out the bit width of a SystemVerilog type written as tokens, as the text of a Verilog
 * expression, and whether that type is signed. Width steps over qualifiers and then reads one
 * head. The head is a base keyword from kBaseWidths, an implicit '[', an enum, a struct or union
 * summed by MemberWidths, or a typedef name that Find looks up in the unit's map or through the
 * package callback. Width then multiplies in each packed dimension from DimensionWidth. Bounds
 * pass through Bound, so widths collapse to plain numbers where both sides are known and stay
 * symbolic otherwise. Every recursive call of Width or IsSigned gets a greater depth, which
 * kMaxTypedefDepth caps.
 */
#include "verific/elaborate/TypeWidths.h"

#include <string_view>

#include "verific/elaborate/TokenScan.h"

namespace Verific {

namespace {

// Width returns empty and IsSigned false once the depth passes this, so a typedef that names
// itself, directly or through others, ends instead of recursing without bound.
constexpr unsigned kMaxTypedefDepth = 32;  // typedefs of typedefs

// A base type's width is kept as text so that it can be spliced straight into width expressions.
struct BASE_WIDTH {
  unsigned kind;
  const char* width;
  bool is_signed;
};

constexpr BASE_WIDTH kBaseWidths[] = {
    {VK_LOGIC, "1", false},     {VK_BIT, "1", false},      {VK_REG, "1", false},     {VK_WIRE, "1", false},
    {VK_BYTE, "8", true},       {VK_SHORTINT, "16", true}, {VK_INT, "32", true},     {VK_INTEGER, "32", true},
    {VK_LONGINT, "64", true},   {VK_TIME, "64", false},
};

// Null for any kind outside kBaseWidths, which Width and IsSigned take to mean the head is no base
// type.
const BASE_WIDTH* base_of(unsigned kind) {
  for (const BASE_WIDTH& base : kBaseWidths)
    if (base.kind == kind) return &base;
  return nullptr;
}

// A plain decimal number, in any parentheses ("8", "(-3)").
bool Number(std::string_view text, long long& value) {
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // At most 18 digits, so std::stoll cannot overflow; text such as "W" or "8-1" is no plain
  // number, and the caller then keeps the text.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  value = std::stoll(std::string(text));
  if (negative) value = -value;
  return true;
}

}  // namespace

std::string TYPE_WIDTHS::Bound(const ELAB_TOKENS& tokens, size_t from, size_t to) const {
  // A lone number token is used as written; anything else goes through the fold callback, falling
  // back to its own joined text when the callback is missing or returns empty: W-1 folded to "7"
  // gives "(7)".
  if (to == from + 1 && tokens[from].Is(VT_NUMBER)) return "(" + tokens[from].text + ")";
  const std::string folded = m_fold ? m_fold(tokens, from, to) : std::string();
  return "(" + (folded.empty() ? JoinText(tokens, from, to) : folded) + ")";
}

// The width of one dimension [a:b] (or [size]) at open.
std::string TYPE_WIDTHS::DimensionWidth(const ELAB_TOKENS& tokens, size_t open, size_t close) const {
  // Without a top-level colon before the closing bracket the dimension is a size, as in [8], whose
  // width is the size itself.
  const size_t colon = FindRangeColon(tokens, open + 1);
  if (colon >= close) return Bound(tokens, open + 1, close);
  const std::string left = Bound(tokens, open + 1, colon), right = Bound(tokens, colon + 1, close);
  long long l = 0, r = 0;
  // Both bounds plain: [7:0] gives 7-0+1, written "(8)", and [0:7] gives the same, since the
  // larger bound is always taken first.
  if (Number(left, l) && Number(right, r)) return "(" + std::to_string((l >= r ? l - r : r - l) + 1) + ")";
  // Otherwise the direction is known only per parameter set, so the text chooses it: [W-1:0] with
  // W unfolded becomes "((W-1)>=(0)?(W-1)-(0)+1:(0)-(W-1)+1)".
  return "(" + left + ">=" + right + "?" + left + "-" + right + "+1:" + right + "-" + left + "+1)";
}

const ELAB_TOKENS* TYPE_WIDTHS::Find(const std::string& name, const std::string& package) const {
  if (package.empty()) {
    auto found = m_local.find(name);
    return found == m_local.end() ? nullptr : &found->second;
  }
  // A package's typedefs are reached only through the callback; with no callback, or a package it
  // does not know, the name is not found.
  const TYPEDEFS* scope = m_packages ? m_packages(package) : nullptr;
  if (!scope) return nullptr;
  auto found = scope->find(name);
  return found == scope->end() ? nullptr : &found->second;
}

// Members of a packed struct or union between its braces: the sum (or for a
// union the first member's) of their widths.
std::string TYPE_WIDTHS::MemberWidths(const ELAB_TOKENS& tokens, size_t open, size_t close, bool is_union,
                                      unsigned depth) const {
  std::string sum;
  for (size_t at = open + 1; at < close;) {
    // Each member runs to the next semicolon at depth zero, clamped to the closing brace for a
    // last member without one.
    const size_t semi = std::min(FindAtDepth0(tokens, at, VT_SEMI, close), close);
    // The type runs up to the first name that a comma, a semicolon or an
    // unpacked dimension follows.
    size_t name = semi;
    for (size_t k = at; k < semi; ++k) {
      if (tokens[k].Is(VT_LBRACE) || tokens[k].Is(VT_LBRACKET)) {
        k = SkipGroup(tokens, k) - 1;
        continue;
      }
      // The name is the first identifier outside nested groups that is followed by the semicolon,
      // a comma or '='; an identifier right after :: is the second half of a package-qualified
      // type. With no such identifier, name stays at semi and the whole member is read as its
      // type.
      if (IsIdentifier(tokens[k]) && k + 1 <= semi &&
          (k + 1 == semi || tokens[k + 1].Is(VT_COMMA) || tokens[k + 1].Is(VT_ASSIGN_OP)) &&
          !(k > at && tokens[k - 1].Is(VT_SCOPE))) {
        name = k;
        break;
      }
    }
    const std::string width = Width(tokens, at, name, depth + 1);
    // One member of unknown width makes the whole struct or union unknown.
    if (width.empty()) return {};
    unsigned count = 0;
    // Counts the declarators that share the type: the name and each identifier right after a
    // comma, so "logic [3:0] a, b;" counts 2.
    for (size_t k = name; k < semi; ++k) count += IsIdentifier(tokens[k]) && (k == name || tokens[k - 1].Is(VT_COMMA));
    // The first member decides a union's width; the remaining members are not read.
    if (is_union) return width;
    // Each declarator adds one copy of the width: a, b of width 4 give "4+4", returned as "(4+4)";
    // a struct with no members gives "0".
    for (unsigned n = 0; n < count; ++n) sum += (sum.empty() ? "" : "+") + width;
    at = semi + 1;
  }
  return sum.empty() ? std::string("0") : "(" + sum + ")";
}

std::string TYPE_WIDTHS::Width(const ELAB_TOKENS& tokens, size_t from, size_t to, unsigned depth) const {
  if (depth > kMaxTypedefDepth) return {};
  size_t at = from;
  // Qualifiers before the head (signed, unsigned, var, const) do not change the width.
  while (at < to && (tokens[at].Is(VK_SIGNED) || tokens[at].Is(VK_UNSIGNED) || tokens[at].Is(VK_VAR) ||
                     tokens[at].Is(VK_CONST)))
    ++at;
  if (at >= to) return {};
  std::string width;
  const ELAB_TOKEN& head = tokens[at];
  if (const BASE_WIDTH* base = base_of(head.kind)) {
    width = base->width;
    ++at;
  } else if (head.Is(VT_LBRACKET)) {
    width = "1";  // an implicit type: bits
  } else if (head.Is(VK_ENUM)) {
    const size_t open = FindAtDepth0(tokens, at, VT_LBRACE);
    if (open >= to) return {};
    // An enum takes its base type's width, or 32 (int) when nothing stands between enum and its
    // brace; reading resumes after the closing brace, where packed dimensions may follow.
    width = open > at + 1 ? Width(tokens, at + 1, open, depth + 1) : std::string("32");
    at = SkipGroup(tokens, open);
  } else if (head.Is(VK_STRUCT) || head.Is(VK_UNION)) {
    const size_t open = FindAtDepth0(tokens, at, VT_LBRACE);
    if (open >= to) return {};
    const size_t close = SkipGroup(tokens, open) - 1;
    // depth is passed unchanged because MemberWidths raises it for each member's Width.
    width = MemberWidths(tokens, open, close, head.Is(VK_UNION), depth);
    at = close + 1;
  } else if (IsIdentifier(head)) {
    std::string package, name = head.text;
    // pkg::name: the package is the head and the name is two tokens on; at is left on the name so
    // that the ++at below steps past it.
    if (at + 2 < to && tokens[at + 1].Is(VT_SCOPE)) {
      package = head.text;
      name = tokens[at + 2].text;
      at += 2;
    }
    const ELAB_TOKENS* definition = Find(name, package);
    if (!definition) return {};
    // The definition is measured on its own tokens, which hold the type without typedef and the
    // name.
    width = Width(*definition, 0, definition->size(), depth + 1);
    ++at;
  } else {
    return {};
  }
  if (width.empty()) return {};
  while (at < to && (tokens[at].Is(VK_SIGNED) || tokens[at].Is(VK_UNSIGNED) || tokens[at].Is(VK_PACKED))) ++at;
  // Each packed dimension multiplies the width: logic [3:0][7:0] gives 1*4 = 4, then 4*8 = "32"; a
  // dimension that is no plain number makes "(4*(...))" instead. Tokens after the dimensions, such
  // as a name, are not read.
  while (at < to && tokens[at].Is(VT_LBRACKET)) {
    const size_t close = SkipGroup(tokens, at) - 1;
    const std::string dimension = DimensionWidth(tokens, at, close);
    long long w = 0, d = 0;
    width = Number(width, w) && Number(dimension, d) ? std::to_string(w * d) : "(" + width + "*" + dimension + ")";
    at = close + 1;
  }
  return width;
}

bool TYPE_WIDTHS::IsSigned(const ELAB_TOKENS& tokens, size_t from, size_t to, unsigned depth) const {
  if (depth > kMaxTypedefDepth) return false;
  // An explicit signed before the first brace makes the type signed; an unsigned, or the brace
  // itself, makes it unsigned, so the members of a struct, union or enum never decide.
  for (size_t at = from; at < to; ++at) {
    if (tokens[at].Is(VK_SIGNED)) return true;
    if (tokens[at].Is(VK_UNSIGNED) || tokens[at].Is(VT_LBRACE)) return false;
  }
  if (from >= to) return false;
  // Otherwise the first token decides: a base keyword gives its kBaseWidths sign, a typedef name
  // gives its definition's sign, and anything else is unsigned.
  if (const BASE_WIDTH* base = base_of(tokens[from].kind)) return base->is_signed;
  if (!IsIdentifier(tokens[from])) return false;
  const bool scoped = from + 2 < to && tokens[from + 1].Is(VT_SCOPE);
  // A packed array of a named type is unsigned, whatever its elements are.
  const size_t after = from + (scoped ? 3 : 1);
  if (after < to && tokens[after].Is(VT_LBRACKET)) return false;
  const ELAB_TOKENS* definition = Find(scoped ? tokens[from + 2].text : tokens[from].text, scoped ? tokens[from].text : "");
  // An unknown name, or one past the depth limit, counts as unsigned.
  return definition && IsSigned(*definition, 0, definition->size(), depth + 1);
}

}  // namespace Verific
