/*
 * Tells whether a path exists: its full form must be non-empty and have a status whose type bits
 * are not all zero.
 */
#include "host/fio/fio_file_system.h"

#include "host/osi/osi_file.h"

bool FIO_FILE_SYSTEM::exists(const FIO_PATH& path) {
  const std::string full = path.fullpath();
  OSI_STATUS status;
  return !full.empty() && osi_status(full.c_str(), &status) == 0 && (status.mode & OSI_MODE_TYPE_MASK) != 0;
}
