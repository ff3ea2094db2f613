// Every file the tool and the library write: written under a temporary name
// beside the target, made exclusively (never through a link, a new name on a
// clash), synced, and renamed onto the target only when complete, so a
// failed or killed run never leaves half a file or destroys an older one.
// A target that exists and is no regular file (a FIFO, a device) is written
// into and never replaced; so is one reached through links that lead to such
// a file or to a process's open file (/dev/stdout, /proc/self/fd/1). Any
// other symbolic link is replaced by the new file (the rename takes the
// link's place): no regular file is written through a link, whoever made it.
// A file the run reads (host/osi/osi_input_files.h), however it is named, is
// never written: opening or committing such a target fails, the file as it
// was.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

class OSI_OUTPUT_FILE;

// A name from a design as one part of a file name: directory separators and
// control characters become '_', so it never leaves the folder it is put in.
std::string osi_file_name_part(std::string name);

// Hands the stream's text to the file in large pieces.
class OSI_OUTPUT_BUFFER : public std::streambuf {
 public:
  explicit OSI_OUTPUT_BUFFER(OSI_OUTPUT_FILE& file);
  // Writes out what waits; false once a write failed.
  bool drain();

 protected:
  int_type overflow(int_type c) override;
  // A piece of half the buffer or more goes to the file directly, not
  // through it.
  std::streamsize xsputn(const char* text, std::streamsize size) override;
  int sync() override;

 private:
  OSI_OUTPUT_FILE& m_file;
  std::unique_ptr<char[]> m_space;
};

class OSI_OUTPUT_FILE : public std::ostream {
 public:
  enum MODE {
    REPLACE,       // the new file replaces an existing one
    CREATE_NEW,    // the file takes a name nothing has yet: see taken()
    REPLACE_MADE,  // as REPLACE, also a file the run made (osi_note_made_path)
  };
  // Opens the temporary file (or the special file) for path; see is_open and
  // error.
  explicit OSI_OUTPUT_FILE(const std::string& path, MODE mode = REPLACE);
  // Removes the temporary file unless it was committed.
  ~OSI_OUTPUT_FILE() override;
  OSI_OUTPUT_FILE(const OSI_OUTPUT_FILE&) = delete;
  OSI_OUTPUT_FILE& operator=(const OSI_OUTPUT_FILE&) = delete;

  bool is_open() const { return m_descriptor >= 0; }
  const std::string& path() const { return m_path; }
  // Writes everything out, syncs it and moves it onto the target. False, with
  // the target as it was and error() set, when anything failed.
  bool commit();
  // Why the file could not be written (the system's words), else empty.
  const std::string& reason() const { return m_error; }
  // "cannot write PATH: reason" after a failure, else empty.
  std::string error() const { return m_error.empty() ? m_error : "cannot write " + m_path + ": " + m_error; }
  // After a failed commit in CREATE_NEW mode: the name was taken meanwhile
  // (the file found there is complete, as every file made here is).
  bool taken() const { return m_taken; }

 private:
  friend class OSI_OUTPUT_BUFFER;
  bool reads_target();
  void open_special(bool through_link);
  void open_temporary(unsigned permissions);
  bool write_out(const char* text, size_t size);
  bool move_onto_target();
  void fail(int error_number);
  void discard();

  std::string m_path;
  MODE m_mode;
  std::string m_temporary;  // empty when writing into the target itself
  int m_descriptor = -1;
  int m_cleanup_slot = -1;
  bool m_taken = false;
  std::string m_error;  // the reason
  OSI_OUTPUT_BUFFER m_buffer;
};
