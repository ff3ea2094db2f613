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

void SOURCE_FILE_ORDERED_LIST::add_file(std::string path, std::string library, std::string dialect, bool analyzed) {
  std::string key;
  key.reserve(path.size() + 1 + library.size());
  key.append(path).append(1, '\0').append(library);  // no path holds a NUL
  const auto [found, added] = m_positions.try_emplace(std::move(key), m_files.size());
  if (!added) {
    // Rare (a file analysed again): the entries after it move up one place.
    const size_t at = found->second;
    m_files.erase(m_files.begin() + std::ptrdiff_t(at));
    for (size_t i = at; i < m_files.size(); ++i) {
      std::string other = m_files[i].path;
      other.append(1, '\0').append(m_files[i].library);
      m_positions[other] = i;
    }
    found->second = m_files.size();
  }
  m_files.push_back(ENTRY{std::move(path), std::move(library), std::move(dialect), analyzed});
}
