// Overload resolution of operators and subprogram calls. The predefined
// operators every type declares implicitly are not declared as identifiers:
// a table of rules makes their signatures for the types at hand, and an
// explicit declaration with the same profile hides them.
#include <cstring>
#include <string>

#include "verific/vhdl/VhdlPseudoTypes.h"
#include "verific/vhdl/VhdlTypeChecker.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// Which types an operator is predefined for, and its signatures there.
enum class RULE : unsigned char {
  EQUALITY,     // = /=       any type but file and protected: (T, T) -> boolean
  ORDERING,     // < <= > >=  scalar types and arrays of discrete elements
  MATCH,        // ?= ?/=     bit, std_ulogic: (T, T) -> T; arrays of them: (A, A) -> E
  MATCH_ORDER,  // ?< ...     bit, std_ulogic: (T, T) -> T
  LOGICAL,      // and or ... bit, boolean and arrays of them; array-scalar forms from VHDL-2008
  REDUCTION,    // unary and or ... (VHDL-2008): (A) -> E
  NOT,          // not
  SHIFT,        // sll ... : (A, integer) -> A
  ADDING,       // binary + -: numeric (T, T) -> T
  SIGN,         // unary + - and abs: numeric
  MULTIPLY,     // * : integer, real; physical with integer and real
  DIVIDE,       // / : integer, real; physical by integer, real and physical
  MODULO,       // mod rem: integer; physical from VHDL-2008
  POWER,        // ** : integer and real by integer
  CONCAT,       // & : one-dimensional arrays and their elements
  CONDITION,    // ?? : bit -> boolean
};

// One entry for each token and arity. A token may appear twice: VT_AND is LOGICAL when binary and
// REDUCTION when unary, and VT_PLUS is ADDING or SIGN.
struct OPERATOR {
  VhdlToken op;
  bool unary;
  RULE rule;
};

// Predefined walks the whole table and keeps entries whose token and arity both match, so the
// order here only sets the order of the signatures produced.
constexpr OPERATOR kOperators[] = {
    {VT_EQ, false, RULE::EQUALITY},       {VT_NE, false, RULE::EQUALITY},
    {VT_LT, false, RULE::ORDERING},       {VT_LE, false, RULE::ORDERING},
    {VT_GT, false, RULE::ORDERING},       {VT_GE, false, RULE::ORDERING},
    {VT_MATCH_EQ, false, RULE::MATCH},    {VT_MATCH_NE, false, RULE::MATCH},
    {VT_MATCH_LT, false, RULE::MATCH_ORDER}, {VT_MATCH_LE, false, RULE::MATCH_ORDER},
    {VT_MATCH_GT, false, RULE::MATCH_ORDER}, {VT_MATCH_GE, false, RULE::MATCH_ORDER},
    {VT_AND, false, RULE::LOGICAL},       {VT_OR, false, RULE::LOGICAL},
    {VT_NAND, false, RULE::LOGICAL},      {VT_NOR, false, RULE::LOGICAL},
    {VT_XOR, false, RULE::LOGICAL},       {VT_XNOR, false, RULE::LOGICAL},
    {VT_AND, true, RULE::REDUCTION},      {VT_OR, true, RULE::REDUCTION},
    {VT_NAND, true, RULE::REDUCTION},     {VT_NOR, true, RULE::REDUCTION},
    {VT_XOR, true, RULE::REDUCTION},      {VT_XNOR, true, RULE::REDUCTION},
    {VT_NOT, true, RULE::NOT},
    {VT_SLL, false, RULE::SHIFT},         {VT_SRL, false, RULE::SHIFT},
    {VT_SLA, false, RULE::SHIFT},         {VT_SRA, false, RULE::SHIFT},
    {VT_ROL, false, RULE::SHIFT},         {VT_ROR, false, RULE::SHIFT},
    {VT_PLUS, false, RULE::ADDING},       {VT_MINUS, false, RULE::ADDING},
    {VT_PLUS, true, RULE::SIGN},          {VT_MINUS, true, RULE::SIGN},
    {VT_ABS, true, RULE::SIGN},
    {VT_STAR, false, RULE::MULTIPLY},     {VT_SLASH, false, RULE::DIVIDE},
    {VT_MOD, false, RULE::MODULO},        {VT_REM, false, RULE::MODULO},
    {VT_POWER, false, RULE::POWER},       {VT_AMPERSAND, false, RULE::CONCAT},
    {VT_CONDITION, true, RULE::CONDITION},
};

bool IsNumeric(VhdlTypeKind kind) {
  return kind == VhdlTypeKind::INTEGER || kind == VhdlTypeKind::REAL || kind == VhdlTypeKind::PHYSICAL;
}

bool IsUniversal(const VhdlIdDef* type) {
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  return type == pseudo.universal_integer || type == pseudo.universal_real;
}

bool IsPseudoMarker(const VhdlIdDef* type) {
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  return type == pseudo.string_literal || type == pseudo.aggregate || type == pseudo.null_value;
}

// Compares arity, result and the first two parameter types, the second only when binary. The id is
// ignored, so an explicit declaration and a predefined signature of the same profile compare
// equal.
bool SameSignature(const VhdlSignature& a, const VhdlSignature& b) {
  return a.arity == b.arity && a.result == b.result && a.params[0] == b.params[0] &&
         (a.arity < 2 || a.params[1] == b.params[1]);
}

// Arity comes from whether a right operand type is given, so a null right makes a unary signature.
VhdlSignature Make(VhdlIdDef* result, VhdlIdDef* left, VhdlIdDef* right = nullptr) {
  VhdlSignature s;
  s.params[0] = left;
  s.params[1] = right;
  s.arity = right ? 2 : 1;
  s.result = result;
  return s;
}

// "op": how a function declaring the operator is named, and its hash; made
// once per token.
struct DESIGNATOR {
  std::string text;
  size_t hash = 0;
};
// Made on first use and kept in a static array indexed by token. An empty text marks a slot not
// yet made. The text is the token's spelling between double quotes, the form a function declaring
// the operator is named by.
const DESIGNATOR& OperatorDesignatorOf(VhdlToken op) {
  static DESIGNATOR designators[VT_COUNT];
  DESIGNATOR& designator = designators[op];
  if (designator.text.empty()) {
    designator.text = std::string("\"") + VhdlTokenSpelling(op) + "\"";
    designator.hash = VhdlScope::Hash(designator.text.c_str());
  }
  return designator;
}

// An operator's symbol in a message, which quotes it.
const char* OperatorSymbol(VhdlToken op) { return VhdlTokenSpelling(op); }

}  // namespace

// ---------------------------------------------------------------- operators

// The predefined signatures of op for the base type.
void VhdlTypeChecker::Predefined(VhdlToken op, bool unary, VhdlIdDef* t, VhdlSignatures& out) {
  const VhdlTypeKind kind = KindOf(t);
  // A type of unknown kind gets no predefined operators at all.
  if (kind == VhdlTypeKind::UNKNOWN) return;
  VhdlIdDef* bit = StandardType(STD::BIT);
  VhdlIdDef* boolean = Boolean();
  // Only one-dimensional arrays have an element type here, so multi-dimensional arrays get no
  // element-based operators: no ordering, logical, shift or concatenation.
  VhdlIdDef* element = kind == VhdlTypeKind::ARRAY && t->DimensionCount() == 1 ? ElementBase(t) : nullptr;
  const auto logical = [&](VhdlIdDef* type) { return type && (type == bit || type == boolean); };
  // std_ulogic is recognised by name only, so any type of that name matches.
  const auto matching = [&](VhdlIdDef* type) { return type && (type == bit || std::strcmp(type->IdName(), "std_ulogic") == 0); };
  const bool scalar = kind == VhdlTypeKind::ENUMERATION || kind == VhdlTypeKind::INTEGER ||
                      kind == VhdlTypeKind::REAL || kind == VhdlTypeKind::PHYSICAL;
  const bool vhdl2008 = m_level >= VHDL_2008;
  for (const OPERATOR& entry : kOperators) {
    if (entry.op != op || entry.unary != unary) continue;
    switch (entry.rule) {
      case RULE::EQUALITY:
        if (kind != VhdlTypeKind::FILE && kind != VhdlTypeKind::PROTECTED) out.push_back(Make(boolean, t, t));
        break;
      case RULE::ORDERING: {
        const VhdlTypeKind e = KindOf(element);
        // Arrays qualify only when their element is an enumeration or integer: bit_vector and
        // string order, arrays of real do not.
        if (scalar || (element && (e == VhdlTypeKind::ENUMERATION || e == VhdlTypeKind::INTEGER)))
          out.push_back(Make(boolean, t, t));
        break;
      }
      case RULE::MATCH:
        if (matching(t)) out.push_back(Make(t, t, t));
        else if (matching(element)) out.push_back(Make(element, t, t));
        break;
      case RULE::MATCH_ORDER:
        if (matching(t)) out.push_back(Make(t, t, t));
        break;
      case RULE::LOGICAL:
        // A type is either a scalar of its own or an array with an element, so at most one (T, T)
        // -> T is pushed here.
        if (logical(t)) out.push_back(Make(t, t, t));
        if (logical(element)) {
          out.push_back(Make(t, t, t));
          // VHDL-2008 adds the array-scalar forms, so bit_vector and bit combine with the array as
          // the result.
          if (vhdl2008) {
            out.push_back(Make(t, t, element));
            out.push_back(Make(t, element, t));
          }
        }
        break;
      case RULE::REDUCTION:
        if (logical(element)) out.push_back(Make(element, t));
        break;
      case RULE::NOT:
        if (logical(t) || logical(element)) out.push_back(Make(t, t));
        break;
      case RULE::SHIFT:
        // The shift count is always INTEGER, not the operand's own index type.
        if (logical(element)) out.push_back(Make(t, t, Integer()));
        break;
      case RULE::ADDING:
        if (IsNumeric(kind)) out.push_back(Make(t, t, t));
        break;
      case RULE::SIGN:
        if (IsNumeric(kind)) out.push_back(Make(t, t));
        break;
      case RULE::MULTIPLY:
      case RULE::DIVIDE:
        if (kind == VhdlTypeKind::INTEGER || kind == VhdlTypeKind::REAL) {
          out.push_back(Make(t, t, t));
          // Only universal real also multiplies or divides by universal integer. Only "*" has the
          // integer-first form, since dividing an integer by a real is not predefined.
          if (t == VhdlPseudoTypes::Get().universal_real) {  // a universal real by a universal integer
            VhdlIdDef* integer = VhdlPseudoTypes::Get().universal_integer;
            out.push_back(Make(t, t, integer));
            if (entry.rule == RULE::MULTIPLY) out.push_back(Make(t, integer, t));
          }
        } else if (kind == VhdlTypeKind::PHYSICAL) {
          out.push_back(Make(t, t, Integer()));
          out.push_back(Make(t, t, StandardType(STD::REAL)));
          if (entry.rule == RULE::MULTIPLY) {
            out.push_back(Make(t, Integer(), t));
            out.push_back(Make(t, StandardType(STD::REAL), t));
          } else {
            // A physical value divided by one of the same type gives a universal integer, as in 10
            // ns / 1 ns.
            out.push_back(Make(VhdlPseudoTypes::Get().universal_integer, t, t));
          }
        }
        break;
      case RULE::MODULO:
        // Physical mod and rem are VHDL-2008 only.
        if (kind == VhdlTypeKind::INTEGER || (vhdl2008 && kind == VhdlTypeKind::PHYSICAL)) out.push_back(Make(t, t, t));
        break;
      case RULE::POWER:
        if (kind == VhdlTypeKind::INTEGER || kind == VhdlTypeKind::REAL) out.push_back(Make(t, t, Integer()));
        break;
      case RULE::CONCAT:
        // Four forms: array with array, array with element, element with array, and two elements,
        // all giving the array type.
        if (element) {
          out.push_back(Make(t, t, t));
          out.push_back(Make(t, t, element));
          out.push_back(Make(t, element, t));
          out.push_back(Make(t, element, element));
        }
        break;
      case RULE::CONDITION:
        if (t == bit) out.push_back(Make(boolean, t));
        break;
    }
  }
}

// Explicit subprograms of the given arity as signatures.
template <class LIST>
void VhdlTypeChecker::Explicit(const VhdlIdVector& ids, LIST& out, unsigned arity) {
  // A function's signature is made once and kept in m_signatures, whatever its arity. The arity
  // filter comes after, so the cache serves every arity asked for later.
  for (VhdlIdDef* id : ids) {
    if (id->IdKind() != VhdlIdKind::FUNCTION) continue;
    auto known = m_signatures.find(id);
    if (known == m_signatures.end()) {
      VhdlSignature s;
      s.id = id;
      s.arity = ParameterCount(id);
      s.result = ResultType(id);
      unsigned i = 0;
      if (const VhdlInterfaceList* parameters = Parameters(id))
        for (const VhdlInterfaceDecl* decl : *parameters)
          for (VhdlIdDef* formal : *decl->IdList())
            if (i < 2) s.params[i++] = Base(formal->Type());
      known = m_signatures.emplace(id, s).first;
    }
    if (known->second.arity == arity) out.push_back(known->second);
  }
}

// Operators are declared in packages: a region that declares none and uses
// no package sees those of the region around it, whose list is kept.
const VhdlScope* VhdlTypeChecker::OperatorRegion(const VhdlScope* scope, VhdlToken op) {
  const DESIGNATOR& designator = OperatorDesignatorOf(op);
  // Climbs while a region neither uses a package nor declares the designator itself. It stops at
  // the outermost region, which has no Upper.
  while (scope->Upper() && !scope->HasUses() && !scope->FindLocal(designator.text.c_str(), designator.hash))
    scope = scope->Upper();
  return scope;
}

const VhdlTypeChecker::OPERATORS& VhdlTypeChecker::ExplicitOperators(const VhdlScope* scope, VhdlToken op,
                                                                    unsigned arity) {
  const unsigned long changes = scope->Changes();
  // A direct-mapped cache keyed by scope address, token and arity. A different key that lands in
  // the same slot replaces the entry.
  const size_t slot = ((reinterpret_cast<uintptr_t>(scope) >> 4) * 31 + op * 2 + arity) % kOperatorSlots;
  OPERATORS& entry = m_operators[slot];
  // The entry stays valid only while the scope's Changes count is the same; any new declaration
  // forces a rebuild.
  if (entry.scope == scope && entry.op == op && entry.arity == arity && entry.changes == changes) return entry;
  entry.scope = scope;
  entry.op = op;
  entry.arity = arity;
  entry.changes = changes;
  entry.signatures.clear();
  VhdlIdVector ids;
  scope->LookupAll(OperatorDesignatorOf(op).text.c_str(), ids);
  ExpandAliases(ids);
  Explicit(ids, entry.signatures, arity);
  // Identifies the list by what it holds (never 0, which marks no entry).
  uint64_t fingerprint = 0x9E3779B97F4A7C15ull ^ (uint64_t(op) << 8 | arity);
  // Combines the ids of the explicit signatures in order. Two scopes that see the same
  // declarations get the same fingerprint and so share answers in m_resolved.
  for (const VhdlSignature& s : entry.signatures)
    fingerprint = (fingerprint ^ reinterpret_cast<uintptr_t>(s.id)) * 0x100000001B3ull;
  // Setting the low bit keeps the value off 0, which marks an unused entry.
  entry.fingerprint = fingerprint | 1;
  return entry;
}

// The interpretations of an operation that fit its operands' types and the
// expected result (null: any). Answers how many there were before fitting,
// so that none at all can be told from none that fits.
unsigned VhdlTypeChecker::FittingOperators(VhdlOperation* operation, VhdlIdDef* expected, VhdlSignatures& out,
                                           VhdlTypeSet* operand_types) {
  // A missing left operand marks a unary operation; its one operand is then Right.
  const bool unary = !operation->Left();
  VhdlTypeSet local[2];
  // A caller may pass its own two sets to receive the operand types; otherwise the local pair is
  // used.
  VhdlTypeSet* types = operand_types ? operand_types : local;
  types[0] = Types(unary ? operation->Right() : operation->Left());
  if (!unary) types[1] = Types(operation->Right());
  const OPERATORS& declared = ExplicitOperators(OperatorRegion(m_scope, operation->Operator()),
                                                operation->Operator(), unary ? 1 : 2);
  // Operands of one type each: the same question has the same answer.
  const bool simple = types[0].Size() == 1 && !types[0].IsAny() && (unary || (types[1].Size() == 1 && !types[1].IsAny()));
  RESOLVED* resolved = nullptr;
  if (simple) {
    // The key holds the fingerprint of the visible explicit operators, so a change in declarations
    // gives a new key instead of a stale answer.
    const RESOLVED_KEY key{declared.fingerprint, operation->Operator(), unary, types[0][0],
                           unary ? nullptr : types[1][0], expected};
    const size_t slot = ((reinterpret_cast<uintptr_t>(key.left) >> 4) * 31 +
                         (reinterpret_cast<uintptr_t>(key.right) >> 4) * 17 +
                         (reinterpret_cast<uintptr_t>(expected) >> 4) * 7 + key.op * 2 + unary) %
                        kResolvedSlots;
    resolved = &m_resolved[slot];
    // On a hit the stored interpretations are copied out and the stored count is answered, without
    // calling FitOperators.
    if (resolved->SameQuestion(key)) {
      out.assign(resolved->fitting.begin(), resolved->fitting.end());
      return resolved->generated;
    }
    // The key is written before fitting, and the answer is filled in below once known.
    static_cast<RESOLVED_KEY&>(*resolved) = key;
  }
  const unsigned generated = FitOperators(operation->Operator(), unary, types, expected, declared.signatures, out);
  if (resolved) {
    resolved->fitting.assign(out.begin(), out.end());
    resolved->generated = generated;
  }
  return generated;
}

unsigned VhdlTypeChecker::FitOperators(VhdlToken op, bool unary, const VhdlTypeSet* types, VhdlIdDef* expected,
                                       const VhdlSmallVector<VhdlSignature, 2>& declared, VhdlSignatures& out) {
  // A signature fits when its result fits the expected type (any when null) and each parameter
  // takes some type of its operand.
  const auto fits = [&](const VhdlSignature& s) {
    return Fits(expected, s.result) && FitsAny(s.params[0], types[0]) && (unary || FitsAny(s.params[1], types[1]));
  };
  // The count includes every explicit declaration, fitting or not, so a result of 0 means no
  // operator was declared at all.
  unsigned generated = declared.size();
  for (const VhdlSignature& s : declared)
    if (fits(s)) out.push_back(s);
  // Predefined operators of the types at hand; of the universal types only
  // where every operand may be of one (2 ** n is, whatever n's type: the
  // right operand of ** is an INTEGER).
  VhdlTypeSet candidates;
  // The expected type is a candidate too, so an operand of a pseudo type such as a string literal
  // can take the context's type.
  if (expected && !IsPseudoMarker(expected)) candidates.Add(expected);
  bool universal_operands = true;
  for (unsigned i = 0; i < (unary ? 1u : 2u); ++i) {
    bool typed = false;
    bool universal = false;
    for (VhdlIdDef* type : types[i]) {
      if (IsPseudoMarker(type)) continue;
      typed = true;
      universal = universal || IsUniversal(type);
      candidates.Add(type);
    }
    // In a + 1 with a of type INTEGER, the left operand is typed and not universal, so
    // universal_integer's "+" is not made. In 2 ** n the right operand of ** is exempt, so
    // universal ** INTEGER stays.
    if (typed && !universal && !(op == VT_POWER && i == 1)) universal_operands = false;
  }
  VhdlSignatures predefined;
  for (VhdlIdDef* type : candidates)
    if (!IsUniversal(type) || universal_operands) Predefined(op, unary, type, predefined);
  generated += predefined.size();
  // An explicit declaration hides the predefined operator of its profile.
  for (const VhdlSignature& s : predefined) {
    if (!fits(s)) continue;
    bool hidden = false;
    // Every explicit declaration hides its profile, including those that do not fit. Checking out
    // as well drops a predefined signature already pushed for another candidate type.
    for (const VhdlSignature& other : declared) hidden = hidden || SameSignature(s, other);
    for (const VhdlSignature& other : out) hidden = hidden || SameSignature(s, other);
    if (!hidden) out.push_back(s);
  }
  // Answers the count made before fitting; the caller tells "no operator" from "none fits" by it.
  return generated;
}

// Among several interpretations: homographs count once, and an operator
// of a universal type only where no other fits.
void VhdlTypeChecker::ResolveAmbiguity(VhdlSignatures& candidates) const {
  // Removes later duplicates from the back, so the first of each equal signature is kept and
  // erasing does not shift the indexes still to visit.
  for (size_t i = 0; i < candidates.size(); ++i)
    for (size_t j = candidates.size(); j-- > i + 1;)
      if (SameSignature(candidates[i], candidates[j])) candidates.erase(candidates.begin() + long(j));
  if (candidates.size() < 2) return;
  VhdlSignatures concrete;
  for (const VhdlSignature& s : candidates)
    if (!IsUniversal(s.result)) concrete.push_back(s);
  // Universal results are dropped only when concrete ones remain; a set that is all universal, or
  // has none, is left as it is.
  if (!concrete.empty() && concrete.size() < candidates.size()) candidates.swap(concrete);
}

VhdlTypeSet VhdlTypeChecker::OperationTypes(VhdlOperation* operation) {
  VhdlSignatures fitting;
  VhdlTypeSet operand_types[2];
  FittingOperators(operation, nullptr, fitting, operand_types);
  VhdlTypeSet types;
  for (const VhdlSignature& s : fitting) types.Add(s.result);
  // When nothing fits, Any is answered rather than an empty set, so the operation does not narrow
  // the types of the expression around it.
  if (types.Empty()) return VhdlTypeSet::Any();
  ResolveAmbiguity(fitting);
  // Universal operands make a universal value or one of the context's type:
  // the context decides.
  bool settled = fitting.size() == 1 && types.Size() == 1 && operation->Operator() != VT_INERTIAL;
  VhdlExpression* operands[2] = {operation->Left() ? operation->Left() : operation->Right(),
                                 operation->Left() ? operation->Right() : nullptr};
  for (unsigned i = 0; i < 2 && settled; ++i)
    if (operands[i]) settled = SettledAs(operands[i], operand_types[i], fitting[0].params[i]);
  if (settled) {
    types = VhdlTypeSet();
    types.Add(fitting[0].result);
    types.Settle(true);
  }
  return types;
}

void VhdlTypeChecker::CheckOperation(VhdlOperation* operation, VhdlIdDef* expected) {
  VhdlExpression* operands[2] = {operation->Left() ? operation->Left() : operation->Right(),
                                 operation->Left() ? operation->Right() : nullptr};
  // An inertial operation just passes the expected type to its operand.
  if (operation->Operator() == VT_INERTIAL) return Check(operation->Right(), expected);
  VhdlSignatures fitting;
  const unsigned generated = FittingOperators(operation, expected, fitting);
  ResolveAmbiguity(fitting);
  if (fitting.size() > 1) {
    // Operands whose types their own context decides: keep what they accept.
    VhdlSignatures accepted;
    for (const VhdlSignature& s : fitting) {
      bool all = true;
      // Among several interpretations, keep those every operand accepts; if none remain, the
      // ambiguity stands.
      for (unsigned i = 0; i < 2 && operands[i] && all; ++i) all = Accepts(operands[i], s.params[i]);
      if (all) accepted.push_back(s);
    }
    if (!accepted.empty()) fitting.swap(accepted);
  }
  if (fitting.size() == 1) {
    // One interpretation left: each operand is checked against its parameter type, which reports
    // the operands' own errors.
    for (unsigned i = 0; i < 2 && operands[i]; ++i) Check(operands[i], fitting[0].params[i]);
    return;
  }
  // Report only where every operand's type is known.
  bool known = true;
  bool concrete = false;
  for (VhdlExpression* operand : operands) {
    if (!operand) continue;
    const VhdlTypeSet types = Types(operand);
    if (types.IsAny()) known = false;
    for (VhdlIdDef* type : types) concrete = concrete || !IsPseudoMarker(type);
  }
  // Without an expected type and any candidate, the types were not known.
  const bool report = known && concrete && (expected || generated) && (fitting.empty() || expected);
  if (report) {
    Report(VhdlMsg::kOperatorDefinitions, operation->Linefile(), int(fitting.size()),
           OperatorSymbol(operation->Operator()));
    return;
  }
  // Not reported: each operand is checked with no expected type so that its own errors still show.
  for (VhdlExpression* operand : operands)
    if (operand) Check(operand, nullptr);
}

// ---------------------------------------------------------------- calls

namespace {

// The formals of a subprogram in order, as the checker walks them.
struct FORMALS {
  // Formals are counted across interface declarations; a declaration like a, b : integer gives
  // two.
  const VhdlInterfaceList* list;
  unsigned count = 0;
  explicit FORMALS(const VhdlInterfaceList* l) : list(l) {
    if (list)
      for (const VhdlInterfaceDecl* decl : *list) count += decl->IdList()->Size();
  }
  // The formal at a position, and whether it has a default.
  VhdlIdDef* At(unsigned position, bool* has_default = nullptr) const {
    // Walks the declarations, moving the position down by each one's name count. It answers null
    // past the last formal.
    for (const VhdlInterfaceDecl* decl : *list) {
      if (position < decl->IdList()->Size()) {
        if (has_default) *has_default = decl->DefaultValue() != nullptr;
        return (*decl->IdList())[position];
      }
      position -= decl->IdList()->Size();
    }
    return nullptr;
  }
  // A linear search that calls At for each position, so it costs the number of formals squared.
  int Find(const char* name) const {
    for (unsigned i = 0; i < count; ++i)
      if (std::strcmp(At(i)->IdName(), name) == 0) return int(i);
    return -1;
  }
};

// Subprograms the checker takes on trust: instances and generic ones.
bool Opaque(const VhdlIdDef* subprogram) {
  const VhdlTreeNode* decl = subprogram->Declaration();
  // With no declaration, or one that is not a subprogram declaration, the subprogram is also taken
  // on trust.
  if (!decl || decl->KindCode() != VhdlKind::SUBPROGRAM_DECL) return true;
  const auto* sub = static_cast<const VhdlSubprogramDecl*>(decl);
  return sub->InstantiatedSubprogram() || sub->GenericClause();
}

// The formal an association names: f => a, or f(i) => a and conversions,
// which are taken on trust (-2); -1 when the name is no formal.
int NamedFormal(const FORMALS& formals, const VhdlAssociation* association) {
  const VhdlExpressionList& choices = association->Choices();
  // Several choices, or a choice that is not a simple name (an indexed formal or a conversion),
  // gives -2.
  if (choices.Size() != 1) return -2;
  if (choices[0]->KindCode() != VhdlKind::SIMPLE_NAME) return -2;
  return formals.Find(choices[0]->Designator());
}

// The used-formal mask in CallFits is one uint64_t, so a subprogram with more formals is accepted
// without checks.
constexpr unsigned kMaxFormals = 64;

VhdlExpression* ActualOf(VhdlExpression* e) {
  return e->KindCode() == VhdlKind::ASSOCIATION ? static_cast<VhdlAssociation*>(e)->Actual() : e;
}

// Homographs: a subprogram's declaration and body, or one subprogram
// reached by two paths.
bool SameProfile(const VhdlIdDef* a, const VhdlIdDef* b) {
  const FORMALS x(VhdlTypeChecker::Parameters(a));
  const FORMALS y(VhdlTypeChecker::Parameters(b));
  if (x.count != y.count || VhdlTypeChecker::ResultType(a) != VhdlTypeChecker::ResultType(b)) return false;
  for (unsigned i = 0; i < x.count; ++i)
    if (VhdlTypeChecker::Base(x.At(i)->Type()) != VhdlTypeChecker::Base(y.At(i)->Type())) return false;
  return true;
}

}  // namespace

bool VhdlTypeChecker::CallFits(const VhdlIdDef* subprogram, const VhdlExpressionList& args, VhdlIdDef* expected) {
  if (Opaque(subprogram)) return true;
  // A function must have a result that fits the expected type before its arguments are looked at.
  if (subprogram->IdKind() == VhdlIdKind::FUNCTION && expected && !Fits(expected, ResultType(subprogram))) return false;
  const FORMALS formals(Parameters(subprogram));
  if (formals.count > kMaxFormals) return true;
  uint64_t used = 0;
  unsigned position = 0;
  for (VhdlExpression* arg : args) {
    VhdlExpression* actual = arg;
    int index;
    if (arg->KindCode() == VhdlKind::ASSOCIATION) {
      auto* association = static_cast<VhdlAssociation*>(arg);
      index = NamedFormal(formals, association);
      // A name that is no formal rules the subprogram out. A formal named in a form taken on trust
      // accepts the whole call at once.
      if (index == -1) return false;
      if (index == -2) return true;
      actual = association->Actual();
    } else {
      // Positional actuals beyond the last formal rule the subprogram out.
      if (position >= formals.count) return false;
      index = int(position++);
    }
    used |= uint64_t(1) << index;
    // An open actual marks its formal as given without any type check.
    if (actual->KindCode() == VhdlKind::KEYWORD_VALUE) continue;  // open
    if (!FitsAny(Base(formals.At(unsigned(index))->Type()), Types(actual))) return false;
  }
  // Every formal not given must have a default. For f(a, b : integer; c : integer := 0) called as
  // f(1, 2), bits 0 and 1 are set and c has a default, so the call fits.
  for (unsigned i = 0; i < formals.count; ++i) {
    bool has_default = false;
    formals.At(i, &has_default);
    if (!(used & (uint64_t(1) << i)) && !has_default) return false;
  }
  return true;
}

VhdlTypeSet VhdlTypeChecker::CallTypes(const VhdlIdVector& ids, const VhdlExpressionList& args) {
  VhdlTypeSet types;
  bool any_function = false;
  unsigned fitting = 0;
  for (VhdlIdDef* id : ids) {
    if (id->IdKind() != VhdlIdKind::FUNCTION) continue;
    any_function = true;
    if (!CallFits(id, args, nullptr)) continue;
    ++fitting;
    // A subprogram taken on trust adds null in place of a result type.
    types.Add(Opaque(id) ? nullptr : ResultType(id));
  }
  // A name that denotes no function gives Any, leaving the decision to the caller.
  if (!any_function) return VhdlTypeSet::Any();
  // If no declared function fits a name every type declares implicitly, the predefined result
  // types are answered instead.
  if (types.Empty() && IsPredefinedName(ids.front()->IdName())) return PredefinedCallTypes(ids.front()->IdName());
  // One subprogram whose actuals are settled: nothing is left to check.
  bool settled = fitting == 1;
  for (VhdlExpression* arg : args) {
    if (!settled) break;
    // Named associations keep the result unsettled; only positional actuals that are themselves
    // settled allow it.
    if (arg->KindCode() == VhdlKind::ASSOCIATION) settled = false;
    else settled = Types(arg).Settled();
  }
  types.Settle(settled);
  return types;
}

bool VhdlTypeChecker::ArgumentsKnown(const VhdlExpressionList& args) {
  for (VhdlExpression* arg : args) {
    if (arg->KindCode() == VhdlKind::ASSOCIATION) arg = static_cast<VhdlAssociation*>(arg)->Actual();
    const VhdlTypeSet types = Types(arg);
    // An actual of type Any means not every type is known, and the caller then holds back its
    // reports.
    if (types.IsAny()) return false;
  }
  return true;
}

void VhdlTypeChecker::CheckCall(VhdlExpression* call, const VhdlIdVector& ids,
                                const VhdlExpressionList& args, VhdlIdDef* expected, bool procedure) {
  const VhdlIdKind wanted = procedure ? VhdlIdKind::PROCEDURE : VhdlIdKind::FUNCTION;
  VhdlIdVector kind;
  for (VhdlIdDef* id : ids)
    if (id->IdKind() == wanted) kind.push_back(id);
  const char* name = ids.front()->IdName();
  if (kind.empty()) {
    Report(VhdlMsg::kNotSubprogram, call->Linefile(), name);
    return;
  }
  VhdlSignatures fitting;
  for (VhdlIdDef* id : kind) {
    if (!CallFits(id, args, procedure ? nullptr : expected)) continue;
    // The first fitting subprogram taken on trust ends the check, whatever other candidates would
    // fit.
    if (Opaque(id)) {  // taken on trust, arguments checked by name only
      for (VhdlExpression* arg : args)
        Check(arg->KindCode() == VhdlKind::ASSOCIATION ? static_cast<VhdlAssociation*>(arg)->Actual() : arg, nullptr);
      return;
    }
    VhdlSignature s;
    s.id = id;
    s.result = ResultType(id);
    const FORMALS formals(Parameters(id));
    s.arity = formals.count;
    // The signature records at most two formals; the profile check below compares all of them
    // through SameProfile.
    for (unsigned i = 0; i < 2 && i < formals.count; ++i) s.params[i] = Base(formals.At(i)->Type());
    bool homograph = false;
    // A declaration and its body, or one subprogram reached twice, count as a single candidate.
    for (const VhdlSignature& other : fitting) homograph = homograph || SameProfile(id, other.id);
    if (!homograph) fitting.push_back(s);
  }
  if (fitting.size() > 1) {
    VhdlSignatures accepted;
    for (const VhdlSignature& s : fitting)
      if (ArgumentsAccepted(s.id, args)) accepted.push_back(s);
    if (!accepted.empty()) fitting.swap(accepted);
  }
  if (fitting.size() == 1) return CheckArguments(fitting[0].id, args);
  // Names every type declares implicitly (to_string, minimum, ...) have
  // more overloads than the declared ones.
  if (fitting.empty() && IsPredefinedName(name)) {
    for (VhdlExpression* arg : args) Check(ActualOf(arg), nullptr);
    if (expected && !procedure && !FitsAny(expected, PredefinedCallTypes(name))) ReportMismatch(call, expected);
    return;
  }
  if (fitting.empty()) {
    bool count_fits = false;
    for (VhdlIdDef* id : kind) {
      const FORMALS formals(Parameters(id));
      unsigned required = 0;
      for (unsigned i = 0; i < formals.count; ++i) {
        bool has_default = false;
        formals.At(i, &has_default);
        if (!has_default) ++required;
      }
      // Named and positional actuals are counted alike against the range from required formals to
      // all formals.
      if (args.Size() >= required && args.Size() <= formals.count) count_fits = true;
    }
    if (!count_fits) {
      // The count reported is the first candidate's number of formals.
      Report(VhdlMsg::kArgumentCount, call->Linefile(), name, int(ParameterCount(kind.front())));
      return;
    }
    if (ArgumentsKnown(args)) {
      if (Tried()) return;
      std::string types;
      for (VhdlExpression* arg : args) {
        if (arg->KindCode() == VhdlKind::ASSOCIATION) arg = static_cast<VhdlAssociation*>(arg)->Actual();
        const VhdlTypeSet set = Types(arg);
        if (!types.empty()) types += ", ";
        // Each actual is shown by its first type, or "?" when its set is empty.
        types += set.Size() ? NameOfType(set[0]) : "?";
      }
      if (expected && !procedure) types += std::string(" return ") + NameOfType(expected);
      Report(VhdlMsg::kFunctionArgument, call->Linefile(), name, types.c_str());
      return;
    }
  } else if (ArgumentsKnown(args) && (procedure || expected)) {
    if (Tried()) return;
    const std::string image = MessageText(call->Image());
    Report(VhdlMsg::kAmbiguousCall, call->Linefile(), image.c_str(), int(fitting.size()));
    return;
  }
  // Calls not resolved or reported fall through here: each actual is checked with no expected
  // type.
  for (VhdlExpression* arg : args)
    Check(arg->KindCode() == VhdlKind::ASSOCIATION ? static_cast<VhdlAssociation*>(arg)->Actual() : arg, nullptr);
}

// Whether every actual checks against its formal's type.
bool VhdlTypeChecker::ArgumentsAccepted(const VhdlIdDef* subprogram, const VhdlExpressionList& args) {
  const FORMALS formals(Parameters(subprogram));
  unsigned position = 0;
  for (VhdlExpression* arg : args) {
    VhdlIdDef* formal = nullptr;
    if (arg->KindCode() == VhdlKind::ASSOCIATION) {
      const int index = NamedFormal(formals, static_cast<VhdlAssociation*>(arg));
      if (index >= 0) formal = formals.At(unsigned(index));
    } else {
      // A positional actual past the last formal gets a null formal and is not checked.
      formal = formals.At(position++);
    }
    VhdlExpression* actual = ActualOf(arg);
    // Open actuals and names that are no formal are passed over; any other actual the formal's
    // base type rejects answers false.
    if (formal && actual->KindCode() != VhdlKind::KEYWORD_VALUE && !Accepts(actual, Base(formal->Type())))
      return false;
  }
  return true;
}

void VhdlTypeChecker::CheckArguments(const VhdlIdDef* subprogram, const VhdlExpressionList& args) {
  const FORMALS formals(Parameters(subprogram));
  unsigned position = 0;
  for (VhdlExpression* arg : args) {
    VhdlIdDef* formal = nullptr;
    VhdlExpression* actual = arg;
    if (arg->KindCode() == VhdlKind::ASSOCIATION) {
      auto* association = static_cast<VhdlAssociation*>(arg);
      actual = association->Actual();
      const int index = NamedFormal(formals, association);
      if (index >= 0) {
        formal = formals.At(unsigned(index));
        // Binding the choice's name to its formal lets later stages find the formal without
        // searching again.
        static_cast<VhdlSimpleName*>(association->Choices()[0])->SetResolvedId(formal);
      }
    } else {
      formal = formals.At(position++);
    }
    if (actual->KindCode() == VhdlKind::KEYWORD_VALUE) continue;
    // An actual with no formal is still checked, with no expected type.
    Check(actual, formal ? Base(formal->Type()) : nullptr);
  }
}

}  // namespace Verific
