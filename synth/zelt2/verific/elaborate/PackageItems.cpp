#include "verific/elaborate/PackageItems.h"

#include <algorithm>
#include <unordered_set>

#include "verific/elaborate/TokenScan.h"

namespace Verific {

namespace {

// Whether the name at `at` is one half of "package::name".
bool Qualified(const ELAB_TOKENS& tokens, size_t at, size_t from, size_t to) {
  return (at > from && tokens[at - 1].Is(VT_SCOPE)) || (at + 1 < to && tokens[at + 1].Is(VT_SCOPE));
}

// "package::name" and "package::*" in [from, to); names without a package are
// taken as `own` package's (empty: not noted).
void CollectUses(const ELAB_TOKENS& tokens, size_t from, size_t to, const std::string& own,
                 std::vector<std::pair<std::string, std::string>>& uses) {
  for (size_t k = from; k < to; ++k) {
    if (!IsIdentifier(tokens[k]) || (k > from && tokens[k - 1].Is(VT_SCOPE))) continue;
    if (k + 2 < to && tokens[k + 1].Is(VT_SCOPE)) {
      if (IsIdentifier(tokens[k + 2])) uses.emplace_back(tokens[k].text, tokens[k + 2].text);
      else if (tokens[k + 2].Is(VT_STAR)) uses.emplace_back(tokens[k].text, "*");
      k += 2;
    } else if (!own.empty()) {
      uses.emplace_back(own, tokens[k].text);
    }
  }
}

// The names a typedef declares: the type's, and the literals of the
// enumerations it holds (a literal with a range declares names the kit does
// not spell out: false).
bool TypedefNames(const ELAB_TOKENS& tokens, size_t from, size_t to, std::vector<std::string>& names) {
  unsigned depth = 0;
  for (size_t k = from; k < to; ++k) {
    if (OpensGroup(tokens[k].kind)) ++depth;
    else if (ClosesGroup(tokens[k].kind) && depth) --depth;
    if (!IsIdentifier(tokens[k]) || Qualified(tokens, k, from, to)) continue;
    if (depth == 0) {
      names.push_back(tokens[k].text);
    } else if (tokens[k - 1].Is(VT_LBRACE) || tokens[k - 1].Is(VT_COMMA)) {
      if (k + 1 < to && tokens[k + 1].Is(VT_LBRACKET)) return false;
      names.push_back(tokens[k].text);  // a literal, or a member's type name: more kept, never less
    }
  }
  return !names.empty();
}

// The names "parameter [type] A = value, B = value;" declares.
bool ParameterNames(const ELAB_TOKENS& tokens, size_t from, size_t to, std::vector<std::string>& names) {
  unsigned depth = 0;
  for (size_t k = from + 1; k < to; ++k) {
    if (OpensGroup(tokens[k].kind)) ++depth;
    else if (ClosesGroup(tokens[k].kind) && depth) --depth;
    else if (depth == 0 && tokens[k].Is(VT_ASSIGN_OP) && IsIdentifier(tokens[k - 1])) names.push_back(tokens[k - 1].text);
  }
  return !names.empty();
}

}  // namespace

bool PackageItemNames(const ELAB_TOKENS& tokens, size_t from, size_t to, std::vector<std::string>& names) {
  const unsigned kind = tokens[from].kind;
  if (kind == VK_TYPEDEF) return TypedefNames(tokens, from, to, names);
  if (kind == VK_PARAMETER || kind == VK_LOCALPARAM) return ParameterNames(tokens, from, to, names);
  if (kind != VK_FUNCTION && kind != VK_TASK) return false;  // variables, imports, classes, ...
  std::string name = SubroutineName(tokens, from);
  if (name.empty()) return false;
  names.push_back(std::move(name));
  return true;
}

PACKAGE_ITEMS::ITEM PACKAGE_ITEMS::Describe(const std::string& package, const ELAB_TOKENS& tokens, size_t from,
                                            size_t to) const {
  ITEM item;
  item.package = m_packages.size() - 1;
  item.always = !PackageItemNames(tokens, from, to, item.declares);
  CollectUses(tokens, from, to, package, item.uses);
  return item;
}

void PACKAGE_ITEMS::WritePackage(const ELAB_TOKENS& tokens, TOKEN_WRITER& writer, const std::string& text) {
  size_t footer = tokens.size();  // just past "endpackage"
  while (footer > 0 && !tokens[footer - 1].Is(VK_ENDPACKAGE)) --footer;
  const size_t header_end = FindAtDepth0(tokens, 0, VT_SEMI) + 1;  // just past "package name;"
  if (footer == 0 || header_end < 2 || header_end >= footer || !IsIdentifier(tokens[header_end - 2])) {
    writer.Write(tokens);  // not the shape the kit lowers packages to: kept whole
    return;
  }
  --footer;
  m_packages.push_back(tokens[header_end - 2].text);
  writer.Write(tokens, 0, header_end);
  for (size_t at = header_end; at < footer;) {
    size_t end = EndKeywordOf(tokens[at].kind) != VT_EOF ? SkipToMatchingEnd(tokens, at)
                                                          : FindAtDepth0(tokens, at, VT_SEMI) + 1;
    end = std::min(end, footer);
    ITEM item = Describe(m_packages.back(), tokens, at, end);
    // Each item starts a line with its position, so that cutting out the
    // one before leaves the engine's positions true.
    writer.EndLine();
    writer.StartAfresh();
    item.begin = text.size();
    writer.Write(tokens, at, end);
    writer.EndLine();
    item.end = text.size();
    m_items.push_back(std::move(item));
    at = end;
  }
  // The items before may be cut out: the end, and what follows the package,
  // take their positions anew.
  writer.StartAfresh();
  writer.Write(tokens, footer, tokens.size());
  writer.EndLine();
  writer.StartAfresh();
}

void PACKAGE_ITEMS::NoteUses(const ELAB_TOKENS& tokens) { CollectUses(tokens, 0, tokens.size(), {}, m_uses); }

std::vector<bool> PACKAGE_ITEMS::ItemsUsed() const {
  std::unordered_map<std::string, std::vector<size_t>> declared_by;  // "package::name" -> items
  std::unordered_map<std::string, std::vector<size_t>> items_of;     // package -> items
  std::vector<NAME> pending = m_uses;
  std::vector<bool> used(m_items.size(), false);
  auto use = [&](size_t i) {
    if (used[i]) return;
    used[i] = true;
    pending.insert(pending.end(), m_items[i].uses.begin(), m_items[i].uses.end());
  };
  for (size_t i = 0; i < m_items.size(); ++i) {
    const std::string& package = m_packages[m_items[i].package];
    items_of[package].push_back(i);
    for (const std::string& name : m_items[i].declares) declared_by[package + "::" + name].push_back(i);
  }
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].always) use(i);
  std::unordered_set<std::string> seen;
  while (!pending.empty()) {
    const NAME name = std::move(pending.back());
    pending.pop_back();
    const std::string key = name.first + "::" + name.second;
    if (!seen.insert(key).second) continue;
    const auto found = name.second == "*" ? items_of.find(name.first) : declared_by.find(key);
    if (found == (name.second == "*" ? items_of.end() : declared_by.end())) continue;
    for (size_t i : found->second) use(i);
  }
  return used;
}

void PACKAGE_ITEMS::LeaveOutUnused(std::string& text) const {
  if (m_items.empty()) return;
  const std::vector<bool> used = ItemsUsed();
  std::string kept;
  kept.reserve(text.size());
  size_t at = 0;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (used[i]) continue;
    kept.append(text, at, m_items[i].begin - at);
    at = m_items[i].end;
  }
  kept.append(text, at, std::string::npos);
  text = std::move(kept);
}

}  // namespace Verific
