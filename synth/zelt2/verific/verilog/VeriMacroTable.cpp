#include "verific/verilog/VeriMacroTable.h"

#include <algorithm>

namespace Verific {

namespace {

bool is_id_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_id_char(char c) { return is_id_start(c) || (c >= '0' && c <= '9') || c == '$'; }

// The next comma outside parentheses, brackets and braces, from start.
size_t top_level_comma(std::string_view text, size_t start) {
  int depth = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' && depth == 0) return i;
    depth += (c == '(' || c == '[' || c == '{') ? 1 : (c == ')' || c == ']' || c == '}') ? -1 : 0;
  }
  return std::string_view::npos;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool same_definition(const VeriMacro& a, const VeriMacro& b) {
  return a.body == b.body && a.has_formals == b.has_formals && a.formals == b.formals;
}

}  // namespace

bool ParseVeriMacroFormals(std::string_view text, VeriMacro& macro) {
  macro.has_formals = true;
  macro.formals.clear();
  if (trim(text).empty()) return true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = top_level_comma(text, start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view piece = text.substr(start, comma - start);
    std::optional<std::string> value;
    const size_t eq = piece.find('=');
    if (eq != std::string_view::npos) {
      value = std::string(trim(piece.substr(eq + 1)));
      piece = piece.substr(0, eq);
    }
    piece = trim(piece);
    if (piece.empty() || !is_id_start(piece[0])) return false;
    for (char c : piece)
      if (!is_id_char(c)) return false;
    macro.formals.push_back({std::string(piece), std::move(value)});
    start = comma + 1;
  }
  return true;
}

const VeriMacro* VeriMacroTable::Find(std::string_view name) const {
  auto unit = m_unit.find(name);
  if (unit != m_unit.end()) return &*unit;
  if (!m_hidden_user.empty() && m_hidden_user.find(name) != m_hidden_user.end()) return nullptr;
  auto user = m_user.find(name);
  return user == m_user.end() ? nullptr : &*user;
}

// Puts the macro in place of one of the same name, in that one's node.
void VeriMacroTable::Put(MACROS& macros, VeriMacro macro) {
  auto old = macros.find(std::string_view(macro.name));
  if (old == macros.end()) {
    macros.insert(std::move(macro));
    return;
  }
  auto node = macros.extract(old);
  node.value() = std::move(macro);
  macros.insert(std::move(node));
}

bool VeriMacroTable::Define(VeriMacro macro) {
  const VeriMacro* old = Find(macro.name);
  const bool changed = old && !same_definition(*old, macro);
  if (!m_hidden_user.empty()) {
    auto hidden = m_hidden_user.find(std::string_view(macro.name));
    if (hidden != m_hidden_user.end()) m_hidden_user.erase(hidden);
  }
  Put(m_unit, std::move(macro));
  return changed;
}

bool VeriMacroTable::Undefine(std::string_view name) {
  const bool had = Find(name) != nullptr;
  auto unit = m_unit.find(name);
  if (unit != m_unit.end()) m_unit.erase(unit);
  if (m_user.find(name) != m_user.end()) m_hidden_user.emplace(name);
  return had;
}

void VeriMacroTable::UndefineAll() {
  m_unit.clear();
  for (const VeriMacro& macro : m_user) m_hidden_user.insert(macro.name);
}

void VeriMacroTable::DefineUser(const char* name, const char* value, const char* parameters) {
  if (!name) return;
  VeriMacro macro;
  macro.name = name;
  macro.body = value ? value : "";
  if (parameters && !ParseVeriMacroFormals(parameters, macro)) {
    macro.has_formals = false;
    macro.formals.clear();
  }
  m_hidden_user.erase(macro.name);
  Put(m_user, std::move(macro));
}

bool VeriMacroTable::UndefineUser(const char* name) {
  if (!name) return false;
  auto user = m_user.find(std::string_view(name));
  if (user == m_user.end()) return false;
  m_user.erase(user);
  return true;
}

std::string VeriMacroTable::Fingerprint() const {
  auto layer = [](const MACROS& macros) {
    std::vector<std::string> lines;
    for (const VeriMacro& macro : macros) {
      std::string line = macro.name + (macro.has_formals ? "(" : " ");
      for (const VeriMacroFormal& formal : macro.formals)
        line += formal.name + (formal.default_text ? "=" + *formal.default_text : "") + ',';
      lines.push_back(line + ' ' + std::to_string(macro.body.size()) + ':' + macro.body + '\n');
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
  };
  std::vector<std::string> hidden(m_hidden_user.begin(), m_hidden_user.end());
  std::sort(hidden.begin(), hidden.end());
  std::string text = "user\n" + layer(m_user) + "unit\n" + layer(m_unit) + "hidden\n";
  for (const std::string& name : hidden) text += name + '\n';
  return text;
}

void VeriMacroTable::CloseUnit() {
  m_unit.clear();
  m_hidden_user.clear();
}

void VeriMacroTable::Clear() {
  m_user.clear();
  CloseUnit();
}

}  // namespace Verific
