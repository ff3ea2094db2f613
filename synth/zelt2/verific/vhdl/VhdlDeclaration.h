// Declarations, clauses and specifications of VHDL declarative parts.
#pragma once

#include "verific/vhdl/VhdlIdDef.h"

namespace Verific {

class VhdlDeclaration : public VhdlTreeNode {
 public:
  using VhdlTreeNode::VhdlTreeNode;
};

class VhdlInterfaceDecl;
// Generic, port and parameter lists.
using VhdlInterfaceList = VhdlNodeList<VhdlInterfaceDecl*>;

// library a, b;
class VhdlLibraryClause : public VhdlDeclaration {
 public:
  VhdlLibraryClause(linefile_type lf, VhdlIdList ids) : VhdlDeclaration(lf), m_ids(ids) {}
  VhdlKind KindCode() const override { return VhdlKind::LIBRARY_CLAUSE; }
  const VhdlIdList& Ids() const { return m_ids; }

 private:
  VhdlIdList m_ids;
};

// use a.b.c, d.e.all;  and  context a.b; (kind tells them apart)
class VhdlUseClause : public VhdlDeclaration {
 public:
  VhdlUseClause(linefile_type lf, bool context_reference, VhdlExpressionList names)
      : VhdlDeclaration(lf), m_names(names), m_context(context_reference) {}
  VhdlKind KindCode() const override { return m_context ? VhdlKind::CONTEXT_REFERENCE : VhdlKind::USE_CLAUSE; }
  const VhdlExpressionList& Names() const { return m_names; }

 private:
  VhdlExpressionList m_names;
  bool m_context;
};

// One element of a generic, port or parameter list: [class] ids : [mode]
// subtype [bus] [:= default]. VHDL-2008 interface types, subprograms and
// packages keep the declaration they stand for in Item.
class VhdlInterfaceDecl : public VhdlDeclaration {
 public:
  VhdlInterfaceDecl(linefile_type lf, VhdlToken object_class) : VhdlDeclaration(lf), m_class(object_class) {}
  VhdlKind KindCode() const override { return VhdlKind::INTERFACE_DECL; }
  // The class word as written (VT_CONSTANT, VT_SIGNAL, VT_VARIABLE, VT_FILE,
  // VT_TYPE, VT_FUNCTION, VT_PROCEDURE, VT_PACKAGE), or VT_EOF.
  VhdlToken ObjectClass() const { return m_class; }
  const VhdlIdList* IdList() const { return &m_ids; }
  void SetIds(VhdlIdList ids) { m_ids = ids; }
  VhdlToken Mode() const { return m_mode; }
  VhdlSubtypeIndication* SubtypeIndication() const { return m_subtype; }
  VhdlExpression* DefaultValue() const { return HoldsItem() ? nullptr : m_default_or_item.value; }
  VhdlDeclaration* Item() const { return HoldsItem() ? m_default_or_item.item : nullptr; }
  void SetMode(VhdlToken mode) { m_mode = mode; }
  void SetSubtypeIndication(VhdlSubtypeIndication* subtype) { m_subtype = subtype; }
  void SetDefaultValue(VhdlExpression* value) {
    if (!HoldsItem()) m_default_or_item.value = value;
  }
  void SetItem(VhdlDeclaration* item) {
    if (HoldsItem()) m_default_or_item.item = item;
  }

 private:
  // Interface types, subprograms and packages have no default value.
  bool HoldsItem() const {
    return m_class == VT_TYPE || m_class == VT_FUNCTION || m_class == VT_PROCEDURE || m_class == VT_PACKAGE;
  }

  // Thirty thousand per 200k lines: the small fields fill the room after
  // the base, a default value and an item share one.
  VhdlToken m_class;
  VhdlToken m_mode = VT_EOF;
  VhdlIdList m_ids;
  VhdlSubtypeIndication* m_subtype = nullptr;
  union {
    VhdlExpression* value;
    VhdlDeclaration* item;
  } m_default_or_item{nullptr};
};

class VhdlTypeDecl : public VhdlDeclaration {
 public:
  VhdlTypeDecl(linefile_type lf, VhdlIdDef* id, VhdlTypeDef* def) : VhdlDeclaration(lf), m_id(id), m_def(def) {}
  VhdlKind KindCode() const override { return VhdlKind::TYPE_DECL; }
  VhdlIdDef* Id() const { return m_id; }
  // Null for an incomplete type declaration (type t;).
  VhdlTypeDef* Definition() const { return m_def; }

 private:
  VhdlIdDef* m_id;
  VhdlTypeDef* m_def;
};

class VhdlSubtypeDecl : public VhdlDeclaration {
 public:
  VhdlSubtypeDecl(linefile_type lf, VhdlIdDef* id) : VhdlDeclaration(lf), m_id(id) {}
  VhdlKind KindCode() const override { return VhdlKind::SUBTYPE_DECL; }
  VhdlIdDef* Id() const { return m_id; }

 private:
  VhdlIdDef* m_id;
};

// constant, signal, variable, shared variable and file declarations.
class VhdlObjectDecl : public VhdlDeclaration {
 public:
  VhdlObjectDecl(linefile_type lf, VhdlToken object_class, VhdlIdList ids)
      : VhdlDeclaration(lf), m_ids(ids), m_class(object_class) {}
  VhdlKind KindCode() const override { return VhdlKind::OBJECT_DECL; }
  VhdlToken ObjectClass() const { return m_class; }
  const VhdlIdList& Ids() const { return m_ids; }
  VhdlSubtypeIndication* SubtypeIndication() const { return m_subtype; }
  VhdlExpression* InitialValue() const { return m_value; }
  void SetSubtypeIndication(VhdlSubtypeIndication* subtype) { m_subtype = subtype; }
  void SetInitialValue(VhdlExpression* value) { m_value = value; }

 private:
  VhdlIdList m_ids;
  VhdlSubtypeIndication* m_subtype = nullptr;
  VhdlExpression* m_value = nullptr;
  VhdlToken m_class;
};

class VhdlAliasDecl : public VhdlDeclaration {
 public:
  VhdlAliasDecl(linefile_type lf, VhdlIdDef* id, VhdlExpression* target)
      : VhdlDeclaration(lf), m_id(id), m_target(target) {}
  VhdlKind KindCode() const override { return VhdlKind::ALIAS_DECL; }
  VhdlIdDef* Id() const { return m_id; }
  VhdlExpression* Target() const { return m_target; }

 private:
  VhdlIdDef* m_id;
  VhdlExpression* m_target;
};

// attribute a : type_mark;
class VhdlAttributeDecl : public VhdlDeclaration {
 public:
  VhdlAttributeDecl(linefile_type lf, VhdlIdDef* id, VhdlExpression* type_mark)
      : VhdlDeclaration(lf), m_id(id), m_type_mark(type_mark) {}
  VhdlKind KindCode() const override { return VhdlKind::ATTRIBUTE_DECL; }
  VhdlIdDef* Id() const { return m_id; }
  VhdlExpression* TypeMarkName() const { return m_type_mark; }

 private:
  VhdlIdDef* m_id;
  VhdlExpression* m_type_mark;
};

// attribute a of names : class is value;
class VhdlAttributeSpec : public VhdlDeclaration {
 public:
  VhdlAttributeSpec(linefile_type lf, const char* designator, VhdlExpressionList entities, VhdlToken entity_class,
                    VhdlExpression* value)
      : VhdlDeclaration(lf), m_entities(entities), m_class(entity_class), m_designator(designator), m_value(value) {}
  VhdlKind KindCode() const override { return VhdlKind::ATTRIBUTE_SPEC; }
  const char* Designator() const { return m_designator; }
  const VhdlExpressionList& Entities() const { return m_entities; }
  VhdlToken EntityClass() const { return m_class; }
  VhdlExpression* Value() const { return m_value; }

 private:
  VhdlExpressionList m_entities;
  VhdlToken m_class;
  const char* m_designator;
  VhdlExpression* m_value;
};

class VhdlComponentDecl : public VhdlDeclaration {
 public:
  VhdlComponentDecl(linefile_type lf, VhdlIdDef* id) : VhdlDeclaration(lf), m_id(id) {}
  VhdlKind KindCode() const override { return VhdlKind::COMPONENT_DECL; }
  VhdlIdDef* Id() const { return m_id; }
  const VhdlInterfaceList* GenericClause() const { return m_generics; }
  const VhdlInterfaceList* PortClause() const { return m_ports; }
  void SetGenericClause(const VhdlInterfaceList* generics) { m_generics = generics; }
  void SetPortClause(const VhdlInterfaceList* ports) { m_ports = ports; }

 private:
  VhdlIdDef* m_id;
  const VhdlInterfaceList* m_generics = nullptr;
  const VhdlInterfaceList* m_ports = nullptr;
};

// A function or procedure: a declaration, a body or an instance of a generic
// one.
class VhdlSubprogramDecl : public VhdlDeclaration {
 public:
  VhdlSubprogramDecl(linefile_type lf, VhdlIdDef* id) : VhdlDeclaration(lf), m_id(id) {}
  VhdlKind KindCode() const override { return VhdlKind::SUBPROGRAM_DECL; }
  VhdlIdDef* Id() const { return m_id; }
  const VhdlInterfaceList* GenericClause() const { return m_generics; }
  // Null for a subprogram without parameter list.
  const VhdlInterfaceList* Parameters() const { return m_parameters; }
  VhdlExpression* ReturnType() const { return m_return; }
  // Declarations of the body; null for a declaration without body.
  const VhdlDeclarationList* BodyDeclarations() const { return m_body; }
  const VhdlStatementList& Statements() const { return m_statements; }
  void SetStatements(VhdlStatementList statements) { m_statements = statements; }
  VhdlExpression* InstantiatedSubprogram() const { return m_instantiated; }
  void SetGenericClause(const VhdlInterfaceList* generics) { m_generics = generics; }
  void SetParameters(const VhdlInterfaceList* parameters) { m_parameters = parameters; }
  void SetReturnType(VhdlExpression* type_mark) { m_return = type_mark; }
  void SetBody(const VhdlDeclarationList* declarations) { m_body = declarations; }
  void SetInstantiatedSubprogram(VhdlExpression* name) { m_instantiated = name; }

 private:
  VhdlStatementList m_statements;
  VhdlIdDef* m_id;
  const VhdlInterfaceList* m_generics = nullptr;
  const VhdlInterfaceList* m_parameters = nullptr;
  VhdlExpression* m_return = nullptr;
  const VhdlDeclarationList* m_body = nullptr;
  VhdlExpression* m_instantiated = nullptr;
};

// use entity lib.e(arch) / use configuration lib.c / use open, with maps.
class VhdlBindingIndication : public VhdlTreeNode {
 public:
  VhdlBindingIndication(linefile_type lf, VhdlToken aspect, VhdlExpression* unit, const char* architecture)
      : VhdlTreeNode(lf), m_aspect(aspect), m_unit(unit), m_architecture(architecture) {}
  VhdlKind KindCode() const override { return VhdlKind::BINDING_INDICATION; }
  // VT_ENTITY, VT_CONFIGURATION, VT_OPEN, or VT_EOF when only maps are given.
  VhdlToken Aspect() const { return m_aspect; }
  VhdlExpression* Unit() const { return m_unit; }
  const char* Architecture() const { return m_architecture; }
  const VhdlExpressionList* GenericMap() const { return m_generic_map; }
  const VhdlExpressionList* PortMap() const { return m_port_map; }
  void SetGenericMap(const VhdlExpressionList* map) { m_generic_map = map; }
  void SetPortMap(const VhdlExpressionList* map) { m_port_map = map; }

 private:
  VhdlToken m_aspect;
  VhdlExpression* m_unit;
  const char* m_architecture;
  const VhdlExpressionList* m_generic_map = nullptr;
  const VhdlExpressionList* m_port_map = nullptr;
};

// for u1, u2 : comp use binding;
class VhdlConfigurationSpec : public VhdlDeclaration {
 public:
  VhdlConfigurationSpec(linefile_type lf, VhdlExpressionList instances, VhdlExpression* component,
                        VhdlBindingIndication* binding)
      : VhdlDeclaration(lf), m_instances(instances), m_component(component), m_binding(binding) {}
  VhdlKind KindCode() const override { return VhdlKind::CONFIGURATION_SPEC; }
  const VhdlExpressionList& Instances() const { return m_instances; }
  VhdlExpression* Component() const { return m_component; }
  VhdlBindingIndication* Binding() const { return m_binding; }

 private:
  VhdlExpressionList m_instances;
  VhdlExpression* m_component;
  VhdlBindingIndication* m_binding;
};

// package p is new lib.generic_pkg generic map (...); inside a declarative
// part or a generic list.
class VhdlPackageInstantiationDecl : public VhdlDeclaration {
 public:
  VhdlPackageInstantiationDecl(linefile_type lf, VhdlIdDef* id, VhdlExpression* package)
      : VhdlDeclaration(lf), m_id(id), m_package(package) {}
  VhdlKind KindCode() const override { return VhdlKind::PACKAGE_INSTANTIATION_DECL; }
  VhdlIdDef* Id() const { return m_id; }
  VhdlExpression* UninstantiatedPackage() const { return m_package; }
  const VhdlExpressionList* GenericMap() const { return m_generic_map; }
  void SetGenericMap(const VhdlExpressionList* map) { m_generic_map = map; }

 private:
  VhdlIdDef* m_id;
  VhdlExpression* m_package;
  const VhdlExpressionList* m_generic_map = nullptr;
};

// A package or package body declared inside a declarative part (VHDL-2008).
class VhdlNestedPackage : public VhdlDeclaration {
 public:
  VhdlNestedPackage(linefile_type lf, VhdlIdDef* id, bool body) : VhdlDeclaration(lf), m_body(body), m_id(id) {}
  VhdlKind KindCode() const override { return VhdlKind::NESTED_PACKAGE; }
  VhdlIdDef* Id() const { return m_id; }
  bool IsBody() const { return m_body; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }

 private:
  bool m_body;
  VhdlDeclarationList m_declarations;
  VhdlIdDef* m_id;
};

// Declarations the front end only needs to skip correctly: disconnection
// specifications, groups and group templates.
class VhdlOtherDeclaration : public VhdlDeclaration {
 public:
  VhdlOtherDeclaration(linefile_type lf, VhdlToken keyword, VhdlIdDef* id)
      : VhdlDeclaration(lf), m_keyword(keyword), m_id(id) {}
  VhdlKind KindCode() const override { return VhdlKind::OTHER_DECL; }
  VhdlToken Keyword() const { return m_keyword; }
  VhdlIdDef* Id() const { return m_id; }

 private:
  VhdlToken m_keyword;
  VhdlIdDef* m_id;
};

}  // namespace Verific
