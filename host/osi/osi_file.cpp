/*
 * Wraps the system's file calls with the host's result codes; the only state is the
 * working-directory hold, whose count the hold objects change and which osi_getcwd reads before
 * asking the system.
 */
#include "host/osi/osi_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct HELD_DIRECTORY {
  int holds = 0;
  std::string directory;  // empty when it could not be read
};

HELD_DIRECTORY& held() {
  static HELD_DIRECTORY h;
  return h;
}

}  // namespace

char* osi_getcwd(char* buffer, int size) {
  if (!buffer || size <= 0) {
    errno = EINVAL;
    return nullptr;
  }
  const HELD_DIRECTORY& h = held();
  if (h.holds == 0 || h.directory.empty()) return getcwd(buffer, size_t(size));
  // The text needs room for its terminator: "/a/b" fits a size of 5, but a size of 4 fails with
  // ERANGE.
  if (h.directory.size() >= size_t(size)) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, h.directory.c_str(), h.directory.size() + 1);
  return buffer;
}

OSI_WORKING_DIRECTORY_HOLD::OSI_WORKING_DIRECTORY_HOLD() {
  HELD_DIRECTORY& h = held();
  // Only the first of nested holds reads the directory; a buffer that is too small is doubled,
  // 4096 to 8192 and so on, until getcwd fits.
  if (h.holds++ > 0) return;
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size()) && errno == ERANGE) buffer.resize(buffer.size() * 2);
  h.directory = buffer.data();
}

OSI_WORKING_DIRECTORY_HOLD::~OSI_WORKING_DIRECTORY_HOLD() {
  HELD_DIRECTORY& h = held();
  if (--h.holds == 0) h.directory.clear();
}

// The host's mode constants equal the system's, so mode bits pass through without conversion.
static_assert(S_IFDIR == OSI_MODE_DIRECTORY && S_IFREG == OSI_MODE_REGULAR && S_IFMT == OSI_MODE_TYPE_MASK);

int osi_status(const char* path, OSI_STATUS* status) {
  struct stat st;
  if (!path || !status) {
    errno = EINVAL;
    return -1;
  }
  if (stat(path, &st) != 0) return -1;
  status->mode = static_cast<unsigned short>(st.st_mode & 0xFFFF);
  status->size = static_cast<long long>(st.st_size);
  status->mtime = static_cast<long long>(st.st_mtime);
  return 0;
}

int osi_mkdir(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  return mkdir(path, 0777) == 0 ? 0 : -1;
}

bool osi_is_regular_file(const char* path) {
  OSI_STATUS status;
  return osi_status(path, &status) == 0 && (status.mode & OSI_MODE_TYPE_MASK) == OSI_MODE_REGULAR;
}

int osi_list_directory(const char* path, std::vector<std::string>* names) {
  if (!path || !names) {
    errno = EINVAL;
    return -1;
  }
  // Names are cleared only once the directory opens, so a failed open leaves them as they were.
  DIR* dir = opendir(*path ? path : ".");
  if (!dir) return -1;
  names->clear();
  // readdir returns null both at the end and on an error; errno, zeroed here and saved across
  // closedir, tells the two apart.
  errno = 0;
  while (const dirent* entry = readdir(dir)) names->emplace_back(entry->d_name);
  const int error = errno;
  closedir(dir);
  errno = error;
  return error == 0 ? 0 : -1;
}
