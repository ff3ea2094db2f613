#include "verific/util/SourceCache.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace Verific {

namespace {

// The texts of one opener by path as given, failed lookups included (null).
// A design with include directories looks for most headers in places that do
// not have them, so entries are kept small: the paths in one running text,
// the entries in one array and an open-addressed index of 4-byte slots
// (a map node and a string each cost about three times as much).
class PATH_TABLE {
 public:
  // The entry of path; added tells that it is new (its text still to be set).
  // Null when the table is full (more than 4 GB of paths): no caching then.
  KitTextPtr* Find(std::string_view path, bool& added) {
    added = false;
    if (m_index.empty()) m_index.assign(64, kEmpty);
    const size_t mask = m_index.size() - 1;
    for (size_t i = std::hash<std::string_view>()(path) & mask;; i = (i + 1) & mask) {
      if (m_index[i] == kEmpty) return Add(path, i, added);
      ENTRY& entry = m_entries[m_index[i]];
      if (PathOf(entry) == path) return &entry.text;
    }
  }

 private:
  static constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
  struct ENTRY {
    uint32_t offset;
    uint32_t size;
    KitTextPtr text;
  };

  std::string_view PathOf(const ENTRY& entry) const { return {m_paths.data() + entry.offset, entry.size}; }

  KitTextPtr* Add(std::string_view path, size_t slot, bool& added) {
    if (m_paths.size() + path.size() >= kEmpty || m_entries.size() + 1 >= kEmpty) return nullptr;
    m_index[slot] = uint32_t(m_entries.size());
    m_entries.push_back({uint32_t(m_paths.size()), uint32_t(path.size()), nullptr});
    m_paths.append(path);
    added = true;
    // At most half full, so probes stay short.
    if (m_entries.size() * 2 > m_index.size()) Grow();
    return &m_entries.back().text;
  }

  void Grow() {
    m_index.assign(m_index.size() * 2, kEmpty);
    const size_t mask = m_index.size() - 1;
    for (uint32_t e = 0; e < m_entries.size(); ++e) {
      size_t i = std::hash<std::string_view>()(PathOf(m_entries[e])) & mask;
      while (m_index[i] != kEmpty) i = (i + 1) & mask;
      m_index[i] = e;
    }
  }

  std::string m_paths;
  std::vector<ENTRY> m_entries;
  std::vector<uint32_t> m_index;  // power-of-two size
};

struct CACHE {
  bool active = false;
  // By opener; a request seldom has more than one.
  std::vector<std::pair<verific_stream_factory, PATH_TABLE>> openers;

  PATH_TABLE& TableOf(verific_stream_factory factory) {
    for (auto& [opener, table] : openers)
      if (opener == factory) return table;
    return openers.emplace_back(factory, PATH_TABLE()).second;
  }
};

CACHE& cache() {
  static CACHE c;
  return c;
}

}  // namespace

void SourceCache::Activate() { cache().active = true; }

void SourceCache::Clear() { cache() = CACHE(); }

bool SourceCache::Active() { return cache().active; }

KitTextPtr SourceCache::ReadIncluded(verific_stream_factory factory, const std::string& path) {
  CACHE& c = cache();
  if (!c.active) return ReadKitFile(factory, path.c_str());
  bool added = false;
  KitTextPtr* entry = c.TableOf(factory).Find(path, added);
  if (!entry) return ReadKitFile(factory, path.c_str());
  if (added) *entry = ReadKitFile(factory, path.c_str());
  return *entry;
}

}  // namespace Verific
