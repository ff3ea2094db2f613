#include "verific/util/VerificStream.h"

#include "verific/util/PathUtil.h"

namespace Verific {

verific_stream* OpenKitStream(verific_stream_factory factory, const char* path) {
  if (!path) return nullptr;
  if (factory) return factory(path);
  if (!PathUtil::IsFile(path)) return nullptr;
  return new verific_ifstream(path);
}

bool ReadKitStream(verific_stream* stream, std::string& text) {
  text.clear();
  if (!stream || stream->fail() || stream->bad()) return false;
  constexpr long long kBlock = 1 << 16;
  std::string block(size_t(kBlock), '\0');
  while (!stream->eof()) {
    if (!stream->read(block.data(), kBlock)) return false;
    const long long got = stream->gcount();
    if (got <= 0) break;
    text.append(block.data(), size_t(got));
  }
  return !stream->bad();
}

}  // namespace Verific
