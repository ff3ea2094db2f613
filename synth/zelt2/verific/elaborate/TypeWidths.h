// Widths of SystemVerilog data types as Verilog expressions, for the
// rewrites that replace types the engine cannot read in an expression (casts
// to a typedef, $bits of a type) by their widths. Widths stay expressions of
// the parameters they depend on, so that each parameter set gets its own.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "verific/elaborate/UnitTokens.h"

namespace Verific {

// A typedef's type as written (without "typedef" and the name), its names
// qualified where it came from a package.
using TYPEDEFS = std::unordered_map<std::string, ELAB_TOKENS>;

class TYPE_WIDTHS {
 public:
  // A package's typedefs by its name, or null.
  using PACKAGE_TYPEDEFS = std::function<const TYPEDEFS*(const std::string& package)>;
  // local: the unit's typedefs.
  TYPE_WIDTHS(const TYPEDEFS& local, PACKAGE_TYPEDEFS packages) : m_local(local), m_packages(std::move(packages)) {}

  // The width of the type written in [from, to), or empty when the kit cannot
  // tell.
  std::string Width(const ELAB_TOKENS& tokens, size_t from, size_t to, unsigned depth = 0) const;
  // A named type's definition (package empty: the unit's own), or null.
  const ELAB_TOKENS* Find(const std::string& name, const std::string& package) const;
  // Whether the type in [from, to) is signed.
  bool IsSigned(const ELAB_TOKENS& tokens, size_t from, size_t to, unsigned depth = 0) const;

 private:
  std::string MemberWidths(const ELAB_TOKENS& tokens, size_t open, size_t close, bool is_union, unsigned depth) const;

  const TYPEDEFS& m_local;
  PACKAGE_TYPEDEFS m_packages;
};

}  // namespace Verific
