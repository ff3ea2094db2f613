#include "verific/elaborate/CrossReferences.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_set>
#include <utility>

#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/ModuleImport.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/VeriModule.h"

namespace Verific {

namespace {

// Words that open a declaration of a net or variable, with the width of the
// integral types that have one of their own.
struct DECLARATION_WORD {
  const char* word;
  unsigned width;  // 0: the packed dimensions say
};
constexpr DECLARATION_WORD kDeclarationWords[] = {
    {"input", 0},  {"output", 0}, {"inout", 0},    {"wire", 0},    {"reg", 0},      {"logic", 0},
    {"bit", 0},    {"tri", 0},    {"tri0", 0},     {"tri1", 0},    {"wand", 0},     {"wor", 0},
    {"uwire", 0},  {"var", 0},    {"signed", 0},   {"unsigned", 0}, {"supply0", 0}, {"supply1", 0},
    {"integer", 32}, {"int", 32}, {"shortint", 16}, {"longint", 64}, {"byte", 8},
};

const DECLARATION_WORD* declaration_word(const ELAB_TOKEN& token) {
  if (!IsVeriKeyword(token.kind)) return nullptr;
  for (const DECLARATION_WORD& word : kDeclarationWords)
    if (token.text == word.word) return &word;
  return nullptr;
}

// How a unit declares a name.
struct DECLARATION {
  bool found = false;
  size_t start = 0;                  // the declaration's first word
  std::vector<std::string> packed;   // "[7:0]" each
  unsigned integral = 0;             // integer, int, ...: their width
  bool is_signed = false;
  bool unpacked = false;
};

// Skips an initial value up to the next ',' ';' or closing bracket at depth 0.
size_t skip_value(const ELAB_TOKENS& tokens, size_t at) {
  while (at < tokens.size() && !tokens[at].Is(VT_COMMA) && !tokens[at].Is(VT_SEMI) && !tokens[at].Is(VT_RPAREN)) {
    const unsigned kind = tokens[at].kind;
    at = (kind == VT_LPAREN || kind == VT_LBRACKET || kind == VT_LBRACE || kind == VT_APOS_LBRACE) ? SkipGroup(tokens, at)
                                                                                                 : at + 1;
  }
  return at;
}

DECLARATION find_declaration(const ELAB_TOKENS& tokens, const std::string& name) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!declaration_word(tokens[i]) || (i > 0 && declaration_word(tokens[i - 1]))) continue;
    if (i + 1 < tokens.size() && tokens[i + 1].Is(VT_APOSTROPHE)) continue;  // a cast
    DECLARATION declaration;
    declaration.start = i;
    size_t j = i;
    for (; j < tokens.size(); ++j) {
      const DECLARATION_WORD* word = declaration_word(tokens[j]);
      if (!word) break;
      if (word->width) declaration.integral = word->width;
      declaration.is_signed |= tokens[j].text == "signed" || (word->width && tokens[j].text != "unsigned");
    }
    if (declaration.integral && declaration.is_signed)
      for (size_t k = i; k < j; ++k) declaration.is_signed &= tokens[k].text != "unsigned";
    while (j < tokens.size() && tokens[j].Is(VT_LBRACKET)) {
      const size_t end = SkipGroup(tokens, j);
      declaration.packed.push_back(JoinText(tokens, j, end));
      j = end;
    }
    while (j < tokens.size() && IsIdentifier(tokens[j])) {
      const bool match = tokens[j].text == name;
      ++j;
      declaration.unpacked = j < tokens.size() && tokens[j].Is(VT_LBRACKET);
      if (match) {
        declaration.found = true;
        return declaration;
      }
      while (j < tokens.size() && tokens[j].Is(VT_LBRACKET)) j = SkipGroup(tokens, j);
      if (j < tokens.size() && tokens[j].Is(VT_ASSIGN_OP)) j = skip_value(tokens, j + 1);
      if (j + 1 >= tokens.size() || !tokens[j].Is(VT_COMMA)) break;
      ++j;
    }
  }
  return {};
}

// A reference's text as one writes it: no blanks but after an escaped name.
std::string written_text(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  std::string text;
  for (size_t k = from; k < to; ++k) text += tokens[k].text + (tokens[k].text[0] == '\\' ? " " : "");
  return text;
}

std::string printed(const VeriExpression* expression) {
  std::string text;
  if (expression) expression->Print(text);
  return text;
}

// One step of a path: a unit, and how the step above instantiated it.
struct SCOPE {
  const VeriModule* module = nullptr;
  const VeriModuleInstantiation* instantiation = nullptr;
};

// Writes a text of scope `level` in the terms of scope 0: each parameter of
// a deeper scope becomes the value its instance gives it, or its default.
class PARAMETER_SCOPES {
 public:
  explicit PARAMETER_SCOPES(const std::vector<SCOPE>& scopes) : m_scopes(scopes) {}

  std::string InScope(const std::string& text, size_t level, unsigned depth = 0) const {
    if (level == 0 || depth > 32) return text;
    const VeriModule& module = *m_scopes[level].module;
    ELAB_TOKENS tokens = ReadTextTokens(text, module.Dialect(), 0);
    for (ELAB_TOKEN& token : tokens)
      if (token.Is(VT_IDENTIFIER) && module.FindParameter(token.text.c_str()))
        token.text = "(" + ValueOf(token.text, level, depth + 1) + ")";
    return JoinText(tokens, 0, tokens.size());
  }

 private:
  std::string ValueOf(const std::string& name, size_t level, unsigned depth) const {
    const VeriModule& module = *m_scopes[level].module;
    const VeriIdDef* parameter = module.FindParameter(name.c_str());
    if (const VeriModuleInstantiation* instantiation = m_scopes[level].instantiation; !parameter->IsLocalParam()) {
      const Array<VeriPortConnect*>& values = instantiation->ParamValues();
      const Array<VeriIdDef*>& declared = module.GetParameters();
      for (size_t k = 0; k < values.Size(); ++k) {
        const VeriPortConnect& value = *values[k];
        const bool named = !value.FormalName().empty();
        if (!value.Actual() || (named ? value.FormalName() != name : k >= declared.Size() || name != declared[k]->Name()))
          continue;
        return InScope(printed(value.Actual()), level - 1, depth);
      }
    }
    return InScope(printed(parameter->InitialValue()), level, depth);
  }

  const std::vector<SCOPE>& m_scopes;
};

class REFERENCE_FINDER {
 public:
  REFERENCE_FINDER(ENGINE_DESIGN& design, const std::function<VeriModule*(const std::string&, const VeriModule&)>& resolve)
      : m_design(design), m_resolve(resolve) {}
  bool Run();

 private:
  struct INSTANCE {
    const VeriModuleInstantiation* instantiation;
    const VeriModule* module;
  };
  const ELAB_TOKENS& Tokens(const VeriModule& module);
  const std::unordered_map<std::string, INSTANCE>& Instances(const VeriModule& module);
  const VeriModule* Ancestor(const VeriModule& module, const std::string& name);
  bool Find(const ENGINE_UNIT& unit);
  bool Resolve(const ELAB_TOKENS& tokens, size_t at, std::vector<SCOPE> scopes, size_t first,
               CROSS_REFERENCE& reference);
  std::string Dimensions(const DECLARATION& declaration, const std::vector<SCOPE>& scopes, bool upward);
  struct CHAIN {
    std::vector<SCOPE> scopes;  // from a top down to the root
    std::string path;           // its instance names, "top.u1.u2"
  };
  void ChainsTo(const VeriModule& module, std::vector<SCOPE>& below, const std::string& path,
                std::vector<CHAIN>& chains) const;
  PARAMETER_VALUES TopValues(const VeriModule& top) const;
  bool UpwardDimensions(const DECLARATION& declaration, const std::vector<SCOPE>& scopes,
                        std::vector<std::string>& dimensions);
  bool Fail(const CROSS_REFERENCE& reference, const std::string& why) const;
  void Add(const ENGINE_UNIT& unit, const ELAB_TOKENS& tokens, CROSS_REFERENCE reference);
  std::map<std::string, ENGINE_UNIT*> Children(const ENGINE_UNIT& unit);

  ENGINE_DESIGN& m_design;
  const std::function<VeriModule*(const std::string&, const VeriModule&)>& m_resolve;
  std::unordered_map<const VeriModule*, ELAB_TOKENS> m_tokens;
  std::unordered_map<const VeriModule*, std::unordered_map<std::string, INSTANCE>> m_instances;
  std::unordered_map<const VeriModule*, std::vector<const VeriModule*>> m_parents;
  // By unit: the instances of it, as (parent, instantiation, instance name).
  struct PARENT_EDGE {
    const VeriModule* parent;
    const VeriModuleInstantiation* instantiation;
    std::string instance;
  };
  std::unordered_map<const VeriModule*, std::vector<PARENT_EDGE>> m_parent_edges;
  std::string m_width_problem;  // why the last upward width could not be settled
  std::unordered_map<const VeriModule*, ENGINE_UNIT*> m_unit_of;
  // By referring unit: each reference's wire index by its text, and whether
  // a process writes it.
  std::unordered_map<const ENGINE_UNIT*, std::unordered_map<std::string, size_t>> m_wires;
  std::unordered_map<const ENGINE_UNIT*, std::vector<bool>> m_procedural;
};

const ELAB_TOKENS& REFERENCE_FINDER::Tokens(const VeriModule& module) {
  auto found = m_tokens.find(&module);
  if (found != m_tokens.end()) return found->second;
  ELAB_TOKENS& tokens = m_tokens[&module];
  if (module.ElabText()) ReadUnitTokens(*module.ElabText(), module.Dialect(), tokens);
  return tokens;
}

// The instances of units the design defines (interfaces are no instances).
const std::unordered_map<std::string, REFERENCE_FINDER::INSTANCE>& REFERENCE_FINDER::Instances(const VeriModule& module) {
  auto found = m_instances.find(&module);
  if (found != m_instances.end()) return found->second;
  auto& instances = m_instances[&module];
  for (const VeriModuleInstantiation* instantiation : module.Instantiations()) {
    const VeriModule* unit = instantiation->IsGatePrimitive() ? nullptr : m_resolve(instantiation->ModuleName(), module);
    if (!unit || unit->IsInterface()) continue;
    for (const VeriInstance* instance : instantiation->Instances())
      if (*instance->Name()) instances.emplace(instance->Name(), INSTANCE{instantiation, unit});
  }
  return instances;
}

// The unit of that name among this one and those that instantiate it, at
// any depth above it.
const VeriModule* REFERENCE_FINDER::Ancestor(const VeriModule& module, const std::string& name) {
  if (name == module.ModuleName()) return &module;
  std::unordered_set<const VeriModule*> seen{&module};
  std::deque<const VeriModule*> queue{&module};
  while (!queue.empty()) {
    const VeriModule* current = queue.front();
    queue.pop_front();
    for (const VeriModule* parent : m_parents[current]) {
      if (name == parent->ModuleName()) return parent;
      if (seen.insert(parent).second) queue.push_back(parent);
    }
  }
  return nullptr;
}

bool REFERENCE_FINDER::Fail(const CROSS_REFERENCE& reference, const std::string& why) const {
  MessageHandler::Error("VERI-9230", reference.linefile, reference.text.c_str(), why.c_str());
  return false;
}

// The dimensions of the kit's wire: the net's own, in the referring unit's
// terms (downward), or folded with the ancestor's own values (upward). Several
// packed dimensions become one of their total width.
std::string REFERENCE_FINDER::Dimensions(const DECLARATION& declaration, const std::vector<SCOPE>& scopes,
                                         bool upward) {
  if (declaration.packed.empty())
    return declaration.integral ? "[" + std::to_string(declaration.integral - 1) + ":0]" : std::string();
  std::vector<std::string> dimensions;
  if (upward) {
    if (!UpwardDimensions(declaration, scopes, dimensions)) return {};
  } else {
    PARAMETER_SCOPES parameters(scopes);
    for (const std::string& dimension : declaration.packed)
      dimensions.push_back(parameters.InScope(dimension, scopes.size() - 1));
  }
  if (dimensions.size() == 1) return dimensions[0];
  std::string width = "1";
  for (const std::string& dimension : dimensions) {
    const std::string inner = dimension.substr(1, dimension.size() - 2);
    const size_t colon = inner.find(':');
    if (colon == std::string::npos) return {};
    const std::string left = "(" + inner.substr(0, colon) + ")", right = "(" + inner.substr(colon + 1) + ")";
    width += "*(" + left + ">=" + right + "?" + left + "-" + right + "+1:" + right + "-" + left + "+1)";
  }
  return "[(" + width + ")-1:0]";
}

// At most this many ways down to an ancestor are followed for its width.
constexpr size_t kMaxChains = 64;

// The ways from the tops down to `module`; `below` holds the scopes under
// it, bottom first, the first of them waiting for the instantiation that
// makes it.
void REFERENCE_FINDER::ChainsTo(const VeriModule& module, std::vector<SCOPE>& below, const std::string& path,
                                std::vector<CHAIN>& chains) const {
  if (chains.size() >= kMaxChains || below.size() > 256) return;
  const bool top = std::any_of(m_design.tops.begin(), m_design.tops.end(),
                               [&](const ENGINE_TOP& t) { return t.unit->module == &module; });
  if (top) {
    CHAIN chain{{below.rbegin(), below.rend()}, std::string(module.ModuleName()) + path};
    chain.scopes.insert(chain.scopes.begin(), SCOPE{&module, nullptr});
    chains.push_back(std::move(chain));
  }
  auto edges = m_parent_edges.find(&module);
  if (edges == m_parent_edges.end()) return;
  for (const PARENT_EDGE& edge : edges->second) {
    below.push_back({&module, edge.instantiation});
    ChainsTo(*edge.parent, below, "." + edge.instance + path, chains);
    below.pop_back();
  }
}

// A top's parameter values: its defaults with the overrides it is given.
PARAMETER_VALUES REFERENCE_FINDER::TopValues(const VeriModule& top) const {
  PARAMETER_VALUES values;
  for (const VeriIdDef* parameter : top.AllParameters()) {
    long long value = 0;
    if (EvaluateInteger(printed(parameter->InitialValue()), &values, value)) values[parameter->Name()] = std::to_string(value);
  }
  for (const ENGINE_TOP& entry : m_design.tops)
    if (entry.unit->module == &top)
      for (const auto& [name, text] : entry.overrides) {
        long long value = 0;
        if (EvaluateInteger(text, nullptr, value)) values[name] = std::to_string(value);
      }
  return values;
}

// Upward, the net's dimensions are those of the ancestor's instances: each
// way from a top down to the ancestor gives its values; all ways must agree
// (the referring netlist has one wire), else the reference is refused.
bool REFERENCE_FINDER::UpwardDimensions(const DECLARATION& declaration, const std::vector<SCOPE>& scopes,
                                        std::vector<std::string>& dimensions) {
  std::vector<SCOPE> below;
  std::vector<CHAIN> chains;
  ChainsTo(*scopes.front().module, below, "", chains);
  if (chains.empty()) chains.push_back({{SCOPE{scopes.front().module, nullptr}}, scopes.front().module->ModuleName()});
  std::sort(chains.begin(), chains.end(), [](const CHAIN& a, const CHAIN& b) { return a.path < b.path; });
  std::string first_path;
  for (const CHAIN& chain : chains) {
    std::vector<SCOPE> full = chain.scopes;
    full.insert(full.end(), scopes.begin() + 1, scopes.end());
    const PARAMETER_SCOPES parameters(full);
    PARAMETER_VALUES values = TopValues(*full.front().module);
    std::vector<std::string> evaluated;
    for (const std::string& dimension : declaration.packed) {
      std::vector<std::pair<int, int>> bounds;
      if (!EvaluateDimensions(parameters.InScope(dimension, full.size() - 1), &values, bounds) || bounds.size() != 1)
        return false;
      evaluated.push_back("[" + std::to_string(bounds[0].first) + ":" + std::to_string(bounds[0].second) + "]");
    }
    if (first_path.empty()) {
      dimensions = evaluated;
      first_path = chain.path;
    } else if (evaluated != dimensions) {
      std::string one, other;
      for (const std::string& d : dimensions) one += d;
      for (const std::string& d : evaluated) other += d;
      m_width_problem = "its net is " + one + " in '" + first_path + "' but " + other + " in '" + chain.path + "'";
      return false;
    }
  }
  return true;
}

// Follows the path of a reference from scopes.back(), its first instance
// name at `first`.
bool REFERENCE_FINDER::Resolve(const ELAB_TOKENS& tokens, size_t at, std::vector<SCOPE> scopes, size_t first,
                               CROSS_REFERENCE& reference) {
  size_t p = first;
  for (;;) {
    const std::string& name = tokens[p].text;
    const VeriModule& scope = *scopes.back().module;
    const auto& instances = Instances(scope);
    auto instance = instances.find(name);
    const bool more = p + 2 < tokens.size() && tokens[p + 1].Is(VT_DOT) && IsIdentifier(tokens[p + 2]);
    if (instance != instances.end() && p + 1 < tokens.size() && tokens[p + 1].Is(VT_LBRACKET)) {
      reference.to = SkipGroup(tokens, p + 1);
      while (reference.to + 1 < tokens.size() && tokens[reference.to].Is(VT_DOT) && IsIdentifier(tokens[reference.to + 1]))
        reference.to += 2;
      reference.text = written_text(tokens, at, reference.to);
      return Fail(reference, "the path goes through an indexed scope '" + name + "'");
    }
    if (instance != instances.end() && more) {
      reference.path.push_back(name);
      scopes.push_back({instance->second.module, instance->second.instantiation});
      p += 2;
      continue;
    }
    reference.to = p + 1;
    while (reference.to + 1 < tokens.size() && tokens[reference.to].Is(VT_DOT) && IsIdentifier(tokens[reference.to + 1]))
      reference.to += 2;
    reference.text = written_text(tokens, at, reference.to);
    if (more) return Fail(reference, "module '" + std::string(scope.ModuleName()) + "' has no instance '" + name + "'");
    const DECLARATION declaration = find_declaration(Tokens(scope), name);
    if (!declaration.found)
      return Fail(reference, "module '" + std::string(scope.ModuleName()) + "' declares no net '" + name + "'");
    if (declaration.unpacked) {
      MessageHandler::Error("VERI-9210", reference.linefile, reference.text.c_str());
      return false;
    }
    const std::string dimensions = Dimensions(declaration, scopes, reference.upward);
    if (!declaration.packed.empty() && dimensions.empty())
      return Fail(reference, m_width_problem.empty() ? "the width of '" + name + "' is not constant"
                                                     : std::exchange(m_width_problem, std::string()));
    auto owner = std::find_if(m_design.units.begin(), m_design.units.end(),
                              [&](const auto& u) { return u->module == &scope; });
    reference.owner = owner->get();
    reference.net = name;
    reference.declaration = std::string(declaration.is_signed ? "signed " : "") + dimensions;
    return true;
  }
}

bool REFERENCE_FINDER::Find(const ENGINE_UNIT& unit) {
  const VeriModule& module = *unit.module;
  const ELAB_TOKENS& tokens = Tokens(module);
  const auto& instances = Instances(module);
  bool ok = true;
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (!tokens[i].Is(VT_IDENTIFIER) || (i > 0 && (tokens[i - 1].Is(VT_DOT) || tokens[i - 1].Is(VT_SCOPE)))) continue;
    const size_t after = tokens[i + 1].Is(VT_LBRACKET) && instances.count(tokens[i].text) ? SkipGroup(tokens, i + 1) : i + 1;
    if (after + 1 >= tokens.size() || !tokens[after].Is(VT_DOT) || !IsIdentifier(tokens[after + 1])) continue;
    CROSS_REFERENCE reference;
    reference.from = i;
    reference.linefile = tokens[i].linefile;
    bool resolved = false;
    if (instances.count(tokens[i].text)) {
      resolved = Resolve(tokens, i, {{&module, nullptr}}, i, reference);
    } else if (const VeriModule* root = Ancestor(module, tokens[i].text);
               root && !find_declaration(tokens, tokens[i].text).found) {
      reference.upward = true;
      reference.root = root->ModuleName();
      resolved = Resolve(tokens, i, {{root, nullptr}}, i + 2, reference);
    } else {
      continue;  // a member of a structure or interface: the engine's
    }
    ok &= resolved;
    if (resolved) Add(unit, tokens, std::move(reference));
    i = reference.to ? reference.to - 1 : i;
  }
  return ok;
}

// Every occurrence of one reference in a unit shares one wire, so that a
// process writing it in several places drives one net.
void REFERENCE_FINDER::Add(const ENGINE_UNIT& unit, const ELAB_TOKENS& tokens, CROSS_REFERENCE reference) {
  CROSS_REFERENCE_TABLE& table = m_design.cross_references;
  size_t after = reference.to;
  while (after < tokens.size() && tokens[after].Is(VT_LBRACKET)) after = SkipGroup(tokens, after);
  reference.written = after < tokens.size() && (tokens[after].Is(VT_ASSIGN_OP) || tokens[after].Is(VT_LE));
  const bool procedural = reference.written && !(reference.from > 0 && tokens[reference.from - 1].Is(VK_ASSIGN));
  table.targets[reference.owner][reference.net] |= reference.written;
  auto& wires = m_wires[&unit];
  auto known = wires.find(reference.text);
  if (known == wires.end()) {
    const size_t index = table.declarations[&unit].size();
    known = wires.emplace(reference.text, index).first;
    table.declarations[&unit].push_back(std::string());
    m_procedural[&unit].push_back(false);
  }
  const size_t index = known->second;
  reference.wire = kCrossReferenceWire + std::to_string(index + 1);
  m_procedural[&unit][index] = m_procedural[&unit][index] || procedural;
  // A wire written by a process is a variable to the engine.
  table.declarations[&unit][index] = std::string("(* keep *) ") + (m_procedural[&unit][index] ? "reg " : "wire ") +
                                     reference.declaration + " " + reference.wire + ";";
  table.by_unit[&unit].push_back(std::move(reference));
}

bool REFERENCE_FINDER::Run() {
  for (const auto& unit : m_design.units)
    for (const auto& [name, instance] : Instances(*unit->module)) {
      m_parents[instance.module].push_back(unit->module);
      m_parent_edges[instance.module].push_back({unit->module, instance.instantiation, name});
    }
  bool ok = true;
  for (const auto& unit : m_design.units)
    if (!unit->module->IsPackage() && unit->module->ElabText()) ok &= Find(*unit);
  if (ok) PlanInstanceCopies(m_design, [this](const ENGINE_UNIT& unit) { return Children(unit); });
  return ok;
}

std::map<std::string, ENGINE_UNIT*> REFERENCE_FINDER::Children(const ENGINE_UNIT& unit) {
  if (m_unit_of.empty())
    for (const auto& u : m_design.units) m_unit_of.emplace(u->module, u.get());
  std::map<std::string, ENGINE_UNIT*> children;
  for (const auto& [name, instance] : Instances(*unit.module)) {
    auto child = m_unit_of.find(instance.module);
    if (child != m_unit_of.end()) children.emplace(name, child->second);
  }
  return children;
}

// The module header's closing ';'.
size_t header_end(const ELAB_TOKENS& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].Is(VK_MODULE) || tokens[i].Is(VK_MACROMODULE)) return FindAtDepth0(tokens, i, VT_SEMI);
  return tokens.size();
}

void bind_error(const CROSS_REFERENCE& reference, const std::string& why) {
  MessageHandler::Error("VERI-9230", reference.linefile, reference.text.c_str(), why.c_str());
}

// The netlist a reference starts from: the referring one, or the nearest
// netlist of the root's unit above it. Where the referring netlist sits
// below several netlists of the root, one wire cannot stand for all of them:
// none (several set).
Netlist* start_of(const CROSS_REFERENCE& reference, Netlist* referring, bool& several) {
  several = false;
  if (!reference.upward) return referring;
  std::unordered_set<Netlist*> seen{referring};
  std::deque<Netlist*> queue{referring};
  Netlist* found = nullptr;
  while (!queue.empty()) {
    Netlist* current = queue.front();
    queue.pop_front();
    for (Instance* instance : current->ReferencingInstances()) {
      Netlist* parent = instance->Owner();
      if (!parent || !seen.insert(parent).second) continue;
      const char* cell = parent->AttributeValue(" cell_name");
      if (!cell || reference.root != cell) {
        queue.push_back(parent);
      } else if (found) {
        several = true;
        return nullptr;
      } else {
        found = parent;
      }
    }
  }
  return found;
}

// Moves every connection of `from` onto `to`; a net already bound to
// another (a reference that names a net standing for a reference) is
// followed to where its connections went.
void move_connections(Net* from, Net* to, std::unordered_map<Net*, Net*>& moved) {
  for (auto next = moved.find(to); next != moved.end(); next = moved.find(to)) to = next->second;
  if (from == to) return;
  for (PortRef* pin : from->PortRefs()) to->AttachInstancePort(pin->GetInst(), pin->GetPort());
  for (Port* port : from->Ports()) to->AttachNetlistPort(port);
  moved[from] = to;
}

}  // namespace

bool FindCrossReferences(ENGINE_DESIGN& design,
                         const std::function<VeriModule*(const std::string&, const VeriModule&)>& resolve) {
  return REFERENCE_FINDER(design, resolve).Run();
}

void RewriteCrossReferences(const ENGINE_DESIGN& design, const ENGINE_UNIT& unit, ELAB_TOKENS& tokens) {
  const CROSS_REFERENCE_TABLE& table = design.cross_references;
  TOKEN_EDITS edits;
  auto references = table.by_unit.find(&unit);
  const size_t header = header_end(tokens);
  if (references != table.by_unit.end() && header < tokens.size()) {
    std::string declarations;
    for (const std::string& declaration : table.declarations.at(&unit)) declarations += declaration;
    edits.Insert(header + 1, MakeTokens(declarations, unit.module->Dialect(), tokens[header]));
    for (const CROSS_REFERENCE& reference : references->second)
      edits.Replace(reference.from, reference.to, {MakeToken(VT_IDENTIFIER, reference.wire, tokens[reference.from])});
  }
  auto targets = table.targets.find(&unit);
  if (targets != table.targets.end())
    for (const auto& [net, written] : targets->second) {
      const DECLARATION declaration = find_declaration(tokens, net);
      if (declaration.found) edits.Insert(declaration.start, {MakeToken(ELAB_ATTRIBUTE, "(* keep *)", tokens[declaration.start])});
    }
  edits.Apply(tokens);
}

bool IsCrossReferenceDriven(const ENGINE_DESIGN& design, const nlohmann::json& netlist, const std::string& module,
                            const std::string& wire) {
  const nlohmann::json& body = Member(Member(netlist, "modules"), module);
  const nlohmann::json& names = Member(body, "netnames");
  std::unordered_set<long long> bits;
  for (const nlohmann::json& bit : Member(Member(names, wire), "bits"))
    if (bit.is_number_integer()) bits.insert(bit.get<long long>());
  const nlohmann::json& hdlname = Member(Member(body, "attributes"), "hdlname");
  std::string unit_name = hdlname.is_string() ? hdlname.get<std::string>() : module;
  if (!unit_name.empty() && unit_name[0] == '\\') unit_name.erase(0, 1);
  const ENGINE_UNIT* unit = design.Find(unit_name);
  auto targets = unit ? design.cross_references.targets.find(unit) : design.cross_references.targets.end();
  for (const auto& [name, entry] : names.items()) {
    const bool stands_for = IsCrossReferenceWire(name);
    const bool written = targets != design.cross_references.targets.end() && targets->second.count(name) &&
                         targets->second.at(name);
    if (stands_for || written)
      for (const nlohmann::json& bit : Member(entry, "bits"))
        if (bit.is_number_integer() && bits.count(bit.get<long long>())) return true;
  }
  return false;
}

void RecordCrossReferenceNets(const ENGINE_DESIGN& design, IMPORTED_MODULE& module,
                              const std::function<std::vector<Net*>(const nlohmann::json&)>& bits) {
  if (!module.unit) return;
  const CROSS_REFERENCE_TABLE& table = design.cross_references;
  std::unordered_set<std::string> wanted;
  if (auto references = table.by_unit.find(module.unit); references != table.by_unit.end())
    for (const CROSS_REFERENCE& reference : references->second) wanted.insert(reference.wire);
  if (auto targets = table.targets.find(module.unit); targets != table.targets.end())
    for (const auto& [net, written] : targets->second) wanted.insert(net);
  if (wanted.empty()) return;
  for (const auto& [name, entry] : Member(*module.body, "netnames").items())
    if (wanted.count(name)) module.cross_reference_nets[name] = bits(Member(entry, "bits"));
}

void BindCrossReferences(IMPORT_CONTEXT& context) {
  std::unordered_map<Netlist*, IMPORTED_MODULE*> by_netlist;
  for (auto& [name, module] : context.modules)
    if (module.netlist) by_netlist[module.netlist] = &module;
  std::unordered_map<Net*, Net*> moved;
  for (Netlist* netlist : context.order) {
    auto module = by_netlist.find(netlist);
    if (module == by_netlist.end()) continue;
    auto references = context.design.cross_references.by_unit.find(module->second->unit);
    if (references == context.design.cross_references.by_unit.end()) continue;
    std::unordered_set<std::string> bound;
    for (const CROSS_REFERENCE& reference : references->second) {
      if (!bound.insert(reference.wire).second) continue;
      bool several = false;
      Netlist* owner = start_of(reference, netlist, several);
      if (!owner) {
        bind_error(reference, several ? "it sits below more than one netlist of '" + reference.root + "'"
                                      : "no instance of '" + reference.root + "' holds it");
        continue;
      }
      bool shared = false;
      for (const std::string& name : reference.path) {
        Instance* instance = owner->FindInstance(name.c_str());
        owner = instance ? instance->View() : nullptr;
        if (!owner) break;
        shared |= owner->NumOfRefs() > 1;
      }
      auto target = owner ? by_netlist.find(owner) : by_netlist.end();
      if (target == by_netlist.end()) {
        bind_error(reference, "its path ends in no module of the design");
        continue;
      }
      if (shared) {
        bind_error(reference, "it reaches into a netlist that is instantiated more than once");
        continue;
      }
      const NETS& wire = module->second->cross_reference_nets[reference.wire];
      const NETS& net = target->second->cross_reference_nets[reference.net];
      if (wire.size() != net.size() || wire.empty()) {
        MessageHandler::Error("VERI-9231", reference.linefile, reference.text.c_str(), int(wire.size()),
                              int(net.size()));
        continue;
      }
      for (size_t k = 0; k < wire.size(); ++k) move_connections(wire[k], net[k], moved);
    }
  }
}

}  // namespace Verific
