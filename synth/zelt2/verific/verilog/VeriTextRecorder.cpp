#include "verific/verilog/VeriTextRecorder.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

#include "verific/util/SpareRoom.h"

namespace Verific {

namespace {

bool is_simple_identifier(std::string_view text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  return VeriKeywordKind(text, VERI_DIALECT_SV2012) == VT_IDENTIFIER;
}

// Whether an identifier must be written escaped: a name written with a
// backslash that is no simple one, or a name that a later dialect reserves.
bool needs_escape(const VeriToken& token) {
  if (token.escaped) return !is_simple_identifier(token.View());
  return token.reserved;  // every dialect's keywords are reserved by the latest
}

}  // namespace

// What goes before an entry on line-file lf after one on previous: nothing
// or a blank, a few line ends, or a line end and a new mark.
VeriTextRecorder::SEPARATOR VeriTextRecorder::SeparatorBefore(linefile_type lf, linefile_type previous) {
  if (lf == previous) return {0, false};
  if (FileIndexOf(lf) == FileIndexOf(previous) && LineOf(lf) > LineOf(previous) &&
      LineOf(lf) - LineOf(previous) <= kMaxNewlines)
    return {uint8_t(LineOf(lf) - LineOf(previous)), false};
  return {1, true};
}

// What a thread's last recorder leaves to the next one. Buffers grown past
// the limits by a large unit go back to the system instead.
struct VeriTextRecorder::SPARE {
  static constexpr size_t kText = 256 * 1024;
  static constexpr size_t kStarts = 64 * 1024;
  static constexpr size_t kLines = 16 * 1024;
  static constexpr size_t kMarks = 1024;
  std::unique_ptr<char[]> text;
  size_t text_capacity = 0;
  std::unique_ptr<uint32_t[]> starts;
  size_t starts_capacity = 0;
  std::vector<LINE> lines;
  std::vector<VeriTextMark> marks;
};

VeriTextRecorder::SPARE& VeriTextRecorder::Spare() {
  thread_local SPARE spare;
  return spare;
}

VeriTextRecorder::VeriTextRecorder() {
  SPARE& spare = Spare();
  m_text.data = std::move(spare.text);
  m_text.capacity = std::exchange(spare.text_capacity, 0);
  m_starts.data = std::move(spare.starts);
  m_starts.capacity = std::exchange(spare.starts_capacity, 0);
  m_lines.swap(spare.lines);
  m_marks.swap(spare.marks);
  if (!m_text.data) m_text.Grow(16 * 1024);  // room for a unit or two from the start
}

VeriTextRecorder::~VeriTextRecorder() {
  SPARE& spare = Spare();
  if (m_text.capacity <= SPARE::kText && !spare.text) {
    spare.text = std::move(m_text.data);
    spare.text_capacity = m_text.capacity;
  }
  if (m_starts.capacity <= SPARE::kStarts && !spare.starts) {
    spare.starts = std::move(m_starts.data);
    spare.starts_capacity = m_starts.capacity;
  }
  PassOnRoom(m_lines, spare.lines, SPARE::kLines);
  PassOnRoom(m_marks, spare.marks, SPARE::kMarks);
}

VeriTextRecorder::START VeriTextRecorder::Separate(linefile_type linefile, bool gap) {
  START start{uint32_t(m_text.size), 0, linefile};
  const SEPARATOR separator = SeparatorBefore(linefile, m_last_linefile);
  if (separator.newlines) {
    std::memset(m_text.Room(separator.newlines), '\n', separator.newlines);
    m_text.size += separator.newlines;
    if (separator.mark) m_marks.push_back({uint32_t(m_text.size), linefile});
  } else if (gap) {
    Append(' ');
  }
  m_last_linefile = linefile;
  start.text = uint32_t(m_text.size);
  return start;
}

void VeriTextRecorder::OnAttribute(std::string_view text, linefile_type linefile) {
  const START start = Separate(linefile, true);
  if (!m_pending) m_pending_start = start;
  m_pending = true;
  m_fast_linefile = kNoLine;
  // On one line.
  const size_t at = m_text.size;
  Append(text);
  std::replace_if(m_text.data.get() + at, m_text.End(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  m_previous_end = nullptr;
}

void VeriTextRecorder::OnOtherToken(const VeriToken& token) {
  if (token.kind == VT_EOF) return;
  const START start = Separate(token.linefile, token.text != m_previous_end);
  AddStart(m_pending ? m_pending_start : start);
  m_fast_linefile = m_lines.back().linefile == token.linefile ? token.linefile : kNoLine;
  m_pending = false;
  const std::string_view text = token.View();
  if (token.kind == VT_IDENTIFIER && needs_escape(token)) {
    // An escaped name comes without its backslash; it gets it back, and the
    // blank that ends it.
    Append('\\');
    Append(text);
    Append(' ');
  } else if (token.kind == VT_NUMBER && token.respelled) {
    // "8 'h FF" is one number; it is kept as "8'hFF", so that the text
    // reads back token by token.
    char* out = m_text.Room(text.size());
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) *out++ = c;
    m_text.size = size_t(out - m_text.data.get());
  } else {
    Append(text);
  }
  m_previous_end = token.text + token.len;
}

// Short of room for a whole run: the room is made first.
void VeriTextRecorder::OnTokensApart(const VeriToken* tokens, size_t n) {
  m_text.Room(n * (kMaxNewlines + 16));
  m_starts.Room(n);
  OnTokens(tokens, n);
}

void VeriTextRecorder::AddStart(const START& start) {
  const uint32_t before = start.text - start.separator;
  if (m_lines.empty() || m_lines.back().linefile != start.linefile || before > 1 || m_starts.size == 0)
    m_lines.push_back({uint32_t(m_starts.size), start.separator, start.linefile});
  *m_starts.Room(1) = start.text | (before ? kBlank : 0);
  ++m_starts.size;
}

VeriTextRecorder::START VeriTextRecorder::StartOf(size_t token) const {
  const size_t at = token > m_base ? token - m_base : 0;
  if (at >= m_starts.size) return {uint32_t(m_text.size), uint32_t(m_text.size), 0};
  const uint32_t packed = m_starts.data[at];
  const uint32_t text = packed & ~kBlank;
  const auto line = std::prev(std::upper_bound(m_lines.begin(), m_lines.end(), at,
                                               [](size_t i, const LINE& l) { return i < l.token; }));
  if (line->token == at) return {line->separator, text, line->linefile};
  return {text - ((packed & kBlank) ? 1 : 0), text, line->linefile};
}

std::unique_ptr<VeriUnitText> VeriTextRecorder::Cut(size_t first, size_t end) {
  auto unit = std::make_unique<VeriUnitText>();
  const START from = StartOf(first);
  const START to = StartOf(end);
  const size_t stop = std::max(from.text, to.separator);
  if (stop > from.text) {
    const auto inside = [&](const VeriTextMark& mark) { return mark.offset > from.text && mark.offset < stop; };
    const size_t marks = 1 + size_t(std::count_if(m_marks.begin(), m_marks.end(), inside));
    char* text = unit->Allocate(marks, stop - from.text);
    std::memcpy(text, m_text.data.get() + from.text, stop - from.text);
    VeriTextMark* out = unit->m_marks;
    *out++ = {0, from.linefile};
    for (const VeriTextMark& mark : m_marks)
      if (inside(mark)) *out++ = {uint32_t(mark.offset - from.text), mark.linefile};
  }
  // Forget what lies before end: the next cut starts at its text at the
  // earliest. Tokens read ahead stay.
  const size_t keep = std::min<size_t>(std::max(from.text, to.text), m_text.size);
  const size_t drop = std::min(end > m_base ? end - m_base : 0, m_starts.size);
  Forget(keep, drop);
  return unit;
}

// Drops the first keep bytes of the text and the first drop tokens.
void VeriTextRecorder::Forget(size_t keep, size_t drop) {
  const auto shift = [keep](uint32_t& offset) { offset = offset > keep ? uint32_t(offset - keep) : 0; };
  const auto before = [](const LINE& l, size_t i) { return l.token < i; };
  // The token that becomes the first is listed with its own start.
  if (drop < m_starts.size) {
    const auto first = std::lower_bound(m_lines.begin(), m_lines.end(), drop, before);
    if (first == m_lines.end() || first->token != drop) {
      const START start = StartOf(m_base + drop);
      m_lines.insert(first, {uint32_t(drop), start.separator, start.linefile});
    }
  }
  m_lines.erase(m_lines.begin(), std::lower_bound(m_lines.begin(), m_lines.end(), drop, before));
  for (LINE& line : m_lines) {
    line.token -= uint32_t(drop);
    shift(line.separator);
  }
  m_starts.DropFront(drop);
  for (size_t i = 0; i < m_starts.size; ++i) {
    uint32_t text = m_starts.data[i] & ~kBlank;
    shift(text);
    m_starts.data[i] = text | (m_starts.data[i] & kBlank);
  }
  m_text.DropFront(keep);
  m_marks.erase(m_marks.begin(), std::find_if(m_marks.begin(), m_marks.end(),
                                              [&](const VeriTextMark& mark) { return mark.offset > keep; }));
  for (VeriTextMark& mark : m_marks) mark.offset -= uint32_t(keep);
  shift(m_pending_start.separator);
  shift(m_pending_start.text);
  m_base += drop;
  if (m_starts.size == 0) {
    m_lines.clear();
    m_fast_linefile = kNoLine;  // the next token is listed
  }
}

}  // namespace Verific
