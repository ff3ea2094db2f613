/*
 * Answers type questions about declared identifiers by walking from an object or subtype through
 * type marks to the type identifier whose own definition carries the type class. BaseDef is the
 * shared walk behind TypeDef, the Is…Type queries and the array and record accessors. IndexRangeAt
 * walks the same chain but stops at the first index constraint it meets. Every walk gives up after
 * kMaxChain steps and answers null, false or zero. Scope and SetScope go through a protected
 * type's definition when the identifier's single extra slot already holds a type definition.
 */
#include "verific/vhdl/VhdlIdDef.h"

#include <ostream>

#include "verific/vhdl/VhdlDeclaration.h"
#include "verific/vhdl/VhdlTypeDef.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

// The most numerous nodes of large designs: a few bytes more on one of them
// cost megabytes of memory per million lines.
static_assert(sizeof(void*) != 8 || (sizeof(VhdlIdDef) == 32 && sizeof(VhdlSimpleName) == 24 &&
                                     sizeof(VhdlSelectedName) == 32 && sizeof(VhdlLiteral) == 24 &&
                                     sizeof(VhdlSubtypeIndication) == 32 && sizeof(VhdlInterfaceDecl) == 48));

namespace {
// Subtype chains are short; the bound only guards against a broken tree.
constexpr unsigned kMaxChain = 64;
}  // namespace

void VhdlIdDef::PrintText(std::ostream& out, unsigned) const { out << m_name.Get(); }


// Casts away the const of BaseDef's result, so this is null exactly when BaseDef is null.
VhdlTypeDef* VhdlIdDef::TypeDef() const { return const_cast<VhdlTypeDef*>(BaseDef()); }

const VhdlTypeDef* VhdlIdDef::BaseDef() const {
  // Type() is the identifier itself for type and subtype identifiers. For a signal of subtype
  // natural the walk goes natural (SUBTYPE) to integer (TYPE) and returns integer's own
  // definition. A GENERIC_TYPE or any other kind ends the walk with null, as does running past 64
  // steps.
  const VhdlIdDef* type = Type();
  for (unsigned depth = 0; type && depth < kMaxChain; ++depth) {
    if (type->m_kind == VhdlIdKind::TYPE) return type->OwnDef();
    if (type->m_kind != VhdlIdKind::SUBTYPE) return nullptr;
    type = type->TypeMark();
  }
  return nullptr;
}

// Each generated query is true only when a base definition exists and has that class, so an
// identifier of unknown or generic type answers false to all of them.
#define ZELT2_VHDL_TYPE_QUERY(NAME, CLASS)             \
  bool VhdlIdDef::NAME() const {                       \
    const VhdlTypeDef* def = BaseDef();                \
    return def && def->TypeClass() == VhdlTypeClass::CLASS; \
  }
ZELT2_VHDL_TYPE_QUERY(IsIntegerType, INTEGER)
ZELT2_VHDL_TYPE_QUERY(IsRealType, REAL)
ZELT2_VHDL_TYPE_QUERY(IsEnumerationType, ENUMERATION)
ZELT2_VHDL_TYPE_QUERY(IsPhysicalType, PHYSICAL)
ZELT2_VHDL_TYPE_QUERY(IsArrayType, ARRAY)
ZELT2_VHDL_TYPE_QUERY(IsRecordType, RECORD)
ZELT2_VHDL_TYPE_QUERY(IsAccessType, ACCESS)
ZELT2_VHDL_TYPE_QUERY(IsFileType, FILE)
#undef ZELT2_VHDL_TYPE_QUERY

unsigned VhdlIdDef::DimensionCount() const {
  const VhdlTypeDef* def = BaseDef();
  if (!def || def->TypeClass() != VhdlTypeClass::ARRAY) return 0;
  // Counts the base array's index ranges whether or not they are constrained.
  return unsigned(static_cast<const VhdlArrayTypeDef*>(def)->IndexRanges().Size());
}

VhdlIdDef* VhdlIdDef::ElementType() const {
  const VhdlTypeDef* def = BaseDef();
  if (!def || def->TypeClass() != VhdlTypeClass::ARRAY) return nullptr;
  return static_cast<const VhdlArrayTypeDef*>(def)->ElementSubtype();
}

unsigned VhdlIdDef::NumRecordElements() const {
  const VhdlTypeDef* def = BaseDef();
  if (!def || def->TypeClass() != VhdlTypeClass::RECORD) return 0;
  return unsigned(static_cast<const VhdlRecordTypeDef*>(def)->Elements().Size());
}

VhdlIdDef* VhdlIdDef::GetElementAt(unsigned position) const {
  // The bound check also proves BaseDef is a record definition, which is what makes the cast below
  // valid; an identifier that is not of a record type has zero elements, so every position returns
  // null.
  if (position >= NumRecordElements()) return nullptr;
  return static_cast<const VhdlRecordTypeDef*>(BaseDef())->Elements()[position];
}

// The nearest index constraint along the chain object -> subtype -> ... ->
// array type.
VhdlDiscreteRange* VhdlIdDef::IndexRangeAt(unsigned dimension) const {
  // For a signal declared std_logic_vector(7 downto 0), dimension 0 gives the range 7 downto 0 and
  // dimension 1 gives null. The first index constraint found ends the walk even when the dimension
  // is out of its range.
  const VhdlIdDef* node = this;
  for (unsigned depth = 0; node && depth < kMaxChain; ++depth) {
    if (const VhdlSubtypeIndication* subtype = node->Subtype()) {
      if (const VhdlRangeList* index = subtype->IndexConstraint())
        return dimension < index->Size() ? (*index)[dimension] : nullptr;
      // A subtype indication without an index constraint hands the search on to the type or
      // subtype it names.
      node = subtype->TypeMark();
      continue;
    }
    // An identifier with neither a subtype indication nor the TYPE kind, such as an object whose
    // type was set directly, has no range to offer.
    if (node->m_kind != VhdlIdKind::TYPE) return nullptr;
    const VhdlTypeDef* def = node->OwnDef();
    if (!def || def->TypeClass() != VhdlTypeClass::ARRAY) return nullptr;
    const auto* array = static_cast<const VhdlArrayTypeDef*>(def);
    // An array declared with range <> gives no range.
    if (!array->IsConstrained() || dimension >= array->IndexRanges().Size()) return nullptr;
    return array->IndexRanges()[dimension];
  }
  return nullptr;
}

bool VhdlArrayTypeDef::IsConstrained() const {
  // Returns false as soon as one index is a subtype indication whose range constraint is a keyword
  // value (the box of range <>); every other index counts as constrained, and an empty index list
  // gives true.
  for (const VhdlDiscreteRange* range : m_index) {
    if (range->KindCode() != VhdlKind::SUBTYPE_INDICATION) continue;
    const VhdlDiscreteRange* constraint = static_cast<const VhdlSubtypeIndication*>(range)->RangeConstraint();
    if (constraint && constraint->KindCode() == VhdlKind::KEYWORD_VALUE) return false;  // range <>
  }
  return true;
}

VhdlScope* VhdlIdDef::Scope() const {
  // Extra returns null when the slot holds anything other than a scope.
  if (m_extra_what != EXTRA::TYPE_DEF) return static_cast<VhdlScope*>(Extra(EXTRA::SCOPE));
  const VhdlTypeDef* def = OwnDef();
  return def && def->KindCode() == VhdlKind::PROTECTED_TYPE_DEF ? static_cast<const VhdlProtectedTypeDef*>(def)->Scope()
                                                                  : nullptr;
}

void VhdlIdDef::SetScope(VhdlScope* scope) {
  // For other identifiers this overwrites whatever the extra slot held. An identifier holding a
  // type definition keeps it: the scope goes into a protected type's definition and is dropped for
  // any other type.
  if (m_extra_what != EXTRA::TYPE_DEF) return SetExtra(EXTRA::SCOPE, scope);
  const VhdlTypeDef* def = OwnDef();
  if (def && def->KindCode() == VhdlKind::PROTECTED_TYPE_DEF)
    const_cast<VhdlProtectedTypeDef*>(static_cast<const VhdlProtectedTypeDef*>(def))->SetScope(scope);
}

VhdlLibrary* VhdlIdDef::Library() const {
  if (!IsLibrary()) return nullptr;
  auto* library = static_cast<VhdlLibrary*>(Extra(EXTRA::LIBRARY));
  // With no library stored, the library is looked up by the identifier's name.
  return library ? library : vhdl_file::LookupLibrary(IdName());
}

}  // namespace Verific
