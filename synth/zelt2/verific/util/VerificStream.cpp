#include "verific/util/VerificStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>

#include "verific/util/PathUtil.h"

namespace Verific {

bool verific_string_stream::read(char* buffer, long long n) {
  if (!m_text || !buffer || n < 0) return false;
  const size_t count = std::min(size_t(n), m_text->size() - m_at);
  std::memcpy(buffer, m_text->data() + m_at, count);
  m_at += count;
  m_count = (long long)count;
  return true;
}

bool verific_string_stream::copy_to(std::ostream& out) {
  if (!m_text) return false;
  out.write(m_text->data() + m_at, std::streamsize(m_text->size() - m_at));
  m_at = m_text->size();
  return bool(out);
}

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

bool ReadKitFile(verific_stream_factory factory, const char* path, std::string& text) {
  const std::unique_ptr<verific_stream> stream(OpenKitStream(factory, path));
  return stream && ReadKitStream(stream.get(), text);
}

}  // namespace Verific
