#include "verific/util/SourceCache.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/util/PathUtil.h"

namespace Verific {

namespace {

// The texts of one opener by path as given, failed lookups included (null).
// A design with include directories looks for most headers in places that do
// not have them, so entries are kept small: a path is its directory (the few
// there are, each stored once) and its file name (in one running text), an
// entry is four numbers, and the index holds 4-byte slots (a map node and a
// string each cost several times as much).
class PATH_TABLE {
 public:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  // The entry of path; added tells that it is new (its text still to be set).
  // kNone when the table is full (4 G entries or bytes of names): no caching.
  // Without add, kNone when the path has no entry.
  uint32_t Find(std::string_view path, bool& added, bool add = true) {
    added = false;
    const size_t slash = path.find_last_of("/\\");
    const std::string_view dir = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    const std::string_view name = path.substr(dir.size());
    const auto known = m_dirs.find(dir);
    if (!add && known == m_dirs.end()) return kNone;
    const uint32_t dir_id = known != m_dirs.end() ? known->second : DirectoryId(dir);
    if (m_index.empty()) m_index.assign(64, kNone);
    const size_t mask = m_index.size() - 1;
    for (size_t i = HashOf(dir_id, name) & mask;; i = (i + 1) & mask) {
      if (m_index[i] == kNone) return add ? Add(dir_id, name, i, added) : kNone;
      const ENTRY& entry = m_entries[m_index[i]];
      if (entry.dir == dir_id && NameOf(entry) == name) return m_index[i];
    }
  }

  // The entry's text and the file number kept with it; null when the file
  // could not be read.
  SourceCache::INCLUDED Text(uint32_t entry) {
    const uint32_t text = m_entries[entry].text;
    if (text == kNone) return {};
    return {m_texts[text].text, true, &m_texts[text].file};
  }

  void SetText(uint32_t entry, KitTextPtr text) {
    if (!text) return;
    m_entries[entry].text = uint32_t(m_texts.size());
    m_texts.push_back({std::move(text), 0});
  }
  uint64_t* FileOf(uint32_t entry) {
    const uint32_t text = m_entries[entry].text;
    return text == kNone ? nullptr : &m_texts[text].file;
  }

 private:
  struct ENTRY {
    uint32_t dir;
    uint32_t name_offset;
    uint32_t name_size;
    uint32_t text;  // index in m_texts; kNone when the file could not be read
  };
  struct TEXT {
    KitTextPtr text;
    uint64_t file;  // source-file number, 0 while unknown
  };

  static size_t HashOf(uint32_t dir, std::string_view name) {
    return std::hash<std::string_view>()(name) ^ (size_t(dir) * 0x9E3779B97F4A7C15ull);
  }
  std::string_view NameOf(const ENTRY& entry) const { return {m_names.data() + entry.name_offset, entry.name_size}; }

  uint32_t DirectoryId(std::string_view dir) {
    const auto found = m_dirs.find(dir);
    if (found != m_dirs.end()) return found->second;
    return m_dirs.emplace(std::string(dir), uint32_t(m_dirs.size())).first->second;
  }

  uint32_t Add(uint32_t dir, std::string_view name, size_t slot, bool& added) {
    if (m_names.size() + name.size() >= kNone || m_entries.size() + 1 >= kNone) return kNone;
    m_index[slot] = uint32_t(m_entries.size());
    // An include looks for one name in one directory after another: the
    // name is stored once for all of them.
    const bool same_name = !m_entries.empty() && NameOf(m_entries.back()) == name;
    const uint32_t offset = same_name ? m_entries.back().name_offset : uint32_t(m_names.size());
    m_entries.push_back({dir, offset, uint32_t(name.size()), kNone});
    if (!same_name) m_names.append(name);
    added = true;
    // At most half full, so probes stay short.
    if (m_entries.size() * 2 > m_index.size()) Grow();
    return uint32_t(m_entries.size() - 1);
  }

  void Grow() {
    m_index.assign(m_index.size() * 2, kNone);
    const size_t mask = m_index.size() - 1;
    for (uint32_t e = 0; e < m_entries.size(); ++e) {
      size_t i = HashOf(m_entries[e].dir, NameOf(m_entries[e])) & mask;
      while (m_index[i] != kNone) i = (i + 1) & mask;
      m_index[i] = e;
    }
  }

  struct DIR_HASH {
    using is_transparent = void;
    size_t operator()(std::string_view dir) const { return std::hash<std::string_view>()(dir); }
  };
  std::unordered_map<std::string, uint32_t, DIR_HASH, std::equal_to<>> m_dirs;
  std::string m_names;
  std::deque<ENTRY> m_entries;  // grows without copies or spare capacity
  std::vector<uint32_t> m_index;  // power-of-two size
  std::deque<TEXT> m_texts;  // never moves: readers keep where the file number is
};

// What a request learnt of the directories its includes are looked for in. An
// include is looked for in one directory after another, most of which do not
// have it: a directory where names are missed again and again is listed once,
// and a name it does not hold is then known missing without an open. Names
// compare without ASCII case, so a file system that ignores case still opens
// what it would have; a name the listing cannot settle (other than ASCII, or
// with a backslash, a separator elsewhere) is opened as before.
class DIRECTORY_TABLE {
 public:
  bool KnownMissing(std::string_view path) const {
    std::string_view dir, name;
    if (!Split(path, dir, name)) return false;
    const auto found = m_dirs.find(dir);
    if (found == m_dirs.end()) return false;
    const DIRECTORY& d = found->second;
    return d.state == GONE || (d.state == LISTED && !d.names.count(Folded(name)));
  }

  // An open of path failed.
  void Missed(std::string_view path) {
    std::string_view dir, name;
    if (!Split(path, dir, name)) return;
    DIRECTORY& d = Entry(dir);
    if (d.state == UNLISTED && ++d.misses >= kMissesBeforeListing) List(dir, d);
  }

  // The folded names the directory of a path to a plain name holds; the
  // listing is taken now if it was not. Null when a listing cannot settle
  // the names (the directory could not be listed, or the path is not one
  // Split settles); empty when the directory does not exist.
  const std::unordered_set<std::string>* Holding(std::string_view path) {
    std::string_view dir, name;
    if (!Split(path, dir, name)) return nullptr;
    DIRECTORY& d = Entry(dir);
    if (d.state == UNLISTED) List(dir, d);
    return d.state == UNLISTABLE ? nullptr : &d.names;
  }

  static std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return folded;
  }

  // A few misses cost less than listing a large directory.
  static constexpr unsigned kMissesBeforeListing = 8;

 private:
  enum STATE { UNLISTED, LISTED, GONE, UNLISTABLE };
  struct DIRECTORY {
    STATE state = UNLISTED;
    unsigned misses = 0;
    std::unordered_set<std::string> names;  // folded
  };

  DIRECTORY& Entry(std::string_view dir) {
    auto found = m_dirs.find(dir);
    if (found == m_dirs.end()) found = m_dirs.emplace(std::string(dir), DIRECTORY()).first;
    return found->second;
  }
  static void List(std::string_view dir, DIRECTORY& d) {
    std::vector<std::string> names;
    const int listed = PathUtil::ListDirectory(std::string(dir).c_str(), names);
    d.state = listed > 0 ? LISTED : listed == 0 ? GONE : UNLISTABLE;
    for (const std::string& n : names) d.names.insert(Folded(n));
  }

  static bool Split(std::string_view path, std::string_view& dir, std::string_view& name) {
    const size_t slash = path.rfind('/');
    dir = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    name = path.substr(dir.size());
    return !name.empty() &&
           std::none_of(name.begin(), name.end(), [](char c) { return c == '\\' || (unsigned char)c >= 0x80; });
  }

  struct DIR_HASH {
    using is_transparent = void;
    size_t operator()(std::string_view dir) const { return std::hash<std::string_view>()(dir); }
  };
  std::unordered_map<std::string, DIRECTORY, DIR_HASH, std::equal_to<>> m_dirs;
};

// Which directories of one include-directory list may hold a plain name: each
// directory's listing once, the positions of those holding a folded name in
// order, and the positions whose listing settles nothing (searched for every
// name). A directory that holds a name by its listing is still opened, so a
// name differing only in case is found exactly where an open finds it.
struct INCLUDE_INDEX {
  std::vector<std::string> dirs;
  std::unordered_map<std::string, std::vector<uint32_t>> holders;
  std::vector<uint32_t> unsettled;

  size_t Next(std::string_view name, size_t from) const {
    size_t next = dirs.size();
    if (const auto found = holders.find(DIRECTORY_TABLE::Folded(name)); found != holders.end()) {
      const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
      if (at != found->second.end()) next = *at;
    }
    const auto open = std::lower_bound(unsettled.begin(), unsettled.end(), from);
    return open != unsettled.end() ? std::min<size_t>(next, *open) : next;
  }
};

struct CACHE {
  bool active = false;
  uint64_t generation = 0;  // told apart from every earlier request's
  DIRECTORY_TABLE directories;
  std::vector<INCLUDE_INDEX> include_indexes;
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

verific_stream_factory& file_system_opener() {
  static verific_stream_factory opener = nullptr;
  return opener;
}

// Whether the opener's files are the file system's, which listings tell of.
bool reads_file_system(verific_stream_factory factory) { return !factory || factory == file_system_opener(); }

}  // namespace

void SourceCache::Activate() { cache().active = true; }

void SourceCache::Clear() {
  const uint64_t generation = cache().generation;
  cache() = CACHE();
  cache().generation = generation + 1;
}

void SourceCache::SetFileSystemOpener(verific_stream_factory factory) { file_system_opener() = factory; }

bool SourceCache::Active() { return cache().active; }

bool SourceCache::IsFile(const std::string& path) {
  CACHE& c = cache();
  if (!c.active) return PathUtil::IsFile(path.c_str());
  if (c.directories.KnownMissing(path)) return false;
  if (PathUtil::IsFile(path.c_str())) return true;
  c.directories.Missed(path);
  return false;
}

SourceCache::INCLUDED SourceCache::ReadIncluded(verific_stream_factory factory, const std::string& path) {
  CACHE& c = cache();
  if (!c.active) return {ReadKitFile(factory, path.c_str())};
  PATH_TABLE& table = c.TableOf(factory);
  bool added = false;
  if (const uint32_t known = table.Find(path, added, false); known != PATH_TABLE::kNone) return table.Text(known);
  // A name a listed directory does not hold takes no entry: an include looked
  // for in many such directories would make one for each.
  const bool listable = reads_file_system(factory);
  if (listable && c.directories.KnownMissing(path)) return {};
  const uint32_t entry = table.Find(path, added);
  if (entry == PATH_TABLE::kNone) return {ReadKitFile(factory, path.c_str())};
  KitTextPtr text = ReadKitFile(factory, path.c_str());
  if (!text && listable) c.directories.Missed(path);
  table.SetText(entry, text);
  return {std::move(text), false, table.FileOf(entry)};
}

unsigned SourceCache::MissesBeforeListing() { return DIRECTORY_TABLE::kMissesBeforeListing; }

SourceCache::INCLUDE_SEARCH SourceCache::IncludeSearch(verific_stream_factory factory,
                                                       const std::vector<std::string>& dirs, JOIN join) {
  CACHE& c = cache();
  if (!c.active || !reads_file_system(factory) || dirs.size() >= PATH_TABLE::kNone) return {};
  for (size_t i = 0; i < c.include_indexes.size(); ++i)
    if (c.include_indexes[i].dirs == dirs) return {c.generation, i + 1};
  INCLUDE_INDEX index{dirs, {}, {}};
  // A name without separators stands for any plain name: its directory is
  // the one every plain name joined to the entry lands in.
  std::string path;
  for (uint32_t i = 0; i < dirs.size(); ++i) {
    join(dirs[i], "x", path);
    const std::unordered_set<std::string>* names = path.size() > 1 ? c.directories.Holding(path) : nullptr;
    if (!names) index.unsettled.push_back(i);
    else
      for (const std::string& name : *names) index.holders[name].push_back(i);
  }
  c.include_indexes.push_back(std::move(index));
  return {c.generation, c.include_indexes.size()};
}

size_t SourceCache::NextIncludeDirectory(const INCLUDE_SEARCH& search, std::string_view name, size_t from) {
  const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char ch) {
    return ch == '/' || ch == '\\' || (unsigned char)ch >= 0x80;
  });
  return plain ? cache().include_indexes[search.index - 1].Next(name, from) : from;
}

bool SourceCache::Usable(const INCLUDE_SEARCH& search) {
  return search.index && search.generation == cache().generation && cache().active;
}

}  // namespace Verific
