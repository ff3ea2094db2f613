#include "host/osi/osi_read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/osi/osi_input_files.h"

namespace {

std::string megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

class DESCRIPTOR {
 public:
  explicit DESCRIPTOR(int fd) : m_fd(fd) {}
  // Leaves errno as the read left it, for the caller's reason.
  ~DESCRIPTOR() {
    const int error = errno;
    if (m_fd >= 0) ::close(m_fd);
    errno = error;
  }
  DESCRIPTOR(const DESCRIPTOR&) = delete;
  DESCRIPTOR& operator=(const DESCRIPTOR&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// Reads until the end or one byte past limit: a file that grew since its
// status was taken is still not read past the limit. The first read asks
// for the size the status gave and one byte more, which shows the end.
bool read_all(int fd, size_t limit, size_t expected, std::string* text) {
  constexpr size_t kMore = 64 << 10;
  text->clear();
  for (size_t ask = std::min(limit, expected) + 1;; ask = kMore) {
    const size_t at = text->size();
    const size_t want = std::min(ask, limit + 1 - at);
    if (want == 0) return true;
    text->resize(at + want);
    const ssize_t got = ::read(fd, text->data() + at, want);
    text->resize(at + size_t(got > 0 ? got : 0));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
  }
}

OSI_READ_RESULT read_regular_file(const std::string& path, size_t limit, bool start_only, OSI_READ_ROLE role,
                                  std::string* text, std::string* reason) {
  text->clear();
  reason->clear();
  // Without blocking: a FIFO's open would wait for a writer.
  const DESCRIPTOR file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status;
  if (file.fd() < 0 || fstat(file.fd(), &status) != 0) {
    *reason = std::strerror(errno);
    return OSI_READ_RESULT::CANNOT_OPEN;
  }
  if (!S_ISREG(status.st_mode)) {
    *reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return OSI_READ_RESULT::NOT_REGULAR;
  }
  if (role == OSI_READ_ROLE::INPUT) osi_note_input_file(file.fd(), path);
  const auto too_large = [&]() {
    text->clear();
    *reason = "larger than " + (limit >= (size_t(1) << 20) ? megabytes(limit) : std::to_string(limit) + " bytes");
    return OSI_READ_RESULT::TOO_LARGE;
  };
  if (!start_only && status.st_size > 0 && size_t(status.st_size) > limit) return too_large();
  if (!read_all(file.fd(), limit, size_t(status.st_size), text)) {
    *reason = std::strerror(errno);
    text->clear();
    return OSI_READ_RESULT::READ_FAILED;
  }
  if (text->size() <= limit) return OSI_READ_RESULT::READ;
  if (!start_only) return too_large();
  text->resize(limit);
  return OSI_READ_RESULT::READ;
}

}  // namespace

OSI_READ_RESULT osi_read_regular_file(const std::string& path, size_t limit, std::string* text, std::string* reason,
                                      OSI_READ_ROLE role) {
  return read_regular_file(path, limit, false, role, text, reason);
}

OSI_READ_RESULT osi_read_regular_file_start(const std::string& path, size_t limit, std::string* text,
                                            std::string* reason, OSI_READ_ROLE role) {
  return read_regular_file(path, limit, true, role, text, reason);
}
