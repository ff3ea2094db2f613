// Type definitions of type declarations.
#pragma once

#include "verific/vhdl/VhdlIdDef.h"

namespace Verific {


enum class VhdlTypeClass : unsigned char {
  ENUMERATION, INTEGER, REAL, PHYSICAL, ARRAY, RECORD, ACCESS, FILE, PROTECTED,
};

class VhdlTypeDef : public VhdlTreeNode {
 public:
  using VhdlTreeNode::VhdlTreeNode;
  virtual VhdlTypeClass TypeClass() const = 0;
};

class VhdlEnumerationTypeDef : public VhdlTypeDef {
 public:
  VhdlEnumerationTypeDef(linefile_type lf, VhdlIdList literals) : VhdlTypeDef(lf), m_literals(literals) {}
  VhdlKind KindCode() const override { return VhdlKind::ENUMERATION_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return VhdlTypeClass::ENUMERATION; }
  const VhdlIdList& Literals() const { return m_literals; }

 private:
  VhdlIdList m_literals;
};

// range L to R: an integer type, or a floating point type when the analysis
// finds its bounds are real.
class VhdlRangeTypeDef : public VhdlTypeDef {
 public:
  VhdlRangeTypeDef(linefile_type lf, VhdlDiscreteRange* range) : VhdlTypeDef(lf), m_range(range) {}
  VhdlKind KindCode() const override { return VhdlKind::RANGE_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return m_real ? VhdlTypeClass::REAL : VhdlTypeClass::INTEGER; }
  VhdlDiscreteRange* Range() const { return m_range; }
  void SetReal(bool real) { m_real = real; }

 private:
  bool m_real = false;
  VhdlDiscreteRange* m_range;
};

class VhdlPhysicalTypeDef : public VhdlTypeDef {
 public:
  VhdlPhysicalTypeDef(linefile_type lf, VhdlDiscreteRange* range, VhdlIdList units, VhdlExpressionList values)
      : VhdlTypeDef(lf), m_units(units), m_values(values), m_range(range) {}
  VhdlKind KindCode() const override { return VhdlKind::PHYSICAL_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return VhdlTypeClass::PHYSICAL; }
  VhdlDiscreteRange* Range() const { return m_range; }
  // The units, the primary first; the value of each unit as written, at the
  // same position (null for the primary unit).
  const VhdlIdList& Units() const { return m_units; }
  const VhdlExpressionList& UnitValues() const { return m_values; }

 private:
  VhdlIdList m_units;
  VhdlExpressionList m_values;
  VhdlDiscreteRange* m_range;
};

// array (index, ...) of element. Unconstrained index definitions are subtype
// indications with the range constraint <>.
class VhdlArrayTypeDef : public VhdlTypeDef {
 public:
  VhdlArrayTypeDef(linefile_type lf, VhdlRangeList index, VhdlSubtypeIndication* element)
      : VhdlTypeDef(lf), m_index(index), m_element(element) {}
  VhdlKind KindCode() const override { return VhdlKind::ARRAY_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return VhdlTypeClass::ARRAY; }
  const VhdlRangeList& IndexRanges() const { return m_index; }
  bool IsConstrained() const;
  VhdlSubtypeIndication* ElementSubtypeIndication() const { return m_element; }
  // The element subtype: the type mark, or an anonymous subtype when the
  // element subtype indication has a constraint. Set by the analysis.
  VhdlIdDef* ElementSubtype() const { return m_element_subtype; }
  void SetElementSubtype(VhdlIdDef* subtype) { m_element_subtype = subtype; }
  // The base type of each index, null where unknown. Set by the analysis.
  const VhdlIdList& IndexTypes() const { return m_index_types; }
  void SetIndexTypes(VhdlIdList types) { m_index_types = types; }

 private:
  VhdlRangeList m_index;
  VhdlIdList m_index_types;
  VhdlSubtypeIndication* m_element;
  VhdlIdDef* m_element_subtype = nullptr;
};

class VhdlRecordTypeDef : public VhdlTypeDef {
 public:
  VhdlRecordTypeDef(linefile_type lf, VhdlIdList elements) : VhdlTypeDef(lf), m_elements(elements) {}
  VhdlKind KindCode() const override { return VhdlKind::RECORD_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return VhdlTypeClass::RECORD; }
  const VhdlIdList& Elements() const { return m_elements; }

 private:
  VhdlIdList m_elements;
};

class VhdlAccessTypeDef : public VhdlTypeDef {
 public:
  VhdlAccessTypeDef(linefile_type lf, VhdlSubtypeIndication* designated) : VhdlTypeDef(lf), m_designated(designated) {}
  VhdlKind KindCode() const override { return VhdlKind::ACCESS_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return VhdlTypeClass::ACCESS; }
  VhdlSubtypeIndication* Designated() const { return m_designated; }

 private:
  VhdlSubtypeIndication* m_designated;
};

class VhdlFileTypeDef : public VhdlTypeDef {
 public:
  VhdlFileTypeDef(linefile_type lf, VhdlSubtypeIndication* content) : VhdlTypeDef(lf), m_content(content) {}
  VhdlKind KindCode() const override { return VhdlKind::FILE_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return VhdlTypeClass::FILE; }
  VhdlSubtypeIndication* Content() const { return m_content; }

 private:
  VhdlSubtypeIndication* m_content;
};

// protected ... end protected, or its body.
class VhdlProtectedTypeDef : public VhdlTypeDef {
 public:
  VhdlProtectedTypeDef(linefile_type lf, bool body) : VhdlTypeDef(lf), m_body(body) {}
  VhdlKind KindCode() const override { return VhdlKind::PROTECTED_TYPE_DEF; }
  VhdlTypeClass TypeClass() const override { return VhdlTypeClass::PROTECTED; }
  bool IsBody() const { return m_body; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }
  // The region of the methods, once analysed (declarations only).
  VhdlScope* Scope() const { return m_scope; }
  void SetScope(VhdlScope* scope) { m_scope = scope; }

 private:
  VhdlDeclarationList m_declarations;
  bool m_body;
  VhdlScope* m_scope = nullptr;
};

}  // namespace Verific
