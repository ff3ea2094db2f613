#include "verific/elaborate/ReadmemData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "verific/elaborate/TokenScan.h"
#include "verific/elaborate/UnitLowering.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/util/DataFileHooks.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/PathUtil.h"
#include "verific/util/SourceFileTable.h"

namespace Verific {

namespace {

// The bits of one word of the file, least significant first, width long.
std::string word_bits(const std::string& digits, bool hex, unsigned width) {
  std::string bits;
  for (size_t k = digits.size(); k-- > 0 && bits.size() < width;) {
    const char c = char(std::tolower(static_cast<unsigned char>(digits[k])));
    if (c == '_') continue;
    const unsigned per_digit = hex ? 4 : 1;
    if (c == 'x' || c == 'z' || c == '?') {
      bits.append(per_digit, 'x');
      continue;
    }
    const unsigned value = unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    for (unsigned b = 0; b < per_digit; ++b) bits += (value >> b) & 1 ? '1' : '0';
  }
  bits.resize(width, '0');
  return bits;
}

// Skips blanks and comments, counting lines; false at the end.
bool skip_space(const std::string& text, size_t& at, unsigned& line) {
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      line += text[at++] == '\n';
    } else if (text.compare(at, 2, "//") == 0) {
      at = text.find('\n', at);
      if (at == std::string::npos) at = text.size();
    } else if (text.compare(at, 2, "/*") == 0) {
      const size_t end = text.find("*/", at + 2);
      const size_t to = end == std::string::npos ? text.size() : end + 2;
      line += unsigned(std::count(text.begin() + long(at), text.begin() + long(to), '\n'));
      at = to;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ResolveDataFile(const std::string& name, linefile_type linefile) {
  if (PathUtil::IsAbsolute(name.c_str())) return PathUtil::AbsoluteNormalPath(name.c_str());
  const std::string here = PathUtil::AbsoluteNormalPath(name.c_str());
  if (PathUtil::IsFile(here.c_str())) return here;
  const char* source = SourceFileTable::AbsoluteFileName(linefile);
  if (!source) return here;
  const std::string directory(source, std::strrchr(source, '/') ? size_t(std::strrchr(source, '/') - source) : 0);
  const std::string beside = PathUtil::AbsoluteNormalPath((directory + "/" + name).c_str());
  return PathUtil::IsFile(beside.c_str()) ? beside : here;
}

bool ReadKitDataFile(const std::string& path, linefile_type linefile, std::string& content) {
  AddReadmemFile(path.c_str());
  FILE* file = zelt2_kit_fopen(path.c_str(), "r");
  if (!file) {
    MessageHandler::Error("VDB-1027", linefile, path.c_str());
    return false;
  }
  content.clear();
  char buffer[65536];
  for (int got; (got = zelt2_kit_fread(buffer, int(sizeof buffer), file)) > 0;) content.append(buffer, size_t(got));
  zelt2_kit_fclose(file);
  return true;
}

std::vector<READMEM_WORD> ReadmemWords(const std::string& text) {
  std::vector<READMEM_WORD> words;
  unsigned line = 1;
  for (size_t at = 0; skip_space(text, at, line);) {
    const size_t from = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text.compare(at, 2, "//") != 0 &&
           text.compare(at, 2, "/*") != 0)
      ++at;
    words.push_back({text.substr(from, at - from), line});
  }
  return words;
}

unsigned ReadmemWordBits(const std::string& word, bool hex) {
  const std::string bits = word_bits(word, hex, unsigned(word.size()) * 4);
  const size_t top = bits.find_last_not_of('0');
  return top == std::string::npos ? 0 : unsigned(top + 1);
}

namespace {

// A word as a message shows it: a long one by its start.
std::string shown_word(const std::string& word) { return word.size() <= 40 ? word : word.substr(0, 37) + "..."; }

// What is wrong with a word of a data file; empty when it is a number. An
// address is hexadecimal digits alone, as the engine reads it.
std::string word_fault(const std::string& word, bool hex) {
  const bool address = word[0] == '@';
  const std::string digits = address ? "0123456789abcdefABCDEF" : hex ? "0123456789abcdefABCDEF_xXzZ?" : "01_xXzZ?";
  const std::string number = word.substr(address ? 1 : 0);
  if (address && number.empty()) return "address '@' names no address";
  const size_t bad = number.find_first_not_of(digits);
  if (bad == std::string::npos) return {};
  return std::string(address ? "address '" : "word '") + shown_word(word) + "' holds '" + number[bad] +
         "', which is no " + (address || hex ? "hexadecimal" : "binary") + " digit";
}

}  // namespace

bool CheckReadmemWords(const std::vector<READMEM_WORD>& words, bool hex, unsigned width, linefile_type call,
                       const std::string& path) {
  bool numbers = true;
  // (each instance of a memory reads its file again: said once)
  auto report = [&](msg_type_t type, const READMEM_WORD& word, const std::string& what) {
    if (MessageHandler::FirstReport("VERI-9236", call, path + ":" + std::to_string(word.line) + ":" + what))
      MessageHandler::Report(type, "VERI-9236", call, KitMessageFormat("VERI-9236"), path.c_str(), int(word.line),
                             what.c_str());
  };
  for (const READMEM_WORD& word : words) {
    const std::string fault = word_fault(word.text, hex);
    if (!fault.empty()) {
      report(VERIFIC_ERROR, word, fault);
      numbers = false;
      continue;
    }
    const unsigned bits = width && word.text[0] != '@' ? ReadmemWordBits(word.text, hex) : 0;
    if (bits > width)
      report(VERIFIC_WARNING, word,
             "word '" + shown_word(word.text) + "' needs " + std::to_string(bits) + " bits, more than the " +
                 std::to_string(width) + " of the memory's words");
  }
  return numbers;
}

std::string ReadmemText(const std::vector<READMEM_WORD>& words) {
  std::string text;
  for (const READMEM_WORD& word : words) text += word.text + "\n";
  return text;
}

bool ReadReadmemFile(const std::string& name, linefile_type linefile, bool hex, unsigned width, long long start,
                     std::vector<std::pair<long long, std::string>>& words) {
  std::string text;
  const std::string path = ResolveDataFile(name, linefile);
  if (!ReadKitDataFile(path, linefile, text)) return false;
  const std::vector<READMEM_WORD> read = ReadmemWords(text);
  if (!CheckReadmemWords(read, hex, width, linefile, path)) return false;
  long long address = start;
  for (const READMEM_WORD& word : read) {
    if (word.text[0] == '@') {
      address = std::strtoll(word.text.c_str() + 1, nullptr, 16);
      continue;
    }
    words.emplace_back(address++, word_bits(word.text, hex, width));
  }
  return true;
}

namespace {

// The value an integer variable takes from a constant: its low 32 bits,
// sign- or zero-extended first as the constant is signed or not.
bool integer_value(const CONST_VALUE& value, long long& out) {
  if (value.kind != CONST_VALUE::BITS || value.bits.HasUnknown()) return false;
  out = (long long)int32_t(uint32_t(value.bits.ToInteger()));
  return true;
}

// An expression of the loop as the kit evaluates it: the source sizes the
// whole expression by its widest operand and the target, and extends every
// operand to that width (with the sign only where all operands are signed),
// while the kit's evaluator sizes each operation by its own operands. So the
// operands outside concatenations (literals, parameters' values) are written
// out at the expression's width, and the variable is given at it too.
struct LOOP_EXPRESSION {
  std::string text;
  unsigned width = 32;
  bool is_signed = true;
};

// The operand's value: the variable is a 32-bit integer. The engine keeps a
// parameter's bits but not whether the value it was given was signed: a
// value other than a plain 32-bit one reads as its unsigned literal, as in
// the kit's other evaluations of the instance.
bool operand_bits(const ELAB_TOKEN& token, const PARAMETER_VALUES& parameters, const std::string& variable,
                  VeriBits& bits) {
  if (token.text == variable) {
    bits = VeriBits(32, true);
    return true;
  }
  auto found = token.Is(VT_IDENTIFIER) ? parameters.find(token.text) : parameters.end();
  CONST_VALUE value = EvaluateConstant(found != parameters.end() ? found->second : token.text);
  if (value.kind != CONST_VALUE::BITS || value.bits.Width() == 0) return false;
  bits = std::move(value.bits);
  return true;
}

bool is_operand(const ELAB_TOKEN& token) { return token.Is(VT_NUMBER) || token.Is(VT_IDENTIFIER); }

// The tokens outside the expression's context: a shift amount, an exponent
// and a system function's arguments are sized by themselves.
std::vector<bool> self_determined(const ELAB_TOKENS& tokens) {
  std::vector<bool> own(tokens.size(), false);
  for (size_t t = 0; t + 1 < tokens.size(); ++t) {
    const ELAB_TOKEN& token = tokens[t];
    if (!token.Is(VT_SHL) && !token.Is(VT_SHR) && !token.Is(VT_POWER) && !token.Is(VT_SYSTEM_ID)) continue;
    const size_t last = tokens[t + 1].Is(VT_LPAREN) ? SkipGroup(tokens, t + 1) - 1 : t + 1;
    for (size_t k = t + 1; k <= last && k < tokens.size(); ++k) own[k] = true;
  }
  return own;
}

bool sized_expression(const std::string& text, const PARAMETER_VALUES& parameters, const std::string& variable,
                      unsigned minimum, LOOP_EXPRESSION& out, std::string& fault) {
  const ELAB_TOKENS tokens = ReadTextTokens(text, VERI_DIALECT_SV2012, 0);
  const std::vector<bool> own = self_determined(tokens);
  std::vector<VeriBits> operands(tokens.size());
  bool operators = false;
  unsigned width = minimum;
  bool all_signed = true;
  int braces = 0;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const ELAB_TOKEN& token = tokens[t];
    braces += int(token.Is(VT_LBRACE)) - int(token.Is(VT_RBRACE));
    if (own[t] || braces > 0 || token.Is(VT_RBRACE) || token.Is(VT_LPAREN) || token.Is(VT_RPAREN)) continue;
    // A system function's result is a 32-bit integer.
    if (token.Is(VT_SYSTEM_ID)) {
      operators = true;
      width = std::max(width, 32u);
      continue;
    }
    if (!is_operand(token)) {
      operators = true;
      continue;
    }
    if (!operand_bits(token, parameters, variable, operands[t])) {
      fault = "an initial loop whose operand '" + token.text + "' is no number";
      return false;
    }
    width = std::max(width, operands[t].Width());
    all_signed = all_signed && operands[t].IsSigned();
  }
  out = LOOP_EXPRESSION{text, 32, true};
  // A lone operand or concatenation is sized by its assignment alike.
  if (!operators) return true;
  out.width = width;
  out.is_signed = all_signed;
  out.text.clear();
  braces = 0;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const ELAB_TOKEN& token = tokens[t];
    braces += int(token.Is(VT_LBRACE)) - int(token.Is(VT_RBRACE));
    std::string piece = token.text;
    if (!own[t] && braces == 0 && is_operand(token) && token.text != variable) {
      VeriBits bits = operands[t];
      bits.SetSigned(all_signed && bits.IsSigned());
      piece = bits.Resized(width).BinaryImage();
    }
    out.text += (out.text.empty() ? "" : " ") + piece;
  }
  return true;
}

// The variable's value as an operand of the expression.
std::string variable_literal(long long value, const LOOP_EXPRESSION& expression) {
  VeriBits bits = VeriBits::FromUnsigned(uint32_t(value), 32, true);
  bits.SetSigned(expression.is_signed);
  return bits.Resized(expression.width).BinaryImage();
}

// Evaluates one of the loop's expressions with the variable at `variable`.
CONST_VALUE evaluate_at(const LOOP_EXPRESSION& expression, const std::string& name, long long variable,
                        PARAMETER_VALUES& values) {
  values[name] = variable_literal(variable, expression);
  return EvaluateConstant(expression.text, &values);
}

}  // namespace

bool RunInitLoop(const INIT_LOOP& loop, const PARAMETER_VALUES& parameters, unsigned width,
                 unsigned long long max_iterations, std::vector<std::pair<long long, std::string>>& words,
                 std::string& fault) {
  // The variable is a 32-bit integer: its start and step are sized at least
  // so; the word at least as the memory's word.
  LOOP_EXPRESSION first, condition, step, value;
  if (!sized_expression(loop.first, parameters, loop.variable, 32, first, fault) ||
      !sized_expression(loop.condition, parameters, loop.variable, 0, condition, fault) ||
      !sized_expression(loop.step, parameters, loop.variable, 32, step, fault) ||
      !sized_expression(loop.value, parameters, loop.variable, width, value, fault))
    return false;
  // The assignment's width takes part in sizing the value, as in the source.
  value.text = std::to_string(width) + "'sd0 + (" + value.text + ")";
  PARAMETER_VALUES values = parameters;
  values.erase(loop.variable);
  long long variable = 0;
  if (!integer_value(EvaluateConstant(first.text, &values), variable)) {
    fault = "an initial loop whose start '" + loop.first + "' is not a constant integer";
    return false;
  }
  for (unsigned long long iteration = 0;; ++iteration) {
    const CONST_VALUE holds_now = evaluate_at(condition, loop.variable, variable, values);
    if (holds_now.kind != CONST_VALUE::BITS) {
      fault = "an initial loop whose condition '" + loop.condition + "' is not constant";
      return false;
    }
    bool holds = false;
    for (unsigned b = 0; b < holds_now.bits.Width() && !holds; ++b) holds = holds_now.bits.Bit(b) == 1;
    if (!holds) return true;
    if (iteration == max_iterations) {
      fault = "an initial loop of more than " + std::to_string(max_iterations) + " iterations";
      return false;
    }
    const CONST_VALUE word = evaluate_at(value, loop.variable, variable, values);
    if (word.kind != CONST_VALUE::BITS) {
      fault = "an initial loop whose word '" + loop.value + "' is not constant";
      return false;
    }
    std::string bits(width, '0');
    for (unsigned b = 0; b < width; ++b) {
      const char bit = word.bits.Bit(b);
      bits[b] = bit == 1 ? '1' : bit == 0 ? '0' : 'x';
    }
    words.emplace_back(variable, std::move(bits));
    if (!integer_value(evaluate_at(step, loop.variable, variable, values), variable)) {
      fault = "an initial loop whose step is not a constant integer";
      return false;
    }
  }
}

}  // namespace Verific
