/*
 * Rewrites one design unit's tokens, pass by pass, into text the Verilog engine reads, and gathers
 * facts about the unit for later stages. Run fixes the order: cleanup and name resolution come
 * first, then ScanItems records each declarator's positions, object types and facts, which the
 * later rewrites use, and Rescan renews positions after tokens change. Most passes record
 * TOKEN_EDITS against current positions and apply them at their end, so indexes read within a pass
 * stay valid. A package publishes its names, types, typedefs, constants, enums and subroutine
 * arguments into the shared m_context.packages, where the imports, exports and constants of other
 * units look them up.
 */
#include "verific/elaborate/UnitLowering.h"

#include <algorithm>

#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/LoweringPasses.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/SourceFileTable.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {


bool LOWERING::Run() {
  // Units other than packages start from the compilation unit's typedefs, so type lookups see
  // names declared at that level; a package's map holds only its own typedefs, which
  // CollectPackageScope publishes.
  if (m_context.unit_scope_typedefs && !m_unit.IsPackage()) m_typedefs = *m_context.unit_scope_typedefs;
  DropEndLabels();
  SplitModportDeclarations();
  DropIfQualifiers();
  DropOutputTasks();
  DropAssertions();
  DropFinalProcedures();
  DropClasses();
  HoistParameterChecks();
  LowerSeverityTasks();
  LowerSimulationCalls();
  HoistLocalTypedefs();
  ResolveUnitScopeNames();
  ResolveImports();
  WriteOutHeaderKeywords();
  BindTypeParameters();
  WriteOutTypeAliases();
  LocalizeMemberTypes();
  KeepFunctions();
  EvaluateParameterCalls();
  WriteOutInterfaceTypedefs();
  RewriteVoidFunctions();
  MoveSubroutineInitialValues();
  MoveBlockInitialValues();
  DropLifetimes();
  RewriteReturns();
  RewriteInside();
  RewriteInterfaceCases();
  RewritePrefixSteps();
  LowerBreaks();
  MoveEnumInitialValues();
  NameParameterEnums();
  // The declaration scan runs after the rewrites above have changed the text, so declarator
  // positions match the tokens the later passes edit.
  ScanItems();
  // A package publishes its scope here, before the passes below; CollectPackageScope also rescans
  // after qualifying subroutine bodies.
  if (m_unit.IsPackage()) CollectPackageScope();
  CollectInterfaceObjects();
  LowerEnumMethods();
  RewriteNamedArguments();
  RelaxCombinationalCalls();
  RewriteStreams();
  RewritePatterns();
  RewriteForeach();
  RewriteTypeArguments();
  FlattenInterfaceStructParameters();
  FlattenArrays();
  RewriteTypeExpressions();
  SizeFillLiterals();
  LowerInitialLoops();
  RewriteReadmems();
  BalanceLongChains();
  DropModportSelections();
  NamePositionalConnections();
  WidenPassedModportPorts();
  RenameUnits();
  AddSpareInterfaceInstances();
  KeepInstances();
  if (m_context.mark_state_registers) MarkStateRegisters();
  // At the end, a package's references to other packages' constants are inlined, its declarations
  // are rescanned at their new positions, and its constants are collected again, replacing those
  // gathered in CollectPackageScope.
  if (m_unit.IsPackage() && m_context.packages) {
    InlineForeignConstants();
    Rescan();
    CollectPackageConstants((*m_context.packages)[m_unit.ModuleName()]);
  }
  // False once any pass has refused the unit; the remaining passes still run.
  return m_ok;
}

// Lowers one compilation-unit-level typedef given as its own tokens: names are resolved, the
// typedef at the first token is scanned, and every typedef this lowering knows is copied into the
// caller's map, replacing entries of the same name.
void LOWERING::RunUnitScopeTypedef(TYPEDEFS& typedefs) {
  ResolveImports();
  LocalizeMemberTypes();
  if (Size() > 0 && At(0).Is(VK_TYPEDEF)) ScanTypedef(0);
  for (const auto& [name, definition] : m_typedefs) typedefs[name] = definition;
}

// A package's functions run where they are called, outside the package:
// the package's names in their bodies are written package::name (their own
// arguments, variables and result keep their names).
void LOWERING::QualifySubroutineBodies(const PACKAGE_SCOPE& scope) {
  TOKEN_EDITS edits;
  // Subroutines' declarators by position: each subroutine finds its own by a
  // search, as a scan of all of them per subroutine made a package of many
  // functions quadratic.
  std::vector<std::pair<size_t, const std::string*>> inner;
  // Only declarators scanned inside subroutines count; sorting them by name position lets each
  // subroutine find its run of them with an upper_bound on its keyword.
  for (const DECLARATOR& d : m_declarators)
    if (d.in_subroutine) inner.emplace_back(d.name_at, &d.name);
  std::sort(inner.begin(), inner.end());
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_FUNCTION) && !At(i).Is(VK_TASK)) continue;
    const size_t end = SkipToMatchingEnd(m_tokens, i);
    std::unordered_set<std::string> own;
    auto d = std::upper_bound(inner.begin(), inner.end(), i, [](size_t at, const auto& entry) { return at < entry.first; });
    for (; d != inner.end() && d->first < end; ++d) own.insert(*d->second);
    // The subroutine's own name stays unqualified, since inside a function it also names the
    // result.
    const std::string name = SubroutineName(m_tokens, i);
    if (!name.empty()) own.insert(name);
    for (size_t k = i + 1; k + 2 < end; ++k)  // loop variables: for (int k = ...
      if (At(k).Is(VK_FOR) && At(k + 1).Is(VT_LPAREN) && StartsDeclaration(k + 2))
        for (const std::string& name : DeclaredNames(k + 2, DeclarationEnd(k + 2))) own.insert(name);
    for (size_t k = i + 1; k < end; ++k) {
      // Only identifiers that the package declares at scope level and the subroutine does not
      // declare itself get qualified.
      if (!IsIdentifier(At(k)) || own.count(At(k).text) || !scope.names.count(At(k).text)) continue;
      // A member after '.', a name already after ::, and a prefix before :: are left alone, so a.x
      // and q::x stay as written.
      if ((k > 0 && (At(k - 1).Is(VT_DOT) || At(k - 1).Is(VT_SCOPE))) || (k + 1 < Size() && At(k + 1).Is(VT_SCOPE)))
        continue;
      edits.Insert(k, {MakeToken(VT_IDENTIFIER, m_unit.ModuleName(), At(k)), MakeToken(VT_SCOPE, "::", At(k))});
    }
    // Subroutine bodies are not searched for further subroutine keywords; the scan resumes after
    // end.
    i = end - 1;
  }
  ApplyEdits(edits);
}

// Positions after rewrites: the declarations again, without facts.
void LOWERING::Rescan() {
  // Returns early when no token has changed since the last scan and no new type name has appeared
  // (ScanItems sets m_scanned_changes to SIZE_MAX in that case); a package always rescans.
  if (m_scanned_changes == m_token_changes && !m_unit.IsPackage()) return;
  // m_rescan keeps ScanItems, ScanDeclaration and ScanEnum from adding facts a second time.
  m_rescan = true;
  m_declarators.clear();
  // Entries keyed with '@' are dropped so that the scan adds them afresh; entries under plain
  // names are overwritten by it.
  std::erase_if(m_types, [](const auto& entry) { return entry.first.find('@') != std::string::npos; });
  ScanItems();
  m_rescan = false;
}

// Leading attributes are skipped; the result is the position of the unit's keyword, or Size() for
// a stream of attributes only.
size_t LOWERING::UnitKeyword() const {
  size_t i = 0;
  while (i < Size() && At(i).Is(ELAB_ATTRIBUTE)) ++i;
  return i;
}

// The position just past the header's semicolon, or Size() when the header has none.
size_t LOWERING::BodyStart() const {
  const size_t semi = UnitHeaderEnd(m_tokens, UnitKeyword());
  return semi < Size() ? semi + 1 : Size();
}

// An item of the header's parameter or port list, or of a function's or
// task's argument list, without its leading keyword (`parameter`, a
// direction) takes the one before it (the first parameter is a `parameter`,
// the first argument an `input`); the engine reads that only when the type
// is left out too, so the keyword is written out where the item names a type
// or starts with its packed dimensions or signing.
void LOWERING::WriteOutHeaderKeywords() {
  const size_t keyword = UnitKeyword(), end = UnitHeaderEnd(m_tokens, keyword);
  TOKEN_EDITS edits;
  for (size_t open = keyword + 1; open < end; ++open) {
    // '#(' opens the parameter list and a bare '(' opens the port list; each list is handled once
    // and then skipped as a group.
    const bool parameters = At(open).Is(VT_HASH) && open + 1 < end && At(open + 1).Is(VT_LPAREN);
    if (!parameters && !At(open).Is(VT_LPAREN)) continue;
    if (parameters) ++open;
    // Parameter items inherit a leading parameter keyword implicitly; ports have no implicit first
    // direction, which VT_EOF stands for, so port items before any direction are left.
    WriteOutInheritedKeywords(open, parameters ? is_parameter_keyword : is_direction,
                              parameters ? VK_PARAMETER : VT_EOF, edits);
    if (!parameters) WriteOutInheritedInterfaces(open, edits);
    open = SkipGroup(m_tokens, open) - 1;
  }
  for (size_t i = end; i < Size(); ++i) {
    // An import "DPI-C" function (a string before it) and an extern prototype are skipped.
    if (!(At(i).Is(VK_FUNCTION) || At(i).Is(VK_TASK)) || (i > 0 && (At(i - 1).Is(VT_STRING) || At(i - 1).Is(VK_EXTERN))))
      continue;
    const size_t open = FindAtDepth0(m_tokens, i + 1, VT_LPAREN);
    // Only when the argument list opens before the header's semicolon; a typed first argument
    // without a direction gets input written in front.
    if (open < FindAtDepth0(m_tokens, i + 1, VT_SEMI)) WriteOutInheritedKeywords(open, is_direction, VK_INPUT, edits);
  }
  ApplyEdits(edits);
}

void LOWERING::WriteOutInheritedKeywords(size_t open, bool (*leads)(unsigned kind), unsigned first,
                                         TOKEN_EDITS& edits) const {
  const size_t close = SkipGroup(m_tokens, open) - 1;
  const ELAB_TOKEN* lead = nullptr;
  // Items are split at top-level commas; the min makes the last item, which has no comma, end at
  // the closing parenthesis.
  for (size_t item = open + 1; item < close; item = std::min(FindAtDepth0(m_tokens, item, VT_COMMA, close), close) + 1) {
    size_t k = item;
    while (k < close && At(k).Is(ELAB_ATTRIBUTE)) ++k;
    if (k >= close) break;
    // An item that opens with a leading keyword, or with const and one, becomes the lead for the
    // items after it and is itself left.
    if (leads(At(k).kind) || (At(k).Is(VK_CONST) && k + 1 < close && leads(At(k + 1).kind))) {
      lead = &At(k);  // const ref: left as it stands, and so are the items after it
      continue;
    }
    const bool qualified = k + 2 < close && At(k + 1).Is(VT_SCOPE);
    const bool typed = among(At(k).kind, kTypeKeywords) || At(k).Is(VK_ENUM) || At(k).Is(VK_STRUCT) ||
                       At(k).Is(VK_UNION) || At(k).Is(VK_TYPE) || At(k).Is(VT_LBRACKET) ||
                       (IsIdentifier(At(k)) && !qualified && IsTypeName(At(k).text)) ||
                       (qualified && IsPackageType(At(k).text, At(k + 2).text));
    // Untyped items keep inheriting the keyword as the engine reads it; with no lead and no
    // implicit first keyword, or after a const lead, nothing is written. For example, "(input
    // logic a, [3:0] b)" turns b's item into "input [3:0] b".
    if (!typed || (!lead && first == VT_EOF) || (lead && lead->Is(VK_CONST))) continue;
    // The keyword takes the item's place in the text, the item a blank after it.
    ELAB_TOKEN written = lead ? MakeToken(lead->kind, lead->text, At(k))
                              : MakeToken(first, first == VK_PARAMETER ? "parameter" : "input", At(k));
    // The written keyword takes the item's leading blank and the item gets a blank of its own, so
    // the two print apart; the lead's kind and text are copied, so localparam stays localparam.
    written.gap = At(k).gap;
    ELAB_TOKEN moved = At(k);
    moved.gap = true;
    edits.Replace(k, k + 1, {std::move(written), std::move(moved)});
  }
}

// The engine takes an interface port's type for the first name only
// ("bus_if.master a, b"): the ports after it without a type of their own
// get it written out.
void LOWERING::WriteOutInheritedInterfaces(size_t open, TOKEN_EDITS& edits) const {
  // PortList is reached through a const_cast on the parsed unit; without a parsed port list
  // nothing is written.
  const Array<VeriIdDef*>* ports = const_cast<VeriModule&>(m_unit).PortList();
  if (!ports) return;
  const size_t close = SkipGroup(m_tokens, open) - 1;
  bool after_interface = false;  // the last port with a type of its own is an interface port
  for (size_t item = open + 1; item < close; item = std::min(FindAtDepth0(m_tokens, item, VT_COMMA, close), close) + 1) {
    size_t k = item;
    while (k < close && At(k).Is(ELAB_ATTRIBUTE)) ++k;
    if (k >= close) break;
    // A bare item is a name alone: followed by a comma, by an unpacked '[', or by the end of the
    // list.
    const bool bare = IsIdentifier(At(k)) && (At(k + 1).Is(VT_COMMA) || At(k + 1).Is(VT_LBRACKET) || k + 1 == close);
    if (!bare) {
      // A typed item counts as an interface port when it opens with interface, or with a name
      // followed by '.' (bus_if.master) or by another name (bus_if a); an item opening with a
      // keyword such as logic gives false.
      after_interface = At(k).Is(VK_INTERFACE) ||
                        (IsIdentifier(At(k)) && (At(k + 1).Is(VT_DOT) || IsIdentifier(At(k + 1))));
      continue;
    }
    // A bare name after a non-interface port keeps inheriting, as the engine reads it.
    if (!after_interface) continue;
    const VeriIdDef* port = nullptr;
    for (const VeriIdDef* candidate : *ports)
      if (candidate->Name() == At(k).text) port = candidate;
    // The last parsed port of that name is taken, and only an interface port gets its type printed
    // from the parser and written in front of the name.
    if (!port || !port->IsInterfacePort()) continue;
    std::string type;
    port->DeclaredDataType()->Print(type);
    ELAB_TOKENS written = MakeTokens(type, m_context.dialect, At(k));
    // A type that yields no tokens leaves the item as it is.
    if (written.empty()) continue;
    written.front().gap = At(k).gap;
    written.push_back(At(k));
    written.back().gap = true;
    edits.Replace(k, k + 1, std::move(written));
  }
}

bool LOWERING::IsPackageType(const std::string& package, const std::string& name) const {
  // No package table means no package types.
  if (!m_context.packages) return false;
  auto scope = m_context.packages->find(package);
  return scope != m_context.packages->end() && scope->second.types.count(name);
}

void LOWERING::DropEndLabels() {
  TOKEN_EDITS edits;
  // `endmodule : name` and the other labelled ends lose the colon and the label, the two tokens
  // from i+1.
  for (size_t i = 0; i + 2 < Size(); ++i)
    if (among(At(i).kind, kLabelledEnds) && At(i + 1).Is(VT_COLON) && IsIdentifier(At(i + 2)))
      edits.Remove(i + 1, i + 3);
  ApplyEdits(edits);
}

void LOWERING::DropIfQualifiers() {
  TOKEN_EDITS edits;
  // Only before if: the qualifier is removed and the if is kept.
  for (size_t i = 0; i + 1 < Size(); ++i)
    if ((At(i).Is(VK_UNIQUE) || At(i).Is(VK_UNIQUE0) || At(i).Is(VK_PRIORITY)) && At(i + 1).Is(VK_IF))
      edits.Remove(i, i + 1);
  ApplyEdits(edits);
}

// A variable's lifetime (automatic x = 0; in a function or a block): the
// engine reads none. It goes once the initial values have been moved, which
// depend on it.
void LOWERING::DropLifetimes() {
  TOKEN_EDITS edits;
  // Only a lifetime that opens a declaration is dropped: one after ';', begin, an attribute, or a
  // block label, as in begin : b automatic int x.
  for (size_t i = 1; i < Size(); ++i)
    if ((At(i).Is(VK_AUTOMATIC) || At(i).Is(VK_STATIC)) &&
        (At(i - 1).Is(VT_SEMI) || At(i - 1).Is(VK_BEGIN) || At(i - 1).Is(ELAB_ATTRIBUTE) ||
         (i > 2 && At(i - 3).Is(VK_BEGIN) && At(i - 2).Is(VT_COLON))))
      edits.Remove(i, i + 1);
  ApplyEdits(edits);
}

// Tasks that only print make no hardware; the engine refuses some of their
// format arguments, so the statement is left empty.
void LOWERING::DropOutputTasks() {
  static constexpr std::string_view kPrinting[] = {
      "$display", "$displayb", "$displayh", "$displayo", "$write",    "$writeb",   "$writeh",    "$writeo",
      "$strobe",  "$strobeb",  "$strobeh",  "$strobeo",  "$monitor",  "$monitorb", "$monitorh",  "$monitoro",
      "$fdisplay", "$fdisplayb", "$fdisplayh", "$fdisplayo", "$fwrite", "$fwriteb", "$fwriteh", "$fwriteo",
      "$fstrobe", "$fmonitor", "$monitoron", "$monitoroff", "$printtimescale", "$dumpfile", "$dumpvars",
      "$dumpon", "$dumpoff", "$dumpall", "$dumpflush", "$dumplimit"};
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    // Matched by the token's text against the list above.
    if (std::find(std::begin(kPrinting), std::end(kPrinting), At(i).text) == std::end(kPrinting)) continue;
    // The call ends after its argument group, or after the name for a call without arguments such
    // as $monitoron;.
    const size_t end = i + 1 < Size() && At(i + 1).Is(VT_LPAREN) ? SkipGroup(m_tokens, i + 1) : i + 1;
    // The call goes but its semicolon stays, leaving an empty statement, so that if (c)
    // $display(x); is still an if; a call not followed by ';' is left.
    if (end < Size() && At(end).Is(VT_SEMI)) edits.Remove(i, end);
    i = end;
  }
  ApplyEdits(edits);
}

// The engine reads no typedef inside a function or task: the type moves in
// front of it, into the unit, where its uses find it as well.
void LOWERING::HoistLocalTypedefs() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_FUNCTION) && !At(i).Is(VK_TASK)) continue;
    // The typedefs go in front of the subroutine's attributes and lifetime or virtual qualifiers,
    // not between them and the keyword.
    size_t before = i;
    while (before > 0 && (At(before - 1).Is(ELAB_ATTRIBUTE) || At(before - 1).Is(VK_STATIC) ||
                          At(before - 1).Is(VK_AUTOMATIC) || At(before - 1).Is(VK_VIRTUAL)))
      --before;
    const size_t end = SkipToMatchingEnd(m_tokens, i);
    // The search starts after the header's semicolon and stops at a typedef whose semicolon lies
    // beyond the subroutine's end.
    for (size_t k = FindAtDepth0(m_tokens, i + 1, VT_SEMI); k < end; ++k) {
      if (!At(k).Is(VK_TYPEDEF)) continue;
      const size_t semi = FindAtDepth0(m_tokens, k, VT_SEMI);
      if (semi >= end) break;
      edits.Insert(before, ELAB_TOKENS(m_tokens.begin() + long(k), m_tokens.begin() + long(semi + 1)));
      edits.Remove(k, semi + 1);
      k = semi;
    }
    // Each subroutine is handled whole, and the scan resumes at its end.
    i = end - 1;
  }
  ApplyEdits(edits);
}

void LOWERING::ResolveImports() {
  // Imports start from those of the compilation unit; the unit's own exports go to a list of their
  // own.
  std::vector<std::pair<std::string, std::string>> imports = m_context.unit_scope_imports, exports;
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    // import "DPI-C" declares a function, not a package import, and is left.
    if (!(At(i).Is(VK_IMPORT) || At(i).Is(VK_EXPORT)) || i + 1 >= Size() || At(i + 1).Is(VT_STRING)) continue;
    auto& items = At(i).Is(VK_IMPORT) ? imports : exports;
    const size_t end = FindAtDepth0(m_tokens, i, VT_SEMI);
    // Each pkg::item is recorded, with * allowed on either side (pkg::*, export *::*).
    for (size_t k = i + 1; k + 2 < end; ++k)
      if ((IsIdentifier(At(k)) || At(k).text == "*") && At(k + 1).Is(VT_SCOPE)) items.emplace_back(At(k).text, At(k + 2).text);
    // The statement is removed with its semicolon; the min keeps the removal inside the tokens
    // when no semicolon follows.
    edits.Remove(i, std::min(end + 1, Size()));
    i = end;
  }
  ApplyEdits(edits);
  // Without a package table the import statements are dropped and no name is qualified.
  if (!m_context.packages) return;
  if (m_unit.IsPackage()) RecordExports(exports, imports);
  // Names qualified with a package that only re-exports them are first pointed at the declaring
  // package.
  ResolveExportedNames();
  if (imports.empty()) return;
  // Names the unit declares itself hide imported ones.
  const std::unordered_set<std::string> local = LocalNames();
  for (size_t i = 0; i < Size(); ++i) {
    if (!IsIdentifier(At(i)) || local.count(At(i).text)) continue;
    if (i > 0 && (At(i - 1).Is(VT_DOT) || At(i - 1).Is(VT_SCOPE))) continue;
    if (i + 1 < Size() && At(i + 1).Is(VT_SCOPE)) continue;
    // The first import, in written order, whose package declares or exports the name gives the
    // declaring package, and that package is written in front of the name.
    const std::string* package = ImportedFrom(imports, At(i).text);
    if (!package) continue;
    edits.Insert(i, {MakeToken(VT_IDENTIFIER, *package, At(i)), MakeToken(VT_SCOPE, "::", At(i))});
  }
  ApplyEdits(edits);
}

void LOWERING::ResolveUnitScopeNames() {
  std::unordered_set<std::string> local;
  bool local_known = false;
  TOKEN_EDITS edits;
  // For each $unit::name: a name the unit does not declare loses the prefix, since the plain name
  // is not shadowed; a name the unit shadows becomes the unit-scope constant's value in
  // parentheses; otherwise the unit is refused.
  for (size_t i = 0; i + 2 < Size(); ++i) {
    if (!At(i).IsWord("$unit") || !At(i + 1).Is(VT_SCOPE) || !IsIdentifier(At(i + 2))) continue;
    // LocalNames is worked out once, on the first $unit reference only.
    if (!local_known) local = LocalNames();
    local_known = true;
    const std::string& name = At(i + 2).text;
    const auto* constants = m_context.unit_scope_constants;
    if (!local.count(name)) {
      edits.Remove(i, i + 2);
    } else if (constants && constants->count(name)) {
      edits.Replace(i, i + 3, MakeTokens("(" + constants->at(name) + ")", m_context.dialect, At(i)));
    } else {
      Refuse("'$unit::" + name + "' where the unit declares '" + name + "' itself", At(i).linefile);
      // After a refusal the pass returns without applying any of its edits.
      return;
    }
    i += 2;
  }
  ApplyEdits(edits);
}

const std::string* LOWERING::ImportedFrom(const std::vector<std::pair<std::string, std::string>>& imports,
                                const std::string& name) const {
  // Imports are tried in order; an item of * matches any name, and the first package that provides
  // the name wins.
  for (const auto& [package, item] : imports) {
    if (item != "*" && item != name) continue;
    if (const std::string* from = DeclaringPackage(package, name)) return from;
  }
  return nullptr;
}

const std::string* LOWERING::DeclaringPackage(const std::string& package, const std::string& name) const {
  auto scope = m_context.packages->find(package);
  if (scope == m_context.packages->end()) return nullptr;
  // A name the package declares itself comes from the package: the pointer is then to the caller's
  // argument and lives only as long as that string. A re-exported name gives the declaring package
  // stored in the export map.
  if (scope->second.names.count(name)) return &package;
  auto exported = scope->second.exported.find(name);
  return exported == scope->second.exported.end() ? nullptr : &exported->second;
}

void LOWERING::RecordExports(const std::vector<std::pair<std::string, std::string>>& exports,
                             const std::vector<std::pair<std::string, std::string>>& imports) {
  // The unit's own scope entry is created when missing.
  PACKAGE_SCOPE& own = (*m_context.packages)[m_unit.ModuleName()];
  // pass_on records which package declares each exported name: a single item goes through
  // DeclaringPackage, while * takes all the package's names and all it exports; emplace keeps the
  // first package recorded for a name.
  auto pass_on = [&](const std::string& package, const std::string& item) {
    if (item != "*") {
      if (const std::string* from = DeclaringPackage(package, item)) own.exported.emplace(item, *from);
      return;
    }
    auto scope = m_context.packages->find(package);
    if (scope == m_context.packages->end()) return;
    for (const std::string& name : scope->second.names) own.exported.emplace(name, package);
    for (const auto& [name, from] : scope->second.exported) own.exported.emplace(name, from);
  };
  for (const auto& [package, item] : exports) {
    // export *::* passes on every import of the unit.
    if (package != "*") {
      pass_on(package, item);
      continue;
    }
    for (const auto& [imported, what] : imports) pass_on(imported, what);
  }
}

void LOWERING::ResolveExportedNames() {
  // Rewrites p::x to q::x when p only exports x and q declares it.
  for (size_t i = 0; i + 2 < Size(); ++i) {
    if (!IsIdentifier(At(i)) || !At(i + 1).Is(VT_SCOPE) || !IsIdentifier(At(i + 2))) continue;
    // The middle of a longer path such as a::b::c is left.
    if (i > 0 && At(i - 1).Is(VT_SCOPE)) continue;
    const std::string* from = DeclaringPackage(At(i).text, At(i + 2).text);
    if (from && *from != At(i).text) Changed(i).text = *from;
  }
}

std::unordered_set<std::string> LOWERING::LocalNames(bool scope_only) const {
  // Parameters come from the parsed unit; everything else comes from the tokens.
  std::unordered_set<std::string> names;
  for (const VeriIdDef* parameter : m_unit.AllParameters()) names.insert(parameter->Name());
  for (size_t i = 0; i < Size(); ++i) {
    const unsigned kind = At(i).kind;
    if (kind == VT_LBRACE) {  // struct members and enumeration literals are no names of the scope
      i = SkipGroup(m_tokens, i) - 1;
      continue;
    }
    // A subroutine's name is the last identifier before its '(' or ';', so function automatic
    // logic [3:0] f( gives f.
    if ((kind == VK_FUNCTION || kind == VK_TASK) && i + 1 < Size()) {
      const size_t paren = FindAtDepth0(m_tokens, i + 1, VT_LPAREN);
      const size_t semi = FindAtDepth0(m_tokens, i + 1, VT_SEMI);
      const size_t stop = std::min(paren, semi);
      for (size_t k = stop; k-- > i;)
        if (IsIdentifier(At(k))) {
          names.insert(At(k).text);
          break;
        }
      if (scope_only && !(i > 0 && At(i - 1).Is(VT_STRING))) {  // arguments and locals are no names of the scope
        // (an import "DPI-C" function has no body)
        i = SkipToMatchingEnd(m_tokens, i) - 1;
        continue;
      }
    }
    // Declarations, typedefs and genvar statements add every name they declare.
    if (!StartsDeclaration(i) && kind != VK_TYPEDEF && kind != VK_GENVAR) continue;
    const size_t end = DeclarationEnd(i);
    for (const std::string& name : DeclaredNames(i, end)) names.insert(name);
    // A typedef also adds its type name, the last identifier before the statement's end.
    if (kind == VK_TYPEDEF && end > i) {
      for (size_t k = end; k-- > i;)
        if (IsIdentifier(At(k))) {
          names.insert(At(k).text);
          break;
        }
    }
  }
  return names;
}

bool LOWERING::IsTypeName(const std::string& name) const {
  // A type name of any package counts, imported or not.
  if (m_local_types.count(name)) return true;
  if (m_context.unit_scope_types && m_context.unit_scope_types->count(name)) return true;
  if (!m_context.packages) return false;
  for (const auto& [package, scope] : *m_context.packages)
    if (scope.types.count(name)) return true;
  return false;
}

bool LOWERING::StartsDeclaration(size_t i) const {
  if (i >= Size()) return false;
  if (i + 1 < Size() && At(i + 1).Is(VT_APOS_LPAREN)) return false;  // a cast: int'(x)
  const unsigned kind = At(i).kind;
  // Direction, parameter and base type keywords, and enum, struct and union, always open a
  // declaration.
  if (is_direction(kind) || is_parameter_keyword(kind) || among(kind, kTypeKeywords)) return true;
  if (kind == VK_ENUM || kind == VK_STRUCT || kind == VK_UNION) return true;
  if (!IsIdentifier(At(i))) return false;
  // An identifier opens one when, after an optional pkg:: and packed dimensions, it is followed by
  // a name that ';', ',', '=' or ')' ends, as in t x; or pkg::t [3:0] x = 0,.
  size_t k = i + 1;
  if (k + 1 < Size() && At(k).Is(VT_SCOPE)) k += 2;  // pkg::type
  while (k < Size() && At(k).Is(VT_LBRACKET)) k = SkipGroup(m_tokens, k);
  if (k + 1 >= Size() || !IsIdentifier(At(k))) return false;
  const unsigned after = At(k + 1).kind;
  return after == VT_SEMI || after == VT_COMMA || after == VT_ASSIGN_OP || after == VT_RPAREN ||
         (after == VT_LBRACKET && IsTypeName(At(i + (At(i + 1).Is(VT_SCOPE) ? 2 : 0)).text));
}

// Ends at the first ';' or ')' outside groups (a ')' closes a port or argument item); Size() when
// neither comes.
size_t LOWERING::DeclarationEnd(size_t i) const {
  for (size_t k = i; k < Size();) {
    const unsigned kind = At(k).kind;
    if (kind == VT_SEMI || kind == VT_RPAREN) return k;
    if (kind == VT_LBRACE || kind == VT_LBRACKET || kind == VT_LPAREN || kind == VT_APOS_LBRACE ||
        kind == VT_APOS_LPAREN)
      k = SkipGroup(m_tokens, k);
    else
      ++k;
  }
  return Size();
}

std::vector<std::string> LOWERING::DeclaredNames(size_t i, size_t end) const {
  std::vector<std::string> names;
  for (size_t k = i; k < end;) {
    // Struct bodies, dimensions, parentheses and assignment patterns are skipped, so their
    // identifiers are not taken as names.
    if (At(k).Is(VT_LBRACE) || At(k).Is(VT_LBRACKET) || At(k).Is(VT_LPAREN) || At(k).Is(VT_APOS_LBRACE)) {
      k = SkipGroup(m_tokens, k);
      continue;
    }
    if (At(k).Is(VT_ASSIGN_OP)) {  // the initial value runs to the next comma
      k = std::min(FindAtDepth0(m_tokens, k, VT_COMMA, end), end);
      continue;
    }
    if (IsIdentifier(At(k)) && k + 1 <= end) {
      // a name with unpacked dimensions, not a type with packed ones (t [3:0] x)
      size_t after = k + 1;
      while (after < end && At(after).Is(VT_LBRACKET)) after = SkipGroup(m_tokens, after);
      // A position past the tokens counts as a semicolon.
      const unsigned next = after < Size() ? At(after).kind : unsigned(VT_SEMI);
      // An identifier next to :: belongs to a qualified type or name, not to a new declaration.
      const bool scoped = At(k + 1 < Size() ? k + 1 : k).Is(VT_SCOPE) || (k > 0 && At(k - 1).Is(VT_SCOPE));
      // A name is followed, after its unpacked dimensions, by the end of an item: logic [3:0] a
      // [2], b = 1; gives a and b, while in t x; the t is followed by a name and is the type.
      if (!scoped && (next == VT_SEMI || next == VT_COMMA || next == VT_ASSIGN_OP || next == VT_RPAREN || after >= end))
        names.push_back(At(k).text);
    }
    ++k;
  }
  return names;
}

void LOWERING::ScanItems() {
  const size_t types_before = m_local_types.size();
  // Block tracking and the cache of unit-scope names start over; UnitDeclares reads declarators
  // only from m_unit_objects_from on.
  m_open_blocks.clear();
  m_block_end.clear();
  m_block_objects.clear();
  m_unit_objects.clear();
  m_unit_objects_from = m_declarators.size();
  ScanHeaderPorts();
  for (size_t i = BodyStart(); i < Size();) {
    const unsigned kind = At(i).kind;
    // The begin/end pairs seen here lie outside procedures and subroutines, which are skipped
    // whole; each begin gets its matching end in m_block_end, and an unmatched end is ignored.
    if (kind == VK_BEGIN) m_open_blocks.push_back(i);
    if (kind == VK_END && !m_open_blocks.empty()) {
      m_block_end[m_open_blocks.back()] = i;
      m_open_blocks.pop_back();
    }
    // A procedure is skipped whole; on the first scan its line span becomes a process fact and its
    // writes into memories are collected.
    if (among(kind, kProcessKeywords)) {
      const size_t end = SkipStatement(m_tokens, i + 1);
      if (!m_rescan) {
        m_facts.processes.emplace_back(At(i).linefile, At(std::min(end, Size()) - 1).linefile);
        CollectBlockingWrites(i, end);
      }
      i = end;
    } else if (kind == VK_FUNCTION || kind == VK_TASK) {
      i = ScanSubroutine(i);
    } else if (kind == VK_TYPEDEF) {
      i = ScanTypedef(i);
    } else if (StartsDeclaration(i)) {
      const size_t end = DeclarationEnd(i);
      ScanDeclaration(i, end, i);
      i = end + 1;
    } else if (kind == VK_IF || kind == VK_FOR || kind == VK_CASE || kind == VK_WHILE) {
      // Only the condition or header group is skipped, so declarations in the branches and loop
      // bodies that follow are still scanned.
      i = SkipGroup(m_tokens, i + 1);
    } else if (kind == VT_COLON && i + 1 < Size() && IsIdentifier(At(i + 1))) {
      i += 2;  // a block's label
    } else if (kind == VT_ASSIGN_OP || IsIdentifier(At(i)) || kind == VK_ASSIGN) {
      // Other statements and instances are skipped to their end.
      i = SkipStatement(m_tokens, i);
    } else {
      ++i;
    }
  }
  for (auto& [name, begins] : m_block_objects) {  // in order, for the search of the innermost
    std::sort(begins.begin(), begins.end());
    begins.erase(std::unique(begins.begin(), begins.end()), begins.end());
  }
  // A new type name forces the next Rescan even when no token has changed, since
  // StartsDeclaration, through IsTypeName, may have read earlier items differently.
  m_scanned_changes = m_local_types.size() == types_before ? m_token_changes : SIZE_MAX;
}

void LOWERING::ScanHeaderPorts() {
  const size_t body = BodyStart();
  size_t open = UnitKeyword();
  // The '#(' parameter list is scanned on the way to the port list's '('.
  for (; open < body; ++open) {
    if (At(open).Is(VT_HASH) && open + 1 < body && At(open + 1).Is(VT_LPAREN)) {
      ScanPortList(open + 1);  // the parameter port list
      open = SkipGroup(m_tokens, open + 1) - 1;
      continue;
    }
    if (At(open).Is(VT_LPAREN)) break;
  }
  // A list of names only (the ports declared in the body) declares nothing.
  const bool names_only = open + 2 < body && ((IsIdentifier(At(open + 1)) && (At(open + 2).Is(VT_COMMA) ||
                                                                                 At(open + 2).Is(VT_RPAREN))) ||
                                              At(open + 1).Is(VT_DOT) || At(open + 1).Is(VT_LBRACE));
  // Only an ANSI port list is scanned; module m(a, b); and lists opening with .name or { declare
  // nothing here.
  if (open < body && !names_only) ScanPortList(open);
}

// A function's or task's arguments and local declarations join the
// declarations (their names rarely clash with the unit's); they are no facts
// of the unit.
size_t LOWERING::ScanSubroutine(size_t at) {
  // m_rescan is forced true for the body, so arguments and locals add no facts, and it is restored
  // at the end; m_subroutine_at marks the owner of the declarators.
  const size_t end = SkipToMatchingEnd(m_tokens, at);
  const size_t header = FindAtDepth0(m_tokens, at + 1, VT_SEMI);
  const bool rescan = m_rescan;
  m_rescan = true;
  m_in_subroutine = true;
  m_subroutine_at = at;
  const size_t open = FindAtDepth0(m_tokens, at + 1, VT_LPAREN);
  const size_t first = m_declarators.size();
  if (open < header) ScanPortList(open, true);
  // The argument list, keyed by the subroutine's name, is rebuilt on each scan: each name with its
  // default value's text, empty when there is none.
  auto& arguments = m_subroutines[SubroutineName(m_tokens, at)];
  arguments.clear();
  for (size_t d = first; d < m_declarators.size(); ++d) {
    const DECLARATOR& argument = m_declarators[d];
    const bool has_default = argument.unpacked_to < argument.end && At(argument.unpacked_to).Is(VT_ASSIGN_OP);
    arguments.emplace_back(argument.name, has_default ? JoinText(m_tokens, argument.unpacked_to + 1, argument.end) : "");
  }
  // Locals are declarations anywhere in the body; statements are skipped.
  for (size_t k = header + 1; k < end;) {
    if (StartsDeclaration(k)) {
      const size_t stop = DeclarationEnd(k);
      ScanDeclaration(k, stop, k);
      k = stop + 1;
    } else {
      k = SkipStatement(m_tokens, k);
    }
  }
  m_rescan = rescan;
  m_in_subroutine = false;
  return end;
}

void LOWERING::ScanPortList(size_t open, bool arguments) {
  // Items are split at top-level commas. base is the last item that opens with a direction or a
  // declaration, so in input logic [3:0] a, b the item b is scanned with the type from input on
  // and its names from b only.
  const size_t close = SkipGroup(m_tokens, open) - 1;
  size_t start = open + 1, base = open + 1;
  for (size_t k = open + 1; k <= close;) {
    if (At(k).Is(VT_COMMA) || k == close) {
      if (is_direction(At(start).kind) || StartsDeclaration(start)) base = start;
      if (k > start) ScanDeclaration(base, k, start, true, arguments);
      start = k + 1;
      ++k;
      continue;
    }
    // Groups are skipped so that commas inside them do not split items.
    k = At(k).Is(VT_LBRACKET) || At(k).Is(VT_LPAREN) || At(k).Is(VT_LBRACE) ? SkipGroup(m_tokens, k) : k + 1;
  }
}

void LOWERING::ScanDeclaration(size_t base, size_t end, size_t names_from, bool port_list, bool argument) {
  size_t k = base;
  // Attributes, directions, base type keywords and parameter keywords are stepped over to reach a
  // compound or named type.
  while (k < end && (At(k).Is(ELAB_ATTRIBUTE) || is_direction(At(k).kind) || among(At(k).kind, kTypeKeywords) ||
                     is_parameter_keyword(At(k).kind)))
    ++k;
  std::string type_name;
  size_t enum_fact = SIZE_MAX;
  // An anonymous enum is recorded as a fact on the first scan; reading resumes after its body, as
  // it does for a struct or union.
  if (k < end && At(k).Is(VK_ENUM)) {
    if (!m_rescan) enum_fact = ScanEnum(k, "");
    k = SkipGroup(m_tokens, FindAtDepth0(m_tokens, k, VT_LBRACE));
  } else if (k < end && (At(k).Is(VK_STRUCT) || At(k).Is(VK_UNION))) {
    k = SkipGroup(m_tokens, FindAtDepth0(m_tokens, k, VT_LBRACE));
  } else if (k + 1 < end && IsIdentifier(At(k)) &&
             (IsIdentifier(At(k + 1)) || At(k + 1).Is(VT_SCOPE) ||
              (At(k + 1).Is(VT_LBRACKET) && IsTypeName(At(k).text)))) {
    if (At(k + 1).Is(VT_SCOPE) && k + 2 < end) {
      // A package's enum type becomes a fact of this unit, once.
      if (!m_rescan) enum_fact = PackageEnum(At(k).text, At(k + 2).text);
      k += 2;
    }
    type_name = At(k).text;
    ++k;
  }
  while (k < end && (At(k).Is(VK_SIGNED) || At(k).Is(VK_UNSIGNED))) ++k;
  // The packed dimensions after the type are kept as text for the declaration facts.
  const size_t packed_from = k;
  while (k < end && At(k).Is(VT_LBRACKET)) k = SkipGroup(m_tokens, k);
  const std::string packed = JoinText(m_tokens, packed_from, k);
  // The object's type starts after the tokens that are not part of it (attributes, directions,
  // parameter keywords, var, const, static, automatic) and runs through the packed dimensions.
  size_t type_from = base;
  while (type_from < k && (At(type_from).Is(ELAB_ATTRIBUTE) || is_direction(At(type_from).kind) ||
                           is_parameter_keyword(At(type_from).kind) || At(type_from).Is(VK_VAR) ||
                           At(type_from).Is(VK_CONST) || At(type_from).Is(VK_STATIC) || At(type_from).Is(VK_AUTOMATIC)))
    ++type_from;
  const ELAB_TOKENS type(m_tokens.begin() + long(type_from), m_tokens.begin() + long(k));
  const size_t type_to = k;
  bool port = argument, parameter = false;
  // A direction keyword, or being a subroutine argument, makes a port; a parameter keyword makes a
  // parameter.
  for (size_t p = base; p < type_from; ++p) {
    port |= is_direction(At(p).kind);
    parameter |= is_parameter_keyword(At(p).kind);
  }
  // In a port list only the item's own names are declared, not those of earlier items that share
  // base.
  if (names_from > k) k = names_from;
  while (k < end) {
    if (!IsIdentifier(At(k))) {
      ++k;
      continue;
    }
    DECLARATION_FACT fact;
    fact.name = At(k).text;
    fact.type_name = type_name;
    fact.packed = packed;
    fact.linefile = At(k).linefile;
    size_t u = k + 1;
    while (u < end && At(u).Is(VT_LBRACKET)) u = SkipGroup(m_tokens, u);
    fact.unpacked = JoinText(m_tokens, k + 1, u);
    const ELAB_TOKENS unpacked(m_tokens.begin() + long(k + 1), m_tokens.begin() + long(u));
    // A name's item, with any initial value, runs to the next top-level comma or to the end.
    const size_t comma = FindAtDepth0(m_tokens, u, VT_COMMA, end);
    const size_t item_end = comma < end ? comma : end;
    // in_block covers begin blocks outside subroutines only; declarations inside subroutines are
    // tied to the subroutine instead.
    const bool in_block = !m_open_blocks.empty() && !m_in_subroutine;
    m_declarators.push_back({fact.name, base, type_from, type_to, k, u, item_end, port_list, port, parameter,
                             m_in_subroutine, in_block, m_in_subroutine ? m_subroutine_at : SIZE_MAX,
                             in_block ? m_open_blocks.back() : SIZE_MAX});
    OBJECT_TYPE object{type, unpacked, FullType(type, unpacked)};
    // The plain name keeps the unit's own object where an inner scope
    // declares one of the same name.
    const bool inner = m_in_subroutine || in_block;
    if (!inner || !UnitDeclares(fact.name)) m_types[fact.name] = object;
    if (in_block) m_block_objects[fact.name].push_back(m_open_blocks.back());
    // An inner declaration is also stored under its declarator's ObjectKey, next to the plain-name
    // entry.
    if (inner) m_types[ObjectKey(m_declarators.back())] = std::move(object);
    // Facts are added on the first scan only; a later declaration of the same name replaces the
    // earlier fact.
    if (!m_rescan) {
      // The enum type comes from the declaration itself (anonymous or from a package) or, failing
      // that, from a typedef'd enum of the type's name.
      if (enum_fact != SIZE_MAX) m_facts.enum_variables[fact.name] = enum_fact;
      else if (auto known = m_enum_types.find(type_name); known != m_enum_types.end())
        m_facts.enum_variables[fact.name] = known->second;
      m_facts.declarations[fact.name] = std::move(fact);
    }
    k = comma < end ? comma + 1 : end;
  }
}

bool LOWERING::UnitDeclares(const std::string& name) {
  // Adds the unit-scope declarators pushed since the last call, so each declarator is read once
  // rather than all of them for every inner declaration.
  for (; m_unit_objects_from < m_declarators.size(); ++m_unit_objects_from) {
    const DECLARATOR& d = m_declarators[m_unit_objects_from];
    if (!d.in_subroutine && !d.in_block) m_unit_objects.insert(d.name);
  }
  return m_unit_objects.count(name) != 0;
}

size_t LOWERING::TypedefNameAt(size_t i) const {
  const size_t end = FindAtDepth0(m_tokens, i, VT_SEMI);
  // Searches back from the semicolon, stepping over unpacked dimensions: typedef logic [3:0] t
  // [2]; skips [2] and finds t. Returns Size() when no identifier is found.
  for (size_t k = end; k-- > i + 1;) {
    if (At(k).Is(VT_RBRACKET)) {  // an unpacked dimension after the name
      while (k > i + 1 && !At(k).Is(VT_LBRACKET)) --k;
      continue;
    }
    if (IsIdentifier(At(k))) return k;
  }
  return Size();
}

size_t LOWERING::ScanTypedef(size_t i) {
  const size_t end = FindAtDepth0(m_tokens, i, VT_SEMI);
  const size_t name_at = std::min(TypedefNameAt(i), end);
  const std::string name = name_at < end ? At(name_at).text : std::string();
  m_local_types.insert(name);
  // A definition already written out for this name is used instead of the tokens; otherwise the
  // definition is the tokens between typedef and the name.
  if (auto written = m_written_typedefs.find(name); written != m_written_typedefs.end())
    m_typedefs[name] = written->second;
  else if (name_at < end)
    m_typedefs[name] = ELAB_TOKENS(m_tokens.begin() + long(i + 1), m_tokens.begin() + long(name_at));
  // An enum typedef becomes a fact known by its type name.
  if (i + 1 < Size() && At(i + 1).Is(VK_ENUM)) m_enum_types[name] = ScanEnum(i + 1, name);
  return end + 1;
}

size_t LOWERING::ScanEnum(size_t at, const std::string& name) {
  ENUM_FACT fact;
  fact.name = name;
  const size_t open = FindAtDepth0(m_tokens, at, VT_LBRACE);
  // The width comes from the tokens between enum and '{'.
  fact.width = EnumWidth(at + 1, open);
  const size_t bracket = FindAtDepth0(m_tokens, at + 1, VT_LBRACKET);
  std::vector<std::pair<int, int>> bounds;
  // Packed dimensions are kept as text only when they cannot be evaluated without parameters, so
  // that EnumFactWidth can evaluate them per parameter set.
  if (bracket < open && !EvaluateDimensions(JoinText(m_tokens, bracket, open), nullptr, bounds))
    fact.packed = JoinText(m_tokens, bracket, open);
  const size_t close = SkipGroup(m_tokens, open) - 1;
  for (size_t k = open + 1; k < close;) {
    if (!IsIdentifier(At(k))) {
      ++k;
      continue;
    }
    // Each literal runs to the next top-level comma, clamped to the closing brace; its expression
    // is the text after '=', empty when there is none.
    size_t stop = FindAtDepth0(m_tokens, k, VT_COMMA);
    if (stop > close) stop = close;
    fact.literals.emplace_back(At(k).text, std::string());
    fact.expressions.push_back(k + 1 < stop && At(k + 1).Is(VT_ASSIGN_OP) ? JoinText(m_tokens, k + 2, stop) : "");
    k = stop + 1;
  }
  // The values are worked out now, without parameters.
  fact.literals = EnumLiteralValues(fact, nullptr);
  m_facts.enums.push_back(std::move(fact));
  // The index of the new fact.
  return m_facts.enums.size() - 1;
}

// A package's enumeration type, as a fact of this unit (SIZE_MAX: none).
size_t LOWERING::PackageEnum(const std::string& package, const std::string& type) {
  if (!m_context.packages) return SIZE_MAX;
  auto scope = m_context.packages->find(package);
  if (scope == m_context.packages->end()) return SIZE_MAX;
  auto fact = scope->second.enums.find(type);
  if (fact == scope->second.enums.end()) return SIZE_MAX;
  // Keyed pkg::type, so the package's fact is copied into this unit once and tagged with its
  // package; later calls return the existing index.
  auto [known, added] = m_enum_types.try_emplace(package + "::" + type, m_facts.enums.size());
  if (added) {
    m_facts.enums.push_back(fact->second);
    m_facts.enums.back().package = package;
  }
  return known->second;
}

unsigned EnumFactWidth(const ENUM_FACT& fact, const PARAMETER_VALUES* parameters) {
  std::vector<std::pair<int, int>> bounds;
  // fact.width, unless packed dimensions are present and evaluate with the given parameters; then
  // the product of |left-right|+1 over all dimensions, so [1:0][3:0] gives 2*4 = 8.
  if (fact.packed.empty() || !parameters || !EvaluateDimensions(fact.packed, parameters, bounds)) return fact.width;
  unsigned width = 1;
  for (const auto& [left, right] : bounds) width *= unsigned(std::abs(left - right) + 1);
  return width;
}

std::vector<std::pair<std::string, std::string>> EnumLiteralValues(const ENUM_FACT& fact,
                                                                   const PARAMETER_VALUES* parameters) {
  // Earlier literals are named like parameters in the later values.
  PARAMETER_VALUES values = parameters ? *parameters : PARAMETER_VALUES();
  std::vector<std::pair<std::string, std::string>> literals;
  const unsigned width = EnumFactWidth(fact, parameters);
  long long next = 0;
  for (size_t k = 0; k < fact.literals.size(); ++k) {
    long long value = 0;
    // A given value that evaluates restarts the count; otherwise the value is the previous one
    // plus one, starting from 0: A, B = 5, C gives 0, 5, 6. A given value that fails to evaluate
    // counts on as if none were given.
    if (k < fact.expressions.size() && !fact.expressions[k].empty() &&
        EvaluateInteger(fact.expressions[k], &values, value))
      next = value;
    // The value is written as a binary image of the enumeration's width, read as unsigned.
    const std::string text = VeriBits::FromUnsigned(uint64_t(next), width, false).BinaryImage();
    // Recorded under the literal's name, so later expressions can name earlier literals.
    values[fact.literals[k].first] = text;
    literals.emplace_back(fact.literals[k].first, text);
    ++next;
  }
  return literals;
}

unsigned LOWERING::EnumWidth(size_t from, size_t to) const {
  // With no base type the width is int's, 32 bits. byte, shortint and longint have fixed widths;
  // logic, bit and reg without a dimension are 1 bit, and other types without one are 32.
  if (from >= to) return 32;
  const unsigned kind = At(from).kind;
  if (kind == VK_BYTE) return 8;
  if (kind == VK_SHORTINT) return 16;
  if (kind == VK_LONGINT) return 64;
  const size_t bracket = FindAtDepth0(m_tokens, from, VT_LBRACKET);
  if (bracket >= to) return kind == VK_LOGIC || kind == VK_BIT || kind == VK_REG ? 1 : 32;
  const size_t colon = FindRangeColon(m_tokens, bracket + 1);
  const size_t close = SkipGroup(m_tokens, bracket) - 1;
  long long left = 0, right = 0;
  // When both bounds of the first dimension evaluate without parameters, its width is used, so
  // logic [2:0] gives 3; a size-only dimension, or one that does not evaluate, gives 32.
  if (colon < close && EvaluateInteger(JoinText(m_tokens, bracket + 1, colon), nullptr, left) &&
      EvaluateInteger(JoinText(m_tokens, colon + 1, close), nullptr, right))
    return unsigned(std::llabs(left - right) + 1);
  return 32;
}

bool LOWERING::IsMemory(const std::string& name) const {
  auto found = m_facts.declarations.find(name);
  // A memory is a declaration with unpacked dimensions.
  return found != m_facts.declarations.end() && !found->second.unpacked.empty();
}

void LOWERING::CollectBlockingWrites(size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) {
    // Only memories followed by an index are considered.
    if (!IsIdentifier(At(k)) || !IsMemory(At(k).text) || k + 1 >= to || !At(k + 1).Is(VT_LBRACKET)) continue;
    // The write must start a statement (after ';', begin, else, ')' or ':') and must not be a
    // member select.
    if (k > from && (At(k - 1).Is(VT_DOT) || !(At(k - 1).Is(VT_SEMI) || At(k - 1).Is(VK_BEGIN) ||
                                               At(k - 1).Is(VK_ELSE) || At(k - 1).Is(VT_RPAREN) ||
                                               At(k - 1).Is(VT_COLON))))
      continue;
    size_t e = k + 1;
    while (e < to && At(e).Is(VT_LBRACKET)) e = SkipGroup(m_tokens, e);
    // An '=' after all the indexes makes it a write; the memory's name and line are recorded.
    if (e < to && At(e).Is(VT_ASSIGN_OP)) m_facts.blocking_writes.emplace(At(k).text, At(k).linefile);
  }
}

void LOWERING::CollectPackageScope() {
  if (!m_context.packages) return;
  PACKAGE_SCOPE& scope = (*m_context.packages)[m_unit.ModuleName()];
  // Scope-level names only, without subroutine arguments and locals, plus every enum literal.
  for (const std::string& name : LocalNames(true)) scope.names.insert(name);
  for (const ENUM_FACT& fact : m_facts.enums)
    for (const auto& literal : fact.literals) scope.names.insert(literal.first);
  for (const std::string& type : m_local_types) scope.types.insert(type);
  // Typedefs are published through Qualified so that they read outside the package.
  for (const auto& [name, definition] : m_typedefs) scope.typedefs[name] = Qualified(definition, scope);
  for (const auto& [name, arguments] : m_subroutines) scope.subroutines[name] = arguments;
  for (const auto& [name, fact] : m_enum_types)
    if (name.find(':') == std::string::npos) scope.enums[name] = m_facts.enums[fact];
  // Bodies are qualified once the package's names are known; this moves tokens, so the rescan
  // follows.
  QualifySubroutineBodies(scope);
  Rescan();
  // Known now, the package's constants fold the bounds of its own types to
  // numbers; they are taken again, final, when the package is lowered.
  CollectPackageConstants(scope);
}

// A parameter's value keeps its declared width and signedness.
void LOWERING::CollectPackageConstants(PACKAGE_SCOPE& scope) const {
  const TYPE_WIDTHS widths = Widths();
  for (const DECLARATOR& d : m_declarators) {
    // Only unit-scope parameters with an '=' value are collected.
    if (!d.parameter || d.in_subroutine || d.in_block || d.unpacked_to >= d.end || !At(d.unpacked_to).Is(VT_ASSIGN_OP))
      continue;
    // Type parameters carry no value.
    if (d.type_from < d.type_to && At(d.type_from).Is(VK_TYPE)) continue;
    const ELAB_TOKENS value =
        Qualified(ELAB_TOKENS(m_tokens.begin() + long(d.unpacked_to + 1), m_tokens.begin() + long(d.end)), scope);
    std::string text = "(" + JoinText(value, 0, value.size()) + ")";
    // A written type sizes the value: parameter logic [7:0] P = 3 gives "((8)'(3))", a signed int
    // gives "$signed((32)'(3))", and an untyped parameter keeps "(3)".
    std::string width = d.type_from < d.type_to ? widths.Width(m_tokens, d.type_from, d.type_to) : "";
    if (!width.empty()) {  // its bounds may name the package's own constants too
      const ELAB_TOKENS bounds = Qualified(MakeTokens(width, m_context.dialect, At(d.type_from)), scope);
      width = JoinText(bounds, 0, bounds.size());
    }
    if (!width.empty())
      text = (widths.IsSigned(m_tokens, d.type_from, d.type_to) ? "$signed((" : "((") + width + ")'" + text + ")";
    scope.constants[d.name] = text;
  }
  // Enum literals become constants for enums declared by typedef, at their width without
  // parameters.
  for (const ENUM_FACT& fact : m_facts.enums) {
    auto type = m_typedefs.find(fact.name);
    if (type != m_typedefs.end()) CollectEnumConstants(type->second, fact.width, scope);
  }
}

constexpr unsigned kSignedBaseKeywords[] = {VK_INT, VK_INTEGER, VK_SHORTINT, VK_LONGINT, VK_BYTE};

// Each literal is its own value or the one before it plus one, cut to the
// enumeration's width.
void LOWERING::CollectEnumConstants(const ELAB_TOKENS& type, unsigned width, PACKAGE_SCOPE& scope) const {
  const size_t open = FindAtDepth0(type, 0, VT_LBRACE);
  // A type without braces, or of zero width, gives no constants.
  if (open >= type.size() || width == 0) return;
  const size_t close = SkipGroup(type, open) - 1;
  // The literals take the base type's signedness (int when none is written);
  // a size cast keeps its operand's, and a concatenation is unsigned.
  size_t base = 0;
  while (base < open && !type[base].Is(VK_ENUM)) ++base;
  // No base type between enum and '{' means int, which is signed; a signed keyword or a signed
  // base type makes the literals signed, and any unsigned keyword makes them unsigned, so enum int
  // unsigned is unsigned.
  bool is_signed = base + 1 == open;
  for (size_t k = base + 1; k < open; ++k)
    is_signed |= type[k].Is(VK_SIGNED) || among(type[k].kind, kSignedBaseKeywords);
  for (size_t k = base + 1; k < open; ++k) is_signed &= !type[k].Is(VK_UNSIGNED);
  std::string previous;
  for (size_t k = open + 1; k < close;) {
    const size_t stop = std::min(FindAtDepth0(type, k, VT_COMMA, close), close);
    size_t name = k;
    while (name < stop && !IsIdentifier(type[name])) ++name;
    if (name >= stop) break;
    const bool given = name + 1 < stop && type[name + 1].Is(VT_ASSIGN_OP);
    const ELAB_TOKENS given_value =
        given ? Qualified(ELAB_TOKENS(type.begin() + long(name + 2), type.begin() + long(stop)), scope) : ELAB_TOKENS();
    // A given value is qualified; otherwise the first literal is 0 and each later one is the
    // previous text plus 1.
    const std::string value = given                ? JoinText(given_value, 0, given_value.size())
                              : previous.empty() ? "0"
                                                 : previous + " + 1";
    // Each value is cut to the width. With width 2, literals A, B give A = ((2)'(0)) and B =
    // ((2)'(((2)'(0)) + 1)), so each literal's text holds all the ones before it.
    previous = "((" + std::to_string(width) + ")'(" + value + "))";
    // Unsigned literals are wrapped in braces, as a concatenation.
    scope.constants[type[name].text] = is_signed ? previous : "{" + previous + "}";
    k = stop + 1;
  }
}

// Inside a package, another package's parameter or enumeration literal
// becomes its value; values may name further packages.
void LOWERING::InlineForeignConstants() {
  // Up to 16 rounds, since an inlined value may name further packages; a round with no edits ends
  // the pass, and references still left after the last round stay as written.
  constexpr unsigned kRounds = 16;
  for (unsigned round = 0; round < kRounds; ++round) {
    TOKEN_EDITS edits;
    for (size_t i = 0; i + 2 < Size(); ++i) {
      // Names of this package itself are left.
      if (!IsIdentifier(At(i)) || !At(i + 1).Is(VT_SCOPE) || At(i).text == m_unit.ModuleName()) continue;
      auto package = m_context.packages->find(At(i).text);
      if (package == m_context.packages->end()) continue;
      auto constant = package->second.constants.find(At(i + 2).text);
      std::string text = constant != package->second.constants.end() ? constant->second : std::string();
      // A package type followed by a name is a declaration, and the type becomes a plain vector of
      // its width.
      if (text.empty() && package->second.types.count(At(i + 2).text) && i + 3 < Size() && IsIdentifier(At(i + 3)))
        text = VectorOfType(i, i + 3);  // a declaration's type
      if (text.empty()) continue;
      // pkg, ::, name, three tokens, are replaced by the value's tokens.
      edits.Replace(i, i + 3, MakeTokens(text, m_context.dialect, At(i)));
      i += 2;
    }
    if (edits.Empty()) return;
    ApplyEdits(edits);
  }
}

// A plain vector as wide as the type of tokens [from, to); empty when the
// width cannot be told.
std::string LOWERING::VectorOfType(size_t from, size_t to) const {
  const TYPE_WIDTHS widths = Widths();
  const std::string width = widths.Width(m_tokens, from, to);
  if (width.empty()) return {};
  // For example, a signed type of width 8 gives "logic signed [(8)-1:0]".
  return std::string(widths.IsSigned(m_tokens, from, to) ? "logic signed [" : "logic [") + "(" + width + ")-1:0]";
}

void LOWERING::Refuse(const std::string& what, linefile_type linefile) {
  // Reports the error at the given line and fails the unit; the passes still go on.
  MessageHandler::Error("VERI-9211", linefile, what.c_str());
  m_ok = false;
}

// The call's statement behind a directive naming a file of its own, after
// an anchor: an initial value of the memory that sets nothing, by which the
// engine's plugin puts the call's words where the call ran among the
// memory's other initial values (the engine alone would put them before
// all of them). The call's tokens take the directive's file.
ELAB_TOKENS LOWERING::AnchoredCall(ELAB_TOKEN directive, ELAB_TOKENS call, const std::string& memory) const {
  // call must hold at least one token, whose position the opening begin takes.
  ELAB_TOKENS out{MakeToken(VK_BEGIN, "begin", call.front()), std::move(directive)};
  // The anchor assigns 'bx to the memory at the index written in the text, parsed with no source
  // line.
  for (ELAB_TOKEN& token : ReadTextTokens(memory + "[32'hffffffff] = 'bx;", m_context.dialect, 0))
    out.push_back(std::move(token));
  for (ELAB_TOKEN& token : call) {
    token.linefile = 0;
    out.push_back(std::move(token));
  }
  for (ELAB_TOKEN& token : ReadTextTokens("; end", m_context.dialect, 0)) out.push_back(std::move(token));
  return out;
}

// Whether a statement of the block after a $readmem call sets a word of
// the memory it reads into, from `from` to the block's end, where the
// engine makes that memory registers: it then sets the call's words after
// every statement of the block, so the call's words would win.
bool LOWERING::SetAfterCallIntoRegisters(const std::string& memory, size_t from, size_t to) const {
  bool set = false;
  // Stops at the first statement that opens with the memory's name and an index and assigns to it;
  // such a write only matters when the memory is made registers.
  for (size_t k = from; !set && k + 1 < to; ++k)
    if (IsIdentifier(At(k)) && At(k).text == memory && StartsStatement(m_tokens, k) && At(k + 1).Is(VT_LBRACKET)) {
      const size_t after = SkipGroup(m_tokens, k + 1);
      set = after < to && At(after).Is(VT_ASSIGN_OP);
    }
  return set && MadeRegisters(memory);
}

// Whether the engine makes registers of a memory of this name (of the
// unit's own scope or a generate block's).
bool LOWERING::MadeRegisters(const std::string& memory) const {
  // True when any declarator of that name outside subroutines gets false from KeptMemory.
  return std::any_of(m_declarators.begin(), m_declarators.end(), [&](const DECLARATOR& d) {
    return d.name == memory && d.subroutine == SIZE_MAX && !KeptMemory(d, SIZE_MAX, SIZE_MAX);
  });
}

// Whether the memory's words reach index 2^30: the engine's $readmem then
// runs without end (and near the top of the integers loads other words);
// a memory of constant indexes tells, one whose indexes depend on the
// instance's values is left to the engine.
bool LOWERING::IndexedPastEngineReadmem(const std::string& memory) const {
  constexpr int kEngineReadmemIndexes = 1 << 30;
  for (const DECLARATOR& d : m_declarators) {
    // Only declarators of that name with unpacked dimensions are checked.
    if (d.name != memory || d.unpacked_to <= d.name_at + 1) continue;
    std::vector<std::pair<int, int>> bounds;
    // Only the first unpacked dimension is checked, for either bound reaching 1 << 30; dimensions
    // that do not evaluate without parameters are not refused.
    if (EvaluateDimensions(JoinText(m_tokens, d.name_at + 1, d.unpacked_to), nullptr, bounds) && !bounds.empty() &&
        std::max(bounds[0].first, bounds[0].second) >= kEngineReadmemIndexes)
      return true;
  }
  return false;
}

void LOWERING::RewriteReadmems() {
  TOKEN_EDITS edits;
  std::unordered_set<size_t> marked;
  // A call in an always procedure writes the memory each time it runs: its
  // words are no initial values the kit can give.
  size_t procedure_end = 0;
  bool always = false;
  size_t anchors = 0;
  // procedure_end and always track the procedure the scan is in; a process keyword inside one does
  // not start a new one.
  for (size_t i = BodyStart(); i + 1 < Size(); ++i) {
    if (i >= procedure_end && among(At(i).kind, kProcessKeywords)) {
      procedure_end = SkipStatement(m_tokens, i + 1);
      always = !At(i).Is(VK_INITIAL);
    }
    const bool hex = At(i).IsWord("$readmemh");
    if (!(hex || At(i).IsWord("$readmemb")) || !At(i + 1).Is(VT_LPAREN)) continue;
    const size_t close = SkipGroup(m_tokens, i + 1) - 1;
    // The first top-level comma ends the file argument; a call with no memory argument is left.
    const size_t comma = FindAtDepth0(m_tokens, i + 2, VT_COMMA);
    if (comma >= close) continue;
    // The memory is the text up to the next comma (before the start address) or up to the closing
    // parenthesis.
    const size_t memory_end = std::min(FindAtDepth0(m_tokens, comma + 1, VT_COMMA, close), close);
    const std::string memory = JoinText(m_tokens, comma + 1, memory_end);
    if (IndexedPastEngineReadmem(memory)) {
      Refuse("a $readmem into a memory indexed at 2**30 or beyond, which the Verilog engine does not load,",
             At(i).linefile);
      i = close;
      continue;
    }
    // (only the plugin places the words; a memory named by a path keeps the
    // engine's order)
    const bool anchored = m_context.runs_initial_loops && i < procedure_end && !always && close + 1 < Size() &&
                          At(close + 1).Is(VT_SEMI) && memory_end == comma + 2 && IsIdentifier(At(comma + 1));
    // A copy of the call up to its closing parenthesis, edited below.
    ELAB_TOKENS call(m_tokens.begin() + long(i), m_tokens.begin() + long(close + 1));
    // Inside an initial procedure, a later write to a register memory in the same procedure is
    // refused.
    if (i < procedure_end && !always && SetAfterCallIntoRegisters(memory, close, procedure_end)) {
      Refuse("a $readmem into a memory the engine makes registers, before other initial values of it in its block,",
             At(i).linefile);
      i = close;
      continue;
    }
    // A file given as one string literal: its name without quotes goes through the data_file
    // callback, which is also told whether the format is hex.
    if (comma == i + 3 && At(i + 2).Is(VT_STRING)) {
      const std::string& literal = At(i + 2).text;
      const std::string replacement =
          m_context.data_file ? m_context.data_file(literal.substr(1, literal.size() - 2), At(i).linefile, hex)
                              : std::string();
      call[2] = MakeToken(VT_STRING, "\"" + replacement + "\"", At(i));
      // An empty replacement fails the unit with no message from this pass; otherwise only the
      // string is replaced, or, when anchored, the call and its semicolon are replaced by the
      // anchored call.
      if (replacement.empty()) m_ok = false;
      else if (!anchored) edits.Replace(i + 2, comma, {call[2]});
      else edits.Replace(i, close + 2, AnchoredCall(EngineAnchorDirective(At(i).linefile, anchors++), call, memory));
      i = close;
      continue;
    }
    // From here on the file is no single literal, and inside an always procedure that is refused.
    if (i < procedure_end && always) {
      Refuse("a $readmem of a file the instance's parameters name, in an always procedure,", At(i).linefile);
      i = close;
      continue;
    }
    // The file only the instance's parameters name: the kit reads it per
    // instance where the engine ran a placeholder's call in its place.
    const size_t start_end =
        memory_end < close ? std::min(FindAtDepth0(m_tokens, memory_end + 1, VT_COMMA, close), close) : close;
    READMEM_FACT fact;
    fact.memory = memory;
    // (registers take the placeholder's words from the engine alone)
    if (MadeRegisters(fact.memory)) {
      Refuse("a $readmem of a file the instance's parameters name, into a memory the engine makes registers,",
             At(i).linefile);
      i = close;
      continue;
    }
    fact.file = JoinText(m_tokens, i + 2, comma);
    fact.hex = hex;
    fact.linefile = At(i).linefile;
    // The finish address counts as known only when its tokens are constant, and then only where
    // the plugin runs initial loops or the finish is a single token.
    if (start_end < close) {
      fact.finish = JoinText(m_tokens, start_end + 1, close);
      // (the sign of an operand changes what operators compute; the engine
      // names signed values only through the plugin)
      fact.finish_known = ConstantTokens(start_end + 1, close, "", fact.constants) &&
                          (m_context.runs_initial_loops || close == start_end + 2);
    }
    // The placeholder file replaces the first file token and the rest of the file's tokens are
    // erased, so a file argument of five tokens loses four.
    call[2] = MakeToken(VT_STRING, "\"" + m_context.placeholder_data_file + "\"", At(i));
    call.erase(call.begin() + 3, call.begin() + 3 + long(comma - (i + 2) - 1));
    // The marker number counts on from first_marker by the number of calls recorded so far.
    ELAB_TOKEN directive = EngineMarkerDirective(fact.linefile, m_context.first_marker + m_facts.readmems.size());
    if (anchored) {
      edits.Replace(i, close + 2, AnchoredCall(std::move(directive), std::move(call), memory));
    } else {
      // Without an anchor, the call without its semicolon is replaced by the directive followed by
      // the call's tokens, which carry no source line.
      for (ELAB_TOKEN& token : call) token.linefile = 0;
      call.insert(call.begin(), std::move(directive));
      edits.Replace(i, close + 1, std::move(call));
    }
    // marked is shared by all the calls of this pass.
    MarkPlaceholderMemory(fact.memory, marked, edits);
    m_facts.readmems.push_back(std::move(fact));
    i = close;
  }
  ApplyEdits(edits);
}

void LOWERING::RenameUnits() {
  const size_t keyword = UnitKeyword();
  // The unit's name comes after the keyword and any lifetime.
  size_t name = keyword + 1;
  while (name < Size() && (At(name).Is(VK_STATIC) || At(name).Is(VK_AUTOMATIC))) ++name;
  // Renamed to the engine's name, escaped where needed.
  if (name < Size() && At(name).text != m_context.engine_name) Changed(name).text = EscapedName(m_context.engine_name);
  if (!m_context.renames || m_context.renames->empty()) return;
  for (size_t i = BodyStart(); i + 1 < Size(); ++i) {
    if (!IsIdentifier(At(i))) continue;
    auto found = m_context.renames->find(At(i).text);
    if (found == m_context.renames->end()) continue;
    // Only instantiations (u #(, u i ( or u i [) and scope references u:: are renamed; other uses
    // of the name stay.
    const bool instantiation = At(i + 1).Is(VT_HASH) || (IsIdentifier(At(i + 1)) && i + 2 < Size() &&
                                                         (At(i + 2).Is(VT_LPAREN) || At(i + 2).Is(VT_LBRACKET)));
    const bool scope = At(i + 1).Is(VT_SCOPE);
    if (instantiation || scope) Changed(i).text = EscapedName(found->second);
  }
}

bool LOWERING::StartsInstantiation(size_t i) const {
  // A type name opens a declaration, not an instance.
  if (!IsIdentifier(At(i)) || i + 2 >= Size() || IsTypeName(At(i).text)) return false;
  if (i > 0) {
    const unsigned before = At(i - 1).kind;
    const bool after_label = before == VT_IDENTIFIER && i >= 3 && At(i - 2).Is(VT_COLON) &&
                             (At(i - 3).Is(VK_BEGIN) || At(i - 3).Is(VK_END));  // begin : name
    // Otherwise the name must open an item: after ';', begin, end, ')', else, ':', generate, an
    // attribute or endcase, or after a block label.
    if (!after_label && !(before == VT_SEMI || before == VK_BEGIN || before == VK_END || before == VT_RPAREN || before == VK_ELSE ||
          before == VT_COLON || before == VK_GENERATE || before == ELAB_ATTRIBUTE || before == VK_ENDCASE))
      return false;
    if (before == VT_COLON && i > 1 &&
        (IsIdentifier(At(i - 2)) || At(i - 2).Is(VK_BEGIN) || At(i - 2).Is(VK_END) || At(i - 2).Is(VK_FORK)))
      return false;  // a label
  }
  if (At(i + 1).Is(VT_HASH)) return true;
  // u #(...) is an instantiation; without parameters it is u i ( or an instance array u i [.
  return IsIdentifier(At(i + 1)) && (At(i + 2).Is(VT_LPAREN) || At(i + 2).Is(VT_LBRACKET));
}

void LOWERING::ForEachInstance(const std::function<void(const std::string& unit, size_t open, size_t close)>& visit) const {
  for (size_t i = BodyStart(); i + 2 < Size(); ++i) {
    if (!StartsInstantiation(i)) continue;
    // The parameter group is skipped to reach the first instance's name.
    size_t at = At(i + 1).Is(VT_HASH) ? SkipGroup(m_tokens, i + 2) : i + 1;
    const size_t semi = FindAtDepth0(m_tokens, at, VT_SEMI);
    // Each instance: its name, an array range, its connections.
    while (at + 1 < semi) {
      size_t open = at + 1;
      while (open < semi && At(open).Is(VT_LBRACKET)) open = SkipGroup(m_tokens, open);
      if (open >= semi || !At(open).Is(VT_LPAREN)) break;
      const size_t close = SkipGroup(m_tokens, open) - 1;
      visit(At(i).text, open, close);
      // close+1 is the comma and close+2 the next instance's name, after which the search for its
      // '(' starts.
      at = close + 2;  // past the comma before the next instance
    }
    // The whole statement is handled, and the loop goes on after its semicolon.
    i = semi;
  }
}

void LOWERING::NamePositionalConnections() {
  if (!m_context.ports_of) return;
  TOKEN_EDITS edits;
  ForEachInstance([&](const std::string& unit, size_t open, size_t close) {
    const UNIT_PORTS* ports = m_context.ports_of(unit);
    // Only instances of units with interface ports, with a non-empty positional list, get named
    // connections.
    if (!ports || !ports->interfaces || close <= open + 1 || At(open + 1).Is(VT_DOT) || At(open + 1).Is(VT_DOT_STAR))
      return;
    std::string named;
    size_t n = 0;
    // Connections pair with ports by position: u i(x, y) with ports a, b becomes .a(x), .b(y), and
    // an empty position gives an empty connection.
    for (size_t from = open + 1; from <= close && n < ports->names.size(); ++n) {
      const size_t comma = std::min(FindAtDepth0(m_tokens, from, VT_COMMA, close), close);
      named += (n ? ", ." : ".") + EscapedName(ports->names[n]) + "(" + JoinText(m_tokens, from, comma) + ")";
      from = comma + 1;
    }
    // The whole list is replaced by the named text.
    edits.Replace(open + 1, close, MakeTokens(named, m_context.dialect, At(open + 1)));
  });
  ApplyEdits(edits);
}

void LOWERING::KeepInstances() {
  TOKEN_EDITS edits;
  for (size_t i = BodyStart(); i < Size(); ++i)
    if (StartsInstantiation(i) && !(m_context.interfaces && m_context.interfaces->count(At(i).text)))
      edits.Insert(i, {MakeToken(ELAB_ATTRIBUTE, kKeepInstance, At(i))});
  ApplyEdits(edits);
}

std::string LOWERING::EscapedName(const std::string& name) {
  // Any character other than letters, digits, _ and $ makes the name an escaped identifier: a.b
  // becomes \a.b.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return "\\" + name;
  return name;
}

// The mark covers every name of the declaration; on a net, a port or a
// continuously assigned variable the engine's extraction stops on an
// assertion, and none of them can be a state register anyway. One pass for
// all the statements: a pass per statement made a unit of many state
// registers quadratic.
void LOWERING::KeepStatementsOfVariablesOnly(std::set<size_t>& statements) const {
  // ports holds every port name, and assigned holds every name right after assign.
  std::unordered_set<std::string> ports, assigned;
  for (const DECLARATOR& declarator : m_declarators)
    if (declarator.port) ports.insert(declarator.name);
  for (size_t i = 0; i + 1 < Size(); ++i)
    if (At(i).Is(VK_ASSIGN) && IsIdentifier(At(i + 1))) assigned.insert(At(i + 1).text);
  auto holds_a_net = [this](const DECLARATOR& declarator) {
    for (size_t k = declarator.base; k < declarator.type_to; ++k)
      if (among(At(k).kind, veri_classes::kNetTypes)) return true;
    return false;
  };
  for (const DECLARATOR& declarator : m_declarators) {
    if (!statements.count(declarator.base)) continue;
    // A statement is dropped when any declarator at its position is a port, bears a port's name,
    // is continuously assigned, or has a net type.
    if (declarator.port || ports.count(declarator.name) || assigned.count(declarator.name) || holds_a_net(declarator))
      statements.erase(declarator.base);
  }
}

void LOWERING::MarkStateRegisters() {
  Rescan();  // the declarations' positions after the rewrites
  std::unordered_set<std::string> candidates;
  // The candidates are enum variables and bare names selected by case, casez or casex.
  for (const auto& [name, fact] : m_facts.enum_variables) candidates.insert(name);
  for (size_t i = 0; i + 3 < Size(); ++i)
    if ((At(i).Is(VK_CASE) || At(i).Is(VK_CASEZ) || At(i).Is(VK_CASEX)) && At(i + 1).Is(VT_LPAREN) &&
        IsIdentifier(At(i + 2)) && At(i + 3).Is(VT_RPAREN))
      candidates.insert(At(i + 2).text);
  // Each candidate's last declaration.
  std::unordered_map<std::string, size_t> statement_of;
  // Later declarators overwrite earlier ones, so each name marks its last declaration.
  for (const DECLARATOR& d : m_declarators)
    if (candidates.count(d.name)) statement_of[d.name] = d.base;
  // A std::set merges names declared in one statement and puts the statements in order.
  std::set<size_t> statements;
  for (const auto& [name, at] : statement_of) statements.insert(at);
  KeepStatementsOfVariablesOnly(statements);
  TOKEN_EDITS edits;
  for (size_t at : statements) {
    // The engine takes no attribute in front of "enum": an enumeration
    // declared with its variables gets a type name first.
    const size_t brace = At(at).Is(VK_ENUM) ? FindAtDepth0(m_tokens, at, VT_LBRACE) : Size();
    if (brace < Size()) {
      const size_t type_end = SkipGroup(m_tokens, brace);
      // The typedef's name is made from the statement's position, so each one is distinct; the
      // enum body in the statement is replaced by that name.
      const std::string name = "kovane_enum_" + std::to_string(at);
      ELAB_TOKENS typedef_tokens{MakeToken(VK_TYPEDEF, "typedef", At(at))};
      typedef_tokens.insert(typedef_tokens.end(), m_tokens.begin() + long(at), m_tokens.begin() + long(type_end));
      typedef_tokens.push_back(MakeToken(VT_IDENTIFIER, name, At(at)));
      typedef_tokens.push_back(MakeToken(VT_SEMI, ";", At(at)));
      edits.Insert(at, std::move(typedef_tokens));
      edits.Insert(at, {MakeToken(ELAB_ATTRIBUTE, "(* fsm_encoding = \"auto\" *)", At(at))});
      edits.Replace(at, type_end, {MakeToken(VT_IDENTIFIER, name, At(at))});
      continue;
    }
    // Any other statement just takes the attribute in front.
    edits.Insert(at, {MakeToken(ELAB_ATTRIBUTE, "(* fsm_encoding = \"auto\" *)", At(at))});
  }
  ApplyEdits(edits);
}


std::string UNIT_FACTS::ProcessAt(linefile_type linefile) const {
  // The first process in the same file whose lines include the given line; the result is
  // "file:line" of its start, or empty when there is none.
  for (const auto& [first, last] : processes)
    if (FileIndexOf(first) == FileIndexOf(linefile) && LineOf(first) <= LineOf(linefile) &&
        LineOf(linefile) <= LineOf(last)) {
      const char* file = SourceFileTable::FileName(first);
      return std::string(file ? file : "") + ":" + std::to_string(LineOf(first));
    }
  return {};
}

bool LowerUnit(const VeriModule& unit, ELAB_TOKENS& tokens, const LOWERING_CONTEXT& context, UNIT_FACTS& facts) {
  LOWERING lowering(unit, tokens, context, facts);
  // The unit's tokens are rewritten in place; false when a pass refused the unit.
  return lowering.Run();
}

void LowerUnitScopeTypedef(const VeriModule& unit, ELAB_TOKENS& tokens, const LOWERING_CONTEXT& context,
                           TYPEDEFS& typedefs) {
  // The facts gathered here are discarded; only the typedefs are kept.
  UNIT_FACTS facts;
  LOWERING lowering(unit, tokens, context, facts);
  lowering.RunUnitScopeTypedef(typedefs);
}

}  // namespace Verific
