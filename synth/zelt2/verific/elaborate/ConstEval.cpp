/*
 * Folds Verilog constant text to a value. Short decimal numbers, and dimension lists made only of
 * such numbers, are read by hand. Any other text goes to the kit's expression parser after each
 * parameter name is replaced by its value in parentheses. EvaluateConstant is the core, and the
 * other entry points either take a fast path or reduce their input to text for it. Parser messages
 * are muted during analysis, so an input that is not constant gives a NONE value and reports
 * nothing.
 */
#include "verific/elaborate/ConstEval.h"

#include <memory>
#include <string_view>

#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

// Rebuilds the text token by token, each with a space before it, and puts a known parameter's
// value in parentheses so its operators keep their precedence: with W mapped to "4+1", "W*2"
// becomes " (4+1) * 2", which folds to 10, not 6. An identifier after . or ::, or before ::, is a
// member or a scope name and is left as written.
std::string substituted(const std::string& text, const PARAMETER_VALUES* parameters) {
  if (!parameters || parameters->empty()) return text;
  const ELAB_TOKENS tokens = ReadTextTokens(text, VERI_DIALECT_SV2012, 0);
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const ELAB_TOKEN& t = tokens[i];
    const bool scoped = (i > 0 && (tokens[i - 1].Is(VT_DOT) || tokens[i - 1].Is(VT_SCOPE))) ||
                        (i + 1 < tokens.size() && tokens[i + 1].Is(VT_SCOPE));
    auto found = t.Is(VT_IDENTIFIER) && !scoped ? parameters->find(t.text) : parameters->end();
    out += ' ';
    out += found != parameters->end() ? "(" + found->second + ")" : t.text;
  }
  return out;
}

// The most digits a plain decimal number read here has: its value fits the
// 32-bit integer an unsized Verilog number is.
constexpr size_t kMostPlainDigits = 9;

bool spacing(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A plain decimal number (digits only, at most nine) at text[at], blanks
// before and after it skipped: the value the parser folds it to, without
// parsing. False, at unchanged, for any other text.
bool plain_decimal(std::string_view text, size_t& at, long long& value) {
  size_t k = at;
  while (k < text.size() && spacing(text[k])) ++k;
  const size_t first = k;
  long long number = 0;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
    // A longer number is not read here: stop before its value could overflow.
    if (k - first == kMostPlainDigits) return false;
    number = number * 10 + (text[k] - '0');
  }
  if (k == first) return false;
  while (k < text.size() && spacing(text[k])) ++k;
  at = k;
  value = number;
  return true;
}

// A plain decimal number, negated or not: the 32-bit signed integer the
// parser folds it to, without parsing.
bool small_integer(std::string_view text, CONST_VALUE& out) {
  size_t at = 0;
  while (at < text.size() && spacing(text[at])) ++at;
  // One leading minus is allowed, and plain_decimal skips blanks after it, so "- 7" is read as -7.
  const bool negated = at < text.size() && text[at] == '-';
  at += negated;
  long long value = 0;
  // The number must reach the end of the text, so "12+1" falls through to the parser.
  if (!plain_decimal(text, at, value) || at != text.size()) return false;
  out.kind = CONST_VALUE::BITS;
  out.bits = VeriBits::FromUnsigned(uint64_t(negated ? -value : value), 32, true);
  return true;
}

// Dimensions whose every bound is a plain decimal number ("[3:0]", "[8]"),
// read without parsing; false for any other text, which the parser reads.
bool plain_dimensions(std::string_view text, std::vector<std::pair<int, int>>& bounds) {
  // Pairs gather here and reach bounds only once the whole text is read, so a false return leaves
  // bounds as it was.
  std::vector<std::pair<int, int>> read;
  size_t at = 0;
  while (at < text.size() && spacing(text[at])) ++at;
  while (at < text.size()) {
    long long left = 0, right = 0;
    if (text[at] != '[' || !plain_decimal(text, ++at, left) || at >= text.size()) return false;
    if (text[at] == ':') {
      if (!plain_decimal(text, ++at, right)) return false;
      read.emplace_back(int(left), int(right));
    } else if (left > 0) {
      read.emplace_back(0, int(left - 1));
    } else {
      return false;
    }
    if (at >= text.size() || text[at] != ']') return false;
    ++at;
    while (at < text.size() && spacing(text[at])) ++at;
  }
  if (read.empty()) return false;
  bounds.insert(bounds.end(), read.begin(), read.end());
  return true;
}

// Frees the parsed tree with a plain delete on every return path of EvaluateConstant.
struct EXPRESSION_DELETER {
  void operator()(VeriExpression* expression) const { delete expression; }
};

// A null constant, from text that did not parse or did not fold, gives NONE. A quoted string loses
// its first and last characters (the quotes) when it has at least two, and keeps its bits too. The
// ValueText image is copied before it is released.
CONST_VALUE constant_value(const VeriConst* constant) {
  CONST_VALUE value;
  if (!constant) return value;
  if (constant->IsReal()) {
    value.kind = CONST_VALUE::REAL;
    value.real = constant->RealValue();
  } else if (constant->IsQuotedText()) {
    value.kind = CONST_VALUE::TEXT;
    char* image = constant->ValueText();
    std::string quoted = image ? image : "";
    Strings::Release(image);
    value.text = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : quoted;
    value.bits = constant->Bits();
  } else {
    value.kind = CONST_VALUE::BITS;
    value.bits = constant->Bits();
  }
  return value;
}

}  // namespace

CONST_VALUE EvaluateConstant(const std::string& text, const PARAMETER_VALUES* parameters) {
  // Plain numbers such as "42" or "-3" skip both substitution and parsing.
  if (CONST_VALUE value; small_integer(text, value)) return value;
  // A literal names no parameter (and is read without the parser).
  const std::string source = VeriConst::IsNumberToken(text) ? text : substituted(text, parameters);
  // Muted around the parse only, so text that is not an expression gives no message. A null tree
  // then yields NONE.
  MessageHandler::Mute();
  std::unique_ptr<VeriExpression, EXPRESSION_DELETER> expression(
      veri_file::AnalyzeExpressionText(source.c_str(), veri_file::SYSTEM_VERILOG));
  MessageHandler::Unmute();
  return constant_value(expression ? expression->AsConstantValue() : nullptr);
}

CONST_VALUE EvaluateExpression(const VeriExpression* expression, const PARAMETER_VALUES* parameters) {
  // A literal node already holds its bits. Any other node, or null (which prints nothing), is
  // printed back to text and folded with the parameters.
  if (expression && expression->Kind() == VERI_EXPR_CONST) return constant_value(static_cast<const VeriConst*>(expression));
  std::string text;
  if (expression) expression->Print(text);
  return EvaluateConstant(text, parameters);
}

CONST_VALUE CastConstant(const CONST_VALUE& value, unsigned width, bool is_signed) {
  // Known bits are resized and given the signedness here, and a width of 0 keeps the width. Any
  // other value becomes a literal folded inside $signed(...) or $unsigned(...), with width'(...)
  // inside when a width is set: width 8, signed gives "$signed(8'(literal))".
  if (value.kind == CONST_VALUE::BITS && !value.bits.HasUnknown()) {
    CONST_VALUE cast = value;
    if (width) cast.bits = value.bits.Resized(width);
    cast.bits.SetSigned(is_signed);
    return cast;
  }
  const std::string literal = ConstantLiteral(value);
  return EvaluateConstant(std::string(is_signed ? "$signed(" : "$unsigned(") +
                          (width ? std::to_string(width) + "'(" + literal + ")" : literal) + ")");
}

bool EvaluateInteger(const std::string& text, const PARAMETER_VALUES* parameters, long long& value) {
  size_t at = 0;
  long long plain = 0;
  // Only an unsigned plain decimal skips the parser. Any other text is folded in full, and only
  // BITS without x or z count as an integer.
  if (plain_decimal(text, at, plain) && at == text.size()) {
    value = plain;
    return true;
  }
  const CONST_VALUE constant = EvaluateConstant(text, parameters);
  if (constant.kind != CONST_VALUE::BITS || constant.bits.HasUnknown()) return false;
  value = constant.bits.ToInteger();
  return true;
}

bool EvaluateDimensions(const std::string& text, const PARAMETER_VALUES* parameters,
                        std::vector<std::pair<int, int>>& bounds) {
  if (plain_dimensions(text, bounds)) return true;
  const ELAB_TOKENS tokens = ReadTextTokens(text, VERI_DIALECT_SV2012, 0);
  for (size_t at = 0; at < tokens.size();) {
    if (!tokens[at].Is(VT_LBRACKET)) return false;
    int depth = 0;
    size_t colon = 0, close = 0;
    // Depth counts brackets, parentheses and braces alike, so "[a[1]:0]" closes at its last ']'.
    // Only the first colon at depth 1 splits the bounds.
    for (size_t k = at; k < tokens.size() && !close; ++k) {
      const unsigned kind = tokens[k].kind;
      if (kind == VT_LBRACKET || kind == VT_LPAREN || kind == VT_LBRACE) ++depth;
      else if ((kind == VT_RBRACKET || kind == VT_RPAREN || kind == VT_RBRACE) && --depth == 0) close = k;
      else if (kind == VT_COLON && depth == 1 && !colon) colon = k;
    }
    if (!close) return false;
    auto join = [&](size_t from, size_t to) {
      std::string out;
      for (size_t k = from; k < to; ++k) out += " " + tokens[k].text;
      return out;
    };
    long long left = 0, right = 0;
    if (!colon) {
      // A size must be positive: with N mapped to "4", "[N]" joins to " N", substitutes to " (4)"
      // and gives (0, 3).
      if (!EvaluateInteger(join(at + 1, close), parameters, left) || left <= 0) return false;
      bounds.emplace_back(0, int(left - 1));
    } else {
      if (!EvaluateInteger(join(at + 1, colon), parameters, left) ||
          !EvaluateInteger(join(colon + 1, close), parameters, right))
        return false;
      // With W mapped to "8", "[W-1:0]" reads left as " W - 1", folded as " (8) - 1" = 7, giving
      // (7, 0).
      bounds.emplace_back(int(left), int(right));
    }
    at = close + 1;
  }
  return true;
}

}  // namespace Verific
