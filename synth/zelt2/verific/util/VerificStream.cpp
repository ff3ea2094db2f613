#include "verific/util/VerificStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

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

namespace {

// Reads up to n bytes onto the end of text; the count read, or -1 when the
// stream failed.
long long read_onto(verific_stream* stream, std::string& text, long long n) {
  const size_t at = text.size();
  text.resize(at + size_t(n));
  if (!stream->read(text.data() + at, n)) {
    text.resize(at);
    return -1;
  }
  const long long got = std::clamp(stream->gcount(), 0LL, n);
  text.resize(at + size_t(got));
  return got;
}

}  // namespace

// A stream that tells its size is read in one go; the others in blocks that
// are joined once at the end, so the text never grows by copies.
bool ReadKitStream(verific_stream* stream, std::string& text) {
  text.clear();
  if (!stream || stream->fail() || stream->bad()) return false;
  const long long known = stream->remaining();
  if (known > 0 && read_onto(stream, text, known) < 0) return false;
  constexpr long long kBlock = 1 << 16;
  std::vector<std::string> blocks;
  size_t total = text.size();
  while (!stream->eof()) {
    std::string block;
    const long long got = read_onto(stream, block, kBlock);
    if (got < 0) return false;
    if (got == 0) break;
    total += block.size();
    blocks.push_back(std::move(block));
  }
  if (!blocks.empty()) {
    text.reserve(total);
    for (const std::string& block : blocks) text += block;
  }
  return !stream->bad();
}

void EndLinesAtLoneCarriageReturns(std::string& text) {
  char* const end = text.data() + text.size();
  for (char* p = text.data(); (p = static_cast<char*>(std::memchr(p, '\r', size_t(end - p)))); ++p)
    if (p + 1 == end || p[1] != '\n') *p = '\n';
}

bool ReadKitFile(verific_stream_factory factory, const char* path, std::string& text) {
  const std::unique_ptr<verific_stream> stream(OpenKitStream(factory, path));
  if (!stream || !ReadKitStream(stream.get(), text)) return false;
  EndLinesAtLoneCarriageReturns(text);
  return true;
}

}  // namespace Verific
