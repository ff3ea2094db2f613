#include "analysis/zelt2_kit_hooks.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "host/fio/cpt_ruvel_file.h"
#include "host/fio/cpt_ruvel_ifstream.h"
#include "host/osi/osi_file.h"
#include "host/osi/osi_input_files.h"
#include "verific/util/KitReporter.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/Strings.h"
#include "zelt2_msg_handler_auto.h"
#include "analysis/zelt2_utility.h"

using Verific::PathUtil;
using Verific::Strings;
using Verific::verific_ifstream;
using Verific::verific_ostream;
using Verific::verific_stream;

namespace {

constexpr int kHostModeText = CPT_RUVEL_MODE_IN;
constexpr int kHostModeBinary = CPT_RUVEL_MODE_IN | CPT_RUVEL_MODE_BINARY;
constexpr int kCopyBlock = 4095;
constexpr int kWorkingDirectorySize = 1040;
constexpr unsigned char kUtf8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// State words of a stream that may be missing: a missing stream is at end,
// failed and bad alike.
bool stream_eof(const std::ios* s) { return !s || s->eof(); }
bool stream_fail(const std::ios* s) { return !s || s->fail(); }
bool stream_bad(const std::ios* s) { return !s || s->bad(); }

CPT_RUVEL_IFSTREAM* host_stream(std::istream* stream) { return static_cast<CPT_RUVEL_IFSTREAM*>(stream); }

// A source stream done with its file waits here for the next: a project
// reads thousands of files one after another, and setting up a stream costs
// more than opening a small file. Opening clears what the last file left.
std::atomic<CPT_RUVEL_IFSTREAM*> g_spare_source_stream{nullptr};

CPT_RUVEL_IFSTREAM* take_source_stream(const char* path) {
  CPT_RUVEL_IFSTREAM* stream = g_spare_source_stream.exchange(nullptr);
  if (!stream) return new CPT_RUVEL_IFSTREAM(path, kHostModeText, 0);
  stream->open(path, kHostModeText);
  return stream;
}

void park_source_stream(CPT_RUVEL_IFSTREAM* stream) {
  stream->close();
  CPT_RUVEL_IFSTREAM* empty = nullptr;
  if (!g_spare_source_stream.compare_exchange_strong(empty, stream)) delete stream;
}

// So does the memory of the kit's stream around it (see ZELT2_ISTREAM).
std::atomic<void*> g_spare_source_memory{nullptr};

bool stream_is_at(std::istream& stream, const unsigned char* bytes, std::streamsize n) {
  char read[8] = {};
  stream.read(read, n);
  return stream.gcount() == n && std::memcmp(read, bytes, size_t(n)) == 0;
}

// The process-wide working directory, cached once.
std::string& cached_working_directory() {
  static std::string directory;
  return directory;
}

// The working directory as the OS layer reports it now.
bool read_working_directory(std::string& out) {
  char buffer[kWorkingDirectorySize] = {};
  if (!osi_getcwd(buffer, kWorkingDirectorySize)) return false;
  out = buffer;
  return true;
}

// Appends the cached working directory, or else the current one.
bool append_working_directory(std::string& out) {
  const std::string& cached = cached_working_directory();
  if (!cached.empty()) {
    out.append(cached);
    return true;
  }
  std::string now;
  if (!read_working_directory(now)) return false;
  out.append(now);
  return true;
}

// The path when it is absolute, else the working directory and the path
// joined in `joined`, in place; null when the working directory cannot be read.
const char* absolute_text(const char* path, std::string& joined) {
  if (PathUtil::IsAbsolute(path)) return path;
  joined.reserve(cached_working_directory().size() + 1 + std::strlen(path));
  if (!append_working_directory(joined)) return nullptr;
  return joined.append(1, '/').append(path).c_str();
}

// The file-type bits of a path's mode word, 0 when it cannot be read. Whole
// types are compared: other systems' types (a socket, a block device) share
// single bits with directories and regular files.
unsigned path_type(const char* path) {
  OSI_STATUS status;
  return path && osi_status(path, &status) == 0 ? status.mode & OSI_MODE_TYPE_MASK : 0;
}

// One step of MakeDirectories: accepted when made, already there, or (for the
// first component, such as a drive) refused for access.
bool make_directory(const std::string& prefix) {
  if (prefix.empty() || PathUtil::IsDirectory(prefix.c_str())) return true;
  if (osi_mkdir(prefix.c_str()) == 0 || errno == EEXIST) return true;
  return errno == EACCES && prefix.find('/') == std::string::npos;
}

}  // namespace

bool zelt2_copy_kit_stream(verific_stream& stream, std::ostream& out) {
  if (stream.bad() || stream.fail()) return false;
  if (stream.eof()) return true;
  do {
    char block[kCopyBlock + 1] = {};
    // A read that ends short without reaching the end of the file is a
    // failure too: going on would never reach the end.
    if (!stream.read(block, kCopyBlock) || (stream.fail() && !stream.eof())) return false;
    const long long got = stream.gcount();
    block[got > 0 && got <= kCopyBlock ? got : 0] = 0;
    out << block;
  } while (!stream.eof());
  return true;
}

// ---- ZELT2_ISTREAM ----

ZELT2_ISTREAM::ZELT2_ISTREAM(const char* path) : m_stream(take_source_stream(path)) {}

void* ZELT2_ISTREAM::operator new(size_t size) {
  void* spare = size == sizeof(ZELT2_ISTREAM) ? g_spare_source_memory.exchange(nullptr) : nullptr;
  return spare ? spare : ::operator new(size);
}

void ZELT2_ISTREAM::operator delete(void* at, size_t size) {
  void* empty = nullptr;
  if (at && size == sizeof(ZELT2_ISTREAM) && g_spare_source_memory.compare_exchange_strong(empty, at)) return;
  ::operator delete(at);  // unsized: clang offers the sized form only on request
}

ZELT2_ISTREAM::~ZELT2_ISTREAM() { park_source_stream(m_stream); }

bool ZELT2_ISTREAM::read(char* buffer, long long n) {
  if (!buffer || stream_bad(m_stream)) return false;
  buffer[0] = 0;
  m_stream->read(buffer, n);
  m_count = m_stream->gcount();
  m_taken += m_count;
  return !m_stream->bad();
}

// The bytes from here to the end, so the kit reads a file in one go; the
// host stream's position is left where it was. The size is the one the host
// stream's first read found (made by this call when nothing was read yet),
// or else measured (four seeks) once; after that only reads move the
// position, and at the expected end one look ahead tells whether the file
// grew (the host stream's reads ask for more than they must, so the look
// needs no read of its own unless the file did grow).
long long ZELT2_ISTREAM::remaining() const {
  if (!m_stream || !m_stream->good()) return -1;
  if (m_end < 0) {
    const long long size = m_stream->size_hint();
    if (!m_stream->good()) return -1;
    if (size > 0) m_end = size;
  }
  if (m_end >= 0 && m_end > m_taken) return m_end - m_taken;
  if (m_end >= 0 && m_stream->peek() == std::char_traits<char>::eof()) return m_stream->clear(), 0;
  const std::streampos at = m_stream->tellg();
  if (at < 0 || !m_stream->seekg(0, std::ios::end)) return m_stream->clear(), -1;
  const std::streampos end = m_stream->tellg();
  m_stream->seekg(at);
  if (end < at) return -1;
  m_end = m_taken + (long long)(end - at);
  return m_end - m_taken;
}

bool ZELT2_ISTREAM::eof() const { return stream_eof(m_stream); }
bool ZELT2_ISTREAM::fail() const { return stream_fail(m_stream); }
bool ZELT2_ISTREAM::bad() const { return stream_bad(m_stream); }
bool ZELT2_ISTREAM::copy_to(std::ostream& out) { return zelt2_copy_kit_stream(*this, out); }

verific_stream* zelt2_open_kit_stream(const char* path) { return new ZELT2_ISTREAM(path); }

ZELT2_WORKING_DIRECTORY_SCOPE::ZELT2_WORKING_DIRECTORY_SCOPE() : m_cached(Verific::PathUtil::CacheWorkingDirectory() == 1) {}

ZELT2_WORKING_DIRECTORY_SCOPE::~ZELT2_WORKING_DIRECTORY_SCOPE() {
  if (m_cached) cached_working_directory().clear();
}

// ---- the kit's data-file hooks ----

FILE* zelt2_kit_fopen(const char* path, const char* mode) {
  const std::string name = path ? path : "";
  FILE* file = name.empty() ? nullptr : cpt_ruvel_f1(path, mode);
  if (!file) zelt2_post(make_EZELT2_CANT_OPEN_FILE(Verific::PrintableName(name)));
  return file;
}

int zelt2_kit_fread(void* buffer, int n, FILE* file) {
  if (!file || n <= 0) return 0;
  return int(cpt_ruvel_fread(buffer, 1, size_t(n), file));
}

void zelt2_kit_fclose(FILE* file) {
  if (file) cpt_ruvel_f7(file);
}

void zelt2_kit_note_data_file(const char* path) {
  if (path) osi_note_input_path(path);
}

// ---- the kit's verific_ifstream ----

namespace Verific {

verific_ifstream::verific_ifstream(const char* path) : m_stream(new CPT_RUVEL_IFSTREAM()) { open(path); }

verific_ifstream::~verific_ifstream() {
  close();
  delete host_stream(m_stream);
}

void verific_ifstream::open(const char* path) {
  if (!m_stream || !path) return;
  CPT_RUVEL_IFSTREAM* stream = host_stream(m_stream);
  stream->open(path, kHostModeBinary);
  // The look at the first bytes is the first read, which refuses (and closes)
  // what is no regular file.
  const bool after_mark =
      stream->good() && stream_is_at(*stream, kUtf8ByteOrderMark, sizeof kUtf8ByteOrderMark);
  if (!stream->is_open()) {
    delete stream;
    m_stream = nullptr;
    return;
  }
  // Reading goes on after a UTF-8 byte-order mark; any other start is read.
  if (after_mark) return;
  stream->clear();
  stream->seekg(0, std::ios::beg);
}

bool verific_ifstream::read(char* buffer, long long n) {
  if (!buffer || bad()) return false;
  buffer[0] = 0;
  m_stream->read(buffer, n);
  return !m_stream->bad();
}

long long verific_ifstream::gcount() const { return m_stream ? m_stream->gcount() : 0; }
bool verific_ifstream::eof() const { return stream_eof(m_stream); }
bool verific_ifstream::fail() const { return stream_fail(m_stream); }
bool verific_ifstream::bad() const { return stream_bad(m_stream); }
bool verific_ifstream::is_open() const { return m_stream && host_stream(m_stream)->is_open(); }

void verific_ifstream::close() {
  if (m_stream) host_stream(m_stream)->close();
}

void verific_ifstream::clear() {
  if (m_stream) m_stream->clear();
}

void verific_ifstream::seek(long long offset, int whence) {
  static constexpr std::ios::seekdir kWhence[] = {std::ios::beg, std::ios::cur, std::ios::end};
  if (m_stream && whence >= 0 && whence <= 2) m_stream->seekg(offset, kWhence[whence]);
}

bool verific_ifstream::getline(std::string& line) {
  if (!m_stream) return false;
  std::getline(*m_stream, line);
  return !m_stream->fail() && !m_stream->bad();
}

verific_stream& verific_ifstream::write(const char*) { return *this; }
bool verific_ifstream::copy_to(std::ostream& out) { return zelt2_copy_kit_stream(*this, out); }

// ---- the kit's verific_ostream ----

verific_ostream::verific_ostream(std::ostream* target) : m_target(target) {}
verific_ostream::~verific_ostream() { delete m_target; }
bool verific_ostream::read(char*, long long) { return false; }
long long verific_ostream::gcount() const { return 0; }
bool verific_ostream::eof() const { return stream_eof(m_target); }
bool verific_ostream::fail() const { return stream_fail(m_target); }
bool verific_ostream::bad() const { return stream_bad(m_target); }
void verific_ostream::open(const char*) {}
bool verific_ostream::is_open() const { return m_target != nullptr; }
void verific_ostream::close() {}

void verific_ostream::clear() {
  if (m_target) m_target->clear();
}

void verific_ostream::seek(long long, int) {}
bool verific_ostream::getline(std::string&) { return false; }

verific_stream& verific_ostream::write(const char* text) {
  if (m_target && text) *m_target << text;
  return *this;
}

bool verific_ostream::copy_to(std::ostream& out) { return zelt2_copy_kit_stream(*this, out); }

// ---- the kit's file-system functions ----

int PathUtil::CacheWorkingDirectory() {
  if (!cached_working_directory().empty()) return 0;
  return read_working_directory(cached_working_directory()) ? 1 : 0;
}

char* PathUtil::AbsolutePath(const char* path, int normalize) {
  if (!path) return nullptr;
  std::string joined;
  const char* full = absolute_text(path, joined);
  if (!full) return nullptr;
  return normalize ? NormalizePath(full) : Strings::Duplicate(full);
}

// Asked several times for every file: the key is made in one string, folded
// only when it needs it.
std::string PathUtil::AbsoluteNormalPath(const char* path) {
  if (!path) return {};
  std::string joined;
  const char* full = absolute_text(path, joined);
  if (!full) return path;
  if (IsNormal(full)) return full == path ? std::string(path) : std::move(joined);
  char* normal = NormalizePath(full);
  std::string result = normal ? normal : path;
  Strings::Release(normal);
  return result;
}

int PathUtil::IsDirectory(const char* path) { return path_type(path) == OSI_MODE_DIRECTORY ? 1 : 0; }
int PathUtil::IsFile(const char* path) { return path_type(path) == OSI_MODE_REGULAR ? 1 : 0; }
int PathUtil::Exists(const char* path) { return path_type(path) != 0 ? 1 : 0; }

int PathUtil::ListDirectory(const char* path, std::vector<std::string>& names) {
  if (osi_list_directory(path, &names) == 0) return 1;
  return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
}

int PathUtil::MakeDirectories(const char* path) {
  if (!path) return 0;
  if (IsDirectory(path)) return 1;
  const std::string text(path);
  for (size_t slash = text.find('/');; slash = text.find('/', slash + 1)) {
    const std::string prefix = text.substr(0, slash);
    if (!make_directory(prefix)) {
      MessageHandler::Report(VERIFIC_ERROR, nullptr, 0, "cannot create '%s' due to mkdir failure", prefix.c_str());
      return 0;
    }
    if (slash == std::string::npos) return 1;
  }
}

}  // namespace Verific
