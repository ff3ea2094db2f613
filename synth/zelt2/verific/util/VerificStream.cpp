#include "verific/util/VerificStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "verific/util/HugeRegions.h"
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

// Texts from this size on get pages of their own, which can be given back
// while the text is read; smaller ones are not worth a mapping.
constexpr size_t kMappedTextSize = size_t(1) << 20;

size_t page_size() {
  static const size_t size = size_t(sysconf(_SC_PAGESIZE));
  return size;
}

// Pages go back in steps of some size: each step costs a system call, and a
// huge page only goes back whole.
size_t release_step(size_t capacity) { return capacity >= kHugeRegionBytes ? kHugeRegionBytes : size_t(256) << 10; }

// Whole pages for the text and its NUL. Past a huge page, a last part that
// fills at least half of one gets the whole of it: one huge page, and one
// fault, for less than 1 MiB unused, rather than hundreds of small ones. A
// smaller text keeps small pages, given back in small steps as it is read.
size_t mapped_bytes(size_t size) {
  const size_t pages = (size + page_size()) / page_size() * page_size();
  const size_t tail = pages % kHugeRegionBytes;
  return pages > kHugeRegionBytes && tail >= kHugeRegionBytes / 2 ? pages - tail + kHugeRegionBytes : pages;
}

// The whole text is written at once by the read that follows: its pages are
// made present in one step, not one fault each, and a big text's in huge
// pages where the system has them.
char* map_bytes(size_t capacity) {
  char* at = MapHugeRegion(capacity);
  if (at) PopulateForWrite(at, capacity);
  return at;
}

}  // namespace

KitText::KitText(size_t size) : m_bytes(nullptr), m_size(size), m_capacity(size + 1), m_mapped(false) {
  if (size >= kMappedTextSize) {
    m_capacity = mapped_bytes(size);
    m_bytes = map_bytes(m_capacity);
    m_mapped = m_bytes != nullptr;
  }
  if (!m_bytes) m_bytes = new char[size + 1];
  m_bytes[size] = 0;
}

KitText::~KitText() {
  if (m_mapped) UnmapHugeRegion(m_bytes, m_capacity);
  else delete[] m_bytes;
}

void KitText::Release(size_t offset) const {
  if (!m_mapped) return;
  const size_t step = release_step(m_capacity);
  const size_t end = std::min(offset, m_size) / step * step;
  if (end < m_released + step) return;
  madvise(m_bytes + m_released, end - m_released, MADV_DONTNEED);
  m_released = end;
}

void KitText::Truncate(size_t size) {
  m_size = std::min(size, m_size);
  m_bytes[m_size] = 0;
}

namespace {

// Reads up to n bytes to at; the count read, or -1 when the stream failed.
long long read_into(verific_stream* stream, char* at, long long n) {
  if (!stream->read(at, n)) return -1;
  return std::clamp(stream->gcount(), 0LL, n);
}

// The rest of a stream of unknown length, in blocks; false when it fails.
bool read_blocks(verific_stream* stream, std::vector<std::unique_ptr<KitText>>& blocks) {
  constexpr long long kBlock = 1 << 16;
  while (!stream->eof()) {
    auto block = std::make_unique<KitText>(size_t(kBlock));
    const long long got = read_into(stream, block->data(), kBlock);
    if (got < 0) return false;
    if (got == 0) break;
    block->Truncate(size_t(got));
    blocks.push_back(std::move(block));
  }
  return true;
}

}  // namespace

namespace {

std::shared_ptr<KitText> read_stream(verific_stream* stream) {
  if (!stream || stream->fail() || stream->bad()) return nullptr;
  const long long known = std::max(stream->remaining(), 0LL);
  // Made shared at once: the text and its count in one allocation.
  auto first = std::make_shared<KitText>(size_t(known));
  if (known > 0) {
    const long long got = read_into(stream, first->data(), known);
    if (got < 0) return nullptr;
    first->Truncate(size_t(got));
    if (stream->remaining() == 0) return first;
  }
  // A stream that cannot tell its size, or grew, is read on.
  std::vector<std::unique_ptr<KitText>> blocks;
  if (!read_blocks(stream, blocks) || stream->bad()) return nullptr;
  if (blocks.empty()) return first;
  size_t total = first->size();
  for (const auto& block : blocks) total += block->size();
  auto text = std::make_shared<KitText>(total);
  char* at = std::copy_n(first->data(), first->size(), text->data());
  for (const auto& block : blocks) at = std::copy_n(block->data(), block->size(), at);
  return text;
}

}  // namespace

KitTextPtr ReadKitStream(verific_stream* stream) { return read_stream(stream); }

void EndLinesAtLoneCarriageReturns(char* text, size_t size) {
  char* const end = text + size;
  for (char* p = text; (p = static_cast<char*>(std::memchr(p, '\r', size_t(end - p)))); ++p)
    if (p + 1 == end || p[1] != '\n') *p = '\n';
}

KitTextPtr ReadKitFile(verific_stream_factory factory, const char* path) {
  const std::unique_ptr<verific_stream> stream(OpenKitStream(factory, path));
  const std::shared_ptr<KitText> text = stream ? read_stream(stream.get()) : nullptr;
  if (text) EndLinesAtLoneCarriageReturns(text->data(), text->size());
  return text;
}

}  // namespace Verific
