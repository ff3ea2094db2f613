// The parses the file sorter's scan keeps for analysis, by file path: each
// is taken once by the analysis of its file, or dropped with the sorter's
// files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Verific {

template <class PARSE>
class KEPT_PARSES {
 public:
  void Keep(const char* path, std::unique_ptr<PARSE> parse) {
    if (path && parse) m_parses[path] = std::move(parse);
  }
  std::unique_ptr<PARSE> Take(const char* path) {
    if (!path) return nullptr;
    const auto found = m_parses.find(std::string_view(path));
    if (found == m_parses.end()) return nullptr;
    std::unique_ptr<PARSE> kept = std::move(found->second);
    m_parses.erase(found);
    return kept;
  }
  void Drop() { m_parses.clear(); }

 private:
  // Looked up by the path as the caller has it, without a copy.
  struct PATH_HASH {
    using is_transparent = void;
    size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
  };
  std::unordered_map<std::string, std::unique_ptr<PARSE>, PATH_HASH, std::equal_to<>> m_parses;
};

}  // namespace Verific
