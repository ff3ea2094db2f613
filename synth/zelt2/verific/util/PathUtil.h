// The kit's file-system functions. NormalizePath and IsNormal are the kit's own; the others
// are supplied by the program the kit is linked into, which decides how files
// are reached (the kit never touches the file system itself).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Verific {

class PathUtil {
 public:
  // Caches the working directory once; 1 when it was cached by this call.
  static int CacheWorkingDirectory();
  // A new kit string with the absolute path (normalised when asked), or null.
  static char* AbsolutePath(const char* path, int normalize);
  static int IsDirectory(const char* path);
  static int IsFile(const char* path);
  static int Exists(const char* path);
  // Creates the directory and its missing parents; 1 on success.
  static int MakeDirectories(const char* path);
  // The names in a directory ("" the working one): 1 when listed, 0 when the
  // directory does not exist (nothing below its path can be opened), -1 when
  // that cannot be told (the directory may not be listed, say).
  static int ListDirectory(const char* path, std::vector<std::string>& names);

  // The absolute normalised path, or the path as given when it has none: the
  // key under which the kit knows a file.
  static std::string AbsoluteNormalPath(const char* path);

  // Folds "." and ".." components and repeated separators and turns '\' into
  // '/'; a new kit string, or null when ".." climbs above a root.
  static char* NormalizePath(const char* path);
  // Whether NormalizePath would give the path back unchanged.
  static bool IsNormal(std::string_view path);
  // Whether the path starts at a root ("/", "\") or names a drive ("C:").
  static bool IsAbsolute(const char* path);
};

}  // namespace Verific
