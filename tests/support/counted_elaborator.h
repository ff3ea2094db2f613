// An elaborator that counts the live objects of its kind, so tests can see
// who deletes an elaborator and when.
#pragma once

#include "host/basex/basex_analyzer.h"

class COUNTED_ELABORATOR : public BASEX_ELABORATOR {
 public:
  explicit COUNTED_ELABORATOR(int* live) : m_live(live) { ++*m_live; }
  ~COUNTED_ELABORATOR() override { --*m_live; }

 private:
  int* m_live;
};
