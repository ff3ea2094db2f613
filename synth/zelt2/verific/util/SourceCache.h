// What one analysis request would otherwise read again and again: the texts
// of included files (a header included by every file is read once). Active
// while the file sorter holds registered files, so a file changed between two
// requests is read afresh by the next one.
#pragma once

#include <string>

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
  // The file's text through the opener, from the cache while active; null
  // when it cannot be read (that is remembered too). read_before, when
  // given, tells whether the text came from the cache.
  static KitTextPtr ReadIncluded(verific_stream_factory factory, const std::string& path,
                                 bool* read_before = nullptr);
};

}  // namespace Verific
