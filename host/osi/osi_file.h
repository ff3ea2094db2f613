// The host's OS layer for files and directories: the working directory, the
// status of a path and directory creation, with the host's result codes.
#pragma once

#include <string>
#include <vector>

// File-type bits of OSI_STATUS::mode.
constexpr unsigned short OSI_MODE_TYPE_MASK = 0xF000;
constexpr unsigned short OSI_MODE_DIRECTORY = 0x4000;
constexpr unsigned short OSI_MODE_REGULAR = 0x8000;

struct OSI_STATUS {
  unsigned short mode = 0;  // file-type bits and permission bits
  long long size = 0;       // in bytes
  long long mtime = 0;      // seconds since the epoch
};

// Writes the working directory (separators '/') into buffer; answers buffer,
// or null when it does not fit or cannot be read.
char* osi_getcwd(char* buffer, int size);

// While one lives, osi_getcwd answers from the working directory read when
// the first was made: for a host that never changes its directory during a
// session (the command-line host), which would otherwise ask the system
// several times for every file of a project. Holds nest.
class OSI_WORKING_DIRECTORY_HOLD {
 public:
  OSI_WORKING_DIRECTORY_HOLD();
  ~OSI_WORKING_DIRECTORY_HOLD();
  OSI_WORKING_DIRECTORY_HOLD(const OSI_WORKING_DIRECTORY_HOLD&) = delete;
  OSI_WORKING_DIRECTORY_HOLD& operator=(const OSI_WORKING_DIRECTORY_HOLD&) = delete;
};
// 0 and the path's status, or -1 (errno set) when the path cannot be read.
int osi_status(const char* path, OSI_STATUS* status);
// 0 when the directory was created, or -1 with errno (EEXIST when the path
// already exists).
int osi_mkdir(const char* path);
// True when the path names a regular file.
bool osi_is_regular_file(const char* path);
// 0 and the names in the directory ("." and ".." among them, in the system's
// order), or -1 (errno set) when it cannot be listed; an empty path is the
// working directory.
int osi_list_directory(const char* path, std::vector<std::string>* names);
