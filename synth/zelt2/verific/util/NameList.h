// A list of names in the order they were first appended, each name once: the
// search libraries of the readers and of the file sorter, and the like.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace Verific {

class NameList {
 public:
  // False when the name is in the list already.
  bool Append(std::string name) {
    if (Contains(name)) return false;
    m_names.push_back(std::move(name));
    return true;
  }
  bool Contains(const std::string& name) const { return std::find(m_names.begin(), m_names.end(), name) != m_names.end(); }
  void Clear() { m_names.clear(); }
  unsigned Size() const { return unsigned(m_names.size()); }
  // Null past the end.
  const char* At(unsigned index) const { return index < m_names.size() ? m_names[index].c_str() : nullptr; }
  const std::vector<std::string>& Names() const { return m_names; }
  auto begin() const { return m_names.begin(); }
  auto end() const { return m_names.end(); }

 private:
  std::vector<std::string> m_names;
};

}  // namespace Verific
