#include "verific/elaborate/ReadmemData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "verific/elaborate/NetlistImport.h"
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

// A word of a data file as the engine reads it, a literal "<width>'h<word>":
// the digits of the base, x and z (also ?) kept, any other character passed
// over, the value cut or extended to the width (x or z at the top extends as
// itself). bits: least significant first, '0', '1' or 'x'; required: the
// bits the value needs. (CheckReadmemWords refuses the words whose
// characters are not all digits of the base.)
void data_word(const std::string& word, bool hex, unsigned width, std::string& bits, unsigned& required) {
  std::string data;  // least significant first, z as 'z'
  for (size_t k = word.size(); k-- > 0;) {
    const char c = char(std::tolower(static_cast<unsigned char>(word[k])));
    const bool unknown = c == 'x' || c == 'z' || c == '?';
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
    if (!unknown && !digit) continue;
    const unsigned value = unknown ? 0 : unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    for (unsigned b = 0; b < (hex ? 4u : 1u); ++b)
      data += unknown ? (c == 'x' ? 'x' : 'z') : (value >> b) & 1 ? '1' : '0';
  }
  const char top = data.empty() ? '0' : data.back();
  const size_t one = data.find_last_of('1');
  const bool known_top = top == '0' || top == '1';
  required = unsigned(one == std::string::npos ? 0 : one + 1) + (known_top ? 0 : 1);
  data.resize(width, known_top ? '0' : top);
  for (char& bit : data)
    if (bit == 'z') bit = 'x';
  bits = std::move(data);
}

// A data file's line as the engine reads it: comments blanked out (a block
// comment may go on over lines), then words between blanks and tabs; a word
// that starts a line comment ends the line. A line comment inside a word
// ends the word and the line, as the language has it (the engine would read
// "44//e" as 44e: it is handed the words alone, ReadmemText).
std::vector<std::string> line_words(std::string& line, bool& in_comment) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (in_comment && line.compare(i, 2, "*/") == 0) {
      line[i] = line[i + 1] = ' ';
      in_comment = false;
      continue;
    }
    if (!in_comment && line.compare(i, 2, "/*") == 0) in_comment = true;
    if (in_comment) line[i] = ' ';
  }
  std::vector<std::string> words;
  constexpr const char* kBlanks = " \t\r\n";
  for (size_t at = line.find_first_not_of(kBlanks); at != std::string::npos; at = line.find_first_not_of(kBlanks, at)) {
    const size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    const size_t comment = line.find("//", at);
    if (comment == at) break;
    if (comment < end) {
      words.push_back(line.substr(at, comment - at));
      break;
    }
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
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
  bool in_comment = false;
  unsigned number = 1;
  for (size_t at = 0; at <= text.size(); ++number) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    at = end + 1;
    for (std::string& word : line_words(line, in_comment)) words.push_back({std::move(word), number});
  }
  return words;
}

unsigned ReadmemWordBits(const std::string& word, bool hex) {
  std::string bits;
  unsigned required = 0;
  data_word(word, hex, 1, bits, required);
  return required;
}

namespace {

// An "@address" of a data file, hexadecimal digits, as the engine takes it:
// a 32-bit integer.
long long data_address(const std::string& text) {
  return int32_t(uint32_t(uint64_t(std::strtol(text.c_str(), nullptr, 16))));
}

// A word as a message shows it: a long one by its start.
std::string shown_word(const std::string& word) { return word.size() <= 40 ? word : word.substr(0, 37) + "..."; }

// What is wrong with a word of a data file; empty when it is a number. An
// address is hexadecimal digits alone.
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

void report_data_word(bool error, linefile_type call, const std::string& path, unsigned line, const std::string& text) {
  MessageHandler::Report(error ? VERIFIC_ERROR : VERIFIC_WARNING, "VERI-9236", call, KitMessageFormat("VERI-9236"),
                         path.c_str(), int(line), text.c_str());
}

}  // namespace

std::string ReadmemText(const std::vector<READMEM_WORD>& words) {
  std::string text;
  for (const READMEM_WORD& word : words) text += word.text + "\n";
  return text;
}

bool CheckReadmemWords(const std::vector<READMEM_WORD>& words, bool hex, linefile_type call, const std::string& path) {
  bool numbers = true;
  for (const READMEM_WORD& word : words) {
    const std::string fault = word_fault(word.text, hex);
    if (fault.empty()) continue;
    report_data_word(true, call, path, word.line, fault);
    numbers = false;
  }
  return numbers;
}

bool ReadReadmemFile(const std::string& name, linefile_type linefile, bool hex, unsigned width,
                     const READMEM_SPAN& span, std::vector<std::pair<long long, std::string>>& words) {
  const std::string path = ResolveDataFile(name, linefile);
  std::string text;
  if (!ReadKitDataFile(path, linefile, text)) return false;
  const std::vector<READMEM_WORD> read = ReadmemWords(text);
  if (!CheckReadmemWords(read, hex, linefile, path)) return false;
  const long long step = span.start <= span.finish ? 1 : -1;
  long long cursor = span.start;
  for (const READMEM_WORD& word : read) {
    if (word.text[0] == '@') {
      cursor = data_address(word.text.substr(1));
      continue;
    }
    std::string bits;
    unsigned required = 0;
    data_word(word.text, hex, width, bits, required);
    if (required > width)
      report_data_word(false, linefile, path, word.line,
                       "Literal has a width of " + std::to_string(width) + " bit, but value requires " +
                           std::to_string(required) + " bit.");
    words.emplace_back(cursor, std::move(bits));
    cursor = int32_t(uint32_t(uint64_t(cursor + step)));
    if (cursor == span.finish + step || (step > 0 && cursor > span.high) || (step < 0 && cursor < span.low))
      return true;
  }
  return true;
}

namespace {

// Iterations of an initial loop the kit runs at most (besides four per word
// of the memory): the engine would not finish such a loop in hours.
constexpr unsigned long long kLoopIterations = 1ULL << 20;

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
// operands outside concatenations (literals, constants' values) are written
// out at the expression's width, and the variable is given at it too.
struct LOOP_EXPRESSION {
  std::string text;
  unsigned width = 32;
  bool is_signed = true;
};

// The operand's value: the variable is a 32-bit integer, a constant has the
// value the instance gives it (its bits and sign as the engine computed with
// them), a string is its characters' bits.
bool operand_bits(const ELAB_TOKEN& token, const PARAMETER_VALUES& parameters, const std::string& variable,
                  VeriBits& bits) {
  if (token.text == variable) {
    bits = VeriBits(32, true);
    return true;
  }
  auto found = token.Is(VT_IDENTIFIER) ? parameters.find(token.text) : parameters.end();
  if (token.Is(VT_IDENTIFIER) && found == parameters.end()) return false;
  CONST_VALUE value = EvaluateConstant(found != parameters.end() ? found->second : token.text);
  if (value.kind == CONST_VALUE::TEXT) value.bits.SetSigned(false);
  else if (value.kind != CONST_VALUE::BITS) return false;
  if (value.bits.Width() == 0) return false;
  bits = std::move(value.bits);
  return true;
}

bool is_operand(const ELAB_TOKEN& token) {
  return token.Is(VT_NUMBER) || token.Is(VT_IDENTIFIER) || token.Is(VT_STRING);
}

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
    if (is_operand(token) && !operand_bits(token, parameters, variable, operands[t])) {
      fault = "an initial value whose operand '" + token.text + "' is no integer";
      return false;
    }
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
    width = std::max(width, operands[t].Width());
    all_signed = all_signed && operands[t].IsSigned();
  }
  out = LOOP_EXPRESSION{{}, 32, true};
  // A lone operand or concatenation is sized by its assignment alike.
  if (operators) {
    out.width = width;
    out.is_signed = all_signed;
  }
  braces = 0;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const ELAB_TOKEN& token = tokens[t];
    braces += int(token.Is(VT_LBRACE)) - int(token.Is(VT_RBRACE));
    std::string piece = token.text;
    if (is_operand(token) && token.text != variable) {
      // (every operand is its bits; those in the expression's context are
      // extended to its width)
      VeriBits bits = operands[t];
      if (operators && !own[t] && braces == 0) {
        bits.SetSigned(all_signed && bits.IsSigned());
        bits = bits.Resized(width);
      }
      piece = bits.BinaryImage();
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

// The instance's values of the fact's constants: the engine's for its
// parameters, the kit's own for the localparams the fact names, each
// computed as the source sizes it by itself.
bool fact_values(const READMEM_FACT& fact, const PARAMETER_VALUES& parameters, PARAMETER_VALUES& values,
                 std::string& fault) {
  values = parameters;
  for (const auto& [name, text] : fact.constants) {
    LOOP_EXPRESSION expression;
    if (!sized_expression(text, values, "", 0, expression, fault)) return false;
    const CONST_VALUE value = EvaluateConstant(expression.text, &values);
    if (value.kind != CONST_VALUE::BITS) {
      fault = "an initial value whose constant '" + name + "' is no integer";
      return false;
    }
    values[name] = value.bits.BinaryImage();
  }
  return true;
}

}  // namespace

PARAMETER_VALUES EngineParameterValues(const ENGINE_MODULE& body) {
  std::unordered_set<std::string> signed_names;
  const std::string_view listed = body.attributes.Text(kSignedParametersAttribute);
  for (size_t at = 0; at < listed.size();) {
    const size_t end = std::min(listed.find(' ', at), listed.size());
    signed_names.emplace(listed.substr(at, end - at));
    at = end + 1;
  }
  PARAMETER_VALUES values;
  for (const ENGINE_NAMED_VALUE& entry : body.parameter_default_values) {
    const std::string name(entry.name);
    std::string literal = EngineParameterLiteral(entry.value, signed_names.count(name) != 0);
    if (!literal.empty()) values[name] = std::move(literal);
  }
  return values;
}

bool ReadmemFinish(const READMEM_FACT& fact, const PARAMETER_VALUES& parameters, long long& finish,
                   std::string& fault) {
  PARAMETER_VALUES values;
  LOOP_EXPRESSION expression;
  if (!fact_values(fact, parameters, values, fault) ||
      !sized_expression(fact.finish, values, "", 0, expression, fault))
    return false;
  const CONST_VALUE value = EvaluateConstant(expression.text, &values);
  if (value.kind != CONST_VALUE::BITS) {
    fault = "a $readmem whose end address '" + fact.finish + "' is no integer";
    return false;
  }
  // The engine takes the address's low 32 bits as an integer (x as 0).
  uint32_t low = 0;
  for (unsigned b = 0; b < 32 && b < value.bits.Width(); ++b) low |= uint32_t(value.bits.Bit(b) == 1) << b;
  finish = int32_t(low);
  return true;
}

bool RunInitLoop(const READMEM_FACT& fact, const PARAMETER_VALUES& parameters, unsigned width, long long low,
                 long long high, std::vector<std::pair<long long, std::string>>& words, std::string& fault) {
  const INIT_LOOP& loop = fact.loop;
  PARAMETER_VALUES values;
  if (!fact_values(fact, parameters, values, fault)) return false;
  // The variable is a 32-bit integer: its start and step are sized at least
  // so; the word at least as the memory's word.
  LOOP_EXPRESSION first, condition, step, value;
  if (!sized_expression(loop.first, values, loop.variable, 32, first, fault) ||
      !sized_expression(loop.condition, values, loop.variable, 0, condition, fault) ||
      !sized_expression(loop.step, values, loop.variable, 32, step, fault) ||
      !sized_expression(loop.value, values, loop.variable, width, value, fault))
    return false;
  // The assignment's width takes part in sizing the value, as in the source.
  value.text = std::to_string(width) + "'sd0 + (" + value.text + ")";
  values.erase(loop.variable);
  long long variable = 0;
  if (!integer_value(EvaluateConstant(first.text, &values), variable)) {
    fault = "an initial loop whose start '" + loop.first + "' is not a constant integer";
    return false;
  }
  // Words past the memory's ends are not computed: they set nothing. A loop
  // that runs on past any memory's size would not end in the engine either.
  const unsigned long long max_iterations = std::max<unsigned long long>(4ULL * (high - low + 1) + 16, kLoopIterations);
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
    if (variable >= low && variable <= high) {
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
    }
    if (!integer_value(evaluate_at(step, loop.variable, variable, values), variable)) {
      fault = "an initial loop whose step is not a constant integer";
      return false;
    }
  }
}

}  // namespace Verific
