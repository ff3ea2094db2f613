/*
 * Puts files in dependency order with a topological sort, breaking cycles where it has to. The
 * constructor merges duplicate dependencies into one edge per pair and counts each file's unmet
 * dependencies twice: all of them, and the strict ones alone. Run repeatedly takes the best file
 * whose dependencies are all met. Failing that, it takes one whose strict dependencies are met.
 * Failing that, BreakCycle picks a file on a strict cycle. Emit then lowers its users' counts.
 */
#include "verific/hdl_file_sort/HdlDependencyOrder.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>

namespace Verific {

namespace {

struct EDGE {
  unsigned to;
  bool needed_first;
};

class ORDERING {
 public:
  ORDERING(unsigned count, const std::vector<HdlDependency>& dependencies, const std::vector<bool>& late)
      : m_late(late), m_users(count), m_needs(count), m_pending(count, 0), m_strict_pending(count, 0),
        m_done(count, false) {
    // One edge per pair; strict when any of its dependencies is.
    std::vector<HdlDependency> edges;
    for (const HdlDependency& d : dependencies)
      if (d.user != d.used && d.user < count && d.used < count) edges.push_back(d);
    std::sort(edges.begin(), edges.end(), [](const HdlDependency& a, const HdlDependency& b) {
      return a.user != b.user ? a.user < b.user : a.used < b.used;
    });
    // After sorting, duplicates of a pair sit together; each run becomes one edge, strict if any
    // member is, so a pair counts once in m_pending.
    for (size_t i = 0; i < edges.size();) {
      HdlDependency edge = edges[i];
      for (++i; i < edges.size() && edges[i].user == edge.user && edges[i].used == edge.used; ++i)
        edge.needed_first = edge.needed_first || edges[i].needed_first;
      m_users[edge.used].push_back({edge.user, edge.needed_first});
      if (edge.needed_first) m_needs[edge.user].push_back(edge.used);
      ++m_pending[edge.user];
      if (edge.needed_first) ++m_strict_pending[edge.user];
    }
    for (unsigned file = 0; file < count; ++file) {
      // A file may enter both heaps, here and again in Emit; Pop discards copies of files already
      // emitted.
      if (m_pending[file] == 0) m_free.push(Key(file));
      if (m_strict_pending[file] == 0) m_strict_free.push(Key(file));
    }
  }

  HdlOrder Run() {
    HdlOrder order;
    while (order.files.size() < m_done.size()) {
      unsigned next;
      // Example: 1 strictly needs 0 and 0 softly uses 1. m_free starts empty and m_strict_free
      // holds 0, so 0 goes first and freeing 1 gives the order 0, 1.
      if (!Pop(m_free, next) && !Pop(m_strict_free, next)) next = BreakCycle(order);
      Emit(next, order);
    }
    return order;
  }

 private:
  using KEY = std::pair<bool, unsigned>;  // (late, registration index)
  using HEAP = std::priority_queue<KEY, std::vector<KEY>, std::greater<KEY>>;

  // Ordered smallest first, so non-late files come before late ones and ties go by index; files
  // past the end of m_late count as not late.
  KEY Key(unsigned file) const { return {file < m_late.size() && m_late[file], file}; }

  bool Pop(HEAP& heap, unsigned& file) {
    while (!heap.empty()) {
      file = heap.top().second;
      heap.pop();
      if (!m_done[file]) return true;
    }
    return false;
  }

  void Emit(unsigned file, HdlOrder& order) {
    m_done[file] = true;
    order.files.push_back(file);
    for (const EDGE& edge : m_users[file]) {
      if (--m_pending[edge.to] == 0) m_free.push(Key(edge.to));
      if (edge.needed_first && --m_strict_pending[edge.to] == 0) m_strict_free.push(Key(edge.to));
    }
  }

  // Every remaining file waits for another through strict dependencies:
  // follow them to a cycle, record it, and let its earliest file go first.
  unsigned BreakCycle(HdlOrder& order) {
    while (m_done[m_first_open]) ++m_first_open;
    std::vector<unsigned> path;
    std::unordered_map<unsigned, size_t> position;
    unsigned file = m_first_open;
    // Each remaining file has an open strict need, or m_strict_free would have yielded it, so the
    // walk ends only by revisiting a file, which starts the cycle.
    while (position.emplace(file, path.size()).second) {
      path.push_back(file);
      for (unsigned used : m_needs[file])
        if (!m_done[used]) {
          file = used;
          break;
        }
    }
    std::vector<unsigned> cycle(path.begin() + std::ptrdiff_t(position[file]), path.end());
    order.cycles.push_back(cycle);
    // The lowest index in the cycle, regardless of late.
    return *std::min_element(cycle.begin(), cycle.end());
  }

  const std::vector<bool>& m_late;
  std::vector<std::vector<EDGE>> m_users;     // file -> files that use it
  std::vector<std::vector<unsigned>> m_needs;  // file -> files it strictly needs
  std::vector<unsigned> m_pending;
  std::vector<unsigned> m_strict_pending;
  std::vector<bool> m_done;
  HEAP m_free;
  HEAP m_strict_free;
  // Only grows, since emitted files never reopen.
  unsigned m_first_open = 0;
};

}  // namespace

HdlOrder OrderFiles(unsigned count, const std::vector<HdlDependency>& dependencies, const std::vector<bool>& late) {
  return ORDERING(count, dependencies, late).Run();
}

}  // namespace Verific
