// Declarative parts of the VHDL parser.
#include "verific/vhdl/VhdlParser.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

VhdlIdKind ObjectKind(VhdlToken object_class) {
  switch (object_class) {
    case VT_CONSTANT: return VhdlIdKind::CONSTANT;
    case VT_SIGNAL: return VhdlIdKind::SIGNAL;
    case VT_FILE: return VhdlIdKind::FILE_OBJECT;
    default: return VhdlIdKind::VARIABLE;
  }
}

bool IsMode(VhdlToken kind) {
  return kind == VT_IN || kind == VT_OUT || kind == VT_INOUT || kind == VT_BUFFER || kind == VT_LINKAGE;
}

}  // namespace

// Gathers declarations until ParseDeclaration gives null, leaving the token that starts no
// declaration (begin, end, ...) for the caller. Protected types and nested packages call back into
// this, so DEPTH counts the level. Their inner lists are pushed and taken above this call's mark,
// so what lies below the mark stays in place.
VhdlDeclarationList VhdlParser::ParseDeclarativePart() {
  DEPTH depth(*this);
  const size_t mark = ListMark();
  while (VhdlDeclaration* declaration = ParseDeclaration()) ListPush(declaration);
  return ListTake<VhdlDeclaration>(mark);
}

VhdlDeclaration* VhdlParser::ParseDeclaration() {
  // Any number of embedded property declarations are read over first, for as long as
  // SkipPropertyDeclaration reports one skipped.
  while (SkipPropertyDeclaration()) {
  }
  switch (Kind()) {
    case VT_TYPE: return ParseTypeDeclaration();
    case VT_SUBTYPE: return ParseSubtypeDeclaration();
    case VT_CONSTANT:
    case VT_SIGNAL:
    case VT_VARIABLE:
    case VT_SHARED:
    case VT_FILE: return ParseObjectDeclaration();
    case VT_ALIAS: return ParseAliasDeclaration();
    case VT_ATTRIBUTE: return ParseAttribute();
    case VT_COMPONENT: return ParseComponentDeclaration();
    case VT_FUNCTION:
    case VT_PROCEDURE:
    case VT_PURE:
    case VT_IMPURE: return ParseSubprogram(true);
    case VT_USE: return ParseUseClause(false);
    case VT_FOR: return ParseConfigurationSpecification();
    case VT_DISCONNECT:
    case VT_GROUP: return ParseOtherDeclaration();
    // Before VHDL-2008 this gives null without consuming anything, so the declarative part ends at
    // the package keyword.
    case VT_PACKAGE: return ParsePackageInDeclarativePart();
    // Null ends the declarative part without an error here; a token that fits nowhere is reported
    // by whatever the caller expects next.
    default: return nullptr;
  }
}

// generic (...) / port (...) / (parameters)
const VhdlInterfaceList* VhdlParser::ParseInterfaceList(VhdlIdKind kind) {
  DEPTH depth(*this);  // generic subprograms nest generic clauses
  // Callers reach a generic or port clause at its keyword, but reach a parameter list at its
  // opening parenthesis.
  if (kind != VhdlIdKind::PARAMETER) Advance();  // generic / port
  Expect(VT_LPAREN);
  const size_t mark = ListMark();
  // Elements are separated, not ended, by semicolons. An empty "()" fails because the first
  // element expects an identifier.
  do {
    ListPush(ParseInterfaceElement(kind));
  } while (Accept(VT_SEMICOLON));
  Expect(VT_RPAREN);
  return Make<VhdlInterfaceList>(ListTake<VhdlInterfaceDecl>(mark));
}

VhdlInterfaceDecl* VhdlParser::ParseInterfaceElement(VhdlIdKind kind) {
  const linefile_type lf = Lf();
  // Only a VHDL-2008 generic clause may declare interface types, subprograms and packages; in any
  // other case the element is read as an object.
  if (kind == VhdlIdKind::GENERIC && m_level >= VHDL_2008) {
    // Interface types, subprograms and packages.
    if (Accept(VT_TYPE)) {
      auto* decl = Make<VhdlInterfaceDecl>(lf, VT_TYPE);
      decl->SetIds(OneId(ExpectId(VhdlIdKind::GENERIC_TYPE)));
      return decl;
    }
    if (Kind() == VT_FUNCTION || Kind() == VT_PROCEDURE || Kind() == VT_PURE || Kind() == VT_IMPURE) {
      VhdlSubprogramDecl* subprogram = ParseSubprogram(false);
      // A default of "is <>" or "is name" is accepted here; the default name is read, and nothing
      // built from it is stored in the declaration.
      if (Accept(VT_IS) && !Accept(VT_BOX)) ParseName();
      // Only functions have a return type, so its presence picks the function or procedure kind of
      // the element.
      auto* decl = Make<VhdlInterfaceDecl>(lf, subprogram->ReturnType() ? VT_FUNCTION : VT_PROCEDURE);
      decl->SetIds(OneId(subprogram->Id()));
      decl->SetItem(subprogram);
      return decl;
    }
    if (Accept(VT_PACKAGE)) {
      VhdlIdDef* id = ExpectId(VhdlIdKind::GENERIC_PACKAGE);
      Expect(VT_IS);
      Expect(VT_NEW);
      auto* instance = Make<VhdlPackageInstantiationDecl>(lf, id, ParseTypeMarkName());
      instance->SetGenericMap(ParseMapAspect(VT_GENERIC));
      // An interface package must carry a generic map, so a null result from ParseMapAspect is a
      // syntax error.
      if (!instance->GenericMap()) SyntaxError();
      auto* decl = Make<VhdlInterfaceDecl>(lf, VT_PACKAGE);
      decl->SetIds(OneId(id));
      decl->SetItem(instance);
      return decl;
    }
  }
  // VT_EOF stands for no object class keyword written before the names.
  VhdlToken object_class = VT_EOF;
  if (Kind() == VT_CONSTANT || Kind() == VT_SIGNAL || Kind() == VT_VARIABLE || Kind() == VT_FILE) {
    object_class = Kind();
    Advance();
  }
  auto* decl = Make<VhdlInterfaceDecl>(lf, object_class);
  const size_t mark = ListMark();
  do {
    ListPush(ExpectId(kind));
  } while (Accept(VT_COMMA));
  decl->SetIds(ListTake<VhdlIdDef>(mark));
  Expect(VT_COLON);
  if (IsMode(Kind())) {
    decl->SetMode(Kind());
    Advance();
  }
  decl->SetSubtypeIndication(ParseSubtypeIndication());
  // The bus keyword is accepted and dropped.
  Accept(VT_BUS);
  if (Accept(VT_ASSIGN)) decl->SetDefaultValue(ParseExpression());
  // Every name of the element shares the element's mode and the same subtype indication node. For
  // example, in "a, b : in bit" both ids get the mode in and one bit indication.
  for (VhdlIdDef* id : *decl->IdList()) {
    id->SetMode(decl->Mode());
    id->SetSubtypeIndication(decl->SubtypeIndication());
  }
  return decl;
}

VhdlDeclaration* VhdlParser::ParseTypeDeclaration() {
  const linefile_type lf = Lf();
  Expect(VT_TYPE);
  VhdlIdDef* id = ExpectId(VhdlIdKind::TYPE);
  // "type t;" makes an incomplete type with a null definition and no type def on the id.
  if (Accept(VT_SEMICOLON)) return Make<VhdlTypeDecl>(lf, id, nullptr);  // incomplete type
  Expect(VT_IS);
  VhdlTypeDef* def = ParseTypeDefinition(id);
  id->SetTypeDef(def);
  Expect(VT_SEMICOLON);
  return Make<VhdlTypeDecl>(lf, id, def);
}

// The declared type is passed in so that enumeration literals and physical units can point back to
// it, and so that closing names can be checked against its name.
VhdlTypeDef* VhdlParser::ParseTypeDefinition(VhdlIdDef* type) {
  const linefile_type lf = Lf();
  switch (Kind()) {
    // Enumeration literals may be identifiers or character literals such as '0'.
    case VT_LPAREN: {
      Advance();
      const size_t mark = ListMark();
      do {
        if (!AtIdentifier() && Kind() != VT_CHARACTER) SyntaxError();
        VhdlIdDef* literal = NewId(Tok(), VhdlIdKind::ENUMERATION_LITERAL);
        literal->SetType(type);
        ListPush(literal);
        Advance();
      } while (Accept(VT_COMMA));
      Expect(VT_RPAREN);
      return Make<VhdlEnumerationTypeDef>(lf, ListTake<VhdlIdDef>(mark));
    }
    case VT_RANGE: {
      Advance();
      VhdlDiscreteRange* range = ParseRange();
      // A range followed by no units keyword is an integer or floating type; with units it is
      // physical.
      if (!Accept(VT_UNITS)) return Make<VhdlRangeTypeDef>(lf, range);
      const size_t mark = ListMark();
      // This list runs parallel to the units. For "units fs; ps = 1000 fs; end units" the units
      // are [fs, ps] and the values are [null, 1000 fs].
      std::vector<VhdlExpression*> values;  // null for the primary unit
      do {
        VhdlIdDef* unit = ExpectId(VhdlIdKind::PHYSICAL_UNIT);
        unit->SetType(type);
        VhdlExpression* value = nullptr;
        // Anything pushed above the mark means the primary unit has been read, so this one is
        // secondary and needs "= value".
        if (ListMark() > mark) {  // secondary units: name = value
          Expect(VT_EQ);
          value = ParseExpression();
        }
        ListPush(unit);
        values.push_back(value);
        Expect(VT_SEMICOLON);
      } while (AtIdentifier());
      Expect(VT_END);
      Expect(VT_UNITS);
      EndName(type->IdName());
      // The units are taken first, which frees the stack down to the mark. The values, nulls
      // included, are then pushed at that same mark, so both lists have the same length and line
      // up by index.
      VhdlIdList units = ListTake<VhdlIdDef>(mark);
      for (VhdlExpression* value : values) ListPush(value);
      return Make<VhdlPhysicalTypeDef>(lf, range, units, ListTake<VhdlExpression>(mark));
    }
    case VT_ARRAY: {
      Advance();
      Expect(VT_LPAREN);
      const size_t mark = ListMark();
      do {
        ListPush(ParseDiscreteRange());
      } while (Accept(VT_COMMA));
      Expect(VT_RPAREN);
      // The index list is taken before the element subtype is read, which may use the list stack
      // itself.
      const VhdlRangeList index = ListTake<VhdlDiscreteRange>(mark);
      Expect(VT_OF);
      return Make<VhdlArrayTypeDef>(lf, index, ParseSubtypeIndication());
    }
    case VT_RECORD: {
      Advance();
      const size_t mark = ListMark();
      do {
        // The names of one element declaration lie at stack positions first to last. They stay on
        // the stack until the record ends, so that all elements form a single list.
        const size_t first = ListMark();
        do {
          ListPush(ExpectId(VhdlIdKind::ELEMENT));
        } while (Accept(VT_COMMA));
        const size_t last = ListMark();
        Expect(VT_COLON);
        VhdlSubtypeIndication* subtype = ParseSubtypeIndication();
        Expect(VT_SEMICOLON);
        // Nested lists in the subtype indication were pushed and taken above last, so these
        // positions still hold this line's names; each name gets the one shared subtype.
        for (size_t i = first; i < last; ++i) static_cast<VhdlIdDef*>(m_list[i])->SetSubtypeIndication(subtype);
      } while (AtIdentifier());
      Expect(VT_END);
      Expect(VT_RECORD);
      EndName(type->IdName());
      return Make<VhdlRecordTypeDef>(lf, ListTake<VhdlIdDef>(mark));
    }
    case VT_ACCESS:
      Advance();
      return Make<VhdlAccessTypeDef>(lf, ParseSubtypeIndication());
    case VT_FILE:
      Advance();
      Expect(VT_OF);
      return Make<VhdlFileTypeDef>(lf, ParseSubtypeIndication());
    case VT_PROTECTED: {
      Advance();
      // The same path reads a protected type declaration and its body. Subprogram bodies in its
      // declarations go to the arena of bodies through ParseSubprogram.
      const bool body = Accept(VT_BODY);
      auto* def = Make<VhdlProtectedTypeDef>(lf, body);
      def->SetDeclarations(ParseDeclarativePart());
      Expect(VT_END);
      Expect(VT_PROTECTED);
      if (body) Expect(VT_BODY);
      EndName(type->IdName());
      return def;
    }
    // SyntaxError does not return, so no value is needed after the switch.
    default: SyntaxError();
  }
}

VhdlDeclaration* VhdlParser::ParseSubtypeDeclaration() {
  const linefile_type lf = Lf();
  Expect(VT_SUBTYPE);
  VhdlIdDef* id = ExpectId(VhdlIdKind::SUBTYPE);
  Expect(VT_IS);
  id->SetSubtypeIndication(ParseSubtypeIndication());
  Expect(VT_SEMICOLON);
  return Make<VhdlSubtypeDecl>(lf, id);
}

VhdlDeclaration* VhdlParser::ParseObjectDeclaration() {
  const linefile_type lf = Lf();
  // "shared" is valid only before "variable", which then becomes the object class.
  if (Accept(VT_SHARED) && Kind() != VT_VARIABLE) SyntaxError();
  const VhdlToken object_class = Kind();
  Advance();
  const size_t mark = ListMark();
  do {
    ListPush(ExpectId(ObjectKind(object_class)));
  } while (Accept(VT_COMMA));
  auto* decl = Make<VhdlObjectDecl>(lf, object_class, ListTake<VhdlIdDef>(mark));
  Expect(VT_COLON);
  decl->SetSubtypeIndication(ParseSubtypeIndication());
  // A signal kind of register or bus is accepted and dropped.
  if (object_class == VT_SIGNAL && !Accept(VT_REGISTER)) Accept(VT_BUS);
  // File open information is read and dropped: "open mode_expr" and "is [in|out] name"; the mode
  // before the name is the VHDL-1987 form.
  if (object_class == VT_FILE) {
    if (Accept(VT_OPEN)) ParseExpression();
    if (Accept(VT_IS)) {
      if (!Accept(VT_IN)) Accept(VT_OUT);  // the VHDL-1987 form
      ParseExpression();
    }
  }
  if (Accept(VT_ASSIGN)) decl->SetInitialValue(ParseExpression());
  Expect(VT_SEMICOLON);
  // Ids get the subtype only after the whole declaration has been read, and all share the one
  // indication node.
  for (VhdlIdDef* id : decl->Ids()) id->SetSubtypeIndication(decl->SubtypeIndication());
  return decl;
}

VhdlDeclaration* VhdlParser::ParseAliasDeclaration() {
  const linefile_type lf = Lf();
  Expect(VT_ALIAS);
  // An alias designator may be an identifier, a character literal or an operator symbol string.
  if (!AtIdentifier() && Kind() != VT_CHARACTER && Kind() != VT_STRING) SyntaxError();
  VhdlIdDef* id = NewId(Tok(), VhdlIdKind::ALIAS);
  Advance();
  if (Accept(VT_COLON)) id->SetSubtypeIndication(ParseSubtypeIndication());
  Expect(VT_IS);
  VhdlExpression* target = ParseName();
  Expect(VT_SEMICOLON);
  return Make<VhdlAliasDecl>(lf, id, target);
}

// attribute a : type_mark;  or  attribute a of names : class is value;
VhdlDeclaration* VhdlParser::ParseAttribute() {
  const linefile_type lf = Lf();
  Expect(VT_ATTRIBUTE);
  // The second token decides the form: "attribute a :" is a declaration, while "attribute a of" is
  // a specification.
  if (Kind(1) == VT_COLON) {
    VhdlIdDef* id = ExpectId(VhdlIdKind::ATTRIBUTE);
    Expect(VT_COLON);
    VhdlExpression* type_mark = ParseTypeMarkName();
    Expect(VT_SEMICOLON);
    return Make<VhdlAttributeDecl>(lf, id, type_mark);
  }
  const char* designator = ExpectIdentifier();
  Expect(VT_OF);
  const size_t mark = ListMark();
  // "others" or "all" stands alone as a single keyword value in place of a list of names.
  if (Kind() == VT_OTHERS || Kind() == VT_ALL) {
    ListPush(Make<VhdlKeywordValue>(Lf(), Kind()));
    Advance();
  } else {
    do {
      // Entity designators may be names, operator strings or character literals; a signature after
      // one is read and dropped.
      if (!AtIdentifier() && Kind() != VT_STRING && Kind() != VT_CHARACTER) SyntaxError();
      ListPush(Make<VhdlSimpleName>(Lf(), NameOf(Tok())));
      Advance();
      if (Kind() == VT_LBRACKET) ParseSignature();
    } while (Accept(VT_COMMA));
  }
  const VhdlExpressionList entities = ListTake<VhdlExpression>(mark);
  Expect(VT_COLON);
  const VhdlToken entity_class = Kind();
  // Any keyword passes as the entity class; which keywords make sense is left to later stages.
  if (!IsKeywordToken(entity_class)) SyntaxError();
  Advance();
  Expect(VT_IS);
  auto* spec = Make<VhdlAttributeSpec>(lf, designator, entities, entity_class, ParseExpression());
  Expect(VT_SEMICOLON);
  return spec;
}

VhdlDeclaration* VhdlParser::ParseComponentDeclaration() {
  const linefile_type lf = Lf();
  Expect(VT_COMPONENT);
  VhdlIdDef* id = ExpectId(VhdlIdKind::COMPONENT);
  auto* decl = Make<VhdlComponentDecl>(lf, id);
  // "is" after the component name is optional. Any generic clause must come before any port
  // clause, and each is closed by its own semicolon.
  Accept(VT_IS);
  if (Kind() == VT_GENERIC) {
    decl->SetGenericClause(ParseInterfaceList(VhdlIdKind::GENERIC));
    Expect(VT_SEMICOLON);
  }
  if (Kind() == VT_PORT) {
    decl->SetPortClause(ParseInterfaceList(VhdlIdKind::PORT));
    Expect(VT_SEMICOLON);
  }
  EndOf(VT_COMPONENT, id->IdName(), true);
  return decl;
}

// A subprogram specification, then (allow_body) ";", a body, or an
// instantiation "is new".
VhdlSubprogramDecl* VhdlParser::ParseSubprogram(bool allow_body) {
  const linefile_type lf = Lf();
  // Purity is accepted and dropped.
  if (!Accept(VT_PURE)) Accept(VT_IMPURE);
  const bool function = Accept(VT_FUNCTION);
  if (!function) Expect(VT_PROCEDURE);
  // Only a function may be named by an operator string such as "+"; a procedure needs an
  // identifier.
  if (!AtIdentifier() && !(function && Kind() == VT_STRING)) SyntaxError();
  VhdlIdDef* id = NewId(Tok(), function ? VhdlIdKind::FUNCTION : VhdlIdKind::PROCEDURE);
  Advance();
  auto* subprogram = Make<VhdlSubprogramDecl>(lf, id);
  // "is new" with a body allowed means an instantiation. The second token tells it apart from the
  // "is" that opens a body. The signature and generic map are read, but neither is stored.
  if (m_level >= VHDL_2008 && allow_body && Kind() == VT_IS && Kind(1) == VT_NEW) {
    Advance();
    Advance();
    subprogram->SetInstantiatedSubprogram(ParseTypeMarkName());
    if (Kind() == VT_LBRACKET) ParseSignature();
    ParseMapAspect(VT_GENERIC);
    Expect(VT_SEMICOLON);
    return subprogram;
  }
  if (m_level >= VHDL_2008 && Kind() == VT_GENERIC) {
    subprogram->SetGenericClause(ParseInterfaceList(VhdlIdKind::GENERIC));
    ParseMapAspect(VT_GENERIC);
  }
  // The optional VHDL-2008 "parameter" keyword before the parameter list is skipped.
  if (m_level >= VHDL_2008) Accept(VT_PARAMETER);
  if (Kind() == VT_LPAREN) subprogram->SetParameters(ParseInterfaceList(VhdlIdKind::PARAMETER));
  if (function) {
    Expect(VT_RETURN);
    subprogram->SetReturnType(ParseTypeMarkName());
  }
  // An interface subprogram stops after its specification, and its caller reads any "is" default.
  // Otherwise a semicolon ends a declaration that has no body.
  if (!allow_body || Accept(VT_SEMICOLON)) return subprogram;
  Expect(VT_IS);
  {
    // The body's declarations and statements, including the list node built here, go to the arena
    // of bodies. The scope restores the file arena even when a syntax error unwinds through it.
    IN_BODIES in_bodies(*this);
    subprogram->SetBody(Make<VhdlDeclarationList>(ParseDeclarativePart()));
    Expect(VT_BEGIN);
    subprogram->SetStatements(ParseSequentialBody());
  }
  // A subprogram is registered only after its body has been read whole. This lets dropping the
  // arena of bodies empty this body before the statements it points to go away.
  m_bodies->Add(subprogram);
  EndOf(function ? VT_FUNCTION : VT_PROCEDURE, id->IdName(), false);
  return subprogram;
}

// for u1, u2 : comp use binding; [end for;]
VhdlDeclaration* VhdlParser::ParseConfigurationSpecification() {
  const linefile_type lf = Lf();
  Expect(VT_FOR);
  const VhdlExpressionList instances = ParseInstantiationList();
  Expect(VT_COLON);
  VhdlExpression* component = ParseTypeMarkName();
  auto* spec = Make<VhdlConfigurationSpec>(lf, instances, component, ParseBindingIndication());
  Expect(VT_SEMICOLON);
  // The optional "end for;" is taken only when both tokens are present, so that an "end" closing
  // the enclosing region is left alone.
  if (Kind() == VT_END && Kind(1) == VT_FOR) {
    Advance();
    Advance();
    Expect(VT_SEMICOLON);
  }
  return spec;
}

// VHDL-2008 packages inside declarative parts.
VhdlDeclaration* VhdlParser::ParsePackageInDeclarativePart() {
  if (m_level < VHDL_2008) return nullptr;
  const linefile_type lf = Lf();
  Expect(VT_PACKAGE);
  const bool body = Accept(VT_BODY);
  VhdlIdDef* id = ExpectId(body ? VhdlIdKind::PACKAGE_BODY : VhdlIdKind::PACKAGE);
  Expect(VT_IS);
  if (!body && Accept(VT_NEW)) {
    // The id was made as a package; "is new" turns it into a package instance.
    id->SetKind(VhdlIdKind::PACKAGE_INSTANCE);
    auto* instance = Make<VhdlPackageInstantiationDecl>(lf, id, ParseTypeMarkName());
    instance->SetGenericMap(ParseMapAspect(VT_GENERIC));
    Expect(VT_SEMICOLON);
    return instance;
  }
  auto* package = Make<VhdlNestedPackage>(lf, id, body);
  if (!body && Kind() == VT_GENERIC) {
    ParseInterfaceList(VhdlIdKind::GENERIC);
    Expect(VT_SEMICOLON);
  }
  package->SetDeclarations(ParseDeclarativePart());
  Expect(VT_END);
  // The body keyword is required only after "package" in the end of a package body; a bare "end
  // name;" passes either way.
  if (Accept(VT_PACKAGE) && body) Expect(VT_BODY);
  EndName(id->IdName());
  Expect(VT_SEMICOLON);
  return package;
}

// Disconnection specifications, group templates and groups: kept only as
// what they declare.
VhdlDeclaration* VhdlParser::ParseOtherDeclaration() {
  const linefile_type lf = Lf();
  const VhdlToken keyword = Kind();
  Advance();
  VhdlIdDef* id = nullptr;
  // After the group keyword the current token is the name, so the token after it tells a template
  // ("group t is (...)") from a group ("group g : t (...)"). A disconnection specification keeps a
  // null id.
  if (keyword == VT_GROUP) id = ExpectId(Kind(1) == VT_IS ? VhdlIdKind::GROUP_TEMPLATE : VhdlIdKind::GROUP);
  SkipToSemicolon();
  return Make<VhdlOtherDeclaration>(lf, keyword, id);
}

// Skips to the semicolon that closes the construct, including that semicolon. Semicolons inside
// parentheses do not count: in "group g : t (a, b);" the depth goes to 1 and back to 0 before the
// final semicolon. Reaching the end of the file, or an unmatched ")", is a syntax error.
void VhdlParser::SkipToSemicolon() {
  int depth = 0;
  for (;;) {
    switch (Kind()) {
      // SyntaxError does not return, so this case never falls through into the next.
      case VT_EOF: SyntaxError();
      case VT_LPAREN: ++depth; break;
      case VT_RPAREN:
        if (--depth < 0) SyntaxError();
        break;
      case VT_SEMICOLON:
        if (depth == 0) {
          Advance();
          return;
        }
        break;
      default: break;
    }
    Advance();
  }
}

}  // namespace Verific
