#include "host/fio/fio_path.h"

#include <string_view>

#include "host/osi/osi_file.h"

namespace {

constexpr int kPathBufferSize = 4096;

// The root part of an absolute path ("/", "C:/" or "C:") and its length.
size_t root_length(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && path[2] == '/' ? 3 : 2;
  return path.empty() || path[0] != '/' ? 0 : 1;
}

// Whether the path has nothing to fold: no empty, "." or ".." component
// after its root, and no final separator. Most paths the host looks up are
// so: a look at the separators and what follows each tells.
bool is_folded(std::string_view path, size_t root) {
  const std::string_view rest = path.substr(root);
  if (rest.empty()) return true;
  if (rest.front() == '.' || rest.front() == '/' || rest.back() == '/') return false;
  for (size_t at = rest.find('/'); at != std::string_view::npos; at = rest.find('/', at + 1))
    if (rest[at + 1] == '/' || rest[at + 1] == '.') return false;
  return true;
}

// Folds empty, "." and ".." components in place; ".." above the root stays at
// the root. The folded text never runs ahead of the text still to read, so
// the host folds a path for every file it looks up without a second string.
void fold(std::string& path) {
  const size_t root = root_length(path);
  if (is_folded(path, root)) return;
  const size_t size = path.size();
  size_t out = root;
  size_t parts = 0;
  size_t ups = 0;  // leading ".." parts of a relative path
  for (size_t at = root; at <= size;) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = size;
    const size_t start = at;
    const size_t length = slash - at;
    const std::string_view part(path.data() + start, length);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    const bool up = part == "..";
    if (!up || (parts <= ups && root == 0)) {
      if (parts++) path[out++] = '/';
      if (out != start) std::char_traits<char>::move(path.data() + out, path.data() + start, length);
      out += length;
      if (up) ++ups;
    } else if (parts > ups) {
      // Drops the last part: a name cannot hold a separator.
      const size_t cut = path.rfind('/', out - 1);
      out = cut == std::string::npos || cut < root ? root : cut;
      --parts;
    }
  }
  path.resize(out);
}

}  // namespace

bool fio_is_absolute_path(std::string_view path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  // A drive letter: "C:" or "C:/...".
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

namespace {

// Joins from, '/' (when the path is relative and from is not empty) and the
// path's two parts into out, reads '\\' as '/', and folds.
void join_and_fold(std::string_view from, std::string_view directory, std::string_view filename, std::string& out) {
  out.clear();
  const std::string_view first = directory.empty() ? filename : directory;
  if (first.empty()) return;
  const bool joined = !from.empty() && !fio_is_absolute_path(first);
  out.reserve((joined ? from.size() + 1 : 0) + directory.size() + filename.size());
  if (joined) out.append(from).append(1, '/');
  const size_t begin = out.size();
  out.append(directory).append(filename);
  for (size_t at = out.find('\\', begin); at != std::string::npos; at = out.find('\\', at + 1)) out[at] = '/';
  fold(out);
}

// The full path of a path given in two parts, relative to the working directory.
std::string full_path_from_working_directory(std::string_view directory, std::string_view filename) {
  const std::string_view first = directory.empty() ? filename : directory;
  char cwd[kPathBufferSize];
  const bool relative = !first.empty() && !fio_is_absolute_path(first);
  std::string out;
  join_and_fold(relative && osi_getcwd(cwd, kPathBufferSize) ? std::string_view(cwd) : std::string_view(), directory,
                filename, out);
  return out;
}

// Where the extension's '.' stands in a file name, or npos.
size_t extension_dot_of(std::string_view name) {
  const size_t dot = name.rfind('.');
  // A leading dot (".profile", ".", "..") starts a name, not an extension.
  return dot == std::string_view::npos || dot == 0 || name.find_first_not_of('.') == std::string_view::npos
             ? std::string_view::npos
             : dot;
}

}  // namespace

void fio_full_path(std::string_view path, std::string_view from, std::string& out) {
  join_and_fold(from, path, {}, out);
}

std::string fio_full_path(std::string_view path) { return full_path_from_working_directory(path, {}); }

FIO_PATH::FIO_PATH(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    m_filename = path;
  } else {
    m_directory.assign(path, 0, slash + 1);
    for (char& c : m_directory)
      if (c == '\\') c = '/';
    m_filename.assign(path, slash + 1);
  }
  // "C:name" keeps its drive as the directory part.
  if (m_directory.empty() && m_filename.size() >= 2 && m_filename[1] == ':') {
    m_directory = m_filename.substr(0, 2);
    m_filename.erase(0, 2);
  }
}

FIO_PATH::FIO_PATH(const char* path) : FIO_PATH(std::string(path ? path : "")) {}

FIO_PATH::FIO_PATH(const std::string& directory, const std::string& filename)
    : FIO_PATH(directory.empty() || directory.back() == '/' || directory.back() == '\\' ? directory
                                                                                        : directory + "/") {
  this->filename(filename);
}

std::string FIO_PATH::fullpath() const { return full_path_from_working_directory(m_directory, m_filename); }

bool FIO_PATH::is_absolute() const {
  // "C:name" keeps its drive as the directory part.
  return fio_is_absolute_path(m_directory.empty() ? std::string_view(m_filename) : std::string_view(m_directory));
}

void FIO_PATH::filename(const std::string& name) {
  m_filename = name;
  for (char& c : m_filename)
    if (c == '\\') c = '/';
}

size_t FIO_PATH::extension_dot() const { return extension_dot_of(m_filename); }

std::string FIO_PATH::base() const { return m_filename.substr(0, extension_dot()); }

void FIO_PATH::base(const std::string& name) {
  const size_t dot = extension_dot();
  m_filename = name + (dot == std::string::npos ? std::string() : m_filename.substr(dot));
}

std::string FIO_PATH::extension() const {
  const size_t dot = extension_dot();
  return dot == std::string::npos ? std::string() : m_filename.substr(dot + 1);
}

std::string_view fio_extension(std::string_view path) {
  // A plain walk back to the last separator: every file of a project is asked.
  size_t start = path.size();  // of the file name
  while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
  std::string_view name = path.substr(start);
  // "C:name" keeps its drive as the directory part.
  if (start == 0 && name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  const size_t dot = extension_dot_of(name);
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}
