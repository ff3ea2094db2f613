// Parser: expressions, data types and dimensions.
#include "verific/verilog/VeriConst.h"
#include "verific/verilog/VeriParser.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

using namespace veri_classes;

// Entry point for a full expression: the conditional operator binds loosest, so parsing starts
// there and the precedence levels are climbed below it.
VeriExprPtr VeriParser::ParseExpression() { return ParseConditional(); }

// The functions that one level of nesting passes through (a parenthesized
// operand: primary, conditional, binary, unary) keep small frames, so that
// the stack allows thousands of levels; their rarer parts are functions of
// their own that are not inlined into them.
VeriExprPtr VeriParser::ParseConditional() {
  CheckStack();  // a ? b : c ? d : ... recurses through the else branch
  // With a minimum precedence of 1, every token that kClasses gives a nonzero precedence is taken
  // as a binary operator here; matches, a &&& guard and ? are left for the tail.
  VeriExprPtr cond = ParseBinary(1);
  const unsigned next = PeekKind();
  // &&& comes as && followed by &, so a pending VT_LOG_AND may start a guard. When none of the
  // three follows, cond is returned unchanged.
  if (next != VK_MATCHES && next != VT_LOG_AND && next != VT_QUESTION) return cond;
  return ParseConditionalTail(std::move(cond));
}

// A match and its guards are only checked and then dropped, so "x matches .y &&& z ? 1 : 0" yields
// a VeriQuestionColon of x, 1 and 0.
VeriExprPtr VeriParser::ParseConditionalTail(VeriExprPtr cond) {
  // "e matches pattern &&& guard": the match is checked, not kept.
  if (Accept(VK_MATCHES)) ParsePattern();
  while (AcceptTripleAnd()) ParseBinary(1);
  if (!At(VT_QUESTION)) return cond;
  const linefile_type lf = Take().linefile;
  // Both branches recurse into ParseConditional, so a ? b : c ? d : e groups as a ? b : (c ? d :
  // e).
  VeriExprPtr then_expr = ParseConditional();
  Expect(VT_COLON);
  VeriExprPtr else_expr = ParseConditional();
  return Node<VeriQuestionColon>(lf, std::move(cond), std::move(then_expr), std::move(else_expr));
}

// Precedence climbing. For a left-associative operator of precedence p, the right operand is
// parsed with minimum p+1, so in a - b - c the inner call stops at the second '-' and the loop
// builds (a - b) - c. A right-associative operator passes p itself, which gives a op (b op c).
VeriExprPtr VeriParser::ParseBinary(unsigned min_precedence) {
  CheckStack();
  // In checked text a lone name or valid number is consumed here without a primary call, and left
  // stays null, as every checked operand would be anyway.
  VeriExprPtr left = SkipCheckedOperand() ? nullptr : ParseUnary();
  for (;;) {
    const KIND_CLASS& op = kClasses[PeekKind()];
    // Precedence 0 marks a token that is no binary operator and ends the expression. A lower
    // precedence hands the operator back to an outer call that accepts it.
    if (op.precedence == 0 || op.precedence < min_precedence) return left;
    left = ParseBinaryOperand(std::move(left), op.right_associative ? op.precedence : op.precedence + 1u);
  }
}

// Most operands of checked text are a lone name or a valid number: taken
// here without the calls of a primary, as long as the primary's own depth
// and stack checks could not fail.
bool VeriParser::SkipCheckedOperand() {
  // Kept trees need the node that ParsePrimary makes, so the shortcut only serves checked text.
  if (m_keep) return false;
  // Token 1 is read ahead first, because reading further may move the buffer; only after that is
  // the reference to token 0 taken, and it stays valid.
  const unsigned next = PeekKind(1);
  const VeriToken& t = m_cur[0];  // read ahead with the next
  // A postfix ++/-- or a cast '( after the operand must reach ParsePostfixed through ParseUnary.
  if (next == VT_INC || next == VT_DEC || next == VT_APOS_LPAREN) return false;
  if (t.kind == VT_IDENTIFIER) {
    // A name followed by a name suffix needs ParseNameExpression for its scope, members, selects
    // or call.
    if (Has(next, NAME_SUFFIX)) return false;
  } else if (t.kind != VT_NUMBER || !VeriConst::CheckNumberText(t.View())) {
    return false;
  }
  // Skipping bypasses ParsePrimary's DepthGuard, so it is done only when that guard would pass:
  // the guard fails once the depth reaches kMaxDepth, and the stack margin covers the frames of
  // the calls it saves.
  if (m_depth >= kMaxDepth || BelowStackFloor(m_stack_floor + kOperandStackMargin)) return false;
  // Token 0 is known to be in the buffer from PeekKind(1), so the cursor can be advanced directly.
  ++m_cur;
  return true;
}

// The operator and its right operand, which binds at least right_precedence.
VeriExprPtr VeriParser::ParseBinaryOperand(VeriExprPtr left, unsigned right_precedence) {
  // The operator token is copied, because the parse of the right operand reads on and may move the
  // buffer.
  const VeriToken t = Take();
  VeriExprPtr right;
  if (t.kind == VK_INSIDE) {
    // The right side of inside is a braced list, not an operand.
    right = ParseInsideList();
  } else if (t.kind == VK_DIST) {
    // The weight list of dist is skipped as a balanced group and no node is made, so "x dist
    // {...}" yields x alone.
    if (!At(VT_LBRACE)) SyntaxError();
    SkipBalanced();
    return left;
  } else {
    // For example, with a left-associative operator at precedence 5, right_precedence is 6, and an
    // operator at precedence 5 after the right operand is left to the loop in ParseBinary.
    right = ParseBinary(right_precedence);
  }
  return Node<VeriBinaryOperator>(t.linefile, t.kind, std::move(left), std::move(right));
}

VeriExprPtr VeriParser::ParseUnary() {
  CheckStack();
  // Prefix operators recurse through ParsePrefixed, so chains such as -~a nest one unary node
  // inside another.
  if (Has(PeekKind(), UNARY_OPERATOR)) return ParsePrefixed();
  VeriExprPtr e = ParsePrimary();
  const unsigned next = PeekKind();
  if (next != VT_INC && next != VT_DEC && next != VT_APOS_LPAREN) return e;
  return ParsePostfixed(std::move(e));
}

VeriExprPtr VeriParser::ParsePrefixed() {
  const VeriToken t = Take();
  // The operand is a unary expression, not a binary one, so a prefix operator binds tighter than
  // any binary operator: -a + b is (-a) + b.
  VeriExprPtr operand = ParseUnary();
  return Node<VeriUnaryOperator>(t.linefile, t.kind, std::move(operand));
}

VeriExprPtr VeriParser::ParsePostfixed(VeriExprPtr e) {
  // All ++ and -- are taken first, then each cast; in "a'(b)'(c)" the outer cast has the inner one
  // as its target.
  while (At(VT_INC) || At(VT_DEC)) {
    const VeriToken t = Take();
    // The trailing true sets these nodes apart from the prefix ones that ParsePrefixed makes
    // without it.
    e = Node<VeriUnaryOperator>(t.linefile, t.kind, std::move(e), true);
  }
  while (At(VT_APOS_LPAREN)) e = ParseCast(std::move(e));
  return e;
}

VeriExprPtr VeriParser::ParseCast(VeriExprPtr target) {
  const linefile_type lf = Take().linefile;  // '(
  // The operand of a cast is a full expression, closed by the ')'.
  VeriExprPtr operand = ParseExpression();
  Expect(VT_RPAREN);
  return Node<VeriCast>(lf, std::move(target), std::move(operand));
}

VeriExprPtr VeriParser::ParsePrimary() {
  // Each primary counts one level of nesting. Parentheses, concatenations and selects nest through
  // here, so input nested deeper than kMaxDepth, or a stack near its floor, ends the parse in
  // DepthError. The guard's destructor takes the level back on every exit.
  DepthGuard guard(*this);
  switch (PeekKind()) {
    case VT_NUMBER: return ParseNumber();
    case VT_LPAREN: return ParseParenthesized();
    // Plain and system names, $, this, super, null and local all start a name expression.
    case VT_IDENTIFIER: case VT_SYSTEM_ID: case VT_DOLLAR: case VK_THIS: case VK_SUPER: case VK_NULL_:
    case VK_LOCAL:
      return ParseNameExpression();
    case VT_LBRACE: return ParseConcatenationSelect();
    case VT_APOS_LBRACE: return ParseAssignmentPattern(nullptr);
    default: return ParseOtherPrimary();
  }
}

VeriExprPtr VeriParser::ParseParenthesized() {
  // Takes the '('.
  Take();
  // Parsing a min:typ:max, not a plain expression, lets a delay such as (1:2:3) stand in
  // parentheses.
  VeriExprPtr e = ParseMinTypMax();
  // An assignment operator after the inner expression makes an assignment expression. The
  // At(VT_LE) test keeps <= from ever being read as an assignment here.
  if (IsAssignOperator(PeekKind()) && !At(VT_LE)) e = ParseAssignmentInParentheses(std::move(e));
  Expect(VT_RPAREN);
  // The flag is set on the node itself, not on a wrapper, so (a) and a differ only by it. In
  // checked text e is null and nothing is marked.
  if (e) e->SetParenthesized();
  return e;
}

// (a = b), (a += 1)
VeriExprPtr VeriParser::ParseAssignmentInParentheses(VeriExprPtr target) {
  const VeriToken op = Take();
  VeriExprPtr value = ParseExpression();
  return Node<VeriBinaryOperator>(op.linefile, op.kind, std::move(target), std::move(value));
}

VeriExprPtr VeriParser::ParseConcatenationSelect() {
  VeriExprPtr e = ParseConcatenation();
  while (At(VT_LBRACKET)) e = ParseSelect(std::move(e));  // {a, b}[5:2]
  return e;
}

// Literals other than integral numbers, tagged values, new, and types used
// as values.
VeriExprPtr VeriParser::ParseOtherPrimary() {
  // Peek, not Take: each branch below decides whether the token is consumed.
  const VeriToken t = Peek();
  using MAKE = VeriConst* (*)(linefile_type, const std::string&);
  // Each literal kind maps to the VeriConst function that builds it from the token's text; the
  // first row that matches the kind is used.
  static constexpr struct {
    unsigned kind;
    MAKE make;
  } kLiterals[] = {{VT_REAL, &VeriConst::FromRealText},
                   {VT_TIME, &VeriConst::FromTimeText},
                   {VT_UNBASED, &VeriConst::FromUnbasedText},
                   {VT_STRING, &VeriConst::FromStringText}};
  for (const auto& literal : kLiterals) {
    if (literal.kind != t.kind) continue;
    Take();
    // In checked text the literal is taken and no constant is built.
    if (!m_keep) return nullptr;
    return VeriExprPtr(literal.make(t.linefile, std::string(t.View())));
  }
  switch (t.kind) {
    case VK_TAGGED: {  // tagged member [value]
      const linefile_type lf = Take().linefile;
      std::string member = ExpectIdentifier();
      // The value is parsed only when the next token can start one; "tagged m" alone has a null
      // value.
      VeriExprPtr value = StartsTaggedValue(PeekKind()) ? ParsePrimary() : nullptr;
      return Node<VeriTaggedValue>(lf, std::move(member), std::move(value));
    }
    case VK_NEW: {  // new, new(args), new[size], new[size](init), new object
      const VeriToken n = Take();
      // new is modeled as a name "new", so selects and calls attach to it the way they do to any
      // name: new[4](old) becomes a call on an indexed new.
      VeriExprPtr e = Node<VeriIdRef>(n.linefile, "new");
      if (At(VT_LBRACKET)) e = ParseSelect(std::move(e));
      if (At(VT_LPAREN)) return ParseCallArguments(std::move(e));
      // "new obj" becomes a call with the copied object as its one argument.
      if (!AtIdentifier() && !At(VK_THIS)) return e;
      VeriExprList copied;
      copied.push_back(ParseNameExpression());
      return Node<VeriFunctionCall>(n.linefile, std::move(e), std::move(copied));
    }
    // These keywords stand as type operands, for example as the target of a cast such as
    // signed'(x), which ParsePostfixed then builds on.
    case VK_TYPE: case VK_SIGNED: case VK_UNSIGNED: case VK_CONST: {
      const linefile_type lf = t.linefile;
      std::unique_ptr<VeriDataType> type;
      if (t.kind == VK_CONST) {
        Take();
        type = std::make_unique<VeriDataType>(lf, VK_CONST);
      } else if (t.kind == VK_TYPE) {
        // ParseDataType takes type(...) with its parentheses.
        type = ParseDataType(false);
      } else {
        type = std::make_unique<VeriDataType>(lf, Take().kind);
      }
      return Node<VeriTypeOperand>(lf, std::move(type));
    }
    default: break;
  }
  // Any other keyword type, with its signing and dimensions, is read as a type operand.
  if (StartsKeywordType(t.kind)) {
    const linefile_type lf = t.linefile;
    std::unique_ptr<VeriDataType> type = ParseDataType(false);
    return Node<VeriTypeOperand>(lf, std::move(type));
  }
  SyntaxError();
}

VeriExprPtr VeriParser::ParseNumber() {
  const VeriToken n = Take();
  char invalid = 0, base = 0;
  // In checked text a valid number yields null without building a constant. Both calls fill
  // invalid and base with the offending digit and the base letter.
  if (!m_keep && VeriConst::CheckNumberText(n.View(), &invalid, &base)) return nullptr;
  VeriConst* value = m_keep ? VeriConst::FromNumberText(n.linefile, n.View(), &invalid, &base) : nullptr;
  // A null value means the text did not convert; the error is reported below.
  if (value) return VeriExprPtr(value);
  const std::string text(n.View());
  static constexpr struct {
    char base;
    const char* id;
  } kInvalidDigit[] = {{'b', "VERI-1038"}, {'d', "VERI-1039"}, {'o', "VERI-1040"}, {'h', "VERI-1043"}};
  bool reported = false;
  // Each row has a distinct base, so at most one message is reported for an invalid digit.
  for (const auto& row : kInvalidDigit) {
    if (row.base == base && invalid) {
      m_reporter.Error(row.id, n.linefile, int(invalid), text.c_str());
      reported = true;
    }
  }
  // Any other failure gets the general message, with VeriConst::kMaxWidthLog2 as its argument.
  if (!reported) m_reporter.Error("VERI-1169", n.linefile, int(VeriConst::kMaxWidthLog2));
  if (!m_keep) return nullptr;
  // After the error a kept tree gets the constant 0 in the number's place, and the parse goes on.
  return VeriExprPtr(VeriConst::FromNumberText(n.linefile, "0"));
}

// (a), or a:b:c of delays.
VeriExprPtr VeriParser::ParseMinTypMax() {
  VeriExprPtr first = ParseExpression();
  if (!At(VT_COLON)) return first;
  return ParseMinTypMaxTail(std::move(first));
}

VeriExprPtr VeriParser::ParseMinTypMaxTail(VeriExprPtr first) {
  // Any number of colon-separated parts is accepted. Checked text only parses them.
  if (!m_keep) {
    while (Accept(VT_COLON)) ParseExpression();
    return nullptr;
  }
  // With trees kept, first is a node, so its position can be read. (1:2:3) gives three parts, and
  // false sets the result apart from the ranges of inside lists.
  const linefile_type lf = first->Linefile();
  VeriExprList parts;
  parts.push_back(std::move(first));
  while (Accept(VT_COLON)) parts.push_back(ParseExpression());
  return std::make_unique<VeriRangeExpr>(lf, std::move(parts), false);
}

VeriExprPtr VeriParser::ParseConcatenation() {
  // The token after '{' picks the form: '}', << or >> lead to ParseEmptyOrStreaming, which takes
  // the brace itself.
  const unsigned next = PeekKind(1);
  if (next == VT_RBRACE || next == VT_SHL || next == VT_SHR) return ParseEmptyOrStreaming();
  const linefile_type lf = Take().linefile;  // {
  VeriExprPtr first = ParseExpression();
  return ParseConcatenationTail(lf, std::move(first));
}

// {} and streaming: {<< [size] {items}}
VeriExprPtr VeriParser::ParseEmptyOrStreaming() {
  const linefile_type lf = Take().linefile;  // {
  VeriExprList items;
  // {} gives an empty concatenation.
  if (Accept(VT_RBRACE)) return Node<VeriConcat>(lf, std::move(items));
  // Takes the << or >>. The direction is not kept in the tree.
  Take();
  // An optional slice size, value or type, stands before the inner braces.
  if (!At(VT_LBRACE)) ParseValueOrType();
  VeriExprPtr inner = ParseConcatenation();
  Expect(VT_RBRACE);
  // A streaming operator is kept as a one-item concatenation around the inner one, without its
  // direction or size.
  if (!m_keep) return nullptr;
  items.push_back(std::move(inner));
  return std::make_unique<VeriConcat>(lf, std::move(items));
}

// What follows the first item of a concatenation that opened at lf.
VeriExprPtr VeriParser::ParseConcatenationTail(linefile_type lf, VeriExprPtr first) {
  // A brace after the first item makes that item a count: {3{a, b}} gives a VeriMultiConcat of 3
  // and the items a and b.
  if (At(VT_LBRACE)) {
    VeriExprList repeated = ParseRepeatedItems();
    Expect(VT_RBRACE);
    return Node<VeriMultiConcat>(lf, std::move(first), std::move(repeated));
  }
  if (!m_keep) {
    while (Accept(VT_COMMA)) ParseExpression();
    Expect(VT_RBRACE);
    return nullptr;
  }
  VeriExprList items;
  items.push_back(std::move(first));
  while (Accept(VT_COMMA)) items.push_back(ParseExpression());
  Expect(VT_RBRACE);
  return std::make_unique<VeriConcat>(lf, std::move(items));
}

// The "{a, b}" of a replication "{n{a, b}}".
VeriExprList VeriParser::ParseRepeatedItems() {
  // The inner concatenation is flattened into its items. A nested replication such as {2{3{a}}} is
  // not a concatenation, so it stays one item. In checked text inner is null and the list is
  // empty.
  VeriExprPtr inner = ParseConcatenation();
  VeriExprList items;
  if (!inner) return items;
  if (inner->Kind() == VERI_EXPR_CONCAT) return static_cast<VeriConcat*>(inner.get())->TakeItems();
  items.push_back(std::move(inner));
  return items;
}

VeriExprPtr VeriParser::ParseAssignmentPattern(VeriExprPtr type) {
  // T'{...} takes the position of the type; a bare '{...} takes that of its own token.
  const linefile_type lf = type ? type->Linefile() : Peek().linefile;
  Take();  // '{
  VeriExprList items;
  if (Accept(VT_RBRACE)) return Node<VeriAssignmentPattern>(lf, std::move(type), std::move(items));
  for (;;) {
    const linefile_type item_lf = Peek().linefile;
    VeriExprPtr item;
    // default: value is kept as a named value called "default".
    if (Accept(VK_DEFAULT)) {
      Expect(VT_COLON);
      VeriExprPtr value = ParseExpression();
      item = Node<VeriNamedValue>(item_lf, "default", nullptr, std::move(value), false);
    } else {
      // Keys may be keyword types, as in '{int: 0, default: 1}, so those go through
      // ParseValueOrType.
      VeriExprPtr e = StartsKeywordType(PeekKind()) ? ParseValueOrType() : ParseExpression();
      if (Accept(VT_COLON)) {
        VeriExprPtr value = ParseExpression();
        // key: value becomes a named value with an empty name and the key expression.
        item = Node<VeriNamedValue>(item_lf, "", std::move(e), std::move(value), false);
      } else if (At(VT_LBRACE)) {
        // A count followed by braces inside a pattern, such as '{3{1'b0}}, is a replication.
        VeriExprList repeated = ParseRepeatedItems();
        item = Node<VeriMultiConcat>(item_lf, std::move(e), std::move(repeated));
      } else {
        item = std::move(e);
      }
    }
    if (m_keep) items.push_back(std::move(item));
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_RBRACE);
  return Node<VeriAssignmentPattern>(lf, std::move(type), std::move(items));
}

// Names with their package or class scope, members, selects and call
// arguments; a type name may start a typed assignment pattern T'{...}.
VeriExprPtr VeriParser::ParseNameExpression() {
  const VeriToken first = Take();
  const linefile_type lf = first.linefile;
  // Most names stand alone.
  if (!Has(PeekKind(), NAME_SUFFIX)) return Node<VeriIdRef>(lf, first.View());
  std::string_view name = first.View();
  std::string_view package;
  bool scoped = false;
  // $unit::name is the compilation unit's; other system names take no scope.
  const bool may_scope = first.kind != VT_SYSTEM_ID || (name == "$unit" && At(VT_SCOPE));
  while (may_scope) {
    // The parameters of a class before its scope: C #(8)::name.
    if (At(VT_HASH) && PeekKind(1) == VT_LPAREN && PeekKind(SkipBalancedAhead(1)) == VT_SCOPE) {
      Take();
      SkipBalanced();
    }
    if (!Accept(VT_SCOPE)) break;
    // Only the first scope of a chain is noted as a scope name: in a::b::c that is a.
    if (!scoped) AddScopeName(name, lf, false);
    scoped = true;
    package = name;
    if (!At(VK_NEW) && !AtIdentifier()) SyntaxError();
    name = Take().View();  // C::new constructs a C
  }
  // Only that last scope is recorded as a unit reference, and $unit, std and local are left out.
  if (!package.empty() && package != "$unit" && package != "std" && package != "local")
    AddUnitReference(std::string(package), lf);
  VeriExprPtr e = Node<VeriIdRef>(lf, name, package);
  // indexed tells whether the last suffix was a select. A '(' after a select is not a call, so
  // m[1](2) ends the name before the '('.
  for (bool indexed = false;;) {
    const unsigned kind = PeekKind();
    // A member name may be a keyword token, as IsVeriKeyword allows.
    if (kind == VT_DOT && (PeekKind(1) == VT_IDENTIFIER || IsVeriKeyword(PeekKind(1)))) {
      Take();
      const VeriToken member = Take();
      // In checked text the member is taken but no node is made.
      if (m_keep) e = std::make_unique<VeriSelectedName>(member.linefile, std::move(e), std::string(member.View()));
      indexed = false;
    } else if (kind == VT_LBRACKET) {
      e = ParseSelect(std::move(e));
      indexed = true;
    } else if (kind == VT_LPAREN && !indexed) {
      e = ParseCallArguments(std::move(e));
    } else if (kind == VT_APOS_LBRACE && (first.kind != VT_SYSTEM_ID || scoped)) {
      return ParseAssignmentPattern(std::move(e));
    } else if (!SkipWithClause()) {
      return e;
    }
  }
}

// One [index] or [range] after e.
VeriExprPtr VeriParser::ParseSelect(VeriExprPtr e) {
  const linefile_type lf = Take().linefile;  // [
  VeriExprPtr left = ParseExpression();
  veri_range_mode mode = VERI_RANGE_SINGLE;
  VeriExprPtr right;
  // The separator gives the mode: [3:0] is COLON, [i+:4] PLUS and [i-:4] MINUS. A single index
  // leaves right null.
  if (Accept(VT_COLON)) mode = VERI_RANGE_COLON;
  else if (Accept(VT_PLUS_COLON)) mode = VERI_RANGE_PLUS;
  else if (Accept(VT_MINUS_COLON)) mode = VERI_RANGE_MINUS;
  if (mode != VERI_RANGE_SINGLE) right = ParseExpression();
  Expect(VT_RBRACKET);
  return Node<VeriIndexedName>(lf, std::move(e), mode, std::move(left), std::move(right));
}

// The with clause of array methods (with (item > 0)), of randomize
// (with {...}, with (x) {...}) and of stream operands (with [0 +: n]) is
// read over.
bool VeriParser::SkipWithClause() {
  if (!At(VK_WITH)) return false;
  const unsigned next = Peek(1).kind;
  // When no bracket follows, the with is left untaken and the caller sees it.
  if (next != VT_LPAREN && next != VT_LBRACE && next != VT_LBRACKET) return false;
  Take();
  SkipBalanced();
  // The randomize form with (x) {...} has two groups, and both are skipped.
  if (next == VT_LPAREN && At(VT_LBRACE)) SkipBalanced();
  return true;
}

VeriExprPtr VeriParser::ParseCallArguments(VeriExprPtr name) {
  const linefile_type lf = Take().linefile;  // (
  VeriExprList args;
  // Arguments may be positional, empty or named .f(v). f(a,,b) gives three arguments, the middle
  // one null. A trailing comma before ')' adds none.
  while (!At(VT_RPAREN)) {
    const linefile_type arg_lf = Peek().linefile;
    VeriExprPtr arg;
    if (At(VT_COMMA)) {
      // an empty position
    } else if (Accept(VT_DOT)) {
      if (!AtIdentifier()) SyntaxError();
      const std::string_view formal = Take().View();
      Expect(VT_LPAREN);
      // .f() has a null value.
      VeriExprPtr value = At(VT_RPAREN) ? nullptr : ParseExpression();
      Expect(VT_RPAREN);
      arg = Node<VeriNamedValue>(arg_lf, formal, nullptr, std::move(value), true);
    } else {
      // An argument may be a type, so ParseValueOrType is used.
      arg = ParseValueOrType();
    }
    if (m_keep) args.push_back(std::move(arg));
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_RPAREN);
  // A with after the arguments must be a clause that can be skipped; otherwise it is a syntax
  // error.
  if (At(VK_WITH) && !SkipWithClause()) SyntaxError();
  return Node<VeriFunctionCall>(lf, std::move(name), std::move(args));
}

bool VeriParser::AcceptTripleAnd() {
  // Both tokens are taken only when && is directly followed by &.
  if (!At(VT_LOG_AND) || PeekKind(1) != VT_AMP) return false;
  Take();
  Take();
  return true;
}

bool VeriParser::StartsTaggedValue(unsigned kind) {
  switch (kind) {
    case VT_NUMBER: case VT_REAL: case VT_TIME: case VT_UNBASED: case VT_STRING: case VT_LPAREN: case VT_LBRACE:
    case VT_APOS_LBRACE: case VT_IDENTIFIER: case VT_SYSTEM_ID: case VK_TAGGED:
      return true;
    default:
      return false;
  }
}

// A pattern of "matches": .name binds, .* matches anything, tagged member
// [pattern], '{patterns} or '{member: pattern, ...}, or a constant.
void VeriParser::ParsePattern() {
  // Patterns nest through tagged members and '{...}, so each level is counted.
  DepthGuard guard(*this);
  if (Accept(VT_DOT_STAR)) return;
  if (Accept(VT_DOT)) {
    ExpectIdentifier();
  } else if (Accept(VK_TAGGED)) {
    ExpectIdentifier();
    if (At(VT_DOT) || At(VT_DOT_STAR) || StartsTaggedValue(Peek().kind)) ParsePattern();
  } else if (Accept(VT_APOS_LBRACE)) {
    while (!At(VT_RBRACE)) {
      // A member: or default: key is taken and dropped before its pattern.
      if ((AtIdentifier() || At(VK_DEFAULT)) && Peek(1).kind == VT_COLON) {
        Take();
        Take();
      }
      ParsePattern();
      if (!Accept(VT_COMMA)) break;
    }
    Expect(VT_RBRACE);
  } else {
    // A constant pattern is parsed as a binary expression, not a conditional one, so a following
    // &&& or ? is left to ParseConditionalTail.
    ParseBinary(1);
  }
}

VeriExprPtr VeriParser::ParseInsideList() {
  const linefile_type lf = Expect(VT_LBRACE).linefile;
  VeriExprList items;
  for (;;) {
    VeriExprPtr item;
    // A [lo:hi] entry becomes a range expression marked true. x inside {1, [3:5]} keeps one value
    // and one range.
    if (At(VT_LBRACKET)) {
      const linefile_type range_lf = Take().linefile;
      VeriExprList parts;
      VeriExprPtr low = ParseExpression();
      Expect(VT_COLON);
      VeriExprPtr high = ParseExpression();
      Expect(VT_RBRACKET);
      if (m_keep) {
        parts.push_back(std::move(low));
        parts.push_back(std::move(high));
        item = std::make_unique<VeriRangeExpr>(range_lf, std::move(parts), true);
      }
    } else {
      item = ParseExpression();
    }
    if (m_keep) items.push_back(std::move(item));
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_RBRACE);
  return Node<VeriConcat>(lf, std::move(items));
}

VeriExprPtr VeriParser::ParseLvalue() {
  if (At(VT_LBRACE)) return ParseConcatenation();
  if (At(VT_APOS_LBRACE)) return ParseAssignmentPattern(nullptr);
  // Only a concatenation, an assignment pattern or a name can be assigned to. Any other start is a
  // syntax error.
  if (At(VT_IDENTIFIER) || At(VT_SYSTEM_ID) || At(VK_THIS) || At(VK_SUPER) || At(VK_LOCAL)) return ParseNameExpression();
  SyntaxError();
}

// What the tree of a lone name or valid number prints; false for others.
bool VeriParser::LoneOperandImage(const VeriToken& t, std::string* out) {
  // An identifier always has an image. A number has one only when NumberImage accepts its text.
  if (t.kind == VT_IDENTIFIER) {
    PrintVeriIdentifier(t.View(), *out);
    return true;
  }
  return t.kind == VT_NUMBER && VeriConst::NumberImage(t.View(), out);
}

// A parameter value or call argument: an expression or a data type.
VeriExprPtr VeriParser::ParseValueOrType() {
  const unsigned k = PeekKind();
  const linefile_type lf = Peek().linefile;
  // A keyword type followed by '( is a cast and so an expression. Otherwise keyword types, struct
  // and enum are read as data types.
  if ((StartsKeywordType(k) && PeekKind(1) != VT_APOS_LPAREN) || k == VK_STRUCT || k == VK_ENUM) {
    std::unique_ptr<VeriDataType> type = ParseDataType(false);
    return Node<VeriTypeOperand>(lf, std::move(type));
  }
  // A class specialization C #(...), unless its scope follows: C #(...)::name.
  if (k == VT_IDENTIFIER && PeekKind(1) == VT_HASH &&
      !(PeekKind(2) == VT_LPAREN && PeekKind(SkipBalancedAhead(2)) == VT_SCOPE)) {
    std::unique_ptr<VeriDataType> type = ParseNamedType();
    return Node<VeriTypeOperand>(lf, std::move(type));
  }
  return ParseExpression();
}

bool VeriParser::StartsKeywordType(unsigned kind) const { return Has(kind, KEYWORD_TYPE); }

bool VeriParser::StartsDataType() {
  const unsigned k = PeekKind();
  // signed, unsigned and '[' count as starts, since they begin implicit types.
  return StartsKeywordType(k) || k == VK_SIGNED || k == VK_UNSIGNED || k == VT_LBRACKET || k == VK_TYPE;
}

void VeriParser::ParseSigning(VeriDataType& type) {
  const bool is_signed = Accept(VK_SIGNED);
  // At most one of the two keywords is taken. With neither present, both flags are false.
  const bool is_unsigned = !is_signed && Accept(VK_UNSIGNED);
  type.SetSigning(is_signed, is_unsigned);
}

std::unique_ptr<VeriDataType> VeriParser::ParseDataType(bool allow_implicit) {
  const VeriToken t = Peek();
  const unsigned k = t.kind;
  const linefile_type lf = t.linefile;
  // Vector and atom types take a signing and packed dimensions. Plain types take neither.
  if (Has(k, VECTOR_TYPE | ATOM_TYPE)) {
    auto type = std::make_unique<VeriDataType>(lf, Take().kind);
    ParseSigning(*type);
    type->SetPackedRange(ParseDimensions());
    return type;
  }
  if (Has(k, PLAIN_TYPE)) return std::make_unique<VeriDataType>(lf, Take().kind);
  if (k == VK_STRUCT || k == VK_UNION) {
    Take();
    auto type = std::make_unique<VeriDataType>(lf, k == VK_STRUCT ? VERI_TYPE_STRUCT : VERI_TYPE_UNION);
    // A tagged union is accepted, but the tag is not recorded.
    Accept(VK_TAGGED);
    type->SetPacked(Accept(VK_PACKED));
    ParseSigning(*type);
    ParseStructUnionBody(*type);
    type->SetPackedRange(ParseDimensions());
    return type;
  }
  if (k == VK_ENUM) {
    Take();
    auto type = std::make_unique<VeriDataType>(lf, VERI_TYPE_ENUM);
    // The enum base is a named type, or a keyword or implicit type such as [3:0].
    if (!At(VT_LBRACE)) type->SetBaseType(AtIdentifier() ? ParseNamedType() : ParseDataType(true));
    ParseEnumBody(*type);
    type->SetPackedRange(ParseDimensions());
    return type;
  }
  if (k == VK_VIRTUAL) {
    Take();
    Accept(VK_INTERFACE);
    auto type = std::make_unique<VeriDataType>(lf, VERI_TYPE_NAMED);
    type->SetName(ExpectIdentifier());
    if (At(VT_HASH)) {
      Take();
      // The parameters of a virtual interface are only checked, and the associations read are
      // discarded.
      KeepScope checked(*this, false);
      VeriConnectList ignored;
      ParseAssociations(ignored, true);
    }
    if (Accept(VT_DOT)) type->SetModport(ExpectIdentifier());
    return type;
  }
  if (k == VK_TYPE) {
    Take();
    Expect(VT_LPAREN);
    // The operand of type(...) is checked and dropped; the type records only that it is a type-of.
    ParseValueOrType();
    Expect(VT_RPAREN);
    return std::make_unique<VeriDataType>(lf, VERI_TYPE_TYPE_OF);
  }
  // Only callers that allow it get an implicit type, such as "signed [3:0]" with no keyword.
  if (allow_implicit && (k == VK_SIGNED || k == VK_UNSIGNED || k == VT_LBRACKET)) {
    auto type = std::make_unique<VeriDataType>(lf, VERI_TYPE_IMPLICIT);
    ParseSigning(*type);
    type->SetPackedRange(ParseDimensions());
    return type;
  }
  if (k == VT_IDENTIFIER) return ParseNamedType();
  SyntaxError();
}

std::unique_ptr<VeriDataType> VeriParser::ParseNamedType() {
  const linefile_type lf = Peek().linefile;
  auto type = std::make_unique<VeriDataType>(lf, VERI_TYPE_NAMED);
  std::string name = ExpectIdentifier();
  std::string package;
  // Class parameters and scopes may alternate, as in p::C #(8)::T. A # without '(' is a syntax
  // error.
  for (;;) {
    if (At(VT_HASH)) {  // a class specialization
      Take();
      KeepScope checked(*this, false);
      VeriConnectList ignored;
      if (At(VT_LPAREN)) ParseAssociations(ignored, true);
      else SyntaxError();
      continue;
    }
    if (!Accept(VT_SCOPE)) break;
    if (package.empty()) AddScopeName(name, lf, false);
    package = name;
    name = ExpectIdentifier();
  }
  // Unlike in names, local is not left out here; the last scope, unless $unit or std, is recorded
  // as a unit reference.
  if (!package.empty() && package != "$unit" && package != "std") AddUnitReference(package, lf);
  type->SetName(name, package);
  type->SetPackedRange(ParseDimensions());
  return type;
}

void VeriParser::ParseStructUnionBody(VeriDataType&) {
  // The members are only checked: no member is added to the type.
  KeepScope checked(*this, false);
  Expect(VT_LBRACE);
  while (!At(VT_RBRACE)) {
    if (!Accept(VK_RAND)) Accept(VK_RANDC);
    if (StartsDataType()) ParseDataType(false);
    else ParseNamedType();
    for (;;) {
      ExpectIdentifier();
      ParseDimensions();
      if (Accept(VT_ASSIGN_OP)) ParseExpression();
      if (!Accept(VT_COMMA)) break;
    }
    Expect(VT_SEMI);
  }
  // The loop stops only at '}', so this takes the closing brace.
  Take();
}

void VeriParser::ParseEnumBody(VeriDataType&) {
  KeepScope checked(*this, false);
  Expect(VT_LBRACE);
  for (;;) {
    // At least one enumerator is required. Each may have one [n] or [n:m] and an initial value.
    ExpectIdentifier();
    if (At(VT_LBRACKET)) ParseDimension();
    if (Accept(VT_ASSIGN_OP)) ParseExpression();
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_RBRACE);
}

// Dimensions are chained in source order: [7:0][3:0] gives the first range with the second as its
// next. In checked text every dimension is null, so the result is null.
std::unique_ptr<VeriRange> VeriParser::ParseDimensions() {
  std::unique_ptr<VeriRange> first;
  VeriRange* last = nullptr;
  while (At(VT_LBRACKET)) {
    std::unique_ptr<VeriRange> next = ParseDimension();
    VeriRange* raw = next.get();
    // SetNext takes the new range over, and raw keeps a pointer to it so that the following
    // dimension can be appended.
    if (last) last->SetNext(std::move(next));
    else first = std::move(next);
    last = raw;
  }
  return first;
}

std::unique_ptr<VeriRange> VeriParser::ParseDimension() {
  // Dimensions nest inside expressions and types, so each one counts a level.
  DepthGuard guard(*this);
  const linefile_type lf = Take().linefile;  // [
  VeriKeptExpression left, right;
  veri_range_mode mode = VERI_RANGE_UNSIZED;
  if (Accept(VT_RBRACKET)) {
    // []
  } else if (At(VT_STAR) && PeekKind(1) == VT_RBRACKET) {
    Take();
    Take();
  } else if (StartsKeywordType(PeekKind())) {  // associative array index type
    // An associative index type is checked and dropped, and the mode stays unsized.
    ParseDataType(false);
    Expect(VT_RBRACKET);
  } else {
    // The bounds are read as kept expressions even in checked text; only the range node is left
    // out there.
    left = ParseKept(false);
    mode = VERI_RANGE_SINGLE;
    if (Accept(VT_COLON)) mode = VERI_RANGE_COLON;
    else if (Accept(VT_PLUS_COLON)) mode = VERI_RANGE_PLUS;
    else if (Accept(VT_MINUS_COLON)) mode = VERI_RANGE_MINUS;
    if (mode != VERI_RANGE_SINGLE) right = ParseKept(false);
    Expect(VT_RBRACKET);
  }
  if (!m_keep) return nullptr;
  return std::make_unique<VeriRange>(lf, mode, std::move(left), std::move(right));
}

}  // namespace Verific
