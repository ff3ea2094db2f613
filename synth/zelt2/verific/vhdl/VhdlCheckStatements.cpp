// Statements: each expression is checked in its complete context, against
// the type the statement gives it.
#include <cstring>
#include <optional>

#include "verific/vhdl/VhdlPseudoTypes.h"
#include "verific/vhdl/VhdlTypeChecker.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// A named item (formal => actual) gives its actual, and a positional item is its own actual.
VhdlExpression* ActualOf(VhdlExpression* e) {
  return e->KindCode() == VhdlKind::ASSOCIATION ? static_cast<VhdlAssociation*>(e)->Actual() : e;
}

// The name a target's value is stored in: a.b(3).c assigns to a.
VhdlExpression* RootName(VhdlExpression* target) {
  // Walks from the outermost part of the target inward to its prefix. The walk is bounded at 256
  // steps, and a deeper target gives null, as does any form that names no object, so CheckTarget
  // then reports nothing.
  for (unsigned depth = 0; depth < 256; ++depth) {
    switch (target->KindCode()) {
      case VhdlKind::SIMPLE_NAME: return target;
      case VhdlKind::INDEXED_NAME: target = static_cast<VhdlIndexedName*>(target)->Prefix(); break;
      case VhdlKind::SELECTED_NAME: {
        VhdlExpression* prefix = static_cast<VhdlSelectedName*>(target)->Prefix();
        const VhdlIdDef* id = prefix->ResolvedId();
        // When the prefix resolves to a library or to an id with a region of its own, the selected
        // name is an expanded name such as pkg.object. The whole name denotes the object, so the
        // walk stops here instead of treating the prefix as a record.
        if (id && (id->IsLibrary() || id->Scope())) return target;  // pkg.object
        target = prefix;
        break;
      }
      // Any other form of target gives null, and CheckTarget leaves it unchecked.
      default: return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

// Statements are checked in order. With checking off (m_enabled false), nothing is looked at.
void VhdlTypeChecker::CheckSequential(const VhdlStatementList& statements, const BODY& body) {
  if (!m_enabled) return;
  for (VhdlStatement* statement : statements) CheckStatement(statement, body);
}

// m_scope is set from the body here and again before each if branch. Checking nested statements,
// such as a loop's, moves it to an inner region.
void VhdlTypeChecker::CheckStatement(VhdlStatement* statement, const BODY& body) {
  m_scope = body.scope;
  switch (statement->KindCode()) {
    case VhdlKind::ASSIGNMENT_STATEMENT:
      return CheckAssignment(static_cast<VhdlAssignmentStatement*>(statement), body.scope);
    case VhdlKind::CALL_STATEMENT:
      return CheckProcedureCall(static_cast<VhdlCallStatement*>(statement)->Call(), body.scope);
    case VhdlKind::IF_STATEMENT:
      for (VhdlAlternative* branch : static_cast<VhdlIfStatement*>(statement)->Branches()) {
        // The previous branch's statements may have left m_scope at a loop's inner region.
        m_scope = body.scope;
        // A branch without a condition is the else branch.
        if (branch->Condition()) CheckConditionHere(branch->Condition());
        CheckSequential(branch->Statements(), body);
      }
      return;
    case VhdlKind::CASE_STATEMENT: return CheckCase(static_cast<VhdlCaseStatement*>(statement), body);
    case VhdlKind::LOOP_STATEMENT: return CheckLoop(static_cast<VhdlLoopStatement*>(statement), body);
    case VhdlKind::EXIT_STATEMENT:
      if (VhdlExpression* condition = static_cast<VhdlExitStatement*>(statement)->Condition())
        CheckConditionHere(condition);
      return;
    case VhdlKind::RETURN_STATEMENT: {
      VhdlExpression* value = static_cast<VhdlReturnStatement*>(statement)->Value();
      // Inside a function the value is checked against its result type. Outside a subprogram it
      // has no expected type.
      if (value) CheckComplete(value, body.subprogram ? ResultType(body.subprogram) : nullptr);
      CheckReadable(value);
      return;
    }
    case VhdlKind::WAIT_STATEMENT: {
      auto* wait = static_cast<VhdlWaitStatement*>(statement);
      // A wait's names have no expected type. The until clause follows the condition rules, and
      // the timeout must be a TIME.
      for (VhdlExpression* name : wait->Names()) {
        CheckComplete(name, nullptr);
        CheckReadable(name);
      }
      if (wait->Until()) CheckConditionHere(wait->Until());
      if (wait->Timeout()) CheckComplete(wait->Timeout(), StandardType(STD::TIME));
      return;
    }
    case VhdlKind::ASSERT_STATEMENT: {
      auto* assertion = static_cast<VhdlAssertStatement*>(statement);
      if (assertion->Condition()) CheckConditionHere(assertion->Condition());
      if (assertion->Report()) CheckComplete(assertion->Report(), StandardType(STD::STRING));
      if (assertion->Severity()) CheckComplete(assertion->Severity(), StandardType(STD::SEVERITY_LEVEL));
      return;
    }
    // Other statements carry no expression that is checked here.
    default: return;
  }
}

// A concurrent statement is checked through the sequential statement it carries, if any. That
// statement is checked in the given region and outside any subprogram.
void VhdlTypeChecker::CheckConcurrent(VhdlConcurrentStatement* statement, VhdlScope* scope) {
  if (!m_enabled) return;
  if (VhdlStatement* body = statement->Body()) CheckStatement(body, BODY{scope, nullptr});
}

void VhdlTypeChecker::CheckSensitivity(const VhdlExpressionList* names, VhdlScope* scope) {
  if (!m_enabled) return;
  if (!names) return;
  m_scope = scope;
  // Keyword values in the list are skipped. Every other name is checked with no expected type and
  // for being readable.
  for (VhdlExpression* name : *names)
    if (name->KindCode() != VhdlKind::KEYWORD_VALUE) {
      CheckComplete(name, nullptr);
      CheckReadable(name);
    }
}

void VhdlTypeChecker::CheckCondition(VhdlExpression* condition, VhdlScope* scope) {
  if (!m_enabled) return;
  m_scope = scope;
  CheckConditionHere(condition);
}

// Uses the current m_scope, so callers set it first.
void VhdlTypeChecker::CheckConditionHere(VhdlExpression* condition) {
  CheckConditionType(condition);
  CheckReadable(condition);
}

// A condition is boolean; from VHDL-2008 on, a value of another type is
// converted by the ?? operator where one exists for it.
void VhdlTypeChecker::CheckConditionType(VhdlExpression* condition) {
  NewContext();
  VhdlIdDef* boolean = Boolean();
  const VhdlTypeSet types = Types(condition);
  if (m_level >= VHDL_2008 && !FitsAny(boolean, types)) {
    VhdlIdVector ids;
    // The operator is looked up by its quoted designator, the form under which operator functions
    // are declared.
    m_scope->LookupAll("\"??\"", ids);
    for (VhdlIdDef* type : types) {
      bool converts = type == StandardType(STD::BIT);
      for (VhdlIdDef* id : ids)
        if (id->IdKind() == VhdlIdKind::FUNCTION && ParameterCount(id) == 1 &&
            Base((*(*Parameters(id))[0]->IdList())[0]->Type()) == type)
          converts = true;
      if (converts) return Check(condition, type);
    }
  }
  // With no converting type, or before VHDL-2008, the condition is checked as boolean, and any
  // mismatch is reported there.
  Check(condition, boolean);
}

void VhdlTypeChecker::CheckAssignment(VhdlAssignmentStatement* assignment, VhdlScope* scope) {
  m_scope = scope;
  VhdlExpression* target = assignment->Target();
  // The target is checked first with no expected type. When its type is exactly one known type,
  // that type becomes the expected type of every value.
  CheckComplete(target, nullptr);
  CheckTarget(target, assignment->Op());
  const VhdlTypeSet target_types = Types(target);
  VhdlIdDef* type = target_types.Size() == 1 && !target_types.IsAny() ? target_types[0] : nullptr;
  // A target written as an aggregate gives the aggregate pseudo-type, which is nothing to check
  // values against. The values then get no expected type.
  if (type == VhdlPseudoTypes::Get().aggregate) type = nullptr;
  for (VhdlExpression* value : assignment->Values()) {
    // Keyword values among the values are not checked.
    if (value->KindCode() == VhdlKind::KEYWORD_VALUE) continue;
    CheckComplete(value, type);
    CheckReadable(value);
  }
  for (VhdlExpression* delay : assignment->Delays()) CheckComplete(delay, StandardType(STD::TIME));
  for (VhdlExpression* condition : assignment->Conditions()) CheckConditionHere(condition);
  // For a selected assignment, the selector is checked alone. Each choice is checked in a fresh
  // context against the selector's type when that is a single known type, and against null
  // otherwise.
  if (VhdlExpression* selector = assignment->Selector()) {
    CheckComplete(selector, nullptr);
    CheckReadable(selector);
    const VhdlTypeSet types = Types(selector);
    VhdlIdDef* selector_type = types.Size() == 1 && !types.IsAny() ? types[0] : nullptr;
    for (VhdlExpression* choice : assignment->Choices()) {
      NewContext();
      CheckChoice(choice, selector_type);
    }
  }
}

// Where a value is assigned: a signal with <=, a variable with :=, never a
// constant or an input.
void VhdlTypeChecker::CheckTarget(VhdlExpression* target, VhdlToken op) {
  // A target with no root name, or whose root is unresolved, gets no report.
  VhdlExpression* root = RootName(target);
  const VhdlIdDef* id = root ? root->ResolvedId() : nullptr;
  if (!id) return;
  const char* name = id->IdName();
  const linefile_type lf = target->Linefile();
  switch (id->IdKind()) {
    case VhdlIdKind::CONSTANT:
    case VhdlIdKind::GENERIC:
    // Constants, generics and loop parameters are never assigned.
    case VhdlIdKind::LOOP_PARAMETER: Report(VhdlMsg::kAssignConstant, lf, name); return;
    case VhdlIdKind::PORT:
      // An input port cannot be written. Any other port is a signal, so it needs <= and not :=.
      if (id->IsInputPort()) Report(VhdlMsg::kWriteInput, lf, name);
      else if (op == VT_ASSIGN) Report(VhdlMsg::kSignalNeedsLe, lf, name);
      return;
    case VhdlIdKind::SIGNAL:
      if (op == VT_ASSIGN) Report(VhdlMsg::kSignalNeedsLe, lf, name);
      return;
    case VhdlIdKind::VARIABLE:
      if (op == VT_LE) Report(VhdlMsg::kVariableNeedsAssign, lf, name);
      return;
    case VhdlIdKind::PARAMETER:
      // Only a parameter of mode in is refused. Parameters of other modes pass with either
      // operator.
      if (id->Mode() == VT_IN) Report(VhdlMsg::kWriteInput, lf, name);
      return;
    case VhdlIdKind::FUNCTION:
    case VhdlIdKind::PROCEDURE:
    case VhdlIdKind::ENUMERATION_LITERAL:
    case VhdlIdKind::TYPE:
    case VhdlIdKind::SUBTYPE:
    case VhdlIdKind::COMPONENT:
    case VhdlIdKind::PHYSICAL_UNIT: Report(VhdlMsg::kNotAssignable, lf, name); return;
    default: return;
  }
}

// A call with arguments arrives as an indexed name: its prefix is the procedure's name and its
// arguments are the actuals. A call without arguments is the name alone, with an empty argument
// list.
void VhdlTypeChecker::CheckProcedureCall(VhdlExpression* call, VhdlScope* scope) {
  m_scope = scope;
  NewContext();
  VhdlExpression* name = call;
  VhdlExpressionList args;
  if (call->KindCode() == VhdlKind::INDEXED_NAME) {
    name = static_cast<VhdlIndexedName*>(call)->Prefix();
    args = static_cast<VhdlIndexedName*>(call)->Arguments();
  }
  MEANING meaning;
  // Only simple and selected names are denoted here.
  if (name->KindCode() == VhdlKind::SIMPLE_NAME || name->KindCode() == VhdlKind::SELECTED_NAME) Denote(name, meaning);
  if (meaning.what == MEANING::WHAT::IDS) {
    // The candidates go to CheckCall with no result type expected. The actuals are then checked
    // for reading out ports against the id the name resolved to.
    CheckCall(call, meaning.ids, args, nullptr, true);
    return CheckReadableArguments(name->ResolvedId(), args);
  }
  // The name denotes a value, not a subprogram: this is reported, and its arguments are not
  // checked.
  if (meaning.what == MEANING::WHAT::VALUE) {
    Report(VhdlMsg::kNotSubprogram, call->Linefile(), name->Designator());
    return;
  }
  // Otherwise each actual is still checked on its own, so that its own errors appear.
  for (VhdlExpression* arg : args) Check(ActualOf(arg), nullptr);
}

// The case expression is checked alone. When its type is exactly one known type, every choice is
// checked against it, each in a fresh context. m_scope is reset per alternative, because nested
// statements may move it.
void VhdlTypeChecker::CheckCase(VhdlCaseStatement* statement, const BODY& body) {
  NewContext();
  CheckComplete(statement->Expression(), nullptr);
  CheckReadable(statement->Expression());
  const VhdlTypeSet types = Types(statement->Expression());
  VhdlIdDef* type = types.Size() == 1 && !types.IsAny() ? types[0] : nullptr;
  for (VhdlAlternative* alternative : statement->Alternatives()) {
    m_scope = body.scope;
    for (VhdlExpression* choice : alternative->Choices()) {
      NewContext();
      CheckChoice(choice, type);
    }
    CheckSequential(alternative->Statements(), body);
  }
}

// A for loop gets a new region inside the body's region, made in the checker's arena, that holds
// its parameter. A loop whose scheme is not a parameter's range checks that scheme as a condition.
// The statements then run in the inner region, if one was made.
void VhdlTypeChecker::CheckLoop(VhdlLoopStatement* loop, const BODY& body) {
  BODY inner = body;
  if (VhdlIdDef* parameter = loop->Parameter()) {
    inner.scope = m_arena->Make<VhdlScope>(*m_arena, body.scope);
    // The range is typed and checked in the outer region before the parameter is declared, so the
    // range cannot see the parameter.
    DeclareLoopParameter(parameter, loop->Scheme(), body.scope);
    inner.scope->Declare(parameter);
  } else if (loop->Scheme()) {
    CheckConditionHere(loop->Scheme());
  }
  CheckSequential(loop->Statements(), inner);
}

void VhdlTypeChecker::DeclareLoopParameter(VhdlIdDef* parameter, VhdlExpression* range, VhdlScope* scope) {
  if (!m_enabled) return;
  m_scope = scope;
  NewContext();
  VhdlIdDef* type = RangeType(range);
  CheckDiscreteRange(range, type);
  parameter->SetType(type);
}

// CheckRangeBounds and IndexTypeOf each set the region and a fresh context before working.
// IndexTypeOf gives null when checking is off.
void VhdlTypeChecker::CheckRangeBounds(VhdlDiscreteRange* range, VhdlScope* scope) {
  if (!m_enabled) return;
  m_scope = scope;
  NewContext();
  CheckDiscreteRange(range, RangeType(range));
}

VhdlIdDef* VhdlTypeChecker::IndexTypeOf(VhdlDiscreteRange* range, VhdlScope* scope) {
  if (!m_enabled) return nullptr;
  m_scope = scope;
  NewContext();
  return RangeType(range);
}

// An alias of an object without a subtype takes the type of what it names.
void VhdlTypeChecker::CheckAlias(VhdlIdDef* alias, VhdlExpression* target, VhdlScope* scope) {
  if (!m_enabled) return;
  m_scope = scope;
  NewContext();
  if (target->KindCode() == VhdlKind::SIMPLE_NAME || target->KindCode() == VhdlKind::SELECTED_NAME) {
    MEANING meaning;
    Denote(target, meaning);
    // An alias of a subprogram, a type or any other non-object is not checked as an expression.
    if (meaning.what == MEANING::WHAT::IDS && !IsObject(meaning.ids.front())) return;  // a subprogram, type, ...
  }
  Check(target, nullptr);
  // An alias with its own subtype indication keeps it. Otherwise it takes the target's type when
  // that is exactly one known type, and stays untyped when the target is ambiguous.
  if (alias->SubtypeIndication()) return;
  const VhdlTypeSet types = Types(target);
  if (types.Size() == 1 && !types.IsAny()) alias->SetType(types[0]);
}

// Flattens the interface list into declaration order, one entry per identifier, so a, b : in bit
// gives two. Positional association indexes this order. Above kScanned formals a name map is built
// too, and try_emplace keeps the first of two formals with the same name.
VhdlFormals::VhdlFormals(const VhdlInterfaceList& list) {
  for (const VhdlInterfaceDecl* decl : list)
    for (VhdlIdDef* id : *decl->IdList()) m_ids.push_back(id);
  if (m_ids.size() > kScanned)
    for (VhdlIdDef* id : m_ids) m_by_name.try_emplace(id->IdName(), id);
}

// With no name, this gives the formal at that position, or null past the end. With a name, the
// position is ignored: long lists use the map, and short ones use a scan that compares first
// characters before calling strcmp.
VhdlIdDef* VhdlFormals::Find(const char* name, unsigned position) const {
  if (!name) return position < m_ids.size() ? m_ids[position] : nullptr;
  if (m_ids.size() > kScanned) {
    auto found = m_by_name.find(name);
    return found == m_by_name.end() ? nullptr : found->second;
  }
  for (VhdlIdDef* id : m_ids)
    if (id->IdName()[0] == name[0] && std::strcmp(id->IdName(), name) == 0) return id;
  return nullptr;
}

namespace {

// The formal an association names as written (a Verilog port, say).
const char* FormalName(const VhdlExpression* item) {
  // Positional items, and associations with several choices, give null.
  if (item->KindCode() != VhdlKind::ASSOCIATION) return nullptr;
  const VhdlExpressionList& choices = static_cast<const VhdlAssociation*>(item)->Choices();
  return choices.Size() == 1 ? choices[0]->Designator() : nullptr;
}

// The leftmost simple name of a name (p of p.f.g).
const VhdlExpression* LeftmostName(const VhdlExpression* name) {
  while (name->KindCode() == VhdlKind::SELECTED_NAME) name = static_cast<const VhdlSelectedName*>(name)->Prefix();
  // p.f.g walks down to p. Any other form at the bottom gives null.
  return name->KindCode() == VhdlKind::SIMPLE_NAME ? name : nullptr;
}

// The first name of a signal or port an expression reads that passes the
// test (the prefix of an attribute such as s'length only gives its subtype).
template <class TEST>
const VhdlExpression* FindRead(const VhdlExpression* e, const TEST& test) {
  // The search is depth first and left to right. A name resolved to a signal or port is judged
  // whole by the test. When the test rejects it, the search goes on with the name's siblings.
  if (!e) return nullptr;
  switch (e->KindCode()) {
    case VhdlKind::SIMPLE_NAME:
    case VhdlKind::SELECTED_NAME: {
      const VhdlIdDef* id = e->ResolvedId();
      // When the id is not a signal or port, a selected name is searched through its prefix, so a
      // field r.f finds r.
      if (id && (id->IdKind() == VhdlIdKind::SIGNAL || id->IdKind() == VhdlIdKind::PORT)) return test(id) ? e : nullptr;
      return e->KindCode() == VhdlKind::SELECTED_NAME ? FindRead(static_cast<const VhdlSelectedName*>(e)->Prefix(), test)
                                                      : nullptr;
    }
    // Indexed parts and calls are treated alike: the prefix is searched first, then each argument,
    // so f(s) finds s.
    case VhdlKind::INDEXED_NAME: {
      const auto* name = static_cast<const VhdlIndexedName*>(e);
      if (const VhdlExpression* found = FindRead(name->Prefix(), test)) return found;
      for (const VhdlExpression* argument : name->Arguments())
        if (const VhdlExpression* found = FindRead(argument, test)) return found;
      return nullptr;
    }
    case VhdlKind::OPERATION: {
      const auto* operation = static_cast<const VhdlOperation*>(e);
      if (const VhdlExpression* found = FindRead(operation->Left(), test)) return found;
      return FindRead(operation->Right(), test);
    }
    case VhdlKind::AGGREGATE:
      for (const VhdlExpression* element : static_cast<const VhdlAggregate*>(e)->Elements())
        if (const VhdlExpression* found = FindRead(element, test)) return found;
      return nullptr;
    case VhdlKind::ASSOCIATION: return FindRead(static_cast<const VhdlAssociation*>(e)->Actual(), test);
    case VhdlKind::QUALIFIED_EXPRESSION:
      return FindRead(static_cast<const VhdlQualifiedExpression*>(e)->Operand(), test);
    // Attribute names, literals and other forms read nothing here.
    default: return nullptr;
  }
}

bool ReadsSignal(const VhdlExpression* e) {
  return FindRead(e, [](const VhdlIdDef*) { return true; }) != nullptr;
}

// A name as an actual: an object or a part of one, or a conversion of one
// (a call of one argument).
bool IsActualName(const VhdlExpression* e) {
  switch (e->KindCode()) {
    case VhdlKind::SIMPLE_NAME:
    case VhdlKind::SELECTED_NAME: return true;
    case VhdlKind::INDEXED_NAME: {
      const auto* name = static_cast<const VhdlIndexedName*>(e);
      const VhdlIdDef* prefix = name->Prefix()->ResolvedId();
      // An indexed name fails only when its prefix resolves to a function called with other than
      // one argument. One argument counts as a conversion, and an unresolved prefix counts as a
      // name.
      return name->Arguments().Size() == 1 || !prefix || prefix->IdKind() != VhdlIdKind::FUNCTION;
    }
    default: return false;
  }
}

}  // namespace

// Before VHDL-2008 a port of mode out is only written.
void VhdlTypeChecker::CheckReadable(const VhdlExpression* e) {
  // From VHDL-2008 on, out ports may be read, so nothing is checked.
  if (m_level >= VHDL_2008) return;
  const VhdlExpression* name =
      FindRead(e, [](const VhdlIdDef* id) { return id->IdKind() == VhdlIdKind::PORT && id->Mode() == VT_OUT; });
  // Only the first out port read is reported, once per expression.
  if (name) Report(VhdlMsg::kReadOutput, name->Linefile(), name->ResolvedId()->IdName());
}

// The actuals a called procedure reads: those of its parameters of mode in
// and inout.
void VhdlTypeChecker::CheckReadableArguments(const VhdlIdDef* procedure, const VhdlExpressionList& args) {
  // Applies only before VHDL-2008, and only to a resolved procedure with a parameter list.
  if (m_level >= VHDL_2008 || !procedure || procedure->IdKind() != VhdlIdKind::PROCEDURE || !Parameters(procedure))
    return;
  unsigned position = 0;
  const VhdlFormals formals(*Parameters(procedure));
  for (const VhdlExpression* arg : args) {
    // Positional actuals take the formals in order. A named actual is found by name and does not
    // advance the position, and one whose formal is not a single designator is skipped. For p(a, y
    // => b) with parameters x : in and y : out, a is checked and b is not.
    const bool named = arg->KindCode() == VhdlKind::ASSOCIATION;
    const char* name = named ? FormalName(arg) : nullptr;
    if (named && !name) continue;
    const VhdlIdDef* formal = formals.Find(name, position);
    if (!named) ++position;
    if (formal && formal->Mode() != VT_OUT) CheckReadable(arg);
  }
}

void VhdlTypeChecker::CheckStaticActual(const VhdlExpression* actual, const char* formal) {
  // Before VHDL-2008, a port's actual that reads a signal must be a name, or a conversion of one.
  // For a and b the flag m_port_expression is set even when the warning is held back while
  // m_trying or m_cut.
  if (m_level >= VHDL_2008 || IsActualName(actual) || !ReadsSignal(actual)) return;
  m_port_expression = true;
  if (!m_trying && !m_cut) m_diagnostics.WarningAt(VhdlMsg::kActualNotStatic, actual->Linefile(), formal ? formal : "");
}

// f(formal) => actual: the function converts the formal's value on its way
// out. Its name and the formal are resolved here so that elaboration can
// tell it from a part of a formal (formal(3) => actual).
void VhdlTypeChecker::ResolveFormalConversion(VhdlExpression* formal_name, const VhdlFormals& formals) {
  // Only f(x) qualifies: one simple-name argument and a simple or selected prefix.
  if (formal_name->KindCode() != VhdlKind::INDEXED_NAME) return;
  auto* call = static_cast<VhdlIndexedName*>(formal_name);
  if (call->Arguments().Size() != 1 || call->Arguments()[0]->KindCode() != VhdlKind::SIMPLE_NAME) return;
  VhdlExpression* prefix = call->Prefix();
  if (prefix->KindCode() != VhdlKind::SIMPLE_NAME && prefix->KindCode() != VhdlKind::SELECTED_NAME) return;
  const VhdlExpression* leftmost = LeftmostName(prefix);
  // If the prefix's leftmost name is itself a formal, as in rec.f(x) with a formal rec, the whole
  // is a part of that formal and is left alone.
  if (!leftmost || formals.Find(leftmost->Designator(), 0)) return;  // a part of a formal
  auto* argument = static_cast<VhdlSimpleName*>(call->Arguments()[0]);
  VhdlIdDef* formal = formals.Find(argument->Designator(), 0);
  if (!formal) return;
  MEANING meaning;
  Denote(prefix, meaning);
  if (meaning.what != MEANING::WHAT::IDS || meaning.ids.front()->IdKind() != VhdlIdKind::FUNCTION) return;
  // The argument must name a formal and the prefix must denote a function. Binding the argument to
  // the formal is what marks the whole as a conversion.
  argument->SetResolvedId(formal);
}

void VhdlTypeChecker::CheckAssociations(const VhdlExpressionList* actuals, const VhdlInterfaceList* formals,
                                        VhdlScope* scope, bool ports) {
  if (!m_enabled) return;
  if (!actuals) return;
  m_scope = scope;
  unsigned position = 0;
  // The formals are indexed once per list. With no formal list, every actual is checked with no
  // expected type.
  const std::optional<VhdlFormals> by_name = formals ? std::optional<VhdlFormals>(*formals) : std::nullopt;
  for (VhdlExpression* item : *actuals) {
    VhdlIdDef* formal = nullptr;
    VhdlExpression* actual = ActualOf(item);
    const bool named = item->KindCode() == VhdlKind::ASSOCIATION;
    if (formals) {
      const char* wanted = nullptr;
      if (named) {
        const VhdlExpressionList& choices = static_cast<VhdlAssociation*>(item)->Choices();
        // Only a single simple-name choice names its formal. For f(x) => a or x(3) => a, wanted
        // stays null, so the item gets no formal and no expected type.
        if (choices.Size() == 1 && choices[0]->KindCode() == VhdlKind::SIMPLE_NAME) wanted = choices[0]->Designator();
        if (choices.Size() == 1) ResolveFormalConversion(choices[0], *by_name);
      }
      if (!named || wanted) formal = by_name->Find(wanted, position);
      // A named formal that is not in the list is reported, and its actual is skipped.
      if (named && wanted && !formal) {
        Report(VhdlMsg::kFormalNotDeclared, item->Linefile(), wanted);
        continue;
      }
    }
    // Only positional items advance the position, which indexes the formals in declaration order.
    if (!named) ++position;
    if (actual->KindCode() == VhdlKind::KEYWORD_VALUE) continue;
    // A generic type's actual is a subtype indication, no expression.
    if (formal && formal->IdKind() == VhdlIdKind::GENERIC_TYPE) continue;
    // A formal of a generic subprogram or package takes no value.
    if (formal && !formal->SubtypeIndication()) formal = nullptr;
    // The actual is checked against the formal's base type, so a subtype's constraint does not
    // enter here.
    CheckComplete(actual, formal ? Base(formal->Type()) : nullptr);
    // For port associations only, an expression actual that reads signals is warned about before
    // VHDL-2008. The warning names the formal, or the formal as written when it did not resolve.
    if (ports) CheckStaticActual(actual, formal ? formal->IdName() : FormalName(item));
    // Formals of mode in, inout or VT_EOF read their actual, so it is checked for reading out
    // ports. A formal of mode out, or an unknown formal, is not.
    if (ports && formal && (formal->Mode() == VT_IN || formal->Mode() == VT_INOUT || formal->Mode() == VT_EOF))
      CheckReadable(actual);
  }
}

}  // namespace Verific
