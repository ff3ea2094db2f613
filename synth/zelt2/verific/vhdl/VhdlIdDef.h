// Declared identifiers: units, types, objects, literals, labels. Object and
// type identifiers answer the questions the front end asks about types.
#pragma once

#include "verific/vhdl/VhdlExpression.h"

namespace Verific {

class VhdlDesignUnit;
class VhdlLibrary;
class VhdlScope;
class VhdlTypeDef;

enum class VhdlIdKind : unsigned char {
  ENTITY, ARCHITECTURE, PACKAGE, PACKAGE_BODY, CONFIGURATION, CONTEXT, LIBRARY, COMPONENT,
  TYPE, SUBTYPE, GENERIC_TYPE,
  CONSTANT, SIGNAL, VARIABLE, FILE_OBJECT, GENERIC, PORT, PARAMETER, ELEMENT, LOOP_PARAMETER,
  ENUMERATION_LITERAL, PHYSICAL_UNIT, FUNCTION, PROCEDURE, ALIAS, ATTRIBUTE, GROUP, GROUP_TEMPLATE,
  LABEL, GENERIC_PACKAGE, PACKAGE_INSTANCE,
};

class VhdlIdDef : public VhdlTreeNode {
 public:
  VhdlIdDef(linefile_type lf, const char* name, VhdlIdKind kind) : VhdlTreeNode(lf), m_kind(kind), m_name(name) {}
  VhdlKind KindCode() const override { return VhdlKind::ID_DEF; }
  void PrintText(std::ostream& out, unsigned indent) const override;

  // The name: lower case for basic identifiers, as written (with its
  // backslashes) for extended identifiers; character literals and operator
  // symbols keep their quotes.
  const char* IdName() const { return m_name; }
  VhdlIdKind IdKind() const { return m_kind; }
  bool IsEntity() const { return m_kind == VhdlIdKind::ENTITY; }
  bool IsConfiguration() const { return m_kind == VhdlIdKind::CONFIGURATION; }
  bool IsPackage() const { return m_kind == VhdlIdKind::PACKAGE; }
  bool IsLibrary() const { return m_kind == VhdlIdKind::LIBRARY; }
  bool IsComponent() const { return m_kind == VhdlIdKind::COMPONENT; }
  bool IsGeneric() const { return m_kind == VhdlIdKind::GENERIC; }
  bool IsPort() const { return m_kind == VhdlIdKind::PORT; }
  bool IsType() const {
    return m_kind == VhdlIdKind::TYPE || m_kind == VhdlIdKind::SUBTYPE || m_kind == VhdlIdKind::GENERIC_TYPE;
  }
  // Subprograms, enumeration literals and aliases may share a name in one
  // declarative region.
  bool IsOverloadable() const {
    return m_kind == VhdlIdKind::FUNCTION || m_kind == VhdlIdKind::PROCEDURE ||
           m_kind == VhdlIdKind::ENUMERATION_LITERAL || m_kind == VhdlIdKind::ALIAS;
  }

  // Ports. A port without a mode is an input.
  bool IsInputPort() const { return m_kind == VhdlIdKind::PORT && (m_mode == VT_IN || m_mode == VT_EOF); }
  bool IsOutputPort() const { return m_kind == VhdlIdKind::PORT && (m_mode == VT_OUT || m_mode == VT_BUFFER); }
  bool IsInoutPort() const { return m_kind == VhdlIdKind::PORT && m_mode == VT_INOUT; }
  // The mode as written (VT_IN, VT_OUT, VT_INOUT, VT_BUFFER, VT_LINKAGE), or
  // VT_EOF when none was written.
  VhdlToken Mode() const { return m_mode; }

  // The type or subtype named by the declaration's type mark (std_logic_vector
  // for a port of std_logic_vector(7 downto 0)); null when unknown.
  VhdlIdDef* TypeMark() const {
    if (m_subtype) return m_subtype->TypeMark();
    return IsType() ? nullptr : m_type;
  }
  // The type an object has; a type or subtype identifier is its own type.
  VhdlIdDef* Type() const { return IsType() ? const_cast<VhdlIdDef*>(this) : TypeMark(); }
  // The subtype indication as written, for objects and subtypes.
  VhdlSubtypeIndication* SubtypeIndication() const { return m_subtype; }

  // Questions about the type (an object answers for its type). Subtypes
  // answer for their base type: natural is an integer type.
  bool IsIntegerType() const;
  bool IsRealType() const;
  bool IsEnumerationType() const;
  bool IsPhysicalType() const;
  bool IsArrayType() const;
  bool IsRecordType() const;
  bool IsAccessType() const;
  bool IsFileType() const;
  // Array types: the number of index dimensions and the element subtype.
  unsigned DimensionCount() const;
  VhdlIdDef* ElementType() const;
  // Record types: the elements in declaration order.
  unsigned NumRecordElements() const;
  VhdlIdDef* GetElementAt(unsigned position) const;
  // The definition of the base type, or null (unknown, incomplete, generic).
  VhdlTypeDef* TypeDef() const;

  // Objects of an array type.
  bool IsArrayTyped() const { return IsArrayType(); }
  // The index range of one dimension: from the object's own constraint, else
  // from the constrained subtype or array type it names; null when the range
  // is not given anywhere (an unconstrained port).
  VhdlDiscreteRange* IndexRangeAt(unsigned dimension) const;

  // Units, libraries and packages.
  VhdlDesignUnit* DesignUnit() const { return IsOverloadable() ? nullptr : m_unit_or_homograph.unit; }
  // A library clause analysed before its library held a unit names the
  // library that later analyses filled.
  VhdlLibrary* Library() const;
  // The declarations a selected name through this identifier can reach: a
  // package's (or package instance's) scope.
  VhdlScope* Scope() const { return m_scope; }

  // Set by the parser and the analysis.
  void SetMode(VhdlToken mode) { m_mode = mode; }
  void SetSubtypeIndication(VhdlSubtypeIndication* subtype) { m_subtype = subtype; }
  void SetType(VhdlIdDef* type) { m_type = type; }
  void SetTypeDef(VhdlTypeDef* def) { m_type_def = def; }
  // Design unit identifiers only (never overloadable).
  void SetDesignUnit(VhdlDesignUnit* unit) { m_unit_or_homograph.unit = unit; }
  // Library identifiers only.
  void SetLibrary(VhdlLibrary* library) { m_library_or_declaration.library = library; }
  void SetScope(VhdlScope* scope) { m_scope = scope; }
  void SetKind(VhdlIdKind kind) { m_kind = kind; }
  VhdlIdDef* NextHomograph() const { return IsOverloadable() ? m_unit_or_homograph.homograph : nullptr; }
  // The declaration of a subprogram (VhdlSubprogramDecl), an alias
  // (VhdlAliasDecl) or a component (VhdlComponentDecl); null for other
  // identifiers.
  VhdlTreeNode* Declaration() const { return IsLibrary() ? nullptr : m_library_or_declaration.declaration; }
  void SetDeclaration(VhdlTreeNode* declaration) { m_library_or_declaration.declaration = declaration; }
  // Overloadable identifiers only.
  void SetNextHomograph(VhdlIdDef* id) { m_unit_or_homograph.homograph = id; }

 private:
  const VhdlTypeDef* BaseDef() const;
  VhdlIdKind m_kind;
  VhdlToken m_mode = VT_EOF;
  const char* m_name;
  VhdlSubtypeIndication* m_subtype = nullptr;
  VhdlIdDef* m_type = nullptr;  // enumeration literals, units: their type; set explicitly
  VhdlTypeDef* m_type_def = nullptr;
  VhdlScope* m_scope = nullptr;
  // Fields no identifier needs both of share their room (there are tens of
  // thousands of identifiers per million lines): a design unit identifier is
  // never overloadable, a library identifier has no declaration node.
  union {
    VhdlDesignUnit* unit;
    VhdlIdDef* homograph;
  } m_unit_or_homograph{nullptr};
  union {
    VhdlLibrary* library;
    VhdlTreeNode* declaration;
  } m_library_or_declaration{nullptr};
};

}  // namespace Verific
