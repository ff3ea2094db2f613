// The file access the kit expects from the program it is linked into, done
// here with plain standard streams so the kit can be tested on its own.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>

#include "verific/util/DataFileHooks.h"
#include "verific/util/PathUtil.h"
#include "verific/util/Strings.h"
#include "verific/util/VerificStream.h"

namespace Verific {

// Nothing is cached; AbsolutePath calls getcwd every time it is used.
int PathUtil::CacheWorkingDirectory() { return 0; }

char* PathUtil::AbsolutePath(const char* path, int normalize) {
  if (!path) return nullptr;
  std::string full = path;
  // A path that starts with a slash or backslash, or that holds a colon, counts as absolute; any
  // other path gets the working directory in front, so "a/b.v" in /work becomes "/work/a/b.v".
  if (!(full.starts_with("/") || full.starts_with("\\") || full.find(':') != std::string::npos)) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return nullptr;
    full = std::string(cwd) + "/" + full;
  }
  // The caller frees the result with Strings::Release, as AbsoluteNormalPath does.
  return normalize ? NormalizePath(full.c_str()) : Strings::Duplicate(full.c_str());
}

std::string PathUtil::AbsoluteNormalPath(const char* path) {
  char* absolute = AbsolutePath(path, 1);
  // Falls back to the path as given, or to an empty string for null.
  std::string result = absolute ? absolute : path ? path : "";
  Strings::Release(absolute);
  return result;
}

static unsigned mode_of(const char* path) {
  struct stat st;
  // Null or a path that cannot be stat'ed gives 0, so IsDirectory, IsFile and Exists all answer 0
  // for it.
  return path && stat(path, &st) == 0 ? unsigned(st.st_mode) : 0;
}

int PathUtil::IsDirectory(const char* path) { return S_ISDIR(mode_of(path)) ? 1 : 0; }
int PathUtil::IsFile(const char* path) { return S_ISREG(mode_of(path)) ? 1 : 0; }
int PathUtil::Exists(const char* path) { return mode_of(path) ? 1 : 0; }
// Creates nothing and returns 0.
int PathUtil::MakeDirectories(const char*) { return 0; }

int PathUtil::ListDirectory(const char* path, std::vector<std::string>& names) {
  DIR* dir = opendir(path && *path ? path : ".");
  // A missing path or a non-directory gives 0, any other failure gives -1, and in both cases names
  // is left as it was.
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
  names.clear();
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return 1;
}

// Binary mode passes every byte, carriage returns included, to the reader. If the file cannot be
// opened, m_stream is null, and every method below then acts as a failed, finished stream.
verific_ifstream::verific_ifstream(const char* path) : m_stream(new std::ifstream(path, std::ios::binary)) {
  if (!static_cast<std::ifstream*>(m_stream)->is_open()) {
    delete m_stream;
    m_stream = nullptr;
  }
}
verific_ifstream::~verific_ifstream() { delete m_stream; }
bool verific_ifstream::read(char* buffer, long long n) {
  if (!buffer || !m_stream || m_stream->bad()) return false;
  buffer[0] = 0;
  m_stream->read(buffer, n);
  // A short read at end of file still succeeds; only bad() makes it fail, and gcount says how many
  // bytes arrived.
  return !m_stream->bad();
}
long long verific_ifstream::gcount() const { return m_stream ? m_stream->gcount() : 0; }
bool verific_ifstream::eof() const { return !m_stream || m_stream->eof(); }
bool verific_ifstream::fail() const { return !m_stream || m_stream->fail(); }
bool verific_ifstream::bad() const { return !m_stream || m_stream->bad(); }
// open, close and seek do nothing: the file is opened only by the constructor and closed only by
// the destructor.
void verific_ifstream::open(const char*) {}
bool verific_ifstream::is_open() const { return m_stream != nullptr; }
void verific_ifstream::close() {}
void verific_ifstream::clear() {
  if (m_stream) m_stream->clear();
}
void verific_ifstream::seek(long long, int) {}
bool verific_ifstream::getline(std::string& line) { return m_stream && bool(std::getline(*m_stream, line)); }
// Writing to this input stream is ignored.
verific_stream& verific_ifstream::write(const char*) { return *this; }
bool verific_ifstream::copy_to(std::ostream& out) {
  if (!m_stream) return false;
  // Copies whatever remains of the file from the current position.
  out << m_stream->rdbuf();
  return true;
}

verific_ostream::verific_ostream(std::ostream* target) : m_target(target) {}
// The stream owns its target and deletes it.
verific_ostream::~verific_ostream() { delete m_target; }
bool verific_ostream::read(char*, long long) { return false; }
long long verific_ostream::gcount() const { return 0; }
bool verific_ostream::eof() const { return !m_target || m_target->eof(); }
bool verific_ostream::fail() const { return !m_target || m_target->fail(); }
bool verific_ostream::bad() const { return !m_target || m_target->bad(); }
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
// Reports success without copying anything.
bool verific_ostream::copy_to(std::ostream&) { return true; }

}  // namespace Verific

FILE* zelt2_kit_fopen(const char* path, const char* mode) {
  // Only modes beginning with 'r' open a file, and always in binary; any other mode gets null.
  return path && mode && mode[0] == 'r' ? std::fopen(path, "rb") : nullptr;
}
int zelt2_kit_fread(void* buffer, int n, FILE* file) {
  // A null file or buffer, or a count of zero or less, reads nothing; otherwise returns the number
  // of bytes read.
  return file && buffer && n > 0 ? int(std::fread(buffer, 1, size_t(n), file)) : 0;
}
void zelt2_kit_fclose(FILE* file) {
  if (file) std::fclose(file);
}
// Notes about data files are dropped.
void zelt2_kit_note_data_file(const char*) {}
