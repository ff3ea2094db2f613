// The host's input stream for source files. It reads plain files; the host's
// open mode word uses the bits 1 (input), 4 (at end) and 32 (binary). A mode
// with a write bit (2 output, 8 append, 16 truncate), a mode without the input
// bit, or a path that is not a regular file leaves the stream failed.
//
// A project reads thousands of small files: opening one costs only the open,
// and a file is read whole by one read, which also tells that it ended there.
// The type of the file is checked by that first read: a directory or device
// opens but is refused there, and the stream is then closed and bad.
#pragma once

#include <istream>
#include <memory>

constexpr int CPT_RUVEL_MODE_IN = 0x01;
constexpr int CPT_RUVEL_MODE_OUT = 0x02;
constexpr int CPT_RUVEL_MODE_ATE = 0x04;
constexpr int CPT_RUVEL_MODE_APPEND = 0x08;
constexpr int CPT_RUVEL_MODE_TRUNCATE = 0x10;
constexpr int CPT_RUVEL_MODE_BINARY = 0x20;

class CPT_RUVEL_IFSTREAM : public std::istream {
 public:
  CPT_RUVEL_IFSTREAM();
  // The protection word selects how the host decodes protected files; plain
  // files read the same whatever it is.
  CPT_RUVEL_IFSTREAM(const char* path, int mode, int protection);
  ~CPT_RUVEL_IFSTREAM() override;
  CPT_RUVEL_IFSTREAM(const CPT_RUVEL_IFSTREAM&) = delete;
  CPT_RUVEL_IFSTREAM& operator=(const CPT_RUVEL_IFSTREAM&) = delete;

  void open(const char* path, int mode);
  bool is_open() const;
  void close();
  // The file's size, learned by reading its first bytes if nothing was read
  // yet, so a reader can take the whole file at once without seeking to
  // measure it; -1 when not open, refused, or a file the system gives no size.
  long long size_hint();

 private:
  class FILE_BUFFER;
  std::unique_ptr<FILE_BUFFER> m_buffer;
};
