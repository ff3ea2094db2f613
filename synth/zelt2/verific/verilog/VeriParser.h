// The Verilog and SystemVerilog parser: recursive descent over the tokens of
// the preprocessor. It keeps what analysis needs of each design unit (see
// VeriModule.h) and checks the rest of the text for syntax only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "verific/util/StackReserve.h"
#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

using VeriConnectList = std::vector<std::unique_ptr<VeriPortConnect>>;

class VeriParser {
 public:
  VeriParser(VeriLexer& lexer, KitReporter& reporter, unsigned dialect);
  ~VeriParser();
  VeriParser(const VeriParser&) = delete;
  VeriParser& operator=(const VeriParser&) = delete;

  // Parses design units up to the end of the input. Each unit parsed without
  // error is handed to on_unit, which takes it over.
  void ParseDescriptions(const std::function<void(VeriModule*)>& on_unit);
  // Parses one expression that must make up the whole input; null (with an
  // error) otherwise.
  VeriExprPtr ParseExpressionText();

  // Token indexes (counted from the first token of the input) of the unit
  // being handed to on_unit: its first token and the one after its end.
  size_t UnitFirstToken() const { return m_unit_first; }
  size_t TokensTaken() const { return Taken(); }
  // Told the token range [first, end) of each compilation-unit item (an
  // import, typedef, ... outside the units) that was read without error.
  void SetCompilationUnitItemHook(std::function<void(size_t, size_t)> hook) { m_on_item = std::move(hook); }
  // Nesting of expressions (a primary inside another: parentheses,
  // concatenations, calls, selects), statements and items; generated code
  // nests thousands deep.
  static constexpr unsigned kMaxDepth = 10000;

 private:
  struct Abort {};  // unwinds to the enclosing unit after a syntax error
  // Counts one level of real nesting; too deep, or too little stack left for
  // another level on the caller's thread, is an error.
  class DepthGuard {
   public:
    explicit DepthGuard(VeriParser& parser) : m_parser(parser) {
      if (++m_parser.m_depth > kMaxDepth || BelowStackFloor(m_parser.m_stack_floor)) {
        --m_parser.m_depth;
        m_parser.DepthError();
      }
    }
    ~DepthGuard() { --m_parser.m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    VeriParser& m_parser;
  };
  [[noreturn]] void DepthError();
  // Recursion that is no nesting of its own (operator precedence, operator
  // chains) still needs the stack.
  void CheckStack() {
    if (BelowStackFloor(m_stack_floor)) DepthError();
  }
  enum class Scope { UNIT, PACKAGE, COMPILATION_UNIT, GENERATE, FUNCTION };

  // Most of a unit's text (statements, assignments, function bodies, ...)
  // is only checked: while a KeepScope(false) lasts, expressions and
  // dimensions are parsed without making trees (their parse functions answer
  // null) and data types without their dimensions. KeepScope(true) makes
  // trees again for what is kept inside such a part.
  class KeepScope {
   public:
    KeepScope(VeriParser& parser, bool keep) : m_parser(parser), m_saved(parser.m_keep) { parser.m_keep = keep; }
    ~KeepScope() { m_parser.m_keep = m_saved; }
    KeepScope(const KeepScope&) = delete;
    KeepScope& operator=(const KeepScope&) = delete;

   private:
    VeriParser& m_parser;
    bool m_saved;
  };
  // A new expression node while trees are kept, else null.
  template <class T, class... Args>
  VeriExprPtr Node(linefile_type lf, Args&&... args) {
    if (!m_keep) return nullptr;
    return std::make_unique<T>(lf, std::forward<Args>(args)...);
  }

  // Tokens read ahead, [m_cur, m_end) of one buffer that grows as far as
  // the parser looks; taken tokens are dropped from its front when it fills.
  // The scanner fills it in runs: [m_end, m_filled) are scanned but not
  // looked at yet. By value: reading further ahead may move the tokens held.
  VeriToken Peek(size_t n = 0) {
    if (!Holds(n)) ReadAhead(n);
    return m_cur[n];
  }
  unsigned PeekKind(size_t n = 0) {
    if (!Holds(n)) ReadAhead(n);
    return m_cur[n].kind;
  }
  // Whether token n is in [m_cur, last): compared in bytes, no division.
  bool Holds(size_t n, const VeriToken* last) const {
    return n * sizeof(VeriToken) < size_t(reinterpret_cast<const char*>(last) - reinterpret_cast<const char*>(m_cur));
  }
  bool Holds(size_t n) const { return Holds(n, m_end); }
  // Makes token n the last looked at, reading tokens until the buffer holds it.
  void ReadAhead(size_t n);
  [[gnu::noinline]] void ReadMore(size_t n);
  [[gnu::noinline]] void MakeRoom();
  VeriToken Take() {
    if (m_cur == m_end) ReadAhead(0);
    return *m_cur++;
  }
  bool At(unsigned kind) { return PeekKind() == kind; }
  bool Accept(unsigned kind) {
    if (PeekKind() != kind) return false;
    Take();
    return true;
  }
  // Inline: most callers drop the token, and then no copy is made.
  VeriToken Expect(unsigned kind) {
    if (PeekKind() != kind) SyntaxError();
    return *m_cur++;  // read ahead by PeekKind
  }
  std::string ExpectIdentifier();
  std::string TakeIdentifierText();
  bool AtIdentifier() { return PeekKind() == VT_IDENTIFIER; }
  [[noreturn]] void SyntaxError(const VeriToken& at);
  [[noreturn]] void SyntaxError() { SyntaxError(Peek()); }
  size_t SkipBalancedAhead(size_t at);
  void SkipBalanced();
  // A group the parser does not model (an assertion's expression), its
  // pkg::name references still noted: discovery and elaboration need the
  // packages it names.
  void SkipBalancedNotingPackages();
  void SkipPast(unsigned kind);
  void SkipToEnd(unsigned end_kind);
  void Recover(unsigned end_kind);
  bool IsSystemVerilog() const;

  // Descriptions and units.
  void ParseDescription();
  void ParseUnit(veri_unit_kind kind, unsigned end_kind);
  void ParsePrimitive();
  void ParseConfig();
  void ParseUnitBody(std::unique_ptr<VeriModule> unit, unsigned end_kind, const std::function<void()>& body);
  void ParseParameterPortList();
  void ParsePortList();
  void ParseAnsiPorts();
  void ParseNonAnsiPorts();
  void ParseAnsiPort(veri_port_dir& dir, VeriDataType*& last_type);
  std::unique_ptr<VeriDataType> ParseInterfacePortType();
  bool AnsiPortListAhead();
  void ParseLabelEnd(const std::string& name);

  // Items.
  void ParseItem(Scope scope);
  void ParseDefaultItem();
  bool ParseDeclarationItem(Scope scope);
  void ParsePortDeclaration(bool unit_scope);
  void ParseParameterDeclaration(bool local, bool in_port_list, bool keep);
  void ParseNetDeclaration(Scope scope);
  void ParseLocalDeclaration(Scope scope);
  void ParseVariableDeclaration(std::unique_ptr<VeriDataType> type, Scope scope);
  void ParseDeclarators(std::unique_ptr<VeriDataType> type, Scope scope);
  void AddUnitReference(const std::string& name, linefile_type lf);
  void AddScopeName(std::string_view name, linefile_type lf, bool is_class);
  void ParseTypedef();
  void ParseImportExport();
  void ParseContinuousAssign();
  void ParseFunctionOrTask(bool is_function);
  void ParseSubroutinePorts();
  void ParseSubroutineBody(unsigned end_kind);
  void ParseGenerateRegion();
  void ParseGenerateFor();
  void ParseGenerateIf();
  void ParseGenerateCase();
  void ParseGenerateBlock();
  void ParseGenvarDeclaration();
  void ParseInstantiation();
  void ParseGateInstantiation();
  void ParseInstance(VeriModuleInstantiation& inst);
  void ParseAssociations(VeriConnectList& out, bool parameters);
  void ParseBind();
  void ParseClass();
  void ParseDefparam();
  void ParseAssignmentList();
  void ParseStrengthAndDelay();
  bool IdentifierItemIsInstantiation();
  bool IdentifierStartsDeclaration();

  // Statements.
  void ParseStatement();
  void ParseStatementOrNull();
  void ParseBlock(unsigned end_kind);
  void ParseIf();
  void ParseCase();
  void ParseFor();
  void ParseForeach();
  void ParseLoop(unsigned kind);
  void ParseEventControl();
  void ParseDelayValue();
  void ParseProceduralAssertion();
  void ParseSimpleStatement();
  void ParseSystemTaskStatement();
  bool StatementStartsDeclaration();
  void ParseForInitialization();
  void ParseForStep();

  // Expressions and types.
  VeriExprPtr ParseExpression();
  VeriExprPtr ParseConditional();
  VeriExprPtr ParseBinary(unsigned min_precedence);
  VeriExprPtr ParseUnary();
  bool SkipCheckedOperand();
  // Stack the calls down to a primary take, with room to spare.
  static constexpr uintptr_t kOperandStackMargin = 4096;
  VeriExprPtr ParsePrimary();
  VeriExprPtr ParseParenthesized();
  // Kept out of the functions above: their frames are paid per nesting level.
  [[gnu::noinline]] VeriExprPtr ParseConditionalTail(VeriExprPtr cond);
  [[gnu::noinline]] VeriExprPtr ParseBinaryOperand(VeriExprPtr left, unsigned right_precedence);
  [[gnu::noinline]] VeriExprPtr ParsePrefixed();
  [[gnu::noinline]] VeriExprPtr ParsePostfixed(VeriExprPtr e);
  [[gnu::noinline]] VeriExprPtr ParseAssignmentInParentheses(VeriExprPtr target);
  [[gnu::noinline]] VeriExprPtr ParseConcatenationSelect();
  [[gnu::noinline]] VeriExprPtr ParseOtherPrimary();
  [[gnu::noinline]] VeriExprPtr ParseMinTypMaxTail(VeriExprPtr first);
  [[gnu::noinline]] VeriExprPtr ParseEmptyOrStreaming();
  [[gnu::noinline]] VeriExprPtr ParseConcatenationTail(linefile_type lf, VeriExprPtr first);
  VeriExprPtr ParseNumber();
  VeriExprPtr ParseConcatenation();
  VeriExprList ParseRepeatedItems();
  // '{...}, or T'{...} after the type T.
  VeriExprPtr ParseAssignmentPattern(VeriExprPtr type);
  VeriExprPtr ParseNameExpression();
  VeriExprPtr ParseSelect(VeriExprPtr e);
  bool SkipWithClause();
  void ParsePattern();
  bool AcceptTripleAnd();  // &&& comes as && and &
  static bool StartsTaggedValue(unsigned kind);
  static bool IsAssignOperator(unsigned kind);
  VeriExprPtr ParseCallArguments(VeriExprPtr name);
  VeriExprPtr ParseCast(VeriExprPtr target);
  VeriExprPtr ParseInsideList();
  VeriExprPtr ParseLvalue();
  VeriExprPtr ParseValueOrType();
  VeriKeptExpression ParseKept(bool value_or_type);
  bool LoneOperandImage(const VeriToken& t, std::string* out);
  // Reading a kept expression's tokens ahead (see VeriParserKept.cpp): the
  // tokens read so far, how deep its brackets go, and its text. A long one
  // gives up the tokens it read as it goes (committed, whose text is the
  // first committed_text bytes of text): the buffer does not hold it whole.
  struct KEPT_SCAN {
    size_t at;
    unsigned nesting;
    unsigned max_nesting;
    std::string& text;
    size_t committed = 0;
    size_t committed_text = 0;
    // Past an opening bracket, inside a Nested; false when it goes too deep.
    bool Open(char bracket);
    class Nested {  // one bracket deeper while it lasts
     public:
      explicit Nested(KEPT_SCAN& scan) : m_scan(scan) {
        if (++scan.nesting > scan.max_nesting) scan.max_nesting = scan.nesting;
      }
      ~Nested() { --m_scan.nesting; }
      Nested(const Nested&) = delete;
      Nested& operator=(const Nested&) = delete;

     private:
      KEPT_SCAN& m_scan;
    };
  };
  // Where the tree of what was read would stand (its root's position), and
  // whether it is one parenthesized primary.
  struct KEPT_SHAPE {
    linefile_type linefile = 0;
    bool parenthesized_only = false;
  };
  bool ScanKeptExpression(KEPT_SCAN& scan, KEPT_SHAPE& shape);
  bool ScanKeptOperand(KEPT_SCAN& scan, KEPT_SHAPE& shape);
  bool ScanKeptPrimary(KEPT_SCAN& scan, KEPT_SHAPE& shape);
  bool ScanKeptNameSuffixes(KEPT_SCAN& scan, KEPT_SHAPE& shape);
  bool ScanKeptSelect(KEPT_SCAN& scan);
  bool ScanKeptCall(KEPT_SCAN& scan);
  bool ScanKeptConcatenation(KEPT_SCAN& scan);
  bool ScanKeptList(KEPT_SCAN& scan, KEPT_SHAPE& shape);
  bool ScanKeptClose(KEPT_SCAN& scan, unsigned kind);
  void CommitKept(KEPT_SCAN& scan);
  void RestoreKept(const KEPT_SCAN& scan, linefile_type lf);
  VeriExprPtr ParseMinTypMax();
  void ParseEventExpression();
  bool StartsDataType();
  bool StartsKeywordType(unsigned kind) const;
  static bool IsNetType(unsigned kind);
  std::unique_ptr<VeriDataType> ParseDataType(bool allow_implicit);
  std::unique_ptr<VeriDataType> ParseNamedType();
  void ParseStructUnionBody(VeriDataType& type);
  void ParseEnumBody(VeriDataType& type);
  std::unique_ptr<VeriRange> ParseDimensions();
  std::unique_ptr<VeriRange> ParseDimension();
  void ParseSigning(VeriDataType& type);

  VeriLexer& m_lexer;
  KitReporter& m_reporter;
  unsigned m_dialect;
  std::vector<VeriToken> m_tokens;  // see Peek
  VeriToken* m_cur;
  VeriToken* m_end;
  VeriToken* m_filled;
  size_t m_dropped = 0;  // tokens taken and dropped from the buffer
  size_t Taken() const { return m_dropped + size_t(m_cur - m_tokens.data()); }
  size_t m_unit_first = 0;
  std::function<void(size_t, size_t)> m_on_item;
  const std::function<void(VeriModule*)>* m_on_unit = nullptr;
  bool m_has_parameter_port_list = false;
  unsigned m_depth = 0;
  bool m_keep = true;  // see KeepScope
  const uintptr_t m_stack_floor = StackFloor();
  VeriModule* m_unit = nullptr;  // the unit being parsed
  std::vector<VeriUnitReference> m_unit_scope_references;  // $unit imports
  std::vector<VeriScopeName> m_unit_scope_names;           // of $unit items
  std::string m_kept_text;  // the text of a kept expression being read
  // Scanners of the texts RestoreKept read again: its tokens point into them.
  struct RELEXED;
  std::vector<std::unique_ptr<RELEXED>> m_relexed;
};

// A scanner of a text the parser printed itself: no macros, no directives,
// nothing to report.
struct VeriParser::RELEXED {
  VeriMacroTable macros;
  VeriDirectiveState directives;
  KitReporter quiet{true};
  VeriLexer lexer;
  explicit RELEXED(unsigned dialect) : lexer(Options(dialect, macros, directives), quiet) {}
  static VeriLexOptions Options(unsigned dialect, VeriMacroTable& macros, VeriDirectiveState& directives) {
    VeriLexOptions options;
    options.dialect = dialect;
    options.macros = &macros;
    options.directives = &directives;
    return options;
  }
};

}  // namespace Verific
