/*
 * Keeps the process-wide library set and its ownership chain of libraries, cells and netlists.
 * Lookups go to each level's name table, and additions link the child to its parent. Destructors
 * clear a child's back pointer before deleting it, so the child does not remove itself from the
 * table being walked. Reset empties every netlist before deleting any library.
 */
#include "verific/database/Libset.h"

#include <string>

#include "verific/database/Netlist.h"

namespace Verific {

namespace {
// The library the Prim and Oper views live in; its name cannot be an HDL
// library's.
constexpr const char* kPrimitiveLibrary = " primitives";
}  // namespace

Libset* Libset::Global() {
  static Libset libset;
  return &libset;
}

Library* Libset::GetLibrary(const char* name) const { return m_libraries.Find(name); }
Cell* Library::GetCell(const char* name) const { return m_cells.Find(name); }
Netlist* Cell::GetNetlist(const char* name) const { return m_netlists.Find(name); }

Library* Libset::PrimitiveLibrary() { return AddLibrary(kPrimitiveLibrary); }

Library* Libset::AddLibrary(const char* name) {
  // A null name gives null; an existing library of that name is returned rather than made twice.
  if (!name) return nullptr;
  if (Library* found = m_libraries.Find(name)) return found;
  Library* library = new Library(name);
  // Only libraries marked here remove themselves from the libset's table when destroyed.
  library->m_in_libset = true;
  m_libraries.Insert(library);
  return library;
}

void Libset::Reset() {
  Libset* libset = Global();
  // Every instance goes before any view: only user views know the instances
  // of them, and a view of any kind may live in any library.
  for (Library* library : libset->m_libraries.Objects())
    for (Cell* cell : library->Cells())
      for (Netlist* netlist : cell->Netlists()) netlist->DeleteContents();
  for (Library* library : libset->m_libraries.Objects()) delete library;
  libset->m_libraries.Reset();
  Netlist::SetCurrentTopNetlist(nullptr);
}

Library::Library(const char* name) : DesignObj(name, 0) {}

Library::~Library() {
  for (Cell* cell : m_cells.Objects()) {
    // Without this, the cell's destructor would remove it from m_cells during this walk.
    cell->m_library = nullptr;
    delete cell;
  }
  if (m_in_libset) Libset::Global()->m_libraries.Remove(this);
}

Cell* Library::AddCell(Cell* cell) {
  // A cell that already has a library is refused.
  if (!cell || cell->m_library) return nullptr;
  InsertUnderFreeName(m_cells, cell, [cell](const char* name) { cell->SetName(name); });
  cell->m_library = this;
  return cell;
}

bool Library::IsPrimitiveLibrary() const { return Name() && std::string(Name()) == kPrimitiveLibrary; }

Cell::Cell(const char* name, linefile_type linefile) : DesignObj(name, linefile) {}

Cell::~Cell() {
  for (Netlist* netlist : m_netlists.Objects()) {
    netlist->m_cell = nullptr;
    delete netlist;
  }
  if (m_library) m_library->m_cells.Remove(this);
}

std::string Cell::FirstFreeNumberedName() {
  const std::string prefix = std::string(Name() ? Name() : "") + "_";
  // Example: with views "ram_1" and "ram_2" and a hint of 0, n=1 and n=2 are taken and raise the
  // hint to 2, so "ram_3" is returned; the next call starts at 3.
  for (unsigned n = m_numbered_taken + 1;; ++n) {
    std::string name = prefix + std::to_string(n);
    if (!m_netlists.Find(name.c_str())) return name;
    m_numbered_taken = n;
  }
}

Netlist* Cell::AddNetlist(Netlist* netlist) {
  if (!netlist || netlist->m_cell) return nullptr;
  // Unlike AddCell, a name clash fails instead of renaming.
  if (m_netlists.Find(netlist->Name())) return nullptr;
  netlist->m_cell = this;
  m_netlists.Insert(netlist);
  return netlist;
}

}  // namespace Verific
