#include "verific/elaborate/UnusedPackageItems.h"

#include <cctype>

#include "verific/elaborate/PackageItems.h"
#include "verific/elaborate/TokenScan.h"

namespace Verific {

namespace {

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Where the package item at `at` ends (past its end keyword and label, or
// its semicolon); 0 for a shape the kit does not split (a block in a
// declaration, an item running past the package): the package stays whole.
size_t PackageItemEnd(const ELAB_TOKENS& tokens, size_t at, size_t footer) {
  size_t key = at;
  while (key < footer && tokens[key].Is(ELAB_ATTRIBUTE)) ++key;
  if (key >= footer) return 0;
  if (EndKeywordOf(tokens[key].kind) != VT_EOF) {
    size_t end = SkipToMatchingEnd(tokens, key);
    if (end + 1 < footer && tokens[end].Is(VT_COLON) && IsIdentifier(tokens[end + 1])) end += 2;  // : label
    return end <= footer ? end : 0;
  }
  const size_t semi = FindAtDepth0(tokens, key, VT_SEMI, footer);
  if (semi >= footer) return 0;
  for (size_t k = key; k < semi; ++k)
    if (EndKeywordOf(tokens[k].kind) != VT_EOF) return 0;
  return semi + 1;
}

// Whether the item may be left out: a plain type, constant, function or
// task whose names the kit follows (escaped names are not split into words).
bool MayLeaveOut(const ELAB_TOKENS& tokens, size_t from, size_t to, std::vector<std::string>& names) {
  if (!PackageItemNames(tokens, from, to, names)) return false;
  for (const std::string& name : names)
    if (name.empty() || !IsWordStart(name[0])) return false;
  return true;
}

}  // namespace

void UNUSED_PACKAGE_ITEMS::NoteWords(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  // Every word of every token: attributes and strings may hold names too.
  for (size_t k = from; k < to; ++k) {
    const std::string& text = tokens[k].text;
    for (size_t at = 0; at < text.size();) {
      if (!IsWordStart(text[at])) {
        ++at;
        continue;
      }
      size_t end = at + 1;
      while (end < text.size() && IsWordPart(text[end])) ++end;
      std::string word = text.substr(at, end - at);
      if (m_words.insert(word).second) m_pending.push_back(std::move(word));
      at = end;
    }
  }
}

void UNUSED_PACKAGE_ITEMS::NoteText(const ELAB_TOKENS& tokens) { m_texts.push_back(&tokens); }

void UNUSED_PACKAGE_ITEMS::NotePackage(const void* key, const ELAB_TOKENS& tokens) {
  size_t footer = tokens.size();
  while (footer > 0 && !tokens[footer - 1].Is(VK_ENDPACKAGE)) --footer;
  const size_t header_end = FindAtDepth0(tokens, 0, VT_SEMI) + 1;
  const size_t first = m_items.size();
  bool whole = footer == 0 || header_end >= footer;
  std::vector<std::pair<ITEM, std::vector<std::string>>> items;
  for (size_t at = header_end; !whole && at < footer - 1;) {
    const size_t end = PackageItemEnd(tokens, at, footer - 1);
    if (end <= at) {
      whole = true;
      break;
    }
    ITEM item{&tokens, at, end, false};
    std::vector<std::string> names;
    item.kept = !MayLeaveOut(tokens, at, end, names);
    items.emplace_back(item, std::move(names));
    at = end;
  }
  if (whole) {  // kept whole: its words are all names some item may use
    NoteWords(tokens, 0, tokens.size());
    return;
  }
  for (auto& [item, names] : items) {
    m_items.push_back(item);
    for (const std::string& name : names) m_declared_by[name].push_back(m_items.size() - 1);
  }
  m_packages[key] = {first, m_items.size()};
  for (size_t i = first; i < m_items.size(); ++i)
    if (m_items[i].kept) NoteWords(tokens, m_items[i].begin, m_items[i].end);
}

void UNUSED_PACKAGE_ITEMS::Keep(ITEM& item) {
  if (item.kept) return;
  item.kept = true;
  NoteWords(*item.tokens, item.begin, item.end);
}

void UNUSED_PACKAGE_ITEMS::Settle() {
  // A text's words matter only where some package has items to leave out.
  if (!m_declared_by.empty())
    for (const ELAB_TOKENS* text : m_texts) NoteWords(*text, 0, text->size());
  m_texts.clear();
  while (!m_pending.empty()) {
    const std::string word = std::move(m_pending.back());
    m_pending.pop_back();
    auto found = m_declared_by.find(word);
    if (found == m_declared_by.end()) continue;
    for (size_t i : found->second) Keep(m_items[i]);
  }
}

ELAB_TOKENS UNUSED_PACKAGE_ITEMS::Kept(const void* key, const ELAB_TOKENS& tokens) const {
  auto found = m_packages.find(key);
  if (found == m_packages.end()) return tokens;
  const auto [first, last] = found->second;
  ELAB_TOKENS kept;
  size_t at = 0;
  for (size_t i = first; i < last; ++i) {
    if (m_items[i].kept) continue;
    kept.insert(kept.end(), tokens.begin() + long(at), tokens.begin() + long(m_items[i].begin));
    at = m_items[i].end;
  }
  kept.insert(kept.end(), tokens.begin() + long(at), tokens.end());
  return kept;
}

}  // namespace Verific
