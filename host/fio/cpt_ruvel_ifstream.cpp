#include "host/fio/cpt_ruvel_ifstream.h"

#include "host/osi/osi_close.h"
#include "host/osi/osi_input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <streambuf>
#include <string_view>

namespace {

constexpr int kWriteBits = CPT_RUVEL_MODE_OUT | CPT_RUVEL_MODE_APPEND | CPT_RUVEL_MODE_TRUNCATE;
// Source files are mostly smaller: the first read takes one whole, and its
// shortness tells the end and the size without a status call.
constexpr std::streamsize kBufferSize = 64 << 10;
// Bytes a read straight into the caller's memory asks for beyond it: a read
// that cannot fill them has met the end of the file.
constexpr std::streamsize kSpillSize = 64;
// File systems whose files report no size and may read short anywhere.
constexpr std::string_view kSizelessRoots[] = {"/proc/", "/sys/", "/dev/"};

bool is_under_sizeless_root(const char* path) {
  const std::string_view text(path);
  return std::any_of(std::begin(kSizelessRoots), std::end(kSizelessRoots),
                     [&](std::string_view root) { return text.substr(0, root.size()) == root; });
}

// A closed stream parks its buffer here for the next one to take: a
// project's files are read one after another, so each need not make its own.
std::atomic<char*> g_spare_buffer{nullptr};

std::unique_ptr<char[]> take_buffer() {
  char* spare = g_spare_buffer.exchange(nullptr);
  return std::unique_ptr<char[]>(spare ? spare : new char[size_t(kBufferSize)]);
}

void park_buffer(std::unique_ptr<char[]> buffer) {
  char* empty = nullptr;
  if (buffer && g_spare_buffer.compare_exchange_strong(empty, buffer.get())) buffer.release();
}

// Descriptors of closed streams may still be pending: when the process has
// run out, they go first.
int open_descriptor(const char* path) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd = ::open(path, kFlags);
  if (fd >= 0 || (errno != EMFILE && errno != ENFILE)) return fd;
  osi_close_pending();
  return ::open(path, kFlags);
}

}  // namespace

// A read-only file descriptor with a buffer; reads of a buffer's size or
// more bypass it. Positions are counted here, so telling the position needs
// no system call. Opening asks the file only who it is, for the record of
// what the run reads; its size and kind come with the first read. A read
// that comes back short has met the end of a plain file, which then needs no
// further status call; only a first read that is empty, fills the buffer or
// fails asks the file's status, and what is no regular file is refused then. Files the system gives no size (those of /proc) may read
// short anywhere: for them only an empty read is the end.
class CPT_RUVEL_IFSTREAM::FILE_BUFFER : public std::streambuf {
 public:
  ~FILE_BUFFER() override { close(); }

  // Opened without blocking, so a FIFO or a device named by mistake cannot
  // hang the open.
  bool open(const char* path) {
    close();
    m_fd = open_descriptor(path);
    if (m_fd >= 0) osi_note_input_file(m_fd, path);
    m_known = false;
    m_sizeless_root = is_under_sizeless_root(path);
    return m_fd >= 0;
  }
  bool is_open() const { return m_fd >= 0; }
  // The file's size once the first read has told it; -1 before, when not
  // open, or for a file without a size.
  long long size() const { return m_fd >= 0 && m_known && m_short_read_ends ? m_size : -1; }
  bool size_known() const { return m_known; }
  void close() {
    if (m_fd >= 0) osi_close_soon(m_fd);
    m_fd = -1;
    m_size = -1;
    m_end_offset = 0;
    m_at_end = false;
    setg(nullptr, nullptr, nullptr);
    park_buffer(std::move(m_buffer));
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (m_fd < 0) return traits_type::eof();
    char* const buffer = get_buffer();
    const iovec whole = {buffer, size_t(kBufferSize)};
    const std::streamsize got = read_file(&whole, 1);
    if (got <= 0) return traits_type::eof();
    setg(buffer, buffer, buffer + got);
    return traits_type::to_int_type(*gptr());
  }

  std::streamsize xsgetn(char* out, std::streamsize n) override {
    std::streamsize got = std::min<std::streamsize>(n, egptr() - gptr());
    if (got > 0) {
      std::memcpy(out, gptr(), size_t(got));
      gbump(int(got));
    }
    while (got < n) {
      if (n - got < kBufferSize) {
        if (underflow() == traits_type::eof()) break;
        const std::streamsize more = std::min<std::streamsize>(n - got, egptr() - gptr());
        std::memcpy(out + got, gptr(), size_t(more));
        gbump(int(more));
        got += more;
        continue;
      }
      // The bytes past the caller's, if the file has them, wait in the get
      // area for the next read.
      const iovec parts[] = {{out + got, size_t(n - got)}, {m_spill, size_t(kSpillSize)}};
      const std::streamsize more = read_file(parts, 2);
      if (more <= 0) break;
      const std::streamsize mine = std::min(more, n - got);
      setg(m_spill, m_spill, m_spill + (more - mine));
      got += mine;
    }
    return got;
  }

  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    if (m_fd < 0) return pos_type(off_type(-1));
    const off_type here = off_type(m_end_offset) - off_type(egptr() - gptr());
    off_type target = offset;
    if (dir == std::ios_base::cur) {
      target = here + offset;
    } else if (dir == std::ios_base::end) {
      const off_t end = lseek(m_fd, 0, SEEK_END);
      if (end < 0) return pos_type(off_type(-1));
      target = off_type(end) + offset;
      m_end_offset = end;
      m_at_end = false;
      setg(nullptr, nullptr, nullptr);
    }
    if (target < 0) return pos_type(off_type(-1));
    // Within the bytes read already (back to the start after a look at the
    // first bytes, say): no system call.
    const off_type window = off_type(m_end_offset) - off_type(egptr() - eback());
    if (target >= window && target <= off_type(m_end_offset)) {
      setg(eback(), eback() + (target - window), egptr());
      return pos_type(target);
    }
    if (lseek(m_fd, off_t(target), SEEK_SET) < 0) return pos_type(off_type(-1));
    m_end_offset = target;
    m_at_end = false;
    setg(nullptr, nullptr, nullptr);
    return pos_type(target);
  }

  pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
    return seekoff(off_type(position), std::ios_base::beg, which);
  }

 private:
  // Fills the parts in one call; 0 at the end. A read error ends the stream
  // as bad, as a failing file buffer does.
  std::streamsize read_file(const iovec* parts, int count) {
    if (m_at_end || m_fd < 0) return 0;
    ssize_t got;
    do got = count == 1 ? ::read(m_fd, parts->iov_base, parts->iov_len) : ::readv(m_fd, parts, count);
    while (got < 0 && errno == EINTR);
    size_t asked = 0;
    for (int i = 0; i < count; ++i) asked += parts[i].iov_len;
    if (!m_known) learn_from_first_read(got, asked);
    if (got < 0) throw std::ios_base::failure("cannot read the file");
    m_end_offset += got;
    m_at_end = m_short_read_ends && size_t(got) < asked;
    return got;
  }

  // A short first read of a plain file tells its size. Anything else asks
  // the file's status; a path that is no regular file is refused here, the
  // stream closed and left bad.
  void learn_from_first_read(ssize_t got, size_t asked) {
    m_known = true;
    if (got > 0 && size_t(got) < asked && !m_sizeless_root) {
      m_size = m_end_offset + got;
      m_short_read_ends = true;
      return;
    }
    struct stat status;
    if (fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      close();
      throw std::ios_base::failure("not a regular file");
    }
    m_size = static_cast<long long>(status.st_size);
    m_short_read_ends = m_size > 0;
  }

  char* get_buffer() {
    if (!m_buffer) m_buffer = take_buffer();
    return m_buffer.get();
  }

  int m_fd = -1;
  long long m_size = -1;
  long long m_end_offset = 0;  // file offset of the end of the buffered bytes
  bool m_known = false;        // the first read told the size, or the status did
  bool m_sizeless_root = false;
  bool m_short_read_ends = false;
  bool m_at_end = false;  // a read met the end: the next one would find nothing
  std::unique_ptr<char[]> m_buffer;  // taken on first use, parked again at close
  char m_spill[kSpillSize];
};

CPT_RUVEL_IFSTREAM::CPT_RUVEL_IFSTREAM() : std::istream(nullptr), m_buffer(std::make_unique<FILE_BUFFER>()) {
  rdbuf(m_buffer.get());
}

CPT_RUVEL_IFSTREAM::CPT_RUVEL_IFSTREAM(const char* path, int mode, int) : CPT_RUVEL_IFSTREAM() { open(path, mode); }

CPT_RUVEL_IFSTREAM::~CPT_RUVEL_IFSTREAM() = default;

void CPT_RUVEL_IFSTREAM::open(const char* path, int mode) {
  if (!path || !(mode & CPT_RUVEL_MODE_IN) || (mode & kWriteBits) || !m_buffer->open(path)) {
    setstate(std::ios_base::failbit);
    return;
  }
  clear();
  if (mode & CPT_RUVEL_MODE_ATE) seekg(0, std::ios_base::end);
}

bool CPT_RUVEL_IFSTREAM::is_open() const { return m_buffer->is_open(); }

void CPT_RUVEL_IFSTREAM::close() {
  if (!m_buffer->is_open()) setstate(std::ios_base::failbit);
  m_buffer->close();
}

long long CPT_RUVEL_IFSTREAM::size_hint() {
  if (!m_buffer->size_known() && good()) peek();
  return m_buffer->size();
}
