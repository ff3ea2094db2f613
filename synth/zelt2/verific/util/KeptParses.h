// The parses the file sorter's scan keeps for analysis, by file path: each
// is taken once by the analysis of its file, or dropped with the sorter's
// files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "verific/containers/Map.h"

namespace Verific {

template <class PARSE>
class KEPT_PARSES {
 public:
  void Keep(const char* path, std::unique_ptr<PARSE> parse) {
    if (!path || !parse) return;
    const auto [entry, added] = m_index.Add(path, m_kept.size());
    if (!added) {
      m_kept[entry->value].parse = std::move(parse);
      m_next = std::min(m_next, entry->value);
      return;
    }
    entry->key = m_kept.emplace_back(KEPT{path, std::move(parse)}).path.c_str();
  }
  // Files are mostly analysed in the order they were read: the next parse
  // in that order is tried before the index.
  std::unique_ptr<PARSE> Take(const char* path) {
    if (!path) return nullptr;
    while (m_next < m_kept.size() && !m_kept[m_next].parse) ++m_next;
    std::unique_ptr<PARSE> taken;
    if (m_next < m_kept.size() && m_kept[m_next].path == path) {
      taken = std::move(m_kept[m_next++].parse);
    } else if (const size_t* at = m_index.Find(path)) {
      taken = std::move(m_kept[*at].parse);
    }
    // All taken: what held them goes too.
    if (taken && m_next == m_kept.size()) Drop();
    return taken;
  }
  void Drop() {
    m_index.Reset();
    m_kept.clear();
    m_next = 0;
  }

 private:
  struct KEPT {
    std::string path;
    std::unique_ptr<PARSE> parse;  // null once taken
  };
  // In the order kept; a deque leaves the paths the index points to in place.
  std::deque<KEPT> m_kept;
  size_t m_next = 0;  // every parse before it is taken
  StringMap<size_t> m_index;  // by path
};

}  // namespace Verific
