// The output-file hooks the kit expects from the program it is linked into.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

#include "verific/util/KitOutputFile.h"

namespace Verific {

std::ostream* OpenKitOutputFile(const char* path, std::string& reason) {
  auto* file = new std::ofstream(path, std::ios::trunc);
  if (file->is_open()) return file;
  delete file;
  reason = std::strerror(errno);
  return nullptr;
}

bool CloseKitOutputFile(std::ostream* stream, std::string& reason) {
  std::unique_ptr<std::ostream> owned(stream);
  if (!owned) return false;
  auto* file = static_cast<std::ofstream*>(owned.get());
  file->close();
  if (!file->fail()) return true;
  reason = "the file could not be written whole";
  return false;
}

}  // namespace Verific
