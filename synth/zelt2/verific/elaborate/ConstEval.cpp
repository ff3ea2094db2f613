#include "verific/elaborate/ConstEval.h"

#include <memory>
#include <string_view>

#include "verific/elaborate/UnitTokens.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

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

struct EXPRESSION_DELETER {
  void operator()(VeriExpression* expression) const { delete expression; }
};

// A text that the lexer reads as one number token: digits, or a size, a
// base and its digits, without blanks. Parameter values are mostly such
// literals, and the parser costs far more than the literal.
bool is_one_number(std::string_view text) {
  auto digits = [&](size_t at, std::string_view allowed) {
    const size_t end = text.find_first_not_of(allowed, at);
    return end == std::string_view::npos ? text.size() : end;
  };
  constexpr std::string_view kDecimal = "0123456789_";
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  size_t at = digits(0, kDecimal);
  if (at == text.size()) return true;
  if (text[at] != '\'') return false;
  if (++at < text.size() && (text[at] == 's' || text[at] == 'S')) ++at;
  if (at >= text.size() || std::string_view("bBoOdDhH").find(text[at]) == std::string_view::npos) return false;
  const size_t first = ++at;
  at = digits(at, "0123456789abcdefABCDEFxXzZ?_");
  return at == text.size() && at > first;
}

}  // namespace

CONST_VALUE EvaluateConstant(const std::string& text, const PARAMETER_VALUES* parameters) {
  CONST_VALUE value;
  std::unique_ptr<VeriExpression, EXPRESSION_DELETER> expression;
  if (is_one_number(text)) {
    expression.reset(VeriConst::FromNumberText(0, text));
  } else {
    const std::string source = substituted(text, parameters);
    MessageHandler::Mute();
    expression.reset(veri_file::AnalyzeExpressionText(source.c_str(), veri_file::SYSTEM_VERILOG));
    MessageHandler::Unmute();
  }
  const VeriConst* constant = expression ? expression->AsConstantValue() : nullptr;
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

bool EvaluateInteger(const std::string& text, const PARAMETER_VALUES* parameters, long long& value) {
  const CONST_VALUE constant = EvaluateConstant(text, parameters);
  if (constant.kind != CONST_VALUE::BITS || constant.bits.HasUnknown()) return false;
  value = constant.bits.ToInteger();
  return true;
}

bool EvaluateDimensions(const std::string& text, const PARAMETER_VALUES* parameters,
                        std::vector<std::pair<int, int>>& bounds) {
  const ELAB_TOKENS tokens = ReadTextTokens(text, VERI_DIALECT_SV2012, 0);
  for (size_t at = 0; at < tokens.size();) {
    if (!tokens[at].Is(VT_LBRACKET)) return false;
    int depth = 0;
    size_t colon = 0, close = 0;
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
      if (!EvaluateInteger(join(at + 1, close), parameters, left) || left <= 0) return false;
      bounds.emplace_back(0, int(left - 1));
    } else {
      if (!EvaluateInteger(join(at + 1, colon), parameters, left) ||
          !EvaluateInteger(join(colon + 1, close), parameters, right))
        return false;
      bounds.emplace_back(int(left), int(right));
    }
    at = close + 1;
  }
  return true;
}

}  // namespace Verific
