// Declarative regions and what is visible in them: the region's own
// declarations, then those of enclosing regions, then what use clauses made
// visible, innermost first. A region lives in the arena of its unit's file.
#pragma once

#include "verific/containers/OrderedTable.h"
#include "verific/vhdl/VhdlArena.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlSmallVector.h"

#include <cstring>
#include <vector>

namespace Verific {

class VhdlScope {
 public:
  // arena: where the region's tables grow.
  VhdlScope(VhdlArena& arena, VhdlScope* upper) : m_arena(&arena), m_upper(upper) {}
  VhdlScope(const VhdlScope&) = delete;
  VhdlScope& operator=(const VhdlScope&) = delete;

  // Declares id here. Answers the earlier declaration it conflicts with, or
  // null; overloadable names chain.
  VhdlIdDef* Declare(VhdlIdDef* id);
  // The latest declaration of the name in this region only.
  VhdlIdDef* FindLocal(const char* name) const { return m_declarations.Find(name); }
  VhdlIdDef* FindLocal(const char* name, size_t hash) const { return m_declarations.Find(name, hash); }
  static size_t Hash(const char* name) { return TABLE::Hash(name); }

  // use p.all: every declaration of the package's region.
  void UseAll(const VhdlScope* package);
  // use p.x: one identifier under its name.
  void UseName(VhdlIdDef* id) {
    ++m_changes;
    m_used_names.Put(*m_arena, id);
  }
  // Copies the tables into lasting, where they grow from now on: a region
  // that outlives its analysis leaves the tables it outgrew behind.
  void Settle(VhdlArena& lasting);

  // The identifier a simple name denotes here, or null.
  VhdlIdDef* Lookup(const char* name) const;
  // Every identifier a simple name can denote here: the one declaration that
  // hides all others, or the overloadable ones (subprograms, enumeration
  // literals, aliases) visible together, innermost first, each once.
  void LookupAll(const char* name, VhdlIdVector& found) const;
  VhdlScope* Upper() const { return m_upper; }
  // Counts the changes to the names visible here (this region and those
  // around it), so that what was looked up can be known to be current.
  unsigned long Changes() const {
    unsigned long sum = 0;
    for (const VhdlScope* s = this; s; s = s->m_upper) sum += s->m_changes;
    return sum;
  }
  // Whether use clauses of this region make names visible.
  bool HasUses() const { return m_used_count || m_used_names.Count(); }

 private:
  // Identifiers by name: open addressing over an array in the arena.
  class TABLE {
   public:
    VhdlIdDef* Find(const char* name) const { return Find(name, Hash(name)); }
    // With the name's hash already at hand.
    VhdlIdDef* Find(const char* name, size_t hash) const { return m_capacity ? *Slot(name, hash) : nullptr; }
    static size_t Hash(const char* name) { return CStringHash()(name); }
    unsigned Count() const { return m_count; }
    // Adds id, or replaces the identifier of the same name; answers the
    // slot that holds it.
    VhdlIdDef** Put(VhdlArena& arena, VhdlIdDef* id);
    // Moves the table into arena, at the size its content needs.
    void MoveTo(VhdlArena& arena);

   private:
    // The slot of the name, or the empty slot where it would go.
    VhdlIdDef** Slot(const char* name, size_t hash) const {
      const unsigned mask = m_capacity - 1;
      for (unsigned i = unsigned(hash) & mask;; i = (i + 1) & mask) {
        if (!m_slots[i]) return &m_slots[i];
        const char* held = m_slots[i]->IdName();
        if (held[0] == name[0] && std::strcmp(held, name) == 0) return &m_slots[i];  // most differ at once
      }
    }
    VhdlIdDef** m_slots = nullptr;
    unsigned m_capacity = 0;  // a power of two
    unsigned m_count = 0;
  };

  VhdlIdDef* FindUsed(const char* name, size_t hash) const;

  VhdlArena* m_arena;
  VhdlScope* m_upper;
  TABLE m_declarations;
  TABLE m_used_names;
  const VhdlScope** m_used_regions = nullptr;
  unsigned m_changes = 0;
  unsigned m_used_count = 0;
  unsigned m_used_capacity = 0;
};

}  // namespace Verific
