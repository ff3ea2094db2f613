// The VHDL packages and contexts of the user's libraries, for the
// command-line host to list beside the design units it registers (entities,
// configurations and modules only).
#pragma once

#include <string>
#include <vector>

#include "zelt2_platform.h"

namespace new_verific {

struct ZELT2_PACKAGE_UNIT {
  std::string library;
  std::string name;
  const char* kind = "package";  // "package" or "context"
  std::string file;              // absolute
  int line = 0;
};

// By library, each in the order its units were analysed; the standard
// libraries (std, ieee) left out. Without places, file and line stay empty
// (a count needs no path of each).
ZELT2_EXPORT std::vector<ZELT2_PACKAGE_UNIT> zelt2_vhdl_packages(bool places);

}  // namespace new_verific
