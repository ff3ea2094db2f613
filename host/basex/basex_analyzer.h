// The host's synthesis base interfaces for analysis: the analyzer a front end
// implements, the analysis request it serves, and the elaborator object the
// host attaches to a design unit.
#pragma once

#include <list>

class HDB_ENTITY;
class MEM_SEGMENT;

struct BASEX_ANALYZE_INFO {
  // Every design unit a request registers is appended here; the list and
  // the units belong to the host.
  std::list<HDB_ENTITY*>* m_entities = nullptr;
};

class BASEX_ANALYZER {
 public:
  BASEX_ANALYZER() = default;
  virtual ~BASEX_ANALYZER();
  // Analyses the request's files; answers true on success.
  virtual bool analyze(BASEX_ANALYZE_INFO* info) = 0;
  // A new analyzer of the same kind, allocated in the segment (null: the heap).
  virtual BASEX_ANALYZER* clone(MEM_SEGMENT* segment) = 0;

 protected:
  BASEX_ANALYZER(const BASEX_ANALYZER&) = default;
  BASEX_ANALYZER& operator=(const BASEX_ANALYZER&) = default;
};

// What the host elaborates a design unit with; the unit owns it.
class BASEX_ELABORATOR {
 public:
  BASEX_ELABORATOR() = default;
  virtual ~BASEX_ELABORATOR();
  BASEX_ELABORATOR(const BASEX_ELABORATOR&) = delete;
  BASEX_ELABORATOR& operator=(const BASEX_ELABORATOR&) = delete;
};
