#include "verific/elaborate/OverrideValues.h"

#include <algorithm>
#include <array>

#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/verilog/VeriExpression.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

// Deeper than any chain of constants a design writes; a name that stands
// for itself ends here.
constexpr unsigned kMaxDepth = 32;

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '$'; }

bool is_plain_name(const std::string& text) {
  if (text.empty() || !is_name_start(text[0])) return false;
  for (const char c : text)
    if (!is_name_char(c)) return false;
  return true;
}

std::string bound_text(const VeriExpression* expression) {
  std::string text;
  if (expression) expression->Print(text);
  return text;
}

// The bits of the packed dimensions from `range` on; 0 when a bound is not
// a constant here.
unsigned range_bits(const VeriRange* range) {
  unsigned long long bits = 1;
  for (; range; range = range->Next()) {
    long long left = 0, right = 0;
    if (!EvaluateInteger(bound_text(range->LeftBound()), nullptr, left) ||
        !EvaluateInteger(bound_text(range->RightBound()), nullptr, right))
      return 0;
    bits *= static_cast<unsigned long long>(left > right ? left - right : right - left) + 1;
    if (bits > VeriConst::kMaxWidth) return 0;
  }
  return unsigned(bits);
}

struct KEYWORD_BITS {
  unsigned keyword;
  unsigned bits;  // of the keyword alone
};
constexpr std::array<KEYWORD_BITS, 9> kKeywordBits = {{{VK_INTEGER, 32},
                                                      {VK_INT, 32},
                                                      {VK_SHORTINT, 16},
                                                      {VK_BYTE, 8},
                                                      {VK_LONGINT, 64},
                                                      {VK_TIME, 64},
                                                      {VK_LOGIC, 1},
                                                      {VK_BIT, 1},
                                                      {VK_REG, 1}}};

// What a scope's text declares: its constants with their values as written,
// the type of each enumeration literal, the literals of each named
// enumeration, the names of typedefs of other types.
struct ENUM_SCAN {
  std::unordered_map<std::string, std::string>& constants;
  std::unordered_map<std::string, std::string>& literal_types;
  std::unordered_map<std::string, std::vector<std::string>>& enum_types;
  std::unordered_set<std::string>& other_types;
};

// parameter [type] A = value, B = value: each name's value as written, up
// to the declaration's end (';', or the ')' of a parameter port list).
void scan_parameters(const ELAB_TOKENS& tokens, size_t at, std::unordered_map<std::string, std::string>& constants) {
  for (size_t k = at + 1; k < tokens.size();) {
    const ELAB_TOKEN& token = tokens[k];
    if (token.Is(VT_SEMI) || ClosesGroup(token.kind)) return;
    if (OpensGroup(token.kind)) {
      k = SkipGroup(tokens, k);
      continue;
    }
    if (!IsIdentifier(token) || k + 1 >= tokens.size() || !tokens[k + 1].Is(VT_ASSIGN_OP)) {
      ++k;
      continue;
    }
    size_t end = k + 2;
    while (end < tokens.size() && !tokens[end].Is(VT_COMMA) && !tokens[end].Is(VT_SEMI) &&
           !ClosesGroup(tokens[end].kind))
      end = OpensGroup(tokens[end].kind) ? SkipGroup(tokens, end) : end + 1;
    constants.emplace(token.text, JoinText(tokens, k + 2, end));
    k = end;
  }
}

// [typedef] enum [base] { A [= value], B, ... } [NAME]: a literal without a
// value is the one before plus one, the first 0. Each literal keeps its
// type's name (empty when the enumeration has none).
void scan_enum(const ELAB_TOKENS& tokens, size_t at, ENUM_SCAN& scan) {
  size_t open = at + 1;
  while (open < tokens.size() && !tokens[open].Is(VT_LBRACE) && !tokens[open].Is(VT_SEMI))
    open = OpensGroup(tokens[open].kind) ? SkipGroup(tokens, open) : open + 1;
  if (open >= tokens.size() || !tokens[open].Is(VT_LBRACE)) return;
  const size_t close = SkipGroup(tokens, open) - 1;
  const bool named = at > 0 && tokens[at - 1].Is(VK_TYPEDEF) && close + 1 < tokens.size() && IsIdentifier(tokens[close + 1]);
  const std::string type = named ? tokens[close + 1].text : std::string();
  std::vector<std::string> literals;
  std::string before;
  for (size_t k = open + 1; k < close;) {
    if (!IsIdentifier(tokens[k])) return;  // a range of literals (A[4]) the kit does not name one by one
    const std::string name = tokens[k].text;
    size_t end = k + 1;
    std::string value = before.empty() ? "0" : "(" + before + ") + 1";
    if (end < close && tokens[end].Is(VT_ASSIGN_OP)) {
      while (end < close && !tokens[end].Is(VT_COMMA))
        end = OpensGroup(tokens[end].kind) ? SkipGroup(tokens, end) : end + 1;
      value = JoinText(tokens, k + 2, end);
    }
    if (end < close && !tokens[end].Is(VT_COMMA)) return;
    scan.constants.emplace(name, value);
    scan.literal_types.emplace(name, type);
    literals.push_back(name);
    before = name;
    k = end + 1;
  }
  if (named) scan.enum_types.emplace(type, std::move(literals));
}

// typedef TYPE NAME [dimensions]; where TYPE is a keyword type or a struct
// or union: the name of a type no enumeration literal belongs to. A typedef
// of an enumeration is scan_enum's, one of another named type is left
// untold.
void scan_other_typedef(const ELAB_TOKENS& tokens, size_t at, std::unordered_set<std::string>& other_types) {
  if (at + 1 >= tokens.size() || tokens[at + 1].Is(VK_ENUM) || IsIdentifier(tokens[at + 1])) return;
  const size_t semi = FindAtDepth0(tokens, at + 1, VT_SEMI);
  const std::string* name = nullptr;
  for (size_t k = at + 1; k < semi; k = OpensGroup(tokens[k].kind) ? SkipGroup(tokens, k) : k + 1)
    if (IsIdentifier(tokens[k])) name = &tokens[k].text;
  if (name) other_types.insert(*name);
}

// import a::b, c::*;
void scan_import(const ELAB_TOKENS& tokens, size_t at, std::vector<std::pair<std::string, std::string>>& imports) {
  for (size_t k = at + 1; k + 2 < tokens.size() && !tokens[k].Is(VT_SEMI); ++k)
    if (IsIdentifier(tokens[k]) && tokens[k + 1].Is(VT_SCOPE))
      imports.emplace_back(tokens[k].text, tokens[k + 2].Is(VT_STAR) ? "*" : tokens[k + 2].text);
}

// The constants, enumerations and imports of a unit's text; the
// declarations inside its functions and tasks are theirs alone.
void scan_scope(const ELAB_TOKENS& tokens, ENUM_SCAN& scan, std::vector<std::pair<std::string, std::string>>& imports) {
  for (size_t k = 0; k < tokens.size(); ++k) {
    const ELAB_TOKEN& token = tokens[k];
    if (token.Is(VK_FUNCTION) || token.Is(VK_TASK)) {
      k = SkipToMatchingEnd(tokens, k) - 1;
    } else if (token.Is(VK_PARAMETER) || token.Is(VK_LOCALPARAM)) {
      scan_parameters(tokens, k, scan.constants);
    } else if (token.Is(VK_ENUM)) {
      scan_enum(tokens, k, scan);
    } else if (token.Is(VK_TYPEDEF)) {
      scan_other_typedef(tokens, k, scan.other_types);
    } else if (token.Is(VK_IMPORT)) {
      scan_import(tokens, k, imports);
    }
  }
}

// The bits a parameter converts its value to; 0 when it takes the value
// whole (no range and no type) or the kit cannot tell.
unsigned parameter_bits(const VeriDataType* type) {
  if (!type) return 0;
  const VeriRange* range = type->PackedRange();
  if (type->Type() == VERI_TYPE_IMPLICIT) return range ? range_bits(range) : 0;
  for (const KEYWORD_BITS& keyword : kKeywordBits)
    if (type->Type() == keyword.keyword) {
      const unsigned packed = range ? range_bits(range) : 1;
      return keyword.bits * packed;
    }
  return 0;
}

bool fits_bits(const CONST_VALUE& value, unsigned bits) {
  if (bits == 0 || value.kind == CONST_VALUE::REAL || value.kind == CONST_VALUE::NONE) return true;
  const VeriBits& v = value.bits;
  if (v.Width() <= bits) return true;
  bool unsigned_fit = true, signed_fit = v.IsSigned() && value.kind == CONST_VALUE::BITS;
  const char sign = v.Bit(bits - 1);
  for (unsigned i = bits; i < v.Width() && (unsigned_fit || signed_fit); ++i) {
    unsigned_fit = unsigned_fit && v.Bit(i) == 0;
    signed_fit = signed_fit && v.Bit(i) == sign && (sign == 0 || sign == 1);
  }
  return unsigned_fit || signed_fit;
}

bool same_bits(const VeriBits& a, const VeriBits& b) {
  const unsigned width = std::max(a.Width(), b.Width());
  const VeriBits x = a.Resized(width), y = b.Resized(width);
  for (unsigned i = 0; i < width; ++i)
    if (x.Bit(i) != y.Bit(i)) return false;
  return true;
}

}  // namespace

bool IsOverrideName(const std::string& text) {
  const size_t scope = text.find("::");
  if (scope == std::string::npos) return is_plain_name(text);
  return is_plain_name(text.substr(0, scope)) && is_plain_name(text.substr(scope + 2));
}

bool FitsParameter(const VeriIdDef& parameter, const CONST_VALUE& value, unsigned& bits) {
  const VeriDataType* type = parameter.DeclaredDataType();
  bits = parameter_bits(type);
  if (value.kind == CONST_VALUE::TEXT && !(type && (type->PackedRange() || type->Type() != VERI_TYPE_IMPLICIT)))
    return true;
  return fits_bits(value, bits);
}

bool IsValueOfType(const OVERRIDE_NAME& named, const CONST_VALUE& value, const ENUM_TYPE& type) {
  if (named.enum_type) return named.scope == type.scope && *named.enum_type == type.name;
  if (value.kind != CONST_VALUE::BITS || value.bits.HasUnknown()) return false;
  for (const CONST_VALUE& literal : type.values)
    if (literal.kind == CONST_VALUE::BITS && same_bits(literal.bits, value.bits)) return true;
  return false;
}

bool OVERRIDE_NAMES::DeclaresConstant(const SCOPE& scope, const std::string& name) {
  return scope.constants.count(name) != 0;
}

OVERRIDE_NAME OVERRIDE_NAMES::Lookup(const VeriModule& top, const std::string& text) {
  OVERRIDE_NAME named;
  const size_t scope = text.find("::");
  const std::string package = scope == std::string::npos ? std::string() : text.substr(0, scope);
  const std::string name = scope == std::string::npos ? text : text.substr(scope + 2);
  named.scope = Declaring(top, package, name, DeclaresConstant);
  if (!named.scope) return named;
  const SCOPE& declared = ScopeOf(*named.scope);
  named.value = Evaluate(*named.scope, declared.constants.at(name), 1);
  const auto literal = declared.literal_types.find(name);
  if (literal != declared.literal_types.end()) named.enum_type = &literal->second;
  return named;
}

bool OVERRIDE_NAMES::EnumTypeOf(const VeriModule& top, const VeriIdDef& parameter, ENUM_TYPE& out) {
  const VeriDataType* type = parameter.DeclaredDataType();
  if (!type || type->Type() != VERI_TYPE_NAMED) return false;
  out.name = type->TypeName();
  out.scope = Declaring(top, type->PackageName(), out.name,
                        [](const SCOPE& s, const std::string& n) { return s.enum_types.count(n) != 0; });
  if (!out.scope) return false;
  // (copied: evaluating a literal may add scopes to the map)
  const std::vector<std::string> literals = ScopeOf(*out.scope).enum_types.at(out.name);
  out.values.clear();
  for (const std::string& literal : literals) {
    CONST_VALUE value;
    Find(*out.scope, "", literal, 0, value);
    out.values.push_back(value);
  }
  return true;
}

bool OVERRIDE_NAMES::TakesEnumLiterals(const VeriModule& top, const VeriIdDef& parameter) {
  const VeriDataType* type = parameter.DeclaredDataType();
  if (!type) return false;
  if (type->Type() == VERI_TYPE_ENUM || type->Type() == VERI_TYPE_TYPE_OF) return true;
  if (type->Type() != VERI_TYPE_NAMED) return false;
  ENUM_TYPE enumeration;
  if (EnumTypeOf(top, parameter, enumeration)) return true;
  return !Declaring(top, type->PackageName(), type->TypeName(),
                    [](const SCOPE& s, const std::string& n) { return s.other_types.count(n) != 0; });
}

// The compilation unit's items come after the unit's own: the unit's
// declarations hide them.
const OVERRIDE_NAMES::SCOPE& OVERRIDE_NAMES::ScopeOf(const VeriModule& unit) {
  auto [found, added] = m_scopes.try_emplace(&unit);
  if (!added) return found->second;
  SCOPE& scope = found->second;
  ENUM_SCAN scan{scope.constants, scope.literal_types, scope.enum_types, scope.other_types};
  if (unit.ElabText()) scan_scope(m_tokens.Tokens(*unit.ElabText(), unit.Dialect()), scan, scope.imports);
  for (const auto& item : unit.CompilationUnitItems())
    if (item) scan_scope(m_tokens.Tokens(*item, unit.Dialect()), scan, scope.imports);
  return scope;
}

const VeriModule* OVERRIDE_NAMES::Declaring(const VeriModule& unit, const std::string& package,
                                            const std::string& name, DECLARES declares) {
  const auto in_package = [&](const std::string& named) -> const VeriModule* {
    const VeriModule* found = m_resolve(named, unit);
    return found && found->IsPackage() && declares(ScopeOf(*found), name) ? found : nullptr;
  };
  if (!package.empty()) return in_package(package);
  if (declares(ScopeOf(unit), name)) return &unit;
  // (copied: looking into a package may add scopes to the map)
  const std::vector<std::pair<std::string, std::string>> imports = ScopeOf(unit).imports;
  for (const auto& [imported, item] : imports)
    if (item == "*" || item == name)
      if (const VeriModule* found = in_package(imported)) return found;
  return nullptr;
}

bool OVERRIDE_NAMES::Find(const VeriModule& unit, const std::string& package, const std::string& name,
                          unsigned depth, CONST_VALUE& out) {
  if (depth > kMaxDepth) return false;
  const VeriModule* scope =
      Declaring(unit, package, name, DeclaresConstant);
  if (!scope) return false;
  out = Evaluate(*scope, ScopeOf(*scope).constants.at(name), depth + 1);
  return out.kind != CONST_VALUE::NONE;
}

// The expression with every name it uses written as its value in the scope;
// a name the scope does not declare stays, and the value is then NONE.
CONST_VALUE OVERRIDE_NAMES::Evaluate(const VeriModule& scope, const std::string& expression, unsigned depth) {
  const ELAB_TOKENS tokens = ReadTextTokens(expression, VERI_DIALECT_SV2012, 0);
  std::string text;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const ELAB_TOKEN& token = tokens[k];
    const bool member = k > 0 && (tokens[k - 1].Is(VT_DOT) || tokens[k - 1].Is(VT_APOSTROPHE));
    const bool call = k + 1 < tokens.size() && tokens[k + 1].Is(VT_LPAREN);
    CONST_VALUE value;
    bool named = false;
    if (IsIdentifier(token) && !member && !call) {
      if (k + 2 < tokens.size() && tokens[k + 1].Is(VT_SCOPE)) {
        named = Find(scope, token.text, tokens[k + 2].text, depth, value);
        if (named) k += 2;
      } else {
        named = Find(scope, "", token.text, depth, value);
      }
    }
    text += ' ';
    text += named ? "(" + ConstantLiteral(value) + ")" : token.text;
  }
  return EvaluateConstant(text);
}

}  // namespace Verific
