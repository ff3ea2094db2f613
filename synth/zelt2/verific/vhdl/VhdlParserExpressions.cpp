// Expressions, names, ranges and subtype indications of the VHDL parser.
#include <string>

#include "verific/vhdl/VhdlParser.h"

namespace Verific {

namespace {

bool IsLogical(VhdlToken kind) {
  return kind == VT_AND || kind == VT_OR || kind == VT_XOR || kind == VT_NAND || kind == VT_NOR || kind == VT_XNOR;
}
bool IsRelational(VhdlToken kind) {
  return kind == VT_EQ || kind == VT_NE || kind == VT_LT || kind == VT_LE || kind == VT_GT || kind == VT_GE ||
         (kind >= VT_MATCH_EQ && kind <= VT_MATCH_GE);
}
bool IsShift(VhdlToken kind) {
  return kind == VT_SLL || kind == VT_SRL || kind == VT_SLA || kind == VT_SRA || kind == VT_ROL || kind == VT_ROR;
}
bool IsAdding(VhdlToken kind) { return kind == VT_PLUS || kind == VT_MINUS || kind == VT_AMPERSAND; }
bool IsMultiplying(VhdlToken kind) { return kind == VT_STAR || kind == VT_SLASH || kind == VT_MOD || kind == VT_REM; }

VhdlLiteralKind LiteralKindOf(VhdlToken kind) {
  switch (kind) {
    case VT_INTEGER: return VhdlLiteralKind::INTEGER;
    case VT_REAL: return VhdlLiteralKind::REAL;
    case VT_BASED: return VhdlLiteralKind::BASED;
    case VT_CHARACTER: return VhdlLiteralKind::CHARACTER;
    case VT_STRING: return VhdlLiteralKind::STRING;
    default: return VhdlLiteralKind::BIT_STRING;
  }
}

}  // namespace

VhdlExpression* VhdlParser::ParseExpression() {
  DEPTH depth(*this);
  if (Kind() == VT_CONDITION) {
    const linefile_type lf = Lf();
    Advance();
    // A null left operand is how every unary operation in this file is built.
    return Make<VhdlOperation>(lf, VT_CONDITION, nullptr, ParsePrimary());
  }
  return ParseOperatorTail(ParseRelation(), IsLogical, &VhdlParser::ParseRelation, true);
}

// With repeat false, at most one relational operator is read. In a = b = c, only a = b is built
// and the second = is left unread, because the logical tail in ParseExpression does not take it.
VhdlExpression* VhdlParser::ParseRelation() {
  return ParseOperatorTail(ParseShift(), IsRelational, &VhdlParser::ParseShift, false);
}

VhdlExpression* VhdlParser::ParseShift() {
  // Shift operators do not chain either: a sll 1 sll 2 stops after the first shift.
  return ParseOperatorTail(ParseSimpleExpression(), IsShift, &VhdlParser::ParseSimpleExpression, false);
}

VhdlExpression* VhdlParser::ParseSimpleExpression() {
  VhdlExpression* left;
  // A leading sign binds to the first term only, so -a + b builds ((-a) + b), not -(a + b).
  if (Kind() == VT_PLUS || Kind() == VT_MINUS) {
    const linefile_type lf = Lf();
    const VhdlToken sign = Kind();
    Advance();
    left = Make<VhdlOperation>(lf, sign, nullptr, ParseTerm());
  } else {
    left = ParseTerm();
  }
  return ParseOperatorTail(left, IsAdding, &VhdlParser::ParseTerm, true);
}

VhdlExpression* VhdlParser::ParseTerm() {
  return ParseOperatorTail(ParseFactor(), IsMultiplying, &VhdlParser::ParseFactor, true);
}

// This loop serves every binary precedence level. While the current token passes is_operator, it
// is consumed and left becomes op(left, next operand), so a - b - c gives ((a - b) - c). With
// repeat false, the loop runs at most once.
VhdlExpression* VhdlParser::ParseOperatorTail(VhdlExpression* left, bool (*is_operator)(VhdlToken),
                                              VhdlExpression* (VhdlParser::*operand)(), bool repeat) {
  while (is_operator(Kind())) {
    const linefile_type lf = Lf();
    const VhdlToken op = Kind();
    Advance();
    // The operand is read through the member pointer, so each level descends only into the next
    // tighter one.
    left = Make<VhdlOperation>(lf, op, left, (this->*operand)());
    if (!repeat) break;
  }
  return left;
}

VhdlExpression* VhdlParser::ParseFactor() {
  const linefile_type lf = Lf();
  const VhdlToken op = Kind();
  // abs, not and, from VHDL-2008, the unary logical reduction operators take a single primary as
  // their operand, not a factor.
  if (op == VT_ABS || op == VT_NOT || (m_level >= VHDL_2008 && IsLogical(op))) {
    Advance();
    return Make<VhdlOperation>(lf, op, nullptr, ParsePrimary());
  }
  VhdlExpression* left = ParsePrimary();
  // The exponent is not chained: a ** b ** c builds only a ** b. The node's position is that of
  // the factor's first token.
  if (!Accept(VT_POWER)) return left;
  return Make<VhdlOperation>(lf, VT_POWER, left, ParsePrimary());
}

VhdlExpression* VhdlParser::ParsePrimary() {
  const VhdlTokenInfo token = Tok();
  const linefile_type lf = Lf(token);
  switch (token.kind) {
    case VT_INTEGER:
    case VT_REAL:
    case VT_BASED: {
      // token is a copy taken before Advance, so its text and length stay valid for the literal
      // after the lexer moves on.
      auto* literal = Make<VhdlLiteral>(lf, LiteralKindOf(token.kind), token.text, token.length, *m_arena);
      Advance();
      // A number followed by an identifier, as in 10 ns, becomes a physical literal with the
      // number as its value and the name as its unit.
      if (!AtIdentifier()) return literal;
      // A number followed by a name can only be a physical literal.
      const char* unit = NameOf(Tok());
      Advance();
      return Make<VhdlPhysicalLiteral>(lf, literal, unit);
    }
    case VT_STRING:
      // A string directly followed by '(' is an operator symbol used as a function name, as in
      // "and"(a, b), so it is read as a name with suffixes.
      if (Kind(1) == VT_LPAREN) return ParseName();  // an operator symbol called as a function
      [[fallthrough]];
    case VT_CHARACTER:
    case VT_BIT_STRING:
      Advance();
      return Make<VhdlLiteral>(lf, LiteralKindOf(token.kind), token.text, token.length, *m_arena);
    case VT_NULL:
      Advance();
      return Make<VhdlLiteral>(lf, VhdlLiteralKind::NULL_VALUE, "null", size_t(4), *m_arena);
    case VT_LPAREN: return ParseAggregate();
    case VT_NEW: {
      Advance();
      // new T'(aggregate) allocates a qualified expression. Otherwise the allocator holds a
      // subtype indication made of the type mark and an optional constraint.
      VhdlExpression* mark = ParseTypeMarkName();
      if (Kind() == VT_TICK && Kind(1) == VT_LPAREN) {
        // Only the tick is consumed here; ParseAggregate expects the '(' itself.
        Advance();
        return Make<VhdlAllocator>(lf, Make<VhdlQualifiedExpression>(lf, mark, ParseAggregate()));
      }
      auto* subtype = Make<VhdlSubtypeIndication>(lf, nullptr, mark, *m_arena);
      ParseConstraint(subtype);
      return Make<VhdlAllocator>(lf, subtype);
    }
    case VT_IDENTIFIER:
    case VT_EXTENDED_IDENTIFIER:
    case VT_DLT: return ParseName();
    default: SyntaxError();
  }
}

VhdlExpression* VhdlParser::ParseName() {
  if (Kind() == VT_DLT) return ParseNameSuffixes(ParseExternalName());
  // A string is accepted as a prefix so that an operator symbol can name a function.
  if (!AtIdentifier() && Kind() != VT_STRING) SyntaxError();
  auto* prefix = Make<VhdlSimpleName>(Lf(), NameOf(Tok()));
  Advance();
  return ParseNameSuffixes(prefix);
}

// Suffixes wrap the prefix from left to right until a token that starts none, so a.b(1)'length
// becomes attribute(indexed(selected(a, b), 1), length).
VhdlExpression* VhdlParser::ParseNameSuffixes(VhdlExpression* prefix) {
  // A bracketed signature is held here until the next attribute name takes it. It is reset after
  // that, so it belongs to that one attribute only.
  const char* signature = nullptr;
  for (;;) {
    const linefile_type lf = Lf();
    switch (Kind()) {
      case VT_DOT: {
        Advance();
        if (!AtIdentifier() && Kind() != VT_CHARACTER && Kind() != VT_STRING && Kind() != VT_ALL) SyntaxError();
        prefix = Make<VhdlSelectedName>(lf, prefix, NameOf(Tok()));
        Advance();
        break;
      }
      case VT_LPAREN: {
        Advance();
        // Every element pushed after mark is taken together as this name's argument list.
        const size_t mark = ListMark();
        do {
          ListPush(ParseElementAssociation());
        } while (Accept(VT_COMMA));
        Expect(VT_RPAREN);
        prefix = Make<VhdlIndexedName>(lf, prefix, ListTake<VhdlExpression>(mark));
        break;
      }
      case VT_LBRACKET: signature = ParseSignature(); break;
      case VT_TICK: {
        // A tick followed by '(' is a qualified expression t'(...), not an attribute.
        if (Kind(1) == VT_LPAREN) {
          Advance();
          prefix = Make<VhdlQualifiedExpression>(lf, prefix, ParseAggregate());
          break;
        }
        Advance();
        // Attribute designators may be reserved words, as in x'range or t'subtype.
        if (!AtIdentifier() && !IsKeywordToken(Kind())) SyntaxError();
        auto* attribute = Make<VhdlAttributeName>(lf, prefix, NameOf(Tok()));
        Advance();
        attribute->SetSignature(signature);
        signature = nullptr;
        // At most one argument, in parentheses, is read, as in t'image(v).
        if (Accept(VT_LPAREN)) {
          attribute->SetArgument(ParseExpression());
          Expect(VT_RPAREN);
        }
        prefix = attribute;
        break;
      }
      default: return prefix;
    }
  }
}

// A type mark, or any name made of selections: a.b.c, lib.pkg.all; a
// VHDL-2008 attribute such as t'subtype or t'base may follow.
VhdlExpression* VhdlParser::ParseTypeMarkName() {
  // Unlike ParseNameSuffixes, this reads no index or call, so a following '(' is left for a
  // constraint or an aggregate.
  if (!AtIdentifier()) SyntaxError();
  VhdlExpression* name = Make<VhdlSimpleName>(Lf(), NameOf(Tok()));
  Advance();
  for (;;) {
    const linefile_type lf = Lf();
    if (Accept(VT_DOT)) {
      if (!AtIdentifier() && Kind() != VT_ALL && Kind() != VT_CHARACTER && Kind() != VT_STRING) SyntaxError();
      name = Make<VhdlSelectedName>(lf, name, NameOf(Tok()));
      Advance();
    } else if (Kind() == VT_TICK && (Kind(1) == VT_IDENTIFIER || Kind(1) == VT_SUBTYPE)) {
      Advance();
      name = Make<VhdlAttributeName>(lf, name, NameOf(Tok()));
      Advance();
    } else {
      return name;
    }
  }
}

VhdlExpression* VhdlParser::ParseAggregate() {
  const linefile_type lf = Lf();
  Expect(VT_LPAREN);
  const size_t mark = ListMark();
  // An aggregate always holds at least one element, because the first element is parsed before any
  // comma is checked.
  do {
    ListPush(ParseElementAssociation());
  } while (Accept(VT_COMMA));
  Expect(VT_RPAREN);
  return Make<VhdlAggregate>(lf, ListTake<VhdlExpression>(mark));
}

// An element of an aggregate, association list or argument list:
// [choices =>] actual, where an actual may also be a range or open.
VhdlExpression* VhdlParser::ParseElementAssociation() {
  const linefile_type lf = Lf();
  const size_t mark = ListMark();
  VhdlExpression* first = ParseChoice();
  // When neither | nor => follows the first choice, the element is positional and is returned
  // bare, without an association node.
  if (Kind() != VT_BAR && Kind() != VT_ARROW) return first;
  ListPush(first);
  while (Accept(VT_BAR)) ListPush(ParseChoice());
  Expect(VT_ARROW);
  const VhdlExpressionList choices = ListTake<VhdlExpression>(mark);
  // The actual is read by ParseChoice as well, so open, others, inertial and ranges are accepted
  // on that side too.
  return Make<VhdlAssociation>(lf, choices, ParseChoice());
}

VhdlExpression* VhdlParser::ParseChoice() {
  const linefile_type lf = Lf();
  switch (Kind()) {
    case VT_OTHERS:
    case VT_OPEN:
    case VT_BOX:
    case VT_DEFAULT: {
      auto* word = Make<VhdlKeywordValue>(lf, Kind());
      Advance();
      return word;
    }
    case VT_INERTIAL:
      Advance();
      // In the VHDL-2008 port actual form inertial expr, the word inertial becomes a unary
      // operation over the expression.
      return Make<VhdlOperation>(lf, VT_INERTIAL, nullptr, ParseExpression());
    default: break;
  }
  VhdlExpression* expression = ParseExpression();
  // A choice may continue into a range, as in 0 to 7 or integer range 0 to 3. The expression
  // already read then becomes the left bound or the type mark.
  if (VhdlDiscreteRange* range = ParseRangeFrom(lf, expression)) return range;
  return expression;
}

// << class path : subtype >>
VhdlExpression* VhdlParser::ParseExternalName() {
  const linefile_type lf = Lf();
  Expect(VT_DLT);
  const VhdlToken object_class = Kind();
  // Only constant, signal and variable are accepted as the object class.
  if (object_class != VT_CONSTANT && object_class != VT_SIGNAL && object_class != VT_VARIABLE) SyntaxError();
  Advance();
  std::string path;
  // The path tokens up to the colon are joined by their raw text with no separators, so .top.u1.s
  // is stored as written. End of file, a semicolon, or a path longer than 4096 characters is a
  // syntax error.
  while (Kind() != VT_COLON) {
    if (Kind() == VT_EOF || Kind() == VT_SEMICOLON || path.size() > 4096) SyntaxError();
    path.append(Tok().text, Tok().length);
    Advance();
  }
  Advance();
  VhdlSubtypeIndication* subtype = ParseSubtypeIndication();
  Expect(VT_DGT);
  // The path is built in a local string, so it is copied into the arena before the node keeps it.
  return Make<VhdlExternalName>(lf, object_class, m_arena->Copy(path.c_str()), subtype);
}

// [mark, mark return mark], kept as text.
const char* VhdlParser::ParseSignature() {
  Expect(VT_LBRACKET);
  std::string text = "[";
  if (Kind() != VT_RBRACKET && Kind() != VT_RETURN) {
    do {
      // text starts as "[", so a size above 1 means a mark is already in, which gives [integer,
      // bit return boolean].
      if (text.size() > 1) text += ", ";
      text += ParseTypeMarkName()->Image();
    } while (Accept(VT_COMMA));
  }
  if (Accept(VT_RETURN)) {
    // A space goes before return only when marks precede it, so a bare [return bit] has none.
    if (text.size() > 1) text += ' ';
    text += "return " + ParseTypeMarkName()->Image();
  }
  Expect(VT_RBRACKET);
  text += ']';
  return m_arena->Copy(text.c_str());
}

// [resolution] type_mark [constraint]
VhdlSubtypeIndication* VhdlParser::ParseSubtypeIndication() {
  const linefile_type lf = Lf();
  VhdlExpression* resolution = nullptr;
  // A parenthesised VHDL-2008 element resolution can only come first, before the type mark.
  if (Kind() == VT_LPAREN) resolution = ParseAggregate();  // element resolution, VHDL-2008
  VhdlExpression* mark = ParseTypeMarkName();
  // Two names in a row mean the first is a resolution function. In resolved std_ulogic, resolved
  // becomes the resolution and std_ulogic the mark.
  if (!resolution && AtIdentifier()) {
    resolution = mark;
    mark = ParseTypeMarkName();
  }
  auto* subtype = Make<VhdlSubtypeIndication>(lf, resolution, mark, *m_arena);
  ParseConstraint(subtype);
  return subtype;
}

void VhdlParser::ParseConstraint(VhdlSubtypeIndication* subtype) {
  DEPTH depth(*this);  // allocators and external names nest through constraints
  // The constraint is either a range constraint or an index constraint; with neither, the subtype
  // stays unconstrained.
  if (Accept(VT_RANGE)) {
    subtype->SetRangeConstraint(ParseRange());
    return;
  }
  if (Kind() != VT_LPAREN) return;
  subtype->SetIndexConstraint(ParseIndexConstraint());
  // One more parenthesised list is an element constraint, so t(0 to 3)(7 downto 0) fills both. A
  // third list is not read here.
  if (Kind() == VT_LPAREN) subtype->SetElementConstraint(ParseIndexConstraint(), *m_arena);
}

const VhdlRangeList* VhdlParser::ParseIndexConstraint() {
  Expect(VT_LPAREN);
  const size_t mark = ListMark();
  do {
    if (Kind() == VT_OPEN) {
      // An index list may contain open. The keyword node is cast so it fits the range list's
      // element type.
      ListPush(static_cast<VhdlDiscreteRange*>(Make<VhdlKeywordValue>(Lf(), VT_OPEN)));
      Advance();
    } else {
      ListPush(ParseDiscreteRange());
    }
  } while (Accept(VT_COMMA));
  Expect(VT_RPAREN);
  return Make<VhdlRangeList>(ListTake<VhdlDiscreteRange>(mark));
}

// A range, a subtype indication with a range constraint (natural range <>),
// or a name standing for a range.
VhdlDiscreteRange* VhdlParser::ParseDiscreteRange() {
  const linefile_type lf = Lf();
  // A simple expression is read rather than a full expression, so relational and logical operators
  // are not part of a bound.
  VhdlExpression* expression = ParseSimpleExpression();
  if (VhdlDiscreteRange* range = ParseRangeFrom(lf, expression)) return range;
  return AsRange(expression);
}

// "left to right", "left downto right", or "mark range constraint" when one
// of them follows what was read; null otherwise.
VhdlDiscreteRange* VhdlParser::ParseRangeFrom(linefile_type lf, VhdlExpression* left) {
  // With to or downto, left becomes the left bound of a range, as in 0 to 7.
  if (Kind() == VT_TO || Kind() == VT_DOWNTO) {
    const VhdlToken direction = Kind();
    Advance();
    return Make<VhdlRange>(lf, left, direction, ParseSimpleExpression());
  }
  if (!Accept(VT_RANGE)) return nullptr;
  // In integer range 0 to 3, the name read first becomes the type mark of a subtype indication
  // that carries the range constraint.
  auto* subtype = Make<VhdlSubtypeIndication>(lf, nullptr, left, *m_arena);
  subtype->SetRangeConstraint(ParseRange());
  return subtype;
}

// After "range": L to R, L downto R, a'range, or <>.
VhdlDiscreteRange* VhdlParser::ParseRange() {
  const linefile_type lf = Lf();
  // <> becomes a box keyword node, as in natural range <> for an unconstrained index.
  if (Accept(VT_BOX)) return Make<VhdlKeywordValue>(lf, VT_BOX);
  VhdlExpression* expression = ParseSimpleExpression();
  // Without to or downto, the expression must denote a range, such as a'range, and is wrapped as a
  // named range.
  if (Kind() != VT_TO && Kind() != VT_DOWNTO) return AsRange(expression);
  const VhdlToken direction = Kind();
  Advance();
  return Make<VhdlRange>(lf, expression, direction, ParseSimpleExpression());
}

VhdlDiscreteRange* VhdlParser::AsRange(VhdlExpression* expression) {
  // The named range takes the position of the expression it wraps.
  return Make<VhdlNamedRange>(expression->Linefile(), expression);
}

}  // namespace Verific
