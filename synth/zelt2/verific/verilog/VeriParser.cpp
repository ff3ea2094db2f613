// Parser: tokens, error recovery, design units, parameter and port lists.
#include "verific/verilog/VeriParser.h"

#include <algorithm>
#include <optional>

#include "verific/util/DesignStack.h"
#include "verific/util/SpareRoom.h"

namespace Verific {


void VeriParser::DepthError() {
  const VeriToken t = Peek();
  const std::string text(t.View());
  if (m_depth >= kMaxDepth) {
    m_reporter.Error("VERI-1244", t.linefile, text.c_str(), int(kMaxDepth));
  } else {
    // The thread's stack ran short first: say so rather than claim the limit.
    const std::string why = "too deeply nested at '" + text + "': too little stack left after " +
                            std::to_string(m_depth) + " levels of nesting";
    m_reporter.Error("VERI-9002", t.linefile, why.c_str());
  }
  throw Abort();
}

namespace {

// A token for a message; a token without text by its spelling.
std::string message_text(const VeriToken& t) {
  const std::string text = MessageText(t.View());
  return text.empty() ? std::string(VeriTokenSpelling(t.kind)) : text;
}

bool is_unit_keyword(unsigned kind) {
  switch (kind) {
    case VK_MODULE: case VK_MACROMODULE: case VK_PRIMITIVE: case VK_PROGRAM: case VK_PACKAGE:
    case VK_CHECKER: case VK_CONFIG: case VK_INTERFACE:
      return true;
    default:
      return false;
  }
}

// Units that the kit's design stack shows while they are parsed.
bool is_stacked_unit(veri_unit_kind kind) {
  return kind == VERI_UNIT_MODULE || kind == VERI_UNIT_MACROMODULE || kind == VERI_UNIT_INTERFACE ||
         kind == VERI_UNIT_CHECKER;
}

// SystemVerilog unit words that Verilog dialects read as identifiers.
constexpr std::string_view kSystemVerilogUnitWords[] = {"interface", "package", "program", "checker"};

// The token buffer a thread's parser leaves to the next: a parser is made
// for every file, and most files need no more room than the last one had.
std::vector<VeriToken>& spare_tokens() {
  thread_local std::vector<VeriToken> spare;
  return spare;
}

std::vector<VeriToken> token_buffer() {
  std::vector<VeriToken> tokens;
  tokens.swap(spare_tokens());
  if (tokens.size() < 64) tokens.resize(64);
  return tokens;
}

// So is the room of the kept expressions' text.
std::string& spare_kept_text() {
  thread_local std::string spare;
  return spare;
}

}  // namespace

VeriParser::VeriParser(VeriLexer& lexer, KitReporter& reporter, unsigned dialect)
    : m_lexer(lexer),
      m_reporter(reporter),
      m_dialect(dialect),
      m_tokens(token_buffer()),
      m_cur(m_tokens.data()),
      m_end(m_cur),
      m_filled(m_cur) {
  m_kept_text.swap(spare_kept_text());
}

VeriParser::~VeriParser() {
  // A buffer grown for one long construct is not kept for good.
  constexpr size_t kKeptTokens = 4096;
  constexpr size_t kKeptText = 64 * 1024;
  if (m_tokens.size() <= kKeptTokens && m_tokens.size() > spare_tokens().size()) spare_tokens().swap(m_tokens);
  PassOnRoom(m_kept_text, spare_kept_text(), kKeptText);
}

bool VeriParser::IsSystemVerilog() const { return Verific::IsSystemVerilog(m_dialect); }

void VeriParser::ReadAhead(size_t n) {
  if (Holds(n, m_filled) && !m_reporter.Stopped()) [[likely]] {
    m_end = m_cur + n + 1;
    return;
  }
  ReadMore(n);
}

void VeriParser::ReadMore(size_t n) {
  // Once the reading stopped the scanner answers the end of input: tokens of
  // a run scanned before and not looked at yet are not handed out either.
  if (m_reporter.Stopped()) m_filled = m_end;
  while (size_t(m_filled - m_cur) <= n) {
    if (m_filled == m_tokens.data() + m_tokens.size()) MakeRoom();
    // The scanner writes straight into the slots: no token is copied on the way.
    m_filled += m_lexer.NextRun(m_filled, size_t(m_tokens.data() + m_tokens.size() - m_filled));
  }
  m_end = m_cur + n + 1;
}

// Drops the taken tokens from the front of the buffer, and doubles it when
// the tokens held fill more than half of it.
void VeriParser::MakeRoom() {
  const size_t held = size_t(m_filled - m_cur);
  const size_t seen = size_t(m_end - m_cur);
  m_dropped += size_t(m_cur - m_tokens.data());
  if (held * 2 > m_tokens.size()) {
    std::vector<VeriToken> grown(m_tokens.size() * 2);
    std::copy(m_cur, m_filled, grown.data());
    m_tokens = std::move(grown);
  } else {
    std::copy(m_cur, m_filled, m_tokens.data());
  }
  m_cur = m_tokens.data();
  m_end = m_cur + seen;
  m_filled = m_cur + held;
}

std::string VeriParser::TakeIdentifierText() { return std::string(Take().View()); }

std::string VeriParser::ExpectIdentifier() {
  if (!AtIdentifier()) SyntaxError();
  return TakeIdentifierText();
}

void VeriParser::SyntaxError(const VeriToken& at) {
  if (at.kind == VT_EOF) {
    m_reporter.Error("VERI-1138", at.linefile);
  } else {
    const std::string text = message_text(at);
    m_reporter.Error("VERI-1137", at.linefile, text.c_str());
  }
  throw Abort();
}

// Index just past the bracket group that opens at index at.
size_t VeriParser::SkipBalancedAhead(size_t at) {
  int depth = 0;
  for (size_t i = at;; ++i) {
    const unsigned k = Peek(i).kind;
    if (k == VT_EOF) return i;
    if (k == VT_LPAREN || k == VT_LBRACKET || k == VT_LBRACE || k == VT_APOS_LBRACE || k == VT_APOS_LPAREN) ++depth;
    if (k == VT_RPAREN || k == VT_RBRACKET || k == VT_RBRACE) --depth;
    if (depth <= 0) return i + 1;
  }
}

void VeriParser::SkipBalanced() {
  const size_t end = SkipBalancedAhead(0);
  if (Peek(end > 0 ? end - 1 : 0).kind == VT_EOF) SyntaxError(Peek(end > 0 ? end - 1 : 0));
  for (size_t i = 0; i < end; ++i) Take();
}

void VeriParser::SkipBalancedNotingPackages() {
  const size_t end = SkipBalancedAhead(0);
  if (Peek(end > 0 ? end - 1 : 0).kind == VT_EOF) SyntaxError(Peek(end > 0 ? end - 1 : 0));
  for (size_t i = 0; i < end; ++i) {
    if (i + 2 < end && PeekKind() == VT_IDENTIFIER && PeekKind(1) == VT_SCOPE) {
      const VeriToken package = Take();
      const std::string name(package.View());
      AddScopeName(name, package.linefile, false);
      if (name != "std" && name != "local") AddUnitReference(name, package.linefile);
      Take();  // the "::"; the name after it is the package's member
      i += 2;
    }
    Take();
  }
}

void VeriParser::SkipPast(unsigned kind) {
  while (!At(kind)) {
    if (At(VT_EOF)) SyntaxError();
    Take();
  }
  Take();
}

// Skips a construct up to its end keyword and an optional ": label".
void VeriParser::SkipToEnd(unsigned end_kind) {
  SkipPast(end_kind);
  if (Accept(VT_COLON)) ExpectIdentifier();
}

// After a syntax error inside a unit: on to the unit's end keyword, or to
// the next unit's keyword.
void VeriParser::Recover(unsigned end_kind) {
  unsigned previous = VT_EOF;
  while (!At(VT_EOF)) {
    const unsigned k = Peek().kind;
    if (k == end_kind) {
      Take();
      return;
    }
    if (is_unit_keyword(k) && previous != VK_VIRTUAL && previous != VT_DOT && Peek(1).kind == VT_IDENTIFIER) return;
    previous = Take().kind;
  }
}

void VeriParser::ParseDescriptions(const std::function<void(VeriModule*)>& on_unit) {
  m_on_unit = &on_unit;
  while (!At(VT_EOF)) {
    const size_t before = Taken();
    m_unit_first = before;
    try {
      ParseDescription();
    } catch (const Abort&) {
      m_lexer.SetInsideUnit(false);
      Recover(VT_EOF);
    }
    if (Taken() == before) Take();
    m_lexer.ReleaseRetired(m_cur != m_filled ? m_cur->text : nullptr);
  }
  m_on_unit = nullptr;
}

VeriExprPtr VeriParser::ParseExpressionText() {
  try {
    VeriExprPtr e = ParseExpression();
    if (!At(VT_EOF)) SyntaxError();
    return e;
  } catch (const Abort&) {
    return nullptr;
  }
}

void VeriParser::ParseDescription() {
  switch (Peek().kind) {
    case VK_MODULE: return ParseUnit(VERI_UNIT_MODULE, VK_ENDMODULE);
    case VK_MACROMODULE: return ParseUnit(VERI_UNIT_MACROMODULE, VK_ENDMODULE);
    case VK_PROGRAM: return ParseUnit(VERI_UNIT_PROGRAM, VK_ENDPROGRAM);
    case VK_PACKAGE: return ParseUnit(VERI_UNIT_PACKAGE, VK_ENDPACKAGE);
    case VK_CHECKER: return ParseUnit(VERI_UNIT_CHECKER, VK_ENDCHECKER);
    case VK_PRIMITIVE: return ParsePrimitive();
    case VK_CONFIG: return ParseConfig();
    case VK_INTERFACE:
      if (Peek(1).kind == VK_CLASS) return ParseClass();
      return ParseUnit(VERI_UNIT_INTERFACE, VK_ENDINTERFACE);
    case VK_EXTERN: return SkipPast(VT_SEMI);
    case VT_SEMI: Take(); return;
    default: break;
  }
  if (IsSystemVerilog()) {
    const size_t first = Taken();
    ParseItem(Scope::COMPILATION_UNIT);
    if (m_on_item) m_on_item(first, Taken());
    return;
  }
  if (AtIdentifier()) {
    for (std::string_view word : kSystemVerilogUnitWords) {
      if (Peek().View() != word) continue;
      const std::string text(word);
      m_reporter.Error("VERI-1385", Peek().linefile, text.c_str());
      throw Abort();
    }
  }
  SyntaxError();
}

void VeriParser::ParseUnit(veri_unit_kind kind, unsigned end_kind) {
  Take();  // the unit keyword
  if (!Accept(VK_STATIC)) Accept(VK_AUTOMATIC);
  const linefile_type lf = Peek().linefile;
  auto unit = std::make_unique<VeriModule>(kind, ExpectIdentifier(), lf);
  const VeriDirectiveState& directives = m_lexer.Directives();
  unit->SetDirectives(directives.timescale, directives.default_nettype, directives.celldefine);
  for (const VeriUnitReference& r : m_unit_scope_references) unit->AddReference(r.name, r.linefile);
  for (const VeriScopeName& scope : m_unit_scope_names) unit->AddScopeName(scope);
  ParseUnitBody(std::move(unit), end_kind, [&] {
    while (At(VK_IMPORT)) ParseImportExport();
    if (At(VT_HASH)) ParseParameterPortList();
    if (At(VT_LPAREN)) ParsePortList();
    Expect(VT_SEMI);
    while (!At(end_kind)) ParseItem(kind == VERI_UNIT_PACKAGE ? Scope::PACKAGE : Scope::UNIT);
  });
}

// The rest of a unit up to its end; a unit read without error goes to the
// caller of ParseDescriptions.
void VeriParser::ParseUnitBody(std::unique_ptr<VeriModule> unit, unsigned end_kind,
                               const std::function<void()>& body) {
  unit->SetDialect(m_dialect);
  m_unit = unit.get();
  m_has_parameter_port_list = false;
  m_lexer.SetInsideUnit(true);
  bool ok = true;
  {
    // Popped however the body ends: an entry left behind would name a unit
    // that is gone.
    std::optional<DesignStackScope> stacked;
    if (is_stacked_unit(unit->UnitKind())) stacked.emplace(unit->Name(), true);
    try {
      body();
      Expect(end_kind);
      m_lexer.SetInsideUnit(false);
      ParseLabelEnd(unit->ModuleName());
    } catch (const Abort&) {
      ok = false;
      Recover(end_kind);
    }
  }
  m_lexer.SetInsideUnit(false);
  m_unit = nullptr;
  if (ok) (*m_on_unit)(unit.release());
}

// ": label" after an end keyword; the label must repeat the name.
void VeriParser::ParseLabelEnd(const std::string& name) {
  if (!Accept(VT_COLON)) return;
  const VeriToken t = Peek();
  const std::string label = Accept(VK_NEW) ? "new" : ExpectIdentifier();  // endfunction : new
  if (!name.empty() && label != name) m_reporter.Error("VERI-1252", t.linefile, label.c_str(), name.c_str());
}

void VeriParser::ParsePrimitive() {
  Take();
  const linefile_type lf = Peek().linefile;
  ParseUnitBody(std::make_unique<VeriModule>(VERI_UNIT_PRIMITIVE, ExpectIdentifier(), lf), VK_ENDPRIMITIVE, [&] {
    if (At(VT_LPAREN)) ParsePortList();
    Expect(VT_SEMI);
    while (!At(VK_ENDPRIMITIVE)) {
      if (At(VK_TABLE)) SkipPast(VK_ENDTABLE);
      else if (Accept(VK_INITIAL)) SkipPast(VT_SEMI);
      else ParseItem(Scope::UNIT);
    }
  });
}

// A configuration: its design cells and the cells of its use clauses are
// what it refers to; the rest of its rules is read over.
void VeriParser::ParseConfig() {
  Take();
  const linefile_type lf = Peek().linefile;
  ParseUnitBody(std::make_unique<VeriModule>(VERI_UNIT_CONFIG, ExpectIdentifier(), lf), VK_ENDCONFIG, [&] {
    auto cell = [&]() {
      const VeriToken t = Peek();
      std::string cell_name = ExpectIdentifier();
      if (Accept(VT_DOT)) cell_name = ExpectIdentifier();
      m_unit->AddReference(cell_name, t.linefile);
    };
    Expect(VT_SEMI);
    while (!At(VK_ENDCONFIG)) {
      if (At(VT_EOF)) SyntaxError();
      if (Accept(VK_DESIGN)) {
        while (!At(VT_SEMI)) cell();
        Take();
      } else if (Accept(VK_USE)) {
        cell();
      } else {
        Take();
      }
    }
  });
}

void VeriParser::ParseParameterPortList() {
  Take();  // #
  Expect(VT_LPAREN);
  m_has_parameter_port_list = true;
  if (Accept(VT_RPAREN)) return;
  bool local = false;
  VeriDataType* previous_type = nullptr;
  for (;;) {
    const bool keyword = At(VK_PARAMETER) || At(VK_LOCALPARAM);
    if (keyword) local = Take().kind == VK_LOCALPARAM;
    const unsigned before = unsigned(m_unit->AllParameters().Size());
    ParseParameterDeclaration(local, true, true);
    // "int W = 8, D = 2": D, written without keyword or type, has W's type.
    VeriIdDef* added = m_unit->AllParameters().Size() > before ? m_unit->AllParameters().GetLast() : nullptr;
    if (added && !added->DeclaredDataType() && !keyword) added->SetSharedDataType(previous_type);
    if (added) previous_type = added->DeclaredDataType();
    if (!Accept(VT_COMMA)) break;
  }
  Expect(VT_RPAREN);
}

void VeriParser::ParsePortList() {
  Take();  // (
  m_unit->SetHasPortList();
  if (Accept(VT_RPAREN)) return;
  if (AnsiPortListAhead()) ParseAnsiPorts();
  else ParseNonAnsiPorts();
  Expect(VT_RPAREN);
}

bool VeriParser::AnsiPortListAhead() {
  const unsigned k = Peek().kind;
  if (k == VK_INPUT || k == VK_OUTPUT || k == VK_INOUT || k == VK_REF || k == VK_INTERFACE || k == VK_VAR) return true;
  if (IsNetType(k) || StartsKeywordType(k) || k == VK_SIGNED || k == VK_UNSIGNED || k == VT_LBRACKET) return true;
  if (k != VT_IDENTIFIER) return false;
  const unsigned next = Peek(1).kind;
  if (next == VT_IDENTIFIER || next == VT_SCOPE || next == VT_HASH) return true;
  return next == VT_DOT && Peek(2).kind == VT_IDENTIFIER && Peek(3).kind == VT_IDENTIFIER;
}

void VeriParser::ParseAnsiPorts() {
  veri_port_dir dir = VERI_DIR_NONE;
  VeriDataType* last_type = nullptr;
  for (;;) {
    ParseAnsiPort(dir, last_type);
    if (!Accept(VT_COMMA)) break;
  }
}

void VeriParser::ParseAnsiPort(veri_port_dir& dir, VeriDataType*& last_type) {
  static constexpr struct {
    unsigned kind;
    veri_port_dir dir;
  } kDirections[] = {{VK_INPUT, VERI_DIR_INPUT}, {VK_OUTPUT, VERI_DIR_OUTPUT}, {VK_INOUT, VERI_DIR_INOUT}, {VK_REF, VERI_DIR_REF}};
  bool explicit_dir = false;
  for (const auto& d : kDirections) {
    if (Accept(d.kind)) {
      dir = d.dir;
      explicit_dir = true;
      break;
    }
  }
  if (explicit_dir) Accept(VK_CONST);
  unsigned net = 0;
  if (IsNetType(Peek().kind)) net = Take().kind;
  const bool var = Accept(VK_VAR);
  std::unique_ptr<VeriDataType> type;
  const bool modport = AtIdentifier() && Peek(1).kind == VT_DOT && Peek(2).kind == VT_IDENTIFIER &&
                       Peek(3).kind == VT_IDENTIFIER;
  // A bare type name before the first direction is an interface.
  const bool bare = !explicit_dir && !net && !var && dir == VERI_DIR_NONE && AtIdentifier() &&
                    Peek(1).kind == VT_IDENTIFIER;
  if (At(VK_INTERFACE) || modport || bare) {
    type = ParseInterfacePortType();
  } else if (StartsDataType()) {
    type = ParseDataType(true);
  } else if (AtIdentifier() && IdentifierStartsDeclaration()) {
    type = ParseNamedType();
    // It may name an interface as well as a type: worth a reference.
    if (type->PackageName().empty()) m_unit->AddReference(type->TypeName(), type->Linefile());
  }
  if (!type && (net || var)) type = std::make_unique<VeriDataType>(Peek().linefile, VERI_TYPE_IMPLICIT);
  if (type && net) type->SetNetType(net);
  const linefile_type lf = Peek().linefile;
  auto port = std::make_unique<VeriIdDef>(lf, ExpectIdentifier(), VERI_ID_PORT);
  port->SetUnpackedRange(ParseDimensions());
  if (Accept(VT_ASSIGN_OP)) port->SetInitialValue(ParseKept(false));
  // "bus_if.master a, b": b is an interface port too.
  const bool inherits = !type && !explicit_dir && last_type;
  if ((type && type->Type() == VERI_TYPE_INTERFACE) || (inherits && last_type->Type() == VERI_TYPE_INTERFACE)) {
    dir = VERI_DIR_NONE;
  } else if (dir == VERI_DIR_NONE) {
    dir = VERI_DIR_INOUT;  // the first port of an ANSI list defaults to inout
  }
  port->SetDir(dir);
  if (type) {
    last_type = type.get();
    port->SetDataType(std::move(type));
  } else if (!explicit_dir && last_type) {
    port->SetSharedDataType(last_type);  // "input [3:0] a, b": b has a's type
  } else {
    last_type = nullptr;
  }
  m_unit->AddPort(port.release());
}

std::unique_ptr<VeriDataType> VeriParser::ParseInterfacePortType() {
  auto type = std::make_unique<VeriDataType>(Peek().linefile, VERI_TYPE_INTERFACE);
  const linefile_type lf = Peek().linefile;
  const std::string name = At(VK_INTERFACE) ? (Take(), std::string("interface")) : TakeIdentifierText();
  type->SetName(name);
  if (Accept(VT_DOT)) type->SetModport(ExpectIdentifier());
  if (name != "interface" && m_unit) m_unit->AddReference(name, lf);
  return type;
}

void VeriParser::ParseNonAnsiPorts() {
  for (;;) {
    const linefile_type lf = Peek().linefile;
    std::string name;
    KeepScope checked(*this, false);
    if (At(VT_COMMA) || At(VT_RPAREN)) {
      // an empty port
    } else if (Accept(VT_DOT)) {
      name = ExpectIdentifier();
      Expect(VT_LPAREN);
      if (!At(VT_RPAREN)) ParseExpression();
      Expect(VT_RPAREN);
    } else if (At(VT_LBRACE)) {
      ParseConcatenation();
    } else {
      name = ExpectIdentifier();
      while (At(VT_LBRACKET)) ParseDimension();
    }
    m_unit->AddPort(new VeriIdDef(lf, name, VERI_ID_PORT));
    if (!Accept(VT_COMMA)) break;
  }
}

}  // namespace Verific
