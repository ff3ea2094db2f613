#include "verific/verilog/VeriTextRecorder.h"

#include <algorithm>
#include <cctype>

namespace Verific {

namespace {

// Lines that a run of newlines bridges instead of a new mark.
constexpr unsigned kMaxNewlines = 8;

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

bool has_blanks(std::string_view text) {
  for (char c : text)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') return true;
  return false;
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

VeriTextRecorder::START VeriTextRecorder::Separate(linefile_type linefile, bool gap) {
  START start{uint32_t(m_text.size()), 0, linefile};
  const SEPARATOR separator = SeparatorBefore(linefile, m_last_linefile);
  if (separator.newlines) {
    m_text.append(separator.newlines, '\n');
    if (separator.mark) m_marks.push_back({uint32_t(m_text.size()), linefile});
  } else if (gap) {
    m_text += ' ';
  }
  m_last_linefile = linefile;
  start.text = uint32_t(m_text.size());
  return start;
}

void VeriTextRecorder::OnAttribute(std::string_view text, linefile_type linefile) {
  const START start = Separate(linefile, true);
  if (!m_pending) m_pending_start = start;
  m_pending = true;
  // On one line.
  const size_t at = m_text.size();
  m_text.append(text);
  std::replace_if(m_text.begin() + long(at), m_text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  m_previous_end = nullptr;
}

void VeriTextRecorder::OnToken(const VeriToken& token) {
  if (token.kind == VT_EOF) return;
  const START start = Separate(token.linefile, token.text != m_previous_end);
  m_starts.push_back(m_pending ? m_pending_start : start);
  m_pending = false;
  const std::string_view text = token.View();
  if (token.kind == VT_IDENTIFIER && needs_escape(token)) {
    // An escaped name comes without its backslash; it gets it back, and the
    // blank that ends it.
    m_text += '\\';
    m_text.append(text);
    m_text += ' ';
  } else if (token.kind == VT_NUMBER && has_blanks(text)) {
    // "8 'h FF" is one number; it is kept as "8'hFF", so that the text
    // reads back token by token.
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) m_text += c;
  } else {
    m_text.append(text);
  }
  m_previous_end = token.text + token.len;
}

VeriTextRecorder::START VeriTextRecorder::StartOf(size_t token) const {
  const size_t at = token > m_base ? token - m_base : 0;
  if (at < m_starts.size()) return m_starts[at];
  return {uint32_t(m_text.size()), uint32_t(m_text.size()), 0};
}

std::unique_ptr<VeriUnitText> VeriTextRecorder::Cut(size_t first, size_t end) {
  auto unit = std::make_unique<VeriUnitText>();
  const START from = StartOf(first);
  const START to = StartOf(end);
  const size_t stop = std::max(from.text, to.separator);
  if (stop > from.text) {
    unit->m_text.assign(m_text, from.text, stop - from.text);
    unit->m_marks.push_back({0, from.linefile});
    for (const VeriTextMark& mark : m_marks)
      if (mark.offset > from.text && mark.offset < stop)
        unit->m_marks.push_back({uint32_t(mark.offset - from.text), mark.linefile});
  }
  // Forget what lies before end: the next cut starts at its text at the
  // earliest. Tokens read ahead stay.
  const size_t keep = std::min<size_t>(std::max(from.text, to.text), m_text.size());
  m_text.erase(0, keep);
  m_marks.erase(m_marks.begin(), std::find_if(m_marks.begin(), m_marks.end(),
                                              [&](const VeriTextMark& mark) { return mark.offset > keep; }));
  for (VeriTextMark& mark : m_marks) mark.offset -= uint32_t(keep);
  const size_t drop = std::min(end > m_base ? end - m_base : 0, m_starts.size());
  m_starts.erase(m_starts.begin(), m_starts.begin() + long(drop));
  const auto shift = [keep](uint32_t& offset) { offset = offset > keep ? uint32_t(offset - keep) : 0; };
  for (START& start : m_starts) {
    shift(start.separator);
    shift(start.text);
  }
  shift(m_pending_start.separator);
  shift(m_pending_start.text);
  m_base += drop;
  return unit;
}

}  // namespace Verific
