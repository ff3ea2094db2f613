#include "host/fio/fio_path.h"

#include <string_view>

#include "host/osi/osi_file.h"

namespace {

constexpr int kPathBufferSize = 4096;

bool is_absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  // A drive letter: "C:" or "C:/...".
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The root part of an absolute path ("/", "C:/" or "C:") and its length.
size_t root_length(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && path[2] == '/' ? 3 : 2;
  return path.empty() || path[0] != '/' ? 0 : 1;
}

// Folds empty, "." and ".." components; ".." above the root stays at the root.
// Built in one string: the host folds a path for every file it looks up.
std::string fold(const std::string& path) {
  const size_t root = root_length(path);
  std::string result = path.substr(0, root);
  result.reserve(path.size());
  size_t parts = 0;
  size_t ups = 0;  // leading ".." parts of a relative path
  for (size_t at = root; at <= path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view part(path.data() + at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      if (parts++) result += '/';
      result += part;
    } else if (parts > ups) {
      // Drops the last part: a name cannot hold a separator.
      const size_t cut = result.rfind('/');
      result.resize(cut == std::string::npos || cut < root ? root : cut);
      --parts;
    } else if (root == 0) {
      if (parts++) result += '/';
      result += part;
      ++ups;
    }
  }
  return result;
}

}  // namespace

FIO_PATH::FIO_PATH(const std::string& path) {
  std::string text = path;
  for (char& c : text)
    if (c == '\\') c = '/';
  const size_t slash = text.rfind('/');
  if (slash == std::string::npos) {
    m_filename = text;
  } else {
    m_directory = text.substr(0, slash + 1);
    m_filename = text.substr(slash + 1);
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

std::string FIO_PATH::fullpath() const {
  if (empty()) return {};
  std::string text = m_directory + m_filename;
  if (!::is_absolute(text)) {
    char cwd[kPathBufferSize];
    if (osi_getcwd(cwd, kPathBufferSize)) text = std::string(cwd) + "/" + text;
  }
  return fold(text);
}

bool FIO_PATH::is_absolute() const { return ::is_absolute(m_directory + m_filename); }

void FIO_PATH::filename(const std::string& name) {
  m_filename = name;
  for (char& c : m_filename)
    if (c == '\\') c = '/';
}

size_t FIO_PATH::extension_dot() const {
  const size_t dot = m_filename.rfind('.');
  // A leading dot (".profile", ".", "..") starts a name, not an extension.
  return dot == std::string::npos || dot == 0 || m_filename.find_first_not_of('.') == std::string::npos
             ? std::string::npos
             : dot;
}

std::string FIO_PATH::base() const { return m_filename.substr(0, extension_dot()); }

void FIO_PATH::base(const std::string& name) {
  const size_t dot = extension_dot();
  m_filename = name + (dot == std::string::npos ? std::string() : m_filename.substr(dot));
}

std::string FIO_PATH::extension() const {
  const size_t dot = extension_dot();
  return dot == std::string::npos ? std::string() : m_filename.substr(dot + 1);
}
