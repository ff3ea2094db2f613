#include "verific/util/PathUtil.h"

#include <cstring>
#include <string>
#include <vector>

#include "verific/util/Strings.h"

namespace Verific {

char* PathUtil::NormalizePath(const char* path) {
  if (!path) return nullptr;
  std::string text(path);
  for (char& c : text)
    if (c == '\\') c = '/';

  // The root part is kept as it is: "/", "C:/", "C:" or nothing.
  std::string root;
  size_t at = 0;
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
  while (at <= text.size()) {
    size_t slash = text.find('/', at);
    if (slash == std::string::npos) slash = text.size();
    const std::string part = text.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (absolute) {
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
  if (result.empty()) return Strings::Duplicate(".");
  return Strings::Duplicate(result.c_str());
}

std::string PathUtil::AbsoluteNormalPath(const char* path) {
  char* absolute = AbsolutePath(path, 1);
  std::string result = absolute ? absolute : path;
  Strings::Release(absolute);
  return result;
}

bool PathUtil::IsAbsolute(const char* path) {
  return path && (path[0] == '/' || path[0] == '\\' || std::strchr(path, ':'));
}

}  // namespace Verific
