#include "host/gen/source_file_ordered_list.h"

#include <algorithm>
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

uint32_t SOURCE_FILE_ORDERED_LIST::hash_of(std::string_view path, std::string_view library) {
  const std::hash<std::string_view> hash;
  return uint32_t(hash(path) * 31 + hash(library));
}

size_t SOURCE_FILE_ORDERED_LIST::slot_of(std::string_view path, std::string_view library, uint32_t hash) const {
  const size_t mask = m_slots.size() - 1;
  size_t at = hash & mask;
  for (; m_slots[at].entry != NO_ENTRY; at = (at + 1) & mask) {
    if (m_slots[at].hash != hash) continue;
    const ENTRY& entry = m_files[m_slots[at].entry];
    if (entry.path == path && entry.library == library) break;
  }
  return at;
}

// Every entry's slot again in a larger table, placed by its hash alone.
void SOURCE_FILE_ORDERED_LIST::index_entries(size_t slots) {
  std::vector<SLOT> old(slots);
  old.swap(m_slots);
  const size_t mask = m_slots.size() - 1;
  for (const SLOT& slot : old) {
    if (slot.entry == NO_ENTRY) continue;
    size_t at = slot.hash & mask;
    while (m_slots[at].entry != NO_ENTRY) at = (at + 1) & mask;
    m_slots[at] = slot;
  }
}

void SOURCE_FILE_ORDERED_LIST::reserve(size_t count) {
  // Geometric, so that a compilation adding one file at a time stays linear.
  if (count > m_files.capacity()) m_files.reserve(std::max(count, m_files.capacity() * 2));
  size_t slots = m_slots.empty() ? 64 : m_slots.size();
  while ((count + 1) * 2 > slots) slots *= 2;
  if (slots != m_slots.size()) index_entries(slots);
}

void SOURCE_FILE_ORDERED_LIST::add_file(std::string path, std::string library, std::string dialect, bool analyzed) {
  if ((m_files.size() + 1) * 2 > m_slots.size()) index_entries(m_slots.empty() ? 64 : m_slots.size() * 2);
  const uint32_t hash = hash_of(path, library);
  SLOT& slot = m_slots[slot_of(path, library, hash)];
  if (slot.entry == NO_ENTRY) {
    slot = {uint32_t(m_files.size()), hash};
    m_files.push_back(ENTRY{std::move(path), std::move(library), std::move(dialect), analyzed});
    return;
  }
  // Rare (a file analysed again): the entries after it move up one place.
  const uint32_t at = slot.entry;
  m_files.erase(m_files.begin() + std::ptrdiff_t(at));
  m_files.push_back(ENTRY{std::move(path), std::move(library), std::move(dialect), analyzed});
  for (SLOT& other : m_slots)
    if (other.entry != NO_ENTRY && other.entry > at) --other.entry;
  slot.entry = uint32_t(m_files.size() - 1);
}
