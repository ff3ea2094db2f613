// The generate scopes of a unit's body, named as the engine names what they
// hold: "outer.inner.x" in named blocks, "g[1].x" in a loop's iterations,
// "genblk2.x" in an unnamed block (numbered by its construct's place among
// the generate constructs of the scope around it). A hierarchical reference
// walks through them to the net or instance it names.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "verific/elaborate/UnitTokens.h"

namespace Verific {

struct GENERATE_SCOPE {
  std::string name;
  size_t parent = 0;
  bool loop = false;
  std::string genvar;       // a loop's variable
  size_t from = 0, to = 0;  // its tokens
};

class UNIT_SCOPES {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Scope 0 is the unit itself.
  explicit UNIT_SCOPES(const ELAB_TOKENS& tokens);

  const GENERATE_SCOPE& operator[](size_t scope) const { return m_scopes[scope]; }
  // The scope of that name directly inside `scope`, or kNone.
  size_t Child(size_t scope, const std::string& name) const;
  // The innermost scope that holds the token at `at`.
  size_t ScopeAt(size_t at) const;

 private:
  size_t Items(size_t at, size_t scope);
  size_t Item(size_t at, size_t scope, unsigned& constructs);
  size_t Block(size_t at, size_t parent, const std::string& implicit, const std::string& genvar);

  const ELAB_TOKENS& m_tokens;
  std::vector<GENERATE_SCOPE> m_scopes;
  // Each scope's children by name, the first of a name: a search of every
  // scope per path made a unit of many generate blocks quadratic.
  std::unordered_map<size_t, std::unordered_map<std::string, size_t>> m_children;
};

}  // namespace Verific
