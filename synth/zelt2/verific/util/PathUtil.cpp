/*
 * NormalizePath gives a new string from Strings::Duplicate. When IsNormal says nothing would
 * change, it copies the path straight away. Otherwise it turns backslashes into slashes, keeps the
 * root aside, folds the components on a stack and joins them again. IsAbsolute only looks at
 * characters.
 */
#include "verific/util/PathUtil.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "verific/util/Strings.h"

namespace Verific {

char* PathUtil::NormalizePath(const char* path) {
  if (!path) return nullptr;
  if (IsNormal(path)) return Strings::Duplicate(path);
  std::string text(path);
  for (char& c : text)
    if (c == '\\') c = '/';

  // The root part is kept as it is: "/", "C:/", "C:" or nothing.
  std::string root;
  size_t at = 0;
  // A ':' in second place is taken as a drive, whatever the first character is.
  if (text.size() >= 2 && text[1] == ':') {
    root = text.substr(0, 2);
    at = 2;
  }
  const bool absolute = at < text.size() && text[at] == '/';
  if (absolute) {
    root += '/';
    ++at;
  }

  std::vector<std::string> parts;
  // The test is <= so the component after the last slash is handled too; at ends at size + 1.
  while (at <= text.size()) {
    size_t slash = text.find('/', at);
    if (slash == std::string::npos) slash = text.size();
    const std::string part = text.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." removes the component before it; in a relative path with nothing to remove it is
      // kept, so "../a/../../b" becomes "../../b".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (absolute) {
        // In an absolute path there is nothing above the root, so "/a/../.." gives null.
        return nullptr;
      } else {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }

  std::string result = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) result += '/';
    result += parts[i];
  }
  // For example "./" and "a/.." both fold to ".", while "/" keeps its root.
  if (result.empty()) return Strings::Duplicate(".");
  return Strings::Duplicate(result.c_str());
}

// Whether normalising would give the path back unchanged: no '\\', no
// empty, "." or ".." component, no trailing separator. Most paths the kit
// sees are, and need no folding.
bool PathUtil::IsNormal(std::string_view text) {
  if (text.empty() || text.find('\\') != std::string_view::npos) return false;
  size_t at = text.size() >= 2 && text[1] == ':' ? 2 : 0;
  if (at < text.size() && text[at] == '/') ++at;
  // A path that is only a root ("/", "C:" or "C:/") is already normal.
  if (at == text.size()) return at > 0;
  for (;;) {
    const size_t slash = std::min(text.find('/', at), text.size());
    const std::string_view part = text.substr(at, slash - at);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == text.size()) return true;
    at = slash + 1;
  }
}

bool PathUtil::IsAbsolute(const char* path) {
  // A ':' anywhere counts, so "a:b" is taken as absolute.
  return path && (path[0] == '/' || path[0] == '\\' || std::strchr(path, ':'));
}

}  // namespace Verific
