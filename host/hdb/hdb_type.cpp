/*
 * Keeps each distinct HDL type once: add_type takes ownership and returns an earlier equal type
 * when same_as finds one. The debug dump prints every type by its index and refers to an array's
 * element type by index too.
 */
#include "host/hdb/hdb_type.h"

const char* HDB_TYPE::get_kind_name() const {
  static constexpr const char* kNames[] = {"array", "scalar", "logic"};
  // m_kind indexes the names in KIND order: ARRAY 0, SCALAR 1, LOGIC 2.
  return kNames[m_kind];
}

bool HDB_TYPE::same_as(const HDB_TYPE& other) const {
  return m_kind == other.m_kind && m_info.text == other.m_info.text && m_ranges == other.m_ranges &&
         m_flag == other.m_flag && m_element == other.m_element;
}

const HDB_TYPE* HDB_TYPE_DB::add_type(HDB_TYPE* type) {
  std::unique_ptr<HDB_TYPE> owned(type);
  if (!owned) return nullptr;
  for (const std::unique_ptr<HDB_TYPE>& known : m_types)
    if (known->same_as(*owned)) return known.get();
  m_types.push_back(std::move(owned));
  return m_types.back().get();
}

int HDB_TYPE_DB::index_of(const HDB_TYPE* type) const {
  for (size_t i = 0; i < m_types.size(); ++i)
    if (m_types[i].get() == type) return int(i);
  return -1;
}

void HDB_TYPE_DB::dump_debug_file(std::ostream& out) const {
  for (size_t i = 0; i < m_types.size(); ++i) {
    const HDB_TYPE& type = *m_types[i];
    out << '#' << i << ' ' << type.get_kind_name() << " \"" << type.get_text() << '"';
    for (const HDB_RANGE& range : type.get_ranges())
      out << " [" << range.left << ':' << range.right << (range.fixed ? "]!" : "]");
    if (type.get_flag()) out << " flag";
    // An element added to another database prints as "of #-1".
    if (type.get_element()) out << " of #" << index_of(type.get_element());
    out << '\n';
  }
}
