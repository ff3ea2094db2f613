// Expressions, names and ranges of VHDL parse trees.
#pragma once

#include <cstddef>
#include <cstring>

#include "verific/vhdl/VhdlArena.h"
#include "verific/vhdl/VhdlNodeList.h"
#include "verific/vhdl/VhdlTokens.h"
#include "verific/vhdl/VhdlTreeNode.h"

namespace Verific {

class VhdlIdDef;

class VhdlExpression : public VhdlTreeNode {
 public:
  using VhdlTreeNode::VhdlTreeNode;
  // The designator a name ends with (lower case for basic identifiers);
  // null for anything that is not a name.
  virtual const char* Designator() const { return nullptr; }
  // The identifier a name was resolved to by analysis, or null.
  virtual VhdlIdDef* ResolvedId() const { return nullptr; }

 protected:
  ~VhdlExpression() = default;
};


// A range or anything that stands for one: an explicit range, a subtype
// indication, a name (a subtype or a 'range attribute), or the box <>.
class VhdlDiscreteRange : public VhdlExpression {
 public:
  using VhdlExpression::VhdlExpression;
  virtual VhdlExpression* LeftExpression() const { return nullptr; }
  virtual VhdlExpression* RightExpression() const { return nullptr; }
  // True for a downto range; meaningful when both bounds are known.
  virtual bool IsDownto() const { return false; }
};

class VhdlRange : public VhdlDiscreteRange {
 public:
  VhdlRange(linefile_type lf, VhdlExpression* left, VhdlToken direction, VhdlExpression* right)
      : VhdlDiscreteRange(lf), m_direction(direction), m_left(left), m_right(right) {}
  VhdlKind KindCode() const override { return VhdlKind::RANGE; }
  VhdlExpression* LeftExpression() const override { return m_left; }
  VhdlExpression* RightExpression() const override { return m_right; }
  bool IsDownto() const override { return m_direction == VT_DOWNTO; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlToken m_direction;
  VhdlExpression* m_left;
  VhdlExpression* m_right;
};

// A name used where a range is expected: a subtype name or an attribute name
// such as a'range. Its bounds are those of the subtype it names, once known.
class VhdlNamedRange : public VhdlDiscreteRange {
 public:
  VhdlNamedRange(linefile_type lf, VhdlExpression* name) : VhdlDiscreteRange(lf), m_name(name) {}
  VhdlKind KindCode() const override { return VhdlKind::NAMED_RANGE; }
  VhdlExpression* Name() const { return m_name; }
  VhdlExpression* LeftExpression() const override;
  VhdlExpression* RightExpression() const override;
  bool IsDownto() const override;
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlDiscreteRange* SubtypeRange() const;
  VhdlExpression* m_name;
};

// resolution type_mark constraint. The constraint is a range (range
// constraint) or a list of discrete ranges (index constraint); a second list
// constrains the elements (VHDL-2008). A resolution and an element constraint
// are rare: they live in a record of their own, made when one is given, which
// then holds the constraint too.
class VhdlSubtypeIndication : public VhdlDiscreteRange {
 public:
  VhdlSubtypeIndication(linefile_type lf, VhdlExpression* resolution, VhdlExpression* type_mark, VhdlArena& arena)
      : VhdlDiscreteRange(lf), m_type_mark(type_mark) {
    if (resolution) Rare(arena).resolution = resolution;
  }
  VhdlKind KindCode() const override { return VhdlKind::SUBTYPE_INDICATION; }
  VhdlExpression* Resolution() const { return m_has_rare ? m_slot.rare->resolution : nullptr; }
  VhdlExpression* TypeMarkName() const { return m_type_mark; }
  VhdlDiscreteRange* RangeConstraint() const { return m_index_constraint ? nullptr : Constraint().range; }
  const VhdlRangeList* IndexConstraint() const { return m_index_constraint ? Constraint().index : nullptr; }
  const VhdlRangeList* ElementConstraint() const { return m_has_rare ? m_slot.rare->element : nullptr; }
  void SetRangeConstraint(VhdlDiscreteRange* range) {
    m_index_constraint = false;
    Constraint().range = range;
  }
  void SetIndexConstraint(const VhdlRangeList* index) {
    m_index_constraint = true;
    Constraint().index = index;
  }
  void SetElementConstraint(const VhdlRangeList* element, VhdlArena& arena) { Rare(arena).element = element; }
  // The type or subtype the type mark denotes, once analysed.
  VhdlIdDef* TypeMark() const { return m_type_mark ? m_type_mark->ResolvedId() : nullptr; }

  VhdlExpression* LeftExpression() const override {
    return RangeConstraint() ? RangeConstraint()->LeftExpression() : nullptr;
  }
  VhdlExpression* RightExpression() const override {
    return RangeConstraint() ? RangeConstraint()->RightExpression() : nullptr;
  }
  bool IsDownto() const override { return RangeConstraint() && RangeConstraint()->IsDownto(); }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  union CONSTRAINT {
    VhdlDiscreteRange* range;
    const VhdlRangeList* index;
  };
  struct RARE {
    VhdlExpression* resolution = nullptr;
    const VhdlRangeList* element = nullptr;
    CONSTRAINT constraint{nullptr};
  };
  RARE& Rare(VhdlArena& arena) {
    if (!m_has_rare) {
      RARE* rare = arena.Make<RARE>();
      rare->constraint = m_slot.constraint;
      m_slot.rare = rare;
      m_has_rare = true;
    }
    return *m_slot.rare;
  }
  const CONSTRAINT& Constraint() const { return m_has_rare ? m_slot.rare->constraint : m_slot.constraint; }
  CONSTRAINT& Constraint() { return m_has_rare ? m_slot.rare->constraint : m_slot.constraint; }

  // Fifty thousand per 200k lines: the flags fill the room after the base.
  bool m_index_constraint = false;  // which of the constraint's forms is held
  bool m_has_rare = false;          // which of the slot's forms is held
  VhdlExpression* m_type_mark;
  union {
    CONSTRAINT constraint;
    RARE* rare;
  } m_slot{CONSTRAINT{nullptr}};
};

// Names.
class VhdlSimpleName : public VhdlExpression {
 public:
  VhdlSimpleName(linefile_type lf, const char* name) : VhdlExpression(lf), m_name(name) {}
  VhdlKind KindCode() const override { return VhdlKind::SIMPLE_NAME; }
  const char* Designator() const override { return m_name.Get(); }
  VhdlIdDef* ResolvedId() const override { return m_id; }
  void SetResolvedId(VhdlIdDef* id) { m_id = id; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlNearText m_name;  // fills the room after the base: 24 bytes in all
  VhdlIdDef* m_id = nullptr;
};

// prefix.suffix; the suffix "all" stands for prefix.all.
class VhdlSelectedName : public VhdlExpression {
 public:
  VhdlSelectedName(linefile_type lf, VhdlExpression* prefix, const char* suffix)
      : VhdlExpression(lf), m_suffix(suffix), m_prefix(prefix) {}
  VhdlKind KindCode() const override { return VhdlKind::SELECTED_NAME; }
  VhdlExpression* Prefix() const { return m_prefix; }
  const char* Suffix() const { return m_suffix.Get(); }
  const char* Designator() const override { return m_suffix.Get(); }
  VhdlIdDef* ResolvedId() const override { return m_id; }
  void SetResolvedId(VhdlIdDef* id) { m_id = id; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlNearText m_suffix;
  VhdlExpression* m_prefix;
  VhdlIdDef* m_id = nullptr;
};

// prefix(arguments): a function call, an indexed or sliced name or a type
// conversion; the parser does not tell them apart.
class VhdlIndexedName : public VhdlExpression {
 public:
  VhdlIndexedName(linefile_type lf, VhdlExpression* prefix, VhdlExpressionList arguments)
      : VhdlExpression(lf), m_arguments(arguments), m_prefix(prefix) {}
  VhdlKind KindCode() const override { return VhdlKind::INDEXED_NAME; }
  VhdlExpression* Prefix() const { return m_prefix; }
  const VhdlExpressionList& Arguments() const { return m_arguments; }
  const char* Designator() const override;
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlExpressionList m_arguments;
  VhdlExpression* m_prefix;
};

// prefix'attribute, with an optional signature and argument.
class VhdlAttributeName : public VhdlExpression {
 public:
  VhdlAttributeName(linefile_type lf, VhdlExpression* prefix, const char* attribute)
      : VhdlExpression(lf), m_prefix(prefix), m_attribute(attribute) {}
  VhdlKind KindCode() const override { return VhdlKind::ATTRIBUTE_NAME; }
  VhdlExpression* Prefix() const { return m_prefix; }
  const char* Attribute() const { return m_attribute; }
  const char* Designator() const override { return m_attribute; }
  VhdlExpression* Argument() const { return m_argument; }
  void SetSignature(const char* signature) { m_signature = signature; }
  void SetArgument(VhdlExpression* argument) { m_argument = argument; }
  // Where it stands for a type mark (x'subtype, t'base, a'element): the
  // type it denotes, once analysed.
  VhdlIdDef* ResolvedId() const override { return m_denoted_type; }
  void SetDenotedType(VhdlIdDef* type) { m_denoted_type = type; }
  void PrintText(std::ostream& out, unsigned indent) const override;
  // What follows the prefix: [signature]'attribute[(argument)].
  void PrintSuffix(std::ostream& out, unsigned indent) const;

 private:
  VhdlExpression* m_prefix;
  const char* m_attribute;
  const char* m_signature = nullptr;  // printed as written
  VhdlExpression* m_argument = nullptr;
  VhdlIdDef* m_denoted_type = nullptr;
};

// << signal .top.u.s : std_logic >> (VHDL-2008); the path is kept as written.
class VhdlExternalName : public VhdlExpression {
 public:
  VhdlExternalName(linefile_type lf, VhdlToken object_class, const char* path, VhdlSubtypeIndication* subtype)
      : VhdlExpression(lf), m_class(object_class), m_path(path), m_subtype(subtype) {}
  VhdlKind KindCode() const override { return VhdlKind::EXTERNAL_NAME; }
  VhdlSubtypeIndication* SubtypeIndication() const { return m_subtype; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlToken m_class;
  const char* m_path;
  VhdlSubtypeIndication* m_subtype;
};

enum class VhdlLiteralKind : unsigned char { INTEGER, REAL, BASED, CHARACTER, STRING, BIT_STRING, NULL_VALUE };

// A literal, kept as written. Most literals are short ('0', 16, x"FF"; in
// real designs over nine in ten have at most nine characters): their text is
// held in the node itself, a longer one is copied into the arena.
class VhdlLiteral : public VhdlExpression {
 public:
  VhdlLiteral(linefile_type lf, VhdlLiteralKind kind, const char* text, size_t length, VhdlArena& arena)
      : VhdlExpression(lf), m_kind(kind), m_in_place(length < sizeof(m_text)) {
    if (m_in_place) {
      std::memcpy(m_text, text, length);
      m_text[length] = 0;
    } else {
      const char* copy = arena.Copy(text, length);
      std::memcpy(m_text, &copy, sizeof(copy));
    }
  }
  VhdlKind KindCode() const override { return VhdlKind::LITERAL; }
  VhdlLiteralKind LiteralKind() const { return m_kind; }
  const char* Text() const {
    if (m_in_place) return m_text;
    const char* far;
    std::memcpy(&far, m_text, sizeof(far));
    return far;
  }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  // The text, or where the arena holds it; sized to fill the node's room
  // after the base (24 bytes in all).
  char m_text[10];
  VhdlLiteralKind m_kind;
  bool m_in_place;
};

// 10 ns
class VhdlPhysicalLiteral : public VhdlExpression {
 public:
  VhdlPhysicalLiteral(linefile_type lf, VhdlLiteral* value, const char* unit)
      : VhdlExpression(lf), m_value(value), m_unit(unit) {}
  VhdlKind KindCode() const override { return VhdlKind::PHYSICAL_LITERAL; }
  VhdlLiteral* Value() const { return m_value; }
  const char* Unit() const { return m_unit; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlLiteral* m_value;
  const char* m_unit;
};

// A unary (left null) or binary operation; operator is the token.
class VhdlOperation : public VhdlExpression {
 public:
  VhdlOperation(linefile_type lf, VhdlToken op, VhdlExpression* left, VhdlExpression* right)
      : VhdlExpression(lf), m_operator(op), m_left(left), m_right(right) {}
  VhdlKind KindCode() const override { return VhdlKind::OPERATION; }
  VhdlToken Operator() const { return m_operator; }
  VhdlExpression* Left() const { return m_left; }
  VhdlExpression* Right() const { return m_right; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlToken m_operator;
  VhdlExpression* m_left;
  VhdlExpression* m_right;
};

// (e1, e2, choice => e3); a parenthesised expression is an aggregate of one
// positional element.
class VhdlAggregate : public VhdlExpression {
 public:
  VhdlAggregate(linefile_type lf, VhdlExpressionList elements) : VhdlExpression(lf), m_elements(elements) {}
  VhdlKind KindCode() const override { return VhdlKind::AGGREGATE; }
  const VhdlExpressionList& Elements() const { return m_elements; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlExpressionList m_elements;
};

// choice | choice => actual, or formal => actual.
class VhdlAssociation : public VhdlExpression {
 public:
  VhdlAssociation(linefile_type lf, VhdlExpressionList choices, VhdlExpression* actual)
      : VhdlExpression(lf), m_choices(choices), m_actual(actual) {}
  VhdlKind KindCode() const override { return VhdlKind::ASSOCIATION; }
  const VhdlExpressionList& Choices() const { return m_choices; }
  VhdlExpression* Actual() const { return m_actual; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlExpressionList m_choices;
  VhdlExpression* m_actual;
};

// others, open, all, unaffected, default and the box <> where they stand as
// values or choices.
class VhdlKeywordValue : public VhdlDiscreteRange {
 public:
  VhdlKeywordValue(linefile_type lf, VhdlToken word) : VhdlDiscreteRange(lf), m_word(word) {}
  VhdlKind KindCode() const override { return VhdlKind::KEYWORD_VALUE; }
  VhdlToken Word() const { return m_word; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlToken m_word;
};

// type_mark'(expression) or type_mark'aggregate.
class VhdlQualifiedExpression : public VhdlExpression {
 public:
  VhdlQualifiedExpression(linefile_type lf, VhdlExpression* type_mark, VhdlExpression* operand)
      : VhdlExpression(lf), m_type_mark(type_mark), m_operand(operand) {}
  VhdlKind KindCode() const override { return VhdlKind::QUALIFIED_EXPRESSION; }
  VhdlExpression* TypeMarkName() const { return m_type_mark; }
  VhdlExpression* Operand() const { return m_operand; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlExpression* m_type_mark;
  VhdlExpression* m_operand;
};

// new subtype_indication or new qualified_expression.
class VhdlAllocator : public VhdlExpression {
 public:
  VhdlAllocator(linefile_type lf, VhdlExpression* subject) : VhdlExpression(lf), m_subject(subject) {}
  VhdlKind KindCode() const override { return VhdlKind::ALLOCATOR; }
  // A subtype indication or a qualified expression.
  VhdlExpression* Subject() const { return m_subject; }
  void PrintText(std::ostream& out, unsigned indent) const override;

 private:
  VhdlExpression* m_subject;
};

}  // namespace Verific
