// Orders files so that each comes after the files it uses. Files that must
// come first (packages, entities of architectures) are strict dependencies;
// others (instantiated components) only steer the order. Ties go by
// registration; files marked late (configurations) go after the others.
#pragma once

#include <vector>

namespace Verific {

struct HdlDependency {
  unsigned user;
  unsigned used;
  bool needed_first;
};

struct HdlOrder {
  std::vector<unsigned> files;
  // Files of every cycle of strict dependencies that had to be broken, in
  // cycle order.
  std::vector<std::vector<unsigned>> cycles;
};

HdlOrder OrderFiles(unsigned count, const std::vector<HdlDependency>& dependencies, const std::vector<bool>& late);

}  // namespace Verific
