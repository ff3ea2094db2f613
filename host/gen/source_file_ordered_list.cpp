#include "host/gen/source_file_ordered_list.h"

#include <algorithm>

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

void SOURCE_FILE_ORDERED_LIST::add_file(const std::string& path, const std::string& library,
                                        const std::string& dialect, bool analyzed) {
  std::erase_if(m_files, [&](const ENTRY& entry) { return entry.path == path && entry.library == library; });
  m_files.push_back(ENTRY{path, library, dialect, analyzed});
}
