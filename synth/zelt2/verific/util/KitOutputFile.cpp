/*
 * Opens the stream through the host's hooks, lets the callback fill it, and then closes it; a
 * failure at either end is reported as VDB-9200 at place, naming the path and the reason.
 */
#include "verific/util/KitOutputFile.h"

#include <ostream>

#include "verific/util/MessageHandler.h"

namespace Verific {

bool WriteKitOutputFile(const char* path, linefile_type place, const std::function<bool(std::ostream&)>& write) {
  std::string reason;
  std::ostream* out = path ? OpenKitOutputFile(path, reason) : nullptr;
  if (!out) {
    MessageHandler::Error("VDB-9200", place, path ? path : "", reason.empty() ? "no file is named" : reason.c_str());
    return false;
  }
  const bool written = write(*out);
  // (a full disk shows only when the buffered text goes out)
  if (!CloseKitOutputFile(out, reason)) {
    MessageHandler::Error("VDB-9200", place, path, reason.c_str());
    return false;
  }
  return written;
}

}  // namespace Verific
