// File-system queries of the host.
#pragma once

#include "host/fio/fio_path.h"

class FIO_FILE_SYSTEM {
 public:
  // True when the path names a file or directory that can be reached.
  static bool exists(const FIO_PATH& path);
};
