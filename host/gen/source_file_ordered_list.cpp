#include "host/gen/source_file_ordered_list.h"

#include <cstddef>
#include <utility>

namespace {

std::shared_ptr<SOURCE_FILE_ORDERED_LIST>& current() {
  static std::shared_ptr<SOURCE_FILE_ORDERED_LIST> list;
  return list;
}

}  // namespace

std::shared_ptr<SOURCE_FILE_ORDERED_LIST> SOURCE_FILE_ORDERED_LIST::get_instance() { return current(); }

std::shared_ptr<SOURCE_FILE_ORDERED_LIST> SOURCE_FILE_ORDERED_LIST::create_instance() {
  current() = std::make_shared<SOURCE_FILE_ORDERED_LIST>();
  return current();
}

void SOURCE_FILE_ORDERED_LIST::release_instance() { current().reset(); }

size_t SOURCE_FILE_ORDERED_LIST::slot_of(std::string_view path, std::string_view library) const {
  const size_t mask = m_slots.size() - 1;
  const std::hash<std::string_view> hash;
  size_t at = (hash(path) * 31 + hash(library)) & mask;
  while (m_slots[at] != NO_ENTRY && (m_files[m_slots[at]].path != path || m_files[m_slots[at]].library != library))
    at = (at + 1) & mask;
  return at;
}

void SOURCE_FILE_ORDERED_LIST::index_entries(size_t slots) {
  m_slots.assign(slots, NO_ENTRY);
  for (uint32_t i = 0; i < m_files.size(); ++i) m_slots[slot_of(m_files[i].path, m_files[i].library)] = i;
}

void SOURCE_FILE_ORDERED_LIST::add_file(std::string path, std::string library, std::string dialect, bool analyzed) {
  if ((m_files.size() + 1) * 2 > m_slots.size()) index_entries(m_slots.empty() ? 64 : m_slots.size() * 2);
  const size_t at = slot_of(path, library);
  if (m_slots[at] == NO_ENTRY) {
    m_slots[at] = uint32_t(m_files.size());
    m_files.push_back(ENTRY{std::move(path), std::move(library), std::move(dialect), analyzed});
    return;
  }
  // Rare (a file analysed again): the entries after it move up one place.
  m_files.erase(m_files.begin() + std::ptrdiff_t(m_slots[at]));
  m_files.push_back(ENTRY{std::move(path), std::move(library), std::move(dialect), analyzed});
  index_entries(m_slots.size());
}
