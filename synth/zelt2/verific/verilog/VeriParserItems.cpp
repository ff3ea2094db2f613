// Parser: items of design units, generate constructs, declarations,
// instantiations, functions and tasks.
#include "verific/verilog/VeriParser.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

using namespace veri_classes;

namespace {

// System tasks that may stand as items: they report during elaboration.
constexpr std::string_view kElaborationTasks[] = {"$fatal", "$error", "$warning", "$info"};

template <size_t N>
bool in_names(const std::string_view (&names)[N], std::string_view name) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

veri_port_dir direction_of(unsigned kind) {
  switch (kind) {
    case VK_INPUT: return VERI_DIR_INPUT;
    case VK_OUTPUT: return VERI_DIR_OUTPUT;
    case VK_INOUT: return VERI_DIR_INOUT;
    case VK_REF: return VERI_DIR_REF;
    default: return VERI_DIR_NONE;
  }
}

}  // namespace

bool VeriParser::IsNetType(unsigned kind) { return Has(kind, NET_TYPE); }

// Dispatches one item on its first token, so the order of tests matters: constructs read over
// whole, global clocking, skipped statements, processes and gate keywords come before the switch.
// Anything the switch leaves goes to ParseDeclarationItem, and a syntax error is raised only if
// that declines too. The guard lives for the whole call, including the recursion through labels
// and generate items.
void VeriParser::ParseItem(Scope scope) {
  DepthGuard guard(*this);
  const unsigned k = PeekKind();
  // A nonzero skipped_end marks a keyword whose whole construct is read over up to that end
  // keyword. Zero means the keyword is handled below.
  if (const unsigned end = kClasses[k].skipped_end) return SkipToEnd(end);
  // This needs two tokens of lookahead. Taking "global" first leaves SkipToEnd starting at
  // "clocking".
  if (k == VK_GLOBAL && Peek(1).kind == VK_CLOCKING) {
    Take();
    return SkipToEnd(VK_ENDCLOCKING);
  }
  if (Has(k, SKIPPED_STATEMENT)) return SkipPast(VT_SEMI);
  // The process keyword is consumed and exactly one statement is parsed as its body.
  if (Has(k, PROCESS)) {
    Take();
    return ParseStatement();
  }
  if (Has(k, GATE_TYPE)) return ParseGateInstantiation();
  switch (k) {
    case VT_SEMI: Take(); return;
    // Ports are looked up in the unit's port list only at unit scope. In a generate or package
    // scope the declaration is parsed but bound to no port.
    case VK_INPUT: case VK_OUTPUT: case VK_INOUT: case VK_REF: return ParsePortDeclaration(scope == Scope::UNIT);
    case VK_PARAMETER: case VK_LOCALPARAM:
      Take();
      // The last argument lets parameters be stored only at unit or package scope, so a parameter
      // inside a generate block is parsed but never added to the unit.
      ParseParameterDeclaration(k == VK_LOCALPARAM, false, scope == Scope::UNIT || scope == Scope::PACKAGE);
      return;
    case VK_DEFPARAM: return ParseDefparam();
    case VK_TYPEDEF: return ParseTypedef();
    case VK_IMPORT: case VK_EXPORT: return ParseImportExport();
    case VK_ASSIGN: return ParseContinuousAssign();
    case VK_FUNCTION: return ParseFunctionOrTask(true);
    case VK_TASK: return ParseFunctionOrTask(false);
    case VK_GENERATE: return ParseGenerateRegion();
    case VK_FOR: return ParseGenerateFor();
    case VK_IF: return ParseGenerateIf();
    case VK_CASE: return ParseGenerateCase();
    case VK_BEGIN: return ParseGenerateBlock();
    case VK_GENVAR: return ParseGenvarDeclaration();
    case VK_DEFAULT: return ParseDefaultItem();
    case VK_CLASS: case VK_VIRTUAL:
      // A lone "virtual" that is not followed by "class" breaks out to the declaration path.
      if (k == VK_CLASS || Peek(1).kind == VK_CLASS) return ParseClass();
      break;
    case VK_INTERFACE:
      if (Peek(1).kind == VK_CLASS) return ParseClass();
      break;
    case VK_ASSERT: case VK_ASSUME: case VK_COVER: case VK_RESTRICT: return ParseProceduralAssertion();
    case VK_BIND: return ParseBind();
    case VK_CONSTRAINT:
      // Name, then optional "::name" parts, then either a braced body, which is skipped balanced,
      // or a semicolon for a prototype.
      Take();
      ExpectIdentifier();
      while (Accept(VT_SCOPE)) ExpectIdentifier();  // the body of a class's extern constraint
      if (At(VT_LBRACE)) SkipBalanced();
      else Expect(VT_SEMI);
      return;
    case VT_SYSTEM_ID:
      // Only the four elaboration tasks are items. Any other system call falls through and ends in
      // a syntax error unless it is a declaration.
      if (in_names(kElaborationTasks, Peek().View())) return ParseSystemTaskStatement();
      break;
    case VT_IDENTIFIER:
      if (Peek(1).kind == VT_COLON) {  // a label before an assertion or a block
        Take();
        Take();
        // The label and its colon are dropped and the item is reparsed in the same scope, so
        // chained labels are handled by repeated recursion.
        return ParseItem(scope);
      }
      // This must run before IdentifierStartsDeclaration, which also accepts "m #(1) u". For "m u
      // (a);" the lookahead sees an identifier and then "(", so it is an instantiation. For "c
      // #(15) x;" it sees ";" after x and declines, so the declaration test takes it.
      if (IdentifierItemIsInstantiation()) return ParseInstantiation();
      if (IdentifierStartsDeclaration()) return ParseVariableDeclaration(ParseNamedType(), scope);
      break;
    default:
      break;
  }
  if (ParseDeclarationItem(scope)) return;
  SyntaxError();
}

// "default clocking ..." and "default disable iff ...".
void VeriParser::ParseDefaultItem() {
  Take();
  // The short form "default clocking name;" has no endclocking. Testing it first keeps SkipToEnd
  // from running on into later items.
  if (At(VK_CLOCKING) && Peek(1).kind == VT_IDENTIFIER && Peek(2).kind == VT_SEMI) return SkipPast(VT_SEMI);
  if (At(VK_CLOCKING)) return SkipToEnd(VK_ENDCLOCKING);
  // Anything else, such as "disable iff (...)", is skipped to its semicolon.
  SkipPast(VT_SEMI);
}

// Returns true after consuming one declaration. It returns false without taking a token, so the
// caller can report the syntax error at the item's first token.
bool VeriParser::ParseDeclarationItem(Scope scope) {
  const unsigned k = Peek().kind;
  if (IsNetType(k)) {
    ParseNetDeclaration(scope);
    return true;
  }
  if (k == VK_VAR || k == VK_CONST || k == VK_STATIC || k == VK_AUTOMATIC || k == VK_RAND || k == VK_RANDC ||
      StartsKeywordType(k)) {
    ParseLocalDeclaration(scope);
    return true;
  }
  return false;
}

// ID [#(...)] ID [dims] ( starts an instantiation. Parameters alone do not
// tell: "c #(15) x;" declares x of a class specialization.
bool VeriParser::IdentifierItemIsInstantiation() {
  // Index 0 is the unit's name, so the lookahead starts just after it.
  size_t i = 1;
  if (Peek(1).kind == VT_HASH) {
    // After "#", a token other than "(" (for example "#5") can only be a delay, so the item is
    // taken as an instantiation without looking further.
    if (Peek(2).kind != VT_LPAREN) return true;  // the delay of a primitive's instance
    // The index moves past the balanced parameter group, to the token where the instance name
    // should be.
    i = SkipBalancedAhead(2);
  }
  if (Peek(i).kind != VT_IDENTIFIER) return false;
  ++i;
  while (Peek(i).kind == VT_LBRACKET) i = SkipBalancedAhead(i);
  return Peek(i).kind == VT_LPAREN;
}

// ID [#(...)] [::ID [#(...)] ...] [dims] ID: a declaration with a named
// type, where a class's parameters may follow each name.
bool VeriParser::IdentifierStartsDeclaration() {
  size_t i = 1;
  // Each pass steps over an optional "#(...)" and then one "::name" segment, so "p::c #(8)::t x"
  // is walked segment by segment.
  for (;;) {
    if (Peek(i).kind == VT_HASH) {
      if (Peek(i + 1).kind != VT_LPAREN) return true;
      i = SkipBalancedAhead(i + 1);
    }
    if (Peek(i).kind != VT_SCOPE || Peek(i + 1).kind != VT_IDENTIFIER) break;
    i += 2;
  }
  while (Peek(i).kind == VT_LBRACKET) i = SkipBalancedAhead(i);
  // A further identifier after the type, being the declared name, decides the result. "a = b" or
  // "a(...)" returns false.
  return Peek(i).kind == VT_IDENTIFIER;
}

// Reads the direction, an optional net type, "var" and a type, then one or more names. All names
// share that header, and each is matched against the unit's port list.
void VeriParser::ParsePortDeclaration(bool unit_scope) {
  const veri_port_dir dir = direction_of(Take().kind);
  unsigned net = 0;
  if (IsNetType(Peek().kind)) net = Take().kind;
  const bool var = Accept(VK_VAR);
  std::unique_ptr<VeriDataType> type;
  if (StartsDataType()) type = ParseDataType(true);
  else if (AtIdentifier() && IdentifierStartsDeclaration()) type = ParseNamedType();
  // With a net keyword or "var" but no type (for example "input wire a"), an implicit type is made
  // to carry the net kind. A bare "input a" leaves the type null, and the port gets only a
  // direction.
  if (!type && (net || var)) type = std::make_unique<VeriDataType>(Peek().linefile, VERI_TYPE_IMPLICIT);
  if (type && net) type->SetNetType(net);
  // The first matched port takes ownership of the type and later ones share the pointer. For
  // "input [3:0] a, b;", a owns the type and b shares it. If no port matches, the type stays
  // unowned here.
  VeriDataType* shared = nullptr;
  for (;;) {
    const VeriToken t = Peek();
    const std::string name = ExpectIdentifier();
    auto unpacked = ParseDimensions();
    if (Accept(VT_ASSIGN_OP)) {
      // A default value is parsed only to advance the input and is not kept.
      KeepScope checked(*this, false);
      ParseExpression();
    }
    VeriIdDef* port = unit_scope && m_unit ? m_unit->FindPort(std::string_view(name)) : nullptr;
    if (unit_scope && m_unit && !port) m_reporter.Error("VERI-1125", t.linefile, name.c_str());
    // A port has one direction and one type: a second declaration is refused
    // here, not left for the engine to trip over.
    if (port && port->Dir() != VERI_DIR_NONE) {
      m_reporter.Error("VERI-2167", t.linefile, name.c_str());
      port = nullptr;
    }
    if (port) {
      port->SetDir(dir);
      port->SetUnpackedRange(std::move(unpacked));
      if (type) {
        shared = type.get();
        port->SetDataType(std::move(type));
      } else if (shared) {
        port->SetSharedDataType(shared);
      }
    }
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_SEMI);
}

// One or more "[type] name = value" after parameter or localparam (the
// keyword already taken); in a port list only one, the caller loops.
void VeriParser::ParseParameterDeclaration(bool local, bool in_port_list, bool keep) {
  // Keeping is on only when the parser keeps, the caller allows it and a unit exists.
  KeepScope kept(*this, m_keep && keep && m_unit);
  veri_id_kind kind = local ? VERI_ID_LOCALPARAM : VERI_ID_PARAMETER;
  // A parameter in the body of a unit with a parameter port list is local.
  if (!in_port_list && !local && m_has_parameter_port_list) kind = VERI_ID_LOCALPARAM;
  std::unique_ptr<VeriDataType> type;
  bool is_type = false;
  // "parameter type T = int" sets is_type, and no data type is read.
  if (Accept(VK_TYPE)) {
    is_type = true;
  } else if (StartsDataType()) {
    type = ParseDataType(true);
  } else if (AtIdentifier() && IdentifierStartsDeclaration()) {
    type = ParseNamedType();
  }
  // A type parameter made local by either rule keeps VERI_ID_LOCALPARAM rather than becoming a
  // type parameter.
  if (is_type && kind != VERI_ID_LOCALPARAM) kind = VERI_ID_TYPE_PARAMETER;
  VeriDataType* shared = nullptr;
  for (;;) {
    // The position is taken before ExpectIdentifier consumes the name, so the id points at the
    // name itself.
    const linefile_type lf = Peek().linefile;
    auto id = std::make_unique<VeriIdDef>(lf, ExpectIdentifier(), kind);
    if (is_type) AddScopeName(id->Name(), lf, true);  // T::name names a class, no package
    id->SetUnpackedRange(ParseDimensions());
    if (Accept(VT_ASSIGN_OP)) {
      // A type parameter's default is a data type, wrapped as an operand so it can stand as an
      // initial value.
      if (is_type) id->SetInitialValue(std::make_unique<VeriTypeOperand>(Peek().linefile, ParseDataType(false)), m_dialect);
      else id->SetInitialValue(ParseKept(true));
    }
    if (type) {
      shared = type.get();
      id->SetDataType(std::move(type));
    } else if (shared) {
      id->SetSharedDataType(shared);
    }
    // Ownership passes to the unit. Otherwise the id is released at the end of this pass.
    if (keep && m_unit) m_unit->AddParameter(id.release());
    // In a port list a comma may start the next declaration: the caller goes on.
    if (in_port_list || !Accept(VT_COMMA)) break;
  }
  // Inside a port list the caller owns the closing token, so no semicolon is expected.
  if (!in_port_list) Expect(VT_SEMI);
}

void VeriParser::ParseNetDeclaration(Scope scope) {
  const unsigned net = Take().kind;
  // Strength and delay are accepted both before and after the type, so either placement parses.
  ParseStrengthAndDelay();
  // At most one of vectored and scalared is taken.
  if (!Accept(VK_VECTORED)) Accept(VK_SCALARED);
  std::unique_ptr<VeriDataType> type;
  if (StartsDataType()) type = ParseDataType(true);
  else if (AtIdentifier() && IdentifierStartsDeclaration()) type = ParseNamedType();
  else type = std::make_unique<VeriDataType>(Peek().linefile, VERI_TYPE_IMPLICIT);
  type->SetNetType(net);
  ParseStrengthAndDelay();
  ParseDeclarators(std::move(type), scope);
}

// Declarations that start with a variable keyword, a type keyword or a
// qualifier (var, const, static, automatic, rand).
void VeriParser::ParseLocalDeclaration(Scope scope) {
  // Qualifiers are taken in any order and any number, and all are discarded.
  while (Accept(VK_VAR) || Accept(VK_CONST) || Accept(VK_STATIC) || Accept(VK_AUTOMATIC) || Accept(VK_RAND) ||
         Accept(VK_RANDC)) {
  }
  std::unique_ptr<VeriDataType> type;
  if (StartsDataType()) type = ParseDataType(true);
  else if (AtIdentifier() && IdentifierStartsDeclaration()) type = ParseNamedType();
  else type = std::make_unique<VeriDataType>(Peek().linefile, VERI_TYPE_IMPLICIT);
  ParseVariableDeclaration(std::move(type), scope);
}

void VeriParser::ParseVariableDeclaration(std::unique_ptr<VeriDataType> type, Scope scope) {
  ParseDeclarators(std::move(type), scope);
}

// name [dims] [= value] {, ...} ; A name that is a port of a non-ANSI list
// without a type takes the declaration's type.
void VeriParser::ParseDeclarators(std::unique_ptr<VeriDataType> type, Scope scope) {
  VeriDataType* shared = nullptr;
  for (;;) {
    const std::string name = ExpectIdentifier();
    {
      // Dimensions and the initializer are parsed unkept, only to advance the input. An
      // initializer starting with "new" is read as a primary.
      KeepScope checked(*this, false);
      ParseDimensions();
      if (Accept(VT_ASSIGN_OP)) {
        if (At(VK_NEW)) ParsePrimary();
        else ParseExpression();
      }
    }
    VeriIdDef* port = scope == Scope::UNIT && m_unit ? m_unit->FindPort(std::string_view(name)) : nullptr;
    // Only a non-ANSI port with no declared type takes this type. As in ParsePortDeclaration, the
    // first such port owns it and later ones share it.
    if (port && !port->DeclaredDataType()) {
      if (type) {
        shared = type.get();
        port->SetDataType(std::move(type));
      } else if (shared) {
        port->SetSharedDataType(shared);
      }
    } else if (port && type && port->DeclaredDataType()->Type() == VERI_TYPE_IMPLICIT) {
      // "output [7:0] q; reg [7:0] q;": the variable's keyword completes the port's type.
      port->DeclaredDataType()->SetType(type->Type());
    }
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_SEMI);
}

void VeriParser::ParseTypedef() {
  // The typedef is parsed unkept. Only its name is recorded, as a scope name.
  KeepScope checked(*this, false);
  Take();
  const unsigned k = Peek().kind;
  // Forward declarations: typedef [enum|struct|union|class] name;
  if ((k == VK_ENUM || k == VK_STRUCT || k == VK_UNION || k == VK_CLASS) && Peek(1).kind == VT_IDENTIFIER &&
      Peek(2).kind == VT_SEMI) {
    Take();
    Take();
    Take();
    return;
  }
  if (k == VK_INTERFACE && Peek(1).kind == VK_CLASS) return SkipPast(VT_SEMI);
  // "typedef name;" is also a forward declaration and takes two tokens.
  if (k == VT_IDENTIFIER && Peek(1).kind == VT_SEMI) {
    Take();
    Take();
    return;
  }
  // An identifier that does not begin a type followed by a name, such as "intf.t", is read as a
  // name expression.
  if (AtIdentifier() && !IdentifierStartsDeclaration()) {
    // typedef interface_port.type_name name;
    ParseNameExpression();
  } else {
    if (StartsDataType()) ParseDataType(false);
    else ParseNamedType();
  }
  // A typedef may name a class (typedef c #(8) c8;): c8::name is no package.
  const linefile_type lf = Peek().linefile;
  AddScopeName(ExpectIdentifier(), lf, true);
  ParseDimensions();
  Expect(VT_SEMI);
}

void VeriParser::AddUnitReference(const std::string& name, linefile_type lf) {
  // Before a unit exists, references are buffered on the parser.
  if (m_unit) m_unit->AddReference(name, lf);
  else m_unit_scope_references.push_back({name, lf});
}

// Records a name that may appear before "::". is_class tells a class (or typedef or type
// parameter) from a package. Names in the builtin list are never recorded.
void VeriParser::AddScopeName(std::string_view name, linefile_type lf, bool is_class) {
  // Scopes every design has, and the class keywords before "::".
  for (std::string_view builtin : {"$unit", "$root", "std", "local", "super", "this", "process", "semaphore", "mailbox"})
    if (name == builtin) return;
  const VeriScopeName scope{std::string(name), lf, is_class};
  if (m_unit) m_unit->AddScopeName(scope);
  else m_unit_scope_names.push_back(scope);
}

void VeriParser::ParseImportExport() {
  const bool is_import = Take().kind == VK_IMPORT;
  // An import or export followed by a string is a DPI declaration and is skipped whole.
  if (At(VT_STRING)) return SkipPast(VT_SEMI);  // DPI
  for (;;) {
    const linefile_type lf = Peek().linefile;
    // Only export accepts "*::*". For it the package name stays empty and nothing is recorded.
    const bool every_package = !is_import && Accept(VT_STAR);  // export *::*
    const std::string package = every_package ? std::string() : ExpectIdentifier();
    Expect(VT_SCOPE);
    if (!Accept(VT_STAR)) ExpectIdentifier();
    if (!every_package) {
      // A named package is both a unit reference and a scope name that is not a class.
      AddUnitReference(package, lf);
      AddScopeName(package, lf, false);
    }
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_SEMI);
}

void VeriParser::ParseContinuousAssign() {
  // Neither side of a continuous assignment is kept. ParseDefparam below does the same.
  KeepScope checked(*this, false);
  Take();
  ParseStrengthAndDelay();
  ParseAssignmentList();
}

void VeriParser::ParseDefparam() {
  KeepScope checked(*this, false);
  Take();
  ParseAssignmentList();
}

// target = value, ... ;
void VeriParser::ParseAssignmentList() {
  for (;;) {
    ParseLvalue();
    Expect(VT_ASSIGN_OP);
    ParseExpression();
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_SEMI);
}

// Drive strength "(strong0, weak1)" and delay "#..." of nets, gates and
// continuous assignments.
void VeriParser::ParseStrengthAndDelay() {
  KeepScope checked(*this, false);
  // The parenthesis is skipped only when a strength keyword follows it. In "and (y, a, b)" the
  // identifier y fails this test, so the terminal list is left for ParseInstance.
  if (At(VT_LPAREN) && Has(PeekKind(1), STRENGTH)) SkipBalanced();
  if (At(VT_HASH)) ParseDelayValue();
}

void VeriParser::ParseFunctionOrTask(bool is_function) {
  KeepScope checked(*this, false);
  Take();
  // At most one lifetime keyword is taken.
  if (!Accept(VK_STATIC)) Accept(VK_AUTOMATIC);
  if (is_function) {
    const unsigned k = Peek().kind;
    if (k == VK_VOID) {
      Take();
    } else if (StartsDataType()) {
      ParseDataType(true);
    } else if (AtIdentifier() && (Peek(1).kind == VT_IDENTIFIER || Peek(1).kind == VT_LBRACKET ||
                                  (Peek(1).kind == VT_SCOPE && Peek(3).kind == VT_IDENTIFIER))) {
      ParseNamedType();
    }
  }
  // "new" is accepted as a constructor name.
  std::string name = At(VK_NEW) ? std::string(Take().View()) : ExpectIdentifier();
  while (Accept(VT_SCOPE)) name = At(VK_NEW) ? std::string(Take().View()) : ExpectIdentifier();
  if (At(VT_LPAREN)) ParseSubroutinePorts();
  Expect(VT_SEMI);
  const unsigned end_kind = is_function ? VK_ENDFUNCTION : VK_ENDTASK;
  ParseSubroutineBody(end_kind);
  // This consumes the endfunction or endtask token that stopped ParseSubroutineBody.
  Take();
  ParseLabelEnd(name);
}

void VeriParser::ParseSubroutinePorts() {
  Take();  // (
  if (Accept(VT_RPAREN)) return;
  for (;;) {
    if (direction_of(Peek().kind) != VERI_DIR_NONE) {
      Take();
    } else {
      Accept(VK_CONST);
      // Without a direction, "const ref" or either keyword alone may start a port.
      Accept(VK_REF);
    }
    Accept(VK_VAR);
    if (StartsDataType()) ParseDataType(true);
    else if (AtIdentifier() && IdentifierStartsDeclaration()) ParseNamedType();
    ExpectIdentifier();
    ParseDimensions();
    if (Accept(VT_ASSIGN_OP)) ParseExpression();
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_RPAREN);
}

void VeriParser::ParseSubroutineBody(unsigned end_kind) {
  while (!At(end_kind)) {
    const unsigned k = Peek().kind;
    // Direction keywords start old-style port declarations. Passing false means no unit port
    // lookup is made.
    if (direction_of(k) != VERI_DIR_NONE) ParsePortDeclaration(false);
    else ParseStatementOrNull();
  }
}

void VeriParser::ParseGenerateRegion() {
  Take();
  while (!At(VK_ENDGENERATE)) ParseItem(Scope::GENERATE);
  Take();
}

void VeriParser::ParseGenerateFor() {
  Take();
  {
    KeepScope checked(*this, false);
    Expect(VT_LPAREN);
    Accept(VK_GENVAR);
    ExpectIdentifier();
    Expect(VT_ASSIGN_OP);
    ParseExpression();
    Expect(VT_SEMI);
    ParseExpression();
    Expect(VT_SEMI);
    ParseForStep();
    Expect(VT_RPAREN);
  }
  // The loop body is exactly one item, usually a begin block.
  ParseItem(Scope::GENERATE);
}

void VeriParser::ParseGenerateIf() {
  Take();
  Expect(VT_LPAREN);
  {
    KeepScope checked(*this, false);
    ParseExpression();
  }
  Expect(VT_RPAREN);
  ParseItem(Scope::GENERATE);
  // An else binds to the nearest open generate if, since the inner ParseItem accepts it first.
  if (Accept(VK_ELSE)) ParseItem(Scope::GENERATE);
}

void VeriParser::ParseGenerateCase() {
  Take();
  Expect(VT_LPAREN);
  {
    KeepScope checked(*this, false);
    ParseExpression();
  }
  Expect(VT_RPAREN);
  while (!At(VK_ENDCASE)) {
    if (Accept(VK_DEFAULT)) {
      // The colon after default is optional.
      Accept(VT_COLON);
    } else {
      KeepScope checked(*this, false);
      for (;;) {
        ParseExpression();
        if (!Accept(VT_COMMA)) break;
      }
      Expect(VT_COLON);
    }
    // Each case arm is exactly one generate item.
    ParseItem(Scope::GENERATE);
  }
  Take();
}

void VeriParser::ParseGenerateBlock() {
  Take();
  std::string label;
  // The label follows "begin :" and is passed to ParseLabelEnd to match the end label.
  if (Accept(VT_COLON)) label = ExpectIdentifier();
  while (!At(VK_END)) ParseItem(Scope::GENERATE);
  Take();
  ParseLabelEnd(label);
}

void VeriParser::ParseGenvarDeclaration() {
  Take();
  for (;;) {
    ExpectIdentifier();
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_SEMI);
}

void VeriParser::ParseInstantiation() {
  // Kept output is built only when keeping is on and a unit exists to receive it.
  KeepScope kept(*this, m_keep && m_unit);
  const linefile_type lf = Peek().linefile;
  auto inst = std::make_unique<VeriModuleInstantiation>(lf, TakeIdentifierText(), false);
  if (Accept(VT_HASH)) {
    // "#(...)" is read as parameter associations. A bare "#x" becomes a single unnamed value read
    // as a primary.
    if (At(VT_LPAREN)) {
      VeriConnectList values;
      ParseAssociations(values, true);
      for (auto& v : values) inst->AddParamValue(v.release());
    } else {
      const linefile_type value_lf = Peek().linefile;
      inst->AddParamValue(new VeriPortConnect(value_lf, "", ParsePrimary(), m_dialect));
    }
  }
  for (;;) {
    ParseInstance(*inst);
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_SEMI);
  // Without a unit the instantiation is parsed and then dropped. With one, the module name is also
  // recorded as a reference.
  if (m_unit) {
    m_unit->AddReference(inst->ModuleName(), lf);
    m_unit->AddInstantiation(inst.release());
  }
}

// Gates take their keyword as the type name and are flagged true. Unlike ParseInstantiation, no
// unit reference is recorded.
void VeriParser::ParseGateInstantiation() {
  const linefile_type lf = Peek().linefile;
  auto inst = std::make_unique<VeriModuleInstantiation>(lf, std::string(Take().View()), true);
  ParseStrengthAndDelay();
  for (;;) {
    ParseInstance(*inst);
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_SEMI);
  if (m_unit) m_unit->AddInstantiation(inst.release());
}

void VeriParser::ParseInstance(VeriModuleInstantiation& inst) {
  const linefile_type lf = Peek().linefile;
  // The instance name is optional, as in an unnamed gate instance.
  auto instance = std::make_unique<VeriInstance>(lf, AtIdentifier() ? TakeIdentifierText() : std::string());
  instance->SetRange(ParseDimensions());
  // The "(" is only checked here. ParseAssociations takes it itself.
  if (!At(VT_LPAREN)) SyntaxError();
  VeriConnectList ports;
  ParseAssociations(ports, false);
  for (auto& p : ports) instance->AddPortConnect(p.release());
  inst.AddInstance(instance.release());
}

// "( ... )" of named or positional associations.
void VeriParser::ParseAssociations(VeriConnectList& out, bool parameters) {
  Take();  // (
  if (Accept(VT_RPAREN)) return;
  for (;;) {
    const linefile_type lf = Peek().linefile;
    std::string_view name;
    VeriKeptExpression actual;
    // ".*" is stored under the name "*".
    if (Accept(VT_DOT_STAR)) {
      name = "*";
    } else if (Accept(VT_DOT)) {
      if (!AtIdentifier()) SyntaxError();
      const VeriToken formal = Take();
      name = formal.View();
      if (Accept(VT_LPAREN)) {
        if (!At(VT_RPAREN)) actual = ParseKept(parameters);
        Expect(VT_RPAREN);
      } else if (m_keep) {
        // An implicit ".name" connection has its actual built from the formal's own text.
        std::string text;  // .name connects name
        LoneOperandImage(formal, &text);
        actual = VeriKeptExpression(text, lf, m_dialect);
      }
    } else if (!At(VT_COMMA) && !At(VT_RPAREN)) {
      actual = ParseKept(parameters);
    }
    if (m_keep) out.push_back(std::make_unique<VeriPortConnect>(lf, name, std::move(actual)));
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_RPAREN);
}

// bind target [: instances] unit #(...) instance (...);
void VeriParser::ParseBind() {
  Take();
  const VeriToken target = Peek();
  {
    KeepScope checked(*this, false);
    ParseNameExpression();
    // Only a plain identifier target is recorded as a unit reference. A hierarchical path is
    // parsed without being recorded.
    if (target.kind == VT_IDENTIFIER) AddUnitReference(std::string(target.View()), target.linefile);
    if (Accept(VT_COLON)) {
      for (;;) {
        ParseNameExpression();
        if (!Accept(VT_COMMA)) break;
      }
    }
  }
  // The bound instantiation is parsed like any other, so its module becomes a reference of the
  // current unit.
  ParseInstantiation();
}

// A class is read over. Classes nest: every class keyword but that of a
// forward typedef ("typedef [interface] class name;") opens one more that
// needs its endclass.
void VeriParser::ParseClass() {
  // SkipPast consumes any qualifier and the class keyword itself.
  SkipPast(VK_CLASS);
  if (!Accept(VK_STATIC)) Accept(VK_AUTOMATIC);
  // The class name is recorded without being taken. The loop below takes it along with the body.
  if (AtIdentifier()) AddScopeName(Peek().View(), Peek().linefile, true);
  unsigned open = 1;
  // "typedef" sets in_typedef and the next semicolon clears it, so a class keyword inside a
  // forward typedef is not counted. For "class a; typedef class b; class c; endclass endclass",
  // open goes 1, 2, 1, 0.
  for (bool in_typedef = false; open > 0;) {
    if (At(VT_EOF)) SyntaxError();
    const unsigned k = Take().kind;
    if (k == VK_CLASS && !in_typedef) ++open;
    if (k == VK_ENDCLASS) --open;
    if (k == VK_TYPEDEF || k == VT_SEMI) in_typedef = k == VK_TYPEDEF;
  }
  // This handles an optional ": name" end label.
  if (Accept(VT_COLON)) ExpectIdentifier();
}

}  // namespace Verific
