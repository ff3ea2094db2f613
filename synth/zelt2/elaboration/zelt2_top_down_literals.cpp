#include "elaboration/zelt2_top_down_literals.h"

#include <algorithm>
#include <array>
#include <functional>
#include <regex>
#include <string_view>
#include <vector>

#include "analysis/zelt2_utility.h"
#include "host/hdb/hdb_acf.h"
#include "verific/elaborate/ConstLiteral.h"
#include "verific/vhdl/VhdlIdDef.h"

using Verific::VhdlIdDef;

namespace {

// ---- Texts ----

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text between the quotes of L"text", for L one of the letters; none
// for any other text.
std::optional<std::string> quoted_after(const std::string& text, std::string_view letters) {
  if (text.size() < 3 || letters.find(text[0]) == std::string_view::npos || text[1] != '"' || text.back() != '"')
    return std::nullopt;
  return text.substr(2, text.size() - 3);
}

// VHDL doubles a quote inside a string literal.
std::string vhdl_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// The content of a VHDL string literal; any other text as it is.
std::string vhdl_unquoted(const std::string& literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return literal;
  std::string out;
  for (size_t at = 1; at + 1 < literal.size(); ++at) {
    out += literal[at];
    if (literal[at] == '"') ++at;
  }
  return out;
}

// The value of a hexadecimal digit of either letter case; 16 for another
// character.
unsigned digit_value(char c) {
  if (is_digit(c)) return unsigned(c - '0');
  if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
  return 16;
}

// Each digit of a number in base 16 (bits 4) or 8 (bits 3) as binary digits;
// a digit outside the base is handed to bad, which answers whether it
// counts as 0 (else the result is none). None without digits.
std::optional<std::string> digits_to_bits(const std::string& digits, unsigned bits,
                                          const std::function<bool(char)>& bad) {
  if (digits.empty()) return std::nullopt;
  std::string out;
  for (const char c : digits) {
    unsigned value = digit_value(c);
    if (value >= (1u << bits)) {
      if (!bad(c)) return std::nullopt;
      value = 0;
    }
    for (unsigned bit = bits; bit-- > 0;) out += (value >> bit) & 1 ? '1' : '0';
  }
  return out;
}

std::string larger_than_base(char digit, const std::string& text) {
  std::string why = "digit '";
  return why + digit + "' is larger than base in " + text;
}

std::string sized_binary(const std::string& bits) { return std::to_string(bits.size()) + "'b" + bits; }

// ---- Verilog ----

// The literal of a typed notation (B, H/X, O/Q); none for another text.
std::optional<ZELT2_LITERAL> verilog_based(const std::string& text) {
  struct BASE {
    std::string_view letters;
    unsigned bits;  // per digit; 1: the digits are kept as they are
  };
  static constexpr std::array<BASE, 3> kBases = {{{"Bb", 1}, {"HhXx", 4}, {"OoQq", 3}}};
  for (const BASE& base : kBases) {
    const std::optional<std::string> digits = quoted_after(text, base.letters);
    if (!digits) continue;
    if (digits->empty()) return ZELT2_LITERAL::refuse("it has no digits");
    if (base.bits == 1) return ZELT2_LITERAL::of(sized_binary(*digits), ACF_PARAM_BINARY);
    const std::optional<std::string> bits = digits_to_bits(*digits, base.bits, [&text](char c) {
      zelt2_debug_print(2, "%s", larger_than_base(c, text).c_str());
      return true;
    });
    return ZELT2_LITERAL::of(sized_binary(*bits), ACF_PARAM_BINARY);
  }
  return std::nullopt;
}

// NAME or PACKAGE::NAME: a constant of the top's scope (an enumeration
// literal, a package constant), which the kit resolves there.
bool is_scope_name(const std::string& text) {
  static const std::regex name("[A-Za-z_][A-Za-z0-9_$]*(::[A-Za-z_][A-Za-z0-9_$]*)?");
  return std::regex_match(text, name);
}

// A number as Verilog writes a real with an exponent (1e3, -2.5E-3,
// 1_000.5e+2): its letter makes it no text.
bool is_exponent_number(const std::string& text) {
  static const std::regex number("-?[0-9][0-9_]*(\\.[0-9][0-9_]*)?[eE][+-]?[0-9][0-9_]*");
  return std::regex_match(text, number);
}

bool holds_letter(const std::string& text) {
  for (const char c : text)
    if (is_ascii_letter(c)) return true;
  return false;
}

// ---- VHDL type questions, for an object that may be null ----

bool integer_typed(const VhdlIdDef* object) { return object && object->IsIntegerType(); }
bool real_typed(const VhdlIdDef* object) { return object && object->IsRealType(); }
bool array_typed(const VhdlIdDef* object) { return object && object->IsArrayType(); }
bool record_typed(const VhdlIdDef* object) { return object && object->IsRecordType(); }


// ---- Classification of untyped VHDL text ----

// What a matching pattern makes of the text.
enum class CLASS_RULE {
  TEXT,          // the whole text
  GROUP,         // the group's text
  QUOTED_GROUP,  // the group's text as a string literal
  NUMBER_GROUP,  // the group's text for an integer type, else a string literal
  REAL_GROUP,    // the group's text for a real type, else a string literal
  HEX_GROUP,     // the group's hexadecimal digits as a bit string
  OCTAL_GROUP,   // the group's octal digits as a bit string
  VALUE_UNIT,    // the group's number, a blank and the next group's unit
  AGGREGATE,     // the whole text as an aggregate of the object's type
};

struct CLASS_PATTERN {
  const char* pattern;
  CLASS_RULE rule;
  unsigned group;
  unsigned kind;
};

// VHDL's abstract literals, underscores between digits: a decimal real (a
// point with digits after it, and digits before it or none), a based real
// (BASE#DIGITS.DIGITS#), either with an exponent; VHDL_NUMBER takes integers
// too, for the host's F and UF notations.
#define VHDL_DIGITS "[0-9](?:_?[0-9])*"
#define VHDL_BASED_DIGITS "[0-9a-fA-F](?:_?[0-9a-fA-F])*"
#define VHDL_EXPONENT "(?:[eE][+-]?" VHDL_DIGITS ")?"
#define VHDL_REAL \
  "(?:" VHDL_DIGITS "#" VHDL_BASED_DIGITS "\\." VHDL_BASED_DIGITS "#|(?:" VHDL_DIGITS ")?\\." VHDL_DIGITS ")" VHDL_EXPONENT
#define VHDL_NUMBER                                                                                             \
  "(?:" VHDL_DIGITS "#" VHDL_BASED_DIGITS "(?:\\." VHDL_BASED_DIGITS ")?#|" VHDL_DIGITS "(?:\\." VHDL_DIGITS \
  ")?)" VHDL_EXPONENT

constexpr std::array<CLASS_PATTERN, 21> kClassPatterns = {{
    {"'.'", CLASS_RULE::TEXT, 0, ACF_PARAM_CHARACTER},
    {"\".+\"", CLASS_RULE::TEXT, 0, ACF_PARAM_STRING},
    {"(S|s)\"(.*)\"", CLASS_RULE::QUOTED_GROUP, 2, ACF_PARAM_STRING},
    {"(A|a)(\\(.+\\))", CLASS_RULE::AGGREGATE, 0, ACF_PARAM_AGGREGATE},
    {"(U|u)(F|f)\"(" VHDL_NUMBER ")\"", CLASS_RULE::GROUP, 3, ACF_PARAM_UNSIGNED_REAL},
    {"(F|f)\"([+|-]?" VHDL_NUMBER ")\"", CLASS_RULE::GROUP, 2, ACF_PARAM_REAL},
    {"(U|u)(D|d)\"([0-9]+)\"", CLASS_RULE::GROUP, 3, ACF_PARAM_UNSIGNED_INTEGER},
    {"(D|d)\"(( )*[+|-]?[0-9]+)\"", CLASS_RULE::GROUP, 2, ACF_PARAM_SIGNED_INTEGER},
    {"(E|e)\"(.+)\"", CLASS_RULE::GROUP, 2, ACF_PARAM_ENUMERATION},
    {"(P|p)\"([0-9]+) (.+)\"", CLASS_RULE::VALUE_UNIT, 2, ACF_PARAM_PHYSICAL},
    {"(X|H)\"(([A-F]|[a-f]|[0-9])+)\"", CLASS_RULE::HEX_GROUP, 2, ACF_PARAM_HEX},
    {"S(X|H)\"(([A-F]|[a-f]|[0-9])+)\"", CLASS_RULE::HEX_GROUP, 2, ACF_PARAM_SIGNED_HEX},
    {"(O|Q)\"([0-7]+)\"", CLASS_RULE::OCTAL_GROUP, 2, ACF_PARAM_OCTAL},
    {"S(O|Q)\"([0-7]+)\"", CLASS_RULE::OCTAL_GROUP, 2, ACF_PARAM_SIGNED_OCTAL},
    {"(B)\"(.+)\"", CLASS_RULE::QUOTED_GROUP, 2, ACF_PARAM_BINARY},
    {"(SB)\"(.+)\"", CLASS_RULE::QUOTED_GROUP, 2, ACF_PARAM_SIGNED_BINARY},
    {"([0-9]+)", CLASS_RULE::NUMBER_GROUP, 1, ACF_PARAM_UNSIGNED_INTEGER},
    {"(-[0-9]+)", CLASS_RULE::NUMBER_GROUP, 1, ACF_PARAM_SIGNED_INTEGER},
    {"(" VHDL_REAL ")", CLASS_RULE::REAL_GROUP, 1, ACF_PARAM_UNSIGNED_REAL},
    {"(-" VHDL_REAL ")", CLASS_RULE::REAL_GROUP, 1, ACF_PARAM_REAL},
    {"([0-9]+) (.+)", CLASS_RULE::VALUE_UNIT, 1, ACF_PARAM_PHYSICAL},
}};
#undef VHDL_NUMBER
#undef VHDL_REAL
#undef VHDL_EXPONENT
#undef VHDL_BASED_DIGITS
#undef VHDL_DIGITS

// A VHDL value's digits as a bit-string literal; a digit outside the base
// refuses the value.
ZELT2_LITERAL bit_string_literal(const std::string& digits, unsigned bits, unsigned kind) {
  std::string why = "it has no digits";
  const std::optional<std::string> out = digits_to_bits(digits, bits, [&](char c) {
    why = larger_than_base(c, digits);
    return false;
  });
  return out ? ZELT2_LITERAL::of('"' + *out + '"', kind) : ZELT2_LITERAL::refuse(why);
}

// A number for an object of another type is a string.
ZELT2_LITERAL number_literal(const std::string& number, unsigned kind, bool type_fits, const VhdlIdDef* object) {
  if (object && !type_fits) return ZELT2_LITERAL::of(vhdl_string(number), ACF_PARAM_STRING);
  return ZELT2_LITERAL::of(number, kind);
}

ZELT2_LITERAL classified(const CLASS_PATTERN& pattern, const std::string& text, const std::smatch& groups,
                         const VhdlIdDef* object) {
  const std::string group = groups[pattern.group].str();
  if (pattern.rule != CLASS_RULE::TEXT && pattern.rule != CLASS_RULE::AGGREGATE && group.empty())
    return ZELT2_LITERAL::none(ACF_PARAM_UNTYPED);
  switch (pattern.rule) {
    case CLASS_RULE::TEXT: return ZELT2_LITERAL::of(text, pattern.kind);
    case CLASS_RULE::GROUP: return ZELT2_LITERAL::of(group, pattern.kind);
    case CLASS_RULE::QUOTED_GROUP: return ZELT2_LITERAL::of(vhdl_string(group), pattern.kind);
    case CLASS_RULE::NUMBER_GROUP: return number_literal(group, pattern.kind, integer_typed(object), object);
    case CLASS_RULE::REAL_GROUP: return number_literal(group, pattern.kind, real_typed(object), object);
    case CLASS_RULE::HEX_GROUP: return bit_string_literal(group, 4, pattern.kind);
    case CLASS_RULE::OCTAL_GROUP: return bit_string_literal(group, 3, pattern.kind);
    case CLASS_RULE::VALUE_UNIT: return ZELT2_LITERAL::of(group + " " + groups[pattern.group + 1].str(), pattern.kind);
    case CLASS_RULE::AGGREGATE: {
      // Without a type the elements cannot be read.
      ZELT2_LITERAL literal = object ? zelt2_vhdl_aggregate(text, object, 1) : ZELT2_LITERAL::refuse();
      if (!literal.refused) literal.kind = pattern.kind;
      return literal;
    }
  }
  return ZELT2_LITERAL::refuse();
}

const std::vector<std::regex>& class_regexes() {
  static const std::vector<std::regex> regexes = [] {
    std::vector<std::regex> compiled;
    for (const CLASS_PATTERN& pattern : kClassPatterns) compiled.emplace_back(pattern.pattern);
    return compiled;
  }();
  return regexes;
}

// ---- VHDL literals by the kind given ----

// What the literal of a value of a kind is.
enum class KIND_RULE {
  AS_GIVEN,    // the text
  HEX,         // a bit string of the hexadecimal digits
  OCTAL,       // a bit string of the octal digits
  BITS,        // a string for an array type, else a character literal
  STRING,      // a string literal
  AGGREGATE,   // the aggregate for the generic's type
  PHYSICAL,    // the text, which must be a number, a blank and a unit
  CLASSIFIED,  // what the text's own notation says
};

struct KIND_LITERAL {
  unsigned kind;
  KIND_RULE rule;
};

// Booleans, characters and values the host could not convert have no VHDL
// generic literal here; they are refused like kinds this table does not know.
constexpr std::array<KIND_LITERAL, 15> kKindLiterals = {{
    {ACF_PARAM_UNSIGNED_INTEGER, KIND_RULE::AS_GIVEN},
    {ACF_PARAM_SIGNED_INTEGER, KIND_RULE::AS_GIVEN},
    {ACF_PARAM_HEX, KIND_RULE::HEX},
    {ACF_PARAM_SIGNED_HEX, KIND_RULE::HEX},
    {ACF_PARAM_BINARY, KIND_RULE::BITS},
    {ACF_PARAM_SIGNED_BINARY, KIND_RULE::BITS},
    {ACF_PARAM_OCTAL, KIND_RULE::OCTAL},
    {ACF_PARAM_SIGNED_OCTAL, KIND_RULE::OCTAL},
    {ACF_PARAM_STRING, KIND_RULE::STRING},
    {ACF_PARAM_UNSIGNED_REAL, KIND_RULE::AS_GIVEN},
    {ACF_PARAM_REAL, KIND_RULE::AS_GIVEN},
    {ACF_PARAM_ENUMERATION, KIND_RULE::AS_GIVEN},
    {ACF_PARAM_AGGREGATE, KIND_RULE::AGGREGATE},
    {ACF_PARAM_PHYSICAL, KIND_RULE::PHYSICAL},
    {ACF_PARAM_UNTYPED, KIND_RULE::CLASSIFIED},
}};

ZELT2_LITERAL aggregate_literal(const std::string& text, unsigned kind, const VhdlIdDef* generic) {
  ZELT2_LITERAL literal = generic ? zelt2_vhdl_aggregate(text, generic, 1) : ZELT2_LITERAL::refuse();
  if (!literal.text) return ZELT2_LITERAL::refuse();
  literal.kind = kind;
  return literal;
}

ZELT2_LITERAL physical_literal(const std::string& text, unsigned kind) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos || blank == 0 || blank + 1 >= text.size()) return ZELT2_LITERAL::refuse();
  return ZELT2_LITERAL::of(text, kind);
}

ZELT2_LITERAL literal_of_kind(KIND_RULE rule, const std::string& text, unsigned kind, const VhdlIdDef* generic) {
  switch (rule) {
    case KIND_RULE::AS_GIVEN: return ZELT2_LITERAL::of(text, kind);
    case KIND_RULE::HEX: return bit_string_literal(text, 4, kind);
    case KIND_RULE::OCTAL: return bit_string_literal(text, 3, kind);
    case KIND_RULE::BITS: return ZELT2_LITERAL::of(array_typed(generic) ? vhdl_string(text) : "'" + text + "'", kind);
    case KIND_RULE::STRING: return ZELT2_LITERAL::of(vhdl_string(text), kind);
    case KIND_RULE::AGGREGATE: return aggregate_literal(text, kind, generic);
    case KIND_RULE::PHYSICAL: return physical_literal(text, kind);
    case KIND_RULE::CLASSIFIED: return zelt2_classify_vhdl_text(text, generic);
  }
  return ZELT2_LITERAL::refuse();
}

bool is_bit_string_kind(unsigned kind) {
  return kind == ACF_PARAM_BINARY || kind == ACF_PARAM_SIGNED_BINARY || kind == ACF_PARAM_HEX ||
         kind == ACF_PARAM_SIGNED_HEX || kind == ACF_PARAM_OCTAL || kind == ACF_PARAM_SIGNED_OCTAL;
}

// An integer generic takes a bit string as the number it writes: the decimal
// value of its binary digits, refused past 31 of them.
ZELT2_LITERAL as_integer(const ZELT2_LITERAL& literal) {
  std::string digits = *literal.text;
  if (digits.size() >= 2 && (digits.front() == '"' || digits.front() == '\'') && digits.back() == digits.front())
    digits = digits.substr(1, digits.size() - 2);
  if (digits.empty() || digits.find_first_not_of("01") != std::string::npos) return literal;
  const size_t first_one = digits.find('1');
  if (first_one != std::string::npos && digits.size() - first_one > 31) return ZELT2_LITERAL::refuse();
  long long value = 0;
  for (const char c : digits) value = value * 2 + (c - '0');
  return ZELT2_LITERAL::of(std::to_string(value), literal.kind);
}

// ---- Aggregates ----

// Where the element that starts at at ends: after its closing parenthesis
// for a nested aggregate, else at the next comma or closing parenthesis;
// quoted texts and character literals are read over. npos when the text ends
// first.
size_t element_end(const std::string& body, size_t at, bool nested) {
  int depth = 0;
  for (size_t i = at; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '"') {
      i = body.find('"', i + 1);
      if (i == std::string::npos) return std::string::npos;
    } else if (c == '\'' && i + 2 < body.size() && body[i + 2] == '\'') {
      i += 2;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (nested && --depth == 0) return i + 1;
      if (!nested) return i;
    } else if (c == ',' && !nested) {
      return i;
    }
  }
  return std::string::npos;
}

bool starts_nested_aggregate(const std::string& element) {
  return element.size() >= 2 && (element[0] == 'A' || element[0] == 'a') && element[1] == '(';
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The elements of A(...), or none when the text does not close where it
// should.
std::optional<std::vector<std::string>> aggregate_elements(const std::string& text) {
  const std::string body = text.substr(2);
  std::vector<std::string> elements;
  size_t at = 0;
  while (true) {
    while (at < body.size() && body[at] == ' ') ++at;
    const bool nested = starts_nested_aggregate(body.substr(at, 2));
    const size_t end = element_end(body, at, nested);
    if (end == std::string::npos) return std::nullopt;
    elements.push_back(trimmed(body.substr(at, end - at)));
    if (elements.back().empty()) return std::nullopt;  // A() or A(1,,2) writes no value
    at = end;
    while (at < body.size() && body[at] == ' ') ++at;
    if (at >= body.size()) return std::nullopt;
    if (body[at] == ')') return at + 1 == body.size() ? std::optional(elements) : std::nullopt;
    if (body[at] != ',') return std::nullopt;
    ++at;
  }
}

// Each character of a record's text as a character literal.
ZELT2_LITERAL record_characters(const std::string& characters, bool binary) {
  std::string out;
  for (const char c : characters) {
    if (binary && c != '0' && c != '1') return ZELT2_LITERAL::refuse();
    out += std::string("'") + c + "'";
  }
  return ZELT2_LITERAL::of(out, ACF_PARAM_AGGREGATE);
}

struct ELEMENT_TARGET {
  const VhdlIdDef* object;
  unsigned dimension;
};

// What element k of an aggregate for the object is converted for; a null
// object when the object's type has no elements.
ELEMENT_TARGET element_target(const VhdlIdDef* object, unsigned dimension, unsigned k, bool nested_seen) {
  if (record_typed(object)) {
    const VhdlIdDef* element = k < object->NumRecordElements() ? object->GetElementAt(k) : nullptr;
    return {element, array_typed(element) ? 1u : dimension};
  }
  if (!array_typed(object)) return {nullptr, 0};
  if (!nested_seen) return {object->ElementType(), 0};
  if (dimension == object->DimensionCount()) return {object->ElementType(), 1};
  return {object, dimension + 1};
}

ZELT2_LITERAL convert_element(const std::string& element, const ELEMENT_TARGET& target) {
  if (array_typed(target.object) || record_typed(target.object)) {
    ZELT2_LITERAL literal = zelt2_vhdl_aggregate(element, target.object, target.dimension);
    // A plain value for an array or record element is read as any value.
    if (literal.refused || literal.text) return literal;
  }
  return zelt2_classify_vhdl_text(element, target.object);
}

ZELT2_LITERAL aggregate_of_elements(const std::string& text, const VhdlIdDef* object, unsigned dimension) {
  const std::optional<std::vector<std::string>> elements = aggregate_elements(text);
  if (!elements) return ZELT2_LITERAL::refuse();
  std::string joined;
  bool nested_seen = false;
  for (unsigned k = 0; k < elements->size(); ++k) {
    const std::string& element = (*elements)[k];
    nested_seen = nested_seen || starts_nested_aggregate(element);
    const ELEMENT_TARGET target = element_target(object, dimension, k, nested_seen);
    if (!target.object) return ZELT2_LITERAL::refuse();
    const ZELT2_LITERAL literal = convert_element(element, target);
    if (literal.refused) return literal;
    if (!literal.text) continue;
    if (!joined.empty()) joined += ',';
    joined += *literal.text;
  }
  return ZELT2_LITERAL::of("(" + joined + ")", ACF_PARAM_AGGREGATE);
}

}  // namespace

ZELT2_LITERAL zelt2_verilog_literal(const std::string& value, unsigned kind, bool names_constants) {
  std::string text = value;
  if (kind == ACF_PARAM_BINARY) {
    if (text.empty()) return ZELT2_LITERAL::refuse();
    text = sized_binary(text);
  }
  if (text.empty()) return ZELT2_LITERAL::of(Verific::VerilogStringLiteral(text), ACF_PARAM_STRING);
  if (text[0] == '"' || text[0] == '\'') return ZELT2_LITERAL::of(text, kind);
  if (const std::optional<std::string> inner = quoted_after(text, "Ss"))
    return ZELT2_LITERAL::of(Verific::VerilogStringLiteral(*inner), ACF_PARAM_STRING);
  if (std::optional<ZELT2_LITERAL> based = verilog_based(text)) return *based;
  const ZELT2_LITERAL as_text = ZELT2_LITERAL::of(Verific::VerilogStringLiteral(text), ACF_PARAM_STRING);
  if (text.front() == '{' && text.back() == '}') return as_text;
  if (text.find('\'') != std::string::npos) return ZELT2_LITERAL::of(text, kind);
  if (is_digit(text[0]) || text[0] == '-')
    return holds_letter(text) && !is_exponent_number(text) ? as_text : ZELT2_LITERAL::of(text, kind);
  if (const std::optional<std::string> inner = quoted_after(text, "DdFf")) return ZELT2_LITERAL::of(*inner, kind);
  if (const std::optional<std::string> inner = quoted_after(text, "Ee"); inner && is_scope_name(*inner))
    return ZELT2_LITERAL::of(*inner, ACF_PARAM_ENUMERATION);
  // (a kind that says enumeration literal is E"..." written without its letter)
  if ((names_constants || kind == ACF_PARAM_ENUMERATION) && kind != ACF_PARAM_STRING && is_scope_name(text))
    return ZELT2_LITERAL::of(text, kind);
  return as_text;
}

ZELT2_LITERAL zelt2_classify_vhdl_text(const std::string& text, const VhdlIdDef* object) {
  const std::vector<std::regex>& regexes = class_regexes();
  for (size_t at = 0; at < kClassPatterns.size(); ++at) {
    std::smatch groups;
    if (std::regex_match(text, groups, regexes[at])) return classified(kClassPatterns[at], text, groups, object);
  }
  return ZELT2_LITERAL::of(vhdl_string(text), ACF_PARAM_STRING);
}

ZELT2_LITERAL zelt2_vhdl_aggregate(const std::string& text, const VhdlIdDef* object, unsigned dimension) {
  if (text.size() >= 3 && text[1] == '"' && text.back() == '"') {
    const std::string characters = text.substr(2, text.size() - 3);
    if (text[0] == 'S')
      return record_typed(object) ? record_characters(characters, false)
                                  : ZELT2_LITERAL::of(text.substr(1), ACF_PARAM_STRING);
    if (text[0] == 'B' || text[0] == 'b')
      return record_typed(object) ? record_characters(characters, true)
                                  : ZELT2_LITERAL::of(text.substr(1), ACF_PARAM_BINARY);
  }
  if (text.size() >= 3 && (text[0] == 'A' || text[0] == 'a') && text[1] == '(' && text.back() == ')')
    return aggregate_of_elements(text, object, dimension);
  return ZELT2_LITERAL::none(ACF_PARAM_UNTYPED);
}

ZELT2_LITERAL zelt2_vhdl_literal(const std::string& value, unsigned kind, const VhdlIdDef* generic) {
  const auto rule = std::find_if(kKindLiterals.begin(), kKindLiterals.end(),
                                 [kind](const KIND_LITERAL& entry) { return entry.kind == kind; });
  if (rule == kKindLiterals.end()) return ZELT2_LITERAL::refuse();
  ZELT2_LITERAL literal = literal_of_kind(rule->rule, value, kind, generic);
  if (literal.refused || !literal.text) return literal;

  if (integer_typed(generic) && is_bit_string_kind(literal.kind)) return as_integer(literal);
  if (generic && generic->IsEnumerationType() && literal.kind == ACF_PARAM_STRING)
    return ZELT2_LITERAL::of(vhdl_unquoted(*literal.text), literal.kind);
  if (generic && generic->IsPhysicalType() && kind == ACF_PARAM_STRING) {
    const ZELT2_LITERAL physical = zelt2_classify_vhdl_text(value, generic);
    if (physical.kind == ACF_PARAM_PHYSICAL) return physical;
  }
  return literal;
}
