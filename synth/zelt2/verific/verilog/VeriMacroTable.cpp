/*
 * Implements the preprocessor's macro store: reference-counted VeriMacro blocks, the
 * open-addressed MACRO_SET behind the user and unit layers, the VeriMacroHistory that carries
 * definitions from earlier steps, and a process-wide memo of definitions read from shared headers.
 * A lookup goes to the unit layer, then the hidden names, then the history, then the user layer.
 * Define and Undefine keep m_hidden so that an `undef of a lower-layer name shadows it. Each
 * holder of a block owns one count, taken by Make or Share and given back by Free. Key and
 * Fingerprint turn the layers into sorted text, so tables that expand alike compare equal.
 */
#include "verific/verilog/VeriMacroTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <unordered_map>

namespace Verific {

namespace {

bool is_id_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_id_char(char c) { return is_id_start(c) || (c >= '0' && c <= '9') || c == '$'; }

// The next comma outside parentheses, brackets and braces, from start.
size_t top_level_comma(std::string_view text, size_t start) {
  // Depth rises at every opening and falls at every closing bracket of any kind, without matching
  // kinds. In "f(a,b), c" only the comma before c is at depth zero.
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

// Names are not compared, because callers look the old macro up by the new one's name.
bool same_definition(const VeriMacro& a, const VeriMacro& b) {
  return &a == &b || (a.Body() == b.Body() && a.HasFormals() == b.HasFormals() && a.Formals() == b.Formals());
}

}  // namespace

// A blank list still marks the macro as written with a parameter list, and it gets no formals.
bool ParseVeriMacroFormals(std::string_view text, VeriMacroDefinition& macro) {
  macro.has_formals = true;
  macro.formals.clear();
  if (trim(text).empty()) return true;
  size_t start = 0;
  // The loop runs while start <= size, so a trailing comma yields one more, empty piece, which
  // fails. "a," returns false, while "a, b = 8" gives a and b with default "8".
  while (start <= text.size()) {
    size_t comma = top_level_comma(text, start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view piece = text.substr(start, comma - start);
    std::optional<std::string> value;
    // Only the first '=' splits the piece; the default is the rest, trimmed, and may hold
    // bracketed commas.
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

const std::vector<VeriMacroFormal>& VeriMacro::Formals() const {
  static const std::vector<VeriMacroFormal> none;
  return m_formals ? *m_formals : none;
}

VeriMacro* VeriMacro::Make(VeriMacroDefinition definition) {
  // The block is the header followed by the name and the body, each with its NUL. For name "W" and
  // body "a+b" that is sizeof(VeriMacro) + 2 + 4 bytes.
  const size_t text = definition.name.size() + 1 + definition.body.size() + 1;
  void* block = ::operator new(sizeof(VeriMacro) + text);
  // Placement new builds the header in raw storage, with m_holders at one for the caller; Free
  // undoes it the same way.
  VeriMacro* macro = new (block) VeriMacro();
  macro->m_name_size = uint32_t(definition.name.size());
  macro->m_body_size = uint32_t(definition.body.size());
  macro->m_hash = HashOf(definition.name);
  char* out = reinterpret_cast<char*>(macro + 1);
  std::memcpy(out, definition.name.c_str(), definition.name.size() + 1);
  std::memcpy(out + definition.name.size() + 1, definition.body.c_str(), definition.body.size() + 1);
  if (definition.has_formals) macro->m_formals = new std::vector<VeriMacroFormal>(std::move(definition.formals));
  return macro;
}

VeriMacro* VeriMacro::Share(const VeriMacro* macro) {
  ++macro->m_holders;
  return const_cast<VeriMacro*>(macro);
}

void VeriMacro::Free(VeriMacro* macro) {
  // Null is ignored. Each call drops one holder, and only the last one frees the formals and the
  // block.
  if (!macro || --macro->m_holders > 0) return;
  delete macro->m_formals;
  macro->~VeriMacro();
  ::operator delete(macro);
}

// Linear probing from the name's hash.
size_t VeriMacroTable::MACRO_SET::SlotOf(std::string_view name, uint32_t hash) const {
  // Needs a non-empty slot vector with an empty slot, which the half-full limit keeps. The stored
  // hash is tested before the name.
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  while (m_slots[i] && (m_slots[i]->Hash() != hash || m_slots[i]->Name() != name)) i = (i + 1) & mask;
  return i;
}

const VeriMacro* VeriMacroTable::MACRO_SET::Find(std::string_view name, uint32_t hash) const {
  // The size test also covers a slot vector that Clear released, whose mask would otherwise wrap.
  return m_size == 0 ? nullptr : m_slots[SlotOf(name, hash)];
}

void VeriMacroTable::MACRO_SET::Put(VeriMacro* macro) {
  // Grows before taking the slot reference so that reference stays valid; the first Put grows an
  // empty set to 16 slots.
  if ((m_size + 1) * 2 > m_slots.size()) Grow();
  VeriMacro*& slot = m_slots[SlotOf(macro->Name(), macro->Hash())];
  // A macro of the same name is replaced and its holder dropped, so the count is unchanged.
  if (slot) VeriMacro::Free(slot);
  else ++m_size;
  slot = macro;
}

// Removes the macro and moves later ones of its probe run back, so every
// lookup still finds its macro without marks for removed ones.
bool VeriMacroTable::MACRO_SET::Erase(std::string_view name) {
  if (m_size == 0) return false;
  const size_t mask = m_slots.size() - 1;
  size_t hole = SlotOf(name, VeriMacro::HashOf(name));
  if (!m_slots[hole]) return false;
  VeriMacro::Free(m_slots[hole]);
  m_slots[hole] = nullptr;
  --m_size;
  for (size_t i = (hole + 1) & mask; m_slots[i]; i = (i + 1) & mask) {
    const size_t home = m_slots[i]->Hash() & mask;
    // The macro at i may move to the hole when its home is not in (hole, i].
    const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (stays) continue;
    m_slots[hole] = m_slots[i];
    m_slots[i] = nullptr;
    hole = i;
  }
  return true;
}

void VeriMacroTable::MACRO_SET::Grow() {
  std::vector<VeriMacro*> old = std::move(m_slots);
  m_slots.assign(old.empty() ? 16 : old.size() * 2, nullptr);
  for (VeriMacro* macro : old)
    if (macro) m_slots[SlotOf(macro->Name(), macro->Hash())] = macro;
}

void VeriMacroTable::MACRO_SET::Clear() {
  // The slots hold exactly m_size macros: the walk stops at the last, and a
  // unit that defined none (most of a project of many files) walks nothing.
  for (size_t i = 0, left = m_size; left > 0; ++i) {
    if (!m_slots[i]) continue;
    VeriMacro::Free(m_slots[i]);
    m_slots[i] = nullptr;
    --left;
  }
  // Every compilation unit of a project of many files defines the same few
  // header macros again: a small index stays for the next unit.
  constexpr size_t kKeptSlots = 1024;
  // A larger vector is released, so the next Put starts again at 16 slots.
  if (m_slots.size() > kKeptSlots) m_slots = std::vector<VeriMacro*>();
  m_size = 0;
}

const VeriMacro* VeriMacroTable::Find(std::string_view name) const { return Find(name, VeriMacro::HashOf(name)); }

const VeriMacro* VeriMacroTable::Find(std::string_view name, uint32_t hash) const {
  // A name the unit undefined answers null without reaching the layers below.
  if (const VeriMacro* unit = m_unit.Find(name, hash)) return unit;
  if (!m_hidden.empty() && m_hidden.find(name) != m_hidden.end()) return nullptr;
  return FindBelowUnit(name, hash);
}

const VeriMacro* VeriMacroTable::FindBelowUnit(std::string_view name, uint32_t hash) const {
  const VeriMacro* carried = nullptr;
  // A history change before m_step decides, even an `undef recorded as null, which then hides a
  // user macro of that name too.
  if (m_history && m_history->Lookup(name, hash, m_step, carried)) return carried;
  return m_user.Find(name, hash);
}

bool VeriMacroTable::Define(VeriMacroDefinition macro) {
  // Make gives one holder and the other Define shares a second for the unit layer. Free then drops
  // the first, leaving the unit layer as the only holder.
  VeriMacro* made = VeriMacro::Make(std::move(macro));
  const bool changed = Define(*made);
  VeriMacro::Free(made);
  return changed;
}

bool VeriMacroTable::Define(const VeriMacro& macro) {
  // The old macro is looked up through every layer, so redefining a user or history macro with
  // another body also answers true.
  const VeriMacro* old = Find(macro.Name(), macro.Hash());
  const bool changed = old && !same_definition(*old, macro);
  // Defining a name the unit had undefined unhides it, so Key no longer lists it as hidden.
  if (!m_hidden.empty()) {
    auto hidden = m_hidden.find(macro.Name());
    if (hidden != m_hidden.end()) m_hidden.erase(hidden);
  }
  m_unit.Put(VeriMacro::Share(&macro));
  return changed;
}

bool VeriMacroTable::Undefine(std::string_view name) {
  const bool had = Find(name) != nullptr;
  m_unit.Erase(name);
  // A lower-layer definition would show through once the unit's macro is gone, so the name is
  // hidden instead.
  if (FindBelowUnit(name, VeriMacro::HashOf(name))) m_hidden.emplace(name);
  return had;
}

void VeriMacroTable::UndefineAll() {
  m_unit.Clear();
  // Lower layers are hidden name by name, not emptied, so they stay intact for later units.
  m_user.ForEach([&](const VeriMacro& macro) { m_hidden.emplace(macro.Name()); });
  if (m_history) m_history->ForEachDefined(m_step, [&](std::string_view name) { m_hidden.emplace(name); });
}

void VeriMacroTable::DefineUser(const char* name, const char* value, const char* parameters) {
  if (!name) return;
  // Any change to the user layer drops the cached user text that Key rebuilds on demand.
  UserChanged();
  VeriMacroDefinition macro;
  macro.name = name;
  macro.body = value ? value : "";
  // An unreadable parameter list defines the macro without one instead of rejecting it.
  if (parameters && !ParseVeriMacroFormals(parameters, macro)) {
    macro.has_formals = false;
    macro.formals.clear();
  }
  m_hidden.erase(macro.name);
  m_user.Put(VeriMacro::Make(std::move(macro)));
}

bool VeriMacroTable::UndefineUser(const char* name) {
  UserChanged();
  return name && m_user.Erase(name);
}

void VeriMacroTable::AppendLayer(const MACRO_SET& macros, std::string& out) {
  std::vector<std::string> lines;
  macros.ForEach([&](const VeriMacro& macro) {
    // Each line is the name, "(" or a space, each formal with its default and a comma, then a
    // space, the body length, ':' and the body. W(a,b=1) with body a+b gives "W(a,b=1, 3:a+b\n".
    std::string line = std::string(macro.Name()) + (macro.HasFormals() ? "(" : " ");
    for (const VeriMacroFormal& formal : macro.Formals())
      line += formal.name + (formal.default_text ? "=" + *formal.default_text : "") + ',';
    lines.push_back(line + ' ' + std::to_string(macro.Body().size()) + ':' + std::string(macro.Body()) + '\n');
  });
  // Sorting makes the text independent of slot order.
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out += line;
}

VeriMacroKey VeriMacroTable::Key() const {
  if (!m_user_fingerprint) {
    auto user = std::make_shared<std::string>();
    AppendLayer(m_user, *user);
    m_user_fingerprint = std::move(user);
  }
  // Without a history the serial and the step are both zero, so such keys never differ by step.
  VeriMacroKey key{m_user_fingerprint, m_history ? m_history->Serial() : 0, m_history ? m_step : 0, {}};
  // A unit just started has neither: the key then costs no text.
  if (m_unit.Empty() && m_hidden.empty()) return key;
  key.unit = "unit\n";
  AppendLayer(m_unit, key.unit);
  key.unit += "hidden\n";
  std::vector<std::string> hidden(m_hidden.begin(), m_hidden.end());
  std::sort(hidden.begin(), hidden.end());
  for (const std::string& name : hidden) key.unit.append(name).append(1, '\n');
  return key;
}

std::string VeriMacroTable::Fingerprint() const {
  const VeriMacroKey key = Key();
  std::string text = "user\n" + *key.user;
  if (key.history) text += "history " + std::to_string(key.history) + ' ' + std::to_string(key.step) + '\n';
  return text + key.unit;
}

void VeriMacroTable::CloseUnit() {
  m_unit.Clear();
  m_hidden.clear();
  m_history.reset();
  m_step = 0;
}

void VeriMacroTable::StartUnit(const VeriMacroStart& start) {
  CloseUnit();
  // A view that holds nothing is left out, so such a unit reads and keeps
  // its parse as one without a history.
  if (!start.history || !start.history->ChangedBefore(start.step)) return;
  m_history = start.history;
  m_step = start.step;
}

void VeriMacroTable::RecordUnit(VeriMacroHistory& history, unsigned step) const {
  // Each unit macro gains a holder in the history, and each hidden name is recorded as null, an
  // undefinition.
  m_unit.ForEach([&](const VeriMacro& macro) { history.Record(step, macro.Name(), &macro); });
  for (const std::string& name : m_hidden) history.Record(step, name, nullptr);
}

namespace {

uint64_t next_history_serial() {
  // Starts at one, so no history has serial zero, which keys use for none. The atomic keeps
  // serials distinct across threads.
  static std::atomic<uint64_t> serial{0};
  return ++serial;
}

}  // namespace

VeriMacroHistory::VeriMacroHistory() : m_serial(next_history_serial()) {}

VeriMacroHistory::~VeriMacroHistory() {
  for (const std::unique_ptr<NAME_CHANGES>& name : m_names)
    for (CHANGE& change : name->changes) VeriMacro::Free(change.macro);
}

void VeriMacroHistory::ForgetFrom(unsigned step) {
  std::vector<std::unique_ptr<NAME_CHANGES>> kept;
  // This is recomputed from the remaining changes. It stays ~0u when none remain, so ChangedBefore
  // is false for every step.
  m_first_step = ~0u;
  for (std::unique_ptr<NAME_CHANGES>& name : m_names) {
    std::vector<CHANGE>& changes = name->changes;
    // Changes are in step order, so those at or after step sit at the back.
    while (!changes.empty() && changes.back().step >= step) {
      VeriMacro::Free(changes.back().macro);
      changes.pop_back();
    }
    if (changes.empty()) continue;
    m_first_step = std::min(m_first_step, changes.front().step);
    kept.push_back(std::move(name));
  }
  m_names = std::move(kept);
  // Rebuilt because dropped names leave their slots behind; there are no slots once no names
  // remain.
  Rehash(m_names.empty() ? 0 : m_slots.size());
}

void VeriMacroHistory::Rehash(size_t slots) {
  m_slots.assign(slots, SLOT());
  for (const std::unique_ptr<NAME_CHANGES>& known : m_names) m_slots[SlotOf(known->name, known->hash)] = SlotFor(*known);
}

VeriMacroHistory::SLOT VeriMacroHistory::SlotFor(NAME_CHANGES& name) {
  const CHANGE& first = name.changes.front();
  // When the single change was an undefinition, only is null and Lookup falls back to LastBefore,
  // which answers that null.
  return {&name, name.changes.size() == 1 ? first.macro : nullptr, name.hash, first.step};
}

const VeriMacro* VeriMacroHistory::LastBefore(const NAME_CHANGES& name, unsigned step) {
  // Changes are in step order and a name rarely changes more than once.
  for (auto change = name.changes.rbegin(); change != name.changes.rend(); ++change)
    if (change->step < step) return change->macro;
  return nullptr;
}

size_t VeriMacroHistory::SlotOf(std::string_view name, uint32_t hash) const {
  const size_t mask = m_slots.size() - 1;
  size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const SLOT& slot = m_slots[i];
    if (!slot.name) return i;
    // A macro's name is its entry's.
    if (slot.hash == hash && (slot.only ? slot.only->Name() : std::string_view(slot.name->name)) == name) return i;
  }
}

bool VeriMacroHistory::Lookup(std::string_view name, uint32_t hash, unsigned step, const VeriMacro*& macro) const {
  if (!ChangedBefore(step)) return false;
  const SLOT& found = m_slots[SlotOf(name, hash)];
  // A name first changed at or after step answers false at once, so the user layer decides.
  if (!found.name || found.first_step >= step) return false;
  // True with a null macro means the name was undefined before step.
  macro = found.only ? found.only : LastBefore(*found.name, step);
  return true;
}

void VeriMacroHistory::Record(unsigned step, std::string_view name, const VeriMacro* macro) {
  // Grows before taking the slot reference, which a rehash would invalidate.
  if ((m_names.size() + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
  const uint32_t hash = VeriMacro::HashOf(name);
  SLOT& slot = m_slots[SlotOf(name, hash)];
  NAME_CHANGES* changed = slot.name;
  if (!changed) {
    m_names.push_back(std::make_unique<NAME_CHANGES>(NAME_CHANGES{std::string(name), hash, {}}));
    changed = m_names.back().get();
  }
  // Changes are appended in call order, so steps must arrive in increasing order for LastBefore
  // and ForgetFrom. The history takes its own holder of the macro.
  changed->changes.push_back({step, macro ? VeriMacro::Share(macro) : nullptr});
  // A second change clears only, so later lookups walk the changes.
  slot = SlotFor(*changed);
  m_first_step = std::min(m_first_step, step);
}

void VeriMacroTable::Clear() {
  UserChanged();
  m_user.Clear();
  CloseUnit();
}

namespace {

struct MEMO {
  // Keyed by the address where a definition starts in a text; each entry holds one count of its
  // macro.
  std::unordered_map<const char*, VeriDefinitionMemo::KNOWN> known;
  ~MEMO() { Drop(); }
  void Drop() {
    for (auto& [at, entry] : known) VeriMacro::Free(entry.macro);
    known.clear();
  }
};

MEMO& memo() {
  static MEMO m;
  return m;
}

}  // namespace

const VeriDefinitionMemo::KNOWN* VeriDefinitionMemo::Find(const char* at) {
  const MEMO& m = memo();
  if (m.known.empty()) return nullptr;
  const auto found = m.known.find(at);
  return found == m.known.end() ? nullptr : &found->second;
}

void VeriDefinitionMemo::Keep(const char* at, KNOWN known) {
  // The first entry for an address stays, and a later entry's macro holder is dropped at once.
  if (!memo().known.try_emplace(at, known).second) VeriMacro::Free(known.macro);
}

void VeriDefinitionMemo::Clear() { memo().Drop(); }

}  // namespace Verific
