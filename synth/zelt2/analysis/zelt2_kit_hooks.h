// The kit's access to files, supplied by the library: the source stream the
// analysis installs as the kit's file opener, the kit's own stream classes,
// its data-file hooks and its file-system functions (PathUtil), all reading
// through the host's input-file layer and OS layer.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "verific/util/DataFileHooks.h"
#include "verific/util/PathUtil.h"
#include "verific/util/VerificStream.h"

class CPT_RUVEL_IFSTREAM;

// A source file as the kit's readers see it: bytes exactly as stored (a
// byte-order mark included). A file that cannot be opened gives a stream that
// reports fail.
class ZELT2_ISTREAM : public Verific::verific_stream {
 public:
  explicit ZELT2_ISTREAM(const char* path);
  ~ZELT2_ISTREAM() override;
  ZELT2_ISTREAM(const ZELT2_ISTREAM&) = delete;
  ZELT2_ISTREAM& operator=(const ZELT2_ISTREAM&) = delete;
  // Files are opened one after another: the memory of the last stream
  // deleted serves the next one made.
  static void* operator new(size_t size);
  static void operator delete(void* at, size_t size);

  bool read(char* buffer, long long n) override;
  long long gcount() const override { return m_count; }
  bool eof() const override;
  bool fail() const override;
  bool bad() const override;
  void open(const char*) override {}
  bool is_open() const override { return false; }
  void close() override {}
  void clear() override {}
  void seek(long long, int) override {}
  bool getline(std::string&) override { return false; }
  Verific::verific_stream& write(const char*) override { return *this; }
  bool copy_to(std::ostream& out) override;
  long long remaining() const override;
  // Before the first read, only a read tells the size.
  bool size_needs_read() const override { return m_taken == 0 && m_end < 0; }

 private:
  CPT_RUVEL_IFSTREAM* m_stream;  // owned; handed on to a later file when done
  long long m_count = 0;         // bytes of the last read
  long long m_taken = 0;         // bytes of all reads
  mutable long long m_end = -1;  // m_taken at the end of the file, once known
};

// The kit's file opener: a new ZELT2_ISTREAM, never null; the kit owns it.
Verific::verific_stream* zelt2_open_kit_stream(const char* path);

// Copies the rest of a stream to out in blocks of 4,095 bytes, each written as
// text (up to its first 0 byte). False when the stream fails or a read fails;
// true at end of file.
bool zelt2_copy_kit_stream(Verific::verific_stream& stream, std::ostream& out);

// The working directory read once for an analysis request, which makes the
// path of every file and include absolute; the directory in force when the
// next request starts is read afresh. Does nothing when the kit's working
// directory is cached already.
class ZELT2_WORKING_DIRECTORY_SCOPE {
 public:
  ZELT2_WORKING_DIRECTORY_SCOPE();
  ~ZELT2_WORKING_DIRECTORY_SCOPE();
  ZELT2_WORKING_DIRECTORY_SCOPE(const ZELT2_WORKING_DIRECTORY_SCOPE&) = delete;
  ZELT2_WORKING_DIRECTORY_SCOPE& operator=(const ZELT2_WORKING_DIRECTORY_SCOPE&) = delete;

 private:
  bool m_cached;  // by this scope
};
