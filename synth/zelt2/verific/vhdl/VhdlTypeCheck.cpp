// Expressions: the types an expression may have by itself (Types), and the
// check of an expression against the type its context needs (Check).
#include <cstdint>
#include <cstring>
#include <string>

#include "verific/util/StackReserve.h"
#include "verific/vhdl/VhdlPseudoTypes.h"
#include "verific/vhdl/VhdlTypeChecker.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// Deeper expressions are accepted unchecked: operator chains are built
// without nesting by the parser and could exhaust the stack here. The limit
// lets every nesting the parser takes be checked (a level of nesting costs
// the checker up to three); the stack check guards threads with less stack.
constexpr unsigned kMaxDepth = 30000;

// True past kMaxDepth nesting levels or when the thread's stack is nearly full. Callers then set
// m_cut and skip the subtree: Types answers Any, and Check returns without checking or reporting.
bool TooDeep(unsigned depth) { return depth > kMaxDepth || StackNearlyFull(); }

bool IsName(const VhdlExpression* e) {
  // Only simple and selected names count. Indexed names, attribute names and every other kind are
  // false here, so callers route them through Types or Check instead of Denote.
  return e->KindCode() == VhdlKind::SIMPLE_NAME || e->KindCode() == VhdlKind::SELECTED_NAME;
}

bool IsRealLiteral(const VhdlLiteral* literal) {
  // A based literal counts as real only when its text contains a dot, e.g. 16#1.8# is real while
  // 16#18# is an integer.
  return literal->LiteralKind() == VhdlLiteralKind::REAL ||
         (literal->LiteralKind() == VhdlLiteralKind::BASED && std::strchr(literal->Text(), '.'));
}

// A (something) that is only parentheses around one expression.
VhdlExpression* Parenthesized(const VhdlAggregate* aggregate) {
  const VhdlExpressionList& elements = aggregate->Elements();
  // Exactly one element that is not an association: (a) qualifies, but (a, b) and (others => a) do
  // not.
  if (elements.Size() != 1 || elements[0]->KindCode() == VhdlKind::ASSOCIATION) return nullptr;
  return elements[0];
}

// Whether an argument of prefix(...) is a range, making the name a slice.
bool IsRangeArgument(const VhdlExpression* e) {
  // Decides by node kind alone, with no lookup. A subtype given by a plain name needs Denote and
  // is handled in IsSlice.
  switch (e->KindCode()) {
    case VhdlKind::RANGE:
    case VhdlKind::SUBTYPE_INDICATION: return true;
    case VhdlKind::NAMED_RANGE: return true;
    case VhdlKind::ATTRIBUTE_NAME: {
      const char* attribute = static_cast<const VhdlAttributeName*>(e)->Attribute();
      // Only these two attributes yield a range; any other attribute, such as a length, is a value
      // and makes the name an indexing.
      return std::strcmp(attribute, "range") == 0 || std::strcmp(attribute, "reverse_range") == 0;
    }
    default: return false;
  }
}

// Raises the referenced depth counter for its own lifetime and lowers it on every return path, so
// m_depth counts the nested Types and Check frames now active.
struct GUARD {
  unsigned& depth;
  explicit GUARD(unsigned& d) : depth(d) { ++depth; }
  ~GUARD() { --depth; }
};

}  // namespace

// Resets the state kept per design unit: which standard types are known, the port-expression flag,
// and the record element and enumeration character caches. Values built from the previous unit's
// declarations are dropped.
void VhdlTypeChecker::StartUnit(VhdlArena* arena, const VhdlScope* standard) {
  m_arena = arena;
  m_standard = standard;
  for (bool& known : m_standard_known) known = false;
  m_port_expression = false;
  m_record_elements.clear();
  m_enum_characters.clear();
}

void VhdlTypeChecker::CheckComplete(VhdlExpression* e, VhdlIdDef* expected) {
  // A null expression is ignored. Each complete expression starts a new context, so no memoized
  // type set or trial from an earlier expression is reused.
  if (!e) return;
  NewContext();
  Check(e, expected);
}

void VhdlTypeChecker::NewContext() {
  m_memo.Clear();
  m_trials.clear();
}

bool VhdlTypeChecker::Accepts(VhdlExpression* e, VhdlIdDef* type) {
  // Trials are cached per (expression, type) pair for the current context; the search is linear
  // over m_trials.
  for (const TRIAL& trial : m_trials)
    if (trial.e == e && trial.type == type) return trial.accepted;
  // While m_trying is raised, Check runs as a trial. The expression is accepted when the check
  // leaves m_tried_errors unchanged. The counter must drop again before the result is stored, or
  // later checks would still be treated as trials.
  ++m_trying;
  const unsigned before = m_tried_errors;
  Check(e, type);
  --m_trying;
  const bool accepted = m_tried_errors == before;
  m_trials.push_back({e, type, accepted});
  return accepted;
}

void VhdlTypeChecker::CheckValue(VhdlExpression* value, VhdlIdDef* type, VhdlScope* scope) {
  // Nothing is checked while the checker is disabled. The scope must be set first, because
  // physical units and character literals are looked up through m_scope.
  if (!m_enabled) return;
  m_scope = scope;
  CheckComplete(value, Base(type));
}

// ---------------------------------------------------------------- Types

size_t VhdlTypeMemo::Slot(const VhdlExpression* e) const {
  // Put only ever sizes the table to 64 slots or doubles it, so the size is a power of two and
  // size - 1 works as a mask.
  const size_t mask = m_entries.size() - 1;
  size_t i = (reinterpret_cast<uintptr_t>(e) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
  while (m_entries[i].generation == m_generation && m_entries[i].key != e) i = (i + 1) & mask;
  return i;
}

const VhdlTypeSet* VhdlTypeMemo::Find(const VhdlExpression* e) const {
  // No table exists before the first Put.
  if (m_entries.empty()) return nullptr;
  const ENTRY& entry = m_entries[Slot(e)];
  // A slot holding an older generation is empty, meaning e was never stored in this context.
  return entry.generation == m_generation ? &entry.types : nullptr;
}

void VhdlTypeMemo::Put(const VhdlExpression* e, const VhdlTypeSet& types) {
  // Grows before the load would pass one half. Example: with 64 slots and 32 entries, the 33rd Put
  // gives (32 + 1) * 2 = 66 > 64, so the table becomes 128 slots.
  if ((m_count + 1) * 2 > m_entries.size()) {
    std::vector<ENTRY> old;
    old.swap(m_entries);
    m_entries.resize(old.empty() ? 64 : old.size() * 2);
    // The old generation marks which entries of the old table are live. The fresh table restarts
    // at generation 1, and only live entries are reinserted. These inner Puts cannot grow the
    // table again, because the count stays below half the new size.
    const unsigned generation = m_generation;
    m_generation = 1;
    m_count = 0;
    for (const ENTRY& entry : old)
      if (entry.generation == generation) Put(entry.key, entry.types);
  }
  ENTRY& entry = m_entries[Slot(e)];
  // Only a new key raises the count; storing e again overwrites its entry in place.
  if (entry.generation != m_generation) ++m_count;
  entry = {e, m_generation, types};
}

// Three fast paths avoid the memo: a simple name already resolved to a non-alias object, an
// unresolved simple name, and a literal. Every other expression is memoized per context and
// computed under the depth limit.
VhdlTypeSet VhdlTypeChecker::Types(VhdlExpression* e) {
  // Objects already resolved and literals: quicker to answer than to look
  // up, and an aggregate of a memory's many words would fill the memo.
  const auto object = [](const VhdlIdDef* id) { return id && IsObject(id) && id->IdKind() != VhdlIdKind::ALIAS; };
  if (e->KindCode() == VhdlKind::SIMPLE_NAME) {
    VhdlIdDef* id = e->ResolvedId();
    if (object(id)) {
      VhdlTypeSet types;
      types.Add(TypeOfId(id));
      types.Settle(true);
      return types;
    }
    // This branch skips the depth check. ComputeTypes may resolve the name, and a name resolved to
    // an object is not memoized because later calls take the object fast path.
    if (!id) {  // not resolved yet, so not remembered either
      GUARD guard(m_depth);
      VhdlTypeSet types = ComputeTypes(e);
      if (!object(e->ResolvedId())) m_memo.Put(e, types);
      return types;
    }
  } else if (e->KindCode() == VhdlKind::LITERAL) {
    return LiteralTypes(static_cast<VhdlLiteral*>(e));
  }
  if (const VhdlTypeSet* known = m_memo.Find(e)) return *known;
  // m_cut is cleared only at an outermost call, so after that call it tells whether any subtree
  // was skipped as too deep.
  if (m_depth == 0) m_cut = false;
  if (TooDeep(m_depth)) {
    m_cut = true;
    return VhdlTypeSet::Any();
  }
  GUARD guard(m_depth);
  // The set is memoized even when a deeper subtree was cut and answered Any.
  VhdlTypeSet types = ComputeTypes(e);
  m_memo.Put(e, types);
  return types;
}

VhdlTypeSet VhdlTypeChecker::ComputeTypes(VhdlExpression* e) {
  // Any means the expression alone does not limit its type, and it is judged where it is used. An
  // unsettled set lists candidate types; a settled set has exactly one type, found by the
  // expression alone.
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  VhdlTypeSet types;
  switch (e->KindCode()) {
    case VhdlKind::SIMPLE_NAME:
    case VhdlKind::SELECTED_NAME: return NameTypes(e);
    case VhdlKind::INDEXED_NAME: return IndexedTypes(static_cast<VhdlIndexedName*>(e));
    case VhdlKind::ATTRIBUTE_NAME: return AttributeTypes(static_cast<VhdlAttributeName*>(e));
    case VhdlKind::LITERAL: return LiteralTypes(static_cast<VhdlLiteral*>(e));
    case VhdlKind::PHYSICAL_LITERAL: {
      VhdlIdVector ids;
      // Collects the base type of every visible physical unit with this name, e.g. the unit of a
      // literal such as 10 ns.
      m_scope->LookupAll(static_cast<VhdlPhysicalLiteral*>(e)->Unit(), ids);
      for (VhdlIdDef* id : ids)
        if (id->IdKind() == VhdlIdKind::PHYSICAL_UNIT) types.Add(Base(id->Type()));
      if (types.Empty()) {
        // "Not declared" is reported only when the name has no declaration at all. A name declared
        // only as something other than a unit gives Any without a report.
        if (ids.empty())
          Report(VhdlMsg::kNotDeclared, e->Linefile(), static_cast<VhdlPhysicalLiteral*>(e)->Unit());
        return VhdlTypeSet::Any();
      }
      types.Settle(true);
      return types;
    }
    case VhdlKind::OPERATION: return OperationTypes(static_cast<VhdlOperation*>(e));
    case VhdlKind::AGGREGATE: {
      // Parentheses pass through to the inner expression. A real aggregate gets the unsettled
      // aggregate pseudo type and takes its type from context.
      if (VhdlExpression* inner = Parenthesized(static_cast<VhdlAggregate*>(e))) return Types(inner);
      types.Add(pseudo.aggregate);
      return types;
    }
    case VhdlKind::QUALIFIED_EXPRESSION: {
      auto* qualified = static_cast<VhdlQualifiedExpression*>(e);
      VhdlIdDef* type = TypeMarkOf(qualified->TypeMarkName());
      // An unknown type mark leaves the expression unconstrained.
      if (!type) return VhdlTypeSet::Any();
      types.Add(type);
      const VhdlTypeSet operand = Types(qualified->Operand());
      // The qualified expression settles on its type mark only when the operand settles on a type
      // that fits the mark.
      types.Settle(operand.Settled() && Fits(type, operand[0]));
      return types;
    }
    // An allocator shares the pseudo type of the null literal.
    case VhdlKind::ALLOCATOR: types.Add(pseudo.null_value); return types;
    case VhdlKind::EXTERNAL_NAME: {
      VhdlSubtypeIndication* subtype = static_cast<VhdlExternalName*>(e)->SubtypeIndication();
      // An external name without a subtype indication, or with an unknown type mark, gives Any.
      VhdlIdDef* type = subtype ? TypeMarkOf(subtype->TypeMarkName()) : nullptr;
      if (!type) return VhdlTypeSet::Any();
      types.Add(type);
      types.Settle(true);
      return types;
    }
    // Other kinds have no value of their own, so they give Any.
    default: return VhdlTypeSet::Any();  // open, others, ranges: no value of their own
  }
}

VhdlTypeSet VhdlTypeChecker::NameTypes(VhdlExpression* name) {
  MEANING meaning;
  // A single value meaning gives one settled type. A set of ids is gathered below; any other
  // meaning gives Any.
  Denote(name, meaning);
  VhdlTypeSet types;
  switch (meaning.what) {
    case MEANING::WHAT::VALUE:
      types.Add(meaning.type);
      types.Settle(true);
      return types;
    case MEANING::WHAT::IDS: break;
    default: return VhdlTypeSet::Any();
  }
  for (VhdlIdDef* id : meaning.ids) {
    switch (id->IdKind()) {
      case VhdlIdKind::FUNCTION: {
        bool callable = true;
        // A function is a candidate value only when it can be called with no arguments: each
        // parameter declaration that names identifiers must have a default.
        if (const VhdlInterfaceList* list = Parameters(id))
          for (const VhdlInterfaceDecl* decl : *list)
            if (!decl->DefaultValue() && !decl->IdList()->Empty()) callable = false;
        if (callable) types.Add(ResultType(id));
        break;
      }
      case VhdlIdKind::PROCEDURE: break;
      // Objects, enumeration literals and physical units give their types. A single id of any
      // other kind turns the whole answer into Any, even when other ids gave types.
      default:
        if (IsObject(id) || id->IdKind() == VhdlIdKind::ENUMERATION_LITERAL ||
            id->IdKind() == VhdlIdKind::PHYSICAL_UNIT)
          types.Add(TypeOfId(id));
        else
          return VhdlTypeSet::Any();  // types, labels, units: not values, judged where used
    }
  }
  // Nothing gathered, e.g. only procedures or functions that need arguments, gives Any.
  if (types.Empty()) return VhdlTypeSet::Any();
  // Settled only when exactly one id was denoted. Two overloaded enumeration literals of different
  // types stay unsettled until the context picks one.
  types.Settle(meaning.ids.size() == 1);
  return types;
}

VhdlTypeSet VhdlTypeChecker::LiteralTypes(VhdlLiteral* literal) {
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  VhdlTypeSet types;
  switch (literal->LiteralKind()) {
    case VhdlLiteralKind::INTEGER:
    case VhdlLiteralKind::REAL:
    case VhdlLiteralKind::BASED:
      types.Add(IsRealLiteral(literal) ? pseudo.universal_real : pseudo.universal_integer);
      types.Settle(true);
      return types;
    case VhdlLiteralKind::STRING:
    // String, bit-string and null literals get unsettled pseudo types, so their real type comes
    // from context.
    case VhdlLiteralKind::BIT_STRING: types.Add(pseudo.string_literal); return types;
    case VhdlLiteralKind::NULL_VALUE: types.Add(pseudo.null_value); return types;
    case VhdlLiteralKind::CHARACTER: {
      // '0' and '1' recur everywhere: their types are kept per region.
      const unsigned char character = static_cast<unsigned char>(literal->Text()[1]);
      CHARACTER_TYPES& known = m_characters[character];
      const unsigned long changes = m_scope->Changes();
      // The cached answer holds only while the scope and its change count are unchanged. A new
      // declaration visible in the scope forces a new lookup.
      if (known.scope == m_scope && known.changes == changes) return known.types;
      VhdlIdVector ids;
      m_scope->LookupAll(literal->Text(), ids);
      for (VhdlIdDef* id : ids)
        if (id->IdKind() == VhdlIdKind::ENUMERATION_LITERAL) types.Add(TypeOfId(id));
      // No visible enumeration literal gives Any, and that answer is cached as well.
      if (types.Empty()) types = VhdlTypeSet::Any();
      else types.Settle(true);
      known = {m_scope, changes, types};
      return types;
    }
  }
  return VhdlTypeSet::Any();
}

VhdlTypeSet VhdlTypeChecker::IndexedTypes(VhdlIndexedName* name) {
  VhdlExpression* prefix = name->Prefix();
  const VhdlExpressionList& args = name->Arguments();
  VhdlTypeSet prefix_types;
  // A named prefix is interpreted through Denote, as one of four things: a type (a conversion), a
  // subprogram (a call), an object (indexing), or nothing (a predefined call).
  if (IsName(prefix)) {
    MEANING meaning;
    Denote(prefix, meaning);
    if (meaning.what == MEANING::WHAT::IDS) {
      VhdlIdDef* first = meaning.ids.front();
      // The result is always the converted-to base type. It settles only for one argument that is
      // not a range and whose settled, known type is closely related to the target.
      if (first->IsType()) {  // a type conversion
        VhdlTypeSet types;
        types.Add(Base(first));
        if (args.Size() == 1 && !IsSlice(args[0])) {
          const VhdlTypeSet operand = Types(args[0]);
          types.Settle(operand.Settled() && KindOf(operand[0]) != VhdlTypeKind::UNKNOWN &&
                       CloselyRelated(types[0], operand[0]));
        }
        return types;
      }
      if (first->IdKind() == VhdlIdKind::FUNCTION || first->IdKind() == VhdlIdKind::PROCEDURE) {
        // An empty result means no overload accepts these arguments.
        VhdlTypeSet types = CallTypes(meaning.ids, args);
        if (!types.Empty()) return types;
        // f(i) may index the result of a function without parameters.
        prefix_types = NameTypes(prefix);
      } else {
        for (VhdlIdDef* id : meaning.ids) prefix_types.Add(TypeOfId(id));
        // The prefix settles only when a single id is denoted and that id is an object.
        prefix_types.Settle(meaning.ids.size() == 1 && IsObject(first));
      }
    } else if (meaning.what == MEANING::WHAT::VALUE) {
      prefix_types.Add(meaning.type);
      prefix_types.Settle(true);
    } else if (meaning.what == MEANING::WHAT::NOTHING && prefix->KindCode() == VhdlKind::SIMPLE_NAME) {
      // A simple name with no declaration is tried as a predefined function.
      return PredefinedCallTypes(static_cast<VhdlSimpleName*>(prefix)->Designator());
    } else {
      return VhdlTypeSet::Any();
    }
  } else {
    prefix_types = Types(prefix);
  }
  // An unconstrained prefix makes the whole name unconstrained.
  if (prefix_types.IsAny()) return prefix_types;
  VhdlTypeSet types;
  const bool slice = args.Size() == 1 && IsSlice(args[0]);
  // Access types are seen through. A slice keeps the array type, an index gives the element's base
  // type, and prefix types that are not arrays are dropped.
  for (VhdlIdDef* type : prefix_types) {
    type = Dereferenced(type);
    if (KindOf(type) != VhdlTypeKind::ARRAY) continue;
    types.Add(slice ? type : ElementBase(type));
  }
  if (types.Empty()) return VhdlTypeSet::Any();
  // An element (or a slice by bounds) of one array object whose indexes are
  // settled and fit.
  const bool array = prefix_types.Settled() && KindOf(prefix_types[0]) == VhdlTypeKind::ARRAY;
  // A slice settles only with an explicit range, not a named range or a subtype. Indexing needs
  // one argument per dimension, e.g. m(1, 2) on a two-dimensional array.
  bool settled = array && (slice ? args[0]->KindCode() == VhdlKind::RANGE
                                 : args.Size() == prefix_types[0]->DimensionCount());
  // Each index, or each bound of the slice range, must settle on a type that fits the matching
  // index type.
  for (unsigned i = 0; settled && i < args.Size(); ++i) {
    VhdlIdDef* index_type = IndexType(prefix_types[0], i);
    const auto fits = [&](VhdlExpression* e) {
      const VhdlTypeSet index = Types(e);
      return index.Settled() && Fits(index_type, index[0]);
    };
    if (slice) {  // then args[i] is a range (above)
      const auto* range = static_cast<const VhdlRange*>(args[i]);
      settled = fits(range->LeftExpression()) && fits(range->RightExpression());
    } else {
      settled = fits(args[i]);
    }
  }
  types.Settle(settled);
  return types;
}

// Whether e checks against type with nothing left to find: settled on that
// type, or a character literal of it (its other types aside).
bool VhdlTypeChecker::SettledAs(VhdlExpression* e, const VhdlTypeSet& types, VhdlIdDef* type) {
  // A character literal such as '0' may belong to several enumeration types. Containing the wanted
  // type is enough, because the context resolves it.
  if (types.Settled()) return Fits(type, types[0]);
  return e->KindCode() == VhdlKind::LITERAL &&
         static_cast<VhdlLiteral*>(e)->LiteralKind() == VhdlLiteralKind::CHARACTER && types.Contains(type);
}

// Whether an argument of prefix(...) is a discrete range, making the name
// a slice: a range, a range attribute or a subtype.
bool VhdlTypeChecker::IsSlice(VhdlExpression* e) {
  // Besides the range kinds, a name that denotes a type is a slice too, e.g. a(byte_range).
  if (IsRangeArgument(e)) return true;
  if (!IsName(e)) return false;
  MEANING meaning;
  Denote(e, meaning);
  return meaning.what == MEANING::WHAT::IDS && meaning.ids.front()->IsType();
}

VhdlIdDef* VhdlTypeChecker::TypeMarkOf(VhdlExpression* name) {
  // Returns the base type of the first denoted id. It returns null for a name that denotes no
  // type, and for any expression that is not a name.
  if (!IsName(name)) return nullptr;  // t'subtype and the like
  MEANING meaning;
  Denote(name, meaning);
  if (meaning.what != MEANING::WHAT::IDS || !meaning.ids.front()->IsType()) return nullptr;
  return Base(meaning.ids.front());
}

// ---------------------------------------------------------------- Check

void VhdlTypeChecker::Check(VhdlExpression* e, VhdlIdDef* expected) {
  // Same depth rule as Types. An expression too deep to check is accepted without any report.
  if (m_depth == 0) m_cut = false;
  if (TooDeep(m_depth)) {
    m_cut = true;
    return;
  }
  GUARD guard(m_depth);
  // The quick accept covers every expression settled on a fitting type. The per-kind checks below
  // run only when this fails, and they report. A null expected type means the context gives no
  // type, so only the inner parts are checked.
  if (const VhdlTypeSet types = Types(e); types.Settled() && Fits(expected, types[0])) return;
  switch (e->KindCode()) {
    case VhdlKind::SIMPLE_NAME:
    case VhdlKind::SELECTED_NAME: return CheckName(e, expected);
    case VhdlKind::INDEXED_NAME: return CheckIndexed(static_cast<VhdlIndexedName*>(e), expected);
    case VhdlKind::ATTRIBUTE_NAME: return CheckAttribute(static_cast<VhdlAttributeName*>(e), expected);
    case VhdlKind::LITERAL: return CheckLiteral(static_cast<VhdlLiteral*>(e), expected);
    case VhdlKind::OPERATION: return CheckOperation(static_cast<VhdlOperation*>(e), expected);
    case VhdlKind::AGGREGATE: return CheckAggregate(static_cast<VhdlAggregate*>(e), expected);
    case VhdlKind::QUALIFIED_EXPRESSION: return CheckQualified(static_cast<VhdlQualifiedExpression*>(e), expected);
    case VhdlKind::ALLOCATOR: {
      VhdlExpression* subject = static_cast<VhdlAllocator*>(e)->Subject();
      // A qualified subject is checked on its own, and a subtype indication only has its type mark
      // resolved. The allocator's type is then compared with the context.
      if (subject->KindCode() == VhdlKind::QUALIFIED_EXPRESSION) Check(subject, nullptr);
      else if (subject->KindCode() == VhdlKind::SUBTYPE_INDICATION)
        TypeMarkOf(static_cast<VhdlSubtypeIndication*>(subject)->TypeMarkName());
      if (expected && !FitsAny(expected, Types(e))) ReportMismatch(e, expected);
      return;
    }
    // An association is checked through its actual; its choices are not checked here.
    case VhdlKind::ASSOCIATION: return Check(static_cast<VhdlAssociation*>(e)->Actual(), expected);
    case VhdlKind::RANGE:
    case VhdlKind::NAMED_RANGE:
    case VhdlKind::SUBTYPE_INDICATION: return CheckDiscreteRange(e, expected);
    default:
      if (expected && !FitsAny(expected, Types(e))) ReportMismatch(e, expected);
      return;
  }
}

void VhdlTypeChecker::CheckName(VhdlExpression* name, VhdlIdDef* expected) {
  const VhdlTypeSet types = Types(name);
  // A name passes when any one of its candidate types fits the context.
  if (!expected || FitsAny(expected, types)) return;
  ReportMismatch(name, expected);
}

// A value that does not have the type its context needs.
void VhdlTypeChecker::ReportMismatch(VhdlExpression* e, VhdlIdDef* expected) {
  // Nothing is reported during a trial from Accepts. An aggregate gets its own message, without an
  // image of the expression.
  if (Tried()) return;
  const std::string image = e->Image();
  const char* type = NameOfType(expected);
  if (e->KindCode() == VhdlKind::AGGREGATE) {
    Report(VhdlMsg::kAggregateType, e->Linefile(), 0);
    return;
  }
  Report(VhdlMsg::kIdentifierType, e->Linefile(), MessageText(image).c_str(), type);
}

void VhdlTypeChecker::CheckLiteral(VhdlLiteral* literal, VhdlIdDef* expected) {
  if (!expected) {
    // Without a context only a character literal does work: its types are looked up, which fills
    // the per-character cache.
    if (literal->LiteralKind() == VhdlLiteralKind::CHARACTER) Types(literal);
    return;
  }
  const VhdlTypeKind kind = KindOf(expected);
  // An expected type of unknown kind gives nothing to check against.
  if (kind == VhdlTypeKind::UNKNOWN) return;
  const char* type = NameOfType(expected);
  const linefile_type lf = literal->Linefile();
  switch (literal->LiteralKind()) {
    case VhdlLiteralKind::INTEGER:
    case VhdlLiteralKind::REAL:
    case VhdlLiteralKind::BASED:
      // A real literal fits only a real type and an integer literal only an integer type, e.g. 1.0
      // where an integer is expected reports a real literal.
      if (IsRealLiteral(literal)) {
        if (kind != VhdlTypeKind::REAL) Report(VhdlMsg::kRealLiteral, lf, type);
      } else if (kind != VhdlTypeKind::INTEGER) {
        Report(VhdlMsg::kIntegerLiteral, lf, type);
      }
      return;
    case VhdlLiteralKind::CHARACTER:
      if (!HasCharacter(expected, literal->Text())) {
        // Takes the character between the quotes, or an empty string if the text is shorter than
        // two characters.
        const std::string character(literal->Text() + 1, std::strlen(literal->Text()) >= 2 ? 1 : 0);
        Report(VhdlMsg::kCharacterNotInType, lf, character.c_str(), type);
      }
      return;
    case VhdlLiteralKind::STRING: {
      if (!IsCharacterArray(expected)) {
        Report(VhdlMsg::kStringLiteral, lf, type);
        return;
      }
      VhdlIdDef* element = ElementBase(expected);
      const std::bitset<256>& characters = EnumCharacters(element);
      const char* text = literal->Text();
      const size_t length = std::strlen(text);
      // Walks the text between the enclosing quotes. For example, "a""b" (length 6) checks a, then
      // one quote character, then b, because the doubled quote advances i past its second half.
      // Only the first character missing from the element type is reported.
      for (size_t i = 1; i + 1 < length; ++i) {
        const char c = text[i];
        if (c == '"') ++i;  // a doubled quote stands for one
        if (characters.test(static_cast<unsigned char>(c))) continue;
        const char character[2] = {c, 0};
        Report(VhdlMsg::kCharacterNotInType, lf, character, NameOfType(element));
        return;
      }
      return;
    }
    case VhdlLiteralKind::BIT_STRING:
      // A bit string needs an array whose element type has the character '0'.
      if (!IsCharacterArray(expected) || !HasCharacter(ElementBase(expected), "'0'"))
        Report(VhdlMsg::kBitStringLiteral, lf, type);
      return;
    case VhdlLiteralKind::NULL_VALUE:
      // null fits only an access type.
      if (kind != VhdlTypeKind::ACCESS) ReportMismatch(literal, expected);
      return;
  }
}

void VhdlTypeChecker::CheckIndexed(VhdlIndexedName* name, VhdlIdDef* expected) {
  VhdlExpression* prefix = name->Prefix();
  const VhdlExpressionList& args = name->Arguments();
  // A prefix that is not a name is checked against its own type when it has exactly one; otherwise
  // the prefix and arguments are checked without a context.
  if (!IsName(prefix)) {
    const VhdlTypeSet prefix_types = Types(prefix);
    Check(prefix, prefix_types.Size() == 1 && !prefix_types.IsAny() ? prefix_types[0] : nullptr);
    if (prefix_types.Size() == 1 && !prefix_types.IsAny()) CheckIndexing(name, prefix_types[0]);
    else
      for (VhdlExpression* arg : args) Check(arg, nullptr);
    if (expected && !FitsAny(expected, Types(name))) ReportMismatch(name, expected);
    return;
  }
  MEANING meaning;
  Denote(prefix, meaning);
  // A prefix that cannot be resolved: only the arguments are checked, and the name's computed
  // types are compared with the context.
  if (meaning.what == MEANING::WHAT::NOTHING || meaning.what == MEANING::WHAT::UNKNOWN) {
    for (VhdlExpression* arg : args) Check(arg, nullptr);
    if (expected && !FitsAny(expected, Types(name))) ReportMismatch(name, expected);
    return;
  }
  if (meaning.what == MEANING::WHAT::VALUE) {
    CheckIndexing(name, meaning.type);
    if (expected && !FitsAny(expected, Types(name))) ReportMismatch(name, expected);
    return;
  }
  VhdlIdDef* first = meaning.ids.front();
  if (first->IsType()) return CheckConversion(name, Base(first), expected);
  if (first->IdKind() == VhdlIdKind::FUNCTION || first->IdKind() == VhdlIdKind::PROCEDURE) {
    // f(i) indexing the result of a function without parameters.
    if (CallTypes(meaning.ids, args).Empty()) {
      const VhdlTypeSet results = NameTypes(prefix);
      if (results.Size() == 1 && KindOf(results[0]) == VhdlTypeKind::ARRAY) {
        CheckIndexing(name, results[0]);
        if (expected && !FitsAny(expected, Types(name))) ReportMismatch(name, expected);
        return;
      }
    }
    return CheckCall(name, meaning.ids, args, expected, false);
  }
  // An id that is neither a type, a subprogram nor an object, such as a label: only its arguments
  // are checked.
  if (!IsObject(first)) {
    for (VhdlExpression* arg : args) Check(arg, nullptr);
    return;
  }
  VhdlIdDef* type = TypeOfId(first);
  if (!type) {
    for (VhdlExpression* arg : args) Check(arg, nullptr);
    return;
  }
  CheckIndexing(name, type);
  if (expected && !FitsAny(expected, Types(name))) ReportMismatch(name, expected);
}

// a(i, j) or a(range) on a value of an array (or access to array) type.
void VhdlTypeChecker::CheckIndexing(VhdlIndexedName* name, VhdlIdDef* array) {
  const VhdlExpressionList& args = name->Arguments();
  // Indexing through an access value reaches the designated array. A type of unknown kind checks
  // its arguments without a context, and a known type that is not an array is reported.
  array = Dereferenced(array);
  const VhdlTypeKind kind = KindOf(array);
  if (kind == VhdlTypeKind::UNKNOWN) {
    for (VhdlExpression* arg : args) Check(arg, nullptr);
    return;
  }
  if (kind != VhdlTypeKind::ARRAY) {
    Report(VhdlMsg::kNotArray, name->Linefile(), NameOfType(array));
    return;
  }
  // Argument i is checked against index type i, as a discrete range when it is a slice.
  for (unsigned i = 0; i < args.Size(); ++i) {
    VhdlIdDef* index = IndexType(array, i);
    if (IsSlice(args[i]))
      CheckDiscreteRange(args[i], index);
    else
      Check(args[i], index);
  }
}

void VhdlTypeChecker::CheckConversion(VhdlIndexedName* name, VhdlIdDef* type, VhdlIdDef* expected) {
  const VhdlExpressionList& args = name->Arguments();
  // A target type that does not fit the context is reported, but the operand is still checked.
  if (expected && !Fits(expected, type)) ReportMismatch(name, expected);
  if (args.Size() != 1 || args[0]->KindCode() == VhdlKind::ASSOCIATION) {
    // t(range) in a range context, or a malformed conversion: check names only.
    for (VhdlExpression* arg : args) Check(arg, nullptr);
    return;
  }
  VhdlExpression* operand = args[0];
  // t(range) checks the range's bounds against the target type.
  if (IsSlice(operand)) return CheckDiscreteRange(operand, type);
  const VhdlTypeSet from = Types(operand);
  if (from.IsAny()) return Check(operand, nullptr);
  VhdlIdDef* chosen = nullptr;
  VhdlIdDef* other = nullptr;
  unsigned convertible = 0;
  // chosen ends as the last closely related candidate, and other as the one before it. The
  // ambiguity message names both.
  for (VhdlIdDef* candidate : from) {
    if (!CloselyRelated(type, candidate)) continue;
    ++convertible;
    other = chosen;
    chosen = candidate;
  }
  if (!convertible) {
    // No candidate is closely related, so the message names the first candidate type.
    Report(VhdlMsg::kConversion, name->Linefile(), NameOfType(from[0]), NameOfType(type));
    return;
  }
  // The operand's type is decided by the operand alone: a call that several
  // overloads answer with different types does not tell which to convert.
  if (convertible > 1 && OverloadedResult(operand) && !Tried()) {
    Report(VhdlMsg::kAmbiguousType, operand->Linefile(), NameOfType(other), NameOfType(chosen));
    return;
  }
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  // Pseudo types have no declared type to check against, so such an operand, like one with several
  // candidates, is checked without a context.
  const bool marker = chosen == pseudo.string_literal || chosen == pseudo.aggregate || chosen == pseudo.null_value;
  Check(operand, convertible == 1 && !marker ? chosen : nullptr);
}

// Whether a literal, an aggregate or null may give one of the types: their
// type is their context's.
bool VhdlTypeChecker::HasPseudoType(const VhdlTypeSet& types) {
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  // Finds whether any of the given types is one of the pseudo types given to numeric, string and
  // null literals and aggregates.
  for (VhdlIdDef* type : types)
    if (type == pseudo.universal_integer || type == pseudo.universal_real || type == pseudo.string_literal ||
        type == pseudo.aggregate || type == pseudo.null_value)
      return true;
  return false;
}

bool VhdlTypeChecker::Concatenation(const VhdlExpression* e) {
  return e->KindCode() == VhdlKind::OPERATION && static_cast<const VhdlOperation*>(e)->Operator() == VT_AMPERSAND;
}

// A call of overloaded functions on arguments of known types, whose
// interpretations differ only in their results.
bool VhdlTypeChecker::OverloadedResult(VhdlExpression* operand) {
  // False whenever the operand may be a literal, an aggregate or null. Otherwise the operand must
  // be a name or call whose ids are all functions, with every argument, or association actual,
  // settled.
  if (HasPseudoType(Types(operand))) return false;
  VhdlExpression* prefix = operand;
  const VhdlExpressionList* args = nullptr;
  if (operand->KindCode() == VhdlKind::INDEXED_NAME) {
    auto* call = static_cast<VhdlIndexedName*>(operand);
    prefix = call->Prefix();
    args = &call->Arguments();
  }
  if (!IsName(prefix)) return false;
  MEANING meaning;
  Denote(prefix, meaning);
  if (meaning.what != MEANING::WHAT::IDS) return false;
  for (const VhdlIdDef* id : meaning.ids)
    if (id->IdKind() != VhdlIdKind::FUNCTION) return false;
  if (args)
    for (VhdlExpression* arg : *args) {
      if (arg->KindCode() == VhdlKind::ASSOCIATION) arg = static_cast<VhdlAssociation*>(arg)->Actual();
      if (!Types(arg).Settled()) return false;
    }
  return true;
}

void VhdlTypeChecker::CheckQualified(VhdlQualifiedExpression* qualified, VhdlIdDef* expected) {
  VhdlIdDef* type = TypeMarkOf(qualified->TypeMarkName());
  // A type mark that does not fit the context is reported. The operand is always checked against
  // the mark, or without a context when the mark is unknown.
  if (type && expected && !Fits(expected, type))
    Report(VhdlMsg::kQualifiedType, qualified->Linefile(), NameOfType(type), NameOfType(expected));
  Check(qualified->Operand(), type);
}

void VhdlTypeChecker::CheckAggregate(VhdlAggregate* aggregate, VhdlIdDef* expected) {
  // Parentheses pass the context through. Array and record contexts get their own checks; any
  // other known kind is a mismatch. With no context, or one of unknown kind, the elements are
  // checked without one.
  if (VhdlExpression* inner = Parenthesized(aggregate)) return Check(inner, expected);
  const VhdlTypeKind kind = KindOf(expected);
  if (kind == VhdlTypeKind::ARRAY) return CheckArrayAggregate(aggregate, expected);
  if (kind == VhdlTypeKind::RECORD) return CheckRecordAggregate(aggregate, expected);
  if (expected && kind != VhdlTypeKind::UNKNOWN) {
    ReportMismatch(aggregate, expected);
    return;
  }
  for (VhdlExpression* element : aggregate->Elements()) {
    if (element->KindCode() == VhdlKind::ASSOCIATION) element = static_cast<VhdlAssociation*>(element)->Actual();
    Check(element, nullptr);
  }
}

// Elements are values of the element type, or (VHDL-2008) of the array type
// itself; choices are of the index type.
void VhdlTypeChecker::CheckArrayAggregate(VhdlAggregate* aggregate, VhdlIdDef* array) {
  // With several dimensions each element is an inner aggregate, so actuals are checked without a
  // context. Choices are always checked against the first index type.
  const bool one_dimension = array->DimensionCount() == 1;
  VhdlIdDef* element = one_dimension ? ElementBase(array) : nullptr;
  VhdlIdDef* index = IndexType(array, 0);
  for (VhdlExpression* item : aggregate->Elements()) {
    VhdlExpression* actual = item;
    if (item->KindCode() == VhdlKind::ASSOCIATION) {
      auto* association = static_cast<VhdlAssociation*>(item);
      actual = association->Actual();
      for (VhdlExpression* choice : association->Choices()) CheckChoice(choice, index);
    }
    if (!element) {
      Check(actual, nullptr);
      continue;
    }
    // Before VHDL-2008 every element must have the element type.
    if (m_level < VHDL_2008) {
      Check(actual, element);
      continue;
    }
    // An element may also be a slice of the aggregate's type; an expression
    // that can be either (a & b of elements) does not say which.
    const VhdlTypeSet types = Types(actual);
    // The actual is checked as an element unless it fits only the array type. It is reported as
    // ambiguous instead when it fits both, its types are known and none of them is a pseudo type.
    const bool as_element = FitsAny(element, types);
    const bool known = !types.IsAny() && !HasPseudoType(types);
    // The aggregate's own "&" is no candidate until its type is asked for.
    const bool as_slice =
        FitsAny(array, types) || (known && as_element && Concatenation(actual) && Accepts(actual, array));
    // Inside a trial the ambiguity is not reported, so the element reading is checked instead.
    if (as_element && as_slice && known && !Tried())
      Report(VhdlMsg::kAmbiguousType, actual->Linefile(), NameOfType(element), NameOfType(array));
    else
      Check(actual, !as_element && as_slice ? array : element);
  }
}

void VhdlTypeChecker::CheckRecordAggregate(VhdlAggregate* aggregate, VhdlIdDef* record) {
  // position counts positional elements only. Past the last record element, GetElementAt's null
  // leaves the actual without a context.
  unsigned position = 0;
  for (VhdlExpression* item : aggregate->Elements()) {
    if (item->KindCode() != VhdlKind::ASSOCIATION) {
      VhdlIdDef* element = record->GetElementAt(position++);
      Check(item, element ? Base(element->Type()) : nullptr);
      continue;
    }
    auto* association = static_cast<VhdlAssociation*>(item);
    VhdlIdDef* type = nullptr;
    bool first = true;
    for (VhdlExpression* choice : association->Choices()) {
      // After others the actual has no single element type. Since first is cleared and type is
      // null, no later name restores a type.
      if (choice->KindCode() != VhdlKind::SIMPLE_NAME) {
        type = nullptr;  // others: elements of possibly different types
        first = false;
        continue;
      }
      VhdlIdDef* found = RecordElement(record, choice->Designator());
      // An unknown element name is reported and skipped; the other choices still decide the type.
      if (!found) {
        Report(VhdlMsg::kNotInRecord, choice->Linefile(), choice->Designator(), record->IdName());
        continue;
      }
      // Resolves the choice name to the record element it names.
      static_cast<VhdlSimpleName*>(choice)->SetResolvedId(found);
      VhdlIdDef* element_type = Base(found->Type());
      // Choices a | b share a type only when their elements have the same base type. Otherwise the
      // actual is checked without a context.
      type = first || type == element_type ? element_type : nullptr;
      first = false;
    }
    Check(association->Actual(), type);
  }
}

// A choice of a case alternative or a named aggregate: a value, a range, a
// subtype or others.
void VhdlTypeChecker::CheckChoice(VhdlExpression* choice, VhdlIdDef* type) {
  switch (choice->KindCode()) {
    // others needs no check.
    case VhdlKind::KEYWORD_VALUE: return;
    case VhdlKind::RANGE:
    case VhdlKind::NAMED_RANGE:
    case VhdlKind::SUBTYPE_INDICATION: return CheckDiscreteRange(choice, type);
    default: break;
  }
  if (IsName(choice)) {  // a subtype name stands for its range
    MEANING meaning;
    Denote(choice, meaning);
    // A name that denotes a subtype stands for its range and is accepted as it is. Any other name
    // is checked as a value.
    if (meaning.what == MEANING::WHAT::IDS && meaning.ids.front()->IsType()) return;
  }
  Check(choice, type);
}

// A discrete range whose bounds are of type (null: any one type).
void VhdlTypeChecker::CheckDiscreteRange(VhdlExpression* range, VhdlIdDef* type) {
  switch (range->KindCode()) {
    case VhdlKind::RANGE: {
      VhdlExpression* left = static_cast<VhdlRange*>(range)->LeftExpression();
      VhdlExpression* right = static_cast<VhdlRange*>(range)->RightExpression();
      // With no given type the range's own type is used. If that is null too, each bound is
      // checked without a context.
      if (!type) type = RangeType(range);
      Check(left, type);
      Check(right, type);
      return;
    }
    case VhdlKind::NAMED_RANGE: {
      VhdlExpression* name = static_cast<VhdlNamedRange*>(range)->Name();
      // Named range: for an attribute, only the prefix's types are computed and its argument is
      // checked without a context. A plain name only has its type mark resolved.
      if (name->KindCode() == VhdlKind::ATTRIBUTE_NAME) {
        auto* attribute = static_cast<VhdlAttributeName*>(name);
        Types(attribute->Prefix());
        if (attribute->Argument()) Check(attribute->Argument(), nullptr);
      } else if (IsName(name)) {
        TypeMarkOf(name);
      } else {
        Check(name, nullptr);
      }
      return;
    }
    case VhdlKind::SUBTYPE_INDICATION: {
      auto* subtype = static_cast<VhdlSubtypeIndication*>(range);
      VhdlIdDef* mark = TypeMarkOf(subtype->TypeMarkName());
      // A constraint's bounds are checked against the mark, or without a context when the mark is
      // unknown.
      if (subtype->RangeConstraint()) CheckDiscreteRange(subtype->RangeConstraint(), mark);
      return;
    }
    case VhdlKind::ATTRIBUTE_NAME: {
      auto* attribute = static_cast<VhdlAttributeName*>(range);
      // Only the prefix's types are computed; its argument is not checked here.
      Types(attribute->Prefix());
      return;
    }
    default: return Check(range, type);
  }
}

// The type of a discrete range by itself: of its bounds, with integer for
// bounds of universal_integer only.
VhdlIdDef* VhdlTypeChecker::RangeType(VhdlExpression* range) {
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  switch (range->KindCode()) {
    case VhdlKind::RANGE: {
      VhdlTypeSet left = Types(static_cast<VhdlRange*>(range)->LeftExpression());
      VhdlTypeSet right = Types(static_cast<VhdlRange*>(range)->RightExpression());
      // Both bounds unconstrained gives no type. If only one is unconstrained, the other bound's
      // candidates decide.
      if (left.IsAny() && right.IsAny()) return nullptr;
      const VhdlTypeSet& known = left.IsAny() ? right : left;
      const VhdlTypeSet& other = left.IsAny() ? left : right;
      VhdlIdDef* found = nullptr;
      unsigned count = 0;
      for (VhdlIdDef* type : known) {
        if (type == pseudo.universal_integer) continue;
        if (!FitsAny(type, other)) continue;
        found = type;
        ++count;
      }
      // Exactly one candidate other than universal_integer that fits the other bound wins. Several
      // such candidates give null.
      if (count == 1) return found;
      // Bounds that are both integer literals, e.g. 0 to 7, skip every candidate in the loop
      // (count 0) and give the standard integer type.
      if (count == 0 && known.Contains(pseudo.universal_integer) && FitsAny(pseudo.universal_integer, other))
        return Integer();
      return nullptr;
    }
    case VhdlKind::NAMED_RANGE: {
      VhdlExpression* name = static_cast<VhdlNamedRange*>(range)->Name();
      if (name->KindCode() == VhdlKind::ATTRIBUTE_NAME) {
        auto* attribute = static_cast<VhdlAttributeName*>(name);
        VhdlExpression* prefix = attribute->Prefix();
        VhdlIdDef* type = nullptr;
        if (IsName(prefix)) {
          MEANING meaning;
          Denote(prefix, meaning);
          if (meaning.what == MEANING::WHAT::IDS)
            type = meaning.ids.front()->IsType() ? Base(meaning.ids.front()) : TypeOfId(meaning.ids.front());
          else if (meaning.what == MEANING::WHAT::VALUE)
            type = meaning.type;
        } else {
          const VhdlTypeSet types = Types(prefix);
          type = types.Size() == 1 && !types.IsAny() ? types[0] : nullptr;
        }
        type = Dereferenced(type);
        // For an array prefix the range is over the first index, whatever the attribute's
        // argument. Any other prefix gives its own type.
        return KindOf(type) == VhdlTypeKind::ARRAY ? IndexType(type, 0) : type;
      }
      // A name that is not an attribute must denote a subtype, whose base type is the range's
      // type.
      return TypeMarkOf(name);
    }
    case VhdlKind::SUBTYPE_INDICATION:
      return TypeMarkOf(static_cast<VhdlSubtypeIndication*>(range)->TypeMarkName());
    default: return nullptr;
  }
}

}  // namespace Verific
