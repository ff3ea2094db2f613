// The process-wide set of libraries of the netlist database: libraries hold
// cells (design units), cells hold netlists (their views). Each owns what it
// holds. The primitive and operator views live in a library of their own.
#pragma once

#include <string>

#include "verific/database/DesignObj.h"
#include "verific/database/NameTable.h"

namespace Verific {

class Cell;
class Library;
class Netlist;

class Libset {
 public:
  static Libset* Global();
  // The library of that name, made when missing.
  Library* AddLibrary(const char* name);
  Library* GetLibrary(const char* name) const;
  auto Libraries() { return m_libraries.Objects(); }
  // The library of the primitive and operator views, made when missing.
  Library* PrimitiveLibrary();
  // Deletes every library, cell and netlist (every instance first) and
  // forgets the current top netlist: the database as at start.
  static void Reset();

 private:
  friend class Library;
  NameTable<Library> m_libraries;
};

class Library : public DesignObj {
 public:
  explicit Library(const char* name);
  // Deletes its cells; leaves the libset.
  ~Library();
  // Adds a cell (renamed on a clash like other tables).
  Cell* AddCell(Cell* cell);
  Cell* GetCell(const char* name) const;
  auto Cells() { return m_cells.Objects(); }
  bool IsPrimitiveLibrary() const;

 private:
  friend class Cell;
  friend class Libset;
  bool m_in_libset = false;
  NameTable<Cell> m_cells;
};

class Cell : public DesignObj {
 public:
  explicit Cell(const char* name, linefile_type linefile = 0);
  // Deletes its netlists; leaves its library.
  ~Cell();
  Library* GetLibrary() const { return m_library; }
  bool IsFromUserSource() const { return Linefile() != 0; }
  // Null when the cell has a view of that name already.
  Netlist* AddNetlist(Netlist* netlist);
  Netlist* GetNetlist(const char* name) const;
  auto Netlists() { return m_netlists.Objects(); }
  // The first "<cell name>_<n>", n from 1, that names none of its views.
  std::string FirstFreeNumberedName();

 private:
  friend class Library;
  friend class Netlist;
  // A view left or was renamed: numbers below the hint may be free again.
  void ViewNameFreed() { m_numbered_taken = 0; }
  Library* m_library = nullptr;
  NameTable<Netlist> m_netlists;
  // Every "<cell name>_<n>" with n up to this names a view: a cell of
  // numbered views (one per RAM port) is searched from there.
  unsigned m_numbered_taken = 0;
};

}  // namespace Verific
