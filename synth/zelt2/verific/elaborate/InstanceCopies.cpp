#include "verific/elaborate/InstanceCopies.h"

#include <algorithm>
#include <deque>
#include <set>
#include <tuple>

#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

// Beyond this many copies a design gets no more: the references that would
// need them are refused where they bind, never bound to a shared netlist.
constexpr size_t kMaxCopies = 4096;
// Upward references follow at most this many ways down from their root, at
// most this deep.
constexpr size_t kMaxPaths = 64, kMaxPathDepth = 256;

using SCOPE = std::pair<const ENGINE_UNIT*, unsigned>;
using PATH = std::vector<std::string>;
// A way down from a unit: a downward reference's path, or the way from an
// upward reference's root down to the referring unit.
struct WAY {
  PATH path;
  bool to_referring = false;
};

bool has_type_parameters(const VeriModule& module) {
  for (const VeriIdDef* parameter : module.AllParameters())
    if (parameter->IsTypeParam()) return true;
  for (const VeriIdDef* parameter : module.GetParameters())
    if (parameter->IsTypeParam()) return true;
  return false;
}

std::string escaped(const std::string& name) {
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return "\\" + name;
  return name;
}

std::string unescaped(std::string name) {
  if (!name.empty() && name[0] == '\\') name.erase(0, 1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

class COPY_PLANNER {
 public:
  COPY_PLANNER(ENGINE_DESIGN& design, const UNIT_CHILDREN& children) : m_design(design), m_children(children) {}
  void Run();

 private:
  const std::map<std::string, ENGINE_UNIT*>& Children(const ENGINE_UNIT& unit);
  void CountInstances();
  void CollectPaths();
  bool Shared(const ENGINE_UNIT& unit, SCOPE scope);
  bool MayRepeat(SCOPE scope);
  void Walk(SCOPE scope, const WAY& way);
  bool Reaches(const ENGINE_UNIT& from, const ENGINE_UNIT& to, size_t depth);
  void PathsTo(const ENGINE_UNIT& from, const ENGINE_UNIT& to, PATH& path, std::vector<PATH>& paths);
  unsigned NewCopy(ENGINE_UNIT& unit, SCOPE scope);

  ENGINE_DESIGN& m_design;
  const UNIT_CHILDREN& m_children;
  std::unordered_map<const ENGINE_UNIT*, std::map<std::string, ENGINE_UNIT*>> m_children_of;
  std::unordered_map<const ENGINE_UNIT*, unsigned> m_instance_count;
  // Ways down by the unit they start from, each once, in the order found.
  std::unordered_map<const ENGINE_UNIT*, std::vector<WAY>> m_paths;
  std::deque<SCOPE> m_pending;
  std::unordered_map<const ENGINE_UNIT*, std::unordered_map<const ENGINE_UNIT*, bool>> m_reaches;
};

const std::map<std::string, ENGINE_UNIT*>& COPY_PLANNER::Children(const ENGINE_UNIT& unit) {
  auto found = m_children_of.find(&unit);
  if (found == m_children_of.end()) found = m_children_of.emplace(&unit, m_children(unit)).first;
  return found->second;
}

void COPY_PLANNER::CountInstances() {
  for (const auto& unit : m_design.units)
    for (const auto& [name, child] : Children(*unit)) ++m_instance_count[child];
  for (const ENGINE_TOP& top : m_design.tops) ++m_instance_count[top.unit];
}

void COPY_PLANNER::CollectPaths() {
  std::set<std::tuple<const ENGINE_UNIT*, bool, PATH>> seen;
  for (const auto& unit : m_design.units) {
    auto references = m_design.cross_references.by_unit.find(unit.get());
    if (references == m_design.cross_references.by_unit.end()) continue;
    for (const CROSS_REFERENCE& reference : references->second) {
      const ENGINE_UNIT* start = unit.get();
      if (reference.upward) {
        auto root = std::find_if(m_design.units.begin(), m_design.units.end(),
                                 [&](const auto& u) { return reference.root == u->module->ModuleName(); });
        start = root == m_design.units.end() ? nullptr : root->get();
      }
      if (start && !reference.path.empty() && seen.insert({start, false, reference.path}).second)
        m_paths[start].push_back({reference.path, false});
      if (start && reference.upward && start != unit.get()) {
        std::vector<PATH> down;
        PATH path;
        PathsTo(*start, *unit, path, down);
        for (PATH& way : down)
          if (seen.insert({start, true, way}).second) m_paths[start].push_back({std::move(way), true});
      }
    }
  }
}

// Whether a unit has `to` below it (answers kept per target).
bool COPY_PLANNER::Reaches(const ENGINE_UNIT& from, const ENGINE_UNIT& to, size_t depth) {
  auto& known = m_reaches[&to];
  auto found = known.find(&from);
  if (found != known.end()) return found->second;
  bool reaches = false;
  if (depth <= kMaxPathDepth)
    for (const auto& [name, child] : Children(from))
      reaches = reaches || child == &to || Reaches(*child, to, depth + 1);
  m_reaches[&to][&from] = reaches;
  return reaches;
}

// The instance paths from a unit down to another; only branches that reach
// it are followed, so the work stays in step with the paths found.
void COPY_PLANNER::PathsTo(const ENGINE_UNIT& from, const ENGINE_UNIT& to, PATH& path, std::vector<PATH>& paths) {
  if (paths.size() >= kMaxPaths || path.size() > kMaxPathDepth) return;
  for (const auto& [name, child] : Children(from)) {
    if (child != &to && !Reaches(*child, to, path.size())) continue;
    path.push_back(name);
    if (child == &to)
      paths.push_back(path);
    else
      PathsTo(*child, to, path, paths);
    path.pop_back();
  }
}

// The hidden parameter that carries the n-th forwarded value (from 1).
std::string hidden_parameter(size_t n) { return "kovane_xmr_p" + std::to_string(n); }

unsigned COPY_PLANNER::NewCopy(ENGINE_UNIT& unit, SCOPE scope) {
  INSTANCE_COPIES& copies = m_design.instance_copies;
  std::vector<std::string> forwarded;
  for (const VeriIdDef* parameter : scope.first->module->GetParameters())
    if (!parameter->IsTypeParam() && !parameter->IsLocalParam()) forwarded.push_back(parameter->Name());
  if (scope.second != 0)
    for (size_t k = 1; k <= copies.copies[scope.second - 1].forwarded.size(); ++k)
      forwarded.push_back(hidden_parameter(k));
  const unsigned number = unsigned(copies.copies.size()) + 1;
  std::string name;
  for (unsigned n = number;; ++n) {
    name = unit.engine_name + "$x" + std::to_string(n);
    if (!m_design.by_engine_name.count(name)) break;
  }
  m_design.by_engine_name[name] = &unit;
  copies.copies.push_back({&unit, name, std::move(forwarded)});
  copies.numbers[name] = number;
  m_pending.push_back({&unit, number});
  return number;
}

// Whether an instance in a scope may share its unit's netlist with other
// instances: its unit has others, or the scope may be elaborated more than
// once (a copy, whose unit's own text instantiates the same unit there; a
// unit with other instances or with parameters, whose sets of values each
// make a netlist).
bool COPY_PLANNER::Shared(const ENGINE_UNIT& unit, SCOPE scope) {
  return m_instance_count[&unit] > 1 || MayRepeat(scope);
}

bool COPY_PLANNER::MayRepeat(SCOPE scope) {
  if (scope.second != 0 || m_instance_count[scope.first] > 1) return true;
  for (const VeriIdDef* parameter : scope.first->module->GetParameters())
    if (!parameter->IsTypeParam() && !parameter->IsLocalParam()) return true;
  return false;
}

// Follows a way down from a scope, giving the instances on it copies where
// they would share their netlists. On the way from an upward reference's
// root to the referring unit, sharing below one netlist of the root is
// harmless (every sharer reads that root's net); but where the root may be
// elaborated more than once, each of its netlists needs its own way down.
void COPY_PLANNER::Walk(SCOPE scope, const WAY& way) {
  INSTANCE_COPIES& copies = m_design.instance_copies;
  if (way.to_referring && !MayRepeat(scope)) return;
  for (const std::string& name : way.path) {
    const auto& children = Children(*scope.first);
    auto child = children.find(name);
    if (child == children.end()) return;
    ENGINE_UNIT& unit = *child->second;
    auto& instances = copies.instances[scope];
    auto known = instances.find(name);
    unsigned number = 0;
    if (known != instances.end()) {
      number = known->second;
    } else if ((way.to_referring || Shared(unit, scope)) && !has_type_parameters(*unit.module) &&
               copies.copies.size() < kMaxCopies) {
      number = NewCopy(unit, scope);
      copies.instances[scope][name] = number;
    }
    scope = {&unit, number};
  }
}

void COPY_PLANNER::Run() {
  CollectPaths();
  if (m_paths.empty()) return;
  CountInstances();
  for (const auto& unit : m_design.units) m_pending.push_back({unit.get(), 0});
  while (!m_pending.empty()) {
    const SCOPE scope = m_pending.front();
    m_pending.pop_front();
    auto paths = m_paths.find(scope.first);
    if (paths == m_paths.end()) continue;
    for (const WAY& way : paths->second) Walk(scope, way);
  }
}

// One instantiation statement: its module name, parameter values and
// instances, each [from, to) in the tokens.
struct INSTANTIATION {
  size_t attribute = 0, module = 0, parameters_end = 0, end = 0;  // end: past the ';'
  std::vector<std::pair<size_t, size_t>> instances;
};

bool read_instantiation(const ELAB_TOKENS& tokens, size_t at, INSTANTIATION& out) {
  out.attribute = at > 0 && tokens[at - 1].Is(ELAB_ATTRIBUTE) ? at - 1 : at;
  out.module = at;
  size_t p = at + 1;
  if (p + 1 < tokens.size() && tokens[p].Is(VT_HASH) && tokens[p + 1].Is(VT_LPAREN)) p = SkipGroup(tokens, p + 1);
  out.parameters_end = p;
  const size_t semi = FindAtDepth0(tokens, p, VT_SEMI);
  if (semi >= tokens.size()) return false;
  while (p < semi) {
    const size_t comma = std::min(FindAtDepth0(tokens, p, VT_COMMA, semi), semi);
    if (!IsIdentifier(tokens[p])) return false;
    out.instances.emplace_back(p, comma);
    p = comma + 1;
  }
  out.end = semi + 1;
  return !out.instances.empty();
}

// The statement again, one statement per instance, those with copies
// instantiating them.
ELAB_TOKENS rewritten(const ELAB_TOKENS& tokens, const INSTANTIATION& statement,
                      const std::map<std::string, unsigned>& uses, const INSTANCE_COPIES& copies, unsigned dialect) {
  ELAB_TOKENS out;
  for (const auto& [from, to] : statement.instances) {
    out.insert(out.end(), tokens.begin() + long(statement.attribute), tokens.begin() + long(statement.module));
    auto use = uses.find(unescaped(tokens[from].text));
    ELAB_TOKEN module = tokens[statement.module];
    if (use != uses.end() && copies.copies[use->second - 1].unit->engine_name == unescaped(module.text))
      module.text = escaped(copies.copies[use->second - 1].engine_name);
    out.push_back(module);
    out.insert(out.end(), tokens.begin() + long(statement.module + 1), tokens.begin() + long(statement.parameters_end));
    out.insert(out.end(), tokens.begin() + long(from), tokens.begin() + long(to));
    out.push_back(MakeToken(VT_SEMI, ";", tokens[to - 1]));
    if (use == uses.end()) continue;
    std::string defparams;
    const std::vector<std::string>& forwarded = copies.copies[use->second - 1].forwarded;
    for (size_t k = 0; k < forwarded.size(); ++k)
      defparams += "defparam " + tokens[from].text + " ." + hidden_parameter(k + 1) + " = " + forwarded[k] + ";";
    if (!defparams.empty()) {
      ELAB_TOKENS more = MakeTokens(defparams, dialect, tokens[from]);
      out.insert(out.end(), more.begin(), more.end());
    }
  }
  return out;
}

// A copy's text declares the values it takes: at the end of the parameter
// list of its header, or else at the end of its body (either way after the
// parameters that instances may give by position).
void declare_hidden_parameters(const INSTANCE_COPIES::COPY& copy, unsigned dialect, ELAB_TOKENS& tokens) {
  if (copy.forwarded.empty()) return;
  size_t module = 0;
  while (module < tokens.size() && !tokens[module].Is(VK_MODULE) && !tokens[module].Is(VK_MACROMODULE)) ++module;
  if (module + 3 >= tokens.size()) return;
  std::string declarations;
  TOKEN_EDITS edits;
  if (tokens[module + 2].Is(VT_HASH) && tokens[module + 3].Is(VT_LPAREN)) {
    const size_t close = SkipGroup(tokens, module + 3) - 1;
    for (size_t k = 0; k < copy.forwarded.size(); ++k)
      declarations +=
          std::string(k || close > module + 4 ? ", " : "") + "parameter " + hidden_parameter(k + 1) + " = 0";
    edits.Insert(close, MakeTokens(declarations, dialect, tokens[close]));
  } else {
    size_t end = tokens.size();
    while (end > 0 && !tokens[end - 1].Is(VK_ENDMODULE)) --end;
    if (end == 0) return;
    for (size_t k = 0; k < copy.forwarded.size(); ++k) declarations += "parameter " + hidden_parameter(k + 1) + " = 0;";
    edits.Insert(end - 1, MakeTokens(declarations, dialect, tokens[end - 1]));
  }
  edits.Apply(tokens);
}

}  // namespace

unsigned INSTANCE_COPIES::CopyOf(const std::string& engine_name) const {
  auto found = numbers.find(engine_name);
  return found == numbers.end() ? 0 : found->second;
}

void PlanInstanceCopies(ENGINE_DESIGN& design, const UNIT_CHILDREN& children) { COPY_PLANNER(design, children).Run(); }

void UseInstanceCopies(const ENGINE_DESIGN& design, const ENGINE_UNIT& unit, unsigned copy, ELAB_TOKENS& tokens) {
  const INSTANCE_COPIES& copies = design.instance_copies;
  const unsigned dialect = unit.module->Dialect();
  if (copy) declare_hidden_parameters(copies.copies[copy - 1], dialect, tokens);
  auto scope = copies.instances.find({&unit, copy});
  if (scope == copies.instances.end()) return;
  std::set<std::string> modules;  // the engine names the copied instances' units go by
  for (const auto& [name, number] : scope->second) modules.insert(copies.copies[number - 1].unit->engine_name);
  TOKEN_EDITS edits;
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (!IsIdentifier(tokens[i]) || !modules.count(unescaped(tokens[i].text))) continue;
    if (i > 0 && (tokens[i - 1].Is(VT_DOT) || tokens[i - 1].Is(VT_SCOPE))) continue;
    INSTANTIATION statement;
    if (!read_instantiation(tokens, i, statement)) continue;
    const bool uses_copy = std::any_of(statement.instances.begin(), statement.instances.end(), [&](const auto& range) {
      return scope->second.count(unescaped(tokens[range.first].text)) != 0;
    });
    if (uses_copy)
      edits.Replace(statement.attribute, statement.end, rewritten(tokens, statement, scope->second, copies, dialect));
    i = statement.end - 1;
  }
  edits.Apply(tokens);
}

}  // namespace Verific
