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

class VhdlIdDef final : public VhdlTreeNode {
 public:
  VhdlIdDef(linefile_type lf, const char* name, VhdlIdKind kind) : VhdlTreeNode(lf), m_name(name), m_kind(kind) {}
  VhdlKind KindCode() const override { return VhdlKind::ID_DEF; }
  void PrintText(std::ostream& out, unsigned indent) const override;

  // The name: lower case for basic identifiers, as written (with its
  // backslashes) for extended identifiers; character literals and operator
  // symbols keep their quotes.
  const char* IdName() const { return m_name.Get(); }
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
    if (m_has_subtype) return Subtype()->TypeMark();
    return IsType() ? nullptr : static_cast<VhdlIdDef*>(m_subtype_or_type.Get());
  }
  // The type an object has; a type or subtype identifier is its own type.
  VhdlIdDef* Type() const { return IsType() ? const_cast<VhdlIdDef*>(this) : TypeMark(); }
  // The subtype indication as written, for objects and subtypes.
  VhdlSubtypeIndication* SubtypeIndication() const { return Subtype(); }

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
  VhdlDesignUnit* DesignUnit() const {
    return IsOverloadable() ? nullptr : static_cast<VhdlDesignUnit*>(m_unit_or_homograph.Get());
  }
  // A library clause analysed before its library held a unit names the
  // library that later analyses filled.
  VhdlLibrary* Library() const;
  // The declarations a selected name through this identifier can reach: a
  // package's (or package instance's) scope, a protected type's methods.
  VhdlScope* Scope() const;

  // Set by the parser and the analysis.
  void SetMode(VhdlToken mode) { m_mode = mode; }
  void SetSubtypeIndication(VhdlSubtypeIndication* subtype) {
    m_has_subtype = subtype != nullptr;
    m_subtype_or_type.Set(subtype);
  }
  // The type of an identifier without a subtype indication; one with a
  // subtype indication takes its type from there.
  void SetType(VhdlIdDef* type) {
    if (!m_has_subtype) m_subtype_or_type.Set(type);
  }
  void SetTypeDef(VhdlTypeDef* def) { SetExtra(EXTRA::TYPE_DEF, def); }
  // Design unit identifiers only (never overloadable).
  void SetDesignUnit(VhdlDesignUnit* unit) { m_unit_or_homograph.Set(unit); }
  // Library identifiers only.
  void SetLibrary(VhdlLibrary* library) { SetExtra(EXTRA::LIBRARY, library); }
  void SetScope(VhdlScope* scope);
  void SetKind(VhdlIdKind kind) { m_kind = kind; }
  VhdlIdDef* NextHomograph() const {
    return IsOverloadable() ? static_cast<VhdlIdDef*>(m_unit_or_homograph.Get()) : nullptr;
  }
  // The declaration of a subprogram (VhdlSubprogramDecl), an alias
  // (VhdlAliasDecl) or a component (VhdlComponentDecl); null for other
  // identifiers.
  VhdlTreeNode* Declaration() const { return static_cast<VhdlTreeNode*>(Extra(EXTRA::DECLARATION)); }
  void SetDeclaration(VhdlTreeNode* declaration) { SetExtra(EXTRA::DECLARATION, declaration); }
  // Overloadable identifiers only.
  void SetNextHomograph(VhdlIdDef* id) { m_unit_or_homograph.Set(id); }

 private:
  // What the one rarely used field holds: no identifier needs two of them
  // (a protected type keeps its methods' scope in its definition).
  enum class EXTRA : unsigned char { NONE, TYPE_DEF, SCOPE, LIBRARY, DECLARATION };
  void* Extra(EXTRA what) const { return m_extra_what == what ? m_extra.Get() : nullptr; }
  void SetExtra(EXTRA what, void* value) {
    m_extra_what = what;
    m_extra.Set(value);
  }
  VhdlSubtypeIndication* Subtype() const {
    return m_has_subtype ? static_cast<VhdlSubtypeIndication*>(m_subtype_or_type.Get()) : nullptr;
  }
  const VhdlTypeDef* OwnDef() const { return static_cast<const VhdlTypeDef*>(Extra(EXTRA::TYPE_DEF)); }
  const VhdlTypeDef* BaseDef() const;

  // Tens of thousands of identifiers per million lines: small fields fill
  // the room after the base, pointers take 32 bits, fields no identifier
  // needs both of share.
  VhdlNearText m_name;
  VhdlIdKind m_kind;
  VhdlToken m_mode = VT_EOF;
  EXTRA m_extra_what = EXTRA::NONE;
  bool m_has_subtype = false;
  // The subtype indication (m_has_subtype), else for enumeration literals,
  // units and loop parameters their type, set explicitly.
  VhdlNear<void> m_subtype_or_type{nullptr};
  // The design unit, or for an overloadable identifier (never a unit's) the
  // next homograph.
  VhdlNear<void> m_unit_or_homograph{nullptr};
  VhdlNear<void> m_extra{nullptr};
};

}  // namespace Verific
