#include "verific/elaborate/OverrideValues.h"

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

// enum [base] { A [= value], B, ... }: a literal without a value is the one
// before plus one, the first 0.
void scan_enum(const ELAB_TOKENS& tokens, size_t at, std::unordered_map<std::string, std::string>& constants) {
  size_t open = at + 1;
  while (open < tokens.size() && !tokens[open].Is(VT_LBRACE) && !tokens[open].Is(VT_SEMI))
    open = OpensGroup(tokens[open].kind) ? SkipGroup(tokens, open) : open + 1;
  if (open >= tokens.size() || !tokens[open].Is(VT_LBRACE)) return;
  const size_t close = SkipGroup(tokens, open) - 1;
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
    constants.emplace(name, value);
    before = name;
    k = end + 1;
  }
}

// import a::b, c::*;
void scan_import(const ELAB_TOKENS& tokens, size_t at, std::vector<std::pair<std::string, std::string>>& imports) {
  for (size_t k = at + 1; k + 2 < tokens.size() && !tokens[k].Is(VT_SEMI); ++k)
    if (IsIdentifier(tokens[k]) && tokens[k + 1].Is(VT_SCOPE))
      imports.emplace_back(tokens[k].text, tokens[k + 2].Is(VT_STAR) ? "*" : tokens[k + 2].text);
}

// The constants and imports of a unit's text; the declarations inside its
// functions and tasks are theirs alone.
void scan_scope(const ELAB_TOKENS& tokens, std::unordered_map<std::string, std::string>& constants,
                std::vector<std::pair<std::string, std::string>>& imports) {
  for (size_t k = 0; k < tokens.size(); ++k) {
    const ELAB_TOKEN& token = tokens[k];
    if (token.Is(VK_FUNCTION) || token.Is(VK_TASK)) {
      k = SkipToMatchingEnd(tokens, k) - 1;
    } else if (token.Is(VK_PARAMETER) || token.Is(VK_LOCALPARAM)) {
      scan_parameters(tokens, k, constants);
    } else if (token.Is(VK_ENUM)) {
      scan_enum(tokens, k, constants);
    } else if (token.Is(VK_IMPORT)) {
      scan_import(tokens, k, imports);
    }
  }
}

unsigned parameter_bits(const VeriDataType* type) {
  if (!type) return 32;
  const VeriRange* range = type->PackedRange();
  if (type->Type() == VERI_TYPE_IMPLICIT) return range ? range_bits(range) : 32;
  for (const KEYWORD_BITS& keyword : kKeywordBits)
    if (type->Type() == keyword.keyword) {
      const unsigned packed = range ? range_bits(range) : 1;
      return keyword.bits * packed;
    }
  return 0;
}

bool fits_bits(const CONST_VALUE& value, unsigned bits, bool declared_range) {
  if (bits == 0 || value.kind == CONST_VALUE::REAL || value.kind == CONST_VALUE::NONE) return true;
  if (value.kind == CONST_VALUE::TEXT && !declared_range) return true;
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

}  // namespace

bool IsOverrideName(const std::string& text) {
  const size_t scope = text.find("::");
  if (scope == std::string::npos) return is_plain_name(text);
  return is_plain_name(text.substr(0, scope)) && is_plain_name(text.substr(scope + 2));
}

bool FitsParameter(const VeriIdDef& parameter, const CONST_VALUE& value, unsigned& bits) {
  const VeriDataType* type = parameter.DeclaredDataType();
  bits = parameter_bits(type);
  return fits_bits(value, bits, type && (type->PackedRange() || type->Type() != VERI_TYPE_IMPLICIT));
}

CONST_VALUE OVERRIDE_NAMES::Value(const VeriModule& top, const std::string& text) {
  CONST_VALUE value;
  const size_t scope = text.find("::");
  if (scope == std::string::npos) Find(top, text, 0, value);
  else FindIn(top, text.substr(0, scope), text.substr(scope + 2), 0, value);
  return value;
}

// The compilation unit's items come after the unit's own: the unit's
// declarations hide them.
const OVERRIDE_NAMES::SCOPE& OVERRIDE_NAMES::ScopeOf(const VeriModule& unit) {
  auto [found, added] = m_scopes.try_emplace(&unit);
  if (!added) return found->second;
  SCOPE& scope = found->second;
  if (unit.ElabText()) scan_scope(m_tokens.Tokens(*unit.ElabText(), unit.Dialect()), scope.constants, scope.imports);
  for (const auto& item : unit.CompilationUnitItems())
    if (item) scan_scope(m_tokens.Tokens(*item, unit.Dialect()), scope.constants, scope.imports);
  return scope;
}

bool OVERRIDE_NAMES::Declared(const VeriModule& unit, const std::string& name, unsigned depth, CONST_VALUE& out) {
  const SCOPE& scope = ScopeOf(unit);
  auto found = scope.constants.find(name);
  if (found == scope.constants.end()) return false;
  out = Evaluate(unit, found->second, depth + 1);
  return out.kind != CONST_VALUE::NONE;
}

bool OVERRIDE_NAMES::Find(const VeriModule& unit, const std::string& name, unsigned depth, CONST_VALUE& out) {
  if (depth > kMaxDepth) return false;
  if (Declared(unit, name, depth, out)) return true;
  // (copied: looking into a package may add scopes to the map)
  const std::vector<std::pair<std::string, std::string>> imports = ScopeOf(unit).imports;
  for (const auto& [package, item] : imports)
    if ((item == "*" || item == name) && FindIn(unit, package, name, depth, out)) return true;
  return false;
}

bool OVERRIDE_NAMES::FindIn(const VeriModule& from, const std::string& package, const std::string& name,
                            unsigned depth, CONST_VALUE& out) {
  if (depth > kMaxDepth) return false;
  const VeriModule* unit = m_resolve(package, from);
  return unit && unit->IsPackage() && Declared(*unit, name, depth, out);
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
        named = FindIn(scope, token.text, tokens[k + 2].text, depth, value);
        if (named) k += 2;
      } else {
        named = Find(scope, token.text, depth, value);
      }
    }
    text += ' ';
    text += named ? "(" + ConstantLiteral(value) + ")" : token.text;
  }
  return EvaluateConstant(text);
}

}  // namespace Verific
