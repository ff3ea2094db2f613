// Names and type queries of the type checker: what a name denotes in its
// scope, and what the checker needs to know of types.
#include <algorithm>
#include <cstring>

#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/VhdlPseudoTypes.h"
#include "verific/vhdl/VhdlTypeChecker.h"
#include "verific/vhdl/VhdlTypeDef.h"

namespace Verific {

namespace {

// Bounds the subtype and alias steps BaseOfOther takes; a chain longer than this, or one that
// loops, yields null instead of running forever.
constexpr unsigned kMaxChain = 64;

// Subprograms types declare implicitly, which the kit's standard packages
// do not spell out: of file and access types, and (VHDL-2008) of every type.
constexpr const char* kImplicitNames[] = {
    "deallocate", "file_open", "file_close", "read", "write", "endfile",
};
constexpr const char* kImplicitNames2008[] = {
    "flush", "to_string", "to_bstring", "to_binary_string", "to_ostring", "to_octal_string", "to_hstring",
    "to_hex_string", "minimum", "maximum", "rising_edge", "falling_edge",
};
// Those of them that return a string, whatever the type.
constexpr const char* kImplicitImages2008[] = {
    "to_string", "to_bstring", "to_binary_string", "to_ostring", "to_octal_string", "to_hstring", "to_hex_string",
};

}  // namespace

// ---------------------------------------------------------------- type sets

void VhdlTypeSet::AddMore(VhdlIdDef* type) {
  // A set that already means any type stays so. A null type and a set already holding kCapacity
  // types both widen it to any, so a type is never dropped silently; duplicates are ignored.
  if (m_any) return;
  if (!type) {
    m_any = true;
    return;
  }
  if (Contains(type)) return;
  if (m_count == kCapacity) {
    m_any = true;
    return;
  }
  m_types[m_count++] = type;
}

void VhdlTypeSet::Merge(const VhdlTypeSet& other) {
  if (other.m_any) m_any = true;
  for (VhdlIdDef* type : other) Add(type);
}

bool VhdlTypeSet::Contains(const VhdlIdDef* type) const {
  return std::find(m_types, m_types + m_count, type) != m_types + m_count;
}

// ---------------------------------------------------------------- types

VhdlIdDef* VhdlTypeChecker::BaseOfOther(VhdlIdDef* type) {
  // Follows subtypes to their type marks and aliases to their targets until a type is reached,
  // e.g. a subtype of a subtype of integer takes two steps to integer; at most kMaxChain steps.
  for (unsigned depth = 0; type && depth < kMaxChain; ++depth) {
    switch (type->IdKind()) {
      case VhdlIdKind::TYPE: return type;
      case VhdlIdKind::SUBTYPE: type = type->TypeMark(); break;
      case VhdlIdKind::ALIAS: {
        const auto* alias = static_cast<const VhdlAliasDecl*>(type->Declaration());
        type = alias && alias->Target() ? alias->Target()->ResolvedId() : nullptr;
        // An alias of something that is neither a type nor another alias, such as an object, has
        // no base type.
        if (type && !type->IsType() && type->IdKind() != VhdlIdKind::ALIAS) return nullptr;
        break;
      }
      default: return nullptr;  // generic types and what is no type
    }
  }
  return nullptr;
}

VhdlTypeKind VhdlTypeChecker::KindOf(const VhdlIdDef* base) {
  if (!base) return VhdlTypeKind::UNKNOWN;
  const VhdlTypeDef* def = base->TypeDef();
  if (!def) return VhdlTypeKind::UNKNOWN;
  switch (def->TypeClass()) {
    case VhdlTypeClass::ENUMERATION: return VhdlTypeKind::ENUMERATION;
    case VhdlTypeClass::INTEGER: return VhdlTypeKind::INTEGER;
    case VhdlTypeClass::REAL: return VhdlTypeKind::REAL;
    case VhdlTypeClass::PHYSICAL: return VhdlTypeKind::PHYSICAL;
    case VhdlTypeClass::ARRAY: return VhdlTypeKind::ARRAY;
    case VhdlTypeClass::RECORD: return VhdlTypeKind::RECORD;
    case VhdlTypeClass::ACCESS: return VhdlTypeKind::ACCESS;
    case VhdlTypeClass::FILE: return VhdlTypeKind::FILE;
    case VhdlTypeClass::PROTECTED: return VhdlTypeKind::PROTECTED;
  }
  return VhdlTypeKind::UNKNOWN;
}

VhdlIdDef* VhdlTypeChecker::Dereferenced(VhdlIdDef* base) {
  // Non-access types come back unchanged; an access type gives the base of its designated
  // subtype's type mark.
  if (KindOf(base) != VhdlTypeKind::ACCESS) return base;
  return Base(static_cast<VhdlAccessTypeDef*>(base->TypeDef())->Designated()->TypeMark());
}

VhdlIdDef* VhdlTypeChecker::StandardType(STD which) {
  // kNames is indexed by the STD enumerator's value, so its order must follow that of STD.
  static constexpr const char* kNames[] = {"boolean", "bit", "integer", "real", "string", "time", "severity_level"};
  const unsigned i = unsigned(which);
  // Each answer, null included, is cached in m_standard_known and m_standard_types, so a missing
  // name is looked up only once.
  if (m_standard_known[i]) return m_standard_types[i];
  // With the standard package known, only its own declarations count; otherwise the name is looked
  // up in the current scope. Without either, the answer is null.
  VhdlIdDef* id = m_standard ? m_standard->FindLocal(kNames[i]) : (m_scope ? m_scope->Lookup(kNames[i]) : nullptr);
  // A found name that is not a type is treated as missing.
  m_standard_types[i] = id && id->IsType() ? Base(id) : nullptr;
  m_standard_known[i] = true;
  return m_standard_types[i];
}


// The base type of the value an identifier stands for; null when unknown.
VhdlIdDef* VhdlTypeChecker::TypeOfId(VhdlIdDef* id) {
  switch (id->IdKind()) {
    case VhdlIdKind::FUNCTION: return ResultType(id);
    case VhdlIdKind::ATTRIBUTE: return Base(id->TypeMark());
    default: return IsObject(id) || id->IdKind() == VhdlIdKind::ENUMERATION_LITERAL ||
                            id->IdKind() == VhdlIdKind::PHYSICAL_UNIT
                        ? Base(id->Type())
                        : nullptr;
  }
}

const VhdlInterfaceList* VhdlTypeChecker::Parameters(const VhdlIdDef* subprogram) {
  const VhdlTreeNode* decl = subprogram->Declaration();
  return decl && decl->KindCode() == VhdlKind::SUBPROGRAM_DECL
             ? static_cast<const VhdlSubprogramDecl*>(decl)->Parameters()
             : nullptr;
}

unsigned VhdlTypeChecker::ParameterCount(const VhdlIdDef* subprogram) {
  unsigned count = 0;
  if (const VhdlInterfaceList* list = Parameters(subprogram))
    for (const VhdlInterfaceDecl* decl : *list) count += decl->IdList()->Size();
  return count;
}

VhdlIdDef* VhdlTypeChecker::ResultType(const VhdlIdDef* subprogram) {
  const VhdlTreeNode* decl = subprogram->Declaration();
  if (!decl || decl->KindCode() != VhdlKind::SUBPROGRAM_DECL) return nullptr;
  const VhdlExpression* mark = static_cast<const VhdlSubprogramDecl*>(decl)->ReturnType();
  // A subprogram declaration without a return type mark gives null.
  return mark ? Base(mark->ResolvedId()) : nullptr;
}

VhdlIdDef* VhdlTypeChecker::IndexType(VhdlIdDef* array, unsigned dimension) {
  const VhdlTypeDef* def = array ? array->TypeDef() : nullptr;
  if (!def || def->TypeClass() != VhdlTypeClass::ARRAY) return nullptr;
  const VhdlIdList& types = static_cast<const VhdlArrayTypeDef*>(def)->IndexTypes();
  // dimension counts from zero; one past the last index type gives null.
  return dimension < types.Size() ? types[dimension] : nullptr;
}

bool VhdlTypeChecker::IsOneDimensional(VhdlIdDef* base) const {
  return KindOf(base) == VhdlTypeKind::ARRAY && base->DimensionCount() == 1;
}

bool VhdlTypeChecker::IsCharacterArray(VhdlIdDef* base) const {
  // Any enumeration element type qualifies; whether its literals are characters is not checked
  // here.
  return IsOneDimensional(base) && KindOf(ElementBase(base)) == VhdlTypeKind::ENUMERATION;
}

bool VhdlTypeChecker::HasCharacter(VhdlIdDef* enum_base, const char* literal) const {
  const VhdlTypeDef* def = enum_base ? enum_base->TypeDef() : nullptr;
  if (!def || def->TypeClass() != VhdlTypeClass::ENUMERATION) return false;
  // Compares whole identifier names, so literal must be spelled as the literal identifier is
  // stored, quotes included for a character literal.
  for (const VhdlIdDef* id : static_cast<const VhdlEnumerationTypeDef*>(def)->Literals())
    if (std::strcmp(id->IdName(), literal) == 0) return true;
  return false;
}

const std::bitset<256>& VhdlTypeChecker::EnumCharacters(VhdlIdDef* enum_base) {
  const VhdlTypeDef* def = enum_base ? enum_base->TypeDef() : nullptr;
  // One bit set per enumeration definition, built on the first request and cached by definition;
  // later calls, and null or non-enumeration definitions, get the entry as it stands, empty for
  // the latter.
  auto [entry, made] = m_enum_characters.try_emplace(def);
  if (!made || !def || def->TypeClass() != VhdlTypeClass::ENUMERATION) return entry->second;
  for (const VhdlIdDef* id : static_cast<const VhdlEnumerationTypeDef*>(def)->Literals()) {
    const char* name = id->IdName();
    // Only three-character names of the form 'c' are character literals: the name '1' sets bit 49,
    // its character code, while a name such as low sets nothing. The cast keeps codes above 127
    // within 0 to 255.
    if (name[0] == '\'' && name[1] && name[2] == '\'' && !name[3]) entry->second.set(static_cast<unsigned char>(name[1]));
  }
  return entry->second;
}

// Whether a value of type candidate may stand where expected is needed:
// the same type, a universal type for its class, or a literal marker for a
// class of types. Null on either side is unknown and fits.
bool VhdlTypeChecker::FitsOtherwise(VhdlIdDef* expected, const VhdlIdDef* candidate) const {
  if (!candidate) return true;
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  // Each pseudo candidate fits a whole class of types: universal_integer fits any integer type,
  // the string literal marker any one-dimensional array of an enumeration type.
  if (candidate == pseudo.universal_integer) return KindOf(expected) == VhdlTypeKind::INTEGER;
  if (candidate == pseudo.universal_real) return KindOf(expected) == VhdlTypeKind::REAL;
  if (candidate == pseudo.string_literal) return IsCharacterArray(expected);
  if (candidate == pseudo.aggregate) {
    const VhdlTypeKind kind = KindOf(expected);
    return kind == VhdlTypeKind::ARRAY || kind == VhdlTypeKind::RECORD;
  }
  if (candidate == pseudo.null_value) return KindOf(expected) == VhdlTypeKind::ACCESS;
  // The same test turned around, for a declared candidate where a universal type is expected.
  if (expected == pseudo.universal_integer) return KindOf(candidate) == VhdlTypeKind::INTEGER;
  if (expected == pseudo.universal_real) return KindOf(candidate) == VhdlTypeKind::REAL;
  return false;
}

// Type conversions: between numeric types, between array types of the same
// dimensions whose elements convert, and within one type.
bool VhdlTypeChecker::CloselyRelated(VhdlIdDef* to, VhdlIdDef* from) const {
  if (!to || !from || to == from) return true;
  const VhdlPseudoTypes& pseudo = VhdlPseudoTypes::Get();
  // A literal marker can be converted to any type.
  if (from == pseudo.string_literal || from == pseudo.aggregate || from == pseudo.null_value) return true;
  const VhdlTypeKind a = KindOf(to);
  const VhdlTypeKind b = KindOf(from);
  if (a == VhdlTypeKind::UNKNOWN || b == VhdlTypeKind::UNKNOWN) return true;
  const auto numeric = [](VhdlTypeKind k) { return k == VhdlTypeKind::INTEGER || k == VhdlTypeKind::REAL; };
  if (numeric(a) && numeric(b)) return true;
  // Any other pair of distinct non-array types, such as two enumeration types, is rejected.
  if (a != VhdlTypeKind::ARRAY || b != VhdlTypeKind::ARRAY) return false;
  if (to->DimensionCount() != from->DimensionCount()) return false;
  // Elements are compared by the same rule: arrays of integer and of real convert, arrays of two
  // distinct enumeration types do not; lengths and index types are not compared.
  return CloselyRelated(ElementBase(to), ElementBase(from));
}

const char* VhdlTypeChecker::NameOfType(const VhdlIdDef* type) { return type ? type->IdName() : "?"; }

// ---------------------------------------------------------------- names

bool VhdlTypeChecker::IsPredefinedName(const char* name) const {
  for (const char* implicit : kImplicitNames)
    if (std::strcmp(implicit, name) == 0) return true;
  if (m_level < VHDL_2008) return false;
  for (const char* implicit : kImplicitNames2008)
    if (std::strcmp(implicit, name) == 0) return true;
  return false;
}

VhdlTypeSet VhdlTypeChecker::PredefinedCallTypes(const char* name) {
  // Before VHDL_2008, and for names other than the image functions, any result type is accepted.
  if (m_level < VHDL_2008) return VhdlTypeSet::Any();
  for (const char* image : kImplicitImages2008) {
    if (std::strcmp(image, name) != 0) continue;
    VhdlTypeSet types;
    types.Add(StandardType(STD::STRING));
    return types;
  }
  return VhdlTypeSet::Any();
}

// Aliases of subprograms, literals and types stand for what they denote.
void VhdlTypeChecker::ExpandAliasTargets(VhdlIdVector& ids) const {
  // ids.size() is read on each pass, so homographs appended below are themselves checked for
  // aliases; the vector is capped at 256 entries.
  for (unsigned i = 0; i < ids.size(); ++i) {
    VhdlIdDef* id = ids[i];
    if (id->IdKind() != VhdlIdKind::ALIAS) continue;
    const auto* alias = static_cast<const VhdlAliasDecl*>(id->Declaration());
    VhdlIdDef* target = alias && alias->Target() ? alias->Target()->ResolvedId() : nullptr;
    // Aliases of objects, and aliases whose target is not resolved, stay as they are.
    if (!target || IsObject(target)) continue;
    // The alias is replaced in place by its target, and the target's homographs not already
    // present are appended.
    ids[i] = target;
    for (VhdlIdDef* h = target->NextHomograph(); h && ids.size() < 256; h = h->NextHomograph())
      if (std::find(ids.begin(), ids.end(), h) == ids.end()) ids.push_back(h);
  }
}

void VhdlTypeChecker::MarkUnresolved(VhdlExpression* name) {
  if (m_trying) return;  // only tried: the real check reports it
  VhdlIdDef* unresolved = VhdlPseudoTypes::Get().unresolved;
  if (name->KindCode() == VhdlKind::SIMPLE_NAME) static_cast<VhdlSimpleName*>(name)->SetResolvedId(unresolved);
  if (name->KindCode() == VhdlKind::SELECTED_NAME) static_cast<VhdlSelectedName*>(name)->SetResolvedId(unresolved);
}

void VhdlTypeChecker::Denote(VhdlExpression* name, MEANING& meaning) {
  // meaning is reset first, so a name of any kind other than simple or selected leaves it UNKNOWN.
  meaning.ids.clear();
  meaning.type = nullptr;
  meaning.what = MEANING::WHAT::UNKNOWN;
  if (name->ResolvedId() == VhdlPseudoTypes::Get().unresolved) {  // reported once
    meaning.what = MEANING::WHAT::NOTHING;
    return;
  }
  if (name->KindCode() == VhdlKind::SIMPLE_NAME) return DenoteSimple(name, meaning);
  if (name->KindCode() == VhdlKind::SELECTED_NAME) return DenoteSelected(static_cast<VhdlSelectedName*>(name), meaning);
}

void VhdlTypeChecker::DenoteSimple(VhdlExpression* name, MEANING& meaning) {
  // A name once resolved to what hides every other declaration stays so.
  if (VhdlIdDef* known = name->ResolvedId(); known && !known->IsOverloadable()) {
    meaning.ids.assign(1, known);
    meaning.what = MEANING::WHAT::IDS;
    return;
  }
  // LookupAll fills ids innermost first, either with the single declaration that hides the rest or
  // with all visible overloadable ones.
  m_scope->LookupAll(name->Designator(), meaning.ids);
  if (meaning.ids.empty()) {
    if (IsPredefinedName(name->Designator())) return;  // unknown, accepted
    Report(VhdlMsg::kNotDeclared, name->Linefile(), name->Designator());
    MarkUnresolved(name);
    meaning.what = MEANING::WHAT::NOTHING;
    return;
  }
  ExpandAliases(meaning.ids);
  // Records the first identifier; when it is not overloadable, the shortcut above answers for this
  // name on every later visit.
  static_cast<VhdlSimpleName*>(name)->SetResolvedId(meaning.ids.front());
  meaning.what = MEANING::WHAT::IDS;
}

void VhdlTypeChecker::DenoteSelected(VhdlSelectedName* name, MEANING& meaning) {
  VhdlExpression* prefix = name->Prefix();
  if (prefix->KindCode() != VhdlKind::SIMPLE_NAME && prefix->KindCode() != VhdlKind::SELECTED_NAME) {
    // f(x).e, a(i).e: select in the value's type.
    const VhdlTypeSet types = Types(prefix);
    // Only a prefix of exactly one known type can be selected in; otherwise meaning stays UNKNOWN.
    if (types.IsAny() || types.Size() != 1) return;
    VhdlIdDef* type = types[0];
    // An access prefix is dereferenced implicitly, so f(x).e with f returning an access to a
    // record selects e in the record.
    type = Dereferenced(type);
    return SelectElement(name, type, meaning);
  }
  MEANING outer;
  // Prefixes are denoted first, recursively: for a.b.c, a.b is denoted before c is looked for.
  Denote(prefix, outer);
  // A prefix already reported as undeclared makes the whole name NOTHING, so no second message
  // follows.
  meaning.what = outer.what == MEANING::WHAT::NOTHING ? MEANING::WHAT::NOTHING : MEANING::WHAT::UNKNOWN;
  if (outer.what == MEANING::WHAT::VALUE) return SelectElement(name, outer.type, meaning);
  if (outer.what != MEANING::WHAT::IDS) return;
  SelectIn(name, outer.ids.front(), meaning);
}

// prefix.suffix where the prefix denotes one identifier.
void VhdlTypeChecker::SelectIn(VhdlSelectedName* name, VhdlIdDef* prefix, MEANING& meaning) {
  const char* suffix = name->Suffix();
  if (prefix->IsLibrary()) {
    const VhdlLibrary* library = prefix->Library();
    // A library prefix selects a primary unit by the suffix, as in work.top.
    VhdlPrimaryUnit* unit = library ? library->LookupPrimaryUnit(suffix) : nullptr;
    if (!unit) {
      if (!library) return;  // a library the kit does not hold: unknown
      Report(VhdlMsg::kUnitNotInLibrary, name->Linefile(), suffix, library->Name());
      MarkUnresolved(name);
      meaning.what = MEANING::WHAT::NOTHING;
      return;
    }
    meaning.ids.assign(1, unit->Id());
    name->SetResolvedId(unit->Id());
    meaning.what = MEANING::WHAT::IDS;
    return;
  }
  // An object or function prefix denotes a value, so the suffix selects within its type.
  if (IsObject(prefix) || prefix->IdKind() == VhdlIdKind::FUNCTION) {
    VhdlIdDef* type = TypeOfId(prefix);
    if (std::strcmp(suffix, "all") == 0) {  // dereference
      // x.all needs an access type; otherwise meaning stays UNKNOWN without a message.
      if (KindOf(type) != VhdlTypeKind::ACCESS) return;
      meaning.type = Dereferenced(type);
      meaning.what = MEANING::WHAT::VALUE;
      return;
    }
    // A method of a protected type: its homographs are listed in chain order and the name resolves
    // to FindLocal's answer. A name not found there is left UNKNOWN without a message.
    if (KindOf(type) == VhdlTypeKind::PROTECTED && type->Scope()) {
      if (VhdlIdDef* method = type->Scope()->FindLocal(suffix)) {
        for (VhdlIdDef* h = method; h; h = h->NextHomograph()) meaning.ids.push_back(h);
        meaning.what = MEANING::WHAT::IDS;
        name->SetResolvedId(method);
      }
      return;
    }
    // Any other type is dereferenced if it is an access type, then treated as a record.
    type = Dereferenced(type);
    return SelectElement(name, type, meaning);
  }
  const VhdlScope* region = prefix->Scope();
  if (!region) return;  // labels, entities, subprograms: expanded names the checker does not follow
  VhdlIdDef* id = region->FindLocal(suffix);
  if (!id) {
    // Only packages and package instances report a missing name; other regions leave it UNKNOWN.
    if (prefix->IdKind() == VhdlIdKind::PACKAGE_INSTANCE || prefix->IsPackage()) {
      Report(VhdlMsg::kNotInPackage, name->Linefile(), suffix, prefix->IdName());
      MarkUnresolved(name);
      meaning.what = MEANING::WHAT::NOTHING;
    }
    return;
  }
  name->SetResolvedId(id);
  // A non-overloadable identifier contributes itself alone; an overloadable one brings its whole
  // homograph chain from this region.
  for (VhdlIdDef* h = id; h; h = h->IsOverloadable() ? h->NextHomograph() : nullptr) meaning.ids.push_back(h);
  ExpandAliases(meaning.ids);
  meaning.what = MEANING::WHAT::IDS;
}

VhdlIdDef* VhdlTypeChecker::RecordElement(const VhdlIdDef* record, const char* name) {
  const unsigned count = record->NumRecordElements();
  // Records of kIndexedRecordElements or more elements get a hash index per type definition,
  // filled on the first lookup: an empty index starts the loop at 0, a filled one starts it at
  // count and skips it.
  if (count >= kIndexedRecordElements) {
    std::unordered_map<std::string_view, unsigned>& index = m_record_elements[record->TypeDef()];
    for (unsigned i = unsigned(index.size()) ? count : 0; i < count; ++i)
      if (const VhdlIdDef* element = record->GetElementAt(i)) index.emplace(element->IdName(), i);  // the first wins
    auto found = index.find(name);
    return found == index.end() ? nullptr : record->GetElementAt(found->second);
  }
  // Smaller records are scanned in order, and the first element of the name is found, as in the
  // index.
  for (unsigned i = 0; i < count; ++i)
    if (VhdlIdDef* element = record->GetElementAt(i); element && std::strcmp(element->IdName(), name) == 0) return element;
  return nullptr;
}

void VhdlTypeChecker::SelectElement(VhdlSelectedName* name, VhdlIdDef* record_type, MEANING& meaning) {
  meaning.what = MEANING::WHAT::UNKNOWN;
  // Non-record and unknown types leave meaning UNKNOWN without a message.
  if (KindOf(record_type) != VhdlTypeKind::RECORD) return;
  if (VhdlIdDef* element = RecordElement(record_type, name->Suffix())) {
    name->SetResolvedId(element);
    meaning.type = Base(element->Type());
    meaning.what = MEANING::WHAT::VALUE;
    return;
  }
  Report(VhdlMsg::kNotInRecord, name->Linefile(), name->Suffix(), record_type->IdName());
  // The name is marked so later denotations answer NOTHING without repeating the message.
  MarkUnresolved(name);
  meaning.what = MEANING::WHAT::NOTHING;
}

}  // namespace Verific
