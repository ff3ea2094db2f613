// The output-file hook the kit expects from the program it is linked into.
#include <fstream>

#include "verific/database/VeriWrite.h"

namespace Verific {

std::ostream* OpenKitOutputFile(const char* path) {
  auto* file = new std::ofstream(path, std::ios::trunc);
  if (file->is_open()) return file;
  delete file;
  return nullptr;
}

}  // namespace Verific
