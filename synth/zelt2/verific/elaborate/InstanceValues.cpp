/*
 * Works out the parameter values a Verilog instance gives, from the units' token text.
 * InstanceValueList splits a value list into named or positional entries. FoldUnitValue folds an
 * entry to a constant: first it replaces $bits of known widths with numbers, and if that fails and
 * the expression calls functions, it evaluates those calls from the unit's or a package's function
 * text. AddDeclaredWidths fills the OBJECT_WIDTHS map that $bits(NAME) reads. WALK_UNIT_TEXTS
 * caches each unit's tokens, and its functions once first asked for, so later lookups reuse them.
 */
#include "verific/elaborate/InstanceValues.h"

#include <algorithm>

#include "verific/elaborate/ConstFunctions.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/verilog/VeriExpression.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

// Fixed bit widths of the integer atom keywords; the last one met in a type wins.
struct ATOM_WIDTH {
  unsigned kind, width;
};
constexpr ATOM_WIDTH kAtomWidths[] = {{VK_INT, 32},     {VK_INTEGER, 32}, {VK_SHORTINT, 16},
                                      {VK_LONGINT, 64}, {VK_BYTE, 8},     {VK_TIME, 64}};

// Keywords of a declaration that leave its width alone.
constexpr unsigned kWidthNeutral[] = {VK_INPUT, VK_OUTPUT, VK_INOUT, VK_VAR,    VK_WIRE,   VK_TRI,  VK_TRI0,
                                      VK_TRI1,  VK_WAND,   VK_WOR,   VK_UWIRE,  VK_SUPPLY0, VK_SUPPLY1,
                                      VK_LOGIC, VK_REG,    VK_BIT,   VK_SIGNED, VK_UNSIGNED, VK_CONST};

bool width_neutral(unsigned kind) {
  return std::find(std::begin(kWidthNeutral), std::end(kWidthNeutral), kind) != std::end(kWidthNeutral);
}

// The product of the sizes of the dimensions written from `at`; `at` moves
// past them. False when a bound is not constant.
bool dimensions(const ELAB_TOKENS& t, size_t& at, size_t to, const PARAMETER_VALUES& env, unsigned long long& size) {
  // With no bracket groups at `at` the size stays 1 and the call succeeds, so a bare name counts
  // as one element.
  size = 1;
  const size_t from = at;
  while (at < to && t[at].Is(VT_LBRACKET)) at = SkipGroup(t, at);
  if (at == from) return true;
  std::vector<std::pair<int, int>> bounds;
  if (!EvaluateDimensions(JoinText(t, from, std::min(at, to)), &env, bounds)) return false;
  // Each dimension adds |left-right|+1, whichever way it runs: [7:0][0:3] gives 8 * 4 = 32.
  for (const auto& [left, right] : bounds) size *= unsigned(std::abs(left - right) + 1);
  // A product above 2^32 is refused, so the callers' narrowing to unsigned stays in range.
  return size <= (1ull << 32);
}

// The width of a type written as keywords and packed dimensions in
// [from, to), moving from past it; false for a named or other type.
bool type_width(const ELAB_TOKENS& t, size_t& from, size_t to, const PARAMETER_VALUES& env, unsigned long long& width) {
  width = 1;
  // Reads only the leading keywords; the first non-keyword token, such as a name or '[', ends this
  // loop and the packed dimensions follow.
  for (; from < to && IsVeriKeyword(t[from].kind); ++from) {
    bool atom = false;
    for (const ATOM_WIDTH& a : kAtomWidths)
      if (t[from].Is(a.kind)) width = a.width, atom = true;
    // Any other keyword, such as struct or enum, makes the width unknown.
    if (!atom && !width_neutral(t[from].kind)) return false;
  }
  unsigned long long packed = 1;
  if (!dimensions(t, from, to, env, packed)) return false;
  width *= packed;
  return true;
}

// $bits(NAME) of a declared object, or $bits(type) of a keyword type.
bool bits_of(const ELAB_TOKENS& t, size_t open, size_t close, const PARAMETER_VALUES& env,
             const OBJECT_WIDTHS& widths, unsigned long long& width) {
  // open and close index the parentheses, so a single identifier between them is looked up as a
  // declared object.
  if (close == open + 2 && IsIdentifier(t[open + 1])) {
    auto found = widths.find(t[open + 1].text);
    if (found == widths.end()) return false;
    width = found->second;
    return true;
  }
  size_t at = open + 1;
  // The type must fill the parentheses exactly: $bits(logic [7:0]) gives 8 and $bits(int) gives
  // 32, while anything left before close fails.
  return type_width(t, at, close, env, width) && at == close;
}

// The text of [from, to) with $bits of what the kit knows replaced by the number.
std::string with_bits(const ELAB_TOKENS& t, size_t from, size_t to, const PARAMETER_VALUES& env,
                      const OBJECT_WIDTHS& widths) {
  std::string out;
  for (size_t k = from; k < to; ++k) {
    unsigned long long width = 0;
    // A $bits whose argument cannot be sized is copied as written, so the later evaluation still
    // sees it.
    if (t[k].Is(VT_SYSTEM_ID) && t[k].text == "$bits" && k + 1 < to && t[k + 1].Is(VT_LPAREN)) {
      const size_t close = SkipGroup(t, k + 1) - 1;
      if (close < to && bits_of(t, k + 1, close, env, widths, width)) {
        out += " " + std::to_string(width);
        k = close;
        continue;
      }
    }
    out += " " + t[k].text;
  }
  return out;
}

// Any identifier directly followed by '(' counts as a call, which is the only case worth the
// function evaluation below.
bool has_call(const ELAB_TOKENS& t) {
  for (size_t k = 0; k + 1 < t.size(); ++k)
    if (IsIdentifier(t[k]) && t[k + 1].Is(VT_LPAREN)) return true;
  return false;
}

const VeriModule* package_named(const std::string& name) {
  const VeriModule* module = veri_file::LookupModule(name.c_str());
  return module && module->IsPackage() ? module : nullptr;
}

}  // namespace

// A unit with no elaboration text yields a shared empty token list rather than failing.
const ELAB_TOKENS& WALK_UNIT_TEXTS::Tokens(const VeriModule& unit) {
  static const ELAB_TOKENS none;
  return unit.ElabText() ? m_tokens.Tokens(*unit.ElabText(), unit.Dialect()) : none;
}

const ELAB_TOKENS* WALK_UNIT_TEXTS::Function(const VeriModule& unit, const std::string& name) {
  // try_emplace keys on the unit's address, so its functions are collected once, on its first
  // lookup, even when none match.
  auto [functions, fresh] = m_functions.try_emplace(&unit);
  if (fresh) CollectFunctions(Tokens(unit), 0, functions->second);

  auto found = functions->second.find(name);
  return found != functions->second.end() ? &found->second : nullptr;
}

CONST_VALUE FoldUnitValue(WALK_UNIT_TEXTS& texts, const VeriModule& unit, const ELAB_TOKENS& tokens, size_t from,
                          size_t to, const PARAMETER_VALUES& env, const OBJECT_WIDTHS& widths) {
  const std::string text = with_bits(tokens, from, to, env, widths);
  CONST_VALUE value = EvaluateConstant(text, &env);
  // The plain evaluation uses the parameter values in env; only its failure leads on to folding
  // calls.
  if (value.kind != CONST_VALUE::NONE) return value;
  const ELAB_TOKENS expression = ReadTextTokens(text, VERI_DIALECT_SV2012, 0);
  // The text is lexed again after the $bits replacement, so the call folding sees the numbers
  // instead of $bits.
  if (!has_call(expression)) return value;
  // Unqualified names are the unit's: its functions and its parameters'
  // values; a package's are its functions and its parameters as written.
  CONST_FUNCTION_SCOPE scope;
  scope.function = [&](const std::string& package, const std::string& name) -> const ELAB_TOKENS* {
    const VeriModule* home = package.empty() ? &unit : package_named(package);
    return home ? texts.Function(*home, name) : nullptr;
  };
  // An unqualified name takes its value from env, while a package parameter gives the text of its
  // initial value; an empty string is returned for anything not found.
  scope.constant = [&](const std::string& package, const std::string& name) -> std::string {
    if (package.empty()) {
      auto found = env.find(name);
      return found != env.end() ? found->second : std::string();
    }
    const VeriModule* home = package_named(package);
    const VeriIdDef* parameter = home ? home->FindParameter(name.c_str()) : nullptr;
    std::string written;
    if (parameter && parameter->InitialValue()) parameter->InitialValue()->Print(written);
    return written;
  };
  const std::string folded = EvaluateConstantCalls(expression, 0, expression.size(), "", scope);
  // The folded text is evaluated without env; when nothing folds, the first NONE result is
  // returned.
  return folded.empty() ? value : EvaluateConstant(folded);
}

std::vector<INSTANCE_VALUE> InstanceValueList(const ELAB_TOKENS& tokens, size_t from, size_t to, const VeriModule* module) {
  std::vector<INSTANCE_VALUE> values;
  size_t position = 0;
  // position counts every entry, named ones included, so a positional entry maps to the module
  // parameter at that index.
  for (size_t k = from; k < to; ++position) {
    const size_t comma = std::min(FindAtDepth0(tokens, k, VT_COMMA, to), to);
    INSTANCE_VALUE value{{}, k, comma};
    // The .NAME(expr) form keeps only the tokens inside the parentheses as the value's range.
    if (tokens[k].Is(VT_DOT) && k + 2 < to && IsIdentifier(tokens[k + 1]) && tokens[k + 2].Is(VT_LPAREN)) {
      value = {tokens[k + 1].text, k + 3, SkipGroup(tokens, k + 2) - 1};
    } else if (module && position < module->GetParameters().Size()) {
      value.parameter = module->GetParameters()[position]->Name();
    }
    k = comma + 1;
    // A positional entry without a module, or past the module's parameter count, is dropped.
    if (!value.parameter.empty()) values.push_back(std::move(value));
  }
  return values;
}

void AddDeclaredWidths(const ELAB_TOKENS& t, size_t from, size_t to, const PARAMETER_VALUES& env,
                       OBJECT_WIDTHS& widths) {
  unsigned long long width = 0;
  // Reads the leading keywords and packed dimensions; a declaration with none has width 1.
  bool known = type_width(t, from, to, env, width);
  // Two identifiers in a row mean a named type followed by the first object, so none of the names
  // get a width.
  if (from + 1 < to && IsIdentifier(t[from]) && IsIdentifier(t[from + 1])) known = false, ++from;  // a named type
  for (size_t k = from; k < to && IsIdentifier(t[k]);) {
    const std::string& name = t[k].text;
    size_t after = k + 1;
    unsigned long long unpacked = 1;
    // Unpacked dimensions multiply the width: in logic [7:0] a [0:3], b, a gets 32 and b gets 8.
    if (known && dimensions(t, after, to, env, unpacked) && width * unpacked <= (1ull << 32))
      widths[name] = unsigned(width * unpacked);
    else
      widths.erase(name);
    const size_t comma = FindAtDepth0(t, after, VT_COMMA, to);
    // The walk ends at the last declarator, and an initializer before a comma is skipped along
    // with it.
    if (comma >= to) return;
    k = comma + 1;
  }
}

}  // namespace Verific
