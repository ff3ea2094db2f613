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

// What goes before an entry on line-file lf after one on previous in a unit
// text: nothing or a blank (by the entry's gap), a few line ends, or a line
// end and a new mark.
VeriTextRecorder::SEPARATOR VeriTextRecorder::SeparatorBefore(linefile_type lf, linefile_type previous) {
  if (lf == previous) return {0, false};
  if (FileIndexOf(lf) == FileIndexOf(previous) && LineOf(lf) > LineOf(previous) &&
      LineOf(lf) - LineOf(previous) <= kMaxNewlines)
    return {uint8_t(LineOf(lf) - LineOf(previous)), false};
  return {1, true};
}

void VeriTextRecorder::Append(std::string_view text, linefile_type linefile, bool gap, bool attribute) {
  const SEPARATOR separator = SeparatorBefore(linefile, m_last_linefile);
  m_entries.push_back({text.data(), 0, uint32_t(text.size()), linefile, gap, attribute, separator.newlines, separator.mark});
  m_last_linefile = linefile;
}

void VeriTextRecorder::AppendCopy(std::string_view text, linefile_type linefile, bool gap) {
  const SEPARATOR separator = SeparatorBefore(linefile, m_last_linefile);
  m_entries.push_back({nullptr, uint32_t(m_chars.size()), uint32_t(text.size()), linefile, gap, false, separator.newlines,
                       separator.mark});
  m_last_linefile = linefile;
  m_chars.append(text);
}

void VeriTextRecorder::OnAttribute(std::string_view text, linefile_type linefile) {
  if (m_pending_first == SIZE_MAX) m_pending_first = m_entries.size();
  Append(text, linefile, true, true);
  m_previous_end = nullptr;
}

void VeriTextRecorder::OnToken(const VeriToken& token) {
  if (token.kind == VT_EOF) return;
  const size_t entry = m_entries.size();
  m_token_entry.push_back(uint32_t(m_pending_first == SIZE_MAX ? entry : m_pending_first));
  m_pending_first = SIZE_MAX;
  const bool gap = token.text != m_previous_end;
  const std::string_view text = token.View();
  // An escaped name comes without its backslash; it gets it back, and the
  // blank that ends it.
  if (token.kind == VT_IDENTIFIER && needs_escape(token)) {
    std::string escaped = "\\";
    escaped.append(text);
    escaped += ' ';
    AppendCopy(escaped, token.linefile, gap);
  } else if (token.kind == VT_NUMBER && has_blanks(text)) {
    // "8 'h FF" is one number; it is kept as "8'hFF", so that the text
    // reads back token by token.
    std::string packed;
    for (char c : text)
      if (!std::isspace(static_cast<unsigned char>(c))) packed += c;
    AppendCopy(packed, token.linefile, gap);
  } else {
    Append(text, token.linefile, gap, false);
  }
  m_previous_end = token.text + token.len;
}

size_t VeriTextRecorder::EntryOf(size_t token) const {
  if (token < m_base) return 0;
  const size_t at = token - m_base;
  return at < m_token_entry.size() ? m_token_entry[at] : m_entries.size();
}

std::unique_ptr<VeriUnitText> VeriTextRecorder::Cut(size_t first, size_t end) {
  auto unit = std::make_unique<VeriUnitText>();
  const size_t from = EntryOf(first), to = std::max(from, EntryOf(end));
  // The exact size first: the text is kept, so it gets no spare capacity.
  size_t size = 0, marks = 1;
  for (size_t at = from; at < to; ++at) {
    const ENTRY& e = m_entries[at];
    size += e.length;
    if (at == from) continue;
    size += e.newlines ? e.newlines : unsigned(e.gap);
    marks += e.mark;
  }
  unit->m_text.resize(size);
  if (from < to) unit->m_marks.reserve(marks);
  char* out = unit->m_text.data();
  const char* const begin = out;
  for (size_t at = from; at < to; ++at) {
    const ENTRY& e = m_entries[at];
    if (at == from) {
      unit->m_marks.push_back({0, e.linefile});
    } else if (e.newlines) {
      out = std::fill_n(out, e.newlines, '\n');
      if (e.mark) unit->m_marks.push_back({uint32_t(out - begin), e.linefile});
    } else if (e.gap) {
      *out++ = ' ';
    }
    const char* text = e.text ? e.text : m_chars.data() + e.offset;
    out = std::copy_n(text, e.length, out);
    if (e.attribute)  // on one line
      std::replace_if(out - e.length, out, [](char c) { return c == '\n' || c == '\r'; }, ' ');
  }
  // Forget what lies before end; tokens read ahead stay.
  const size_t keep_from = std::min(to, m_entries.size());
  m_entries.erase(m_entries.begin(), m_entries.begin() + keep_from);
  // The copied texts still needed start at the first copy kept.
  const auto copy = std::find_if(m_entries.begin(), m_entries.end(), [](const ENTRY& e) { return !e.text; });
  const uint32_t shift = copy != m_entries.end() ? copy->offset : uint32_t(m_chars.size());
  for (ENTRY& e : m_entries)
    if (!e.text) e.offset -= shift;
  m_chars.erase(0, shift);
  if (m_pending_first != SIZE_MAX) m_pending_first -= keep_from;
  const size_t drop = std::min(end > m_base ? end - m_base : 0, m_token_entry.size());
  m_token_entry.erase(m_token_entry.begin(), m_token_entry.begin() + drop);
  for (uint32_t& e : m_token_entry) e -= uint32_t(keep_from);
  m_base += drop;
  return unit;
}

}  // namespace Verific
