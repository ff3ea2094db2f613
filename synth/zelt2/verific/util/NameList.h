// A list of names in the order they were first appended, each name once: the
// search libraries of the readers and of the file sorter, and the like.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Verific {

class NameList {
 public:
  // False when the name is in the list already.
  bool Append(std::string name) {
    if (!m_positions.emplace(name, Size()).second) return false;
    m_names.push_back(std::move(name));
    return true;
  }
  bool Contains(const std::string& name) const { return m_positions.count(name) != 0; }
  // The name's index in the list; Size() when it is not there.
  unsigned Position(const std::string& name) const {
    const auto found = m_positions.find(name);
    return found == m_positions.end() ? Size() : found->second;
  }
  void Clear() {
    m_names.clear();
    m_positions.clear();
  }
  unsigned Size() const { return unsigned(m_names.size()); }
  // Null past the end.
  const char* At(unsigned index) const { return index < m_names.size() ? m_names[index].c_str() : nullptr; }
  const std::vector<std::string>& Names() const { return m_names; }
  auto begin() const { return m_names.begin(); }
  auto end() const { return m_names.end(); }

 private:
  std::vector<std::string> m_names;
  // Each name's index: a list of thousands of libraries is appended and
  // searched in linear time.
  std::unordered_map<std::string, unsigned> m_positions;
};

}  // namespace Verific
