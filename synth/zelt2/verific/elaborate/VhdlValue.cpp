/*
 * Folds VHDL expressions of analysed designs into constant values, and works out the subtypes
 * (scalar ranges, index ranges, element and field subtypes) of type marks and indications.
 * VHDL_EVALUATOR::Value dispatches on the node kind to Literal, Name, Operation, Aggregate, Call
 * and Attribute, which recurse back through Value and through Subtype and Range; constants and
 * generics are read from the initial-value expressions VHDL_DECLARED_VALUES keeps, unless m_env
 * binds the id. Each recursive step passes through Deeper, whose counter the step restores and
 * whose bound sets m_cut, so a cyclic declaration yields an empty value instead of endless
 * recursion. A result that cannot be computed is an empty VHDL_VALUE, which each caller passes
 * upward. The free functions at the end print values as VHDL text and turn them into bit strings
 * of a subtype's width.
 */
#include "verific/elaborate/VhdlValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "verific/elaborate/BasedNumber.h"
#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlDeclaration.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// Nesting of constants in constants and of calls; deeper is a cycle.
constexpr unsigned kMaxValueNesting = 64;
// Aggregates and strings larger than this are not computed.
constexpr int64_t kMaxElements = 1 << 22;

// Time units by name, in femtoseconds.
struct TIME_UNIT {
  const char* name;
  int64_t factor;
};
constexpr TIME_UNIT kTimeUnits[] = {
    {"fs", 1},
    {"ps", 1000},
    {"ns", 1000000},
    {"us", 1000000000},
    {"ms", 1000000000000},
    {"sec", 1000000000000000},
    {"min", 60000000000000000},
    {"hr", 3600000000000000000},
};

// Linear search of kTimeUnits; a null or unknown unit gives 0, which Unit and Literal read as no
// time unit: "ns" gives 1000000, any other name nothing.
int64_t time_factor(const char* unit) {
  for (const TIME_UNIT& entry : kTimeUnits)
    if (unit && std::strcmp(entry.name, unit) == 0) return entry.factor;
  return 0;
}

// The type an alias of a type (u_unsigned) names; null for other aliases.
const VhdlIdDef* aliased_type(const VhdlIdDef* id) {
  // The static cast relies on callers passing only ALIAS ids, as base_of and WorkOutTypeSubtype
  // do; an alias of an alias is returned as is, so chains are followed by the caller's loop.
  const auto* alias = static_cast<const VhdlAliasDecl*>(id->Declaration());
  const VhdlIdDef* target = alias && alias->Target() ? alias->Target()->ResolvedId() : nullptr;
  return target && (target->IsType() || target->IdKind() == VhdlIdKind::ALIAS) ? target : nullptr;
}

// Follows aliases and subtypes down to the base type, e.g. a subtype of a subtype of integer gives
// integer; at most kMaxValueNesting steps, so an alias cycle gives null like any id that is not a
// type.
const VhdlIdDef* base_of(const VhdlIdDef* id) {
  for (unsigned depth = 0; id && depth < kMaxValueNesting; ++depth) {
    if (id->IdKind() == VhdlIdKind::TYPE || id->IdKind() == VhdlIdKind::GENERIC_TYPE) return id;
    if (id->IdKind() == VhdlIdKind::ALIAS) id = aliased_type(id);
    else if (id->IdKind() == VhdlIdKind::SUBTYPE) id = id->TypeMark();
    else return nullptr;
  }
  return nullptr;
}

// Null for a null id or a type that is not physical; Unit and VhdlValueText then fall back on the
// time units in femtoseconds.
const VhdlPhysicalTypeDef* physical_def(const VhdlIdDef* type) {
  const VhdlTypeDef* def = type ? type->TypeDef() : nullptr;
  return def && def->KindCode() == VhdlKind::PHYSICAL_TYPE_DEF ? static_cast<const VhdlPhysicalTypeDef*>(def)
                                                               : nullptr;
}

// Tests the type class, so every enumeration type passes, character and boolean included.
const VhdlEnumerationTypeDef* enum_def(const VhdlIdDef* type) {
  const VhdlTypeDef* def = type ? type->TypeDef() : nullptr;
  return def && def->TypeClass() == VhdlTypeClass::ENUMERATION ? static_cast<const VhdlEnumerationTypeDef*>(def)
                                                               : nullptr;
}

// Compares names exactly, so character literals must come with their quotes ("'1'"); e.g. "true"
// in boolean gives 1. Returns -1 without an enumeration type or a match, which callers read as an
// unknown position.
int64_t literal_position(const VhdlIdDef* type, const std::string& literal) {
  const VhdlEnumerationTypeDef* def = enum_def(type);
  if (!def) return -1;
  for (unsigned k = 0; k < def->Literals().Size(); ++k)
    if (literal == def->Literals()[k]->IdName()) return k;
  return -1;
}

// A decimal integer literal (digits, an exponent without sign or with +)
// while it fits 64 bits; false past them or for another exponent.
bool decimal_integer(const std::string& text, int64_t& integer) {
  // Worked: "25e3" splits into digits "25" and exponent "3", and three multiplications give 25000;
  // "1e-3" is refused here, so parse_number reads it as a real.
  const size_t e = text.find_first_of("eE");
  const std::string digits = text.substr(0, e);
  // At most 19 digits keeps strtoull within 64 unsigned bits; a 19-digit mantissa above INT64_MAX
  // is refused next.
  if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long mantissa = std::strtoull(digits.c_str(), nullptr, 10);
  if (mantissa > uint64_t(INT64_MAX)) return false;
  integer = int64_t(mantissa);
  if (e == std::string::npos) return true;
  std::string exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
  if (exponent.empty() || exponent.find_first_not_of("0123456789") != std::string::npos) return false;
  // Each power of ten either keeps 0 or brings the value nearer the limit:
  // the loop ends within 19 rounds whatever the exponent.
  for (size_t k = 0; k < exponent.size(); ++k)
    if (exponent[k] != '0') {
      // Counting starts at the first non-zero exponent digit, so leading zeros are skipped:
      // "1e007" multiplies seven times.
      for (unsigned long long left = std::strtoull(exponent.c_str() + k, nullptr, 10); left > 0 && integer; --left) {
        if (integer > INT64_MAX / 10) return false;
        integer *= 10;
      }
      break;
    }
  return true;
}

// A decimal or based literal ("1_000", "16#FF#", "2#1010#E2", "1.5E3"). A
// decimal literal too large for 64 bits reads as the real it writes (a
// real generic's value may be written without a point); a value past the
// reals' range, or a based integer past 64 bits, is none.
bool parse_number(const std::string& written, bool& is_real, int64_t& integer, double& real) {
  // Underscores are dropped first, so "1_000" reads as 1000 and "16#F_F#" reaches ReadBasedNumber
  // as "16#FF#".
  std::string text;
  for (char c : written)
    if (c != '_') text += c;
  // VHDL allows ':' in place of '#' in based literals, so either marks one; only those go to
  // ReadBasedNumber.
  const size_t hash = text.find_first_of("#:");
  is_real = false;
  if (hash == std::string::npos) {
    // A point, a negative exponent or a mantissa past INT64_MAX makes a real: "1e-3" gives 0.001
    // and "99999999999999999999" gives 1e20.
    is_real = text.find('.') != std::string::npos || !decimal_integer(text, integer);
    if (is_real) real = std::strtod(text.c_str(), nullptr);
    // strtod overflows to infinity for e.g. "1e400", which isfinite refuses.
    return !is_real || std::isfinite(real);
  }
  return ReadBasedNumber(text, is_real, integer, real);
}

// The bits of a bit-string literal (x"F0", 8ux"1", b"1010", o"7", d"12").
bool bit_string(const std::string& written, std::string& bits) {
  // Worked: 8ux"1" has length 8, prefix "ux" (unsigned, hex) and digits "1", giving "0001" and,
  // padded, "00000001"; 6sx"F" extends "1111" with its leading 1 to "111111"; 4x"F0" keeps the low
  // four bits of "11110000", "0000".
  const size_t quote = written.find('"');
  // A character must follow the quote; the last character is taken as the closing quote and left
  // out of the digits.
  if (quote == std::string::npos || written.size() < quote + 2) return false;
  std::string prefix = Strings::ToLower(written.substr(0, quote));
  std::string digits;
  for (size_t k = quote + 1; k + 1 < written.size(); ++k)
    if (written[k] != '_') digits += written[k];
  size_t at = 0;
  while (at < prefix.size() && std::isdigit(static_cast<unsigned char>(prefix[at]))) ++at;
  // Decimal digits before the base letter give the length; -1 marks none, leaving the digits' own
  // width.
  const long length = at ? std::strtol(prefix.substr(0, at).c_str(), nullptr, 10) : -1;
  prefix = prefix.substr(at);
  bool is_signed = false;
  if (!prefix.empty() && (prefix[0] == 's' || prefix[0] == 'u')) {
    is_signed = prefix[0] == 's';
    prefix.erase(0, 1);
  }
  bits.clear();
  // A decimal bit string converts the whole number at once, MSB first: d"12" gives "1100", and
  // d"0" or no digits give "0".
  if (prefix == "d") {
    unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
    while (value) {
      bits.insert(bits.begin(), char('0' + (value & 1)));
      value >>= 1;
    }
    if (bits.empty()) bits = "0";
  } else {
    // Each digit takes per bits, MSB first; a base letter other than x, o or b (after any s or u)
    // is refused.
    const unsigned per = prefix == "x" ? 4 : prefix == "o" ? 3 : prefix == "b" ? 1 : 0;
    if (!per) return false;
    for (char c : digits) {
      const char l = char(std::tolower(static_cast<unsigned char>(c)));
      const int digit = l >= '0' && l <= '9' ? l - '0' : l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
      if (digit < 0 || digit >= (1 << per)) {
        // A meta value stands, as written, for every bit of its digit: 'Z'
        // is a std_logic value, 'z' is none.
        bits.append(per, c);
        continue;
      }
      for (int b = int(per) - 1; b >= 0; --b) bits += char('0' + ((digit >> b) & 1));
    }
  }
  // A longer result loses its leading bits; a shorter one is padded on the left with zeros or,
  // when signed, with its own leading bit.
  if (length >= 0) {
    if (long(bits.size()) > length) {
      bits = bits.substr(bits.size() - size_t(length));
    } else {
      const char fill = is_signed && !bits.empty() ? bits[0] : '0';
      bits.insert(bits.begin(), size_t(length) - bits.size(), fill);
    }
  }
  return true;
}

// Reads the bits MSB first; known only for 1 to 63 characters all '0' or '1' (any other character
// adds 0 and clears known). Signed with a leading 1 subtracts 2^n: "1110" gives 14 - 16 = -2.
int64_t bits_value(const std::string& bits, bool is_signed, bool& known) {
  known = !bits.empty() && bits.size() <= 63;
  int64_t value = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') known = false;
    value = value * 2 + (c == '1');
  }
  if (is_signed && !bits.empty() && bits[0] == '1' && bits.size() < 64) value -= int64_t(1) << bits.size();
  return value;
}

// The low width bits of value in two's complement, MSB first: to_bits(5, 4) is "0101", to_bits(-1,
// 4) is "1111"; positions past 64 stay '0'.
std::string to_bits(int64_t value, unsigned width) {
  std::string bits(width, '0');
  for (unsigned k = 0; k < width && k < 64; ++k) bits[width - 1 - k] = char('0' + ((uint64_t(value) >> k) & 1));
  return bits;
}

// Matches base type names only, so callers pass a base: std_logic reaches here as std_ulogic
// through base_of.
bool is_std_logic_like(const VhdlIdDef* type) {
  return type && (std::strcmp(type->IdName(), "std_ulogic") == 0 || std::strcmp(type->IdName(), "bit") == 0);
}

}  // namespace

// ---------------------------------------------------------------- values

VHDL_VALUE VHDL_VALUE::Integer(int64_t value) {
  VHDL_VALUE v;
  v.kind = INTEGER;
  v.integer = value;
  return v;
}

VHDL_VALUE VHDL_VALUE::Real(double value) {
  VHDL_VALUE v;
  v.kind = REAL;
  v.real = value;
  return v;
}

// integer holds the literal's position in its type, or -1 when unknown; ordering comparisons and
// bit encodings need it, equality looks only at literal.
VHDL_VALUE VHDL_VALUE::Enum(const std::string& literal, int64_t position, const VhdlIdDef* type) {
  VHDL_VALUE v;
  v.kind = ENUM;
  v.literal = literal;
  v.integer = position;
  v.type = type;
  return v;
}

// Boolean values carry no type; their positions follow boolean's false, true order.
VHDL_VALUE VHDL_VALUE::Boolean(bool value) { return Enum(value ? "true" : "false", value ? 1 : 0, nullptr); }

// The compact array form: the characters sit in literal with elements empty, left 1 and right the
// length, as a string's default index; Unpack turns it into elements.
VHDL_VALUE VHDL_VALUE::Chars(const std::string& text, const VhdlIdDef* type) {
  VHDL_VALUE v;
  v.kind = ARRAY;
  v.type = type;
  v.left = 1;
  v.right = int64_t(text.size());
  v.literal = text;
  return v;
}

// A compact array gives literal as is; an unpacked one only when every element is a character
// literal such as "'1'", taking its middle character, so ('1', '0') gives "10" while an element
// true gives false.
bool VHDL_VALUE::AsChars(std::string& out) const {
  if (kind != ARRAY) return false;
  if (elements.empty()) {
    out = literal;
    return true;
  }
  out.clear();
  out.reserve(elements.size());
  for (const VHDL_VALUE& element : elements) {
    if (element.kind != ENUM || element.literal.size() != 3 || element.literal[0] != '\'') return false;
    out += element.literal[1];
  }
  return true;
}

// Compact arrays count characters; unpacked arrays and records count their elements.
size_t VHDL_VALUE::Size() const { return kind == ARRAY && elements.empty() ? literal.size() : elements.size(); }

// position must be below Size(); from the compact form a character literal is built with unknown
// position and no type, e.g. literal "10" at position 0 gives "'1'".
VHDL_VALUE VHDL_VALUE::Element(size_t position) const {
  if (!elements.empty()) return elements[position];
  return Enum(std::string("'") + literal[position] + "'", -1, nullptr);
}

// Needed before elements are replaced one by one; clearing literal afterwards makes Size and
// Element read only the elements.
void VHDL_VALUE::Unpack() {
  if (kind != ARRAY || !elements.empty()) return;
  std::vector<VHDL_VALUE> made;
  made.reserve(literal.size());
  for (size_t k = 0; k < literal.size(); ++k) made.push_back(Element(k));
  elements = std::move(made);
  literal.clear();
}

// Content alone is compared, not bounds or types: ENUM compares literals, not positions; two
// compact arrays compare their characters, mixed forms go element by element through Element's
// character literals.
bool VHDL_VALUE::operator==(const VHDL_VALUE& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    // An unknown value equals nothing, not even another unknown.
    case NONE: return false;
    case INTEGER:
    case PHYSICAL: return integer == other.integer;
    case REAL: return real == other.real;
    case ENUM: return literal == other.literal;
    case ARRAY:
      if (elements.empty() && other.elements.empty()) return literal == other.literal;
      if (Size() != other.Size()) return false;
      for (size_t k = 0; k < Size(); ++k)
        if (!(Element(k) == other.Element(k))) return false;
      return true;
    // Records compare their element vectors, which applies this operator field by field.
    case RECORD: return elements == other.elements;
  }
  return false;
}

// ---------------------------------------------------------------- subtypes

bool VHDL_SUBTYPE::IsArray() const { return base && base->IsArrayType(); }
bool VHDL_SUBTYPE::IsRecord() const { return base && base->IsRecordType(); }
bool VHDL_SUBTYPE::IsEnum() const { return base && base->IsEnumerationType(); }
bool VHDL_SUBTYPE::IsInteger() const { return base && base->IsIntegerType(); }
bool VHDL_SUBTYPE::IsReal() const { return base && base->IsRealType(); }
bool VHDL_SUBTYPE::IsPhysical() const { return base && base->IsPhysicalType(); }

// Literal names in declaration order, so an index is the literal's position; empty for other
// types.
std::vector<std::string> VHDL_SUBTYPE::Literals() const {
  std::vector<std::string> out;
  if (const VhdlEnumerationTypeDef* def = enum_def(base))
    for (const VhdlIdDef* literal : def->Literals()) out.push_back(literal->IdName());
  return out;
}

std::string VHDL_SUBTYPE::BaseName() const { return base ? base->IdName() : std::string(); }
// Falls back to the base type's name when mark is null.
std::string VHDL_SUBTYPE::MarkName() const { return mark ? mark->IdName() : BaseName(); }

// Stores each object's initial-value expression, not its value: Name evaluates it at each
// reference against the id's own subtype. Objects without an initial value are left out, so their
// names read as unknown; a later entry for the same id replaces an earlier one, and nested
// packages share the same table.
void VHDL_DECLARED_VALUES::AddDeclarations(const VhdlDeclarationList& declarations) {
  // A package of many constants fills the table at once (a reserve at most
  // doubles it, so many small lists do not rehash it each).
  if (declarations.Size() > m_values.size()) m_values.reserve(m_values.size() + declarations.Size());
  for (const VhdlDeclaration* declaration : declarations) {
    if (!declaration) continue;
    if (declaration->KindCode() == VhdlKind::OBJECT_DECL) {
      const auto* object = static_cast<const VhdlObjectDecl*>(declaration);
      if (!object->InitialValue()) continue;
      for (const VhdlIdDef* id : object->Ids()) m_values[id] = object->InitialValue();
    } else if (declaration->KindCode() == VhdlKind::NESTED_PACKAGE) {
      AddDeclarations(static_cast<const VhdlNestedPackage*>(declaration)->Declarations());
    }
  }
}

// One level deeper; false (and the result cut) past the nesting bound.
bool VHDL_EVALUATOR::Deeper() {
  // Each caller that gets true must undo it with --m_depth before returning; on false the counter
  // is already back, so the caller returns at once without decrementing.
  if (++m_depth <= kMaxValueNesting) return true;
  --m_depth;
  m_cut = true;
  return false;
}

// With m_keep_type_subtypes on, each type id's subtype is worked out once and kept by id.
VHDL_SUBTYPE VHDL_EVALUATOR::TypeSubtype(const VhdlIdDef* type) {
  if (!m_keep_type_subtypes) return WorkOutTypeSubtype(type);
  if (auto kept = m_type_subtypes.find(type); kept != m_type_subtypes.end()) return kept->second;
  // m_cut is cleared around the work so only a cut inside it is seen: a subtype cut short by the
  // nesting bound may come out whole from a shallower depth, so it is not kept; the outer flag is
  // then restored.
  const bool cut = std::exchange(m_cut, false);
  VHDL_SUBTYPE subtype = WorkOutTypeSubtype(type);
  if (!m_cut) m_type_subtypes.emplace(type, subtype);
  m_cut = m_cut || cut;
  return subtype;
}

// Without a base (no type, or an alias cycle) or past the nesting bound the result carries only
// mark and base.
VHDL_SUBTYPE VHDL_EVALUATOR::WorkOutTypeSubtype(const VhdlIdDef* type) {
  VHDL_SUBTYPE subtype;
  subtype.base = base_of(type);
  subtype.mark = type;
  if (!subtype.base || !Deeper()) return subtype;
  // An alias takes its target's subtype under its own mark; a subtype with an indication takes the
  // indication's constraints, so subtype byte is integer range 0 to 255 gives range 0 to 255.
  if (type->IdKind() == VhdlIdKind::ALIAS) {
    subtype = TypeSubtype(aliased_type(type));
    subtype.mark = type;
    --m_depth;
    return subtype;
  }
  if (type->IdKind() == VhdlIdKind::SUBTYPE && type->SubtypeIndication()) {
    subtype = Subtype(type->SubtypeIndication());
    subtype.mark = type;
    --m_depth;
    return subtype;
  }
  const VhdlTypeDef* def = subtype.base->TypeDef();
  // A type without a definition falls to default and keeps no range.
  switch (def ? def->TypeClass() : VhdlTypeClass::ACCESS) {
    case VhdlTypeClass::ENUMERATION: {
      const auto* e = static_cast<const VhdlEnumerationTypeDef*>(def);
      // Enumeration ranges are positions: boolean gives 0 to 1 ascending.
      subtype.range = VHDL_RANGE::Of(0, int64_t(e->Literals().Size()) - 1, true);
      break;
    }
    case VhdlTypeClass::INTEGER:
    case VhdlTypeClass::PHYSICAL:
      subtype.range = Range(def->TypeClass() == VhdlTypeClass::INTEGER
                                ? static_cast<const VhdlRangeTypeDef*>(def)->Range()
                                : static_cast<const VhdlPhysicalTypeDef*>(def)->Range());
      break;
    case VhdlTypeClass::ARRAY: {
      const auto* array = static_cast<const VhdlArrayTypeDef*>(def);
      // An unconstrained array keeps one unknown range per dimension, so the dimension count stays
      // right for attributes and aggregates.
      for (const VhdlDiscreteRange* index : array->IndexRanges())
        subtype.index.push_back(array->IsConstrained() ? Range(index) : VHDL_RANGE{});
      if (array->ElementSubtype())
        subtype.element = std::make_shared<VHDL_SUBTYPE>(SubtypeOf(array->ElementSubtype()));
      // A written element subtype indication replaces the element subtype taken from
      // ElementSubtype, so its constraints apply.
      if (array->ElementSubtypeIndication() && array->ElementSubtypeIndication()->KindCode() == VhdlKind::SUBTYPE_INDICATION)
        subtype.element = std::make_shared<VHDL_SUBTYPE>(Subtype(array->ElementSubtypeIndication()));
      break;
    }
    case VhdlTypeClass::RECORD:
      // Fields keep declaration order, which positional record aggregates and VhdlValueBits rely
      // on.
      for (const VhdlIdDef* field : static_cast<const VhdlRecordTypeDef*>(def)->Elements())
        subtype.fields.push_back({field->IdName(), SubtypeOf(field), field});
      break;
    default: break;
  }
  --m_depth;
  return subtype;
}

// Applies an indication's constraints to its type mark's subtype: a range constraint (unless
// written as a keyword) replaces range, an index constraint replaces every index range.
void VHDL_EVALUATOR::Constrain(VHDL_SUBTYPE& subtype, const VhdlSubtypeIndication* indication) {
  if (const VhdlDiscreteRange* range = indication->RangeConstraint()) {
    if (range->KindCode() != VhdlKind::KEYWORD_VALUE) subtype.range = Range(range);
  }
  if (const VhdlRangeList* index = indication->IndexConstraint()) {
    subtype.index.clear();
    for (const VhdlDiscreteRange* r : *index) subtype.index.push_back(Range(r));
  }
  // The element subtype is copied before its index ranges are replaced, since the shared pointer
  // may also belong to a kept type subtype.
  if (const VhdlRangeList* element = indication->ElementConstraint(); element && subtype.element) {
    VHDL_SUBTYPE inner = *subtype.element;
    inner.index.clear();
    for (const VhdlDiscreteRange* r : *element) inner.index.push_back(Range(r));
    subtype.element = std::make_shared<VHDL_SUBTYPE>(inner);
  }
}

// The type mark's subtype, then the indication's constraints; empty for a null indication or past
// the nesting bound.
VHDL_SUBTYPE VHDL_EVALUATOR::Subtype(const VhdlSubtypeIndication* indication) {
  if (!indication || !Deeper()) return {};
  VHDL_SUBTYPE subtype = TypeSubtype(indication->TypeMark());
  Constrain(subtype, indication);
  --m_depth;
  return subtype;
}

// Types give their own subtype; objects prefer their written indication, so a constant declared
// std_logic_vector(7 downto 0) gets that index range, else the subtype of their type.
VHDL_SUBTYPE VHDL_EVALUATOR::SubtypeOf(const VhdlIdDef* id) {
  if (!id) return {};
  if (id->IsType()) return TypeSubtype(id);
  if (const VhdlSubtypeIndication* indication = id->SubtypeIndication()) return Subtype(indication);
  return TypeSubtype(id->Type());
}

// ---------------------------------------------------------------- ranges

VHDL_RANGE VHDL_EVALUATOR::RangeOfName(const VhdlExpression* name) {
  // Handles 'range and 'reverse_range with an optional 1-based dimension argument, other attribute
  // names giving an unknown range, and plain type names used as a discrete range (for i in
  // natural).
  if (!name) return {};
  if (name->KindCode() == VhdlKind::ATTRIBUTE_NAME) {
    const auto* attribute = static_cast<const VhdlAttributeName*>(name);
    const std::string what = Strings::ToLower(attribute->Attribute() ? attribute->Attribute() : "");
    if (what != "range" && what != "reverse_range") return {};
    unsigned dimension = 0;
    // A missing argument, a non-integer one or one below 1 leaves the first dimension.
    if (attribute->Argument()) {
      const VHDL_VALUE n = Value(attribute->Argument());
      if (n.kind == VHDL_VALUE::INTEGER && n.integer >= 1) dimension = unsigned(n.integer - 1);
    }
    VHDL_RANGE range;
    const VhdlExpression* prefix = attribute->Prefix();
    const VhdlIdDef* id = prefix ? prefix->ResolvedId() : nullptr;
    // A type prefix gives its declared index range or scalar range; an object prefix its declared
    // index range, falling back on its computed value's bounds when that range is unknown, as for
    // a constant of an unconstrained type.
    if (id && id->IsType()) {
      const VHDL_SUBTYPE subtype = TypeSubtype(id);
      range = subtype.IsArray() ? (dimension < subtype.index.size() ? subtype.index[dimension] : VHDL_RANGE{})
                                : subtype.range;
    } else {
      VHDL_SUBTYPE subtype = id ? SubtypeOf(id) : VHDL_SUBTYPE{};
      if (dimension < subtype.index.size() && subtype.index[dimension].known) {
        range = subtype.index[dimension];
      } else {
        const VHDL_VALUE value = Value(prefix);
        if (value.kind == VHDL_VALUE::ARRAY) range = VHDL_RANGE::Of(value.left, value.right, value.ascending);
      }
    }
    // 7 downto 0 reversed is 0 to 7.
    if (what == "reverse_range" && range.known) range = VHDL_RANGE::Of(range.right, range.left, !range.ascending);
    return range;
  }
  const VhdlIdDef* id = name->ResolvedId();
  if (id && id->IsType()) {
    const VHDL_SUBTYPE subtype = TypeSubtype(id);
    return subtype.range;
  }
  return {};
}

// Explicit ranges evaluate both bounds; named ranges, subtype indications and any other node go
// through RangeOfName or Subtype.
VHDL_RANGE VHDL_EVALUATOR::Range(const VhdlDiscreteRange* range) {
  if (!range) return {};
  switch (range->KindCode()) {
    case VhdlKind::RANGE: {
      const auto* r = static_cast<const VhdlRange*>(range);
      const VHDL_VALUE left = Value(r->LeftExpression()), right = Value(r->RightExpression());
      // A bound counts by its integer or its enumeration position; a real bound, or an enumeration
      // literal of unknown position, makes the range unknown.
      auto position = [](const VHDL_VALUE& v, int64_t& out) {
        if (v.kind == VHDL_VALUE::INTEGER || v.kind == VHDL_VALUE::PHYSICAL) out = v.integer;
        else if (v.kind == VHDL_VALUE::ENUM && v.integer >= 0) out = v.integer;
        else return false;
        return true;
      };
      int64_t l = 0, rr = 0;
      if (!position(left, l) || !position(right, rr)) return {};
      // The direction comes from to or downto, not from the bounds' order: 0 downto 7 keeps left 0
      // and right 7, descending.
      return VHDL_RANGE::Of(l, rr, !r->IsDownto());
    }
    case VhdlKind::NAMED_RANGE: return RangeOfName(static_cast<const VhdlNamedRange*>(range)->Name());
    case VhdlKind::SUBTYPE_INDICATION: {
      const VHDL_SUBTYPE subtype = Subtype(static_cast<const VhdlSubtypeIndication*>(range));
      return subtype.range;
    }
    default: return RangeOfName(range);
  }
}

// Completes a range with one uncomputable bound from the other and a known length: x downto 0 with
// length 8 has span -7, so left is 0 + 7 = 7. Known ranges, other kinds and lengths below 1 come
// back as Range gave them.
VHDL_RANGE VHDL_EVALUATOR::RangeOfLength(const VhdlDiscreteRange* range, int64_t length) {
  const VHDL_RANGE known = Range(range);
  if (known.known || !range || range->KindCode() != VhdlKind::RANGE || length < 1) return known;
  const auto* r = static_cast<const VhdlRange*>(range);
  const VHDL_VALUE left = Value(r->LeftExpression()), right = Value(r->RightExpression());
  const bool ascending = !r->IsDownto();
  const int64_t span = ascending ? length - 1 : 1 - length;  // right - left
  if (left.kind == VHDL_VALUE::INTEGER) return VHDL_RANGE::Of(left.integer, left.integer + span, ascending);
  if (right.kind == VHDL_VALUE::INTEGER) return VHDL_RANGE::Of(right.integer - span, right.integer, ascending);
  return known;
}

// ---------------------------------------------------------------- values

VHDL_VALUE VHDL_EVALUATOR::Value(const VhdlExpression* e, const VHDL_SUBTYPE* target) {
  // target is the subtype the context expects, or null; it picks the type of overloaded and string
  // literals and shapes aggregates. The depth taken here is restored before the array typing
  // below.
  if (!e || !Deeper()) return {};
  VHDL_VALUE value;
  switch (e->KindCode()) {
    case VhdlKind::LITERAL:
    case VhdlKind::PHYSICAL_LITERAL: value = Literal(e, target); break;
    case VhdlKind::SIMPLE_NAME:
    case VhdlKind::SELECTED_NAME: value = Name(e, target); break;
    case VhdlKind::OPERATION: value = Operation(e, target); break;
    case VhdlKind::AGGREGATE: value = Aggregate(e, target); break;
    case VhdlKind::INDEXED_NAME: value = Call(e, target); break;
    case VhdlKind::ATTRIBUTE_NAME: value = Attribute(e); break;
    case VhdlKind::QUALIFIED_EXPRESSION: {
      const auto* q = static_cast<const VhdlQualifiedExpression*>(e);
      // A qualified expression's mark becomes the operand's target; an unresolved mark leaves the
      // outer target.
      const VhdlIdDef* mark = q->TypeMarkName() ? q->TypeMarkName()->ResolvedId() : nullptr;
      const VHDL_SUBTYPE subtype = SubtypeOf(mark);
      value = Value(q->Operand(), mark ? &subtype : target);
      break;
    }
    case VhdlKind::ASSOCIATION: value = Value(static_cast<const VhdlAssociation*>(e)->Actual(), target); break;
    default: break;
  }
  --m_depth;
  // An array left untyped by its own expression takes the target's base, e.g. a string literal
  // given to a std_logic_vector constant.
  if (value.kind == VHDL_VALUE::ARRAY && target && target->IsArray() && !value.type) value.type = target->base;
  return value;
}

VHDL_VALUE VHDL_EVALUATOR::Literal(const VhdlExpression* e, const VHDL_SUBTYPE* target) {
  // A physical literal is its number times the unit's factor, a real number being rounded: 1.5 ns
  // gives 1500000 fs. Without a physical target the unit is looked up among the time units.
  if (e->KindCode() == VhdlKind::PHYSICAL_LITERAL) {
    const auto* p = static_cast<const VhdlPhysicalLiteral*>(e);
    const VHDL_VALUE number = Literal(p->Value(), nullptr);
    VHDL_VALUE v = Unit(target && target->IsPhysical() ? target->base : nullptr, p->Unit());
    const int64_t factor = v.integer;
    // A factor of 0 means the unit was not found.
    if (!factor) return {};
    v.integer = number.kind == VHDL_VALUE::REAL ? int64_t(std::llround(number.real * double(factor)))
                                                : number.integer * factor;
    return v;
  }
  const auto* literal = static_cast<const VhdlLiteral*>(e);
  const std::string text = literal->Text() ? literal->Text() : "";
  switch (literal->LiteralKind()) {
    case VhdlLiteralKind::INTEGER:
    case VhdlLiteralKind::REAL:
    case VhdlLiteralKind::BASED: {
      bool is_real = false;
      int64_t integer = 0;
      double real = 0;
      if (!parse_number(text, is_real, integer, real)) return {};
      return is_real ? VHDL_VALUE::Real(real) : VHDL_VALUE::Integer(integer);
    }
    case VhdlLiteralKind::CHARACTER: {
      // The character literal keeps its quotes ("'1'"); it gets a type only when the target is an
      // enumeration, and a position only when that type holds it.
      const VhdlIdDef* type = target && target->IsEnum() ? target->base : nullptr;
      return VHDL_VALUE::Enum(text, literal_position(type, text), type);
    }
    case VhdlLiteralKind::STRING: {
      if (text.size() < 2) return {};
      std::string chars;
      for (size_t k = 1; k + 1 < text.size(); ++k) {
        chars += text[k];
        // A doubled quote stands for one: the literal "a""b" gives a"b. The k + 2 test keeps the
        // closing quote from pairing with the last inner quote.
        if (text[k] == '"' && k + 2 < text.size() && text[k + 1] == '"') ++k;
      }
      return VHDL_VALUE::Chars(chars, target && target->IsArray() ? target->base : nullptr);
    }
    case VhdlLiteralKind::BIT_STRING: {
      std::string bits;
      if (!bit_string(text, bits)) return {};
      // A bit string becomes a compact character array of its bits, meta values such as Z kept as
      // written.
      return VHDL_VALUE::Chars(bits, target && target->IsArray() ? target->base : nullptr);
    }
    default: return {};
  }
}

VHDL_VALUE VHDL_EVALUATOR::Unit(const VhdlIdDef* type, const char* unit) {
  // Returns the unit's factor as a PHYSICAL value. Without a physical type definition only
  // kTimeUnits count, with factors in femtoseconds and no type.
  const VhdlPhysicalTypeDef* def = physical_def(type);
  if (!def) {
    VHDL_VALUE v;
    v.kind = VHDL_VALUE::PHYSICAL;
    v.integer = time_factor(unit);
    return v.integer ? v : VHDL_VALUE{};
  }
  const VhdlIdList& units = def->Units();
  // The first unit is the primary unit, worth 1; each other unit evaluates its declared value
  // against the type, which recurses through the unit it is written in: u2 = 1000 u1 and u3 = 10
  // u2 give u3 a factor of 10000.
  for (unsigned k = 0; unit && k < units.Size(); ++k) {
    if (std::strcmp(units[k]->IdName(), unit) != 0) continue;
    VHDL_VALUE v;
    if (k == 0 || k >= def->UnitValues().Size()) {
      v.kind = VHDL_VALUE::PHYSICAL;
      v.integer = 1;
    } else {
      VHDL_SUBTYPE subtype;
      subtype.base = type;
      v = Value(def->UnitValues()[k], &subtype);
    }
    // A unit whose value is not a positive physical amount is refused.
    if (v.kind != VHDL_VALUE::PHYSICAL || v.integer <= 0) return {};
    // Time's values are in femtoseconds and written in its units; other
    // types' in their primary unit.
    v.type = std::strcmp(units[0]->IdName(), "fs") == 0 ? nullptr : type;
    return v;
  }
  return {};
}

VHDL_VALUE VHDL_EVALUATOR::Name(const VhdlExpression* e, const VHDL_SUBTYPE* target) {
  const VhdlIdDef* id = e->ResolvedId();
  if (!id) {
    // Names the analysis left to the context: a physical unit, true and false.
    const char* designator = e->Designator();
    // Unit reports a missed unit with integer 0, so a nonzero integer means the designator names
    // one.
    if (VHDL_VALUE unit = Unit(target && target->IsPhysical() ? target->base : nullptr, designator); unit.integer)
      return unit;
    if (designator && (std::strcmp(designator, "true") == 0 || std::strcmp(designator, "false") == 0))
      return VHDL_VALUE::Boolean(designator[0] == 't');
    // A literal of the type the context expects (a text parsed on its own).
    if (designator && target && target->IsEnum()) {
      // The designator is lowered before the match, so an identifier written in upper case still
      // finds its literal.
      const std::string literal = Strings::ToLower(designator);
      const int64_t position = literal_position(target->base, literal);
      if (position >= 0) return VHDL_VALUE::Enum(literal, position, target->base);
    }
    return {};
  }
  // A value bound in m_env takes precedence over any declaration of the id.
  if (const VHDL_VALUE* found = m_env.Find(id)) return *found;
  switch (id->IdKind()) {
    case VhdlIdKind::ENUMERATION_LITERAL: {
      // An overloaded literal ('1' of std_ulogic and of bit): the context's
      // type decides.
      const VhdlIdDef* type = base_of(id->Type());
      if (target && target->IsEnum() && literal_position(target->base, id->IdName()) >= 0) type = target->base;
      return VHDL_VALUE::Enum(id->IdName(), literal_position(type, id->IdName()), type);
    }
    case VhdlIdKind::PHYSICAL_UNIT: return Unit(base_of(id->Type()), id->IdName());
    case VhdlIdKind::CONSTANT:
    case VhdlIdKind::GENERIC: {
      // The declared initial-value expression is evaluated afresh at each reference, with the id's
      // subtype as target. A string of the declared length takes the declared bounds: "10101010"
      // for std_logic_vector(7 downto 0) reads as 7 downto 0 instead of 1 to 8.
      const VhdlExpression* value = m_declared.Find(id);
      if (!value) return {};
      const VHDL_SUBTYPE subtype = SubtypeOf(id);
      VHDL_VALUE v = Value(value, &subtype);
      if (v.kind == VHDL_VALUE::ARRAY && !subtype.index.empty() && subtype.index[0].known &&
          subtype.index[0].Length() == int64_t(v.Size())) {
        v.left = subtype.index[0].left;
        v.right = subtype.index[0].right;
        v.ascending = subtype.index[0].ascending;
      }
      return v;
    }
    case VhdlIdKind::FUNCTION: return Call(e, target);
    default: return {};
  }
}

namespace {

// Integers and physicals compare by integer, only within the same kind; reals by value;
// enumerations by literal for = and /= and by position for the others, which needs both positions
// known; arrays only for = and /=, by content. Other pairs give an unknown value.
VHDL_VALUE compare(VhdlToken op, const VHDL_VALUE& a, const VHDL_VALUE& b) {
  int order = 0;
  if ((a.kind == VHDL_VALUE::INTEGER || a.kind == VHDL_VALUE::PHYSICAL) && a.kind == b.kind) {
    order = a.integer < b.integer ? -1 : a.integer > b.integer;
  } else if (a.kind == VHDL_VALUE::REAL && b.kind == VHDL_VALUE::REAL) {
    order = a.real < b.real ? -1 : a.real > b.real;
  } else if (a.kind == VHDL_VALUE::ENUM && b.kind == VHDL_VALUE::ENUM) {
    if (op == VT_EQ || op == VT_NE) order = a.literal == b.literal ? 0 : 1;
    else if (a.integer >= 0 && b.integer >= 0) order = a.integer < b.integer ? -1 : a.integer > b.integer;
    else return {};
  } else if (a.kind == VHDL_VALUE::ARRAY && b.kind == VHDL_VALUE::ARRAY && (op == VT_EQ || op == VT_NE)) {
    order = a == b ? 0 : 1;
  } else {
    return {};
  }
  switch (op) {
    case VT_EQ: return VHDL_VALUE::Boolean(order == 0);
    case VT_NE: return VHDL_VALUE::Boolean(order != 0);
    case VT_LT: return VHDL_VALUE::Boolean(order < 0);
    case VT_LE: return VHDL_VALUE::Boolean(order <= 0);
    case VT_GT: return VHDL_VALUE::Boolean(order > 0);
    case VT_GE: return VHDL_VALUE::Boolean(order >= 0);
    default: return {};
  }
}

// Logical operators on booleans, bits and arrays of them.
bool logic_bit(VhdlToken op, bool a, bool b) {
  switch (op) {
    case VT_AND: return a && b;
    case VT_OR: return a || b;
    case VT_XOR: return a != b;
    case VT_NAND: return !(a && b);
    case VT_NOR: return !(a || b);
    case VT_XNOR: return a == b;
    default: return false;
  }
}

// known is set for any enumeration value; only true, '1' and 'H' read as true, every other literal
// as false.
bool truth(const VHDL_VALUE& v, bool& known) {
  known = v.kind == VHDL_VALUE::ENUM;
  return v.literal == "true" || v.literal == "'1'" || v.literal == "'H'";
}

// Keeps the operand's family: a boolean gives a boolean, anything else a bit literal of like's
// type with unknown position, e.g. 'L' and '1' gives '0'.
VHDL_VALUE with_truth(const VHDL_VALUE& like, bool value) {
  if (like.literal == "true" || like.literal == "false") return VHDL_VALUE::Boolean(value);
  return VHDL_VALUE::Enum(value ? "'1'" : "'0'", -1, like.type);
}

VHDL_VALUE logic(VhdlToken op, const VHDL_VALUE& a, const VHDL_VALUE& b) {
  // Arrays combine element by element and need equal sizes; the result keeps a's bounds and type.
  // One element that does not combine makes the whole unknown.
  if (a.kind == VHDL_VALUE::ARRAY && b.kind == VHDL_VALUE::ARRAY) {
    if (a.Size() != b.Size()) return {};
    VHDL_VALUE out = a;
    out.Unpack();
    for (size_t k = 0; k < out.elements.size(); ++k) {
      out.elements[k] = logic(op, out.elements[k], b.Element(k));
      if (!out.elements[k].Known()) return {};
    }
    return out;
  }
  bool known_a = false, known_b = false;
  const bool x = truth(a, known_a), y = truth(b, known_b);
  if (!known_a || !known_b) return {};
  return with_truth(a, logic_bit(op, x, y));
}

// Repeated multiplication of at most 64 rounds; an exponent of 0 or less gives 1, and power(2, 10)
// is 1024.
int64_t power(int64_t base, int64_t exponent) {
  int64_t out = 1;
  for (int64_t k = 0; k < exponent && k < 64; ++k) out *= base;
  return out;
}

VHDL_VALUE arithmetic(VhdlToken op, const VHDL_VALUE& a, const VHDL_VALUE& b) {
  // Reals fold only with reals, except real ** integer through std::pow.
  if (a.kind == VHDL_VALUE::REAL || b.kind == VHDL_VALUE::REAL) {
    if (op == VT_POWER && a.kind == VHDL_VALUE::REAL && b.kind == VHDL_VALUE::INTEGER)
      return VHDL_VALUE::Real(std::pow(a.real, double(b.integer)));
    if (a.kind != VHDL_VALUE::REAL || b.kind != VHDL_VALUE::REAL) {
      // Physical times real, integer times real are not folded here.
      return {};
    }
    switch (op) {
      case VT_PLUS: return VHDL_VALUE::Real(a.real + b.real);
      case VT_MINUS: return VHDL_VALUE::Real(a.real - b.real);
      case VT_STAR: return VHDL_VALUE::Real(a.real * b.real);
      case VT_SLASH: return b.real != 0 ? VHDL_VALUE::Real(a.real / b.real) : VHDL_VALUE{};
      default: return {};
    }
  }
  // The rest needs integer or physical operands; the result is physical when either is, with that
  // operand's type.
  const bool phys = a.kind == VHDL_VALUE::PHYSICAL || b.kind == VHDL_VALUE::PHYSICAL;
  if ((a.kind != VHDL_VALUE::INTEGER && a.kind != VHDL_VALUE::PHYSICAL) ||
      (b.kind != VHDL_VALUE::INTEGER && b.kind != VHDL_VALUE::PHYSICAL))
    return {};
  const int64_t x = a.integer, y = b.integer;
  int64_t r = 0;
  switch (op) {
    case VT_PLUS: r = x + y; break;
    case VT_MINUS: r = x - y; break;
    case VT_STAR: r = x * y; break;
    case VT_SLASH:
      if (!y) return {};
      r = x / y;
      // Physical over physical is a plain integer: 10 ns / 2 ns is 5.
      if (a.kind == VHDL_VALUE::PHYSICAL && b.kind == VHDL_VALUE::PHYSICAL) return VHDL_VALUE::Integer(r);
      break;
    case VT_MOD:
      if (!y) return {};
      r = x % y;
      // mod takes the divisor's sign: -7 mod 3 has C++ remainder -1, whose sign differs from 3's,
      // so the result is -1 + 3 = 2.
      if (r != 0 && ((r < 0) != (y < 0))) r += y;
      break;
    case VT_REM:
      if (!y) return {};
      // rem keeps the dividend's sign, as C++ % does: -7 rem 3 is -1.
      r = x % y;
      break;
    case VT_POWER: r = power(x, y); break;
    default: return {};
  }
  VHDL_VALUE out = VHDL_VALUE::Integer(r);
  if (phys) {
    out.kind = VHDL_VALUE::PHYSICAL;
    out.type = a.kind == VHDL_VALUE::PHYSICAL ? a.type : b.type;
  }
  return out;
}

// The result is always unpacked. Its type comes from the first array operand, its left bound and
// direction from a when a is a non-empty array, else 0 ascending, and right follows from the
// count: 7 downto 4 joined with four more elements gives 7 downto 0.
VHDL_VALUE concatenate(const VHDL_VALUE& a, const VHDL_VALUE& b) {
  VHDL_VALUE out;
  out.kind = VHDL_VALUE::ARRAY;
  out.type = a.kind == VHDL_VALUE::ARRAY ? a.type : b.type;
  auto add = [&](const VHDL_VALUE& v) {
    // A non-array operand is one element, as in s & '1'.
    if (v.kind != VHDL_VALUE::ARRAY) return out.elements.push_back(v);
    for (size_t k = 0; k < v.Size(); ++k) out.elements.push_back(v.Element(k));
  };
  add(a);
  add(b);
  if (a.kind == VHDL_VALUE::ARRAY && a.Size()) {
    out.left = a.left;
    out.ascending = a.ascending;
  } else {
    out.left = 0;
    out.ascending = true;
  }
  const int64_t n = int64_t(out.elements.size());
  out.right = out.ascending ? out.left + n - 1 : out.left - n + 1;
  return out;
}

}  // namespace

VHDL_VALUE VHDL_EVALUATOR::Operation(const VhdlExpression* e, const VHDL_SUBTYPE* target) {
  const auto* operation = static_cast<const VhdlOperation*>(e);
  const VhdlToken op = operation->Operator();
  // No left operand means a unary operator; the operand takes the whole target.
  if (!operation->Left()) {
    const VHDL_VALUE v = Value(operation->Right(), target);
    switch (op) {
      case VT_MINUS:
        // Negation keeps a physical value's kind and type.
        if (v.kind == VHDL_VALUE::INTEGER || v.kind == VHDL_VALUE::PHYSICAL) {
          VHDL_VALUE out = v;
          out.integer = -v.integer;
          return out;
        }
        return v.kind == VHDL_VALUE::REAL ? VHDL_VALUE::Real(-v.real) : VHDL_VALUE{};
      case VT_PLUS: return v;
      case VT_ABS:
        if (v.kind == VHDL_VALUE::INTEGER) return VHDL_VALUE::Integer(v.integer < 0 ? -v.integer : v.integer);
        return v.kind == VHDL_VALUE::REAL ? VHDL_VALUE::Real(std::fabs(v.real)) : VHDL_VALUE{};
      case VT_NOT: {
        // not inverts each element through truth, so '0' and 'L' both become '1'; an element that
        // is not an enumeration value makes the result unknown.
        if (v.kind == VHDL_VALUE::ARRAY) {
          VHDL_VALUE out = v;
          out.Unpack();
          for (VHDL_VALUE& element : out.elements) {
            bool known = false;
            const bool bit = truth(element, known);
            if (!known) return {};
            element = with_truth(element, !bit);
          }
          return out;
        }
        bool known = false;
        const bool bit = truth(v, known);
        return known ? with_truth(v, !bit) : VHDL_VALUE{};
      }
      default: return {};
    }
  }
  switch (op) {
    case VT_EQ:
    case VT_NE:
    case VT_LT:
    case VT_LE:
    case VT_GT:
    case VT_GE: {
      // The left side is evaluated without a target; an enumeration left side's type then guides
      // the right, so in c = '1' the literal takes c's type and a known position.
      const VHDL_VALUE a = Value(operation->Left());
      VHDL_SUBTYPE hint;
      hint.base = a.kind == VHDL_VALUE::ENUM ? a.type : nullptr;
      const VHDL_VALUE b = Value(operation->Right(), hint.base ? &hint : nullptr);
      return compare(op, a, b);
    }
    case VT_AND:
    case VT_OR:
    case VT_XOR:
    case VT_NAND:
    case VT_NOR:
    // Both operands get the whole target, as a logical operator's operands share its result type.
    case VT_XNOR: return logic(op, Value(operation->Left(), target), Value(operation->Right(), target));
    case VT_AMPERSAND: {
      // Each operand is first tried against the array target; one that gives nothing is retried
      // with the element subtype as target, as a single element. Results past kMaxElements
      // elements are not built.
      const VHDL_SUBTYPE* element = target && target->IsArray() ? target->element.get() : nullptr;
      VHDL_VALUE a = Value(operation->Left(), target), b = Value(operation->Right(), target);
      if (a.kind == VHDL_VALUE::NONE) a = Value(operation->Left(), element);
      if (b.kind == VHDL_VALUE::NONE) b = Value(operation->Right(), element);
      if (!a.Known() || !b.Known() || int64_t(a.Size() + b.Size()) > kMaxElements) return {};
      return concatenate(a, b);
    }
    default: return arithmetic(op, Value(operation->Left(), target), Value(operation->Right(), target));
  }
}

VHDL_VALUE VHDL_EVALUATOR::Aggregate(const VhdlExpression* e, const VHDL_SUBTYPE* target) {
  const auto& elements = static_cast<const VhdlAggregate*>(e)->Elements();
  // Whether any element is named (an association); such aggregates take the named paths below.
  const bool named_any = std::any_of(elements.begin(), elements.end(), [](const VhdlExpression* element) {
    return element && element->KindCode() == VhdlKind::ASSOCIATION;
  });
  // A parenthesised expression.
  if (elements.Size() == 1 && !named_any && !(target && (target->IsArray() || target->IsRecord())))
    return Value(elements[0], target);
  // Record aggregates: positional elements fill fields in order, a named choice sets the field of
  // that name, and others fills each field not yet known. Every field must end known, else the
  // whole is unknown.
  if (target && target->IsRecord()) {
    VHDL_VALUE out;
    out.kind = VHDL_VALUE::RECORD;
    out.type = target->base;
    out.elements.resize(target->fields.size());
    unsigned position = 0;
    for (const VhdlExpression* element : elements) {
      if (element->KindCode() != VhdlKind::ASSOCIATION) {
        if (position >= target->fields.size()) return {};
        out.elements[position] = Value(element, &target->fields[position].subtype);
        ++position;
        continue;
      }
      const auto* association = static_cast<const VhdlAssociation*>(element);
      for (const VhdlExpression* choice : association->Choices()) {
        const bool others = choice->KindCode() == VhdlKind::KEYWORD_VALUE;
        for (size_t k = 0; k < target->fields.size(); ++k) {
          if (others ? out.elements[k].Known() : !(choice->Designator() && target->fields[k].name == choice->Designator()))
            continue;
          out.elements[k] = Value(association->Actual(), &target->fields[k].subtype);
        }
      }
    }
    for (const VHDL_VALUE& field : out.elements)
      if (!field.Known()) return {};
    return out;
  }
  // Array elements take the target's element subtype, and the aggregate its first index range.
  const VHDL_SUBTYPE* element_type = target && target->IsArray() ? target->element.get() : nullptr;
  VHDL_RANGE range = target && target->IsArray() && !target->index.empty() ? target->index[0] : VHDL_RANGE{};
  // Arrays of more than one dimension: the rows are aggregates of the rest.
  VHDL_SUBTYPE row;
  // For a target of two dimensions 0 to 1 and 0 to 3, each row is evaluated against a copy of the
  // target keeping only 0 to 3.
  if (target && target->index.size() > 1) {
    row = *target;
    row.index.erase(row.index.begin());
    element_type = &row;
  }
  VHDL_VALUE out;
  out.kind = VHDL_VALUE::ARRAY;
  out.type = target ? target->base : nullptr;
  if (!named_any) {
    out.elements.reserve(elements.Size());
    for (const VhdlExpression* element : elements) out.elements.push_back(Value(element, element_type));
    // Positional aggregates keep the target's left bound and direction, else 0 upward, and right
    // follows from the element count: 8 elements for a 7 downto 0 target give 7 downto 0.
    if (!range.known) range = VHDL_RANGE::Of(0, int64_t(out.elements.size()) - 1, true);
    out.left = range.left;
    out.ascending = range.ascending;
    out.right = range.ascending ? range.left + int64_t(out.elements.size()) - 1 : range.left - int64_t(out.elements.size()) + 1;
  } else {
    // Named elements: the range is the target's, else the choices'.
    std::vector<std::pair<int64_t, VHDL_VALUE>> named;
    const VhdlExpression* others = nullptr;
    unsigned positional = 0;
    for (const VhdlExpression* element : elements) {
      if (element->KindCode() != VhdlKind::ASSOCIATION) {
        // A positional element mixed with named ones needs the target's range to know its index.
        if (!range.known) return {};
        named.emplace_back(range.ascending ? range.left + positional : range.left - positional,
                           Value(element, element_type));
        ++positional;
        continue;
      }
      const auto* association = static_cast<const VhdlAssociation*>(element);
      for (const VhdlExpression* choice : association->Choices()) {
        // others is kept and applied last, to every position no choice set.
        if (choice->KindCode() == VhdlKind::KEYWORD_VALUE) {
          others = association->Actual();
          continue;
        }
        VHDL_RANGE span;
        if (choice->KindCode() == VhdlKind::RANGE || choice->KindCode() == VhdlKind::NAMED_RANGE ||
            choice->KindCode() == VhdlKind::SUBTYPE_INDICATION) {
          span = Range(static_cast<const VhdlDiscreteRange*>(choice));
        } else {
          // A single choice is an integer or an enumeration literal of known position; anything
          // else leaves span unknown and the aggregate unknown.
          const VHDL_VALUE index = Value(choice);
          if (index.kind == VHDL_VALUE::INTEGER || (index.kind == VHDL_VALUE::ENUM && index.integer >= 0))
            span = VHDL_RANGE::Of(index.integer, index.integer, true);
        }
        if (!span.known || span.Length() > kMaxElements) return {};
        const VHDL_VALUE value = Value(association->Actual(), element_type);
        // The actual is evaluated once per choice and copied to each index of its span.
        for (int64_t k = span.Low(); k <= span.High(); ++k) named.emplace_back(k, value);
      }
    }
    if (!range.known) {
      // Without a target range the choices' lowest to highest index form an ascending range;
      // others then has nothing to size it, so that case is refused.
      if (named.empty() || others) return {};
      int64_t low = named[0].first, high = named[0].first;
      for (const auto& [index, value] : named) {
        low = std::min(low, index);
        high = std::max(high, index);
      }
      range = VHDL_RANGE::Of(low, high, true);
    }
    if (range.Length() > kMaxElements) return {};
    out.left = range.left;
    out.right = range.right;
    out.ascending = range.ascending;
    out.elements.assign(size_t(range.Length()), VHDL_VALUE{});
    for (const auto& [index, value] : named) {
      // Indices map to offsets from left along the direction, and those outside the range are
      // dropped. Worked: (0 => '1', others => '0') for 3 downto 0 puts '1' at offset 3 - 0 = 3,
      // giving '0', '0', '0', '1'.
      const int64_t at = range.ascending ? index - range.left : range.left - index;
      if (at >= 0 && at < int64_t(out.elements.size())) out.elements[size_t(at)] = value;
    }
    if (others) {
      // others is evaluated once and copied into every position still unknown.
      const VHDL_VALUE fill = Value(others, element_type);
      for (VHDL_VALUE& element : out.elements)
        if (!element.Known()) element = fill;
    }
  }
  // A position left unknown, by a missing choice or an element that does not compute, makes the
  // whole aggregate unknown.
  for (const VHDL_VALUE& element : out.elements)
    if (!element.Known()) return {};
  return out;
}

VHDL_VALUE VHDL_EVALUATOR::Call(const VhdlExpression* e, const VHDL_SUBTYPE* target) {
  // Handles type conversions, indexing and slicing of constant arrays, and a few numeric-package
  // functions by name; every other call gives an unknown value.
  if (e->KindCode() != VhdlKind::INDEXED_NAME) return {};
  const auto* call = static_cast<const VhdlIndexedName*>(e);
  const VhdlExpression* prefix = call->Prefix();
  const VhdlIdDef* id = prefix ? prefix->ResolvedId() : nullptr;
  const auto& arguments = call->Arguments();
  // argument(k) evaluates the k-th argument, unknown past the list.
  auto argument = [&](unsigned k, const VHDL_SUBTYPE* type = nullptr) {
    return k < arguments.Size() ? Value(arguments[k], type) : VHDL_VALUE{};
  };
  // A type conversion.
  if (id && id->IsType() && arguments.Size() == 1) {
    const VHDL_SUBTYPE subtype = TypeSubtype(id);
    VHDL_VALUE v = argument(0);
    if (subtype.IsInteger()) {
      // Real to integer rounds half away from zero with llround: integer(2.5) is 3, integer(-2.5)
      // is -3.
      if (v.kind == VHDL_VALUE::REAL) return VHDL_VALUE::Integer(int64_t(std::llround(v.real)));
      return v.kind == VHDL_VALUE::INTEGER ? v : VHDL_VALUE{};
    }
    if (subtype.IsReal()) {
      if (v.kind == VHDL_VALUE::INTEGER) return VHDL_VALUE::Real(double(v.integer));
      return v.kind == VHDL_VALUE::REAL ? v : VHDL_VALUE{};
    }
    // An array conversion keeps elements and bounds and only retypes the value, as unsigned(v)
    // does.
    if (subtype.IsArray() && v.kind == VHDL_VALUE::ARRAY) {
      v.type = subtype.base;
      return v;
    }
    return {};
  }
  // Indexing and slicing of a constant array.
  if (!id || id->IdKind() != VhdlIdKind::FUNCTION) {
    // When the prefix is not a function the call indexes or slices the prefix's value, which must
    // be an array computed in full, with exactly one argument.
    const VHDL_VALUE array = Value(prefix);
    if (array.kind != VHDL_VALUE::ARRAY || arguments.Size() != 1) return {};
    const VhdlExpression* index = arguments[0];
    // A slice walks its own indices and maps each to an offset from the array's left bound: 3
    // downto 0 of a 7 downto 0 array takes offsets 4 to 7. An index outside the array makes the
    // result unknown; the slice keeps its own bounds.
    if (index->KindCode() == VhdlKind::RANGE || index->KindCode() == VhdlKind::NAMED_RANGE) {
      const VHDL_RANGE slice = Range(static_cast<const VhdlDiscreteRange*>(index));
      if (!slice.known) return {};
      VHDL_VALUE out = array;
      out.elements.clear();
      out.literal.clear();
      for (int64_t k = 0; k < slice.Length(); ++k) {
        const int64_t i = slice.ascending ? slice.left + k : slice.left - k;
        const int64_t at = array.ascending ? i - array.left : array.left - i;
        if (at < 0 || at >= int64_t(array.Size())) return {};
        out.elements.push_back(array.Element(size_t(at)));
      }
      out.left = slice.left;
      out.right = slice.right;
      out.ascending = slice.ascending;
      return out;
    }
    const VHDL_VALUE i = Value(index);
    // An index is an integer or an enumeration position, mapped to an offset as a slice's indices
    // are.
    if (i.kind != VHDL_VALUE::INTEGER && !(i.kind == VHDL_VALUE::ENUM && i.integer >= 0)) return {};
    const int64_t at = array.ascending ? i.integer - array.left : array.left - i.integer;
    return at >= 0 && at < int64_t(array.Size()) ? array.Element(size_t(at)) : VHDL_VALUE{};
  }
  // The numeric packages' conversions, which generic maps and initial
  // values use most.
  const std::string name = id->IdName();
  // Only widths of 0 to 64 bits are built; to_unsigned(5, 4) gives "0101" with bounds 3 downto 0.
  if (name == "to_unsigned" || name == "to_signed") {
    const VHDL_VALUE value = argument(0), size = argument(1);
    if (value.kind != VHDL_VALUE::INTEGER || size.kind != VHDL_VALUE::INTEGER || size.integer < 0 ||
        size.integer > 64)
      return {};
    VHDL_VALUE out = VHDL_VALUE::Chars(to_bits(value.integer, unsigned(size.integer)));
    out.left = size.integer - 1;
    out.right = 0;
    out.ascending = false;
    out.type = target && target->IsArray() ? target->base : nullptr;
    return out;
  }
  // Signed reading applies only when the argument's base type is named signed, so
  // to_integer(signed'("1110")) is -2; a bit other than 0 or 1, or 64 or more bits, gives an
  // unknown value.
  if (name == "to_integer" || name == "conv_integer") {
    const VHDL_VALUE value = argument(0);
    std::string bits;
    if (!value.AsChars(bits)) return {};
    const VhdlIdDef* type = base_of(value.type);
    bool known = false;
    const int64_t n = bits_value(bits, type && std::strcmp(type->IdName(), "signed") == 0, known);
    return known ? VHDL_VALUE::Integer(n) : VHDL_VALUE{};
  }
  return {};
}

// For an array type prefix the argument chooses the dimension; for a scalar type the range is the
// type's, and pos, val, succ and pred evaluate their argument against that subtype.
VHDL_VALUE VHDL_EVALUATOR::Attribute(const VhdlExpression* e) {
  const auto* attribute = static_cast<const VhdlAttributeName*>(e);
  const std::string what = Strings::ToLower(attribute->Attribute() ? attribute->Attribute() : "");
  const VhdlExpression* prefix = attribute->Prefix();
  const VhdlIdDef* id = prefix ? prefix->ResolvedId() : nullptr;
  VHDL_RANGE range;
  if (id && id->IsType()) {
    const VHDL_SUBTYPE subtype = TypeSubtype(id);
    if (subtype.IsArray()) {
      unsigned dimension = 0;
      if (attribute->Argument()) {
        const VHDL_VALUE n = Value(attribute->Argument());
        if (n.kind == VHDL_VALUE::INTEGER && n.integer >= 1) dimension = unsigned(n.integer - 1);
      }
      if (dimension < subtype.index.size()) range = subtype.index[dimension];
    } else {
      range = subtype.range;
      if (what == "pos" || what == "val" || what == "succ" || what == "pred") {
        const VHDL_VALUE argument = Value(attribute->Argument(), &subtype);
        // pos is the argument's integer or enumeration position.
        if (what == "pos")
          return argument.kind == VHDL_VALUE::INTEGER || (argument.kind == VHDL_VALUE::ENUM && argument.integer >= 0)
                     ? VHDL_VALUE::Integer(argument.integer)
                     : VHDL_VALUE{};
        // Integer succ and pred add or subtract one; val returns the integer itself.
        if (argument.kind == VHDL_VALUE::INTEGER && subtype.IsInteger())
          return VHDL_VALUE::Integer(what == "succ" ? argument.integer + 1 : what == "pred" ? argument.integer - 1
                                                                                          : argument.integer);
        // On enumerations val reads an integer as a position, and succ and pred step from the
        // argument's position within the literal list: boolean'succ(false) is true,
        // boolean'succ(true) unknown.
        if (subtype.IsEnum() && (argument.kind == VHDL_VALUE::INTEGER || argument.kind == VHDL_VALUE::ENUM)) {
          const int64_t position = what == "val" ? argument.integer : what == "succ" ? argument.integer + 1 : argument.integer - 1;
          const std::vector<std::string> literals = subtype.Literals();
          if (position < 0 || position >= int64_t(literals.size())) return {};
          return VHDL_VALUE::Enum(literals[size_t(position)], position, subtype.base);
        }
        return {};
      }
      // left, right, high and low of an enumeration type give literals, e.g. boolean'high is true.
      if (subtype.IsEnum() && range.known && (what == "left" || what == "right" || what == "high" || what == "low")) {
        const int64_t position = what == "left" ? range.left : what == "right" ? range.right : what == "high" ? range.High() : range.Low();
        const std::vector<std::string> literals = subtype.Literals();
        if (position < 0 || position >= int64_t(literals.size())) return {};
        return VHDL_VALUE::Enum(literals[size_t(position)], position, subtype.base);
      }
    }
  } else {
    // An object prefix takes its declared index range of the chosen dimension or, when that is
    // unknown, its computed value's bounds, as RangeOfName does.
    VHDL_SUBTYPE subtype = id ? SubtypeOf(id) : VHDL_SUBTYPE{};
    unsigned dimension = 0;
    if (attribute->Argument()) {
      const VHDL_VALUE n = Value(attribute->Argument());
      if (n.kind == VHDL_VALUE::INTEGER && n.integer >= 1) dimension = unsigned(n.integer - 1);
    }
    if (dimension < subtype.index.size() && subtype.index[dimension].known) {
      range = subtype.index[dimension];
    } else {
      const VHDL_VALUE value = Value(prefix);
      if (value.kind == VHDL_VALUE::ARRAY) range = VHDL_RANGE::Of(value.left, value.right, value.ascending);
    }
  }
  if (!range.known) return {};
  // The remaining attributes read the range: for 7 downto 0, 'length is 8, 'high and 'left 7,
  // 'ascending false.
  if (what == "length") return VHDL_VALUE::Integer(range.Length());
  if (what == "left") return VHDL_VALUE::Integer(range.left);
  if (what == "right") return VHDL_VALUE::Integer(range.right);
  if (what == "high") return VHDL_VALUE::Integer(range.High());
  if (what == "low") return VHDL_VALUE::Integer(range.Low());
  if (what == "ascending") return VHDL_VALUE::Boolean(range.ascending);
  return {};
}

// ---------------------------------------------------------------- texts

std::string VhdlValueText(const VHDL_VALUE& value) {
  // Writes a value back as VHDL source: integers in decimal, enumerations as their literal,
  // character arrays as string literals, other arrays and records as positional aggregates; an
  // unknown value gives an empty string.
  switch (value.kind) {
    case VHDL_VALUE::NONE: return {};
    case VHDL_VALUE::INTEGER: return std::to_string(value.integer);
    case VHDL_VALUE::REAL: {
      char buffer[64];
      // %.17g keeps enough digits to read back the same double.
      std::snprintf(buffer, sizeof buffer, "%.17g", value.real);
      // The point goes before the exponent, or at the end without one: 3 gives "3.0" and 1e+20
      // "1.0e+20"; texts holding an n (inf, nan) are left alone.
      std::string text = buffer;
      // A real literal has a point in its mantissa: 1e+20 would be an integer's.
      if (text.find_first_of(".n") == std::string::npos) text.insert(std::min(text.find('e'), text.size()), ".0");
      return text;
    }
    case VHDL_VALUE::ENUM: return value.literal;
    // Declared physical types print in their primary unit; time (no type) in the largest unit
    // dividing it, so 1500000 fs prints "1500 ps" and 0 prints "0 hr".
    case VHDL_VALUE::PHYSICAL: {
      if (const VhdlPhysicalTypeDef* def = physical_def(value.type); def && !def->Units().Empty())
        return std::to_string(value.integer) + " " + def->Units()[0]->IdName();
      // The largest unit of time that divides the value.
      for (size_t k = std::size(kTimeUnits); k-- > 0;)
        if (value.integer % kTimeUnits[k].factor == 0)
          return std::to_string(value.integer / kTimeUnits[k].factor) + " " + kTimeUnits[k].name;
      return std::to_string(value.integer) + " fs";
    }
    case VHDL_VALUE::ARRAY: {
      std::string chars;
      if (value.AsChars(chars)) {
        std::string text = "\"";
        // Quotes inside are doubled, as a string literal needs.
        for (char c : chars) text += c == '"' ? std::string("\"\"") : std::string(1, c);
        return text + "\"";
      }
      // Arrays whose elements are not all character literals print like records, as a
      // parenthesised list.
      [[fallthrough]];
    }
    case VHDL_VALUE::RECORD: {
      std::string text = "(";
      for (size_t k = 0; k < value.elements.size(); ++k) text += (k ? ", " : "") + VhdlValueText(value.elements[k]);
      return text + ")";
    }
  }
  return {};
}

// Bits needed to hold low to high: unsigned when low is not negative, two's complement otherwise,
// at most 64. 0 to 255 needs 8, 0 to 256 needs 9, -8 to 7 needs 4; low above high gives 0.
unsigned VhdlRangeBits(int64_t low, int64_t high) {
  if (low > high) return 0;
  unsigned bits = 1;
  if (low >= 0) {
    while (bits < 64 && (uint64_t(high) >> bits) != 0) ++bits;
    return bits;
  }
  while (bits < 64 && !(low >= -(int64_t(1) << (bits - 1)) && high < (int64_t(1) << (bits - 1)))) ++bits;
  return bits;
}

namespace {

// unknown_integer: the width taken for an integer of an unknown range.
unsigned subtype_width(const VHDL_SUBTYPE& subtype, unsigned unknown_integer) {
  // Width in bits of a value of the subtype, 0 when unknown or too large: characters take 8, bit,
  // std_ulogic and boolean 1, other enumerations the bits of their last position, so 5 literals
  // take 3.
  if (!subtype.base) return 0;
  if (subtype.IsEnum()) {
    const char* name = subtype.base->IdName();
    if (std::strcmp(name, "character") == 0) return 8;
    if (is_std_logic_like(subtype.base) || std::strcmp(name, "boolean") == 0) return 1;
    const VhdlEnumerationTypeDef* def = enum_def(subtype.base);
    const size_t count = def ? def->Literals().Size() : 0;
    return count <= 1 ? 1 : VhdlRangeBits(0, int64_t(count) - 1);
  }
  if (subtype.IsInteger()) {
    // An integer of unknown range takes unknown_integer bits, a known one its range's bits.
    if (!subtype.range.known) return unknown_integer;
    return VhdlRangeBits(subtype.range.Low(), subtype.range.High());
  }
  // Reals and physical values count as 64 bits.
  if (subtype.IsReal() || subtype.IsPhysical()) return 64;
  if (subtype.IsArray()) {
    // Arrays need every index range and the element width known; std_logic_vector(7 downto 0)
    // gives 8 times 1, and a total of 2^30 bits or more gives 0.
    if (!subtype.element || subtype.index.empty()) return 0;
    uint64_t count = 1;
    for (const VHDL_RANGE& range : subtype.index) {
      if (!range.known) return 0;
      count *= uint64_t(range.Length());
    }
    const unsigned element = subtype_width(*subtype.element, unknown_integer);
    return element && count * element < (1u << 30) ? unsigned(count * element) : 0;
  }
  if (subtype.IsRecord()) {
    unsigned total = 0;
    for (const auto& field : subtype.fields) {
      const unsigned width = subtype_width(field.subtype, unknown_integer);
      // A record is the sum of its fields; one field of unknown width makes the record's unknown.
      if (!width) return 0;
      total += width;
    }
    return total;
  }
  return 0;
}

}  // namespace

// An integer without a known range counts as 32 bits.
unsigned VhdlSubtypeWidth(const VHDL_SUBTYPE& subtype) { return subtype_width(subtype, 32); }

// As VhdlSubtypeWidth, except that an integer of unknown range makes the width 0, unknown.
unsigned VhdlSubtypeCertainWidth(const VHDL_SUBTYPE& subtype) { return subtype_width(subtype, 0); }

bool VhdlSubtypeIsNull(const VHDL_SUBTYPE& subtype) {
  // An array is null when any index range is known to hold no position, such as 0 downto 1, or
  // when its element subtype is null.
  if (!subtype.IsArray()) return false;
  for (const VHDL_RANGE& range : subtype.index)
    if (range.known && range.Length() == 0) return true;
  return subtype.element && VhdlSubtypeIsNull(*subtype.element);
}

// The value as a string of bits, MSB first and exactly the subtype's width long; empty when the
// width or the value is unknown or the value does not fit the subtype.
std::string VhdlValueBits(const VHDL_VALUE& value, const VHDL_SUBTYPE& subtype) {
  const unsigned width = VhdlSubtypeWidth(subtype);
  if (!width || !value.Known()) return {};
  switch (value.kind) {
    case VHDL_VALUE::ENUM: {
      // Logic and boolean values give one bit; meta values such as 'X' or 'Z' give x.
      if (width == 1 && (is_std_logic_like(subtype.base) || subtype.BaseName() == "boolean")) {
        const std::string& l = value.literal;
        // (character literals keep their case: the weak values are 'H' and 'L')
        if (l == "'1'" || l == "'H'" || l == "true") return "1";
        if (l == "'0'" || l == "'L'" || l == "false") return "0";
        return "x";
      }
      // A character gives its 8-bit code.
      if (subtype.BaseName() == "character" && value.literal.size() == 3)
        return to_bits(static_cast<unsigned char>(value.literal[1]), 8);
      int64_t position = value.integer;
      // An enumeration value of unknown position is looked up in the subtype's type before
      // encoding.
      if (position < 0) position = literal_position(subtype.base, value.literal);
      return position < 0 ? std::string() : to_bits(position, width);
    }
    // Integers are encoded in two's complement to the width, so -1 in range -8 to 7 gives "1111".
    case VHDL_VALUE::INTEGER: return subtype.IsInteger() ? to_bits(value.integer, width) : std::string();
    case VHDL_VALUE::ARRAY: {
      if (!subtype.element) return {};
      VHDL_SUBTYPE element = *subtype.element;
      // In a multi-dimensional array each element is a row: the subtype without its first index
      // range.
      if (subtype.index.size() > 1) {
        element = subtype;
        element.index.erase(element.index.begin());
      }
      std::string bits;
      // The characters of a bit string of logic values, as each element's
      // literal gives its bit.
      if (value.elements.empty() && is_std_logic_like(element.base) && VhdlSubtypeWidth(element) == 1) {
        for (const char c : value.literal) bits += c == '1' || c == 'H' ? '1' : c == '0' || c == 'L' ? '0' : 'x';
        // The bit count must equal the width, so a compact string of another length gives nothing.
        return bits.size() == width ? bits : std::string();
      }
      // Otherwise each element's bits are appended from left to right.
      for (size_t k = 0; k < value.Size(); ++k) {
        const std::string part = value.elements.empty() ? VhdlValueBits(value.Element(k), element)
                                                        : VhdlValueBits(value.elements[k], element);
        if (part.empty()) return {};
        bits += part;
      }
      return bits.size() == width ? bits : std::string();
    }
    case VHDL_VALUE::RECORD: {
      std::string bits;
      // Fields are appended from the last to the first, so the last field's bits lead the string
      // and the first field's end it.
      for (size_t k = value.elements.size(); k-- > 0;) {
        if (k >= subtype.fields.size()) return {};
        const std::string part = VhdlValueBits(value.elements[k], subtype.fields[k].subtype);
        if (part.empty()) return {};
        bits += part;
      }
      return bits;
    }
    default: return {};
  }
}

}  // namespace Verific
