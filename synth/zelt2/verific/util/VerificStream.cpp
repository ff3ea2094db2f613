#include "verific/util/VerificStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <ostream>
#include <string>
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
  // From the C library's heap, so that a text read into more room than it
  // needed can give the rest back in place.
  if (!m_bytes) m_bytes = static_cast<char*>(std::malloc(size + 1));
  if (!m_bytes) throw std::bad_alloc();
  m_bytes[size] = 0;
}

KitText::~KitText() {
  if (m_mapped) UnmapHugeRegion(m_bytes, m_capacity);
  else std::free(m_bytes);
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

void KitText::ShrinkToFit() {
  if (m_mapped || m_size + 1 >= m_capacity) return;
  if (char* kept = static_cast<char*>(std::realloc(m_bytes, m_size + 1))) {
    m_bytes = kept;
    m_capacity = m_size + 1;
  }
}

namespace {

// What a stream that cannot tell its size is read in.
constexpr long long kBlock = 1 << 16;

// Reads up to n bytes to at; the count read, or -1 when the stream failed.
long long read_into(verific_stream* stream, char* at, long long n) {
  if (!stream->read(at, n)) return -1;
  return std::clamp(stream->gcount(), 0LL, n);
}

// The bytes of before, if any, and up to n more read after them, in a text
// of their own; null when the stream fails.
std::shared_ptr<KitText> read_part(verific_stream* stream, const KitText* before, long long n) {
  const size_t kept = before ? before->size() : 0;
  // Made shared at once: the text and its count in one allocation.
  auto text = std::make_shared<KitText>(kept + size_t(n));
  if (kept) std::memcpy(text->data(), before->data(), kept);
  if (n == 0) return text;
  const long long got = read_into(stream, text->data() + kept, n);
  if (got < 0) return nullptr;
  text->Truncate(kept + size_t(got));
  return text;
}

// The rest of a stream of unknown length, in blocks; false when it fails.
bool read_blocks(verific_stream* stream, std::vector<std::shared_ptr<KitText>>& blocks) {
  while (!stream->eof()) {
    std::shared_ptr<KitText> block = read_part(stream, nullptr, kBlock);
    if (!block) return false;
    if (block->size() == 0) break;
    blocks.push_back(std::move(block));
  }
  return true;
}

// A stream that tells its size without reading is read in one read of that
// size. Any other is read a block first, straight into its text: the only
// read of a small file lands where the file is kept, with no copy, and the
// room it did not fill goes back. The size most streams know after that is
// read in one more read; a stream that cannot tell, or grew, in blocks
// joined once.
std::shared_ptr<KitText> read_stream(verific_stream* stream) {
  if (!stream || stream->fail() || stream->bad()) return nullptr;
  long long told = stream->size_needs_read() ? -1 : stream->remaining();
  std::shared_ptr<KitText> text;
  if (told < 0) {
    text = read_part(stream, nullptr, kBlock);
    if (!text) return nullptr;
    text->ShrinkToFit();
    told = stream->remaining();
    if (told > 0) text = read_part(stream, text.get(), told);
  } else {
    text = read_part(stream, nullptr, told);
  }
  if (!text) return nullptr;
  if (told > 0 && stream->remaining() == 0) return text;
  std::vector<std::shared_ptr<KitText>> blocks;
  if (!read_blocks(stream, blocks) || stream->bad()) return nullptr;
  if (blocks.empty()) return text;
  size_t total = text->size();
  for (const auto& block : blocks) total += block->size();
  auto whole = std::make_shared<KitText>(total);
  char* at = std::copy_n(text->data(), text->size(), whole->data());
  for (const auto& block : blocks) at = std::copy_n(block->data(), block->size(), at);
  return whole;
}

}  // namespace

KitTextPtr ReadKitStream(verific_stream* stream) { return read_stream(stream); }

void EndLinesAtLoneCarriageReturns(char* text, size_t size) {
  char* const end = text + size;
  for (char* p = text; (p = static_cast<char*>(std::memchr(p, '\r', size_t(end - p)))); ++p)
    if (p + 1 == end || p[1] != '\n') *p = '\n';
}

namespace {

KitTextPtr read_file(verific_stream_factory factory, const char* path) {
  const std::unique_ptr<verific_stream> stream(OpenKitStream(factory, path));
  const std::shared_ptr<KitText> text = stream ? read_stream(stream.get()) : nullptr;
  if (text) EndLinesAtLoneCarriageReturns(text->data(), text->size());
  return text;
}

// The texts read ahead, taken from next on.
struct READ_AHEAD {
  struct ENTRY {
    verific_stream_factory factory;
    std::string path;
    KitTextPtr text;  // null: the file could not be read
  };
  std::vector<ENTRY> entries;
  size_t next = 0;
  size_t bytes = 0;
};

READ_AHEAD& read_ahead() {
  static READ_AHEAD ahead;
  return ahead;
}

}  // namespace

KitTextPtr ReadKitFile(verific_stream_factory factory, const char* path) {
  READ_AHEAD& ahead = read_ahead();
  if (ahead.next == ahead.entries.size() || !path) return read_file(factory, path);
  READ_AHEAD::ENTRY& entry = ahead.entries[ahead.next];
  if (entry.factory != factory || entry.path != path) return read_file(factory, path);
  KitTextPtr text = std::move(entry.text);
  if (text) ahead.bytes -= text->size();
  if (++ahead.next == ahead.entries.size()) DropReadAhead();
  return text;
}

void ReadAhead(verific_stream_factory factory, const char* path) {
  if (!path) return;
  READ_AHEAD& ahead = read_ahead();
  KitTextPtr text = read_file(factory, path);
  if (text) ahead.bytes += text->size();
  ahead.entries.push_back({factory, path, std::move(text)});
}

size_t ReadAheadBytes() { return read_ahead().bytes; }

void DropReadAhead() {
  READ_AHEAD& ahead = read_ahead();
  ahead.entries.clear();
  ahead.next = 0;
  ahead.bytes = 0;
}

}  // namespace Verific
