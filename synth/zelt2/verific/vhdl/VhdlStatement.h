// Concurrent and sequential statements and the items of configurations.
// Processes, concurrent signal assignments and assertions, and the
// sequential statements of subprogram bodies are kept until their unit is
// analysed, not for good.
#pragma once

#include <algorithm>
#include <iterator>

#include "verific/vhdl/VhdlDeclaration.h"

namespace Verific {

class VhdlScope;

class VhdlStatement : public VhdlTreeNode {
 public:
  VhdlStatement(linefile_type lf, VhdlIdDef* label) : VhdlTreeNode(lf), m_label(label) {}
  VhdlIdDef* Label() const { return m_label; }

 protected:
  // Statements told apart by a keyword or operator keep it here, in the
  // room before the label.
  VhdlStatement(linefile_type lf, VhdlIdDef* label, VhdlToken word) : VhdlTreeNode(lf), m_word(word), m_label(label) {}
  VhdlToken StatementWord() const { return m_word; }

 private:
  VhdlToken m_word = VT_EOF;
  VhdlIdDef* m_label;
};

// label : [component] name, entity lib.e[(arch)] or configuration lib.c, with
// generic and port maps.
class VhdlComponentInstantiationStatement : public VhdlStatement {
 public:
  // unit_kind: VT_COMPONENT (written or implied), VT_ENTITY or VT_CONFIGURATION.
  VhdlComponentInstantiationStatement(linefile_type lf, VhdlIdDef* label, VhdlToken unit_kind, VhdlExpression* unit,
                                      const char* architecture)
      : VhdlStatement(lf, label, unit_kind), m_unit(unit), m_architecture(architecture) {}
  VhdlKind KindCode() const override { return VhdlKind::COMPONENT_INSTANTIATION; }
  VhdlToken InstantiatedUnitKind() const { return StatementWord(); }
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
  VhdlExpressionList m_choices;
  VhdlDeclarationList m_declarations;
  VhdlStatementList m_statements;
  VhdlIdDef* m_label;
  VhdlExpression* m_condition;
};

class VhdlGenerateStatement : public VhdlStatement {
 public:
  // scheme: VT_FOR, VT_IF or VT_CASE.
  VhdlGenerateStatement(linefile_type lf, VhdlIdDef* label, VhdlToken scheme)
      : VhdlStatement(lf, label, scheme) {}
  VhdlKind KindCode() const override { return VhdlKind::GENERATE_STATEMENT; }
  VhdlToken Scheme() const { return StatementWord(); }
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
  const VhdlStatementList& Statements() const { return m_statements; }
  void SetStatements(VhdlStatementList statements) { m_statements = statements; }

 private:
  const VhdlExpressionList* m_sensitivity = nullptr;
  VhdlDeclarationList m_declarations;
  VhdlStatementList m_statements;
};

// Concurrent signal assignments, assertions and procedure calls: the
// sequential statement each stands for, in Body.
class VhdlConcurrentStatement : public VhdlStatement {
 public:
  // kind: VT_LE (signal assignment), VT_ASSERT, or VT_PROCEDURE for a call.
  VhdlConcurrentStatement(linefile_type lf, VhdlIdDef* label, VhdlToken kind, VhdlExpression* call,
                          VhdlStatement* body)
      : VhdlStatement(lf, label, kind), m_call(call), m_body(body) {}
  VhdlKind KindCode() const override { return VhdlKind::CONCURRENT_STATEMENT; }
  VhdlToken StatementKind() const { return StatementWord(); }
  // The procedure name of a call.
  VhdlExpression* Call() const { return m_call; }
  VhdlStatement* Body() const { return m_body; }

 private:
  VhdlExpression* m_call;
  VhdlStatement* m_body;
};

// Whether only the analysis reads the statement: a process, or a concurrent
// signal assignment or assertion. Elaboration reads instances, blocks and
// generates; "label : name;" may turn out to be an instance. The parser
// makes these where they go once their unit is analysed, and the analysis
// takes them out of their lists.
inline bool IsAnalysisOnly(const VhdlStatement& statement) {
  switch (statement.KindCode()) {
    case VhdlKind::PROCESS_STATEMENT: return true;
    case VhdlKind::CONCURRENT_STATEMENT:
      return static_cast<const VhdlConcurrentStatement&>(statement).StatementKind() != VT_PROCEDURE;
    default: return false;
  }
}

// ---------------------------------------------------------------- sequential
// Sequential statements keep what names and types are checked on; their
// labels are not kept.

// target <= waveform / target := value, in its simple, conditional and
// selected forms; force and release are signal assignments too.
class VhdlAssignmentStatement : public VhdlStatement {
 public:
  // op: VT_LE for signals, VT_ASSIGN for variables.
  VhdlAssignmentStatement(linefile_type lf, VhdlToken op, VhdlExpression* target)
      : VhdlStatement(lf, nullptr, op), m_target(target) {}
  VhdlKind KindCode() const override { return VhdlKind::ASSIGNMENT_STATEMENT; }
  VhdlToken Op() const { return StatementWord(); }
  VhdlExpression* Target() const { return m_target; }
  // The values of every waveform element and alternative, of the target's
  // type (or the keyword unaffected).
  VhdlExpressionList Values() const { return Part(VALUES); }
  // after and reject times.
  VhdlExpressionList Delays() const { return Part(DELAYS); }
  // when conditions of conditional forms.
  VhdlExpressionList Conditions() const { return Part(CONDITIONS); }
  // with selector select ... when choices: the selector and every choice.
  VhdlExpression* Selector() const { return m_selector; }
  VhdlExpressionList Choices() const { return Part(CHOICES); }
  void SetSelector(VhdlExpression* selector) { m_selector = selector; }
  // The values, delays, conditions and choices one after the other in
  // items, with their counts.
  void SetParts(VhdlExpression** items, const unsigned (&counts)[4]) {
    m_items = items;
    std::copy(std::begin(counts), std::end(counts), m_counts);
  }

 private:
  // Statements are many: the four lists share one array.
  enum PART : unsigned { VALUES, DELAYS, CONDITIONS, CHOICES };
  VhdlExpressionList Part(PART part) const {
    unsigned first = 0;
    for (unsigned k = 0; k < part; ++k) first += m_counts[k];
    return {m_items + first, m_counts[part]};
  }

  VhdlExpression* m_target;
  VhdlExpression* m_selector = nullptr;
  VhdlExpression** m_items = nullptr;
  unsigned m_counts[4] = {};
};

// A procedure call.
class VhdlCallStatement : public VhdlStatement {
 public:
  VhdlCallStatement(linefile_type lf, VhdlExpression* call) : VhdlStatement(lf, nullptr), m_call(call) {}
  VhdlKind KindCode() const override { return VhdlKind::CALL_STATEMENT; }
  VhdlExpression* Call() const { return m_call; }

 private:
  VhdlExpression* m_call;
};

// A branch of an if statement (condition null for else) or an alternative
// of a case statement (its choices).
class VhdlAlternative : public VhdlTreeNode {
 public:
  VhdlAlternative(linefile_type lf, VhdlExpression* condition, VhdlExpressionList choices,
                  VhdlStatementList statements)
      : VhdlTreeNode(lf), m_condition(condition), m_choices(choices), m_statements(statements) {}
  VhdlKind KindCode() const override { return VhdlKind::ALTERNATIVE; }
  VhdlExpression* Condition() const { return m_condition; }
  const VhdlExpressionList& Choices() const { return m_choices; }
  const VhdlStatementList& Statements() const { return m_statements; }

 private:
  VhdlExpression* m_condition;
  VhdlExpressionList m_choices;
  VhdlStatementList m_statements;
};

using VhdlAlternativeList = VhdlNodeList<VhdlAlternative*>;

class VhdlIfStatement : public VhdlStatement {
 public:
  VhdlIfStatement(linefile_type lf, VhdlAlternativeList branches) : VhdlStatement(lf, nullptr), m_branches(branches) {}
  VhdlKind KindCode() const override { return VhdlKind::IF_STATEMENT; }
  const VhdlAlternativeList& Branches() const { return m_branches; }

 private:
  VhdlAlternativeList m_branches;
};

class VhdlCaseStatement : public VhdlStatement {
 public:
  VhdlCaseStatement(linefile_type lf, VhdlExpression* expression, VhdlAlternativeList alternatives)
      : VhdlStatement(lf, nullptr), m_expression(expression), m_alternatives(alternatives) {}
  VhdlKind KindCode() const override { return VhdlKind::CASE_STATEMENT; }
  VhdlExpression* Expression() const { return m_expression; }
  const VhdlAlternativeList& Alternatives() const { return m_alternatives; }

 private:
  VhdlExpression* m_expression;
  VhdlAlternativeList m_alternatives;
};

// loop, while condition loop, for parameter in range loop.
class VhdlLoopStatement : public VhdlStatement {
 public:
  VhdlLoopStatement(linefile_type lf, VhdlIdDef* parameter, VhdlExpression* scheme)
      : VhdlStatement(lf, nullptr), m_parameter(parameter), m_scheme(scheme) {}
  VhdlKind KindCode() const override { return VhdlKind::LOOP_STATEMENT; }
  // for loops: the parameter, and its range as the scheme.
  VhdlIdDef* Parameter() const { return m_parameter; }
  // The while condition or the for range; null for a plain loop.
  VhdlExpression* Scheme() const { return m_scheme; }
  const VhdlStatementList& Statements() const { return m_statements; }
  void SetStatements(VhdlStatementList statements) { m_statements = statements; }

 private:
  VhdlIdDef* m_parameter;
  VhdlExpression* m_scheme;
  VhdlStatementList m_statements;
};

// next and exit [label] [when condition].
class VhdlExitStatement : public VhdlStatement {
 public:
  VhdlExitStatement(linefile_type lf, VhdlToken word, VhdlExpression* condition)
      : VhdlStatement(lf, nullptr, word), m_condition(condition) {}
  VhdlKind KindCode() const override { return VhdlKind::EXIT_STATEMENT; }
  VhdlToken Word() const { return StatementWord(); }
  VhdlExpression* Condition() const { return m_condition; }

 private:
  VhdlExpression* m_condition;
};

class VhdlReturnStatement : public VhdlStatement {
 public:
  VhdlReturnStatement(linefile_type lf, VhdlExpression* value) : VhdlStatement(lf, nullptr), m_value(value) {}
  VhdlKind KindCode() const override { return VhdlKind::RETURN_STATEMENT; }
  VhdlExpression* Value() const { return m_value; }

 private:
  VhdlExpression* m_value;
};

// wait [on names] [until condition] [for time].
class VhdlWaitStatement : public VhdlStatement {
 public:
  VhdlWaitStatement(linefile_type lf, VhdlExpressionList names, VhdlExpression* until, VhdlExpression* timeout)
      : VhdlStatement(lf, nullptr), m_names(names), m_until(until), m_timeout(timeout) {}
  VhdlKind KindCode() const override { return VhdlKind::WAIT_STATEMENT; }
  const VhdlExpressionList& Names() const { return m_names; }
  VhdlExpression* Until() const { return m_until; }
  VhdlExpression* Timeout() const { return m_timeout; }

 private:
  VhdlExpressionList m_names;
  VhdlExpression* m_until;
  VhdlExpression* m_timeout;
};

// assert condition [report message] [severity level], and report message
// [severity level] (condition null).
class VhdlAssertStatement : public VhdlStatement {
 public:
  VhdlAssertStatement(linefile_type lf, VhdlExpression* condition, VhdlExpression* report, VhdlExpression* severity)
      : VhdlStatement(lf, nullptr), m_condition(condition), m_report(report), m_severity(severity) {}
  VhdlKind KindCode() const override { return VhdlKind::ASSERT_STATEMENT; }
  VhdlExpression* Condition() const { return m_condition; }
  VhdlExpression* Report() const { return m_report; }
  VhdlExpression* Severity() const { return m_severity; }

 private:
  VhdlExpression* m_condition;
  VhdlExpression* m_report;
  VhdlExpression* m_severity;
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
  VhdlDeclarationList m_uses;
  VhdlNodeList<VhdlTreeNode*> m_items;
  VhdlExpression* m_block;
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
