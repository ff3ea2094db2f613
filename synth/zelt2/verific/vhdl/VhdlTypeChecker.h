// Name resolution and type checking of expressions and statements: every
// name is resolved against its scope, visible packages and libraries, and
// every expression is given a type by overload resolution over its complete
// context. Where a type is beyond what the checker can know (generic types,
// external names of unknown type, names already reported), it accepts
// rather than guesses.
//
// The work is split by subject: VhdlResolve.cpp (names and type queries),
// VhdlTypeCheck.cpp (expressions), VhdlOverload.cpp (operators and calls,
// the predefined operators), VhdlCheckStatements.cpp (statements).
#pragma once

#include <utility>

#include <bitset>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlDiagnostics.h"
#include "verific/vhdl/VhdlScope.h"
#include "verific/vhdl/VhdlTokens.h"

namespace Verific {

// The base types an expression may have. Besides real types it holds the
// universal types and markers for literals that fit a class of types
// (strings, aggregates, null); "any" fits every type and stands for what
// the checker cannot know.
class VhdlTypeSet {
 public:
  static constexpr unsigned kCapacity = 6;
  static VhdlTypeSet Any() {
    VhdlTypeSet set;
    set.m_any = true;
    return set;
  }
  bool IsAny() const { return m_any; }
  // One type, found by the expression alone with every part of it checked:
  // its context only needs to accept that type.
  bool Settled() const { return m_settled && !m_any && m_count == 1; }
  void Settle(bool settled) { m_settled = settled; }
  bool Empty() const { return !m_any && m_count == 0; }
  unsigned Size() const { return m_count; }
  VhdlIdDef* operator[](unsigned i) const { return m_types[i]; }
  VhdlIdDef* const* begin() const { return m_types; }
  VhdlIdDef* const* end() const { return m_types + m_count; }
  void Add(VhdlIdDef* type) {
    if (m_count == 0 && type && !m_any) {  // the common first type
      m_types[m_count++] = type;
      return;
    }
    AddMore(type);
  }
  void Merge(const VhdlTypeSet& other);
  bool Contains(const VhdlIdDef* type) const;

 private:
  void AddMore(VhdlIdDef* type);
  VhdlIdDef* m_types[kCapacity];  // the first m_count are set
  unsigned m_count = 0;
  bool m_any = false;
  bool m_settled = false;
};

// The types of the expressions of one complete context, by node: an open
// addressing table that empties in constant time for the next context.
class VhdlTypeMemo {
 public:
  const VhdlTypeSet* Find(const VhdlExpression* e) const;
  void Put(const VhdlExpression* e, const VhdlTypeSet& types);
  void Clear() {
    m_count = 0;
    if (++m_generation == 0) {  // wrapped: entries of old generations would look current
      m_entries.assign(m_entries.size(), ENTRY());
      m_generation = 1;
    }
  }

 private:
  struct ENTRY {
    const VhdlExpression* key = nullptr;
    unsigned generation = 0;
    VhdlTypeSet types;
  };
  size_t Slot(const VhdlExpression* e) const;
  std::vector<ENTRY> m_entries;
  unsigned m_generation = 1;
  unsigned m_count = 0;
};

// The class of a base type, as the predefined operations see it.
enum class VhdlTypeKind : unsigned char {
  UNKNOWN, ENUMERATION, INTEGER, REAL, PHYSICAL, ARRAY, RECORD, ACCESS, FILE, PROTECTED,
};

// The formals of an interface list by name and by position: an association
// list looks up each of its formals, and an entity may have thousands.
class VhdlFormals {
 public:
  explicit VhdlFormals(const VhdlInterfaceList& list);
  // The first formal of that name, or the one at the position when name is
  // null.
  VhdlIdDef* Find(const char* name, unsigned position) const;

 private:
  static constexpr size_t kScanned = 16;  // shorter lists are scanned
  std::vector<VhdlIdDef*> m_ids;
  std::unordered_map<std::string_view, VhdlIdDef*> m_by_name;  // the first of each name, past kScanned
};

// One interpretation of an operator or a call: the parameter base types and
// the result (null for procedures). Explicit subprograms keep their
// identifier; predefined operators have none.
struct VhdlSignature {
  VhdlIdDef* id = nullptr;
  VhdlIdDef* params[2] = {};  // predefined operators only
  VhdlIdDef* result = nullptr;
  unsigned arity = 0;
};

using VhdlSignatures = VhdlSmallVector<VhdlSignature, 16>;

class VhdlTypeChecker {
 public:
  VhdlTypeChecker(VhdlDiagnostics& diagnostics, VhdlLevel level) : m_diagnostics(diagnostics), m_level(level) {}

  // Per unit: the arena new regions (loop parameters) go to, and the
  // region of std.standard (null while standard itself is analysed).
  void StartUnit(VhdlArena* arena, const VhdlScope* standard);
  // The element of that name of a record type, or of a record object's
  // type; null when it has none.
  VhdlIdDef* RecordElement(const VhdlIdDef* record, const char* name);
  // Sets where new regions go from now on; answers where they went.
  VhdlArena* UseArena(VhdlArena* arena) { return std::exchange(m_arena, arena); }
  // Off for a unit whose context already failed: its names would only
  // repeat that error.
  void Enable(bool enabled) { m_enabled = enabled; }
  // Whether the unit so far maps a port to an expression of signals, which
  // only VHDL-2008 allows.
  bool MapsPortToExpression() const { return m_port_expression; }

  // Declarations.
  void CheckValue(VhdlExpression* value, VhdlIdDef* type, VhdlScope* scope);
  void CheckRangeBounds(VhdlDiscreteRange* range, VhdlScope* scope);
  // The base type of an index range of an array type definition.
  VhdlIdDef* IndexTypeOf(VhdlDiscreteRange* range, VhdlScope* scope);
  void CheckAlias(VhdlIdDef* alias, VhdlExpression* target, VhdlScope* scope);
  // An association list (port or generic map) against the formals of the
  // interface lists it maps; formals may be null when unknown.
  void CheckAssociations(const VhdlExpressionList* actuals, const VhdlInterfaceList* formals, VhdlScope* scope,
                         bool ports = false);

  // Statements.
  struct BODY {
    VhdlScope* scope;
    VhdlIdDef* subprogram;  // null in processes
  };
  void CheckSequential(const VhdlStatementList& statements, const BODY& body);
  void CheckConcurrent(VhdlConcurrentStatement* statement, VhdlScope* scope);
  void CheckSensitivity(const VhdlExpressionList* names, VhdlScope* scope);
  void CheckCondition(VhdlExpression* condition, VhdlScope* scope);
  // The type of a for parameter's range; sets the parameter's type.
  void DeclareLoopParameter(VhdlIdDef* parameter, VhdlExpression* range, VhdlScope* scope);

  // Type queries, also for the analyzer.
  static VhdlIdDef* Base(VhdlIdDef* type) {
    return type && type->IdKind() == VhdlIdKind::TYPE ? type : BaseOfOther(type);
  }
  static VhdlIdDef* BaseOfOther(VhdlIdDef* type);
  static VhdlTypeKind KindOf(const VhdlIdDef* base);
  // The designated type of an access type (a name of an access value stands
  // for the object it designates where an array is wanted); other types as given.
  static VhdlIdDef* Dereferenced(VhdlIdDef* base);
  static VhdlIdDef* ResultType(const VhdlIdDef* subprogram);
  static const VhdlInterfaceList* Parameters(const VhdlIdDef* subprogram);
  static unsigned ParameterCount(const VhdlIdDef* subprogram);

 private:
  // Errors; none while an interpretation is only tried.
  template <class... Args>
  void Report(const char* id, linefile_type lf, Args... args) {
    if (m_cut) return;  // an expression too deep to check is taken on trust
    if (m_trying)
      ++m_tried_errors;
    else
      m_diagnostics.ErrorAt(id, lf, args...);
  }
  // While trying: counts the error and answers true, so that a message
  // that costs work to make is not made.
  bool Tried() {
    if (!m_trying) return false;
    ++m_tried_errors;
    return true;
  }
  // Whether e checks without error against type: tries it silently.
  bool Accepts(VhdlExpression* e, VhdlIdDef* type);
  // Forgets what was learnt of the expressions of the last complete context.
  void NewContext();

  // ---- names (VhdlResolve.cpp)
  // What a name denotes: identifiers (overloads), or a value of a known
  // type that has no identifier of its own (a record element of an object).
  struct MEANING {
    enum class WHAT : unsigned char { NOTHING, UNKNOWN, IDS, VALUE };
    WHAT what = WHAT::NOTHING;
    VhdlIdVector ids;
    VhdlIdDef* type = nullptr;  // VALUE
  };
  void Denote(VhdlExpression* name, MEANING& meaning);
  void MarkUnresolved(VhdlExpression* name);
  void ResolveFormalConversion(VhdlExpression* formal_name, const VhdlFormals& formals);
  // Before VHDL-2008 an actual of a port is a name or a globally static
  // expression: an expression of signals is warned of.
  void CheckStaticActual(const VhdlExpression* actual, const char* formal);
  void CheckReadable(const VhdlExpression* e);
  void CheckReadableArguments(const VhdlIdDef* procedure, const VhdlExpressionList& args);
  void DenoteSimple(VhdlExpression* name, MEANING& meaning);
  void DenoteSelected(VhdlSelectedName* name, MEANING& meaning);
  void SelectIn(VhdlSelectedName* name, VhdlIdDef* prefix, MEANING& meaning);
  void SelectElement(VhdlSelectedName* name, VhdlIdDef* record_type, MEANING& meaning);
  void ExpandAliases(VhdlIdVector& ids) const {
    for (const VhdlIdDef* id : ids)
      if (id->IdKind() == VhdlIdKind::ALIAS) return ExpandAliasTargets(ids);
  }
  void ExpandAliasTargets(VhdlIdVector& ids) const;
  bool IsPredefinedName(const char* name) const;
  // What a call of an implicitly declared subprogram gives: a string for the
  // image functions (to_string, to_hstring, ...), else unknown.
  VhdlTypeSet PredefinedCallTypes(const char* name);
  // The standard types the rules name.
  enum class STD : unsigned char { BOOLEAN, BIT, INTEGER, REAL, STRING, TIME, SEVERITY_LEVEL, COUNT };
  VhdlIdDef* StandardType(STD which);
  VhdlIdDef* Boolean() { return StandardType(STD::BOOLEAN); }
  VhdlIdDef* Integer() { return StandardType(STD::INTEGER); }

  // Types of identifiers.
  static bool IsObject(const VhdlIdDef* id) {
    switch (id->IdKind()) {
      case VhdlIdKind::CONSTANT:
      case VhdlIdKind::SIGNAL:
      case VhdlIdKind::VARIABLE:
      case VhdlIdKind::FILE_OBJECT:
      case VhdlIdKind::GENERIC:
      case VhdlIdKind::PORT:
      case VhdlIdKind::PARAMETER:
      case VhdlIdKind::ELEMENT:
      case VhdlIdKind::LOOP_PARAMETER:
      case VhdlIdKind::ALIAS: return true;  // aliases of other things are expanded before
      default: return false;
    }
  }
  VhdlIdDef* TypeOfId(VhdlIdDef* id);
  VhdlIdDef* IndexType(VhdlIdDef* array, unsigned dimension);
  VhdlIdDef* RangeType(VhdlExpression* range);
  VhdlIdDef* ElementBase(VhdlIdDef* array) const { return Base(array ? array->ElementType() : nullptr); }
  bool IsOneDimensional(VhdlIdDef* base) const;
  bool IsCharacterArray(VhdlIdDef* base) const;
  bool HasCharacter(VhdlIdDef* enum_base, const char* literal) const;
  // The characters ('x') among an enumeration type's literals, by code.
  const std::bitset<256>& EnumCharacters(VhdlIdDef* enum_base);
  bool Fits(VhdlIdDef* expected, const VhdlIdDef* candidate) const {
    return !expected || !candidate || expected == candidate || FitsOtherwise(expected, candidate);
  }
  bool FitsOtherwise(VhdlIdDef* expected, const VhdlIdDef* candidate) const;
  bool FitsAny(VhdlIdDef* expected, const VhdlTypeSet& set) const {
    if (set.IsAny() || !expected || set.Contains(expected)) return true;
    for (const VhdlIdDef* type : set)
      if (FitsOtherwise(expected, type)) return true;
    return false;
  }
  bool CloselyRelated(VhdlIdDef* to, VhdlIdDef* from) const;
  static const char* NameOfType(const VhdlIdDef* type);

  // ---- expressions (VhdlTypeCheck.cpp)
  // The types an expression may have without its context; memoised per
  // complete context.
  VhdlTypeSet Types(VhdlExpression* e);
  VhdlTypeSet ComputeTypes(VhdlExpression* e);
  VhdlTypeSet NameTypes(VhdlExpression* name);
  VhdlTypeSet IndexedTypes(VhdlIndexedName* name);
  VhdlTypeSet AttributeTypes(VhdlAttributeName* name);
  VhdlIdDef* PrefixType(VhdlExpression* prefix);
  const VhdlScope* UnitRegion(VhdlExpression* prefix);
  VhdlTypeSet LiteralTypes(VhdlLiteral* literal);
  // Checks e in a context that needs the base type expected (null: any type).
  void Check(VhdlExpression* e, VhdlIdDef* expected);
  void CheckName(VhdlExpression* name, VhdlIdDef* expected);
  void CheckIndexed(VhdlIndexedName* name, VhdlIdDef* expected);
  void CheckIndexing(VhdlIndexedName* name, VhdlIdDef* array);
  void CheckAttribute(VhdlAttributeName* name, VhdlIdDef* expected);
  void CheckLiteral(VhdlLiteral* literal, VhdlIdDef* expected);
  void CheckAggregate(VhdlAggregate* aggregate, VhdlIdDef* expected);
  void CheckArrayAggregate(VhdlAggregate* aggregate, VhdlIdDef* array);
  void CheckRecordAggregate(VhdlAggregate* aggregate, VhdlIdDef* record);
  void CheckQualified(VhdlQualifiedExpression* qualified, VhdlIdDef* expected);
  void CheckConversion(VhdlIndexedName* name, VhdlIdDef* type, VhdlIdDef* expected);
  bool OverloadedResult(VhdlExpression* operand);
  static bool HasPseudoType(const VhdlTypeSet& types);
  static bool Concatenation(const VhdlExpression* e);
  void CheckChoice(VhdlExpression* choice, VhdlIdDef* type);
  void CheckDiscreteRange(VhdlExpression* range, VhdlIdDef* type);
  void ReportMismatch(VhdlExpression* e, VhdlIdDef* expected);
  VhdlIdDef* TypeMarkOf(VhdlExpression* name);
  bool IsSlice(VhdlExpression* e);
  // e of the types given, which it has by itself.
  bool SettledAs(VhdlExpression* e, const VhdlTypeSet& types, VhdlIdDef* type);
  // The complete context of one expression: memory of Types.
  void CheckComplete(VhdlExpression* e, VhdlIdDef* expected);

  // ---- operators and calls (VhdlOverload.cpp)
  void Predefined(VhdlToken op, bool unary, VhdlIdDef* type, VhdlSignatures& out);
  // operand_types, when given, receives the types of the operands.
  unsigned FittingOperators(VhdlOperation* operation, VhdlIdDef* expected, VhdlSignatures& out,
                            VhdlTypeSet* operand_types = nullptr);
  template <class LIST>
  void Explicit(const VhdlIdVector& ids, LIST& out, unsigned arity);
  VhdlTypeSet OperationTypes(VhdlOperation* operation);
  void CheckOperation(VhdlOperation* operation, VhdlIdDef* expected);
  // Calls: f(args) with f's candidates; with expected null any result fits.
  bool CallFits(const VhdlIdDef* subprogram, const VhdlExpressionList& args, VhdlIdDef* expected);
  VhdlTypeSet CallTypes(const VhdlIdVector& ids, const VhdlExpressionList& args);
  void CheckCall(VhdlExpression* call, const VhdlIdVector& ids, const VhdlExpressionList& args,
                 VhdlIdDef* expected, bool procedure);
  void CheckArguments(const VhdlIdDef* subprogram, const VhdlExpressionList& args);
  bool ArgumentsAccepted(const VhdlIdDef* subprogram, const VhdlExpressionList& args);
  void ResolveAmbiguity(VhdlSignatures& candidates) const;
  bool ArgumentsKnown(const VhdlExpressionList& args);

  // ---- statements (VhdlCheckStatements.cpp)
  void CheckStatement(VhdlStatement* statement, const BODY& body);
  void CheckAssignment(VhdlAssignmentStatement* assignment, VhdlScope* scope);
  void CheckTarget(VhdlExpression* target, VhdlToken op);
  void CheckProcedureCall(VhdlExpression* call, VhdlScope* scope);
  void CheckCase(VhdlCaseStatement* statement, const BODY& body);
  void CheckLoop(VhdlLoopStatement* loop, const BODY& body);
  void CheckConditionHere(VhdlExpression* condition);
  void CheckConditionType(VhdlExpression* condition);

  VhdlDiagnostics& m_diagnostics;
  VhdlLevel m_level;
  VhdlArena* m_arena = nullptr;
  const VhdlScope* m_standard = nullptr;
  VhdlScope* m_scope = nullptr;  // where the expression being checked stands
  VhdlTypeMemo m_memo;
  unsigned m_depth = 0;  // recursion over long operator chains
  bool m_cut = false;     // the outermost check or type question went too deep
  bool m_enabled = true;
  bool m_port_expression = false;
  unsigned m_trying = 0;
  unsigned m_tried_errors = 0;
  struct TRIAL {
    const VhdlExpression* e;
    const VhdlIdDef* type;
    bool accepted;
  };
  std::vector<TRIAL> m_trials;  // of the current complete context
  VhdlIdDef* m_standard_types[unsigned(STD::COUNT)] = {};
  bool m_standard_known[unsigned(STD::COUNT)] = {};
  // Explicit operator declarations visible in a region, while no region
  // has changed since.
  struct OPERATORS {
    const VhdlScope* scope = nullptr;
    VhdlToken op = VT_EOF;
    unsigned arity = 0;
    unsigned long changes = 0;
    VhdlSmallVector<VhdlSignature, 2> signatures;  // kept small: the slots are many
    uint64_t fingerprint = 0;  // of the declarations in signatures
  };
  static constexpr size_t kOperatorSlots = 61;
  std::vector<OPERATORS> m_operators = std::vector<OPERATORS>(kOperatorSlots);
  struct CHARACTER_TYPES {
    const VhdlScope* scope = nullptr;
    unsigned long changes = 0;
    VhdlTypeSet types;
  };
  CHARACTER_TYPES m_characters[256];
  // Signatures of operator functions, made once per file.
  std::unordered_map<const VhdlIdDef*, VhdlSignature> m_signatures;
  // Positions of the elements of records of many elements by name, made
  // once per unit (a selection of each would scan them all).
  static constexpr unsigned kIndexedRecordElements = 16;
  std::unordered_map<const VhdlTypeDef*, std::unordered_map<std::string_view, unsigned>> m_record_elements;
  // The characters of enumeration types, made once per unit (each
  // character of a string literal would scan them all).
  std::unordered_map<const VhdlTypeDef*, std::bitset<256>> m_enum_characters;
  // The region whose operator declarations a region sees.
  static const VhdlScope* OperatorRegion(const VhdlScope* scope, VhdlToken op);
  const OPERATORS& ExplicitOperators(const VhdlScope* region, VhdlToken op, unsigned arity);
  unsigned FitOperators(VhdlToken op, bool unary, const VhdlTypeSet* types, VhdlIdDef* expected,
                        const VhdlSmallVector<VhdlSignature, 2>& declared, VhdlSignatures& out);
  // Operators resolved for operands of one type each, by their question:
  // the same declarations and types give the same answer in any region.
  struct RESOLVED_KEY {
    uint64_t declarations = 0;  // fingerprint; 0: none resolved here
    VhdlToken op = VT_EOF;
    bool unary = false;
    const VhdlIdDef* left = nullptr;
    const VhdlIdDef* right = nullptr;
    const VhdlIdDef* expected = nullptr;
    bool SameQuestion(const RESOLVED_KEY& k) const {
      return declarations == k.declarations && op == k.op && unary == k.unary && left == k.left &&
             right == k.right && expected == k.expected;
    }
  };
  struct RESOLVED : RESOLVED_KEY {
    VhdlSmallVector<VhdlSignature, 2> fitting;
    unsigned generated = 0;
  };
  static constexpr size_t kResolvedSlots = 251;
  std::vector<RESOLVED> m_resolved = std::vector<RESOLVED>(kResolvedSlots);
};

}  // namespace Verific
