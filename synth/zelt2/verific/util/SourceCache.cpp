#include "verific/util/SourceCache.h"

#include <unordered_map>

namespace Verific {

namespace {

struct CACHE {
  bool active = false;
  // By opener and path as given to it.
  std::unordered_map<verific_stream_factory, std::unordered_map<std::string, KitTextPtr>> texts;
};

CACHE& cache() {
  static CACHE c;
  return c;
}

}  // namespace

void SourceCache::Activate() { cache().active = true; }

void SourceCache::Clear() { cache() = CACHE(); }

bool SourceCache::Active() { return cache().active; }

KitTextPtr SourceCache::ReadIncluded(verific_stream_factory factory, const std::string& path) {
  CACHE& c = cache();
  if (!c.active) return ReadKitFile(factory, path.c_str());
  auto& texts = c.texts[factory];
  const auto found = texts.find(path);
  if (found != texts.end()) return found->second;
  KitTextPtr text = ReadKitFile(factory, path.c_str());
  texts.emplace(path, text);
  return text;
}

}  // namespace Verific
