// Concurrent statements and the items of configurations. Processes and
// subprogram bodies keep their declarations; their sequential statements are
// checked by the parser and not kept.
#pragma once

#include "verific/vhdl/VhdlDeclaration.h"

namespace Verific {

class VhdlScope;

class VhdlStatement : public VhdlTreeNode {
 public:
  VhdlStatement(linefile_type lf, VhdlIdDef* label) : VhdlTreeNode(lf), m_label(label) {}
  VhdlIdDef* Label() const { return m_label; }

 private:
  VhdlIdDef* m_label;
};

// label : [component] name, entity lib.e[(arch)] or configuration lib.c, with
// generic and port maps.
class VhdlComponentInstantiationStatement : public VhdlStatement {
 public:
  // unit_kind: VT_COMPONENT (written or implied), VT_ENTITY or VT_CONFIGURATION.
  VhdlComponentInstantiationStatement(linefile_type lf, VhdlIdDef* label, VhdlToken unit_kind, VhdlExpression* unit,
                                      const char* architecture)
      : VhdlStatement(lf, label), m_unit(unit), m_architecture(architecture), m_unit_kind(unit_kind) {}
  VhdlKind KindCode() const override { return VhdlKind::COMPONENT_INSTANTIATION; }
  VhdlToken InstantiatedUnitKind() const { return m_unit_kind; }
  VhdlExpression* InstantiatedUnitName() const { return m_unit; }
  const char* ArchitectureName() const { return m_architecture; }
  const VhdlExpressionList* GenericMap() const { return m_generic_map; }
  const VhdlExpressionList* PortMap() const { return m_port_map; }
  // The component or entity identifier the name denotes, once analysed.
  VhdlIdDef* InstantiatedUnit() const { return m_unit->ResolvedId(); }
  void SetGenericMap(const VhdlExpressionList* map) { m_generic_map = map; }
  void SetPortMap(const VhdlExpressionList* map) { m_port_map = map; }

 private:
  VhdlExpression* m_unit;
  const char* m_architecture;
  const VhdlExpressionList* m_generic_map = nullptr;
  const VhdlExpressionList* m_port_map = nullptr;
  VhdlToken m_unit_kind;
};

// One alternative of a generate statement: the for or the only body, an if /
// elsif / else branch, or a case alternative.
class VhdlGenerateBody : public VhdlTreeNode {
 public:
  VhdlGenerateBody(linefile_type lf, VhdlIdDef* alternative_label, VhdlExpression* condition)
      : VhdlTreeNode(lf), m_label(alternative_label), m_condition(condition) {}
  VhdlKind KindCode() const override { return VhdlKind::GENERATE_BODY; }
  VhdlIdDef* AlternativeLabel() const { return m_label; }
  // The if / elsif condition; null for else and for-generate bodies.
  VhdlExpression* Condition() const { return m_condition; }
  const VhdlExpressionList& Choices() const { return m_choices; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  VhdlStatementList& Statements() { return m_statements; }
  const VhdlStatementList& Statements() const { return m_statements; }
  void SetChoices(VhdlExpressionList choices) { m_choices = choices; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }
  void SetStatements(VhdlStatementList statements) { m_statements = statements; }

 private:
  VhdlIdDef* m_label;
  VhdlExpression* m_condition;
  VhdlExpressionList m_choices;
  VhdlDeclarationList m_declarations;
  VhdlStatementList m_statements;
};

class VhdlGenerateStatement : public VhdlStatement {
 public:
  // scheme: VT_FOR, VT_IF or VT_CASE.
  VhdlGenerateStatement(linefile_type lf, VhdlIdDef* label, VhdlToken scheme)
      : VhdlStatement(lf, label), m_scheme(scheme) {}
  VhdlKind KindCode() const override { return VhdlKind::GENERATE_STATEMENT; }
  VhdlToken Scheme() const { return m_scheme; }
  // for: the parameter and its range; case: the expression.
  VhdlIdDef* Parameter() const { return m_parameter; }
  VhdlExpression* SchemeExpression() const { return m_expression; }
  void SetParameter(VhdlIdDef* parameter) { m_parameter = parameter; }
  void SetSchemeExpression(VhdlExpression* expression) { m_expression = expression; }
  const VhdlNodeList<VhdlGenerateBody*>& Bodies() const { return m_bodies; }
  void SetBodies(VhdlNodeList<VhdlGenerateBody*> bodies) { m_bodies = bodies; }

 private:
  VhdlIdDef* m_parameter = nullptr;
  VhdlExpression* m_expression = nullptr;
  VhdlNodeList<VhdlGenerateBody*> m_bodies;
  VhdlToken m_scheme;
};

class VhdlBlockStatement : public VhdlStatement {
 public:
  VhdlBlockStatement(linefile_type lf, VhdlIdDef* label, VhdlExpression* guard)
      : VhdlStatement(lf, label), m_guard(guard) {}
  VhdlKind KindCode() const override { return VhdlKind::BLOCK_STATEMENT; }
  VhdlExpression* Guard() const { return m_guard; }
  const VhdlInterfaceList* GenericClause() const { return m_generics; }
  const VhdlInterfaceList* PortClause() const { return m_ports; }
  void SetGenericClause(const VhdlInterfaceList* generics) { m_generics = generics; }
  void SetPortClause(const VhdlInterfaceList* ports) { m_ports = ports; }
  const VhdlExpressionList* GenericMap() const { return m_generic_map; }
  const VhdlExpressionList* PortMap() const { return m_port_map; }
  void SetGenericMap(const VhdlExpressionList* map) { m_generic_map = map; }
  void SetPortMap(const VhdlExpressionList* map) { m_port_map = map; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  VhdlStatementList& Statements() { return m_statements; }
  const VhdlStatementList& Statements() const { return m_statements; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }
  void SetStatements(VhdlStatementList statements) { m_statements = statements; }

 private:
  VhdlExpression* m_guard;
  const VhdlInterfaceList* m_generics = nullptr;
  const VhdlInterfaceList* m_ports = nullptr;
  const VhdlExpressionList* m_generic_map = nullptr;
  const VhdlExpressionList* m_port_map = nullptr;
  VhdlDeclarationList m_declarations;
  VhdlStatementList m_statements;
};

class VhdlProcessStatement : public VhdlStatement {
 public:
  VhdlProcessStatement(linefile_type lf, VhdlIdDef* label) : VhdlStatement(lf, label) {}
  VhdlKind KindCode() const override { return VhdlKind::PROCESS_STATEMENT; }
  // The sensitivity list; null without one. "all" is a keyword value.
  const VhdlExpressionList* SensitivityList() const { return m_sensitivity; }
  void SetSensitivityList(const VhdlExpressionList* list) { m_sensitivity = list; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }

 private:
  const VhdlExpressionList* m_sensitivity = nullptr;
  VhdlDeclarationList m_declarations;
};

// Concurrent signal assignments, assertions and procedure calls.
class VhdlConcurrentStatement : public VhdlStatement {
 public:
  // kind: VT_LE (signal assignment), VT_ASSERT, or VT_PROCEDURE for a call.
  VhdlConcurrentStatement(linefile_type lf, VhdlIdDef* label, VhdlToken kind, VhdlExpression* call)
      : VhdlStatement(lf, label), m_call(call), m_kind(kind) {}
  VhdlKind KindCode() const override { return VhdlKind::CONCURRENT_STATEMENT; }
  VhdlToken StatementKind() const { return m_kind; }
  // The procedure name of a call.
  VhdlExpression* Call() const { return m_call; }

 private:
  VhdlExpression* m_call;
  VhdlToken m_kind;
};

// for block_spec use ...; items end for;
class VhdlBlockConfiguration : public VhdlTreeNode {
 public:
  VhdlBlockConfiguration(linefile_type lf, VhdlExpression* block) : VhdlTreeNode(lf), m_block(block) {}
  VhdlKind KindCode() const override { return VhdlKind::BLOCK_CONFIGURATION; }
  VhdlExpression* BlockSpecification() const { return m_block; }
  const VhdlDeclarationList& UseClauses() const { return m_uses; }
  // Block and component configurations.
  const VhdlNodeList<VhdlTreeNode*>& Items() const { return m_items; }
  void SetUseClauses(VhdlDeclarationList uses) { m_uses = uses; }
  void SetItems(VhdlNodeList<VhdlTreeNode*> items) { m_items = items; }

 private:
  VhdlExpression* m_block;
  VhdlDeclarationList m_uses;
  VhdlNodeList<VhdlTreeNode*> m_items;
};

// for u1 : comp [use binding;] [block configuration] end for;
class VhdlComponentConfiguration : public VhdlTreeNode {
 public:
  VhdlComponentConfiguration(linefile_type lf, VhdlExpressionList instances, VhdlExpression* component)
      : VhdlTreeNode(lf), m_instances(instances), m_component(component) {}
  VhdlKind KindCode() const override { return VhdlKind::COMPONENT_CONFIGURATION; }
  const VhdlExpressionList& Instances() const { return m_instances; }
  VhdlExpression* Component() const { return m_component; }
  VhdlBindingIndication* Binding() const { return m_binding; }
  VhdlBlockConfiguration* BlockConfiguration() const { return m_block; }
  void SetBinding(VhdlBindingIndication* binding) { m_binding = binding; }
  void SetBlockConfiguration(VhdlBlockConfiguration* block) { m_block = block; }

 private:
  VhdlExpressionList m_instances;
  VhdlExpression* m_component;
  VhdlBindingIndication* m_binding = nullptr;
  VhdlBlockConfiguration* m_block = nullptr;
};

}  // namespace Verific
