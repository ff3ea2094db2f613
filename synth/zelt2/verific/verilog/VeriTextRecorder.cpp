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
  return VeriKeywordKind(token.View(), VERI_DIALECT_SV2012) != VT_IDENTIFIER;
}

}  // namespace

void VeriTextRecorder::Append(std::string_view text, linefile_type linefile, bool gap, bool attribute) {
  m_entries.push_back({text.data(), 0, uint32_t(text.size()), linefile, gap, attribute});
}

void VeriTextRecorder::AppendCopy(std::string_view text, linefile_type linefile, bool gap) {
  m_entries.push_back({nullptr, uint32_t(m_chars.size()), uint32_t(text.size()), linefile, gap, false});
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
  } else if (token.kind == VT_NUMBER && text.find_first_of(" \t\r\f\v") != std::string_view::npos) {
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
  size_t size = 0;  // the text with a blank or a line end per token
  for (size_t at = from; at < to; ++at) size += m_entries[at].length + 1;
  unit->m_text.reserve(size);
  linefile_type previous = 0;
  for (size_t at = from; at < to; ++at) {
    const ENTRY& e = m_entries[at];
    if (at == from) {
      unit->m_marks.push_back({0, e.linefile});
    } else if (e.linefile == previous) {
      if (e.gap) unit->m_text += ' ';
    } else if (FileIndexOf(e.linefile) == FileIndexOf(previous) && LineOf(e.linefile) > LineOf(previous) &&
               LineOf(e.linefile) - LineOf(previous) <= kMaxNewlines) {
      unit->m_text.append(LineOf(e.linefile) - LineOf(previous), '\n');
    } else {
      unit->m_text += '\n';
      unit->m_marks.push_back({uint32_t(unit->m_text.size()), e.linefile});
    }
    if (!e.text) {
      unit->m_text.append(m_chars, e.offset, e.length);
    } else if (e.attribute) {  // on one line
      const size_t at = unit->m_text.size();
      unit->m_text.append(e.text, e.length);
      std::replace(unit->m_text.begin() + long(at), unit->m_text.end(), '\n', ' ');
      std::replace(unit->m_text.begin() + long(at), unit->m_text.end(), '\r', ' ');
    } else {
      unit->m_text.append(e.text, e.length);
    }
    previous = e.linefile;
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
