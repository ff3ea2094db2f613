// Recursive-descent parser of VHDL design files. It builds the parse tree of
// one design unit at a time, in an arena the units of the file share. A
// syntax error is reported once, ends the unit, and parsing resumes at the
// next unit.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/util/StackReserve.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLexer.h"

namespace Verific {

// What only the analysis reads, in an arena of its own: whole processes,
// concurrent signal assignments and assertions (IsAnalysisOnly), the
// declarations and statements of subprogram bodies, and the context clauses
// of units (the analysis empties them); the analysis puts its
// passing regions here too. The analysis removes those statements from the
// lists of their unit; dropping empties the bodies of the subprograms that
// held them, so those subprograms must outlive this.
class VhdlSequentialBodies {
 public:
  VhdlSequentialBodies() = default;
  VhdlSequentialBodies(const VhdlSequentialBodies&) = delete;
  VhdlSequentialBodies& operator=(const VhdlSequentialBodies&) = delete;
  ~VhdlSequentialBodies() { Drop(); }

  VhdlArena& Arena() { return m_arena; }
  void Add(VhdlSubprogramDecl* subprogram) { m_subprograms.push_back(subprogram); }
  void Drop();

 private:
  VhdlArena m_arena;
  std::vector<VhdlSubprogramDecl*> m_subprograms;
};

class VhdlParser {
 public:
  // collect_directives: act on message directives in comments (analysis);
  // the file sorter's scans leave them alone.
  VhdlParser(const char* text, size_t length, VhdlLevel level, VhdlDiagnostics& diagnostics,
             bool ignore_translate_off, bool collect_directives);
  ~VhdlParser();
  VhdlParser(const VhdlParser&) = delete;
  VhdlParser& operator=(const VhdlParser&) = delete;

  bool AtEnd() { return Kind() == VT_EOF; }
  // The next design unit; null when it had a syntax error (reported) or the
  // file ended. What only its analysis reads (see VhdlSequentialBodies)
  // lasts until the next unit is parsed (or the parser goes): time enough
  // to analyse the unit, without keeping it for good. See
  // KeepSequentialBodies for a parse analysed later.
  std::unique_ptr<VhdlDesignUnit> ParseDesignUnit();
  // Whether errors were reported from the start of the last unit given to
  // its closing semicolon; what is read past it is not the unit's.
  bool UnitHadErrors() const { return m_errors_at_unit_end != m_errors_at_unit_start; }
  // The text of the last unit given, from its first token (its context
  // clause's) to its closing semicolon, and the line it starts on.
  const char* UnitTextBegin() const { return m_unit_begin; }
  const char* UnitTextEnd() const { return m_unit_end; }
  unsigned UnitFirstLine() const { return m_unit_line; }
  // That text copied into arena, the embedded property directives it skipped
  // blanked (their line ends kept), so an engine reading it never sees them.
  char* CopyUnitText(VhdlArena& arena) const;
  // Tells the last unit given where its text is: at its place in file_text,
  // the text source stands for; or, when directives were skipped in it, in
  // a blanked copy in the unit's arena.
  void GiveUnitText(VhdlDesignUnit& unit, const VhdlUnitTextSource* source, const char* file_text, VhdlLevel level,
                    bool ignored_translate_off) const;
  // A whole text as one expression, built in arena; null after a syntax error.
  VhdlExpression* ParseExpressionText(VhdlArena& arena);

  // Whether the text holds message directives (acted on or not).
  bool SawDirectives() const { return m_lexer.SawDirectives(); }
  // Keeps the sequential statements of every unit parsed from now on, until
  // they are taken, instead of only those of the last unit.
  void KeepSequentialBodies() { m_keep_bodies = true; }
  std::unique_ptr<VhdlSequentialBodies> TakeSequentialBodies();
  // Where the last unit given keeps what only its analysis reads.
  VhdlArena& BodyArena() { return m_bodies->Arena(); }
  // Where the units' nodes live.
  const std::shared_ptr<VhdlArena>& FileArena() const { return m_file_arena; }

 private:
  struct ABORT {};  // unwinds a unit after its syntax error

  // Tokens.
  const VhdlTokenInfo& Tok(unsigned ahead = 0);
  VhdlToken Kind(unsigned ahead = 0) { return Tok(ahead).kind; }
  void Advance();
  bool Accept(VhdlToken kind);
  void Expect(VhdlToken kind);
  [[noreturn]] void SyntaxError();
  [[noreturn]] void DepthError();
  void ActOnDirectives(const VhdlTokenInfo& token);
  void Recover(unsigned consumed_at_start);
  linefile_type Lf(const VhdlTokenInfo& token) const { return m_diagnostics.Linefile(token.line); }
  linefile_type Lf() { return Lf(Tok()); }

  // Names as kept in the tree.
  const char* NameOf(const VhdlTokenInfo& token);
  const char* ExpectIdentifier();
  bool AtIdentifier() { return Kind() == VT_IDENTIFIER || Kind() == VT_EXTENDED_IDENTIFIER; }
  VhdlIdDef* NewId(const VhdlTokenInfo& token, VhdlIdKind kind);
  VhdlIdDef* ExpectId(VhdlIdKind kind);
  VhdlIdList OneId(VhdlIdDef* id) {
    const size_t mark = ListMark();
    ListPush(id);
    return ListTake<VhdlIdDef>(mark);
  }
  void EndName(const char* opening);
  // end keyword [name] ;  (the keyword optional unless required)
  void EndOf(VhdlToken keyword, const char* opening, bool keyword_required);
  // The end of a design unit: end [keyword [body]] [name] ;
  void EndUnit(VhdlToken keyword, const char* opening, bool body);
  // The semicolon that closes a design unit.
  void CloseUnit();
  template <class T, class... Args>
  T* Make(Args&&... args) {
    return m_arena->Make<T>(std::forward<Args>(args)...);
  }
  // Lists are gathered on a stack and stored in the arena once complete.
  size_t ListMark() const { return m_list.size(); }
  void ListPush(void* item) { m_list.push_back(item); }
  template <class T>
  VhdlNodeList<T*> ListTake(size_t mark) {
    const size_t count = m_list.size() - mark;
    T** items = m_arena->MakeArray<T*>(count);
    for (size_t i = 0; i < count; ++i) items[i] = static_cast<T*>(m_list[mark + i]);
    m_list.resize(mark);
    return {items, count};
  }

  // Design units.
  // The unit being parsed; it goes away when it is abandoned.
  template <class T, class... Args>
  T* StartUnit(linefile_type lf, VhdlIdDef* id, Args&&... args) {
    T* unit = new T(lf, m_file_arena, id, std::forward<Args>(args)...);
    m_unit.reset(unit);
    unit->SetContextClause(m_context);
    return unit;
  }
  void ParseUnitBody();
  bool AtContextItem();
  VhdlDeclarationList ParseContextItems();
  VhdlLibraryClause* ParseLibraryClause();
  VhdlUseClause* ParseUseClause(bool context_reference);
  void ParseEntity();
  void ParseArchitecture();
  void ParsePackage();
  void ParseConfiguration();
  void ParseContext();
  VhdlBlockConfiguration* ParseBlockConfiguration();
  VhdlComponentConfiguration* ParseComponentConfiguration();
  VhdlBindingIndication* ParseBindingIndication();
  VhdlExpressionList ParseInstantiationList();

  // Declarations.
  VhdlDeclarationList ParseDeclarativePart();
  VhdlDeclaration* ParseDeclaration();
  const VhdlInterfaceList* ParseInterfaceList(VhdlIdKind kind);
  VhdlInterfaceDecl* ParseInterfaceElement(VhdlIdKind kind);
  VhdlDeclaration* ParseTypeDeclaration();
  VhdlTypeDef* ParseTypeDefinition(VhdlIdDef* type);
  void SkipToSemicolon();
  VhdlDeclaration* ParseSubtypeDeclaration();
  VhdlDeclaration* ParseObjectDeclaration();
  VhdlDeclaration* ParseAliasDeclaration();
  VhdlDeclaration* ParseAttribute();
  VhdlDeclaration* ParseComponentDeclaration();
  VhdlSubprogramDecl* ParseSubprogram(bool allow_body);
  VhdlDeclaration* ParseConfigurationSpecification();
  VhdlDeclaration* ParsePackageInDeclarativePart();
  VhdlDeclaration* ParseOtherDeclaration();
  const VhdlExpressionList* ParseMapAspect(VhdlToken keyword);

  // Concurrent statements.
  VhdlStatementList ParseConcurrentStatements();
  VhdlStatement* ParseConcurrentStatement();
  VhdlStatement* ParseInstantiation(VhdlIdDef* label);
  VhdlStatement* ParseBlock(VhdlIdDef* label);
  VhdlStatement* ParseProcess(VhdlIdDef* label);
  VhdlStatement* ParseGenerate(VhdlIdDef* label);
  VhdlGenerateBody* ParseGenerateBody(VhdlIdDef* alternative, VhdlExpression* condition, VhdlExpressionList choices);
  VhdlIdDef* ParseAlternativeLabel();
  VhdlStatement* ParseConcurrentAssignmentOrCall(VhdlIdDef* label);
  // The parts of an assignment while it is read.
  struct ASSIGNMENT_PARTS {
    std::vector<VhdlExpression*> values, delays, conditions, choices;
  };
  // The parts of the assignment being read, emptied; assignments do not
  // nest, so one set serves them all without allocating anew.
  ASSIGNMENT_PARTS& StartParts() {
    for (auto* list : {&m_parts.values, &m_parts.delays, &m_parts.conditions, &m_parts.choices}) list->clear();
    return m_parts;
  }
  VhdlAssignmentStatement* ParseSignalAssignmentRest(linefile_type lf, VhdlExpression* target);
  VhdlAssignmentStatement* ParseSelectedAssignment();
  void ParseDelayMechanism(ASSIGNMENT_PARTS& parts);
  void ParseWaveform(ASSIGNMENT_PARTS& parts);
  VhdlAssignmentStatement* MakeAssignment(linefile_type lf, VhdlToken op, VhdlExpression* target,
                                          const ASSIGNMENT_PARTS& parts);
  VhdlExpressionList StoreList(const std::vector<VhdlExpression*>& items);
  VhdlStatement* ParseAssertion();
  // Verification directives and declarations of the property language
  // embedded in VHDL-2008 (assert always ..., cover {...}, property p is ...,
  // default clock is ...): synthesis has no use for them, so they are read
  // over to their semicolon.
  bool SkipPropertyDirective();
  bool SkipPropertyDeclaration();
  bool AtPropertyDirective(unsigned ahead);
  bool AssertsProperty(unsigned ahead);
  void SkipPastSemicolon(const char* start);

  // Makes the nodes of its lifetime in the arena of bodies, also when a
  // syntax error unwinds it.
  class IN_BODIES {
   public:
    explicit IN_BODIES(VhdlParser& parser) : m_parser(parser), m_kept(parser.m_arena) {
      parser.m_arena = &parser.m_bodies->Arena();
    }
    IN_BODIES(const IN_BODIES&) = delete;
    IN_BODIES& operator=(const IN_BODIES&) = delete;
    ~IN_BODIES() { m_parser.m_arena = m_kept; }

   private:
    VhdlParser& m_parser;
    VhdlArena* m_kept;
  };

  // Sequential statements. A body's statements go to the arena of bodies.
  VhdlStatementList ParseSequentialBody();
  VhdlStatementList ParseSequentialStatements();
  VhdlStatement* ParseSequentialStatement();
  VhdlStatement* ParseSimpleSequentialStatement();
  VhdlStatement* ParseIf(const char* label);
  VhdlStatement* ParseCase(const char* label);
  VhdlStatement* ParseLoop(const char* label);
  VhdlStatement* ParseAssignmentOrCall();
  VhdlExpressionList ParseChoices();

  // Expressions.
  VhdlExpression* ParseExpression();
  VhdlExpression* ParseRelation();
  VhdlExpression* ParseShift();
  VhdlExpression* ParseSimpleExpression();
  VhdlExpression* ParseTerm();
  VhdlExpression* ParseFactor();
  // Folds "left op operand ..." into left-associative operations; with repeat
  // off at most one operator is taken (relations and shifts do not chain).
  VhdlExpression* ParseOperatorTail(VhdlExpression* left, bool (*is_operator)(VhdlToken),
                                    VhdlExpression* (VhdlParser::*operand)(), bool repeat);
  VhdlExpression* ParsePrimary();
  VhdlExpression* ParseName();
  VhdlExpression* ParseNameSuffixes(VhdlExpression* prefix);
  VhdlExpression* ParseTypeMarkName();
  VhdlExpression* ParseAggregate();
  VhdlExpression* ParseElementAssociation();
  VhdlExpression* ParseChoice();
  VhdlExpression* ParseExternalName();
  const char* ParseSignature();
  VhdlSubtypeIndication* ParseSubtypeIndication();
  void ParseConstraint(VhdlSubtypeIndication* subtype);
  const VhdlRangeList* ParseIndexConstraint();
  VhdlDiscreteRange* ParseDiscreteRange();
  VhdlDiscreteRange* ParseRange();
  VhdlDiscreteRange* ParseRangeFrom(linefile_type lf, VhdlExpression* left);
  VhdlDiscreteRange* AsRange(VhdlExpression* expression);

  // Counts one level of real nesting (an expression inside another, a
  // statement inside another, ...): generated code nests thousands deep, and
  // absurd nesting in bad input, or too little stack left on the caller's
  // thread for another level, is an error rather than a crash.
  class DEPTH {
   public:
    explicit DEPTH(VhdlParser& parser) : m_parser(parser) {
      if (++m_parser.m_depth > kMaxDepth || StackNearlyFull()) {
        --m_parser.m_depth;  // no destructor runs for a guard that throws
        m_parser.DepthError();
      }
    }
    ~DEPTH() { --m_parser.m_depth; }
    static constexpr unsigned kMaxDepth = 10000;

   private:
    VhdlParser& m_parser;
  };

  VhdlLexer m_lexer;
  VhdlDiagnostics& m_diagnostics;
  VhdlLevel m_level;
  bool m_collect_directives;
  static constexpr unsigned kLookahead = 4;
  VhdlTokenInfo m_tokens[kLookahead];
  unsigned m_head = 0;
  unsigned m_count = 0;
  unsigned m_consumed = 0;
  VhdlToken m_previous = VT_EOF;
  unsigned m_depth = 0;
  unsigned m_errors_at_unit_start = 0;
  unsigned m_errors_at_unit_end = 0;
  bool m_in_unit = false;
  const char* m_unit_begin = nullptr;
  const char* m_unit_end = nullptr;
  std::vector<std::pair<const char*, const char*>> m_skipped;  // of the unit, in text order
  unsigned m_unit_line = 0;
  VhdlArena* m_arena = nullptr;  // where nodes are made now
  std::shared_ptr<VhdlArena> m_file_arena;
  std::unique_ptr<VhdlDesignUnit> m_unit;
  VhdlDeclarationList m_context;
  std::vector<void*> m_list;
  ASSIGNMENT_PARTS m_parts;
  std::unique_ptr<VhdlSequentialBodies> m_bodies;
  std::unordered_set<std::string_view> m_names;  // in the file's arena
  std::string m_name;
  bool m_keep_bodies = false;
};

}  // namespace Verific
