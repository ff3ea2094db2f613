/*
 * Parses VHDL text one design unit at a time by recursive descent, reading tokens from the lexer
 * through a small ring buffer that gives a few tokens of lookahead. ParseDesignUnit reads a
 * context clause and then one entity, architecture, package, package body, package instantiation,
 * configuration or context declaration, building nodes in the file's arena and returning what
 * m_unit holds. Any syntax or nesting error throws ABORT; ParseDesignUnit catches it, drops the
 * partial unit and skips ahead to the next unit. Error reports are limited to one per unit by
 * comparing the diagnostic error count with its value at the unit's start. Message on/off
 * directives attached to tokens are applied as each token becomes current, and only outside a
 * unit.
 */
#include "verific/vhdl/VhdlParser.h"

#include <cstring>
#include <string>
#include <utility>

#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"

namespace Verific {

namespace {

// Tokens that may open a design unit or its context clause; Recover stops at one only when it
// directly follows a semicolon.
bool IsUnitStart(VhdlToken kind) {
  return kind == VT_LIBRARY || kind == VT_ENTITY || kind == VT_ARCHITECTURE || kind == VT_PACKAGE ||
         kind == VT_CONFIGURATION || kind == VT_CONTEXT;
}

}  // namespace

VhdlParser::VhdlParser(const char* text, size_t length, VhdlLevel level, VhdlDiagnostics& diagnostics,
                       bool ignore_translate_off, bool collect_directives)
    : m_lexer(text, length, level, diagnostics, ignore_translate_off),
      m_diagnostics(diagnostics),
      m_level(level),
      m_collect_directives(collect_directives),
      m_file_arena(std::make_shared<VhdlArena>()),
      m_bodies(std::make_unique<VhdlSequentialBodies>()) {
  // Advance handles directives only for the tokens it moves onto, so the first token's directives
  // are handled here.
  ActOnDirectives(Tok());
}

VhdlParser::~VhdlParser() = default;

std::unique_ptr<VhdlSequentialBodies> VhdlParser::TakeSequentialBodies() {
  // Hands over the collected bodies and leaves an empty set in their place, so later units do not
  // add to the returned ones.
  return std::exchange(m_bodies, std::make_unique<VhdlSequentialBodies>());
}

// ---------------------------------------------------------------- tokens

const VhdlTokenInfo& VhdlParser::Tok(unsigned ahead) {
  // Fills the ring buffer up to the requested offset, with slots counted from m_head modulo
  // kLookahead. For example, with m_head 3 and m_count 1, Tok(2) lexes two tokens into slots 4 and
  // 5. The offset must stay below kLookahead, or new tokens would overwrite ones not yet consumed.
  while (m_count <= ahead) {
    m_tokens[(m_head + m_count) % kLookahead] = m_lexer.Next();
    ++m_count;
  }
  return m_tokens[(m_head + ahead) % kLookahead];
}

void VhdlParser::Advance() {
  // At end of file nothing moves, so loops that advance until some condition holds cannot run past
  // the end.
  if (Kind() == VT_EOF) return;
  // Recover uses the kind of the token just consumed to recognise the semicolon that ends a unit.
  m_previous = Kind();
  m_head = (m_head + 1) % kLookahead;
  --m_count;
  // m_consumed lets Recover tell whether a failed unit consumed any token at all.
  ++m_consumed;
  // Each token's directives are acted on once, when the token becomes current.
  ActOnDirectives(Tok());
}

bool VhdlParser::Accept(VhdlToken kind) {
  if (Kind() != kind) return false;
  Advance();
  return true;
}

void VhdlParser::Expect(VhdlToken kind) {
  // SyntaxError always throws, so no caller continues past a missing token.
  if (!Accept(kind)) SyntaxError();
}

// One error per unit: a syntax error that follows another error of the same
// unit is most likely its consequence and is not reported.
void VhdlParser::SyntaxError() {
  const VhdlTokenInfo& token = Tok();
  if (m_diagnostics.Errors() == m_errors_at_unit_start) {
    if (token.kind == VT_EOF) {
      m_diagnostics.Error(VhdlMsg::kUnexpectedEof, token.line);
    } else {
      const std::string text = MessageText(std::string_view(token.text, token.length));
      m_diagnostics.Error(VhdlMsg::kSyntaxError, token.line, text.c_str());
    }
  }
  // The throw happens even when the message is suppressed, so parsing of the unit stops either
  // way.
  throw ABORT{};
}

// Nesting deeper than the parser's limit ends the unit like a syntax error,
// with a message that names the limit.
void VhdlParser::DepthError() {
  if (m_diagnostics.Errors() == m_errors_at_unit_start) {
    const VhdlTokenInfo& token = Tok();
    const std::string text = MessageText(std::string_view(token.text, token.length));
    m_diagnostics.Error(VhdlMsg::kNestingLimit, token.line,
                        ("nesting of expressions and statements near \"" + text + "\" exceeds the limit of " +
                         std::to_string(DEPTH::kMaxDepth))
                            .c_str());
  }
  throw ABORT{};
}

// A directive takes effect once everything before it has been parsed, so its
// place inside or outside a unit is known.
void VhdlParser::ActOnDirectives(const VhdlTokenInfo& token) {
  // With collection off, directives are neither applied nor reported.
  if (!m_collect_directives) return;
  // A token carries a half-open range of indices into the lexer's directive table.
  for (uint32_t i = token.first_directive; i < token.end_directive; ++i) {
    const VhdlDirective& directive = m_lexer.DirectiveAt(i);
    // Inside a unit a directive is reported and has no effect.
    if (m_in_unit) {
      m_diagnostics.Error(VhdlMsg::kDirectiveInUnit, directive.line, directive.on ? "message_on" : "message_off");
      continue;
    }
    for (const std::string& item : directive.items) {
      if (directive.on)
        MessageHandler::MessageOn(item.c_str());
      else
        MessageHandler::MessageOff(item.c_str());
    }
  }
}

// After a syntax error: skip to the start of the next unit (a unit keyword
// right after a semicolon), consuming at least one token.
void VhdlParser::Recover(unsigned consumed_at_start) {
  // Without this step, a unit that failed on its first token would make the next call fail on the
  // same token again and again.
  if (m_consumed == consumed_at_start) Advance();
  while (!AtEnd() && !(m_previous == VT_SEMICOLON && IsUnitStart(Kind()))) Advance();
  // Resetting the flag lets directives placed before the next unit take effect.
  m_in_unit = false;
}

// ---------------------------------------------------------------- names

// A file's names repeat a lot: its units keep each once, in the file's arena
// (which outlives the arena of bodies). An expression text's names go with
// its own arena.
const char* VhdlParser::NameOf(const VhdlTokenInfo& token) {
  // Only extended identifiers and character literals keep their case, so "Foo" and "FOO" both
  // become "foo".
  const bool lower = token.kind != VT_EXTENDED_IDENTIFIER && token.kind != VT_CHARACTER;
  // Any other arena is one given to ParseExpressionText: the name is copied there without
  // interning, so it lives exactly as long as that arena.
  if (m_arena != m_file_arena.get() && m_arena != &m_bodies->Arena()) {
    char* name = m_arena->Copy(token.text, token.length);
    if (lower) Strings::ToLowerInPlace(name);
    return name;
  }
  // m_name is a reused buffer for building the lowered key before the lookup.
  m_name.assign(token.text, token.length);
  if (lower) Strings::ToLowerInPlace(m_name.data());
  const auto found = m_names.find(m_name);
  if (found != m_names.end()) return found->data();
  const char* name = m_file_arena->Copy(m_name.data(), m_name.size());
  // The stored key refers to the arena copy, because m_name is overwritten on the next call.
  m_names.emplace(name, m_name.size());
  return name;
}

const char* VhdlParser::ExpectIdentifier() {
  // Gives the interned name without creating an id node.
  if (!AtIdentifier()) SyntaxError();
  const char* name = NameOf(Tok());
  Advance();
  return name;
}

VhdlIdDef* VhdlParser::NewId(const VhdlTokenInfo& token, VhdlIdKind kind) {
  return Make<VhdlIdDef>(Lf(token), NameOf(token), kind);
}

VhdlIdDef* VhdlParser::ExpectId(VhdlIdKind kind) {
  if (!AtIdentifier()) SyntaxError();
  VhdlIdDef* id = NewId(Tok(), kind);
  Advance();
  return id;
}

// The optional name after "end"; it must repeat the construct's name.
void VhdlParser::EndName(const char* opening) {
  // A string literal is accepted as well as an identifier. When neither is present, the name is
  // simply absent.
  if (!AtIdentifier() && Kind() != VT_STRING) return;
  const VhdlTokenInfo& token = Tok();
  const char* name = NameOf(token);
  // A null opening, as block and component configurations pass, makes any closing name an error.
  // These errors do not throw, so parsing continues.
  if (!opening)
    m_diagnostics.Error(VhdlMsg::kEndLabelWithoutLabel, token.line, name);
  else if (std::strcmp(name, opening) != 0)
    m_diagnostics.Error(VhdlMsg::kLabelMismatch, token.line, opening);
  // The closing name is consumed even when it was reported.
  Advance();
}

void VhdlParser::EndOf(VhdlToken keyword, const char* opening, bool keyword_required) {
  Expect(VT_END);
  // For example, "end for;" must include "for", while "end;" satisfies the other constructs.
  if (keyword_required)
    Expect(keyword);
  else
    Accept(keyword);
  EndName(opening);
  Expect(VT_SEMICOLON);
}

void VhdlParser::EndUnit(VhdlToken keyword, const char* opening, bool body) {
  Expect(VT_END);
  // "body" is required only when the keyword is written: "end package body p;" and "end p;" both
  // pass for a package body.
  if (Accept(keyword) && body) Expect(VT_BODY);
  EndName(opening);
  CloseUnit();
}

void VhdlParser::CloseUnit() {
  // A directive after the semicolon is outside the unit.
  m_in_unit = false;
  // m_in_unit is already cleared, so directives on the token after the semicolon are applied
  // rather than reported.
  if (Kind() != VT_SEMICOLON) SyntaxError();
  // Moving past it reads the next token, whose findings are not the unit's.
  m_errors_at_unit_end = m_diagnostics.Errors();
  // The unit's text ends just past its semicolon.
  m_unit_end = Tok().text + Tok().length;
  Advance();
}

// ---------------------------------------------------------------- units

char* VhdlParser::CopyUnitText(VhdlArena& arena) const {
  // Skipped characters are blanked in the copy while line breaks are kept, so line positions
  // inside the text stay the same.
  char* copy = arena.Copy(m_unit_begin, size_t(m_unit_end - m_unit_begin));
  // Ranges are clipped at the unit's end.
  for (const auto& [begin, end] : m_skipped)
    for (const char* at = begin; at < end && at < m_unit_end; ++at)
      if (*at != '\n' && *at != '\r') copy[at - m_unit_begin] = ' ';
  return copy;
}

void VhdlParser::GiveUnitText(VhdlDesignUnit& unit, const VhdlUnitTextSource* source, const char* file_text,
                              VhdlLevel level, bool ignored_translate_off) const {
  const size_t length = size_t(m_unit_end - m_unit_begin);
  // With nothing skipped, the unit refers to the source by offset and length instead of holding
  // its own copy.
  if (m_skipped.empty())
    unit.SetSourceText(source, size_t(m_unit_begin - file_text), length, m_unit_line, level, ignored_translate_off);
  else
    unit.SetSourceText(CopyUnitText(unit.Arena()), length, m_unit_line, level, ignored_translate_off);
}

std::unique_ptr<VhdlDesignUnit> VhdlParser::ParseDesignUnit() {
  // Recover compares against this count to make sure at least one token is consumed.
  const unsigned start = m_consumed;
  // This baseline drives the one-error-per-unit rule in SyntaxError and DepthError.
  m_errors_at_unit_start = m_diagnostics.Errors();
  // Bodies from the previous unit are discarded unless the caller asked to keep them.
  if (!m_keep_bodies) m_bodies->Drop();
  m_arena = m_file_arena.get();
  // The text starts at the context clause. The end starts equal to the beginning until CloseUnit
  // moves it.
  m_unit_begin = m_unit_end = Tok().text;
  m_skipped.clear();
  m_unit_line = Tok().line;
  try {
    {
      // Only the analysis reads a unit's context clause.
      const IN_BODIES in_bodies(*this);
      m_context = ParseContextItems();
    }
    ParseUnitBody();
  } catch (const ABORT&) {
    // The list stack is cleared too, since pushes made after an unmatched ListMark would otherwise
    // stay on it.
    m_unit.reset();
    m_arena = nullptr;
    m_list.clear();
    Recover(start);
    return nullptr;
  }
  // With m_arena cleared, no arena chosen for this unit carries over into the next parse.
  m_arena = nullptr;
  return std::move(m_unit);
}

VhdlExpression* VhdlParser::ParseExpressionText(VhdlArena& arena) {
  // NameOf copies names into this arena rather than interning them in the file arena.
  m_arena = &arena;
  VhdlExpression* expression = nullptr;
  try {
    expression = ParseExpression();
    // The whole text must be one expression; trailing tokens are a syntax error.
    if (!AtEnd()) SyntaxError();
  } catch (const ABORT&) {
    // Failures return null. No recovery is needed, since the text holds nothing else.
    expression = nullptr;
  }
  m_arena = nullptr;
  return expression;
}

bool VhdlParser::AtContextItem() {
  // "context c is" starts a context declaration, while "context work.c;" is a reference. Looking
  // two tokens ahead sees "is" after a simple name, but "." after a selected one.
  return Kind() == VT_LIBRARY || Kind() == VT_USE || (Kind() == VT_CONTEXT && Kind(2) != VT_IS);
}

VhdlDeclarationList VhdlParser::ParseContextItems() {
  const size_t mark = ListMark();
  // Stops at the first token that is not a library, use or context reference.
  while (AtContextItem()) {
    if (Kind() == VT_LIBRARY)
      ListPush(ParseLibraryClause());
    else
      ListPush(ParseUseClause(Kind() == VT_CONTEXT));
  }
  return ListTake<VhdlDeclaration>(mark);
}

VhdlLibraryClause* VhdlParser::ParseLibraryClause() {
  const linefile_type lf = Lf();
  Expect(VT_LIBRARY);
  const size_t mark = ListMark();
  // At least one name is required.
  do {
    ListPush(ExpectId(VhdlIdKind::LIBRARY));
  } while (Accept(VT_COMMA));
  Expect(VT_SEMICOLON);
  return Make<VhdlLibraryClause>(lf, ListTake<VhdlIdDef>(mark));
}

VhdlUseClause* VhdlParser::ParseUseClause(bool context_reference) {
  const linefile_type lf = Lf();
  // The caller has checked that the current token is "use" or "context", so it is consumed without
  // checking again.
  Advance();  // use / context
  const size_t mark = ListMark();
  do {
    ListPush(ParseTypeMarkName());
  } while (Accept(VT_COMMA));
  Expect(VT_SEMICOLON);
  return Make<VhdlUseClause>(lf, context_reference, ListTake<VhdlExpression>(mark));
}

void VhdlParser::ParseUnitBody() {
  switch (Kind()) {
    case VT_ENTITY: return ParseEntity();
    case VT_ARCHITECTURE: return ParseArchitecture();
    case VT_PACKAGE: return ParsePackage();
    case VT_CONFIGURATION: return ParseConfiguration();
    case VT_CONTEXT: return ParseContext();
    // This includes end of file after a context clause, which SyntaxError reports as an unexpected
    // end.
    default: SyntaxError();
  }
}

void VhdlParser::ParseEntity() {
  const linefile_type lf = Lf();
  // The flag is set before the keyword is consumed, so directives on every following token of the
  // unit are reported instead of applied.
  m_in_unit = true;
  Expect(VT_ENTITY);
  VhdlIdDef* id = ExpectId(VhdlIdKind::ENTITY);
  Expect(VT_IS);
  auto* unit = StartUnit<VhdlEntityDecl>(lf, id);
  // The generic clause, if any, must come before the port clause, and each ends with a semicolon.
  if (Kind() == VT_GENERIC) {
    unit->SetGenericClause(ParseInterfaceList(VhdlIdKind::GENERIC));
    Expect(VT_SEMICOLON);
  }
  if (Kind() == VT_PORT) {
    unit->SetPortClause(ParseInterfaceList(VhdlIdKind::PORT));
    Expect(VT_SEMICOLON);
  }
  unit->SetDeclarations(ParseDeclarativePart());
  // An entity's statement part is optional, unlike an architecture's.
  if (Accept(VT_BEGIN)) unit->SetStatements(ParseConcurrentStatements());
  EndUnit(VT_ENTITY, id->IdName(), false);
}

void VhdlParser::ParseArchitecture() {
  const linefile_type lf = Lf();
  m_in_unit = true;
  Expect(VT_ARCHITECTURE);
  VhdlIdDef* id = ExpectId(VhdlIdKind::ARCHITECTURE);
  Expect(VT_OF);
  const char* entity = ExpectIdentifier();
  Expect(VT_IS);
  auto* unit = StartUnit<VhdlArchitectureBody>(lf, id, entity);
  unit->SetDeclarations(ParseDeclarativePart());
  Expect(VT_BEGIN);
  unit->SetStatements(ParseConcurrentStatements());
  EndUnit(VT_ARCHITECTURE, id->IdName(), false);
}

void VhdlParser::ParsePackage() {
  const linefile_type lf = Lf();
  m_in_unit = true;
  Expect(VT_PACKAGE);
  if (Accept(VT_BODY)) {
    VhdlIdDef* id = ExpectId(VhdlIdKind::PACKAGE_BODY);
    Expect(VT_IS);
    auto* unit = StartUnit<VhdlPackageBody>(lf, id);
    unit->SetDeclarations(ParseDeclarativePart());
    EndUnit(VT_PACKAGE, id->IdName(), true);
    return;
  }
  VhdlIdDef* id = ExpectId(VhdlIdKind::PACKAGE);
  Expect(VT_IS);
  // A VHDL-2008 instantiation such as "package p is new work.g generic map (...);" has no end
  // clause and closes at its semicolon.
  if (m_level >= VHDL_2008 && Accept(VT_NEW)) {
    id->SetKind(VhdlIdKind::PACKAGE_INSTANCE);
    auto* unit = StartUnit<VhdlPackageInstantiation>(lf, id, ParseTypeMarkName());
    unit->SetGenericMap(ParseMapAspect(VT_GENERIC));
    CloseUnit();
    return;
  }
  auto* unit = StartUnit<VhdlPackageDecl>(lf, id);
  if (m_level >= VHDL_2008 && Kind() == VT_GENERIC) {
    unit->SetGenericClause(ParseInterfaceList(VhdlIdKind::GENERIC));
    Expect(VT_SEMICOLON);
    if (Kind() == VT_GENERIC) {
      ParseMapAspect(VT_GENERIC);
      Expect(VT_SEMICOLON);
    }
  }
  unit->SetDeclarations(ParseDeclarativePart());
  EndUnit(VT_PACKAGE, id->IdName(), false);
}

void VhdlParser::ParseConfiguration() {
  const linefile_type lf = Lf();
  m_in_unit = true;
  Expect(VT_CONFIGURATION);
  VhdlIdDef* id = ExpectId(VhdlIdKind::CONFIGURATION);
  Expect(VT_OF);
  VhdlExpression* entity = ParseTypeMarkName();
  Expect(VT_IS);
  auto* unit = StartUnit<VhdlConfigurationDecl>(lf, id, entity);
  // Only use clauses, attribute specifications and groups come before the
  // block configuration, which also starts with "for".
  const size_t mark = ListMark();
  while (Kind() == VT_USE || Kind() == VT_ATTRIBUTE || Kind() == VT_GROUP) ListPush(ParseDeclaration());
  unit->SetDeclarations(ListTake<VhdlDeclaration>(mark));
  // A configuration must contain exactly one block configuration, which starts with "for".
  unit->SetBlockConfiguration(ParseBlockConfiguration());
  EndUnit(VT_CONFIGURATION, id->IdName(), false);
}

void VhdlParser::ParseContext() {
  const linefile_type lf = Lf();
  m_in_unit = true;
  Expect(VT_CONTEXT);
  VhdlIdDef* id = ExpectId(VhdlIdKind::CONTEXT);
  Expect(VT_IS);
  auto* unit = StartUnit<VhdlContextDecl>(lf, id);
  unit->SetItems(ParseContextItems());
  EndUnit(VT_CONTEXT, id->IdName(), false);
}

// for block_spec {use clause} {configuration item} end for ;
VhdlBlockConfiguration* VhdlParser::ParseBlockConfiguration() {
  // Nested block configurations recurse through here, so each level counts toward the nesting
  // limit.
  DEPTH depth(*this);
  const linefile_type lf = Lf();
  Expect(VT_FOR);
  auto* block = Make<VhdlBlockConfiguration>(lf, ParseName());
  size_t mark = ListMark();
  while (Kind() == VT_USE) ListPush(ParseUseClause(false));
  block->SetUseClauses(ListTake<VhdlDeclaration>(mark));
  mark = ListMark();
  while (Kind() == VT_FOR) {
    // A component configuration names instances and a component: "for u : c".
    const bool component = Kind(1) == VT_OTHERS || Kind(1) == VT_ALL || Kind(2) == VT_COLON || Kind(2) == VT_COMMA;
    if (component)
      ListPush(ParseComponentConfiguration());
    else
      ListPush(ParseBlockConfiguration());
  }
  block->SetItems(ListTake<VhdlTreeNode>(mark));
  // A configuration's "end for" takes no name.
  EndOf(VT_FOR, nullptr, true);
  return block;
}

VhdlComponentConfiguration* VhdlParser::ParseComponentConfiguration() {
  const linefile_type lf = Lf();
  Expect(VT_FOR);
  const VhdlExpressionList instances = ParseInstantiationList();
  Expect(VT_COLON);
  auto* config = Make<VhdlComponentConfiguration>(lf, instances, ParseTypeMarkName());
  if (Kind() == VT_USE || Kind() == VT_GENERIC || Kind() == VT_PORT) {
    config->SetBinding(ParseBindingIndication());
    Expect(VT_SEMICOLON);
  }
  // A component configuration may hold one nested block configuration before its "end for".
  if (Kind() == VT_FOR) config->SetBlockConfiguration(ParseBlockConfiguration());
  EndOf(VT_FOR, nullptr, true);
  return config;
}

// [use entity name[(arch)] | use configuration name | use open] [maps]
VhdlBindingIndication* VhdlParser::ParseBindingIndication() {
  const linefile_type lf = Lf();
  // VT_EOF marks a binding without a use clause. Otherwise the token after "use" is recorded
  // before it is consumed: entity, configuration or open.
  VhdlToken aspect = VT_EOF;
  VhdlExpression* unit = nullptr;
  const char* architecture = nullptr;
  if (Accept(VT_USE)) {
    aspect = Kind();
    if (Accept(VT_ENTITY)) {
      unit = ParseTypeMarkName();
      // An architecture may follow the entity name in parentheses.
      if (Accept(VT_LPAREN)) {
        architecture = ExpectIdentifier();
        Expect(VT_RPAREN);
      }
    } else if (Accept(VT_CONFIGURATION)) {
      unit = ParseTypeMarkName();
    } else {
      Expect(VT_OPEN);
    }
  }
  auto* binding = Make<VhdlBindingIndication>(lf, aspect, unit, architecture);
  // Both maps are optional and come back null when absent.
  binding->SetGenericMap(ParseMapAspect(VT_GENERIC));
  binding->SetPortMap(ParseMapAspect(VT_PORT));
  return binding;
}

// others | all | label {, label}
VhdlExpressionList VhdlParser::ParseInstantiationList() {
  const size_t mark = ListMark();
  if (Kind() == VT_OTHERS || Kind() == VT_ALL) {
    // "others" or "all" becomes a single keyword node in place of labels.
    ListPush(Make<VhdlKeywordValue>(Lf(), Kind()));
    Advance();
  } else {
    do {
      const linefile_type lf = Lf();
      ListPush(Make<VhdlSimpleName>(lf, ExpectIdentifier()));
    } while (Accept(VT_COMMA));
  }
  return ListTake<VhdlExpression>(mark);
}

// generic map ( ... ) / port map ( ... ), or null when absent.
const VhdlExpressionList* VhdlParser::ParseMapAspect(VhdlToken keyword) {
  // Both tokens must match, so a generic or port clause is not mistaken for a map aspect.
  if (Kind() != keyword || Kind(1) != VT_MAP) return nullptr;
  Advance();
  Advance();
  Expect(VT_LPAREN);
  const size_t mark = ListMark();
  do {
    ListPush(ParseElementAssociation());
  } while (Accept(VT_COMMA));
  Expect(VT_RPAREN);
  // A map that is present holds at least one association.
  return Make<VhdlExpressionList>(ListTake<VhdlExpression>(mark));
}

}  // namespace Verific
