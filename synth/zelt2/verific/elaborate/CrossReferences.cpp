#include "verific/elaborate/CrossReferences.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/elaborate/ConstEval.h"
#include "verific/elaborate/CrossReferenceScopes.h"
#include "verific/elaborate/EngineDesign.h"
#include "verific/elaborate/LoweringPasses.h"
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
  unsigned unpacked_dimensions = 0;
  ELAB_TOKENS type;  // a declaration by a named or struct type: the type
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

// Where a declaration may start: a declaration word after none, no cast.
bool declaration_start(const ELAB_TOKENS& tokens, size_t i) {
  if (!declaration_word(tokens[i]) || (i > 0 && declaration_word(tokens[i - 1]))) return false;
  return !(i + 1 < tokens.size() && tokens[i + 1].Is(VT_APOSTROPHE));  // a cast
}

// The declaration starting at i of the name (found: false when it declares
// no such name); with an empty name, each name it declares goes to names.
DECLARATION declaration_at(const ELAB_TOKENS& tokens, size_t i, const std::string& name,
                           std::vector<std::string>* names = nullptr) {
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
    if (names) names->push_back(tokens[j].text);
    const bool match = !names && tokens[j].text == name;
    ++j;
    declaration.unpacked = j < tokens.size() && tokens[j].Is(VT_LBRACKET);
    if (match) {
      declaration.found = true;
      for (size_t k = j; k < tokens.size() && tokens[k].Is(VT_LBRACKET); k = SkipGroup(tokens, k))
        ++declaration.unpacked_dimensions;
      return declaration;
    }
    while (j < tokens.size() && tokens[j].Is(VT_LBRACKET)) j = SkipGroup(tokens, j);
    if (j < tokens.size() && tokens[j].Is(VT_ASSIGN_OP)) j = skip_value(tokens, j + 1);
    if (j + 1 >= tokens.size() || !tokens[j].Is(VT_COMMA)) break;
    ++j;
  }
  return {};
}

// Where each name is declared (by declaration_at), in text order.
using DECLARATION_STARTS = std::unordered_map<std::string, std::vector<size_t>>;

DECLARATION_STARTS declaration_starts(const ELAB_TOKENS& tokens) {
  DECLARATION_STARTS starts;
  std::vector<std::string> names;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!declaration_start(tokens, i)) continue;
    names.clear();
    declaration_at(tokens, i, std::string(), &names);
    for (const std::string& name : names) {
      std::vector<size_t>& at = starts[name];
      if (at.empty() || at.back() != i) at.push_back(i);
    }
  }
  return starts;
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
      if (token.Is(VT_IDENTIFIER) && module.FindParameter(token.text.c_str())) {
        if (m_substituted.empty()) m_substituted = token.text;
        token.text = "(" + ValueOf(token.text, level, depth + 1) + ")";
      }
    return JoinText(tokens, 0, tokens.size());
  }
  // The first parameter of a deeper scope a text needed; empty when none.
  const std::string& Substituted() const { return m_substituted; }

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
  mutable std::string m_substituted;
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

  // Where a path stands inside a unit: a generate scope, the engine's name
  // prefix of its objects ("g[1]."), the loop variables' values on the way.
  struct PLACE {
    size_t scope = 0;
    std::string prefix;
    PARAMETER_VALUES genvars;
  };
  bool Resolve(const ELAB_TOKENS& tokens, size_t at, std::vector<SCOPE> scopes, size_t first,
               CROSS_REFERENCE& reference, const PLACE* start = nullptr);
  const UNIT_SCOPES& Scopes(const VeriModule& module);
  bool ScopedInstance(const VeriModule& module, size_t scope, const std::string& name, INSTANCE& found,
                      const VeriInstance*& instance);
  bool ConstantIndex(const ELAB_TOKENS& tokens, size_t open, long long& value);
  bool Overridden(const VeriModule& module);
  static std::string DefparamProblem(const char* what, const std::string& parameter);
  std::string IndexProblem(const std::string& what);
  void Span(const ELAB_TOKENS& tokens, size_t at, size_t from, CROSS_REFERENCE& reference) const;
  DECLARATION Declaration(const VeriModule& module, size_t scope, const std::string& name);
  bool DeclaresSubroutine(const VeriModule& module, const std::string& name);
  TYPE_WIDTHS Widths(const VeriModule& module);
  const TYPEDEFS& Typedefs(const VeriModule& module);
  bool Target(const ELAB_TOKENS& tokens, size_t at, size_t p, const std::vector<SCOPE>& scopes, const PLACE& place,
              CROSS_REFERENCE& reference);
  bool MemberSelect(const ELAB_TOKENS& tokens, size_t& q, const DECLARATION& declaration,
                    const std::vector<SCOPE>& scopes, const PLACE& place, CROSS_REFERENCE& reference);
  bool MemoryWord(const ELAB_TOKENS& tokens, size_t& q, const DECLARATION& declaration, const std::vector<SCOPE>& scopes,
                  const PLACE& place, CROSS_REFERENCE& reference);
  bool EnterScope(const ELAB_TOKENS& tokens, size_t at, size_t p, size_t child, PLACE& place,
                  CROSS_REFERENCE& reference);
  const VeriModule* TopNamed(const std::string& name) const;
  bool CrossesInstance(const VeriModule& module, const ELAB_TOKENS& tokens, size_t i, size_t scope);
  size_t StartScope(const VeriModule& module, const ELAB_TOKENS& tokens, size_t i);
  bool StartPlace(const VeriModule& module, size_t scope, PLACE& place, std::string& loop);
  bool DeclaredAround(const VeriModule& module, const ELAB_TOKENS& tokens, size_t i);

  ENGINE_DESIGN& m_design;
  const std::function<VeriModule*(const std::string&, const VeriModule&)>& m_resolve;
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
  std::unordered_map<const VeriModule*, std::unique_ptr<UNIT_SCOPES>> m_scopes;
  std::unordered_map<const VeriModule*, TYPEDEFS> m_typedefs;
  std::unordered_map<const VeriModule*, std::unordered_map<std::string, std::vector<size_t>>> m_instance_names;
  // By unit: its instances of each name, in the order of its instantiations.
  using NAMED_INSTANCES = std::vector<std::pair<const VeriModuleInstantiation*, const VeriInstance*>>;
  std::unordered_map<const VeriModule*, std::unordered_map<std::string_view, NAMED_INSTANCES>> m_instances_by_name;
  std::unordered_map<const VeriModule*, DECLARATION_STARTS> m_declarations;
  std::unordered_map<const VeriModule*, std::unordered_set<std::string>> m_subroutine_names;
  const VeriModule* m_referring = nullptr;  // the unit whose references are being found
  const VeriModule* m_path_unit = nullptr;  // the unit a path stands in
  size_t m_taps = 0;
  std::string m_index_problem;  // why the last index could not be settled
  // A defparam of the design may set any parameter of an instance: the
  // kit cannot tell a width or an index that depends on one.
  bool m_defparams = false;
};

const ELAB_TOKENS& REFERENCE_FINDER::Tokens(const VeriModule& module) {
  static const ELAB_TOKENS none;
  return module.ElabText() ? m_design.unit_tokens.Tokens(*module.ElabText(), module.Dialect()) : none;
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
    if (m_defparams && !parameters.Substituted().empty()) {
      m_width_problem = DefparamProblem("width", parameters.Substituted());
      return {};
    }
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
    if (m_defparams && !parameters.Substituted().empty()) {
      m_width_problem = DefparamProblem("width", parameters.Substituted());
      return false;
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

const UNIT_SCOPES& REFERENCE_FINDER::Scopes(const VeriModule& module) {
  std::unique_ptr<UNIT_SCOPES>& scopes = m_scopes[&module];
  if (!scopes) scopes = std::make_unique<UNIT_SCOPES>(Tokens(module));
  return *scopes;
}

// The instance of that name written in a generate scope of the unit (0: in
// the unit's own items).
bool REFERENCE_FINDER::ScopedInstance(const VeriModule& module, size_t scope, const std::string& name, INSTANCE& found,
                                      const VeriInstance*& instance) {
  const ELAB_TOKENS& tokens = Tokens(module);
  const UNIT_SCOPES& scopes = Scopes(module);
  auto [names, added] = m_instance_names.try_emplace(&module);
  auto& written = names->second;
  auto& instances = m_instances_by_name[&module];
  if (added) {  // where the unit's instance names stand as an instance's would: before "(" or "["
    for (const VeriModuleInstantiation* instantiation : module.Instantiations())
      if (!instantiation->IsGatePrimitive())
        for (const VeriInstance* candidate : instantiation->Instances())
          instances[candidate->Name()].emplace_back(instantiation, candidate);
    for (size_t i = 1; i + 1 < tokens.size(); ++i)
      if (IsIdentifier(tokens[i]) && !tokens[i - 1].Is(VT_DOT) &&
          (tokens[i + 1].Is(VT_LPAREN) || tokens[i + 1].Is(VT_LBRACKET)) && instances.count(tokens[i].text))
        written[tokens[i].text].push_back(i);
  }
  auto positions = written.find(name);
  if (positions == written.end()) return false;
  const NAMED_INSTANCES& of_name = instances.at(name);
  for (size_t i : positions->second) {
    if (scopes.ScopeAt(i) != scope) continue;
    const VeriModuleInstantiation* by_name = nullptr;
    const VeriInstance* named = nullptr;
    for (const auto& [instantiation, candidate] : of_name)
      if (!named || candidate->Linefile() == tokens[i].linefile) {
        by_name = instantiation;
        named = candidate;
      }
    if (!by_name) continue;  // a call, not an instance
    const VeriModule* unit = m_resolve(by_name->ModuleName(), module);
    if (!unit || unit->IsInterface()) return false;
    found = {by_name, unit};
    instance = named;
    return true;
  }
  return false;
}

// Why an index was refused.
std::string REFERENCE_FINDER::IndexProblem(const std::string& what) {
  const std::string problem = m_index_problem.empty() ? "the index of " + what + " is not constant" : m_index_problem;
  m_index_problem.clear();
  return problem;
}

std::string REFERENCE_FINDER::DefparamProblem(const char* what, const std::string& parameter) {
  return std::string("its ") + what + " depends on parameter '" + parameter + "', which a defparam may set";
}

// Whether an instance of the unit gives its parameters values.
bool REFERENCE_FINDER::Overridden(const VeriModule& module) {
  for (const auto& unit : m_design.units)
    for (const auto& [name, instance] : Instances(*unit->module))
      if (instance.module == &module && instance.instantiation->ParamValues().Size() > 0) return true;
  return false;
}

// The value of the constant index in the brackets at `open`, in the
// referring unit's terms: its parameters at their values as a top, or their
// defaults where no instance gives them others (one wire stands for the
// reference in every netlist of the unit).
bool REFERENCE_FINDER::ConstantIndex(const ELAB_TOKENS& tokens, size_t open, long long& value) {
  const size_t close = SkipGroup(tokens, open);
  if (close > tokens.size() || close < open + 3) return false;
  for (size_t k = open + 1; k + 1 < close; ++k)
    if (IsIdentifier(tokens[k]) && m_referring->FindParameter(tokens[k].text.c_str()) &&
        (m_defparams || Overridden(*m_referring))) {
      m_index_problem = m_defparams ? DefparamProblem("index", tokens[k].text)
                                    : "its index depends on parameter '" + tokens[k].text + "', which an instance of '" +
                                          m_referring->ModuleName() + "' sets";
      return false;
    }
  PARAMETER_VALUES values;
  for (const VeriIdDef* parameter : m_referring->AllParameters()) {
    long long known = 0;
    if (EvaluateInteger(printed(parameter->InitialValue()), &values, known)) values[parameter->Name()] = std::to_string(known);
  }
  for (const ENGINE_TOP& top : m_design.tops)
    if (top.unit->module == m_referring)
      for (const auto& [name, text] : top.overrides) {
        long long known = 0;
        if (EvaluateInteger(text, nullptr, known)) values[name] = std::to_string(known);
      }
  return EvaluateInteger(JoinText(tokens, open + 1, close - 1), &values, value);
}

// The reference's extent from the name at `from`: the dotted names and
// scope indexes that follow it.
void REFERENCE_FINDER::Span(const ELAB_TOKENS& tokens, size_t at, size_t from, CROSS_REFERENCE& reference) const {
  size_t to = from + 1;
  for (;;) {
    const size_t past = to < tokens.size() && tokens[to].Is(VT_LBRACKET) ? SkipGroup(tokens, to) : to;
    if (past + 1 >= tokens.size() || !tokens[past].Is(VT_DOT) || !IsIdentifier(tokens[past + 1])) break;
    to = past + 2;
  }
  reference.to = to;
  reference.text = written_text(tokens, at, to);
}

// The typedefs a unit sees: its compilation unit's, those of the packages it
// imports, its own.
const TYPEDEFS& REFERENCE_FINDER::Typedefs(const VeriModule& module) {
  if (auto found = m_typedefs.find(&module); found != m_typedefs.end()) return found->second;
  TYPEDEFS& typedefs = m_typedefs[&module];  // empty while being read: a package importing itself sees nothing
  auto scan = [&](const ELAB_TOKENS& tokens) {
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].Is(VK_IMPORT)) {
        for (size_t k = i + 1; k + 1 < tokens.size() && !tokens[k].Is(VT_SEMI); ++k)
          if (IsIdentifier(tokens[k]) && tokens[k + 1].Is(VT_SCOPE))
            for (const auto& unit : m_design.units)
              if (unit->module->IsPackage() && tokens[k].text == unit->module->ModuleName() && unit->module != &module)
                for (const auto& [name, type] : Typedefs(*unit->module)) typedefs.emplace(name, type);
        continue;
      }
      if (!tokens[i].Is(VK_TYPEDEF)) continue;
      const size_t end = FindAtDepth0(tokens, i, VT_SEMI);
      for (size_t k = std::min(end, tokens.size()); k-- > i + 1;) {
        if (tokens[k].Is(VT_RBRACKET)) {  // an unpacked dimension after the name
          while (k > i + 1 && !tokens[k].Is(VT_LBRACKET)) --k;
          continue;
        }
        if (IsIdentifier(tokens[k])) {
          typedefs[tokens[k].text] = ELAB_TOKENS(tokens.begin() + long(i + 1), tokens.begin() + long(k));
          break;
        }
      }
      i = end;
    }
  };
  for (const auto& item : module.CompilationUnitItems()) scan(m_design.unit_tokens.Tokens(*item, module.Dialect()));
  scan(Tokens(module));
  return typedefs;
}

TYPE_WIDTHS REFERENCE_FINDER::Widths(const VeriModule& module) {
  return TYPE_WIDTHS(Typedefs(module), [this](const std::string& package) -> const TYPEDEFS* {
    for (const auto& unit : m_design.units)
      if (unit->module->IsPackage() && package == unit->module->ModuleName()) return &Typedefs(*unit->module);
    return nullptr;
  });
}

// The unit's type parameters ("parameter type T").
std::unordered_set<std::string> type_parameters(const ELAB_TOKENS& tokens) {
  std::unordered_set<std::string> names;
  for (size_t i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i].Is(VK_TYPE) && IsIdentifier(tokens[i + 1])) names.insert(tokens[i + 1].text);
  return names;
}

// A declaration by a named type (a type parameter too) or a struct type; its
// width through the unit's typedefs (empty packed dimensions: the kit cannot
// size it).

DECLARATION typed_declaration(const ELAB_TOKENS& tokens, const UNIT_SCOPES& scopes, size_t scope,
                              const std::string& name, const TYPE_WIDTHS& widths) {
  const size_t n = tokens.size();
  const std::unordered_set<std::string> parameters = type_parameters(tokens);
  for (size_t i = 0; i < n; ++i) {
    size_t j = i;
    if (tokens[i].Is(VK_STRUCT) || tokens[i].Is(VK_UNION)) {
      const size_t open = FindAtDepth0(tokens, i, VT_LBRACE);
      if (open >= n) continue;
      j = SkipGroup(tokens, open);
    } else if (IsIdentifier(tokens[i]) && !(i > 0 && (tokens[i - 1].Is(VT_DOT) || tokens[i - 1].Is(VT_SCOPE)))) {
      const bool scoped = i + 2 < n && tokens[i + 1].Is(VT_SCOPE);
      if (!widths.Find(scoped ? tokens[i + 2].text : tokens[i].text, scoped ? tokens[i].text : "") &&
          (scoped || !parameters.count(tokens[i].text)))
        continue;
      j = scoped ? i + 3 : i + 1;
    } else {
      continue;
    }
    while (j < n && (tokens[j].Is(VK_SIGNED) || tokens[j].Is(VK_UNSIGNED) || tokens[j].Is(VK_PACKED))) ++j;
    while (j < n && tokens[j].Is(VT_LBRACKET)) j = SkipGroup(tokens, j);
    for (size_t k = j; k < n && IsIdentifier(tokens[k]);) {
      if (tokens[k].text == name && scopes.ScopeAt(i) == scope) {
        DECLARATION declaration;
        declaration.found = true;
        declaration.start = i;
        while (declaration.start > 0 && declaration_word(tokens[declaration.start - 1])) --declaration.start;
        declaration.type = ELAB_TOKENS(tokens.begin() + long(i), tokens.begin() + long(j));
        const std::string width = widths.Width(declaration.type, 0, declaration.type.size());
        if (!width.empty()) declaration.packed.push_back("[(" + width + ")-1:0]");
        declaration.is_signed = widths.IsSigned(declaration.type, 0, declaration.type.size());
        for (size_t u = k + 1; u < n && tokens[u].Is(VT_LBRACKET); u = SkipGroup(tokens, u)) ++declaration.unpacked_dimensions;
        declaration.unpacked = declaration.unpacked_dimensions > 0;
        return declaration;
      }
      ++k;
      while (k < n && tokens[k].Is(VT_LBRACKET)) k = SkipGroup(tokens, k);
      if (k < n && tokens[k].Is(VT_ASSIGN_OP)) k = skip_value(tokens, k + 1);
      if (k + 1 >= n || !tokens[k].Is(VT_COMMA)) break;
      ++k;
    }
  }
  return {};
}

// How a generate scope of the unit declares a name.
// Each unit's declarations are found by name once: thousands of references
// into one unit would each walk its text.
DECLARATION REFERENCE_FINDER::Declaration(const VeriModule& module, size_t scope, const std::string& name) {
  const ELAB_TOKENS& tokens = Tokens(module);
  const UNIT_SCOPES& scopes = Scopes(module);
  auto [index, added] = m_declarations.try_emplace(&module);
  if (added) index->second = declaration_starts(tokens);
  if (auto starts = index->second.find(name); starts != index->second.end())
    for (size_t start : starts->second)
      if (scopes.ScopeAt(start) == scope) return declaration_at(tokens, start, name);
  return typed_declaration(tokens, scopes, scope, name, Widths(module));
}

// The names of the unit's functions and tasks.
std::unordered_set<std::string> subroutine_names(const ELAB_TOKENS& tokens) {
  std::unordered_set<std::string> names;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].Is(VK_FUNCTION) && !tokens[i].Is(VK_TASK)) continue;
    size_t end = i + 1;
    while (end < tokens.size() && !tokens[end].Is(VT_LPAREN) && !tokens[end].Is(VT_SEMI)) ++end;
    if (end > i + 1 && end < tokens.size()) names.insert(tokens[end - 1].text);
  }
  return names;
}

bool REFERENCE_FINDER::DeclaresSubroutine(const VeriModule& module, const std::string& name) {
  auto [names, added] = m_subroutine_names.try_emplace(&module);
  if (added) names->second = subroutine_names(Tokens(module));
  return names->second.count(name) != 0;
}

// Loop variables in a text: their values in the iteration a path names.
std::string with_genvars(const std::string& text, const PARAMETER_VALUES& genvars, unsigned dialect) {
  if (genvars.empty()) return text;
  ELAB_TOKENS tokens = ReadTextTokens(text, dialect, 0);
  for (ELAB_TOKEN& token : tokens)
    if (auto value = genvars.find(token.text); IsIdentifier(token) && value != genvars.end())
      token.text = "(" + value->second + ")";
  return JoinText(tokens, 0, tokens.size());
}

// A step into a generate scope: a loop's iteration needs a constant index.
bool REFERENCE_FINDER::EnterScope(const ELAB_TOKENS& tokens, size_t at, size_t p, size_t child, PLACE& place,
                                  CROSS_REFERENCE& reference) {
  const GENERATE_SCOPE& scope = Scopes(*m_path_unit)[child];
  const std::string& name = tokens[p].text;
  const bool indexed = tokens[p + 1].Is(VT_LBRACKET);
  if (indexed != scope.loop) {
    Span(tokens, at, p, reference);
    return Fail(reference, scope.loop ? "the generate loop '" + name + "' needs an index"
                                      : "'" + name + "' is no generate loop");
  }
  place.prefix += name;
  if (indexed) {
    long long index = 0;
    if (!ConstantIndex(tokens, p + 1, index)) {
      Span(tokens, at, p, reference);
      return Fail(reference, IndexProblem("generate loop '" + name + "'"));
    }
    place.prefix += "[" + std::to_string(index) + "]";
    if (!scope.genvar.empty()) place.genvars[scope.genvar] = std::to_string(index);
  }
  place.prefix += ".";
  place.scope = child;
  return true;
}

// Follows the path of a reference from scopes.back() (in the generate scope
// `start`, or the unit's own), its first name at `first`: through generate
// scopes and instances (an array's element by a constant index) to the net.
bool REFERENCE_FINDER::Resolve(const ELAB_TOKENS& tokens, size_t at, std::vector<SCOPE> scopes, size_t first,
                               CROSS_REFERENCE& reference, const PLACE* start) {
  size_t p = first;
  PLACE place = start ? *start : PLACE();
  for (;;) {
    const std::string& name = tokens[p].text;
    const VeriModule& module = *scopes.back().module;
    m_path_unit = &module;
    const bool indexed = p + 1 < tokens.size() && tokens[p + 1].Is(VT_LBRACKET);
    const size_t past = indexed ? SkipGroup(tokens, p + 1) : p + 1;
    const bool more = past + 1 < tokens.size() && tokens[past].Is(VT_DOT) && IsIdentifier(tokens[past + 1]);
    if (const size_t child = Scopes(module).Child(place.scope, name); more && child != UNIT_SCOPES::kNone) {
      if (!EnterScope(tokens, at, p, child, place, reference)) return false;
      p = past + 1;
      continue;
    }
    INSTANCE instance{};
    const VeriInstance* written = nullptr;
    if (more && ScopedInstance(module, place.scope, name, instance, written)) {
      std::string engine = place.prefix + name;
      if (indexed != (written->InstanceRange() != nullptr)) {
        Span(tokens, at, p, reference);
        return Fail(reference, indexed ? "'" + name + "' is no instance array"
                                       : "the instance array '" + name + "' needs an index");
      }
      long long index = 0;
      if (indexed && !ConstantIndex(tokens, p + 1, index)) {
        Span(tokens, at, p, reference);
        return Fail(reference, IndexProblem("instance array '" + name + "'"));
      }
      if (indexed) engine += "[" + std::to_string(index) + "]";
      reference.path.push_back(engine);
      scopes.push_back({instance.module, instance.instantiation});
      place = PLACE();
      p = past + 1;
      continue;
    }
    return Target(tokens, at, p, scopes, place, reference);
  }
}

// The end of a path: a net, a member of a packed struct net, or a word of
// a memory. Calls of another module's functions and tasks are refused.
bool REFERENCE_FINDER::Target(const ELAB_TOKENS& tokens, size_t at, size_t p, const std::vector<SCOPE>& scopes,
                              const PLACE& place, CROSS_REFERENCE& reference) {
  const std::string& name = tokens[p].text;
  const VeriModule& scope = *scopes.back().module;
  Span(tokens, at, p, reference);
  if ((p + 1 < tokens.size() && tokens[p + 1].Is(VT_LPAREN)) || DeclaresSubroutine(scope, name)) {
    reference.to = p + 1;
    reference.text = written_text(tokens, at, p + 1);
    MessageHandler::Error("VERI-9210", reference.linefile, reference.text.c_str());
    return false;
  }
  DECLARATION declaration = Declaration(scope, place.scope, name);
  const std::string where = "module '" + std::string(scope.ModuleName()) + "'";
  if (!declaration.found)
    return Fail(reference, reference.to > p + 1 ? where + " has no instance '" + name + "'"
                                                : where + " declares no net '" + place.prefix + name + "'");
  if (!declaration.type.empty() && declaration.packed.empty())
    return Fail(reference, "the kit cannot tell the width of the type of '" + name + "'");
  for (std::string& dimension : declaration.packed) dimension = with_genvars(dimension, place.genvars, scope.Dialect());
  auto owner = std::find_if(m_design.units.begin(), m_design.units.end(),
                            [&](const auto& u) { return u->module == &scope; });
  reference.owner = owner->get();
  reference.net = place.prefix + name;
  size_t q = p + 1;
  if (declaration.unpacked) {
    if (!MemoryWord(tokens, q, declaration, scopes, place, reference)) return false;
  } else {
    const std::string dimensions = Dimensions(declaration, scopes, reference.upward);
    if (!declaration.packed.empty() && dimensions.empty())
      return Fail(reference, m_width_problem.empty() ? "the width of '" + name + "' is not constant"
                                                     : std::exchange(m_width_problem, std::string()));
    reference.declaration = std::string(declaration.is_signed ? "signed " : "") + dimensions;
    if (q + 1 < tokens.size() && tokens[q].Is(VT_DOT) && IsIdentifier(tokens[q + 1])) {
      if (declaration.type.empty()) return Fail(reference, "'" + name + "' is not a struct");
      if (!MemberSelect(tokens, q, declaration, scopes, place, reference)) return false;
    }
    m_design.cross_references.kept[reference.owner].insert(declaration.start);
    // The engine drops the keep of a declaration by a package's type: a kept
    // wire that reads the net keeps it.
    if (!declaration.type.empty())
      m_design.cross_references.taps[reference.owner].emplace_back(
          FindAtDepth0(Tokens(scope), declaration.start, VT_SEMI) + 1,
          "(* keep *) wire " + declaration.packed[0] + " kovane_xmr_keep_" + std::to_string(++m_taps) + " = " + name + ";");
  }
  reference.to = q;
  reference.text = written_text(tokens, at, q);
  return true;
}

// A member of a packed struct net: the wire stands for the whole net, the
// reference for the member's bits in it.
bool REFERENCE_FINDER::MemberSelect(const ELAB_TOKENS& tokens, size_t& q, const DECLARATION& declaration,
                                    const std::vector<SCOPE>& scopes, const PLACE& place, CROSS_REFERENCE& reference) {
  const TYPE_WIDTHS widths = Widths(*scopes.back().module);
  ELAB_TOKENS type = declaration.type;
  std::string offset = "0", width;
  while (q + 1 < tokens.size() && tokens[q].Is(VT_DOT) && IsIdentifier(tokens[q + 1])) {
    const std::vector<TYPE_MEMBER> members = TypeMembers(type, widths);
    auto member = std::find_if(members.begin(), members.end(),
                               [&](const TYPE_MEMBER& m) { return m.name == tokens[q + 1].text; });
    if (member == members.end()) return Fail(reference, "its type has no member '" + tokens[q + 1].text + "'");
    const ELAB_TOKENS resolved = ResolvedType(type, widths);
    if (!resolved[0].Is(VK_UNION))
      for (auto later = member + 1; later != members.end(); ++later) {
        const std::string later_width = widths.Width(later->type, 0, later->type.size());
        if (later_width.empty()) return Fail(reference, "the kit cannot tell the width of member '" + later->name + "'");
        offset += "+" + later_width;
      }
    type = member->type;
    width = widths.Width(type, 0, type.size());
    if (width.empty()) return Fail(reference, "the kit cannot tell the width of member '" + member->name + "'");
    q += 2;
  }
  DECLARATION range;
  range.packed.push_back(
      with_genvars("[(" + offset + ")+(" + width + ")-1:(" + offset + ")]", place.genvars, scopes.back().module->Dialect()));
  reference.select = Dimensions(range, scopes, reference.upward);
  if (reference.select.empty()) return Fail(reference, "the bits of its member are not constant");
  reference.signed_member = widths.IsSigned(type, 0, type.size());
  return true;
}

// A word of a memory read with a constant index: the owner gets a kept wire
// that reads the word, and the reference stands for that wire.
bool REFERENCE_FINDER::MemoryWord(const ELAB_TOKENS& tokens, size_t& q, const DECLARATION& declaration,
                                  const std::vector<SCOPE>& scopes, const PLACE& place, CROSS_REFERENCE& reference) {
  const std::string name = tokens[q - 1].text;
  if (declaration.unpacked_dimensions != 1 || q >= tokens.size() || !tokens[q].Is(VT_LBRACKET)) {
    MessageHandler::Error("VERI-9210", reference.linefile, reference.text.c_str());
    return false;
  }
  long long index = 0;
  const bool constant = ConstantIndex(tokens, q, index);
  q = SkipGroup(tokens, q);
  reference.text = written_text(tokens, reference.from, q);
  if (!constant) return Fail(reference, IndexProblem("memory '" + name + "'"));
  size_t after = q;
  while (after < tokens.size() && tokens[after].Is(VT_LBRACKET)) after = SkipGroup(tokens, after);
  if (after < tokens.size() && (tokens[after].Is(VT_ASSIGN_OP) || tokens[after].Is(VT_LE))) {
    MessageHandler::Error("VERI-9210", reference.linefile, reference.text.c_str());  // a write into its memory
    return false;
  }
  const std::string dimensions = Dimensions(declaration, scopes, reference.upward);
  if (!declaration.packed.empty() && dimensions.empty())
    return Fail(reference, m_width_problem.empty() ? "the width of '" + name + "' is not constant"
                                                     : std::exchange(m_width_problem, std::string()));
  const std::string sign = declaration.is_signed ? "signed " : "";
  reference.declaration = sign + dimensions;
  std::string element;
  for (const std::string& dimension : declaration.packed) element += dimension;
  if (declaration.packed.empty() && declaration.integral)
    element = "[" + std::to_string(declaration.integral - 1) + ":0]";
  const std::string tap = "kovane_xmr_word_" + std::to_string(++m_taps);
  const ELAB_TOKENS& owner = Tokens(*scopes.back().module);
  m_design.cross_references.taps[reference.owner].emplace_back(
      FindAtDepth0(owner, declaration.start, VT_SEMI) + 1,
      "(* keep *) wire " + sign + element + " " + tap + " = " + name + "[" + std::to_string(index) + "];");
  reference.net = place.prefix + tap;
  return true;
}

const VeriModule* REFERENCE_FINDER::TopNamed(const std::string& name) const {
  for (const ENGINE_TOP& top : m_design.tops)
    if (name == top.unit->module->ModuleName()) return top.unit->module;
  return nullptr;
}

// Whether a path that starts in one of the unit's generate scopes reaches an
// instance (a path that stays inside the unit is the engine's).
bool REFERENCE_FINDER::CrossesInstance(const VeriModule& module, const ELAB_TOKENS& tokens, size_t i, size_t scope) {
  for (size_t p = i;;) {
    const size_t past = p + 1 < tokens.size() && tokens[p + 1].Is(VT_LBRACKET) ? SkipGroup(tokens, p + 1) : p + 1;
    if (past + 1 >= tokens.size() || !tokens[past].Is(VT_DOT) || !IsIdentifier(tokens[past + 1])) return false;
    INSTANCE instance{};
    const VeriInstance* written = nullptr;
    if (ScopedInstance(module, scope, tokens[p].text, instance, written)) return true;
    scope = Scopes(module).Child(scope, tokens[p].text);
    if (scope == UNIT_SCOPES::kNone) return false;
    p = past + 1;
  }
}

// The scope a path written in the unit starts in: the innermost generate
// scope around it, or one around that, that holds its first name as a scope
// or an instance (kNone: none does).
size_t REFERENCE_FINDER::StartScope(const VeriModule& module, const ELAB_TOKENS& tokens, size_t i) {
  const UNIT_SCOPES& scopes = Scopes(module);
  for (size_t scope = scopes.ScopeAt(i);; scope = scopes[scope].parent) {
    INSTANCE instance{};
    const VeriInstance* written = nullptr;
    if (scopes.Child(scope, tokens[i].text) != UNIT_SCOPES::kNone ||
        ScopedInstance(module, scope, tokens[i].text, instance, written))
      return scope;
    if (scope == 0) return UNIT_SCOPES::kNone;
  }
}

// The engine's prefix of a scope's objects; false inside a generate loop,
// whose iterations would each need a wire of their own.
bool REFERENCE_FINDER::StartPlace(const VeriModule& module, size_t scope, PLACE& place, std::string& loop) {
  const UNIT_SCOPES& scopes = Scopes(module);
  place.scope = scope;
  for (; scope != 0; scope = scopes[scope].parent) {
    if (scopes[scope].loop) {
      loop = scopes[scope].name;
      return false;
    }
    place.prefix = scopes[scope].name + "." + place.prefix;
  }
  return true;
}

// Whether the name at `i` is the unit's own object (a port, parameter, net
// or variable of the unit or of a generate scope around `i`): a member
// select of it, never a path.
bool REFERENCE_FINDER::DeclaredAround(const VeriModule& module, const ELAB_TOKENS& tokens, size_t i) {
  const std::string& name = tokens[i].text;
  if (module.FindPort(name.c_str()) || module.FindParameter(name.c_str())) return true;
  const UNIT_SCOPES& scopes = Scopes(module);
  for (size_t scope = scopes.ScopeAt(i);; scope = scopes[scope].parent) {
    if (Declaration(module, scope, name).found) return true;
    if (scope == 0) return false;
  }
}

bool REFERENCE_FINDER::Find(const ENGINE_UNIT& unit) {
  const VeriModule& module = *unit.module;
  m_referring = &module;
  const ELAB_TOKENS& tokens = Tokens(module);
  const auto& instances = Instances(module);
  bool ok = true;
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    // A defparam's target names a parameter, which the engine sets itself.
    if (tokens[i].Is(VK_DEFPARAM)) {
      i = FindAtDepth0(tokens, i, VT_SEMI);
      continue;
    }
    const bool absolute = tokens[i].Is(VT_SYSTEM_ID) && tokens[i].text == "$root";
    if (!(tokens[i].Is(VT_IDENTIFIER) || absolute) || (i > 0 && (tokens[i - 1].Is(VT_DOT) || tokens[i - 1].Is(VT_SCOPE))))
      continue;
    if (!tokens[i + 1].Is(VT_DOT) && !tokens[i + 1].Is(VT_LBRACKET)) continue;
    const size_t start = absolute ? UNIT_SCOPES::kNone : StartScope(module, tokens, i);
    const bool scoped = start != UNIT_SCOPES::kNone;
    const size_t after =
        tokens[i + 1].Is(VT_LBRACKET) && (instances.count(tokens[i].text) || scoped) ? SkipGroup(tokens, i + 1) : i + 1;
    if (after + 1 >= tokens.size() || !tokens[after].Is(VT_DOT) || !IsIdentifier(tokens[after + 1])) continue;
    CROSS_REFERENCE reference;
    reference.from = i;
    reference.linefile = tokens[i].linefile;
    bool resolved = false;
    if (absolute) {
      const VeriModule* top = TopNamed(tokens[i + 2].text);
      const bool more = i + 4 < tokens.size() && tokens[i + 3].Is(VT_DOT) && IsIdentifier(tokens[i + 4]);
      if (!top || !more) {
        Span(tokens, i, i + 2, reference);
        resolved = Fail(reference, top ? "it names no net" : "no top-level unit is named '" + tokens[i + 2].text + "'");
      } else {
        reference.upward = true;
        reference.root = top->ModuleName();
        resolved = Resolve(tokens, i, {{top, nullptr}}, i + 4, reference);
      }
    } else if (scoped && CrossesInstance(module, tokens, i, start)) {
      PLACE place;
      std::string loop;
      if (StartPlace(module, start, place, loop)) {
        resolved = Resolve(tokens, i, {{&module, nullptr}}, i, reference, &place);
      } else {
        Span(tokens, i, i, reference);
        resolved = Fail(reference, "it is written inside generate loop '" + loop + "'");
      }
    } else if (instances.count(tokens[i].text)) {
      resolved = Resolve(tokens, i, {{&module, nullptr}}, i, reference);
    } else if (const VeriModule* root = Ancestor(module, tokens[i].text) ? Ancestor(module, tokens[i].text)
                                                                         : TopNamed(tokens[i].text);
               root && !scoped && !DeclaredAround(module, tokens, i)) {
      reference.upward = true;
      reference.root = root->ModuleName();
      resolved = Resolve(tokens, i, {{root, nullptr}}, i + 2, reference);
    } else {
      continue;  // a member of a structure or interface, a local scope: the engine's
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
  reference.written = after < tokens.size() && (tokens[after].Is(VT_ASSIGN_OP) ||
                                                (tokens[after].Is(VT_LE) && StartsStatement(tokens, reference.from)));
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
    if (!unit->module->IsPackage() && unit->module->ElabText()) {
      const ELAB_TOKENS& tokens = Tokens(*unit->module);
      m_defparams |= std::any_of(tokens.begin(), tokens.end(), [](const ELAB_TOKEN& t) { return t.Is(VK_DEFPARAM); });
    }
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
    if (tokens[i].Is(VK_MODULE) || tokens[i].Is(VK_MACROMODULE)) return UnitHeaderEnd(tokens, i);
  return tokens.size();
}

void bind_error(const CROSS_REFERENCE& reference, const std::string& why) {
  MessageHandler::Error("VERI-9230", reference.linefile, reference.text.c_str(), why.c_str());
}

// The netlist a reference starts from: the referring one, or the nearest
// netlist of the root's unit above it, or a top of that unit above none of
// the referring netlist's instances (a reference from one top-level
// hierarchy into another). Where the referring netlist sits below several
// netlists of the root, one wire cannot stand for all of them: none
// (several set).
Netlist* start_of(const CROSS_REFERENCE& reference, Netlist* referring, const std::vector<Netlist*>& netlists,
                  bool& several) {
  several = false;
  if (!reference.upward) return referring;
  if (const char* own = referring->AttributeValue(" cell_name"); own && reference.root == own) return referring;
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
  if (found) return found;
  for (Netlist* netlist : netlists) {
    const char* cell = netlist->AttributeValue(" cell_name");
    if (cell && reference.root == cell && netlist->NumOfRefs() == 0) return netlist;
  }
  return nullptr;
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
    for (const CROSS_REFERENCE& reference : references->second) {
      std::string with = reference.wire + reference.select;
      const bool selected = reference.to < tokens.size() && tokens[reference.to].Is(VT_LBRACKET);
      if (reference.signed_member && !reference.written && !selected) with = "$signed(" + with + ")";
      edits.Replace(reference.from, reference.to, MakeTokens(with, unit.module->Dialect(), tokens[reference.from]));
    }
  }
  if (auto kept = table.kept.find(&unit); kept != table.kept.end())
    for (size_t start : kept->second)
      if (start < tokens.size()) edits.Insert(start, {MakeToken(ELAB_ATTRIBUTE, "(* keep *)", tokens[start])});
  if (auto taps = table.taps.find(&unit); taps != table.taps.end())
    for (const auto& [at, text] : taps->second)
      if (at <= tokens.size() && at > 0) edits.Insert(at, MakeTokens(text, unit.module->Dialect(), tokens[at - 1]));
  edits.Apply(tokens);
}

bool CROSS_REFERENCE_DRIVES::Driven(const std::string& module, const std::string& wire) {
  const ENGINE_MODULE* body = m_netlist.Find(module);
  if (!body) return false;
  const ENGINE_WIRE* named = body->Netname(wire);
  if (!named) return false;
  const std::unordered_set<int>& driven = DrivenBits(module, *body);
  return std::any_of(named->bits.begin(), named->bits.end(), [&](int bit) { return bit >= 2 && driven.count(bit); });
}

// The bits of the module's wires that stand for references or that
// references write.
const std::unordered_set<int>& CROSS_REFERENCE_DRIVES::DrivenBits(const std::string& module, const ENGINE_MODULE& body) {
  auto [found, added] = m_bits.try_emplace(module);
  if (!added) return found->second;
  const ENGINE_VALUE* hdlname = body.attributes.Find("hdlname");
  std::string unit_name = hdlname && hdlname->kind == ENGINE_VALUE::TEXT ? std::string(hdlname->text) : module;
  if (!unit_name.empty() && unit_name[0] == '\\') unit_name.erase(0, 1);
  const ENGINE_UNIT* unit = m_design.Find(unit_name);
  const auto& all_targets = m_design.cross_references.targets;
  auto targets = unit ? all_targets.find(unit) : all_targets.end();
  for (const ENGINE_WIRE& entry : body.netnames) {
    const std::string name(entry.name);
    const bool stands_for = IsCrossReferenceWire(name);
    const bool written = targets != all_targets.end() && targets->second.count(name) && targets->second.at(name);
    if (stands_for || written)
      for (const int bit : entry.bits)
        if (bit >= 2) found->second.insert(bit);
  }
  return found->second;
}

void RecordCrossReferenceNets(const ENGINE_DESIGN& design, IMPORTED_MODULE& module,
                              const std::function<std::vector<Net*>(ENGINE_BITS)>& bits) {
  if (!module.unit) return;
  const CROSS_REFERENCE_TABLE& table = design.cross_references;
  std::unordered_set<std::string> wanted;
  if (auto references = table.by_unit.find(module.unit); references != table.by_unit.end())
    for (const CROSS_REFERENCE& reference : references->second) wanted.insert(reference.wire);
  if (auto targets = table.targets.find(module.unit); targets != table.targets.end())
    for (const auto& [net, written] : targets->second) wanted.insert(net);
  if (wanted.empty()) return;
  for (const ENGINE_WIRE& entry : module.body->netnames) {
    const std::string name(entry.name);
    if (wanted.count(name)) module.cross_reference_nets[name] = bits(entry.bits);
  }
}

bool BindCrossReferences(IMPORT_CONTEXT& context) {
  bool ok = true;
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
      Netlist* owner = start_of(reference, netlist, context.order, several);
      if (!owner) {
        ok = false;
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
        ok = false;
        bind_error(reference, "its path ends in no module of the design");
        continue;
      }
      if (shared) {
        ok = false;
        bind_error(reference, "it reaches into a netlist that is instantiated more than once");
        continue;
      }
      const NETS& wire = module->second->cross_reference_nets[reference.wire];
      const NETS& net = target->second->cross_reference_nets[reference.net];
      if (net.empty() && !wire.empty()) {
        ok = false;
        bind_error(reference, "the elaborated module has no net '" + reference.net + "' (a generate scope it did not make)");
        continue;
      }
      if (wire.size() != net.size() || wire.empty()) {
        ok = false;
        MessageHandler::Error("VERI-9231", reference.linefile, reference.text.c_str(), int(wire.size()),
                              int(net.size()));
        continue;
      }
      for (size_t k = 0; k < wire.size(); ++k) move_connections(wire[k], net[k], moved);
    }
  }
  return ok;
}

}  // namespace Verific
