// Declarative regions and what is visible in them: the region's own
// declarations, then those of enclosing regions, then what use clauses made
// visible, innermost first.
#pragma once

#include "verific/containers/Array.h"
#include "verific/containers/Map.h"
#include "verific/vhdl/VhdlIdDef.h"

namespace Verific {

class VhdlScope {
 public:
  explicit VhdlScope(VhdlScope* upper) : m_upper(upper) {}
  VhdlScope(const VhdlScope&) = delete;
  VhdlScope& operator=(const VhdlScope&) = delete;

  VhdlScope* Upper() const { return m_upper; }

  // Declares id here. Answers the earlier declaration it conflicts with, or
  // null; overloadable names chain.
  VhdlIdDef* Declare(VhdlIdDef* id);
  // The latest declaration of the name in this region only.
  VhdlIdDef* FindLocal(const char* name) const;
  // Every declaration of this region, in declaration order.
  const StringMap<VhdlIdDef*>& Declarations() const { return m_declarations; }

  // use p.all: every declaration of the package's region.
  void UseAll(const VhdlScope* package);
  // use p.x: one identifier under its name.
  void UseName(VhdlIdDef* id);

  // The identifier a simple name denotes here, or null.
  VhdlIdDef* Lookup(const char* name) const;

 private:
  VhdlIdDef* FindUsed(const char* name) const;

  VhdlScope* m_upper;
  StringMap<VhdlIdDef*> m_declarations;
  Array<const VhdlScope*> m_used_regions;
  StringMap<VhdlIdDef*> m_used_names;
};

}  // namespace Verific
