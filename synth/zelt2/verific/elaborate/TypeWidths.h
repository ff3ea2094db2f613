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
  // A bound [from, to) as a number, or empty when it is no constant the
  // kit can work out.
  using FOLD = std::function<std::string(const ELAB_TOKENS& tokens, size_t from, size_t to)>;
  // local: the unit's typedefs.
  TYPE_WIDTHS(const TYPEDEFS& local, PACKAGE_TYPEDEFS packages, FOLD fold = nullptr)
      : m_local(local), m_packages(std::move(packages)), m_fold(std::move(fold)) {}

  // The width of the type written in [from, to), or empty when the kit cannot
  // tell.
  std::string Width(const ELAB_TOKENS& tokens, size_t from, size_t to, unsigned depth = 0) const;
  // A named type's definition (package empty: the unit's own), or null.
  const ELAB_TOKENS* Find(const std::string& name, const std::string& package) const;
  // Whether the type in [from, to) is signed.
  bool IsSigned(const ELAB_TOKENS& tokens, size_t from, size_t to, unsigned depth = 0) const;
  // The bound [from, to) in parentheses: its number where it is a constant
  // the kit knows, so that widths built of widths stay short (each level
  // would repeat the text of the one below four times).
  std::string Bound(const ELAB_TOKENS& tokens, size_t from, size_t to) const;

 private:
  std::string DimensionWidth(const ELAB_TOKENS& tokens, size_t open, size_t close) const;
  std::string MemberWidths(const ELAB_TOKENS& tokens, size_t open, size_t close, bool is_union, unsigned depth) const;

  const TYPEDEFS& m_local;
  PACKAGE_TYPEDEFS m_packages;
  FOLD m_fold;
};

}  // namespace Verific
