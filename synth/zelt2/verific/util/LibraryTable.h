// A reader's libraries by name, in the order they were made. The table owns
// them; each is keyed by its own name.
#pragma once

#include <memory>

#include "verific/containers/Map.h"

namespace Verific {

template <class LIBRARY>
class LibraryTable {
 public:
  LibraryTable() = default;
  ~LibraryTable() { Clear(); }
  LibraryTable(const LibraryTable&) = delete;
  LibraryTable& operator=(const LibraryTable&) = delete;

  LIBRARY* Find(const char* name) const { return name ? m_table.GetValue(name) : nullptr; }
  // Takes the library over.
  LIBRARY* Add(std::unique_ptr<LIBRARY> library) {
    LIBRARY* added = library.release();
    m_table.Insert(added->Name(), added);
    return added;
  }
  const StringMap<LIBRARY*>& Table() const { return m_table; }
  // Deletes the library of that name; false when there is none.
  bool Remove(const char* name) {
    LIBRARY* library = Find(name);
    if (!library) return false;
    m_table.Remove(name);
    delete library;
    return true;
  }
  void Clear() {
    for (auto& entry : m_table) delete entry.value;
    m_table.Reset();
  }

 private:
  StringMap<LIBRARY*> m_table;
};

}  // namespace Verific
