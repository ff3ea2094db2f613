/*
 * Holds one HDL type dimension: its kind, its bounds and an owned chain of inner dimensions.
 * Records and enumerations also own tables of duplicated field names and literal texts. Subclasses
 * set only their kind-specific members through the protected constructor. Copy rebuilds the whole
 * chain, and IndexWidth and BitCount derive sizes from the bounds and the inner ranges.
 */
#include "verific/database/TypeRange.h"

#include <bit>
#include <cstdlib>

#include "verific/util/Strings.h"

namespace Verific {

TypeRange::TypeRange(Kind kind, const char* type_name, int left, int right)
    : m_kind(kind), m_type_name(type_name ? type_name : ""), m_left(left), m_right(right) {}

TypeRange::~TypeRange() {
  // Deleting the element deletes the rest of the chain in turn.
  delete m_element;
  for (auto& entry : m_fields) {
    Strings::Release(const_cast<char*>(entry.key));
    delete entry.value;
  }
  for (auto& entry : m_literals) {
    Strings::Release(const_cast<char*>(entry.key));
    Strings::Release(const_cast<char*>(entry.value));
  }
}

TypeRange* TypeRange::Copy() const {
  TypeRange* copy = new TypeRange(m_kind, m_type_name.c_str(), m_left, m_right);
  // The description cache is not copied; Description rebuilds it on every call anyway.
  copy->m_element = m_element ? m_element->Copy() : nullptr;
  copy->m_union = m_union;
  copy->m_packed = m_packed;
  copy->m_port_dir = m_port_dir;
  copy->m_origin = m_origin;
  copy->m_enum_bits = m_enum_bits;
  for (const auto& entry : m_fields) copy->m_fields.Insert(Strings::Duplicate(entry.key), entry.value->Copy());
  for (const auto& entry : m_literals)
    copy->m_literals.Insert(Strings::Duplicate(entry.key), Strings::Duplicate(entry.value));
  return copy;
}

unsigned TypeRange::IndexWidth() const {
  const int low = m_left < m_right ? m_left : m_right;
  const int high = m_left < m_right ? m_right : m_left;
  // Example: [7:0] has high bound 7 and needs 3 bits, while [0:0] needs none and answers 1.
  unsigned bits = high > 0 ? unsigned(std::bit_width(unsigned(high))) : 0;
  if (low < 0) {
    // Two's complement: the sign bit, and what the magnitudes need.
    const unsigned negative = unsigned(std::bit_width(unsigned(-(long long)low - 1)));
    bits = (bits > negative ? bits : negative) + 1;
  }
  return bits ? bits : 1;
}

unsigned TypeRange::BitCount() const {
  const unsigned entries = unsigned(std::abs((long long)m_right - m_left)) + 1;
  switch (m_kind) {
    case ARRAY: return entries * (m_element ? m_element->BitCount() : 1);
    // A scalar range of more than one value counts as the bits its index needs.
    case SCALAR: return m_left == m_right ? 1 : IndexWidth();
    case ENUM: return m_enum_bits;
    case RECORD: break;
  }
  unsigned bits = 0;
  for (const auto& entry : m_fields) {
    const unsigned field = entry.value->BitCount();
    // A struct of an 8-bit and a 3-bit field takes 11 bits; as a union it takes 8.
    bits = m_union ? (field > bits ? field : bits) : bits + field;
  }
  return bits;
}

const char* TypeRange::Description() const {
  static constexpr const char* kKindWords[] = {"", "array", "scalar", "record", "enum"};
  // The text is rebuilt in the mutable member on each call, so the returned pointer lasts only
  // until the next call on this range.
  m_description = m_type_name.empty() ? kKindWords[m_kind] : m_type_name;
  if (IsUnion()) m_description += " union";
  if (m_kind == ARRAY || m_kind == SCALAR)
    m_description += " [" + std::to_string(m_left) + ":" + std::to_string(m_right) + "]";
  if (m_element) m_description += std::string(" of ") + m_element->Description();
  return m_description.c_str();
}

TypeRangeScalar::TypeRangeScalar(const char* type_name, int left, int right)
    : TypeRange(SCALAR, type_name, left, right) {}

TypeRangeScalar::TypeRangeScalar(const char* type_name, unsigned code, int left, int right)
    : TypeRange(SCALAR, type_name, left, right) {
  m_origin = code;
  // The code is always kept as the origin, but it becomes a port direction only when it is below
  // DIR_NONE.
  if (code < DIR_NONE) m_port_dir = code;
}

TypeRangeArray::TypeRangeArray(const char* type_name, int left, int right, TypeRange* element, bool packed)
    : TypeRange(ARRAY, type_name, left, right) {
  m_element = element;
  m_packed = packed;
}

TypeRangeRecord::TypeRangeRecord(const char* type_name, bool is_union) : TypeRange(RECORD, type_name, 0, 0) {
  m_union = is_union;
}

bool TypeRangeRecord::AddField(const char* name, TypeRange* range) {
  // A refused range is deleted, so the caller never keeps ownership of it.
  if (!name || !range || m_fields.Contains(name)) {
    delete range;
    return false;
  }
  m_fields.Insert(Strings::Duplicate(name), range);
  // The bounds become 0..count-1, tracking the number of fields; literals do the same below.
  m_right = int(m_fields.Size()) - 1;
  return true;
}

TypeRangeEnum::TypeRangeEnum(const char* type_name, unsigned bits) : TypeRange(ENUM, type_name, 0, 0) {
  m_enum_bits = bits;
}

bool TypeRangeEnum::AddLiteral(const char* name, const char* value) {
  if (!name || m_literals.Contains(name)) return false;
  m_literals.Insert(Strings::Duplicate(name), Strings::Duplicate(value));
  m_right = int(m_literals.Size()) - 1;
  return true;
}

}  // namespace Verific
