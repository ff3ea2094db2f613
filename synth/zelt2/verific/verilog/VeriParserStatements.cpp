// Parser: procedural statements.
#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriParser.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

// Kinds that close a begin or fork block: end, and each of the three join forms.
bool is_block_end(unsigned kind) {
  return kind == VK_END || kind == VK_JOIN || kind == VK_JOIN_ANY || kind == VK_JOIN_NONE;
}

}  // namespace

bool VeriParser::IsAssignOperator(unsigned kind) { return veri_classes::Has(kind, veri_classes::ASSIGN_OPERATOR); }

void VeriParser::ParseStatementOrNull() {
  if (!Accept(VT_SEMI)) ParseStatement();
}

// Dispatches on the first token after an optional label. Nested statements reach here again
// through ParseStatementOrNull, so the depth guard bounds that recursion.
void VeriParser::ParseStatement() {
  DepthGuard guard(*this);
  KeepScope checked(*this, false);  // statements are only checked
  // A label needs two tokens of lookahead, an identifier followed by a colon. Both are taken and
  // dropped before the dispatch.
  if (AtIdentifier() && PeekKind(1) == VT_COLON) {  // statement label
    Take();
    Take();
  }
  switch (PeekKind()) {
    case VT_SEMI: Take(); return;
    case VK_BEGIN: return ParseBlock(VK_END);
    case VK_FORK: return ParseBlock(VK_JOIN);
    case VK_IF: return ParseIf();
    // The qualifier is taken first; after it, only an if or one of the three case forms may
    // follow.
    case VK_UNIQUE: case VK_UNIQUE0: case VK_PRIORITY:
      Take();
      if (At(VK_IF)) return ParseIf();
      if (At(VK_CASE) || At(VK_CASEX) || At(VK_CASEZ)) return ParseCase();
      SyntaxError();
    case VK_CASE: case VK_CASEX: case VK_CASEZ: case VK_RANDCASE: return ParseCase();
    case VK_FOR: return ParseFor();
    case VK_FOREACH: return ParseForeach();
    // The loop keyword's kind is passed on because ParseLoop takes the keyword itself and then
    // branches on which form it was.
    case VK_WHILE: case VK_REPEAT: case VK_FOREVER: case VK_DO: return ParseLoop(Peek().kind);
    case VT_AT:
      ParseEventControl();
      return ParseStatementOrNull();
    case VT_HASH:
      ParseDelayValue();
      return ParseStatementOrNull();
    // After the cycle-delay token, a single primary gives the count, and then comes the statement
    // or an empty one.
    case VT_CYCLE_DELAY:
      Take();
      ParsePrimary();
      return ParseStatementOrNull();
    case VK_WAIT:
      Take();
      // "wait fork;" ends at its semicolon. The other form, "wait (expr)", is followed by a
      // statement.
      if (Accept(VK_FORK)) {
        Expect(VT_SEMI);
        return;
      }
      Expect(VT_LPAREN);
      ParseExpression();
      Expect(VT_RPAREN);
      return ParseStatementOrNull();
    // An event trigger with an optional delay before the triggered expression.
    case VT_ARROW: case VT_DARROW:
      Take();
      if (At(VT_HASH)) ParseDelayValue();
      ParseExpression();
      Expect(VT_SEMI);
      return;
    case VK_DISABLE:
      Take();
      if (!Accept(VK_FORK)) ParseNameExpression();
      Expect(VT_SEMI);
      return;
    case VK_RETURN:
      Take();
      if (!At(VT_SEMI)) ParseExpression();
      Expect(VT_SEMI);
      return;
    case VK_BREAK: case VK_CONTINUE:
      Take();
      Expect(VT_SEMI);
      return;
    case VK_ASSIGN: case VK_FORCE:
      Take();
      ParseLvalue();
      Expect(VT_ASSIGN_OP);
      ParseExpression();
      Expect(VT_SEMI);
      return;
    case VK_DEASSIGN: case VK_RELEASE:
      Take();
      ParseLvalue();
      Expect(VT_SEMI);
      return;
    case VK_ASSERT: case VK_ASSUME: case VK_COVER: case VK_EXPECT: return ParseProceduralAssertion();
    case VK_VOID:
      Take();
      Expect(VT_APOS_LPAREN);
      ParseExpression();
      Expect(VT_RPAREN);
      Expect(VT_SEMI);
      return;
    // These forms are only skipped, not parsed. wait_order and let are skipped past their
    // semicolon, and randsequence up to its endsequence.
    case VK_WAIT_ORDER: case VK_LET: return SkipPast(VT_SEMI);
    case VK_RANDSEQUENCE: return SkipToEnd(VK_ENDSEQUENCE);
    case VK_TYPEDEF: return ParseTypedef();
    case VK_IMPORT: return ParseImportExport();
    case VK_PARAMETER: case VK_LOCALPARAM:
      Take();
      return ParseParameterDeclaration(true, false, false);
    default: break;
  }
  // No statement keyword matched. A declaration is tried before a simple statement, because both
  // can start with an identifier.
  if (StatementStartsDeclaration()) return ParseLocalDeclaration(Scope::FUNCTION);
  ParseSimpleStatement();
}

// Keyword starts decide at once. A bare identifier counts only if IdentifierStartsDeclaration says
// it names a type.
bool VeriParser::StatementStartsDeclaration() {
  const unsigned k = Peek().kind;
  if (k == VK_AUTOMATIC || k == VK_STATIC || k == VK_CONST || k == VK_VAR || StartsKeywordType(k)) return true;
  if (k == VK_SIGNED || k == VK_UNSIGNED) return true;
  if (IsNetType(k)) return true;
  return k == VT_IDENTIFIER && IdentifierStartsDeclaration();
}

void VeriParser::ParseBlock(unsigned end_kind) {
  Take();  // begin or fork
  std::string label;
  if (Accept(VT_COLON)) label = ExpectIdentifier();
  const bool fork = end_kind == VK_JOIN;
  while (!(fork ? is_block_end(Peek().kind) && !At(VK_END) : At(VK_END))) ParseStatementOrNull();
  Take();
  ParseLabelEnd(label);
}

void VeriParser::ParseIf() {
  Take();
  Expect(VT_LPAREN);
  ParseExpression();
  Expect(VT_RPAREN);
  ParseStatementOrNull();
  // An inner if has already accepted a following else in its own ParseIf, so an else binds to the
  // nearest if.
  if (Accept(VK_ELSE)) ParseStatementOrNull();
}

// randcase has no selector in parentheses. "inside" and "matches" exclude each other, since
// matches is tried only when inside was not taken. Items are read until endcase; the colon after
// default is optional.
void VeriParser::ParseCase() {
  const unsigned kind = Take().kind;
  bool inside = false, matches = false;
  if (kind != VK_RANDCASE) {
    Expect(VT_LPAREN);
    ParseExpression();
    Expect(VT_RPAREN);
    inside = Accept(VK_INSIDE);
    matches = !inside && Accept(VK_MATCHES);
  }
  while (!At(VK_ENDCASE)) {
    if (Accept(VK_DEFAULT)) {
      Accept(VT_COLON);
    } else if (matches) {  // pattern [&&& guard] :
      ParsePattern();
      while (AcceptTripleAnd()) ParseExpression();
      Expect(VT_COLON);
    } else {
      for (;;) {
        // Only in a case inside can an item be a bracketed range, which is read as a dimension.
        if (inside && At(VT_LBRACKET)) ParseDimension();
        else ParseExpression();
        if (!Accept(VT_COMMA)) break;
      }
      Expect(VT_COLON);
    }
    ParseStatementOrNull();
  }
  Take();
}

void VeriParser::ParseFor() {
  Take();
  Expect(VT_LPAREN);
  ParseForInitialization();
  Expect(VT_SEMI);
  if (!At(VT_SEMI)) ParseExpression();
  Expect(VT_SEMI);
  ParseForStep();
  Expect(VT_RPAREN);
  ParseStatementOrNull();
}

// Comma-separated "[var] [type] lvalue = expression" items. Nothing is read when the header's
// first semicolon follows at once.
void VeriParser::ParseForInitialization() {
  if (At(VT_SEMI)) return;
  for (;;) {
    Accept(VK_VAR);
    if (StartsKeywordType(Peek().kind)) ParseDataType(true);
    else if (AtIdentifier() && IdentifierStartsDeclaration()) ParseNamedType();
    ParseLvalue();
    Expect(VT_ASSIGN_OP);
    ParseExpression();
    if (!Accept(VT_COMMA)) break;
  }
}

// Each step is ++x, --x, x++, x-- or "x op= expression". <= is refused here even if the
// assign-operator class holds it.
void VeriParser::ParseForStep() {
  if (At(VT_RPAREN)) return;
  for (;;) {
    if (At(VT_INC) || At(VT_DEC)) {
      Take();
      ParseLvalue();
    } else {
      ParseLvalue();
      if (At(VT_INC) || At(VT_DEC)) {
        Take();
      } else {
        if (!IsAssignOperator(Peek().kind) || At(VT_LE)) SyntaxError();
        Take();
        ParseExpression();
      }
    }
    if (!Accept(VT_COMMA)) break;
  }
}

// The foreach header is skipped as one balanced group; only the body is parsed.
void VeriParser::ParseForeach() {
  Take();
  if (!At(VT_LPAREN)) SyntaxError();
  SkipBalanced();
  ParseStatementOrNull();
}

// forever takes only a body. "do body while (cond);" ends with a semicolon. while and repeat take
// "(cond)" and then a body.
void VeriParser::ParseLoop(unsigned kind) {
  Take();
  if (kind == VK_FOREVER) return ParseStatementOrNull();
  if (kind == VK_DO) {
    ParseStatementOrNull();
    Expect(VK_WHILE);
  }
  Expect(VT_LPAREN);
  ParseExpression();
  Expect(VT_RPAREN);
  if (kind == VK_DO) Expect(VT_SEMI);
  else ParseStatementOrNull();
}

// Accepts @*, @(*), @(event expression) and @name.
void VeriParser::ParseEventControl() {
  Take();  // @
  if (Accept(VT_STAR)) return;
  if (Accept(VT_LPAREN)) {
    if (!Accept(VT_STAR)) ParseEventExpression();
    Expect(VT_RPAREN);
    return;
  }
  ParseNameExpression();
}

void VeriParser::ParseEventExpression() {
  for (;;) {
    // At most one of posedge, negedge or edge comes first. Each term may carry an iff guard, and
    // terms are joined by or or a comma.
    if (!Accept(VK_POSEDGE) && !Accept(VK_NEGEDGE)) Accept(VK_EDGE);
    ParseExpression();
    if (Accept(VK_IFF)) ParseExpression();
    if (!Accept(VK_OR) && !Accept(VT_COMMA)) break;
  }
}

// #10, #WIDTH, #(1:2:3, 4) or #1.5ns
void VeriParser::ParseDelayValue() {
  Take();  // #
  const unsigned k = Peek().kind;
  if (k == VT_LPAREN) {
    Take();
    for (;;) {
      ParseMinTypMax();
      if (!Accept(VT_COMMA)) break;
    }
    Expect(VT_RPAREN);
  } else if (k == VT_NUMBER || k == VT_REAL || k == VT_TIME) {
    Take();
    // A number directly followed by the identifier step is the single delay "#1step".
    if (AtIdentifier() && Peek().View() == "step") Take();  // #1step
  } else if (k == VT_IDENTIFIER) {
    ParseNameExpression();
  } else {
    SyntaxError();
  }
}

// assert/assume/cover [property|final|#0] (...) action [else action]
void VeriParser::ParseProceduralAssertion() {
  Take();
  // The "#" and its number are read only when no property, sequence or final keyword was accepted.
  if (!Accept(VK_PROPERTY) && !Accept(VK_SEQUENCE) && !Accept(VK_FINAL) && At(VT_HASH)) {
    Take();
    Expect(VT_NUMBER);
  }
  if (!At(VT_LPAREN)) SyntaxError();
  SkipBalancedNotingPackages();
  // A missing pass action still lets an else action follow.
  if (!At(VK_ELSE)) ParseStatementOrNull();
  if (Accept(VK_ELSE)) ParseStatementOrNull();
}

// Either a system task, a prefix ++ or --, or an lvalue followed by an assignment or a postfix ++
// or --. A bare lvalue is followed directly by the semicolon.
void VeriParser::ParseSimpleStatement() {
  if (At(VT_SYSTEM_ID)) return ParseSystemTaskStatement();
  if (At(VT_INC) || At(VT_DEC)) {
    Take();
    ParseLvalue();
    Expect(VT_SEMI);
    return;
  }
  ParseLvalue();
  if (IsAssignOperator(Peek().kind)) {
    Take();
    // An assignment may carry timing before its right side: a delay, an event control, or "repeat
    // (n)" followed by an event control.
    if (At(VT_HASH)) ParseDelayValue();
    else if (At(VT_AT)) ParseEventControl();
    else if (Accept(VK_REPEAT)) {
      Expect(VT_LPAREN);
      ParseExpression();
      Expect(VT_RPAREN);
      ParseEventControl();
    }
    // A right side that starts with new is read as a primary rather than as an expression.
    if (At(VK_NEW)) ParsePrimary();
    else ParseExpression();
  } else if (At(VT_INC) || At(VT_DEC)) {
    Take();
  }
  Expect(VT_SEMI);
}

// $name(arguments); keeps the data file of $readmemh and $readmemb.
void VeriParser::ParseSystemTaskStatement() {
  const VeriToken name = Take();
  const std::string_view task = name.View();
  // Only when a unit is being filled are the arguments kept as trees, which lets the file name be
  // read back below.
  const bool readmem = (task == "$readmemh" || task == "$readmemb") && m_unit;
  KeepScope kept(*this, readmem);
  VeriExprList args;
  if (Accept(VT_LPAREN)) {
    while (!At(VT_RPAREN)) {
      // An empty argument, as in "(a,,b)", is kept as an empty entry so that later arguments keep
      // their positions.
      if (At(VT_COMMA)) args.emplace_back();
      else args.push_back(ParseValueOrType());
      if (!Accept(VT_COMMA)) break;
    }
    Expect(VT_RPAREN);
  }
  Expect(VT_SEMI);
  if (readmem && !args.empty() && args[0] &&
      args[0]->Kind() == VERI_EXPR_CONST && static_cast<const VeriConst*>(args[0].get())->IsQuotedText()) {
    std::string file;
    args[0]->Print(file);
    // The first and last characters are cut as the quotes. For example, the 7 characters of a
    // printed "a.hex" give a.hex.
    if (file.size() >= 2) file = file.substr(1, file.size() - 2);
    m_unit->AddReadmem({file, task == "$readmemh", name.linefile});
  }
}

}  // namespace Verific
