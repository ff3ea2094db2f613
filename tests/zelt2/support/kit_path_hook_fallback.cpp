// The kit's path hook that the library does not supply yet on this branch
// (the kit's source-file table needs it). Weak, so the library's own
// definition wins once it is there; delete this file then.
#include "verific/util/PathUtil.h"
#include "verific/util/Strings.h"

namespace Verific {

__attribute__((weak)) char* PathUtil::AbsolutePath(const char* path, int normalize) {
  return normalize ? NormalizePath(path) : Strings::Duplicate(path);
}

}  // namespace Verific
