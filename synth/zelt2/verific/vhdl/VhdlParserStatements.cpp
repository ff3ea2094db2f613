// Concurrent and sequential statements of the VHDL parser.
#include "verific/vhdl/VhdlParser.h"

namespace Verific {

namespace {

// Tokens that end a list of statements.
bool EndsStatements(VhdlToken kind) {
  return kind == VT_END || kind == VT_ELSIF || kind == VT_ELSE || kind == VT_WHEN || kind == VT_EOF;
}

}  // namespace

VhdlStatementList VhdlParser::ParseConcurrentStatements() {
  const size_t mark = ListMark();
  while (VhdlStatement* statement = ParseConcurrentStatement()) ListPush(statement);
  return ListTake<VhdlStatement>(mark);
}

VhdlStatement* VhdlParser::ParseConcurrentStatement() {
  if (EndsStatements(Kind())) return nullptr;
  DEPTH depth(*this);
  VhdlIdDef* label = nullptr;
  if (AtIdentifier() && Kind(1) == VT_COLON) {
    label = NewId(Tok(), VhdlIdKind::LABEL);
    Advance();
    Advance();
  }
  const linefile_type lf = label ? label->Linefile() : Lf();
  switch (Kind()) {
    case VT_PROCESS: return ParseProcess(label);
    case VT_POSTPONED:
      if (Kind(1) == VT_PROCESS) return ParseProcess(label);
      Advance();
      break;
    case VT_BLOCK:
      if (!label) SyntaxError();
      return ParseBlock(label);
    case VT_FOR:
    case VT_IF:
    case VT_CASE:
      if (!label || (Kind() == VT_CASE && m_level < VHDL_2008)) SyntaxError();
      return ParseGenerate(label);
    case VT_ENTITY:
    case VT_CONFIGURATION:
    case VT_COMPONENT:
      if (!label) SyntaxError();
      return ParseInstantiation(label);
    default: break;
  }
  if (Accept(VT_ASSERT)) {
    ParseExpression();
    if (Accept(VT_REPORT)) ParseExpression();
    if (Accept(VT_SEVERITY)) ParseExpression();
    Expect(VT_SEMICOLON);
    return Make<VhdlConcurrentStatement>(lf, label, VT_ASSERT, nullptr);
  }
  if (Kind() == VT_WITH) {
    ParseSelectedAssignment();
    return Make<VhdlConcurrentStatement>(lf, label, VT_LE, nullptr);
  }
  return ParseConcurrentAssignmentOrCall(label);
}

VhdlStatement* VhdlParser::ParseInstantiation(VhdlIdDef* label) {
  VhdlToken unit_kind = VT_COMPONENT;
  VhdlExpression* unit = nullptr;
  const char* architecture = nullptr;
  if (Accept(VT_ENTITY)) {
    unit_kind = VT_ENTITY;
    unit = ParseTypeMarkName();
    if (Accept(VT_LPAREN)) {
      architecture = ExpectIdentifier();
      Expect(VT_RPAREN);
    }
  } else if (Accept(VT_CONFIGURATION)) {
    unit_kind = VT_CONFIGURATION;
    unit = ParseTypeMarkName();
  } else {
    Accept(VT_COMPONENT);
    unit = ParseTypeMarkName();
  }
  auto* statement = Make<VhdlComponentInstantiationStatement>(label->Linefile(), label, unit_kind, unit, architecture);
  statement->SetGenericMap(ParseMapAspect(VT_GENERIC));
  statement->SetPortMap(ParseMapAspect(VT_PORT));
  Expect(VT_SEMICOLON);
  return statement;
}

// A signal assignment, a procedure call, or an instance of a component
// written without the word "component".
VhdlStatement* VhdlParser::ParseConcurrentAssignmentOrCall(VhdlIdDef* label) {
  const linefile_type lf = label ? label->Linefile() : Lf();
  VhdlExpression* target = Kind() == VT_LPAREN ? ParseAggregate() : ParseName();
  if (Accept(VT_LE)) {
    ParseSignalAssignmentRest();
    return Make<VhdlConcurrentStatement>(lf, label, VT_LE, nullptr);
  }
  if (label && (Kind() == VT_GENERIC || Kind() == VT_PORT) && Kind(1) == VT_MAP) {
    auto* statement = Make<VhdlComponentInstantiationStatement>(lf, label, VT_COMPONENT, target, nullptr);
    statement->SetGenericMap(ParseMapAspect(VT_GENERIC));
    statement->SetPortMap(ParseMapAspect(VT_PORT));
    Expect(VT_SEMICOLON);
    return statement;
  }
  Expect(VT_SEMICOLON);
  // "label : name;" is a call or a component instance without maps; the
  // analysis decides by what the name denotes.
  return Make<VhdlConcurrentStatement>(lf, label, VT_PROCEDURE, target);
}

// After "<=": [guarded] [delay] waveform {when condition else waveform}
// [when condition];  or the VHDL-2008 force and release forms.
void VhdlParser::ParseSignalAssignmentRest() {
  if (Accept(VT_RELEASE)) {
    if (!Accept(VT_IN)) Accept(VT_OUT);
    Expect(VT_SEMICOLON);
    return;
  }
  if (Accept(VT_FORCE)) {
    if (!Accept(VT_IN)) Accept(VT_OUT);
  } else {
    Accept(VT_GUARDED);
    ParseDelayMechanism();
  }
  ParseWaveform();
  while (Accept(VT_WHEN)) {
    ParseExpression();
    if (!Accept(VT_ELSE)) break;
    ParseWaveform();
  }
  Expect(VT_SEMICOLON);
}

// with e select [?] target <= waveform when choices, ...;  (or := in VHDL-2008)
void VhdlParser::ParseSelectedAssignment() {
  Expect(VT_WITH);
  ParseExpression();
  Expect(VT_SELECT);
  Accept(VT_QUESTION);
  if (Kind() == VT_LPAREN)
    ParseAggregate();
  else
    ParseName();
  if (Accept(VT_ASSIGN)) {
    do {
      ParseExpression();
      Expect(VT_WHEN);
      ParseChoices();
    } while (Accept(VT_COMMA));
    Expect(VT_SEMICOLON);
    return;
  }
  Expect(VT_LE);
  if (Accept(VT_FORCE)) {
    if (!Accept(VT_IN)) Accept(VT_OUT);
  } else {
    Accept(VT_GUARDED);
    ParseDelayMechanism();
  }
  do {
    ParseWaveform();
    Expect(VT_WHEN);
    ParseChoices();
  } while (Accept(VT_COMMA));
  Expect(VT_SEMICOLON);
}

void VhdlParser::ParseDelayMechanism() {
  if (Accept(VT_TRANSPORT)) return;
  if (Accept(VT_REJECT)) {
    ParseExpression();
    Expect(VT_INERTIAL);
    return;
  }
  Accept(VT_INERTIAL);
}

void VhdlParser::ParseWaveform() {
  if (Accept(VT_UNAFFECTED)) return;
  do {
    ParseExpression();
    if (Accept(VT_AFTER)) ParseExpression();
  } while (Accept(VT_COMMA));
}

VhdlStatement* VhdlParser::ParseBlock(VhdlIdDef* label) {
  Expect(VT_BLOCK);
  VhdlExpression* guard = nullptr;
  if (Accept(VT_LPAREN)) {
    guard = ParseExpression();
    Expect(VT_RPAREN);
  }
  Accept(VT_IS);
  auto* block = Make<VhdlBlockStatement>(label->Linefile(), label, guard);
  if (Kind() == VT_GENERIC && Kind(1) != VT_MAP) {
    block->SetGenericClause(ParseInterfaceList(VhdlIdKind::GENERIC));
    Expect(VT_SEMICOLON);
    if (const VhdlExpressionList* map = ParseMapAspect(VT_GENERIC)) {
      block->SetGenericMap(map);
      Expect(VT_SEMICOLON);
    }
  }
  if (Kind() == VT_PORT && Kind(1) != VT_MAP) {
    block->SetPortClause(ParseInterfaceList(VhdlIdKind::PORT));
    Expect(VT_SEMICOLON);
    if (const VhdlExpressionList* map = ParseMapAspect(VT_PORT)) {
      block->SetPortMap(map);
      Expect(VT_SEMICOLON);
    }
  }
  block->SetDeclarations(ParseDeclarativePart());
  Expect(VT_BEGIN);
  block->SetStatements(ParseConcurrentStatements());
  EndOf(VT_BLOCK, label->IdName(), true);
  return block;
}

VhdlStatement* VhdlParser::ParseProcess(VhdlIdDef* label) {
  const linefile_type lf = label ? label->Linefile() : Lf();
  Accept(VT_POSTPONED);
  Expect(VT_PROCESS);
  auto* process = Make<VhdlProcessStatement>(lf, label);
  if (Accept(VT_LPAREN)) {
    const size_t mark = ListMark();
    if (Kind() == VT_ALL && m_level >= VHDL_2008) {
      ListPush(Make<VhdlKeywordValue>(Lf(), VT_ALL));
      Advance();
    } else {
      do {
        ListPush(ParseName());
      } while (Accept(VT_COMMA));
    }
    Expect(VT_RPAREN);
    process->SetSensitivityList(Make<VhdlExpressionList>(ListTake<VhdlExpression>(mark)));
  }
  Accept(VT_IS);
  process->SetDeclarations(ParseDeclarativePart());
  Expect(VT_BEGIN);
  ParseSequentialBody();
  Expect(VT_END);
  Accept(VT_POSTPONED);
  Expect(VT_PROCESS);
  EndName(label ? label->IdName() : nullptr);
  Expect(VT_SEMICOLON);
  return process;
}

VhdlStatement* VhdlParser::ParseGenerate(VhdlIdDef* label) {
  const VhdlToken scheme = Kind();
  auto* generate = Make<VhdlGenerateStatement>(label->Linefile(), label, scheme);
  Advance();
  const size_t mark = ListMark();
  if (scheme == VT_FOR) {
    generate->SetParameter(ExpectId(VhdlIdKind::LOOP_PARAMETER));
    Expect(VT_IN);
    generate->SetSchemeExpression(ParseDiscreteRange());
    Expect(VT_GENERATE);
    ListPush(ParseGenerateBody(nullptr, nullptr, {}));
  } else if (scheme == VT_IF) {
    do {
      VhdlIdDef* alternative = m_level >= VHDL_2008 ? ParseAlternativeLabel() : nullptr;
      VhdlExpression* condition = ParseExpression();
      Expect(VT_GENERATE);
      ListPush(ParseGenerateBody(alternative, condition, {}));
    } while (m_level >= VHDL_2008 && Accept(VT_ELSIF));
    if (m_level >= VHDL_2008 && Accept(VT_ELSE)) {
      VhdlIdDef* alternative = ParseAlternativeLabel();
      Expect(VT_GENERATE);
      ListPush(ParseGenerateBody(alternative, nullptr, {}));
    }
  } else {
    generate->SetSchemeExpression(ParseExpression());
    Expect(VT_GENERATE);
    while (Accept(VT_WHEN)) {
      VhdlIdDef* alternative = ParseAlternativeLabel();
      const VhdlExpressionList choices = ParseChoices();
      Expect(VT_ARROW);
      ListPush(ParseGenerateBody(alternative, nullptr, choices));
    }
  }
  generate->SetBodies(ListTake<VhdlGenerateBody>(mark));
  EndOf(VT_GENERATE, label->IdName(), true);
  return generate;
}

VhdlIdDef* VhdlParser::ParseAlternativeLabel() {
  if (!AtIdentifier() || Kind(1) != VT_COLON) return nullptr;
  VhdlIdDef* label = NewId(Tok(), VhdlIdKind::LABEL);
  Advance();
  Advance();
  return label;
}

// [declarations begin] statements [end [alternative_label];]
VhdlGenerateBody* VhdlParser::ParseGenerateBody(VhdlIdDef* alternative, VhdlExpression* condition,
                                                VhdlExpressionList choices) {
  auto* body = Make<VhdlGenerateBody>(Lf(), alternative, condition);
  body->SetChoices(choices);
  body->SetDeclarations(ParseDeclarativePart());
  if (body->Declarations().Empty())
    Accept(VT_BEGIN);
  else
    Expect(VT_BEGIN);
  body->SetStatements(ParseConcurrentStatements());
  if (m_level >= VHDL_2008 && Kind() == VT_END && Kind(1) != VT_GENERATE) {
    Advance();
    EndName(alternative ? alternative->IdName() : nullptr);
    Expect(VT_SEMICOLON);
  }
  return body;
}

// ---------------------------------------------------------------- sequential

void VhdlParser::ParseSequentialBody() {
  // Restores the unit's arena and empties the scratch one, also when a
  // syntax error unwinds the body.
  struct SCRATCH {
    VhdlParser& parser;
    VhdlArena* kept;
    ~SCRATCH() {
      parser.m_arena = kept;
      parser.m_scratch.Reset();
    }
  } scratch{*this, m_arena};
  m_arena = &m_scratch;
  ParseSequentialStatements();
}

void VhdlParser::ParseSequentialStatements() {
  while (!EndsStatements(Kind())) ParseSequentialStatement();
}

void VhdlParser::ParseSequentialStatement() {
  DEPTH depth(*this);
  const char* label = nullptr;
  if (AtIdentifier() && Kind(1) == VT_COLON) {
    label = NameOf(Tok());
    Advance();
    Advance();
  }
  switch (Kind()) {
    case VT_WAIT:
      Advance();
      if (Accept(VT_ON)) {
        do {
          ParseName();
        } while (Accept(VT_COMMA));
      }
      if (Accept(VT_UNTIL)) ParseExpression();
      if (Accept(VT_FOR)) ParseExpression();
      break;
    case VT_ASSERT:
    case VT_REPORT:
      if (Accept(VT_ASSERT)) {
        ParseExpression();
        if (!Accept(VT_REPORT)) break;
      } else {
        Advance();
      }
      ParseExpression();
      if (Accept(VT_SEVERITY)) ParseExpression();
      break;
    case VT_IF: return ParseIf(label);
    case VT_CASE: return ParseCase(label);
    case VT_FOR:
    case VT_WHILE:
    case VT_LOOP: return ParseLoop(label);
    case VT_NEXT:
    case VT_EXIT:
      Advance();
      if (AtIdentifier()) Advance();
      if (Accept(VT_WHEN)) ParseExpression();
      break;
    case VT_RETURN:
      Advance();
      if (Kind() != VT_SEMICOLON) ParseExpression();
      break;
    case VT_NULL: Advance(); break;
    case VT_WITH:
      if (m_level < VHDL_2008) SyntaxError();
      return ParseSelectedAssignment();
    default: return ParseAssignmentOrCall();
  }
  if (Kind() == VT_SEVERITY) {  // assert without report
    Advance();
    ParseExpression();
  }
  Expect(VT_SEMICOLON);
}

void VhdlParser::ParseIf(const char* label) {
  Expect(VT_IF);
  do {
    ParseExpression();
    Expect(VT_THEN);
    ParseSequentialStatements();
  } while (Accept(VT_ELSIF));
  if (Accept(VT_ELSE)) ParseSequentialStatements();
  Expect(VT_END);
  Expect(VT_IF);
  EndName(label);
  Expect(VT_SEMICOLON);
}

void VhdlParser::ParseCase(const char* label) {
  Expect(VT_CASE);
  Accept(VT_QUESTION);
  ParseExpression();
  Expect(VT_IS);
  while (Accept(VT_WHEN)) {
    ParseChoices();
    Expect(VT_ARROW);
    ParseSequentialStatements();
  }
  Expect(VT_END);
  Expect(VT_CASE);
  Accept(VT_QUESTION);
  EndName(label);
  Expect(VT_SEMICOLON);
}

void VhdlParser::ParseLoop(const char* label) {
  if (Accept(VT_WHILE)) {
    ParseExpression();
  } else if (Accept(VT_FOR)) {
    ExpectIdentifier();
    Expect(VT_IN);
    ParseDiscreteRange();
  }
  Expect(VT_LOOP);
  ParseSequentialStatements();
  Expect(VT_END);
  Expect(VT_LOOP);
  EndName(label);
  Expect(VT_SEMICOLON);
}

void VhdlParser::ParseAssignmentOrCall() {
  if (Kind() == VT_LPAREN)
    ParseAggregate();
  else
    ParseName();
  if (Accept(VT_LE)) return ParseSignalAssignmentRest();
  if (Accept(VT_ASSIGN)) {
    ParseExpression();
    while (Accept(VT_WHEN)) {
      ParseExpression();
      if (!Accept(VT_ELSE)) break;
      ParseExpression();
    }
  }
  Expect(VT_SEMICOLON);
}

VhdlExpressionList VhdlParser::ParseChoices() {
  const size_t mark = ListMark();
  do {
    ListPush(ParseChoice());
  } while (Accept(VT_BAR));
  return ListTake<VhdlExpression>(mark);
}

}  // namespace Verific
