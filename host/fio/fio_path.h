// A file path of the host: a directory part and a file name, the name split
// into base name and extension at its last '.'. Separators are '/' ('\' is
// read as '/').
#pragma once

#include <string>
#include <string_view>

// Whether a path text is absolute ('\' read as '/'): it starts at a root or
// with a drive letter.
bool fio_is_absolute_path(std::string_view path);
// The absolute, folded form of a path text ('\' read as '/'), as
// FIO_PATH::fullpath gives it: a relative path is taken from the directory
// `from` (left relative, folded, when `from` is empty). Written into out,
// whose storage a caller that looks up many paths reuses.
void fio_full_path(std::string_view path, std::string_view from, std::string& out);
// The same from the working directory.
std::string fio_full_path(std::string_view path);
// The text after the last '.' of a path's file name, or empty, as
// FIO_PATH::extension gives it; read in place.
std::string_view fio_extension(std::string_view path);

class FIO_PATH {
 public:
  FIO_PATH() = default;
  FIO_PATH(const std::string& path);  // NOLINT: paths convert from text
  FIO_PATH(const char* path);         // NOLINT
  FIO_PATH(const std::string& directory, const std::string& filename);

  // The absolute path: a relative path is taken from the working directory,
  // "." and ".." components are folded. A path naming a directory only ("d/")
  // gives the directory without its final '/', except the root. An empty path
  // stays empty.
  std::string fullpath() const;
  // Whether the path is absolute, so its full path does not depend on the
  // working directory.
  bool is_absolute() const;

  // The directory part, ending with '/' (empty for a bare file name).
  const std::string& directory() const { return m_directory; }
  // The file name: base name, '.', extension.
  const std::string& filename() const { return m_filename; }
  void filename(const std::string& name);
  // The file name without its last extension.
  std::string base() const;
  // Replaces the base name and keeps the extension.
  void base(const std::string& name);
  // The text after the last '.' of the file name, or empty.
  std::string extension() const;

  bool empty() const { return m_directory.empty() && m_filename.empty(); }

 private:
  // Where the extension's '.' stands in the file name, or npos.
  size_t extension_dot() const;

  std::string m_directory;
  std::string m_filename;
};
