// Reading a whole file a user named (a file list, a configuration file, a
// file found where one is to be written): only a regular file is read, and
// only up to a limit, so a device, a FIFO or a link to one can neither block
// a run nor grow it without end.
#pragma once

#include <cstddef>
#include <string>

enum class OSI_READ_RESULT {
  READ,         // text holds the whole file
  CANNOT_OPEN,  // the system's reason in reason
  NOT_REGULAR,  // a directory, device, FIFO or socket: never read
  TOO_LARGE,    // more than the limit: not read past it
  READ_FAILED,  // the system's reason in reason
};

// A file read as one of the run's inputs is recorded (host/osi/osi_input_files.h),
// so no output of the run replaces it; one the run writes itself is looked at
// first without becoming an input.
enum class OSI_READ_ROLE { INPUT, OWN_OUTPUT };

// Reads the regular file at path into text when it holds at most limit
// bytes; otherwise answers why not, with a reason fit to follow "cannot
// read FILE: "; errno stays the system's code of a failed open or read.
OSI_READ_RESULT osi_read_regular_file(const std::string& path, size_t limit, std::string* text, std::string* reason,
                                      OSI_READ_ROLE role = OSI_READ_ROLE::INPUT);

// The same for the start of a file whose head says what it is: text holds
// the first limit bytes of a longer file, which is READ, not TOO_LARGE.
OSI_READ_RESULT osi_read_regular_file_start(const std::string& path, size_t limit, std::string* text,
                                            std::string* reason, OSI_READ_ROLE role = OSI_READ_ROLE::INPUT);

// The limit, in bytes, of the files the user names for the tool to read
// whole: far beyond any real list or configuration file.
constexpr size_t OSI_NAMED_FILE_LIMIT = size_t(64) << 20;
