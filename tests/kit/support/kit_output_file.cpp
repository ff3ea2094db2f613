// The output-file hooks the kit expects from the program it is linked into.
#include <fstream>
#include <memory>

#include "verific/util/KitOutputFile.h"

namespace Verific {

std::ostream* OpenKitOutputFile(const char* path) {
  auto* file = new std::ofstream(path, std::ios::trunc);
  if (file->is_open()) return file;
  delete file;
  return nullptr;
}

bool CloseKitOutputFile(std::ostream* stream) {
  std::unique_ptr<std::ostream> owned(stream);
  if (!owned) return false;
  auto* file = static_cast<std::ofstream*>(owned.get());
  file->close();
  return !file->fail();
}

}  // namespace Verific
