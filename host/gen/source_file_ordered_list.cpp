/*
 * Keeps one process-wide list of analysed files in order of latest analysis, indexed by path and
 * library so a re-added file is found without a scan.
 */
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
  // Replaces the kept list; holders of the previous pointer keep their old list alive.
  current() = std::make_shared<SOURCE_FILE_ORDERED_LIST>();
  return current();
}

void SOURCE_FILE_ORDERED_LIST::release_instance() { current().reset(); }

uint32_t SOURCE_FILE_ORDERED_LIST::hash_of(std::string_view path, std::string_view library) {
  const std::hash<std::string_view> hash;
  // Truncated to 32 bits; equal hashes are still checked against the entry's path and library.
  return uint32_t(hash(path) * 31 + hash(library));
}

void SOURCE_FILE_ORDERED_LIST::reserve(size_t count) {
  // Geometric, so that a compilation adding one file at a time stays linear.
  if (count > m_files.capacity()) m_files.reserve(std::max(count, m_files.capacity() * 2));
  m_index.reserve(count);
}

void SOURCE_FILE_ORDERED_LIST::add_file(std::string path, std::string library, std::string dialect, bool analyzed) {
  // Room is made before slot() because growing the index moves slots and would invalidate the
  // reference taken next.
  m_index.reserve(m_files.size() + 1);
  const uint32_t hash = hash_of(path, library);
  GEN_RECORD_INDEX::SLOT& slot = m_index.slot(hash, [&](uint32_t entry) {
    return m_files[entry].path == path && m_files[entry].library == library;
  });
  if (slot.record == GEN_RECORD_INDEX::NONE) {
    slot = {uint32_t(m_files.size()), hash};
    m_files.push_back(ENTRY{std::move(path), std::move(library), std::move(dialect), analyzed});
    return;
  }
  // Rare (a file analysed again): the entries after it move up one place.
  const uint32_t at = slot.record;
  m_files.erase(m_files.begin() + std::ptrdiff_t(at));
  m_files.push_back(ENTRY{std::move(path), std::move(library), std::move(dialect), analyzed});
  // E.g. A, B, C at 0, 1, 2 and A added again: the list becomes B, C, A; B's slot drops to 0, C's
  // to 1, and A's slot is set to 2 below.
  m_index.for_each([at](GEN_RECORD_INDEX::SLOT& other) { other.record -= other.record > at; });
  slot.record = uint32_t(m_files.size() - 1);
}
