#include "host/osi/osi_output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <climits>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/osi/osi_cleanup.h"
#include "host/osi/osi_input_files.h"

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
// Names taken by others in a row before giving up.
constexpr int kMostClashes = 100;

// Links followed before a chain counts as a loop, as the system counts them.
constexpr int kMostLinks = 40;

std::atomic<unsigned> g_temporary_count{0};

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a chain of links passes through one of /proc's links, which stand
// for an open file of a process (/dev/stdout -> /proc/self/fd/1): that file
// is the process's stream, written into whatever it is.
bool reaches_an_open_file(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    const std::string directory = directory_of(path);
    struct statfs system;
    if (::statfs(directory.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC) return true;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    path.assign(target, size_t(length));
    if (path[0] != '/') path = directory + "/" + path;
  }
  return false;
}

// A link is written through when what it leads to is no regular file (a
// pipe, a terminal, a device) or is a process's open file; else it gives way
// to the new file.
bool writes_through(const std::string& path) {
  // A closed stream's link too: failing beats replacing /dev/stdout.
  if (reaches_an_open_file(path)) return true;
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// The descriptor of a standard stream that is the file at path, else -1: a
// socket cannot be opened again by name, and a regular file is written on
// where the stream stands, as the shell's redirection set it.
int standard_stream_of(const std::string& path) {
  struct stat target;
  if (::stat(path.c_str(), &target) != 0) return -1;
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat info;
    if (::fstat(stream, &info) == 0 && info.st_dev == target.st_dev && info.st_ino == target.st_ino) return stream;
  }
  return -1;
}

// TARGET.tmpPID_N, with TARGET's name cut short where the whole would pass the
// longest name the directory takes: any name the system allows can be written.
std::string temporary_name(const std::string& path, unsigned count) {
  const std::string suffix = ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(count);
  const size_t slash = path.rfind('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const long most = ::pathconf(directory_of(path).c_str(), _PC_NAME_MAX);
  const size_t limit = most > 0 ? size_t(most) : size_t(NAME_MAX);
  const size_t name_length = path.size() - name_start;
  if (name_length + suffix.size() <= limit || suffix.size() >= limit) return path + suffix;
  return path.substr(0, name_start + limit - suffix.size()) + suffix;
}

}  // namespace

std::string osi_file_name_part(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  return name;
}

// Not cleared: a small file touches only the pages it fills.
OSI_OUTPUT_BUFFER::OSI_OUTPUT_BUFFER(OSI_OUTPUT_FILE& file) : m_file(file), m_space(new char[kBufferBytes]) {
  setp(m_space.get(), m_space.get() + kBufferBytes);
}

bool OSI_OUTPUT_BUFFER::drain() {
  const size_t waiting = size_t(pptr() - pbase());
  setp(m_space.get(), m_space.get() + kBufferBytes);
  return m_file.write_out(m_space.get(), waiting);
}

OSI_OUTPUT_BUFFER::int_type OSI_OUTPUT_BUFFER::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OSI_OUTPUT_BUFFER::xsputn(const char* text, std::streamsize size) {
  if (size_t(size) < kBufferBytes / 2) return std::streambuf::xsputn(text, size);
  return drain() && m_file.write_out(text, size_t(size)) ? size : 0;
}

int OSI_OUTPUT_BUFFER::sync() { return drain() ? 0 : -1; }

OSI_OUTPUT_FILE::OSI_OUTPUT_FILE(const std::string& path, MODE mode)
    : std::ostream(nullptr), m_path(path), m_mode(mode), m_buffer(*this) {
  rdbuf(&m_buffer);
  struct stat info;
  const bool exists = !path.empty() && ::lstat(path.c_str(), &info) == 0;
  if (path.empty())
    fail(ENOENT);
  else if (reads_target())
    setstate(std::ios::failbit);
  else if (exists && S_ISDIR(info.st_mode))
    fail(EISDIR);
  else if (exists && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    open_special(false);
  else if (exists && S_ISLNK(info.st_mode) && writes_through(path))
    open_special(true);
  if (m_error.empty() && m_descriptor < 0)
    open_temporary(exists && S_ISREG(info.st_mode) ? info.st_mode & 0777 : 0666);
  if (m_descriptor < 0) setstate(std::ios::failbit);
}

OSI_OUTPUT_FILE::~OSI_OUTPUT_FILE() { discard(); }

// A FIFO or a device, or what a link to a stream leads to: written into, as a
// shell's redirection would.
void OSI_OUTPUT_FILE::open_special(bool through_link) {
  if (m_mode == CREATE_NEW) return fail(EEXIST);
  const int stream = through_link ? standard_stream_of(m_path) : -1;
  if (stream >= 0) {
    m_descriptor = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
    if (m_descriptor < 0) fail(errno);
    return;
  }
  m_descriptor = ::open(m_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (through_link ? 0 : O_NOFOLLOW));
  if (m_descriptor < 0) return fail(errno);
  struct stat info;
  if (::fstat(m_descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return;
  // A process's open regular file is started afresh, as "> /dev/fd/N" does.
  if (through_link && reaches_an_open_file(m_path)) {
    if (::ftruncate(m_descriptor, 0) != 0) fail(errno);
    return;
  }
  // Swapped for a regular file meanwhile: that one is replaced as usual.
  ::close(m_descriptor);
  m_descriptor = -1;
}

void OSI_OUTPUT_FILE::open_temporary(unsigned permissions) {
  for (int clash = 0; clash < kMostClashes; ++clash) {
    m_temporary = temporary_name(m_path, ++g_temporary_count);
    // Listed before it exists: a signal in between removes nothing
    // but a name only this process uses.
    m_cleanup_slot = osi_cleanup_add(m_temporary.c_str());
    m_descriptor = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_descriptor >= 0) {
      // An existing file keeps its permissions (umask still applies to new ones).
      if (permissions != 0666) ::fchmod(m_descriptor, permissions);
      return;
    }
    const int error = errno;
    osi_cleanup_drop(m_cleanup_slot);
    m_cleanup_slot = -1;
    m_temporary.clear();
    if (error != EEXIST) return fail(error);
  }
  fail(EEXIST);
}

bool OSI_OUTPUT_FILE::write_out(const char* text, size_t size) {
  if (!m_error.empty()) return false;
  while (size > 0) {
    const ssize_t written = ::write(m_descriptor, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      fail(written < 0 ? errno : EIO);
      return false;
    }
    text += written;
    size -= size_t(written);
  }
  return true;
}

bool OSI_OUTPUT_FILE::commit() {
  if (m_descriptor < 0) {
    if (m_error.empty()) fail(EBADF);
    return false;
  }
  if (m_buffer.drain() && !m_temporary.empty() && ::fsync(m_descriptor) != 0) fail(errno);
  // A file the run read after the output was opened counts as well.
  if (!m_temporary.empty()) reads_target();
  const int descriptor = m_descriptor;
  m_descriptor = -1;
  if (::close(descriptor) != 0 && m_error.empty()) fail(errno);
  if (m_error.empty() && !m_temporary.empty() && move_onto_target()) {
    osi_cleanup_drop(m_cleanup_slot);
    m_cleanup_slot = -1;
    m_temporary.clear();
  }
  discard();
  if (!m_error.empty()) setstate(std::ios::badbit);
  return m_error.empty();
}

// Whether the target is a file the run reads, which stays as it is: the
// reason then names the path the run read it by. A new name taken by a link
// never replaces anything.
bool OSI_OUTPUT_FILE::reads_target() {
  if (m_mode == CREATE_NEW) return false;
  const std::string refusal = osi_input_file_refusal(m_path, m_mode != REPLACE_MADE);
  if (refusal.empty()) return false;
  if (m_error.empty()) m_error = refusal;
  return true;
}

// A new name is taken by a link, which fails when the name exists: the file
// appears whole or not at all.
bool OSI_OUTPUT_FILE::move_onto_target() {
  if (m_mode != CREATE_NEW) {
    if (std::rename(m_temporary.c_str(), m_path.c_str()) == 0) return true;
    fail(errno);
    return false;
  }
  if (::link(m_temporary.c_str(), m_path.c_str()) != 0) {
    m_taken = errno == EEXIST;
    fail(errno);
    return false;
  }
  ::unlink(m_temporary.c_str());
  return true;
}

void OSI_OUTPUT_FILE::fail(int error_number) {
  if (m_error.empty()) m_error = std::strerror(error_number ? error_number : EIO);
}

void OSI_OUTPUT_FILE::discard() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
  if (m_temporary.empty()) return;
  ::unlink(m_temporary.c_str());
  osi_cleanup_drop(m_cleanup_slot);
  m_cleanup_slot = -1;
  m_temporary.clear();
}
