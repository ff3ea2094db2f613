// What one analysis request would otherwise read again and again: the texts
// of included files (a header included by every file is read once). Active
// while the file sorter holds registered files, so a file changed between two
// requests is read afresh by the next one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "verific/util/VerificStream.h"

namespace Verific {

class SourceCache {
 public:
  static void Activate();
  // Drops every text and stops caching.
  static void Clear();
  static bool Active();
  // The opener reads the file system's files by their paths, as reading
  // without an opener does: while active, the cache may list a directory in
  // which includes are often missed and then need not open the names it
  // does not hold. Kept until changed.
  static void SetFileSystemOpener(verific_stream_factory factory);
  // PathUtil::IsFile, but false without asking the file system where, while
  // active, a directory listing tells that nothing is at the path.
  static bool IsFile(const std::string& path);
  struct INCLUDED {
    KitTextPtr text;  // null when the file cannot be read
    bool read_before = false;  // the text came from the cache
    // Where the reader keeps the source-file number it registered the path
    // under, for the next reader of the path (0 until then); null while
    // the cache is inactive.
    uint64_t* file = nullptr;
  };
  // The file's text through the opener, from the cache while active (a
  // file that cannot be read is remembered too).
  static INCLUDED ReadIncluded(verific_stream_factory factory, const std::string& path);

  // An include looked for in one directory after another opens each in turn;
  // past this many misses its directories are listed once instead.
  static unsigned MissesBeforeListing();
  // The listings of one include-directory list, while active.
  struct INCLUDE_SEARCH {
    uint64_t generation = 0;
    size_t index = 0;  // 0: none
  };
  using JOIN = void (*)(std::string_view dir, const std::string& name, std::string& out);
  // The listings of dirs as join puts a name in them; none (not usable)
  // while inactive or when the opener's files are not the file system's.
  static INCLUDE_SEARCH IncludeSearch(verific_stream_factory factory, const std::vector<std::string>& dirs,
                                      JOIN join);
  // Whether search still belongs to the request under way.
  static bool Usable(const INCLUDE_SEARCH& search);
  // The first position from `from` on whose directory may hold name (the
  // list's size when none may); `from` for a name with a separator or other
  // than ASCII, which listings do not settle.
  static size_t NextIncludeDirectory(const INCLUDE_SEARCH& search, std::string_view name, size_t from);
};

}  // namespace Verific
