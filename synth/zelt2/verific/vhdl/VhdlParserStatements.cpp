// Concurrent and sequential statements of the VHDL parser.
#include <algorithm>
#include <optional>
#include <string_view>

#include "verific/vhdl/VhdlParser.h"

namespace Verific {

namespace {

// Tokens that end a list of statements.
bool EndsStatements(VhdlToken kind) {
  // ELSIF, ELSE and WHEN end the statements of an if, if-generate or case branch. END ends any
  // list, and EOF stops a list that is never closed.
  return kind == VT_END || kind == VT_ELSIF || kind == VT_ELSE || kind == VT_WHEN || kind == VT_EOF;
}

}  // namespace

VhdlStatementList VhdlParser::ParseConcurrentStatements() {
  const size_t mark = ListMark();
  while (VhdlStatement* statement = ParseConcurrentStatement()) ListPush(statement);
  return ListTake<VhdlStatement>(mark);
}

VhdlStatement* VhdlParser::ParseConcurrentStatement() {
  // Each iteration consumes one VHDL-2008 property directive, and no statement is produced for it.
  while (SkipPropertyDirective()) {
  }
  if (EndsStatements(Kind())) return nullptr;
  DEPTH depth(*this);
  VhdlIdDef* label = nullptr;
  // A label is an identifier followed by a colon. Both tokens are consumed, and the label becomes
  // an id of kind LABEL.
  if (AtIdentifier() && Kind(1) == VT_COLON) {
    label = NewId(Tok(), VhdlIdKind::LABEL);
    Advance();
    Advance();
  }
  // A labelled statement takes its position from the label.
  const linefile_type lf = label ? label->Linefile() : Lf();
  switch (Kind()) {
    case VT_PROCESS: return ParseProcess(label);
    case VT_POSTPONED:
      if (Kind(1) == VT_PROCESS) return ParseProcess(label);
      // postponed before anything other than process is consumed here. Parsing then goes on to the
      // assertion, selected assignment and assignment checks below.
      Advance();
      break;
    case VT_BLOCK:
      // Block statements must have a label.
      if (!label) SyntaxError();
      return ParseBlock(label);
    case VT_FOR:
    case VT_IF:
    case VT_CASE:
      // Every generate statement needs a label, and the case form is accepted only from VHDL-2008.
      if (!label || (Kind() == VT_CASE && m_level < VHDL_2008)) SyntaxError();
      return ParseGenerate(label);
    case VT_ENTITY:
    case VT_CONFIGURATION:
    case VT_COMPONENT:
      // An instantiation that starts with entity, configuration or component must have a label.
      if (!label) SyntaxError();
      return ParseInstantiation(label);
    default: break;
  }
  if (Kind() == VT_ASSERT) {
    // IN_BODIES is held for the assertion's parse only and ends when this branch returns.
    IN_BODIES in_bodies(*this);
    VhdlStatement* assertion = ParseAssertion();
    Expect(VT_SEMICOLON);
    return Make<VhdlConcurrentStatement>(lf, label, VT_ASSERT, nullptr, assertion);
  }
  if (Kind() == VT_WITH) {
    IN_BODIES in_bodies(*this);
    return Make<VhdlConcurrentStatement>(lf, label, VT_LE, nullptr, ParseSelectedAssignment());
  }
  // An aggregate or a simple name before "<=" can only be an assignment's
  // target: it goes with the assignment.
  std::optional<IN_BODIES> in_bodies;
  // The optional is engaged only for an aggregate target or a simple name before <=, and then
  // lasts until this function returns. A name followed by a map or a semicolon is read without it.
  if (Kind() == VT_LPAREN || (AtIdentifier() && Kind(1) == VT_LE)) in_bodies.emplace(*this);
  return ParseConcurrentAssignmentOrCall(label);
}

VhdlStatement* VhdlParser::ParseInstantiation(VhdlIdDef* label) {
  // unit_kind defaults to COMPONENT, so the word component is optional after the label.
  VhdlToken unit_kind = VT_COMPONENT;
  VhdlExpression* unit = nullptr;
  const char* architecture = nullptr;
  if (Accept(VT_ENTITY)) {
    unit_kind = VT_ENTITY;
    unit = ParseTypeMarkName();
    // An architecture name in parentheses is read only after entity, as in entity work.adder(rtl).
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
  // The generic map is read before the port map, in that order.
  statement->SetGenericMap(ParseMapAspect(VT_GENERIC));
  statement->SetPortMap(ParseMapAspect(VT_PORT));
  Expect(VT_SEMICOLON);
  return statement;
}

// A signal assignment, a procedure call, or an instance of a component
// written without the word "component".
VhdlStatement* VhdlParser::ParseConcurrentAssignmentOrCall(VhdlIdDef* label) {
  const linefile_type lf = label ? label->Linefile() : Lf();
  const linefile_type target_lf = Lf();
  VhdlExpression* target = Kind() == VT_LPAREN ? ParseAggregate() : ParseName();
  if (Accept(VT_LE)) {
    IN_BODIES in_bodies(*this);
    // The assignment branch consumes its own semicolon inside ParseSignalAssignmentRest.
    return Make<VhdlConcurrentStatement>(lf, label, VT_LE, nullptr, ParseSignalAssignmentRest(target_lf, target));
  }
  // A name followed by generic map or port map is an instance only when a label was read; without
  // a label, this branch is not taken.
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
  return Make<VhdlConcurrentStatement>(lf, label, VT_PROCEDURE, target, Make<VhdlCallStatement>(target_lf, target));
}

// After "<=": [guarded] [delay] waveform {when condition else waveform}
// [when condition];  or the VHDL-2008 force and release forms.
VhdlAssignmentStatement* VhdlParser::ParseSignalAssignmentRest(linefile_type lf, VhdlExpression* target) {
  // parts gathers values, delays, conditions and choices as they are read; MakeAssignment packs
  // them into the statement.
  ASSIGNMENT_PARTS& parts = StartParts();
  // target <= release [in | out]; gives an assignment with no values.
  if (Accept(VT_RELEASE)) {
    if (!Accept(VT_IN)) Accept(VT_OUT);
    Expect(VT_SEMICOLON);
    return MakeAssignment(lf, VT_LE, target, parts);
  }
  // force takes an optional in or out mode. Otherwise guarded and a delay mechanism may come
  // before the waveform.
  if (Accept(VT_FORCE)) {
    if (!Accept(VT_IN)) Accept(VT_OUT);
  } else {
    Accept(VT_GUARDED);
    ParseDelayMechanism(parts);
  }
  ParseWaveform(parts);
  // For a <= x after 1 ns when s else y when t;, the values are x and y, the delay is 1 ns, and
  // the conditions are s and t. A final waveform with no when leaves one more value than
  // conditions.
  while (Accept(VT_WHEN)) {
    parts.conditions.push_back(ParseExpression());
    if (!Accept(VT_ELSE)) break;
    ParseWaveform(parts);
  }
  Expect(VT_SEMICOLON);
  return MakeAssignment(lf, VT_LE, target, parts);
}

// with e select [?] target <= waveform when choices, ...;  (or := in VHDL-2008)
VhdlAssignmentStatement* VhdlParser::ParseSelectedAssignment() {
  const linefile_type lf = Lf();
  Expect(VT_WITH);
  VhdlExpression* selector = ParseExpression();
  Expect(VT_SELECT);
  // The matching form select ? is accepted and not recorded.
  Accept(VT_QUESTION);
  VhdlExpression* target = Kind() == VT_LPAREN ? ParseAggregate() : ParseName();
  ASSIGNMENT_PARTS& parts = StartParts();
  // The choices of every alternative are appended to the one flat choices list.
  auto choices = [&] {
    for (VhdlExpression* choice : ParseChoices()) parts.choices.push_back(choice);
  };
  VhdlToken op = VT_LE;
  // The VHDL-2008 variable form uses := with plain expressions, and no delay mechanism is read.
  if (Accept(VT_ASSIGN)) {
    op = VT_ASSIGN;
    do {
      parts.values.push_back(ParseExpression());
      Expect(VT_WHEN);
      choices();
    } while (Accept(VT_COMMA));
  } else {
    Expect(VT_LE);
    if (Accept(VT_FORCE)) {
      if (!Accept(VT_IN)) Accept(VT_OUT);
    } else {
      Accept(VT_GUARDED);
      ParseDelayMechanism(parts);
    }
    // For with s select y <= a when '0', b when others;, the values are a and b and the choices
    // are '0' and others.
    do {
      ParseWaveform(parts);
      Expect(VT_WHEN);
      choices();
    } while (Accept(VT_COMMA));
  }
  Expect(VT_SEMICOLON);
  VhdlAssignmentStatement* assignment = MakeAssignment(lf, op, target, parts);
  // The selector is attached after MakeAssignment has built the statement.
  assignment->SetSelector(selector);
  return assignment;
}

void VhdlParser::ParseDelayMechanism(ASSIGNMENT_PARTS& parts) {
  // transport and a bare inertial add nothing to parts. Only reject limit inertial pushes its
  // limit onto delays.
  if (Accept(VT_TRANSPORT)) return;
  if (Accept(VT_REJECT)) {
    parts.delays.push_back(ParseExpression());
    Expect(VT_INERTIAL);
    return;
  }
  Accept(VT_INERTIAL);
}

void VhdlParser::ParseWaveform(ASSIGNMENT_PARTS& parts) {
  // unaffected is stored as the single value of the waveform, with no delay.
  if (Kind() == VT_UNAFFECTED) {
    parts.values.push_back(Make<VhdlKeywordValue>(Lf(), VT_UNAFFECTED));
    Advance();
    return;
  }
  // Each waveform element pushes its value, and its after delay when one is written.
  do {
    parts.values.push_back(ParseExpression());
    if (Accept(VT_AFTER)) parts.delays.push_back(ParseExpression());
  } while (Accept(VT_COMMA));
}

// The four lists are packed into one arena array in the fixed order values, delays, conditions,
// choices, with counts giving each length. With 2 values, 1 delay, 1 condition and 0 choices, the
// array holds 4 items: values at 0 and 1, the delay at 2 and the condition at 3, with counts {2,
// 1, 1, 0}.
VhdlAssignmentStatement* VhdlParser::MakeAssignment(linefile_type lf, VhdlToken op, VhdlExpression* target,
                                                    const ASSIGNMENT_PARTS& parts) {
  auto* assignment = Make<VhdlAssignmentStatement>(lf, op, target);
  const unsigned counts[4] = {unsigned(parts.values.size()), unsigned(parts.delays.size()),
                              unsigned(parts.conditions.size()), unsigned(parts.choices.size())};
  VhdlExpression** items = m_arena->MakeArray<VhdlExpression*>(counts[0] + counts[1] + counts[2] + counts[3]);
  VhdlExpression** at = items;
  // This copy order must match the order of counts, or SetParts would split the array wrongly.
  for (const auto* list : {&parts.values, &parts.delays, &parts.conditions, &parts.choices})
    at = std::copy(list->begin(), list->end(), at);
  assignment->SetParts(items, counts);
  return assignment;
}

VhdlExpressionList VhdlParser::StoreList(const std::vector<VhdlExpression*>& items) {
  // The vector's pointers are copied into arena storage, and the returned list refers to that
  // copy.
  VhdlExpression** stored = m_arena->MakeArray<VhdlExpression*>(items.size());
  std::copy(items.begin(), items.end(), stored);
  return {stored, items.size()};
}

// ---------------------------------------------------------------- embedded properties

namespace {

// Words that start a property rather than a VHDL condition after "assert".
constexpr std::string_view kPropertyWords[] = {"always", "never", "eventually"};

// Only plain identifiers are checked. Bit 0x20 is set on each source character before comparing,
// which lowers ASCII capitals, so ALWAYS and Always match; the listed words must therefore be
// lower case.
bool IsPropertyWord(const VhdlTokenInfo& token) {
  if (token.kind != VT_IDENTIFIER) return false;
  const std::string_view text(token.text, token.length);
  for (std::string_view word : kPropertyWords)
    if (text.size() == word.size() &&
        std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) { return (a | 0x20) == b; }))
      return true;
  return false;
}

}  // namespace

// ahead is the offset of the directive's first word, which is 2 when a label and its colon come
// first.
bool VhdlParser::AtPropertyDirective(unsigned ahead) {
  switch (Kind(ahead)) {
    case VT_ASSUME:
    case VT_ASSUME_GUARANTEE:
    case VT_RESTRICT:
    case VT_RESTRICT_GUARANTEE:
    case VT_COVER:
    case VT_FAIRNESS:
    case VT_STRONG:
    case VT_DEFAULT:  // default clock is ...;
      return true;
    // assert alone is not enough, since VHDL has its own assert. It counts as a property only
    // before '{', before a property word, or when the scan in AssertsProperty finds a temporal
    // operator.
    case VT_ASSERT: return Kind(ahead + 1) == VT_LBRACE || IsPropertyWord(Tok(ahead + 1)) || AssertsProperty(ahead + 1);
    default: return false;
  }
}

// A property with no leading word ("assert (req -> next ack);") holds an
// implication or a temporal operator, which no VHDL condition does: the
// statement's tokens from the one at ahead are read apart, to its semicolon.
bool VhdlParser::AssertsProperty(unsigned ahead) {
  const VhdlTokenInfo& start = Tok(ahead);
  if (start.kind == VT_EOF) return false;
  VhdlDiagnostics quiet(0, true);
  // A separate lexer with quiet diagnostics rescans from this token to the end of the source, so
  // the parser's own position and messages are untouched.
  VhdlLexer scan(start.text, size_t(m_lexer.End() - start.text), m_level, quiet, true);
  unsigned depth = 0;
  const char* joined = nullptr;  // the end of a "-", "<" or "|" that a ">" or "=>" may follow
  for (VhdlTokenInfo token = scan.Next(); token.kind != VT_EOF; token = scan.Next()) {
    switch (token.kind) {
      case VT_LPAREN: ++depth; break;
      // The depth never drops below zero, even on an unmatched ')'.
      case VT_RPAREN: depth -= depth ? 1 : 0; break;
      case VT_SEMICOLON:
        // A semicolon outside all parentheses ends the statement with no temporal operator found,
        // so it is read as a plain VHDL assertion.
        if (!depth) return false;
        break;
      case VT_NEXT:
      case VT_UNTIL:
      case VT_LBRACE: return true;
      case VT_GT:  // ->, <->, |->
      case VT_ARROW:  // |=>
        // '>' or '=>' counts only when its text starts exactly where the preceding '-' or '|'
        // ended, that is, written together. In a -> b this holds, but in a - > b the space breaks
        // it.
        if (token.text == joined) return true;
        break;
      default: break;
    }
    const bool joins = token.kind == VT_MINUS || token.kind == VT_BAR;
    // joined is reset after every token, so only the token immediately before can join.
    joined = joins ? token.text + token.length : nullptr;
  }
  return false;
}

bool VhdlParser::SkipPropertyDirective() {
  if (m_level < VHDL_2008) return false;
  // With a label, the directive's word is looked for two tokens ahead.
  const bool labelled = AtIdentifier() && Kind(1) == VT_COLON;
  if (!AtPropertyDirective(labelled ? 2 : 0)) return false;
  // Skipping starts at the current token, so a label is included in the span recorded in
  // m_skipped.
  SkipPastSemicolon(Tok().text);
  return true;
}

bool VhdlParser::SkipPropertyDeclaration() {
  if (m_level < VHDL_2008) return false;
  // Property, sequence and default clock declarations are skipped whole from VHDL-2008 on.
  if (Kind() != VT_PROPERTY && Kind() != VT_SEQUENCE && Kind() != VT_DEFAULT) return false;
  SkipPastSemicolon(Tok().text);
  return true;
}

// To the semicolon outside every parenthesis, bracket and brace.
void VhdlParser::SkipPastSemicolon(const char* start) {
  // Parentheses, brackets and braces share one depth counter, so only their total nesting is
  // tracked.
  unsigned depth = 0;
  for (; Kind() != VT_EOF; Advance()) {
    const VhdlToken kind = Kind();
    if (kind == VT_LPAREN || kind == VT_LBRACKET || kind == VT_LBRACE) ++depth;
    if ((kind == VT_RPAREN || kind == VT_RBRACKET || kind == VT_RBRACE) && depth) --depth;
    if (kind == VT_SEMICOLON && depth == 0) break;
  }
  // The recorded span ends at the end of the semicolon token. If end of file comes first, the span
  // ends at the EOF token and Expect then reports the missing semicolon.
  m_skipped.emplace_back(start, Tok().text + Tok().length);
  Expect(VT_SEMICOLON);
}

// assert condition [report message] [severity level], or report message
// [severity level]; the semicolon is left.
VhdlStatement* VhdlParser::ParseAssertion() {
  const linefile_type lf = Lf();
  VhdlExpression* condition = nullptr;
  VhdlExpression* report = nullptr;
  VhdlExpression* severity = nullptr;
  if (Accept(VT_ASSERT)) {
    condition = ParseExpression();
    if (Accept(VT_REPORT)) report = ParseExpression();
  } else {
    // Without assert, this is a report statement: the message is required and there is no
    // condition.
    Expect(VT_REPORT);
    report = ParseExpression();
  }
  if (Accept(VT_SEVERITY)) severity = ParseExpression();
  return Make<VhdlAssertStatement>(lf, condition, report, severity);
}

VhdlStatement* VhdlParser::ParseBlock(VhdlIdDef* label) {
  Expect(VT_BLOCK);
  VhdlExpression* guard = nullptr;
  // An optional guard expression in parentheses follows block.
  if (Accept(VT_LPAREN)) {
    guard = ParseExpression();
    Expect(VT_RPAREN);
  }
  Accept(VT_IS);
  auto* block = Make<VhdlBlockStatement>(label->Linefile(), label, guard);
  // generic not followed by map starts a generic clause, and only after that clause may a generic
  // map follow. Each part is closed by its own semicolon; the port clause and map follow the same
  // rule.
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
  // EndOf checks that the end line matches, using the block's label name.
  EndOf(VT_BLOCK, label->IdName(), true);
  return block;
}

VhdlStatement* VhdlParser::ParseProcess(VhdlIdDef* label) {
  // IN_BODIES is held for the whole process, declarations and statements included.
  IN_BODIES in_bodies(*this);
  const linefile_type lf = label ? label->Linefile() : Lf();
  Accept(VT_POSTPONED);
  Expect(VT_PROCESS);
  auto* process = Make<VhdlProcessStatement>(lf, label);
  if (Accept(VT_LPAREN)) {
    const size_t mark = ListMark();
    // The sensitivity list all is accepted only from VHDL-2008; otherwise the list holds one or
    // more names.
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
  process->SetStatements(ParseSequentialBody());
  Expect(VT_END);
  // postponed is optional at the end as well as at the start, and the closing label is checked
  // against the opening one.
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
  // Bodies are pushed after mark: one for a for-generate, one for each if branch, and one for each
  // case alternative.
  const size_t mark = ListMark();
  if (scheme == VT_FOR) {
    generate->SetParameter(ExpectId(VhdlIdKind::LOOP_PARAMETER));
    Expect(VT_IN);
    generate->SetSchemeExpression(ParseDiscreteRange());
    Expect(VT_GENERATE);
    ListPush(ParseGenerateBody(nullptr, nullptr, {}));
  } else if (scheme == VT_IF) {
    do {
      // Alternative labels, elsif and else are read only from VHDL-2008, so earlier levels get a
      // single if body.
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
    // For the case form, each when alternative has an optional label and choices before =>.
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
  // Returns null, consuming nothing, unless an identifier and a colon come next.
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
  // begin is required only when declarations were read; with none, begin is optional.
  if (body->Declarations().Empty())
    Accept(VT_BEGIN);
  else
    Expect(VT_BEGIN);
  body->SetStatements(ParseConcurrentStatements());
  // From VHDL-2008, end [label]; may close a body. It is told apart from end generate by the token
  // after end.
  if (m_level >= VHDL_2008 && Kind() == VT_END && Kind(1) != VT_GENERATE) {
    Advance();
    EndName(alternative ? alternative->IdName() : nullptr);
    Expect(VT_SEMICOLON);
  }
  return body;
}

// ---------------------------------------------------------------- sequential

VhdlStatementList VhdlParser::ParseSequentialBody() {
  IN_BODIES in_bodies(*this);
  return ParseSequentialStatements();
}

void VhdlSequentialBodies::Drop() {
  // Still a body, with nothing in it.
  static const VhdlDeclarationList kDropped;
  // Each recorded subprogram is left with an empty body and no statements. The list is cleared
  // before the arena is reset, so a second Drop touches none of them.
  for (VhdlSubprogramDecl* subprogram : m_subprograms) {
    subprogram->SetBody(&kDropped);
    subprogram->SetStatements({});
  }
  m_subprograms.clear();
  m_arena.Reset();
}

VhdlStatementList VhdlParser::ParseSequentialStatements() {
  const size_t mark = ListMark();
  while (!EndsStatements(Kind()))
    if (VhdlStatement* statement = ParseSequentialStatement()) ListPush(statement);
  return ListTake<VhdlStatement>(mark);
}

// A statement; null for the null statement.
VhdlStatement* VhdlParser::ParseSequentialStatement() {
  DEPTH depth(*this);
  const char* label = nullptr;
  // Sequential labels are kept only as plain names, not as label ids.
  if (AtIdentifier() && Kind(1) == VT_COLON) {
    label = NameOf(Tok());
    Advance();
    Advance();
  }
  switch (Kind()) {
    case VT_IF: return ParseIf(label);
    case VT_CASE: return ParseCase(label);
    case VT_FOR:
    case VT_WHILE:
    case VT_LOOP: return ParseLoop(label);
    case VT_WITH:
      if (m_level < VHDL_2008) SyntaxError();
      return ParseSelectedAssignment();
    default: break;
  }
  VhdlStatement* statement = ParseSimpleSequentialStatement();
  // Assignments have already consumed their semicolon. Every other statement, the null statement
  // included, has it checked here.
  if (statement && statement->KindCode() == VhdlKind::ASSIGNMENT_STATEMENT) return statement;
  Expect(VT_SEMICOLON);
  return statement;
}

// wait, assert, report, next, exit, return, null, assignments and calls;
// all but assignments leave their semicolon.
VhdlStatement* VhdlParser::ParseSimpleSequentialStatement() {
  const linefile_type lf = Lf();
  switch (Kind()) {
    case VT_WAIT: {
      Advance();
      const size_t mark = ListMark();
      // on, until and for are each optional but read in that order, so a bare wait; gives no names
      // and two nulls.
      if (Accept(VT_ON)) {
        do {
          ListPush(ParseName());
        } while (Accept(VT_COMMA));
      }
      const VhdlExpressionList names = ListTake<VhdlExpression>(mark);
      VhdlExpression* until = Accept(VT_UNTIL) ? ParseExpression() : nullptr;
      VhdlExpression* timeout = Accept(VT_FOR) ? ParseExpression() : nullptr;
      return Make<VhdlWaitStatement>(lf, names, until, timeout);
    }
    case VT_ASSERT:
    case VT_REPORT: return ParseAssertion();
    case VT_NEXT:
    case VT_EXIT: {
      const VhdlToken word = Kind();
      Advance();
      // A loop label after next or exit is consumed and not kept.
      if (AtIdentifier()) Advance();
      return Make<VhdlExitStatement>(lf, word, Accept(VT_WHEN) ? ParseExpression() : nullptr);
    }
    case VT_RETURN:
      Advance();
      // The return expression is read only when a semicolon does not follow directly.
      return Make<VhdlReturnStatement>(lf, Kind() != VT_SEMICOLON ? ParseExpression() : nullptr);
    case VT_NULL: Advance(); return nullptr;
    default: return ParseAssignmentOrCall();
  }
}

VhdlStatement* VhdlParser::ParseIf(const char* label) {
  const linefile_type lf = Lf();
  Expect(VT_IF);
  const size_t mark = ListMark();
  do {
    const linefile_type branch_lf = Lf();
    VhdlExpression* condition = ParseExpression();
    Expect(VT_THEN);
    // An if branch stores its condition with an empty choice list; the else branch gets a null
    // condition.
    ListPush(Make<VhdlAlternative>(branch_lf, condition, VhdlExpressionList(), ParseSequentialStatements()));
  } while (Accept(VT_ELSIF));
  if (Kind() == VT_ELSE) {
    const linefile_type branch_lf = Lf();
    Advance();
    ListPush(Make<VhdlAlternative>(branch_lf, nullptr, VhdlExpressionList(), ParseSequentialStatements()));
  }
  const VhdlAlternativeList branches = ListTake<VhdlAlternative>(mark);
  Expect(VT_END);
  Expect(VT_IF);
  EndName(label);
  Expect(VT_SEMICOLON);
  return Make<VhdlIfStatement>(lf, branches);
}

VhdlStatement* VhdlParser::ParseCase(const char* label) {
  const linefile_type lf = Lf();
  Expect(VT_CASE);
  // The matching form case ? is accepted here, and again after end case.
  Accept(VT_QUESTION);
  VhdlExpression* expression = ParseExpression();
  Expect(VT_IS);
  const size_t mark = ListMark();
  while (Kind() == VT_WHEN) {
    const linefile_type alternative_lf = Lf();
    Advance();
    const VhdlExpressionList choices = ParseChoices();
    Expect(VT_ARROW);
    // Each case alternative has a null condition and its own choices; statements run until the
    // next when or end.
    ListPush(Make<VhdlAlternative>(alternative_lf, nullptr, choices, ParseSequentialStatements()));
  }
  const VhdlAlternativeList alternatives = ListTake<VhdlAlternative>(mark);
  Expect(VT_END);
  Expect(VT_CASE);
  Accept(VT_QUESTION);
  EndName(label);
  Expect(VT_SEMICOLON);
  return Make<VhdlCaseStatement>(lf, expression, alternatives);
}

VhdlStatement* VhdlParser::ParseLoop(const char* label) {
  const linefile_type lf = Lf();
  VhdlIdDef* parameter = nullptr;
  VhdlExpression* scheme = nullptr;
  // A plain loop has neither a parameter nor a scheme, so both stay null.
  if (Accept(VT_WHILE)) {
    scheme = ParseExpression();
  } else if (Accept(VT_FOR)) {
    parameter = ExpectId(VhdlIdKind::LOOP_PARAMETER);
    Expect(VT_IN);
    scheme = ParseDiscreteRange();
  }
  auto* loop = Make<VhdlLoopStatement>(lf, parameter, scheme);
  Expect(VT_LOOP);
  loop->SetStatements(ParseSequentialStatements());
  Expect(VT_END);
  Expect(VT_LOOP);
  EndName(label);
  Expect(VT_SEMICOLON);
  return loop;
}

// An assignment (with its semicolon) or a procedure call (without).
VhdlStatement* VhdlParser::ParseAssignmentOrCall() {
  const linefile_type lf = Lf();
  VhdlExpression* target = Kind() == VT_LPAREN ? ParseAggregate() : ParseName();
  if (Accept(VT_LE)) return ParseSignalAssignmentRest(lf, target);
  // A procedure call returns without reading its semicolon, which ParseSequentialStatement then
  // expects.
  if (!Accept(VT_ASSIGN)) return Make<VhdlCallStatement>(lf, target);
  ASSIGNMENT_PARTS& parts = StartParts();
  // A variable assignment may be conditional, as in v := a when c else b;, giving values a and b
  // and condition c.
  parts.values.push_back(ParseExpression());
  while (Accept(VT_WHEN)) {
    parts.conditions.push_back(ParseExpression());
    if (!Accept(VT_ELSE)) break;
    parts.values.push_back(ParseExpression());
  }
  Expect(VT_SEMICOLON);
  return MakeAssignment(lf, VT_ASSIGN, target, parts);
}

VhdlExpressionList VhdlParser::ParseChoices() {
  const size_t mark = ListMark();
  do {
    // Choices are separated by |, and each may be a range, others or another keyword choice.
    ListPush(ParseChoice());
  } while (Accept(VT_BAR));
  return ListTake<VhdlExpression>(mark);
}

}  // namespace Verific
