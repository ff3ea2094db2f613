#include "verific/elaborate/OverrideWidths.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/LoweringPasses.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/verilog/VeriExpression.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

// Units deeper in the hierarchy are left to the engine: the walk recurses
// once per level.
constexpr unsigned kMaxWidthDepth = 64;

struct WIDTH_ATOM {
  unsigned kind, bits;
  bool is_signed;
};
constexpr WIDTH_ATOM kWidthAtoms[] = {{VK_INT, 32, true},      {VK_INTEGER, 32, true}, {VK_SHORTINT, 16, true},
                                      {VK_LONGINT, 64, true},  {VK_BYTE, 8, true},     {VK_TIME, 64, false},
                                      {VK_LOGIC, 1, false},    {VK_BIT, 1, false},     {VK_REG, 1, false}};

// A bound as an integer; one past 62 bits stands as a huge one, so that
// the size of a range of two such bounds still fits.
bool width_bound(const CONST_VALUE& value, long long& out) {
  if (value.kind != CONST_VALUE::BITS || value.bits.HasUnknown()) return false;
  const VeriBits& bits = value.bits;
  const bool negative = bits.IsSigned() && bits.Width() && bits.Bit(bits.Width() - 1) == 1;
  for (unsigned i = 62; i < bits.Width(); ++i)
    if (bits.Bit(i) != (negative ? 1 : 0)) {
      out = negative ? -(1LL << 62) : (1LL << 62);
      return true;
    }
  out = bits.ToInteger();
  return true;
}

// Widths multiply up to 2**62, where they stay.
unsigned long long width_product(unsigned long long a, unsigned long long b) {
  constexpr unsigned long long kMost = 1ull << 62;
  return a && b > kMost / a ? kMost : std::min(a * b, kMost);
}

// A type as a declaration writes it in front of its name.
struct WRITTEN_TYPE {
  enum Kind { IMPLICIT, INTEGRAL, REAL, STRING, OTHER } kind = IMPLICIT;
  unsigned long long bits = 1;  // at least; exact when every range folded
  bool exact = true;
  bool is_signed = false;
  bool signing = false;  // signed or unsigned written
  // Where its width is written: its first packed range, or the name of a
  // type whose width the walk knows. SIZE_MAX: nowhere.
  size_t place = SIZE_MAX;
  // Whether the walk can tell its width.
  bool Sized() const { return place != SIZE_MAX || kind == INTEGRAL; }
};

// Type name -> the bits of the type it stands for (at least).
using TYPE_BITS = std::unordered_map<std::string, unsigned long long>;

// Reads the unit's tokens with the values the walk has so far.
class WIDTH_FOLDER {
 public:
  WIDTH_FOLDER(WALK_UNIT_TEXTS& texts, const VeriModule& unit, const ELAB_TOKENS& tokens, const PARAMETER_VALUES& env,
               const OBJECT_WIDTHS& widths, const TYPE_BITS& types)
      : m_texts(texts), m_unit(unit), m_tokens(tokens), m_env(env), m_widths(widths), m_types(types) {}

  CONST_VALUE Fold(size_t from, size_t to) const {
    return from < to ? FoldUnitValue(m_texts, m_unit, m_tokens, from, to, m_env, m_widths) : CONST_VALUE{};
  }
  bool Integer(size_t from, size_t to, long long& value) const { return width_bound(Fold(from, to), value); }

  // The type written in [from, to); the sizes of its packed ranges multiply
  // its width.
  WRITTEN_TYPE Type(size_t from, size_t to) const {
    WRITTEN_TYPE type;
    for (size_t k = from; k < to;) {
      const ELAB_TOKEN& token = m_tokens[k];
      if (token.Is(VT_LBRACKET)) {
        const size_t close = SkipGroup(m_tokens, k);
        if (type.place == SIZE_MAX) type.place = k;
        if (type.kind == WRITTEN_TYPE::IMPLICIT) type.kind = WRITTEN_TYPE::INTEGRAL;
        unsigned long long size = 0;
        if (RangeSize(k, close - 1, size)) type.bits = width_product(type.bits, size);
        else type.exact = false;
        k = close;
        continue;
      }
      Keyword(k, type);
      k = OpensGroup(token.kind) ? SkipGroup(m_tokens, k) : k + 1;
    }
    return type;
  }

 private:
  // [left:right] between open and close; false when a bound is unknown.
  bool RangeSize(size_t open, size_t close, unsigned long long& size) const {
    const size_t colon = FindRangeColon(m_tokens, open + 1);
    long long left = 0, right = 0;
    if (colon >= close || !Integer(open + 1, colon, left) || !Integer(colon + 1, close, right)) return false;
    size = static_cast<unsigned long long>(left > right ? left - right : right - left) + 1;
    return true;
  }

  void Keyword(size_t at, WRITTEN_TYPE& type) const {
    const ELAB_TOKEN& token = m_tokens[at];
    const auto named = IsIdentifier(token) ? m_types.find(token.text) : m_types.end();
    if (named != m_types.end()) {
      type.kind = WRITTEN_TYPE::OTHER;
      type.bits = width_product(type.bits, named->second);
      if (type.place == SIZE_MAX) type.place = at;
    } else if (token.Is(VK_SIGNED) || token.Is(VK_UNSIGNED)) {
      type.is_signed = token.Is(VK_SIGNED);
      type.signing = true;
    } else if (among(token.kind, kRealKeywords)) {
      type.kind = WRITTEN_TYPE::REAL;
    } else if (token.Is(VK_STRING)) {
      type.kind = WRITTEN_TYPE::STRING;
    } else if (IsIdentifier(token) || token.Is(VK_STRUCT) || token.Is(VK_UNION) || token.Is(VK_ENUM) ||
               token.Is(VK_TYPE)) {
      type.kind = WRITTEN_TYPE::OTHER;
    }
    for (const WIDTH_ATOM& atom : kWidthAtoms)
      if (token.Is(atom.kind)) {
        type.kind = WRITTEN_TYPE::INTEGRAL;
        type.bits = width_product(type.bits, atom.bits);
        if (!type.signing) type.is_signed = atom.is_signed;
      }
  }

  WALK_UNIT_TEXTS& m_texts;
  const VeriModule& m_unit;
  const ELAB_TOKENS& m_tokens;
  const PARAMETER_VALUES& m_env;
  const OBJECT_WIDTHS& m_widths;
  const TYPE_BITS& m_types;
};

// The value as a parameter of the type holds it: an integer type or a
// packed range cuts or extends it to its bits, signed as the type is; a real
// type keeps a real, string a text; without a type the value stays as it is.
// NONE for a type the kit does not size.
CONST_VALUE typed_value(const WRITTEN_TYPE& type, const CONST_VALUE& value) {
  if (value.kind == CONST_VALUE::NONE) return value;
  switch (type.kind) {
    case WRITTEN_TYPE::REAL: return value.kind == CONST_VALUE::REAL ? value : CONST_VALUE{};
    case WRITTEN_TYPE::STRING: return value.kind == CONST_VALUE::TEXT ? value : CONST_VALUE{};
    case WRITTEN_TYPE::OTHER: return {};
    case WRITTEN_TYPE::IMPLICIT:
      if (!type.signing) return value;
      return CastConstant(value, 0, type.is_signed);
    case WRITTEN_TYPE::INTEGRAL:
      if (!type.exact || type.bits > VeriConst::kMaxWidth) return {};
      return CastConstant(value, unsigned(type.bits), type.is_signed);
  }
  return {};
}

// The name of the declaration item [from, to): the last name at bracket
// depth 0 before its value, a package's or a type's name excepted.
size_t declared_name(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  const size_t value = std::min(FindAtDepth0(tokens, from, VT_ASSIGN_OP, to), to);
  size_t name = SIZE_MAX;
  for (size_t k = from; k < value;) {
    if (IsIdentifier(tokens[k]) && !(k + 1 < value && tokens[k + 1].Is(VT_SCOPE)) &&
        !(k > from && tokens[k - 1].Is(VT_SCOPE)))
      name = k;
    k = OpensGroup(tokens[k].kind) ? SkipGroup(tokens, k) : k + 1;
  }
  return name;
}

// A packed range of a unit's text, by the position of its '['.
using WIDTH_PLACE = std::pair<const VeriModule*, size_t>;

// The walk over the hierarchy under a top: each unit with each set of values
// once.
class WIDTH_HIERARCHY {
 public:
  explicit WIDTH_HIERARCHY(WALK_UNIT_TEXTS& texts) : m_texts(texts) {}
  // The packed ranges of the declarations the unit builds with the values
  // (and the types its instance gives its type parameters), and those of
  // the units below it, whose vectors are too wide for the kit.
  void Unit(const VeriModule& unit, PARAMETER_VALUES env, const TYPE_BITS& types, unsigned depth);
  // In the order the walk meets them.
  void Note(const WIDTH_PLACE& place) {
    if (m_places.insert(place).second) m_absurd.push_back(place);
  }
  const std::vector<WIDTH_PLACE>& Absurd() const { return m_absurd; }
  bool IsAbsurd(const WIDTH_PLACE& place) const { return m_places.count(place) != 0; }
  // The values the walk of the unit reads, the given ones over the defaults.
  PARAMETER_VALUES Values(const VeriModule& unit, const std::vector<std::pair<std::string, std::string>>& given,
                          const std::unordered_set<std::string>& unknown = {});

 private:
  WALK_UNIT_TEXTS& m_texts;
  std::unordered_map<const VeriModule*, NAMED_PARAMETERS> m_named;
  std::unordered_set<std::string> m_walked;
  std::vector<WIDTH_PLACE> m_absurd;
  std::set<WIDTH_PLACE> m_places;
};

// The walk over one unit's items with one set of parameter values.
class WIDTH_WALK {
 public:
  WIDTH_WALK(WALK_UNIT_TEXTS& texts, const VeriModule& unit, PARAMETER_VALUES env, const TYPE_BITS& types,
             WIDTH_HIERARCHY& hierarchy, unsigned depth)
      : m_texts(texts),
        m_unit(unit),
        m_tokens(texts.Tokens(unit)),
        m_env(std::move(env)),
        m_given_types(types),
        m_hierarchy(hierarchy),
        m_depth_below(depth) {}

  void Walk() {
    const size_t keyword = UnitKeywordAt(m_tokens);
    if (keyword >= m_tokens.size()) return;
    const size_t header_end = UnitHeaderEnd(m_tokens, keyword);
    for (size_t k = keyword + 1; k < header_end && k < m_tokens.size(); ++k)
      if (m_tokens[k].Is(VT_LPAREN)) {
        const size_t close = SkipGroup(m_tokens, k) - 1;
        HeaderList(k + 1, close);
        k = close;
      }
    Items(header_end + 1);
  }

 private:
  const ELAB_TOKEN& At(size_t k) const {
    static const ELAB_TOKEN end;
    return k < m_tokens.size() ? m_tokens[k] : end;
  }
  WIDTH_FOLDER Folder() const { return WIDTH_FOLDER(m_texts, m_unit, m_tokens, m_env, m_widths, m_types); }
  bool Integer(size_t from, size_t to, long long& value) const { return Folder().Integer(from, to, value); }

  // The parameter or port list of the header, one item at a time.
  void HeaderList(size_t from, size_t to) {
    for (size_t k = from; k < to;) {
      const size_t comma = std::min(FindAtDepth0(m_tokens, k, VT_COMMA, to), to);
      if (!TypeParameter(k, comma)) Check(k, comma);
      AddDeclaredWidths(m_tokens, k, comma, m_env, m_widths);
      k = comma + 1;
    }
  }

  // [parameter | localparam] type NAME = TYPE: the type's width, unless the
  // instance gave the parameter one; false for another item.
  bool TypeParameter(size_t from, size_t to) {
    size_t keyword = from;
    while (keyword < to && is_parameter_keyword(At(keyword).kind)) ++keyword;
    if (!At(keyword).Is(VK_TYPE)) return false;
    const size_t assign = FindAtDepth0(m_tokens, keyword, VT_ASSIGN_OP, to);
    const size_t name = declared_name(m_tokens, keyword + 1, to);
    if (name == SIZE_MAX) return true;
    const auto given = m_given_types.find(At(name).text);
    if (given != m_given_types.end()) m_types[given->first] = given->second;
    else if (assign < to) KnowType(At(name).text, assign + 1, to);
    return true;
  }

  // A type name stands for the type written in [from, to), when the walk
  // can tell its width.
  void KnowType(const std::string& name, size_t from, size_t to) {
    const WRITTEN_TYPE type = Folder().Type(from, to);
    if (type.Sized()) m_types[name] = type.bits;
    else m_types.erase(name);
  }

  // typedef TYPE NAME;
  void Typedef(size_t at, size_t semi) {
    const size_t name = declared_name(m_tokens, at + 1, semi);
    if (name != SIZE_MAX) KnowType(At(name).text, at + 1, name);
  }

  // A declaration item [from, to), known to be built: its packed ranges
  // alone (a named type's at least one bit) make its width, at least.
  WRITTEN_TYPE Check(size_t from, size_t to) {
    const size_t name = declared_name(m_tokens, from, to);
    if (name == SIZE_MAX || ValueFree(from, name)) return {};
    const WRITTEN_TYPE type = Folder().Type(from, name);
    if (type.place != SIZE_MAX && type.bits > VeriConst::kMaxWidth) m_hierarchy.Note({&m_unit, type.place});
    return type;
  }

  // Whether the type written in [from, to) is the same whatever the values
  // (it names nothing) where the walk with the defaults meets it too: in
  // the top, outside generate blocks. Both walks would note it alike, and
  // only a range the defaults do not make as wide is reported.
  bool ValueFree(size_t from, size_t to) const {
    if (m_depth_below != 1 || m_depth != 0) return false;
    for (size_t k = from; k < to; ++k)
      if (IsIdentifier(m_tokens[k])) return false;
    return true;
  }

  size_t Items(size_t at) {
    while (at < m_tokens.size() && !At(at).Is(VK_END) && !At(at).Is(VK_ENDMODULE) && !At(at).Is(VK_ENDINTERFACE) &&
           !At(at).Is(VK_ENDPROGRAM)) {
      const size_t next = Item(at);
      at = next > at ? next : at + 1;
    }
    return at;
  }

  size_t Item(size_t at) {
    const ELAB_TOKEN& token = At(at);
    if (token.Is(ELAB_ATTRIBUTE) || token.Is(VK_GENERATE) || token.Is(VK_ENDGENERATE)) return at + 1;
    if (among(token.kind, kProcessKeywords)) return SkipStatement(m_tokens, at + 1);
    if (token.Is(VK_IF)) return If(at);
    if (token.Is(VK_CASE)) return Case(at);
    if (token.Is(VK_FOR)) return For(at);
    if (token.Is(VK_BEGIN)) return Block(at);
    const size_t semi = FindAtDepth0(m_tokens, at, VT_SEMI);
    if (token.Is(VK_TYPEDEF)) {
      Typedef(at, semi);
      return semi + 1;
    }
    if (is_parameter_keyword(token.kind)) {
      if (!TypeParameter(at, semi)) Parameters(at, semi);
      return semi + 1;
    }
    if (among(token.kind, kTypeKeywords) || is_direction(token.kind) || TypedDeclaration(at)) {
      Check(at, std::min(FindAtDepth0(m_tokens, at, VT_COMMA, semi), semi));
      AddDeclaredWidths(m_tokens, at, semi, m_env, m_widths);
      return semi + 1;
    }
    if (EndKeywordOf(token.kind) != VT_EOF) return SkipToMatchingEnd(m_tokens, at);
    if (IsIdentifier(token)) Instantiation(at, semi);
    return semi + 1;
  }

  // UNIT [#(values)] instance (ports) {, instance (ports)}; every instance
  // of the statement makes the unit with the same values.
  void Instantiation(size_t at, size_t semi) {
    const VeriModule* child = ResolveVerilogModule(At(at).text, m_unit);
    if (!child || child->IsPackage() || child->IsPrimitive() || child->IsConfiguration()) return;
    std::vector<std::pair<std::string, std::string>> given;
    std::unordered_set<std::string> unknown;
    TYPE_BITS types;
    if (At(at + 1).Is(VT_HASH) && At(at + 2).Is(VT_LPAREN))
      InstanceValues(*child, at + 3, std::min(SkipGroup(m_tokens, at + 2) - 1, semi), given, unknown, types);
    m_hierarchy.Unit(*child, m_hierarchy.Values(*child, given, unknown), types, m_depth_below + 1);
  }

  // .NAME(value), ... or value, ...: each value as this unit folds it (a
  // type the width of the type given); one it cannot fold leaves its
  // parameter unknown.
  void InstanceValues(const VeriModule& child, size_t from, size_t to,
                      std::vector<std::pair<std::string, std::string>>& given, std::unordered_set<std::string>& unknown,
                      TYPE_BITS& types) {
    for (const INSTANCE_VALUE& item : InstanceValueList(m_tokens, from, to, &child)) {
      if (item.from >= item.to) continue;  // .NAME(): the default
      const VeriIdDef* declared = child.FindParameter(item.parameter.c_str());
      if (declared && declared->IsTypeParam()) {
        const WRITTEN_TYPE type = Folder().Type(item.from, item.to);
        if (type.Sized()) types[item.parameter] = type.bits;
        else unknown.insert(item.parameter);
        continue;
      }
      const CONST_VALUE value = Folder().Fold(item.from, item.to);
      if (value.kind == CONST_VALUE::NONE) unknown.insert(item.parameter);
      else given.emplace_back(item.parameter, ConstantLiteral(value));
    }
  }

  // TYPE [ranges] name or PACKAGE::TYPE [ranges] name: a declaration of a
  // named type with packed ranges of its own, or of a type the walk knows.
  bool TypedDeclaration(size_t at) const {
    if (!IsIdentifier(At(at))) return false;
    if (m_types.count(At(at).text) && !At(at + 1).Is(VT_SCOPE)) return true;
    if (At(at + 1).Is(VT_SCOPE) && IsIdentifier(At(at + 2))) at += 2;
    return At(at + 1).Is(VT_LBRACKET);
  }

  // localparam or parameter [type] A = value, B = value; the values the
  // unit's own scope declares are there from the start, a generate block's
  // are taken here, each as the declaration's type holds it.
  void Parameters(size_t at, size_t semi) {
    const size_t first = std::min(FindAtDepth0(m_tokens, at, VT_COMMA, semi), semi);
    const WRITTEN_TYPE type = Check(at + 1, first);
    if (m_depth == 0) return;
    for (size_t k = at + 1; k < semi;) {
      const size_t end = std::min(FindAtDepth0(m_tokens, k, VT_COMMA, semi), semi);
      const size_t name = declared_name(m_tokens, k, end);
      const size_t assign = FindAtDepth0(m_tokens, k, VT_ASSIGN_OP, end);
      if (name != SIZE_MAX && assign < end) {
        const CONST_VALUE value = typed_value(type, Folder().Fold(assign + 1, end));
        if (value.kind != CONST_VALUE::NONE) m_env[At(name).text] = ConstantLiteral(value);
        else m_env.erase(At(name).text);
      }
      k = end + 1;
    }
  }

  // begin [: label] items end [: label], or one item. What the block
  // declares is its own.
  size_t Block(size_t at) {
    if (!At(at).Is(VK_BEGIN)) return Item(at);
    const PARAMETER_VALUES env = m_env;
    const OBJECT_WIDTHS widths = m_widths;
    const TYPE_BITS types = m_types;
    ++m_depth;
    size_t end = Items(At(at + 1).Is(VT_COLON) ? at + 3 : at + 1);
    --m_depth;
    m_env = env;
    m_widths = widths;
    m_types = types;
    if (end < m_tokens.size()) ++end;
    if (At(end).Is(VT_COLON) && IsIdentifier(At(end + 1))) end += 2;
    return end;
  }

  // The branch the conditions take, the others passed over; all of them
  // when a condition the kit cannot evaluate comes first.
  size_t If(size_t at) {
    for (size_t p = at;;) {
      const size_t close = SkipGroup(m_tokens, p + 1);
      long long value = 0;
      if (!Integer(p + 2, close - 1, value)) return SkipStatement(m_tokens, at);
      if (value != 0) {
        const size_t end = Block(close);
        return At(end).Is(VK_ELSE) ? SkipStatement(m_tokens, end + 1) : end;
      }
      p = SkipStatement(m_tokens, close);
      if (!At(p).Is(VK_ELSE)) return p;
      if (!At(p + 1).Is(VK_IF)) return Block(p + 1);
      ++p;
    }
  }

  // The first item whose label equals the selector (or the default when
  // none does); a label the kit cannot evaluate before it leaves the rest.
  size_t Case(size_t at) {
    const size_t close = SkipGroup(m_tokens, at + 1);
    long long selector = 0;
    bool decided = !Integer(at + 2, close - 1, selector);
    size_t p = close;
    while (p < m_tokens.size() && !At(p).Is(VK_ENDCASE)) {
      bool taken = false;
      size_t body = 0;
      if (At(p).Is(VK_DEFAULT)) {
        body = At(p + 1).Is(VT_COLON) ? p + 2 : p + 1;
        taken = !decided;
      } else {
        const size_t colon = FindRangeColon(m_tokens, p);
        for (size_t from = p; from < colon && !decided;) {
          const size_t comma = std::min(FindAtDepth0(m_tokens, from, VT_COMMA, colon), colon);
          long long label = 0;
          if (!Integer(from, comma, label)) decided = true;
          else taken |= label == selector;
          from = comma + 1;
        }
        body = colon + 1;
      }
      taken = taken && !decided;
      decided = decided || taken;
      const size_t next = taken ? Block(body) : SkipStatement(m_tokens, body);
      p = next > p ? next : p + 1;
    }
    return p + 1;
  }

  // for (i = first; condition; step): the body is built when the condition
  // holds for the first value; the loop variable is not known inside.
  size_t For(size_t at) {
    const size_t close = SkipGroup(m_tokens, at + 1);
    const size_t first_semi = FindAtDepth0(m_tokens, at + 2, VT_SEMI, close);
    const size_t second_semi = FindAtDepth0(m_tokens, first_semi + 1, VT_SEMI, close);
    const size_t assign = FindAtDepth0(m_tokens, at + 2, VT_ASSIGN_OP, first_semi);
    long long first = 0, holds = 0;
    if (assign >= first_semi || assign <= at + 2 || !IsIdentifier(At(assign - 1)) ||
        !Integer(assign + 1, first_semi, first))
      return SkipStatement(m_tokens, close);
    const std::string variable = At(assign - 1).text;
    const PARAMETER_VALUES env = m_env;
    m_env[variable] = std::to_string(first);
    const bool built = second_semi < close && Integer(first_semi + 1, second_semi, holds) && holds != 0;
    m_env.erase(variable);
    const size_t end = built ? Block(close) : SkipStatement(m_tokens, close);
    m_env = env;
    return end;
  }

  WALK_UNIT_TEXTS& m_texts;
  const VeriModule& m_unit;
  const ELAB_TOKENS& m_tokens;
  PARAMETER_VALUES m_env;
  OBJECT_WIDTHS m_widths;
  const TYPE_BITS& m_given_types;
  TYPE_BITS m_types;
  WIDTH_HIERARCHY& m_hierarchy;
  unsigned m_depth_below;  // of the unit in the hierarchy
  unsigned m_depth = 0;    // of generate blocks
};

// A unit and the values it is walked with, as one text.
std::string walk_key(const VeriModule& unit, const PARAMETER_VALUES& env, const TYPE_BITS& types) {
  std::vector<std::pair<std::string, std::string>> sorted(env.begin(), env.end());
  for (const auto& [name, bits] : types) sorted.emplace_back("type " + name, std::to_string(bits));
  std::sort(sorted.begin(), sorted.end());
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(&unit));
  for (const auto& [name, value] : sorted) key += "\n" + name + "=" + value;
  return key;
}

void WIDTH_HIERARCHY::Unit(const VeriModule& unit, PARAMETER_VALUES env, const TYPE_BITS& types, unsigned depth) {
  if (depth > kMaxWidthDepth) return;
  // The top, walked first, needs no key: a unit below that instantiates it
  // again with the same values walks it once more at most, and each place
  // is noted once.
  if (depth > 1 && !m_walked.insert(walk_key(unit, env, types)).second) return;
  WIDTH_WALK(m_texts, unit, std::move(env), types, *this, depth).Walk();
}

PARAMETER_VALUES WIDTH_HIERARCHY::Values(const VeriModule& unit,
                                         const std::vector<std::pair<std::string, std::string>>& given,
                                         const std::unordered_set<std::string>& unknown) {
  auto found = m_named.find(&unit);
  if (found == m_named.end()) found = m_named.emplace(&unit, NamedParameters(m_texts.Tokens(unit), unit)).first;
  return UnitParameterValues(m_texts, unit, given, unknown, &found->second);
}

}  // namespace

NAMED_PARAMETERS NamedParameters(const ELAB_TOKENS& tokens, const VeriModule& unit) {
  NAMED_PARAMETERS named;
  std::unordered_map<std::string_view, unsigned> uses;
  for (const VeriIdDef* parameter : unit.AllParameters()) uses.emplace(parameter->Name(), 0);
  for (const ELAB_TOKEN& token : tokens) {
    if (token.text.starts_with('\\')) {
      named.all = true;  // an escaped name may be any of them
      return named;
    }
    if (!IsIdentifier(token)) continue;
    if (auto found = uses.find(token.text); found != uses.end() && ++found->second == 2)
      named.names.emplace(found->first);
  }
  return named;
}

PARAMETER_VALUES UnitParameterValues(WALK_UNIT_TEXTS& texts, const VeriModule& unit,
                                     const std::vector<std::pair<std::string, std::string>>& given,
                                     const std::unordered_set<std::string>& unknown,
                                     const NAMED_PARAMETERS* named) {
  const OBJECT_WIDTHS no_widths;
  const TYPE_BITS no_types;
  PARAMETER_VALUES values;
  for (const VeriIdDef* parameter : unit.AllParameters()) {
    if (named && !named->Names(parameter->Name())) continue;
    const std::string name = parameter->Name();
    if (parameter->IsTypeParam() || (unknown.count(name) && !parameter->IsLocalParam())) continue;
    const auto value_given = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == name; });
    CONST_VALUE value;
    if (value_given != given.end() && !parameter->IsLocalParam()) {
      value = EvaluateConstant(value_given->second);
    } else if (const VeriExpression* initial = parameter->InitialValue(); initial && initial->Kind() == VERI_EXPR_CONST) {
      value = EvaluateExpression(initial);  // a literal: what folding its text gives
    } else if (initial) {
      std::string text;
      initial->Print(text);
      const ELAB_TOKENS tokens = ReadTextTokens(text, VERI_DIALECT_SV2012, 0);
      value = FoldUnitValue(texts, unit, tokens, 0, tokens.size(), values, {});
    }
    std::string type;
    if (parameter->DeclaredDataType()) parameter->DeclaredDataType()->Print(type);
    if (!type.empty()) {  // no type written keeps the value as it is
      const ELAB_TOKENS type_tokens = ReadTextTokens(type, VERI_DIALECT_SV2012, 0);
      const WIDTH_FOLDER folder(texts, unit, type_tokens, values, no_widths, no_types);
      value = typed_value(folder.Type(0, type_tokens.size()), value);
    }
    if (value.kind != CONST_VALUE::NONE) values[name] = ConstantLiteral(value);
  }
  return values;
}

linefile_type AbsurdWidth(WALK_UNIT_TEXTS& texts, const VeriModule& top,
                          const std::vector<std::pair<std::string, std::string>>& overrides) {
  // An override its top's text names nowhere else takes no part in a
  // width: the walk with the overrides would be the walk with the defaults.
  if (getenv("NOAW")) return 0;
  const NAMED_PARAMETERS named = NamedParameters(texts.Tokens(top), top);
  if (std::none_of(overrides.begin(), overrides.end(), [&named](const auto& o) { return named.Names(o.first); }))
    return 0;
  WIDTH_HIERARCHY with_values(texts);
  with_values.Unit(top, with_values.Values(top, overrides), {}, 1);
  if (with_values.Absurd().empty()) return 0;
  WIDTH_HIERARCHY with_defaults(texts);
  with_defaults.Unit(top, with_defaults.Values(top, {}), {}, 1);
  for (const WIDTH_PLACE& place : with_values.Absurd())
    if (!with_defaults.IsAbsurd(place)) return texts.Tokens(*place.first)[place.second].linefile;
  return 0;
}

}  // namespace Verific
