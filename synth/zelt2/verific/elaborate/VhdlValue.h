// Values of VHDL constant expressions as the kit computes them at
// elaboration (generic values, the bounds of types that depend on them,
// initial values): literals, names of generics, constants and enumeration
// literals, operators, aggregates, attributes of arrays and types, type
// conversions and qualified expressions. What the kit cannot compute (calls of
// user functions, most of all) is NONE; the engine computes those itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/database/NameTable.h"
#include "verific/vhdl/VhdlNodeList.h"

namespace Verific {

class VhdlDeclaration;
class VhdlDiscreteRange;
class VhdlExpression;
class VhdlIdDef;
class VhdlSubtypeIndication;

struct VHDL_VALUE {
  enum Kind : unsigned char { NONE, INTEGER, REAL, ENUM, PHYSICAL, ARRAY, RECORD };
  Kind kind = NONE;
  bool ascending = true;  // ARRAY
  int64_t integer = 0;  // INTEGER; PHYSICAL in the type's base unit; ENUM: the position, -1 when not known
  double real = 0;
  // ENUM: the literal ("'1'", "idle"). ARRAY: a string or bit string kept
  // as its characters, a byte each (elements then empty): a memory's initial
  // words would otherwise take a whole value per bit.
  std::string literal;
  const VhdlIdDef* type = nullptr;  // the base type, where known
  // ARRAY: the elements from left to right over the index range, unless
  // kept as characters; RECORD: the fields in declaration order.
  std::vector<VHDL_VALUE> elements;
  int64_t left = 0, right = 0;  // ARRAY

  bool Known() const { return kind != NONE; }
  static VHDL_VALUE Integer(int64_t value);
  static VHDL_VALUE Real(double value);
  static VHDL_VALUE Enum(const std::string& literal, int64_t position, const VhdlIdDef* type);
  static VHDL_VALUE Boolean(bool value);
  // A string or bit string: elements are character literals.
  static VHDL_VALUE Chars(const std::string& text, const VhdlIdDef* type = nullptr);
  // An array of character literals: its characters ("0101"); false otherwise.
  bool AsChars(std::string& out) const;
  // ARRAY: the number of elements, and the element at a position from the
  // left; Unpack makes the elements of characters kept as such, for an
  // operation that changes them one by one.
  size_t Size() const;
  VHDL_VALUE Element(size_t position) const;
  void Unpack();
  bool IsTrue() const { return kind == ENUM && literal == "true"; }
  bool operator==(const VHDL_VALUE& other) const;
};

struct VHDL_RANGE {
  bool known = false;
  int64_t left = 0, right = 0;
  bool ascending = true;
  int64_t Low() const { return ascending ? left : right; }
  int64_t High() const { return ascending ? right : left; }
  int64_t Length() const { return known ? (High() >= Low() ? High() - Low() + 1 : 0) : 0; }
  static VHDL_RANGE Of(int64_t left, int64_t right, bool ascending) { return {true, left, right, ascending}; }
};

struct VHDL_FIELD;

// A subtype as far as the kit knows it: the base type, the type mark written
// (for names), the range of a scalar, the index ranges and element of an
// array, the fields of a record.
struct VHDL_SUBTYPE {
  const VhdlIdDef* base = nullptr;
  const VhdlIdDef* mark = nullptr;
  VHDL_RANGE range;  // scalars
  std::vector<VHDL_RANGE> index;
  std::shared_ptr<VHDL_SUBTYPE> element;
  std::vector<VHDL_FIELD> fields;

  bool IsArray() const;
  bool IsRecord() const;
  bool IsEnum() const;
  bool IsInteger() const;
  bool IsReal() const;
  bool IsPhysical() const;
  // The literals of an enumeration type, in order.
  std::vector<std::string> Literals() const;
  // The base type's name ("std_ulogic", "integer", "state_t").
  std::string BaseName() const;
  // The name of the type mark, else of the base type.
  std::string MarkName() const;
};

// A field of a record subtype. A class of its own: a std::pair holding the
// subtype could not be used inside it, where the subtype is incomplete.
struct VHDL_FIELD {
  std::string name;
  VHDL_SUBTYPE subtype;
  const VhdlIdDef* id = nullptr;  // its declaration, where the kit read one
};

// Generics and generate parameters with their values, in the order given:
// an entity of tens of thousands of generics holds them in one array.
using VHDL_ENV = Map<const VhdlIdDef*, VHDL_VALUE, PointerHash>;

// Constants and signals the kit found in the declarative parts it read: the
// expression of their value.
class VHDL_DECLARED_VALUES {
 public:
  // Every constant and signal of the list (and of nested packages) with an
  // initial value.
  void AddDeclarations(const VhdlDeclarationList& declarations);
  void Add(const VhdlIdDef* id, const VhdlExpression* value) { m_values[id] = value; }
  const VhdlExpression* Find(const VhdlIdDef* id) const {
    auto found = m_values.find(id);
    return found == m_values.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<const VhdlIdDef*, const VhdlExpression*> m_values;
};

class VHDL_EVALUATOR {
 public:
  VHDL_EVALUATOR(const VHDL_DECLARED_VALUES& declared, const VHDL_ENV& env) : m_declared(declared), m_env(env) {}

  // The value of an expression; target (may be null) is the subtype the
  // context expects, which gives aggregates and strings their type.
  VHDL_VALUE Value(const VhdlExpression* expression, const VHDL_SUBTYPE* target = nullptr);
  VHDL_RANGE Range(const VhdlDiscreteRange* range);
  // A range of a known length (the engine's width of an object) whose one
  // bound the kit cannot compute (a call of a user's function): the other
  // bound and the direction tell it. Unknown when neither bound is known.
  VHDL_RANGE RangeOfLength(const VhdlDiscreteRange* range, int64_t length);
  // The subtype of a subtype indication, of a type or subtype, of an object.
  VHDL_SUBTYPE Subtype(const VhdlSubtypeIndication* indication);
  VHDL_SUBTYPE SubtypeOf(const VhdlIdDef* id);
  // Each type's subtype is worked out once from here on: for a caller whose
  // declared values do not change while it asks (a list of thousands of
  // generics of one type asks for that type's range each time).
  void KeepTypeSubtypes() { m_keep_type_subtypes = true; }

 private:
  VHDL_VALUE Name(const VhdlExpression* name, const VHDL_SUBTYPE* target);
  VHDL_VALUE Literal(const VhdlExpression* literal, const VHDL_SUBTYPE* target);
  // The value of one unit of a physical type in its primary unit (type null:
  // a unit of time, in femtoseconds); NONE when the type has no such unit.
  VHDL_VALUE Unit(const VhdlIdDef* type, const char* unit);
  VHDL_VALUE Operation(const VhdlExpression* operation, const VHDL_SUBTYPE* target);
  VHDL_VALUE Aggregate(const VhdlExpression* aggregate, const VHDL_SUBTYPE* target);
  VHDL_VALUE Call(const VhdlExpression* call, const VHDL_SUBTYPE* target);
  VHDL_VALUE Attribute(const VhdlExpression* attribute);
  VHDL_RANGE RangeOfName(const VhdlExpression* name);
  void Constrain(VHDL_SUBTYPE& subtype, const VhdlSubtypeIndication* indication);
  VHDL_SUBTYPE TypeSubtype(const VhdlIdDef* type);
  VHDL_SUBTYPE WorkOutTypeSubtype(const VhdlIdDef* type);
  bool Deeper();

  const VHDL_DECLARED_VALUES& m_declared;
  const VHDL_ENV& m_env;
  unsigned m_depth = 0;
  bool m_cut = false;  // a nesting bound was met: the result is not kept
  bool m_keep_type_subtypes = false;
  std::unordered_map<const VhdlIdDef*, VHDL_SUBTYPE> m_type_subtypes;
};

// The value as VHDL text: 5, 1.5, true, '1', idle, "0101", "text", 10 ns,
// (1, 2, 3). Empty for NONE.
std::string VhdlValueText(const VHDL_VALUE& value);
// The value's bits as the engine lays them out, most significant first
// ("" when the kit cannot tell): arrays left element first, records last
// field first, scalars in their subtype's encoding.
std::string VhdlValueBits(const VHDL_VALUE& value, const VHDL_SUBTYPE& subtype);
// The number of bits the engine gives an object of the subtype; 0 when the
// kit cannot tell. An integer of a range the kit cannot compute (through a
// user's function) counts as 32 bits, the width of INTEGER.
unsigned VhdlSubtypeWidth(const VHDL_SUBTYPE& subtype);
// The same, but 0 also where an integer's range is unknown: the width the
// kit knows for certain.
unsigned VhdlSubtypeCertainWidth(const VHDL_SUBTYPE& subtype);
// Whether a subtype certainly holds no bits: an array with a null index
// range, or of elements that hold none.
bool VhdlSubtypeIsNull(const VHDL_SUBTYPE& subtype);
// Bits of an integer range: unsigned when no bound is negative, else two's
// complement.
unsigned VhdlRangeBits(int64_t low, int64_t high);

}  // namespace Verific
