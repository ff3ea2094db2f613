// A table's entries by the source file their text is in, in table order:
// made when first asked for, dropped at any change of the table.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "verific/util/LineFile.h"

namespace Verific {

template <typename T>
class FileIndex {
 public:
  // The entries of the table (a map of T*) whose position (linefile_of)
  // lies in the file (source-file table index).
  template <typename TABLE, typename LINEFILE_OF>
  const std::vector<T*>& Of(uint64_t file, const TABLE& table, LINEFILE_OF linefile_of) const {
    if (!m_made) {
      for (const auto& entry : table) m_entries[FileIndexOf(linefile_of(entry.value))].push_back(entry.value);
      m_made = true;
    }
    static const std::vector<T*> kNone;
    const auto found = m_entries.find(file);
    return found == m_entries.end() ? kNone : found->second;
  }

  void Forget() {
    if (!m_made) return;
    m_entries.clear();
    m_made = false;
  }

 private:
  mutable std::unordered_map<uint64_t, std::vector<T*>> m_entries;
  mutable bool m_made = false;
};

}  // namespace Verific
