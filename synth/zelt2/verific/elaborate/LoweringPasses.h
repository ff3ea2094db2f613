// The passes that lower one unit's tokens (UnitLowering.h), shared by the
// files that implement them: items and imports (UnitLowering.cpp), types in
// expressions and assignment patterns (LoweringTypes.cpp), statements and
// operators (LoweringStatements.cpp).
#pragma once

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/elaborate/TokenScan.h"
#include "verific/elaborate/UnitLowering.h"

namespace Verific {

inline constexpr unsigned kTypeKeywords[] = {
    VK_LOGIC,   VK_REG,     VK_BIT,      VK_BYTE,      VK_INT,       VK_INTEGER, VK_SHORTINT, VK_LONGINT,
    VK_TIME,    VK_REAL,    VK_REALTIME, VK_SHORTREAL, VK_STRING,    VK_WIRE,    VK_TRI,      VK_TRI0,
    VK_TRI1,    VK_WAND,    VK_WOR,      VK_TRIAND,    VK_TRIOR,     VK_TRIREG,  VK_SUPPLY0,  VK_SUPPLY1,
    VK_UWIRE,   VK_VAR,     VK_SIGNED,   VK_UNSIGNED,  VK_EVENT,     VK_CONST,   VK_STATIC,   VK_AUTOMATIC,
    VK_SCALARED, VK_VECTORED, VK_INTERCONNECT,
};

// Types a cast may name by keyword.
inline constexpr unsigned kCastKeywords[] = {VK_INT, VK_INTEGER, VK_SHORTINT, VK_LONGINT, VK_BYTE, VK_BIT, VK_LOGIC, VK_REG};
inline constexpr unsigned kRealKeywords[] = {VK_REAL, VK_REALTIME, VK_SHORTREAL};

inline constexpr unsigned kProcessKeywords[] = {VK_ALWAYS, VK_ALWAYS_FF, VK_ALWAYS_COMB, VK_ALWAYS_LATCH, VK_INITIAL,
                                         VK_FINAL};

// End keywords whose ": label" the engine refuses; "end : label" it takes.
inline constexpr unsigned kLabelledEnds[] = {VK_ENDMODULE, VK_ENDFUNCTION, VK_ENDTASK,    VK_ENDINTERFACE, VK_ENDPACKAGE,
                                      VK_ENDPROGRAM, VK_ENDCLASS,   VK_ENDGENERATE, VK_ENDCASE,      VK_ENDCHECKER};

inline constexpr unsigned kUnitEnds[] = {VK_ENDMODULE, VK_ENDINTERFACE, VK_ENDPACKAGE, VK_ENDPROGRAM, VK_ENDCHECKER};

inline constexpr const char* kKeepInstance = "(* keep = \"kovane-kept-instance\" *)";

template <size_t N>
inline bool among(unsigned kind, const unsigned (&kinds)[N]) {
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// The braces of a type written out, stepped through a token at a time:
// whether the innermost open one holds a struct's or union's members or an
// enumeration's literals (not a concatenation or a pattern). There a name
// followed by ; , = } or [ is declared, not used.
class TYPE_BODIES {
 public:
  void Step(const ELAB_TOKEN& token) {
    if (token.Is(VK_STRUCT) || token.Is(VK_UNION) || token.Is(VK_ENUM)) m_pending = true;
    if (token.Is(VT_LBRACE) || token.Is(VT_APOS_LBRACE)) {
      m_open.push_back(m_pending && token.Is(VT_LBRACE));
      m_pending = false;
    } else if (token.Is(VT_RBRACE) && !m_open.empty()) {
      m_open.pop_back();
    }
  }
  bool Declares(const ELAB_TOKENS& tokens, size_t k, size_t to) const {
    if (m_open.empty() || !m_open.back() || k + 1 >= to) return false;
    const unsigned next = tokens[k + 1].kind;
    return next == VT_SEMI || next == VT_COMMA || next == VT_ASSIGN_OP || next == VT_RBRACE || next == VT_LBRACKET;
  }

 private:
  std::vector<bool> m_open;
  bool m_pending = false;
};

inline bool is_direction(unsigned kind) { return kind == VK_INPUT || kind == VK_OUTPUT || kind == VK_INOUT || kind == VK_REF; }
inline bool is_parameter_keyword(unsigned kind) { return kind == VK_PARAMETER || kind == VK_LOCALPARAM || kind == VK_SPECPARAM; }

// Data types as token lists: where the packed dimensions start, a bare type
// name's definition, a struct's members, an array's element.
size_t TypeHeadEnd(const ELAB_TOKENS& type);
// Past the packed dimensions written right after a type name at `at`.
size_t DimensionsEnd(const ELAB_TOKENS& tokens, size_t at, size_t to);
// A named type written out as its definition where its use adds packed
// dimensions ([from, to) of `tokens`): those are the outer ones, so they go
// after the definition's base, before its own dimensions.
ELAB_TOKENS WithOuterDimensions(const ELAB_TOKENS& definition, const ELAB_TOKENS& tokens, size_t from, size_t to);
// A packed array of a named signed type has signed elements and is unsigned
// as a whole, which no written-out type says: whether the definition is one
// such (its base is declared signed).
bool SignedBase(const ELAB_TOKENS& definition);
inline constexpr const char* kSignedElements = "packed dimensions over a signed type that the kit writes out";
ELAB_TOKENS ResolvedType(ELAB_TOKENS type, const TYPE_WIDTHS& widths);
struct TYPE_MEMBER {
  std::string name;
  ELAB_TOKENS type;
};
std::vector<TYPE_MEMBER> TypeMembers(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths);
struct ARRAY_DIMENSION {
  std::string left, right, count;  // expressions
};
bool ArrayElement(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths, ELAB_TOKENS& element, ARRAY_DIMENSION& dimension);

class LOWERING {
 public:
  LOWERING(const VeriModule& unit, ELAB_TOKENS& tokens, const LOWERING_CONTEXT& context, UNIT_FACTS& facts)
      : m_unit(unit), m_tokens(tokens), m_context(context), m_facts(facts) {}

  bool Run();
  // A typedef of the compilation unit (the tokens hold only it): imported
  // names qualified, other packages' types in its members written out; its
  // definition as written goes to `typedefs`.
  void RunUnitScopeTypedef(TYPEDEFS& typedefs);

 private:
  // Where each declarator stands, for the rewrites of declarations.
  struct DECLARATOR {
    std::string name;
    size_t base;         // the declaration's first token
    size_t type_from;    // its data type
    size_t type_to;      // past the type's packed dimensions
    size_t name_at;
    size_t unpacked_to;  // past the name's unpacked dimensions
    size_t end;          // the comma or semicolon (or closing parenthesis) after it
    bool port_list;      // in the unit's header
    bool port;
    bool parameter;
    bool in_subroutine;
    bool in_block;  // in a generate block
    size_t subroutine;  // the first token of its function or task (SIZE_MAX: none)
    size_t block;       // the "begin" of its innermost generate block (SIZE_MAX: none)
  };
  // A function's or task's own objects are told apart from the unit's and
  // from other subroutines' objects of the same name: name@subroutine; so
  // are a generate block's: name@b<its begin>.
  static std::string ObjectKey(const DECLARATOR& d) {
    if (d.subroutine != SIZE_MAX) return d.name + "@" + std::to_string(d.subroutine);
    return d.block == SIZE_MAX ? d.name : BlockKey(d.name, d.block);
  }
  static std::string BlockKey(const std::string& name, size_t begin) { return name + "@b" + std::to_string(begin); }
  // The key of the object a name at `at` refers to.
  std::string ObjectKeyAt(size_t at) const;

  const ELAB_TOKEN& At(size_t i) const { return m_tokens[i]; }
  size_t Size() const { return m_tokens.size(); }
  // Every change of the tokens is counted, so that a scan of tokens that
  // have not changed since the last one is not made again.
  void ApplyEdits(TOKEN_EDITS& edits) {
    if (!edits.Empty()) ++m_token_changes;
    edits.Apply(m_tokens);
  }
  ELAB_TOKEN& Changed(size_t i) {
    ++m_token_changes;
    return m_tokens[i];
  }

  // Index of the unit keyword (after leading attributes).
  size_t UnitKeyword() const;
  // Index just past the header's semicolon.
  size_t BodyStart() const;
  void DropEndLabels();
  void WriteOutHeaderKeywords();
  // first: the keyword of a typed first item without one, VK_PARAMETER or
  // VK_INPUT (VT_EOF: none).
  void WriteOutInheritedKeywords(size_t open, bool (*leads)(unsigned kind), unsigned first,
                                 TOKEN_EDITS& edits) const;
  void WriteOutInheritedInterfaces(size_t open, TOKEN_EDITS& edits) const;
  bool IsPackageType(const std::string& package, const std::string& name) const;
  void DropIfQualifiers();
  void DropLifetimes();
  void DropOutputTasks();
  // Immediate and concurrent assertions, properties, sequences and clocking
  // blocks (LoweringAssertions.cpp).
  void DropAssertions();
  // Class declarations and forward declarations (LoweringAssertions.cpp).
  void DropClasses();
  // Final procedures, with the attributes in front (LoweringAssertions.cpp).
  void DropFinalProcedures();
  // $fatal, $error, $warning and $info outside assertions (LoweringAssertions.cpp).
  void HoistParameterChecks();
  void LowerSeverityTasks();
  // $random, $urandom and plusargs queries (LoweringAssertions.cpp).
  void LowerSimulationCalls();
  void HoistLocalTypedefs();
  // import p::*; and import p::name; go; the names they bring are written
  // p::name wherever the unit uses them without declaring them itself.
  void ResolveImports();
  // export p::name; export p::*; export *::*; go: the package records the
  // names it passes on, and pkg::name of a name pkg exports becomes the
  // declaring package's name.
  void RecordExports(const std::vector<std::pair<std::string, std::string>>& exports,
                     const std::vector<std::pair<std::string, std::string>>& imports);
  void ResolveExportedNames();
  // $unit::name, which the engine cannot read: the plain name, or where the
  // unit declares that name itself, the compilation unit's parameter value.
  void ResolveUnitScopeNames();
  const std::string* ImportedFrom(const std::vector<std::pair<std::string, std::string>>& imports,
                                  const std::string& name) const;
  // The package that declares name, where package declares or exports it.
  const std::string* DeclaringPackage(const std::string& package, const std::string& name) const;
  // Names the unit declares itself: its ports, parameters, and every name a
  // declaration, typedef, function, task or genvar statement introduces;
  // scope_only: not the names inside functions and tasks.
  std::unordered_set<std::string> LocalNames(bool scope_only = false) const;
  bool IsTypeName(const std::string& name) const;
  // A declaration starts here: a direction, a parameter keyword, a data or
  // net type keyword, an enum/struct type, or a type name followed by a name.
  bool StartsDeclaration(size_t i) const;
  // The statement's end (its semicolon), or in a port or parameter list the
  // next comma or the list's closing parenthesis.
  size_t DeclarationEnd(size_t i) const;
  // Declarator names in [i, end): names followed by ; , = [ ) at depth 0,
  // after the type.
  std::vector<std::string> DeclaredNames(size_t i, size_t end) const;
  // Walks the unit's items: processes, declarations and typedefs become
  // facts; generate constructs are walked through.
  void ScanItems();
  // Ports declared in the header's port list.
  void ScanHeaderPorts();
  // One declaration: the type part from `base`, the declarators from
  // `names_from` (they differ where a port list continues an earlier type).
  void ScanDeclaration(size_t base, size_t end, size_t names_from, bool port_list = false, bool argument = false);
  // Whether the unit's own scope has declared the name so far in this scan.
  bool UnitDeclares(const std::string& name);
  void ScanPortList(size_t open, bool arguments = false);
  size_t ScanSubroutine(size_t at);
  size_t ScanTypedef(size_t i);
  // The name of the typedef at i (Size() if none).
  size_t TypedefNameAt(size_t i) const;
  // enum [base] { A [= v], ... }: the literals and their values.
  size_t ScanEnum(size_t at, const std::string& name);
  size_t PackageEnum(const std::string& package, const std::string& type);
  unsigned EnumWidth(size_t from, size_t to) const;
  bool IsMemory(const std::string& name) const;
  // mem[...] = value inside a process: a write by blocking assignment.
  void CollectBlockingWrites(size_t from, size_t to);
  // A package's names: declarators, typedef names, enumeration literals,
  // functions and tasks.
  void CollectPackageScope();
  TYPE_WIDTHS Widths() const;
  std::string FoldedBound(const ELAB_TOKENS& tokens, size_t from, size_t to) const;
  bool SubstitutedConstants(const ELAB_TOKENS& tokens, size_t from, size_t to, std::string& text,
                            unsigned depth) const;
  // Where a data type stands in an expression the engine cannot read it:
  // casts to a typedef or an integer type become casts to its width (signed
  // where the type is), signed'(x) becomes $signed(x), and $bits of a type
  // its width.
  void RewriteTypeExpressions();
  // Fill literals ('1, 'x, 'z) in the forms the engine widens right
  // (LoweringFills.cpp).
  void SizeFillLiterals();
  void SizeFillOverrides(const std::function<void(size_t at)>& fill_whole);
  void SizeFillArguments(const std::function<void(size_t at)>& fill_whole);
  bool IsTypeAt(const TYPE_WIDTHS& widths, size_t at, size_t& type_from) const;
  void RewriteCast(const TYPE_WIDTHS& widths, size_t open, TOKEN_EDITS& edits);
  // Casts the engine has no form for: to a real type, const, string.
  bool RewriteOtherCast(size_t open, TOKEN_EDITS& edits);
  // Whether the value of [from, to) is real: a real literal, object, cast or
  // math function outside indices, calls and integral casts.
  bool IsRealOperand(size_t from, size_t to) const;
  // Integral casts of a real operand round it.
  void MarkRounding(size_t open, size_t close, TOKEN_EDITS& edits);
  void ExpandRounding();
  void RewriteBits(const TYPE_WIDTHS& widths, size_t open, TOKEN_EDITS& edits);
  void RewriteMemberBits(const TYPE_WIDTHS& widths, size_t open, size_t close, TOKEN_EDITS& edits) const;
  static ELAB_TOKENS FullType(const ELAB_TOKENS& type, const ELAB_TOKENS& unpacked);
  // Packed arrays of more than one dimension, arrays of structs, and
  // unpacked arrays the engine cannot keep as memories (ports, parameters,
  // arrays used whole) become vectors; selections of them become
  // part-selects of the vector.
  void FlattenArrays();
  // The engine reads no parameter of a struct type in an interface: such a
  // parameter becomes a vector, and its members part-selects of it.
  void FlattenInterfaceStructParameters();
  bool NeedsFlattening(const DECLARATOR& declarator, const TYPE_WIDTHS& widths);
  bool HasVectorMemberStruct(const ELAB_TOKENS& type, const TYPE_WIDTHS& widths) const;
  bool UsedWhole(const std::string& name, size_t declared_at, unsigned dimensions) const;
  std::unordered_set<std::string> WildcardConnectedNames() const;
  void RewriteDeclaration(const std::vector<const DECLARATOR*>& group, const TYPE_WIDTHS& widths, TOKEN_EDITS& edits);
  // The selections after a flattened object (from `after`) as one
  // part-select of its vector named prefix; end is set past them.
  // signed_member: whether the selection ends at a struct member declared
  // signed (a part-select of the vector is unsigned).
  std::string SelectionText(size_t after, const std::string& prefix, const OBJECT_TYPE& object,
                            const TYPE_WIDTHS& widths, size_t& end, bool* signed_member = nullptr) const;
  // Whether the selection [at, end) is read, not written (an assignment's
  // target, a port connection, a concatenation that may be one).
  bool IsReadSelection(size_t at, size_t end) const;
  // An index as the offset's arithmetic reads it in its own width.
  std::string IndexText(size_t from, size_t to, const TYPE_WIDTHS& widths) const;
  // A flattened object named at `at` (pkg::name included) and its type;
  // false for anything else.
  bool FlatObjectAt(size_t at, size_t& after, std::string& prefix, const OBJECT_TYPE*& object) const;
  ELAB_TOKENS Qualified(const ELAB_TOKENS& tokens, const PACKAGE_SCOPE& scope) const;
  void ExportFlatObjects();
  // Interface members (LoweringInterfaces.cpp): which of an interface's
  // objects become vectors, their types for the users, and in a user, the
  // interface ports and instances whose flattened members it selects.
  bool IsInterfaceMember(const DECLARATOR& d) const;
  bool FlattensAsInterfaceMember(const DECLARATOR& d, bool is_struct);
  ELAB_TOKENS InterfaceTerms(const ELAB_TOKENS& tokens, std::string* parameter, unsigned depth = 0) const;
  void ExportInterfaceMembers();
  void CollectInterfaceObjects();
  // The flattened interface member named at `at` ("port.member"), or null.
  const OBJECT_TYPE* InterfaceMemberAt(size_t at) const;
  void QualifySubroutineBodies(const PACKAGE_SCOPE& scope);
  void CollectPackageConstants(PACKAGE_SCOPE& scope) const;
  void CollectEnumConstants(const ELAB_TOKENS& type, unsigned width, PACKAGE_SCOPE& scope) const;
  void InlineForeignConstants();
  std::string VectorOfType(size_t from, size_t to) const;
  void Rescan();
  std::string RewrittenText(size_t from, size_t to, const TYPE_WIDTHS& widths) const;
  void LocalizeMemberTypes();
  void WriteOutInterfaceTypedefs();
  // Statements and operators (LoweringStatements.cpp).
  size_t OperandStart(size_t at) const;
  size_t PrimaryStart(size_t at) const;
  void RewriteInside();
  void RewriteInterfaceCases();
  void LowerBreaks();
  // Which declarations keep their values, which are static, and how a
  // refusal ends ("... that its process writes").
  struct INITIAL_VALUES {
    std::function<bool(size_t)> keeps, is_static;
    const char* refusal;
  };
  bool MoveInitialValues(size_t k, size_t end, const INITIAL_VALUES& rule, TOKEN_EDITS& edits);
  void MoveSubroutineInitialValues();
  void MoveBlockInitialValues();
  void LowerEnumMethods();
  void NameParameterEnums();
  // Whether [from, to) assigns the name (or a part of it).
  bool WrittenIn(const std::string& name, size_t from, size_t to) const;
  void RewriteForeach();
  // A loop's step ++i or --i becomes i++ or i--, the form the engine reads
  // in generate loops; so does a statement ++x; or --x;, which it refuses.
  void RewritePrefixSteps();
  void MoveEnumInitialValues();
  // Type parameters (LoweringTypeParameters.cpp): this unit's bound to the
  // variant's types, and the types this unit's instances give turned into
  // variants of the units they instantiate.
  void BindTypeParameters();
  bool MovePortDeclarations(size_t open, size_t close, ELAB_TOKENS& names, ELAB_TOKENS& declarations);
  ELAB_TOKENS KeptHeaderParameters(size_t from, size_t to, const std::function<bool(size_t)>& composite,
                                   ELAB_TOKENS& moved) const;
  void WriteOutTypeAliases();
  void RewriteTypeArguments();
  void DropTypeArguments(size_t i, TOKEN_EDITS& edits) const;
  // signed_elements: set when it writes out a signed type with dimensions
  // of its own.
  std::string TypeArgumentText(size_t from, size_t to, std::vector<std::string>& values, bool& signed_elements) const;
  std::string PlaceholderValue(const std::string& name) const;
  bool TypeDimensions(const TYPE_WIDTHS& widths, const ELAB_TOKENS& type,
                      std::vector<std::pair<std::string, std::string>>& out, unsigned depth = 0) const;
  void WriteOutEnumBase(const TYPE_WIDTHS& widths, size_t i, TOKEN_EDITS& edits) const;
  void RewriteCaseInside(size_t keyword, size_t inside, TOKEN_EDITS& edits);
  void RewriteVoidFunctions();
  void RewriteReturns();
  // Calls of functions in parameter values (LoweringConstantCalls.cpp): the
  // kit computes those it can; in a package, where the engine calls no
  // other package's function, any other such call is a kit error naming it.
  void KeepFunctions();
  void EvaluateParameterCalls();
  void KeepOwnConstants(size_t keyword, size_t end);
  void EvaluateCallsIn(size_t from, size_t to, TOKEN_EDITS& edits);
  // The scope of unqualified names: the package's name, "" in a module.
  std::string OwnScope() const;
  const ELAB_TOKENS* FunctionOf(const std::string& package, const std::string& name) const;
  std::string ConstantOf(const std::string& package, const std::string& name) const;
  void RewriteStreams();
  std::string StreamOperandWidth(size_t from, size_t to, const TYPE_WIDTHS& widths) const;
  void RelaxCombinationalCalls();
  // Calls that name their arguments (.name(value)) pass them in order, and
  // arguments left out take their defaults, which leave the declarations.
  void RewriteNamedArguments();
  // Assignment patterns become concatenations of the target's fields or
  // elements, each sized to its type; the target's type comes from a cast
  // ("type'{...}") or from what the pattern is assigned to.
  void RewritePatterns();
  bool PatternTarget(size_t open, const TYPE_WIDTHS& widths, size_t& from, ELAB_TOKENS& type) const;
  bool LvalueType(size_t from, size_t to, const TYPE_WIDTHS& widths, ELAB_TOKENS& type) const;
  std::string PatternText(size_t open, const ELAB_TOKENS* type, const TYPE_WIDTHS& widths);
  std::string SizedValue(size_t from, size_t to, const ELAB_TOKENS* type, const TYPE_WIDTHS& widths);
  void Refuse(const std::string& what, linefile_type linefile);
  // Long chains of one associative operator become balanced trees of
  // parentheses; an expression the engine would still nest too deep is
  // refused (LoweringChains.cpp).
  struct CHAIN_OPERATOR {
    size_t at;
    unsigned kind;
    unsigned precedence;
  };
  struct CHAIN_STATE {
    TOKEN_EDITS edits;
    bool refused = false;
  };
  void BalanceLongChains();
  void BalanceSegment(size_t from, size_t to, size_t outer, unsigned depth, CHAIN_STATE& state);
  size_t BalanceChains(size_t from, size_t to, const std::vector<CHAIN_OPERATOR>& operators, size_t lo, size_t hi,
                       CHAIN_STATE& state);
  size_t BalanceRun(size_t from, size_t to, const std::vector<CHAIN_OPERATOR>& operators, const std::vector<size_t>& run,
                    CHAIN_STATE& state);
  size_t GroupNesting(size_t at) const;
  void Deepest(size_t levels, size_t at, CHAIN_STATE& state);
  // $readmemh("file", mem ...): the file is the kit's private copy; a file
  // that only the parameters name is resolved per instance by the kit.
  void RewriteReadmems();
  bool SetAfterCallIntoRegisters(const std::string& memory, size_t from, size_t to) const;
  bool MadeRegisters(const std::string& memory) const;
  ELAB_TOKENS AnchoredCall(ELAB_TOKEN directive, ELAB_TOKENS call, const std::string& memory) const;
  bool IndexedPastEngineReadmem(const std::string& memory) const;
  // Initial blocks that fill a memory by a counted loop the kit can run
  // itself (LoweringInitialLoops.cpp) leave the engine's text; the memory
  // is filled per instance as a $readmem of a file the instance names is.
  void LowerInitialLoops();
  // Localparams an expression names (READMEM_FACT::constants).
  using CONSTANT_NAMES = std::vector<std::pair<std::string, std::string>>;
  bool InitialLoop(size_t keyword, size_t end, READMEM_FACT& fact) const;
  bool LoopVariableFree(const std::string& variable, size_t keyword, size_t end) const;
  const DECLARATOR* UnitConstant(const std::string& name) const;
  bool KnownConstant(const DECLARATOR& d, CONSTANT_NAMES& localparams, unsigned depth) const;
  bool ConstantTokens(size_t from, size_t to, const std::string& variable, CONSTANT_NAMES& localparams,
                      unsigned depth = 0) const;
  bool WordOperandsFit(size_t from, size_t to, const DECLARATOR& memory) const;
  const DECLARATOR* LoopMemory(const std::string& name) const;
  bool KeptMemory(const DECLARATOR& memory, size_t keyword, size_t end) const;
  void NamesReadInInitial(size_t keyword, size_t end, std::unordered_set<std::string>& names) const;
  void MarkPlaceholderMemory(const std::string& name, std::unordered_set<size_t>& marked, TOKEN_EDITS& edits) const;
  // The engine's names of this unit and of the units it instantiates.
  void RenameUnits();
  // An instantiation starts at i: a unit name followed by parameters, or by
  // an instance name and its connections (or its array range).
  bool StartsInstantiation(size_t i) const;
  // Instances stay in the netlist even when nothing reads their outputs:
  // the engine's clean-up would drop them otherwise. The mark does not reach
  // the netlist.
  void KeepInstances();
  // Each instance of the unit's instantiations: the unit it instantiates and
  // the parentheses of its connections.
  void ForEachInstance(const std::function<void(const std::string& unit, size_t open, size_t close)>& visit) const;
  // An instance of a unit with interface ports connects its ports by name.
  void NamePositionalConnections();
  void DropModportSelections();
  void SplitModportDeclarations();
  void AddSpareInterfaceInstances();
  void WidenPassedModportPorts();
  static std::string EscapedName(const std::string& name);
  // State-register candidates (variables a case statement selects on, and
  // variables of an enumeration type) get the engine's state-machine mark
  // in front of their declaration.
  void MarkStateRegisters();
  void KeepStatementsOfVariablesOnly(std::set<size_t>& statements) const;

  const VeriModule& m_unit;
  ELAB_TOKENS& m_tokens;
  const LOWERING_CONTEXT& m_context;
  UNIT_FACTS& m_facts;
  bool m_ok = true;
  std::unordered_set<std::string> m_local_types;
  TYPEDEFS m_typedefs;
  std::unordered_map<std::string, size_t> m_enum_types;  // typedef name -> enum fact
  std::unordered_map<std::string, OBJECT_TYPE> m_types;  // declared name -> its type
  std::vector<DECLARATOR> m_declarators;
  // Functions and tasks by name: their arguments in order, with default values.
  std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> m_subroutines;
  std::unordered_map<std::string, ELAB_TOKENS> m_functions;  // the unit's own, as written
  std::unordered_map<std::string, std::string> m_own_constants;  // a package's parameters so far, as written
  bool m_rescan = false;  // scanning again after rewrites: positions only, no facts
  size_t m_token_changes = 0;
  // The count of changes the declarations were last scanned at, while the
  // scan met no new type name (SIZE_MAX: scan again).
  size_t m_scanned_changes = SIZE_MAX;
  bool m_in_subroutine = false;
  size_t m_subroutine_at = SIZE_MAX;
  // The functions and tasks in the tokens being flattened: first and end.
  std::vector<std::pair<size_t, size_t>> m_subroutine_ranges;
  // The generate blocks around the items scanned: their "begin"s, innermost
  // last; and every block's end by its begin.
  std::vector<size_t> m_open_blocks;
  std::unordered_map<size_t, size_t> m_block_end;
  // Names a generate block declares -> those blocks' begins, in order.
  std::unordered_map<std::string, std::vector<size_t>> m_block_objects;
  // Names the unit's own scope declares, gathered from m_declarators only
  // when an inner scope declares a name (most units have no inner one).
  std::unordered_set<std::string> m_unit_objects;
  size_t m_unit_objects_from = 0;  // the first declarator not gathered yet
  std::unordered_set<std::string> m_flat;  // objects flattened into vectors
  std::unordered_set<std::string> m_wildcard_connected;  // names ".*" connects
  // Interface ports and instances of the unit -> their interface's members.
  std::unordered_map<std::string, const INTERFACE_SCOPE*> m_interface_objects;
  // An interface's parameters and localparams: value as written, and
  // whether an instance may override it.
  std::unordered_map<std::string, std::pair<ELAB_TOKENS, bool>> m_interface_constants;
  // Typedefs whose members of other packages' types the engine is given as
  // vectors: their definitions as written.
  std::unordered_map<std::string, ELAB_TOKENS> m_written_typedefs;

};

}  // namespace Verific
