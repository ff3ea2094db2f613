#include "verific/elaborate/InstanceRecursion.h"

#include <algorithm>
#include <unordered_map>

#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/InstanceValues.h"
#include "verific/elaborate/LoweringPasses.h"
#include "verific/elaborate/OverrideValues.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/elaborate/VhdlSide.h"
#include "verific/elaborate/VhdlUnits.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/VeriExpression.h"
#include "verific/verilog/VeriLibrary.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"

namespace Verific {

namespace {

// How sure the walk is that an item exists: outside every generate
// construct, under conditions found true, under one it cannot evaluate, or
// under one found false.
enum ITEM_STATE { ALWAYS, DECIDED, UNDECIDED, DEAD };

ITEM_STATE under(ITEM_STATE outer, ITEM_STATE inner) { return std::max(outer, inner); }

ITEM_STATE condition_state(bool known, bool value) { return !known ? UNDECIDED : value ? DECIDED : DEAD; }

constexpr unsigned kDirections[] = {VK_INPUT, VK_OUTPUT, VK_INOUT};
// Keywords that start a declaration of nets or variables whose width $bits may ask.
constexpr unsigned kDeclarationKeywords[] = {VK_WIRE, VK_TRI, VK_WAND, VK_WOR, VK_UWIRE, VK_LOGIC, VK_REG, VK_BIT,
                                             VK_VAR,  VK_INT, VK_INTEGER, VK_SHORTINT, VK_LONGINT, VK_BYTE};

// What one walk reads of the Verilog units' texts, kept until it ends.
std::unique_ptr<WALK_UNIT_TEXTS>& walk_texts_slot() {
  static std::unique_ptr<WALK_UNIT_TEXTS> texts;
  return texts;
}

WALK_UNIT_TEXTS& walk_texts() {
  std::unique_ptr<WALK_UNIT_TEXTS>& texts = walk_texts_slot();
  if (!texts) texts = std::make_unique<WALK_UNIT_TEXTS>();
  return *texts;
}

// Whether the module's body names a unit at all: one that names none
// instantiates none, so its values need not be folded to walk it, and as an
// instance it ends every path it is on. Asked once per module and walk.
std::unordered_map<const VeriModule*, bool>& names_a_unit_answers() {
  static std::unordered_map<const VeriModule*, bool> answers;
  return answers;
}

bool names_a_unit(const VeriModule& module) {
  auto [answer, first] = names_a_unit_answers().try_emplace(&module, false);
  if (!first) return answer->second;
  if (!module.ElabText()) return false;
  const ELAB_TOKENS& tokens = walk_texts().Tokens(module);
  const size_t body = UnitKeywordAt(tokens);
  if (body >= tokens.size()) return false;
  std::string library;
  for (size_t k = UnitHeaderEnd(tokens, body) + 1; k < tokens.size(); ++k)
    if (IsIdentifier(tokens[k]) &&
        (ResolveVerilogModule(tokens[k].text, module) || FindVhdlUnit(tokens[k].text, library)))
      return answer->second = true;
  return false;
}

// The value of a parameter's initial text in the unit, with the values so far.
CONST_VALUE unit_value(const VeriModule& unit, const std::string& text, const PARAMETER_VALUES& env) {
  const ELAB_TOKENS tokens = ReadTextTokens(text, VERI_DIALECT_SV2012, 0);
  return FoldUnitValue(walk_texts(), unit, tokens, 0, tokens.size(), env, {});
}

// The instances of one Verilog module with one set of parameter values.
class VERILOG_SITES {
 public:
  VERILOG_SITES(const VeriModule& module, const PARAMETER_VALUES& env, bool overridden, std::vector<HIER_SITE>& out)
      : m_module(module), m_env(env), m_out(out), m_tokens(walk_texts().Tokens(module)) {
    // A defparam may set any value below the unit: none of them is known.
    m_overridden = overridden || std::any_of(m_tokens.begin(), m_tokens.end(),
                                             [](const ELAB_TOKEN& t) { return t.Is(VK_DEFPARAM); });
  }

  void Walk() {
    const size_t body = UnitKeywordAt(m_tokens);
    if (body >= m_tokens.size()) return;
    const size_t header_end = UnitHeaderEnd(m_tokens, body);
    PortWidths(body, header_end);
    Items(header_end + 1, ALWAYS);
  }

 private:
  const ELAB_TOKEN& At(size_t k) const {
    static const ELAB_TOKEN end;
    return k < m_tokens.size() ? m_tokens[k] : end;
  }

  CONST_VALUE Fold(size_t from, size_t to, const PARAMETER_VALUES& env) const {
    return FoldUnitValue(walk_texts(), m_module, m_tokens, from, to, env, m_widths);
  }

  bool Integer(size_t from, size_t to, long long& value, const PARAMETER_VALUES* env = nullptr) const {
    if (from >= to) return false;
    const CONST_VALUE constant = Fold(from, to, env ? *env : m_env);
    if (constant.kind != CONST_VALUE::BITS || constant.bits.HasUnknown()) return false;
    value = constant.bits.ToInteger();
    return true;
  }

  // The widths of the header's ports: each direction keyword starts a group
  // up to the next one or the list's end.
  void PortWidths(size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      if (!among(At(k).kind, kDirections)) continue;
      size_t end = k + 1;
      for (int depth = 0; end < to; ++end) {
        if (depth == 0 && (among(At(end).kind, kDirections) || ClosesGroup(At(end).kind))) break;
        if (OpensGroup(At(end).kind)) ++depth;
        else if (ClosesGroup(At(end).kind)) --depth;
      }
      AddDeclaredWidths(m_tokens, k, end, m_env, m_widths);
      k = end - 1;
    }
  }

  // localparam (or parameter inside a generate block) [type] NAME = value, ...;
  // each value cut to its type where that is an integer type.
  void LocalParameters(size_t at, size_t semi) {
    size_t first = at + 1;
    while (first < semi && !(IsIdentifier(At(first)) && At(first + 1).Is(VT_ASSIGN_OP))) ++first;
    std::string cast;
    size_t type = at + 1;
    unsigned long long width = 0;
    OBJECT_WIDTHS type_widths;
    if (first > at + 1) {
      AddDeclaredWidths(m_tokens, at + 1, first + 1, m_env, type_widths);  // the type's width, given to the name
      auto found = type_widths.find(At(first).text);
      const bool is_signed = std::any_of(m_tokens.begin() + long(type), m_tokens.begin() + long(first),
                                         [](const ELAB_TOKEN& t) {
                                           return t.Is(VK_SIGNED) || t.Is(VK_INT) || t.Is(VK_INTEGER) ||
                                                  t.Is(VK_SHORTINT) || t.Is(VK_LONGINT) || t.Is(VK_BYTE);
                                         });
      width = found != type_widths.end() ? found->second : 0;
      if (width) cast = std::string(is_signed ? "$signed" : "$unsigned") + "(" + std::to_string(width) + "'(";
    }
    for (size_t k = first; k < semi;) {
      const size_t end = std::min(FindAtDepth0(m_tokens, k, VT_COMMA, semi), semi);
      if (IsIdentifier(At(k)) && At(k + 1).Is(VT_ASSIGN_OP)) {
        CONST_VALUE value = Fold(k + 2, end, m_env);
        if (value.kind != CONST_VALUE::NONE && !cast.empty())
          value = EvaluateConstant(cast + ConstantLiteral(value) + "))");
        if (value.kind != CONST_VALUE::NONE) m_env[At(k).text] = ConstantLiteral(value);
        else m_env.erase(At(k).text);
      }
      k = end + 1;
    }
  }

  size_t Items(size_t at, ITEM_STATE state) {
    while (at < m_tokens.size() && !At(at).Is(VK_END) && !At(at).Is(VK_ENDMODULE) && !At(at).Is(VK_ENDINTERFACE) &&
           !At(at).Is(VK_ENDPROGRAM)) {
      const size_t next = Item(at, state);
      at = next > at ? next : at + 1;
    }
    return at;
  }

  // begin [: label] items end [: label], or one item. What the block
  // declares is its own.
  size_t Block(size_t at, ITEM_STATE state) {
    if (!At(at).Is(VK_BEGIN)) return Item(at, state);
    const PARAMETER_VALUES env = m_env;
    const OBJECT_WIDTHS widths = m_widths;
    ++m_block_depth;
    size_t end = Items(At(at + 1).Is(VT_COLON) ? at + 3 : at + 1, state);
    --m_block_depth;
    m_env = env;
    m_widths = widths;
    if (end < m_tokens.size()) ++end;
    if (At(end).Is(VT_COLON) && IsIdentifier(At(end + 1))) end += 2;
    return end;
  }

  size_t Item(size_t at, ITEM_STATE state) {
    const ELAB_TOKEN& token = At(at);
    if (token.Is(ELAB_ATTRIBUTE) || token.Is(VK_GENERATE) || token.Is(VK_ENDGENERATE)) return at + 1;
    if (std::find(std::begin(kProcessKeywords), std::end(kProcessKeywords), token.kind) != std::end(kProcessKeywords))
      return SkipStatement(m_tokens, at + 1);
    if (token.Is(VK_IF)) return If(at, state);
    if (token.Is(VK_CASE)) return Case(at, state);
    if (token.Is(VK_FOR)) return For(at, state);
    if (token.Is(VK_BEGIN)) return Block(at, state);
    if (token.Is(VK_LOCALPARAM) || (token.Is(VK_PARAMETER) && m_block_depth > 0)) {
      const size_t semi = FindAtDepth0(m_tokens, at, VT_SEMI);
      LocalParameters(at, semi);
      return semi + 1;
    }
    if (among(token.kind, kDeclarationKeywords)) {
      const size_t semi = FindAtDepth0(m_tokens, at, VT_SEMI);
      AddDeclaredWidths(m_tokens, at, semi, m_env, m_widths);
      return semi + 1;
    }
    if (EndKeywordOf(token.kind) != VT_EOF) return SkipToMatchingEnd(m_tokens, at);
    if (IsIdentifier(token)) Instantiation(at, state);
    return FindAtDepth0(m_tokens, at, VT_SEMI) + 1;
  }

  size_t If(size_t at, ITEM_STATE state) {
    ITEM_STATE rest = state;  // what the else branch inherits
    size_t p = at;
    for (;;) {
      const size_t close = SkipGroup(m_tokens, p + 1);
      long long value = 0;
      const bool known = Integer(p + 2, close - 1, value);
      p = Block(close, under(rest, condition_state(known, value != 0)));
      rest = under(rest, condition_state(known, value == 0));
      if (!At(p).Is(VK_ELSE)) return p;
      if (!At(p + 1).Is(VK_IF)) return Block(p + 1, rest);
      p = p + 1;
    }
  }

  size_t Case(size_t at, ITEM_STATE state) {
    const size_t close = SkipGroup(m_tokens, at + 1);
    long long selector = 0;
    const bool selector_known = Integer(at + 2, close - 1, selector);
    ITEM_STATE rest = state;  // no earlier item matched
    size_t p = close;
    while (p < m_tokens.size() && !At(p).Is(VK_ENDCASE)) {
      ITEM_STATE item = rest;
      if (At(p).Is(VK_DEFAULT)) {
        p = At(p + 1).Is(VT_COLON) ? p + 2 : p + 1;
      } else {
        const size_t colon = FindRangeColon(m_tokens, p);
        bool known = selector_known, matches = false;
        for (size_t from = p; from < colon;) {
          const size_t comma = std::min(FindAtDepth0(m_tokens, from, VT_COMMA, colon), colon);
          long long label = 0;
          if (Integer(from, comma, label)) matches |= label == selector;
          else known = false;
          from = comma + 1;
        }
        known |= matches && selector_known;
        item = under(rest, condition_state(known, matches));
        rest = under(rest, condition_state(known, !matches));
        p = colon + 1;
      }
      const size_t next = Block(p, item);
      p = next > p ? next : p + 1;
    }
    return p + 1;
  }

  // for (i = first; condition; step): the body exists when the condition
  // holds for the first value; the loop variable is not known inside.
  size_t For(size_t at, ITEM_STATE state) {
    const size_t close = SkipGroup(m_tokens, at + 1);
    const size_t first_semi = FindAtDepth0(m_tokens, at + 2, VT_SEMI);
    const size_t second_semi = FindAtDepth0(m_tokens, first_semi + 1, VT_SEMI);
    ITEM_STATE body = UNDECIDED;
    size_t assign = at + 2;
    while (assign < first_semi && !At(assign).Is(VT_ASSIGN_OP)) ++assign;
    long long first = 0, holds = 0;
    if (assign > at + 2 && assign < first_semi && IsIdentifier(At(assign - 1)) &&
        Integer(assign + 1, first_semi, first)) {
      PARAMETER_VALUES env = m_env;
      env[At(assign - 1).text] = std::to_string(first);
      if (second_semi < close && Integer(first_semi + 1, second_semi, holds, &env)) body = holds ? DECIDED : DEAD;
    }
    const bool named = assign > at + 2 && assign < first_semi && IsIdentifier(At(assign - 1));
    if (body != DEAD && named) m_loop_variables.push_back(At(assign - 1).text);
    // The variable's name stands for it alone inside, whatever else it names.
    const PARAMETER_VALUES outer = m_env;
    if (named) m_env.erase(At(assign - 1).text);
    const size_t end = Block(close, under(state, body));
    m_env = outer;
    if (body != DEAD && named) m_loop_variables.pop_back();
    return end;
  }

  // NAME [#(parameters)] instance [ranges] (ports) {, instance (ports)} ;
  void Instantiation(size_t at, ITEM_STATE state) {
    if (state == DEAD) return;
    size_t p = at + 1;
    size_t params_from = 0, params_to = 0;
    if (At(p).Is(VT_HASH) && At(p + 1).Is(VT_LPAREN)) {
      params_from = p + 2;
      p = SkipGroup(m_tokens, p + 1);
      params_to = p - 1;
    }
    if (!IsIdentifier(At(p))) return;
    const std::string name = At(at).text;
    const VeriModule* module = ResolveVerilogModule(name, m_module);
    std::string library;
    if (!module && !FindVhdlUnit(name, library)) return;
    // An instance of a module that instantiates nothing cannot take part in
    // a recursion: neither it nor its values are walked.
    if (module && !names_a_unit(*module)) return;
    PARAMETER_VALUES given;
    std::unordered_set<std::string> unknown;
    std::vector<std::string> written;
    if (params_to > params_from) Parameters(module, params_from, params_to, given, unknown, written);
    while (IsIdentifier(At(p))) {
      const ELAB_TOKEN& instance = At(p);
      ++p;
      while (At(p).Is(VT_LBRACKET)) p = SkipGroup(m_tokens, p);
      if (!At(p).Is(VT_LPAREN)) return;
      p = SkipGroup(m_tokens, p);
      HIER_SITE site;
      site.child = module ? VerilogHierUnit(module, given, unknown, m_overridden)
                          : VhdlHierUnitByName(library, name, {written.begin(), written.end()});
      site.instance = instance.text;
      site.linefile = instance.linefile;
      site.unconditional = state == ALWAYS;
      site.certain = state != UNDECIDED;
      if (site.child) m_out.push_back(std::move(site));
      if (!At(p).Is(VT_COMMA)) return;
      ++p;
    }
  }

  // #(.NAME(value), ...) or #(value, ...), each value evaluated here; a
  // loop variable's, or one the kit cannot evaluate, is unknown.
  void Parameters(const VeriModule* module, size_t from, size_t to, PARAMETER_VALUES& given,
                  std::unordered_set<std::string>& unknown, std::vector<std::string>& written) {
    for (const INSTANCE_VALUE& item : InstanceValueList(m_tokens, from, to, module)) {
      const std::string& parameter = item.parameter;
      written.push_back(parameter);
      const bool loop_dependent = std::any_of(m_tokens.begin() + long(item.from), m_tokens.begin() + long(item.to),
                                              [&](const ELAB_TOKEN& t) {
                                                return std::find(m_loop_variables.begin(), m_loop_variables.end(),
                                                                 t.text) != m_loop_variables.end();
                                              });
      const CONST_VALUE value = loop_dependent ? CONST_VALUE{} : Fold(item.from, item.to, m_env);
      if (value.kind == CONST_VALUE::NONE) unknown.insert(parameter);
      else given[parameter] = ConstantLiteral(value);
    }
  }

  const VeriModule& m_module;
  PARAMETER_VALUES m_env;
  OBJECT_WIDTHS m_widths;
  std::vector<HIER_SITE>& m_out;
  const ELAB_TOKENS& m_tokens;
  std::vector<std::string> m_loop_variables;
  unsigned m_block_depth = 0;
  bool m_overridden = false;
};

class VERILOG_HIER_UNIT : public HIER_UNIT {
 public:
  VERILOG_HIER_UNIT(const VeriModule* module, const PARAMETER_VALUES& given,
                    const std::unordered_set<std::string>& unknown, bool overridden)
      : m_module(module), m_overridden(overridden) {
    m_key = "v" + std::to_string(reinterpret_cast<uintptr_t>(module));
    for (const VeriIdDef* parameter : module->AllParameters()) {
      const std::string name = parameter->Name();
      std::string value;
      if (parameter->IsTypeParam() || unknown.count(name) || (overridden && !parameter->IsLocalParam())) {
        m_known = false;
      } else if (auto found = given.find(name); found != given.end() && !parameter->IsLocalParam()) {
        value = found->second;
      } else if (const VeriExpression* initial = parameter->InitialValue()) {
        std::string text;
        initial->Print(text);
        const CONST_VALUE constant = unit_value(*module, text, m_env);
        if (constant.kind != CONST_VALUE::NONE) value = ConstantLiteral(constant);
        else if (!parameter->IsLocalParam()) m_known = false;
      }
      if (!value.empty()) m_env[name] = value;
      if (!parameter->IsLocalParam()) m_key += "\n" + name + "=" + (value.empty() ? "?" : value);
    }
  }
  const void* Unit() const override { return m_module; }
  const std::string& Key() const override { return m_key; }
  bool ValuesKnown() const override { return m_known; }
  bool IsVhdl() const override { return false; }
  std::string Name() const override { return m_module->ModuleName(); }
  std::vector<HIER_SITE> Sites() const override {
    std::vector<HIER_SITE> sites;
    if (m_module->ElabText()) VERILOG_SITES(*m_module, m_env, m_overridden, sites).Walk();
    return sites;
  }

 private:
  const VeriModule* m_module;
  bool m_overridden;
  PARAMETER_VALUES m_env;
  std::string m_key;
  bool m_known = true;
};

// The walk over (unit, values) pairs, each pair's hierarchy walked once
// (once more when a path whose every instance exists meets a pair first
// met on one that may not). Only a unit met again on its own path counts
// towards the depth bound: a nest of distinct units is no recursion,
// however deep. The path is kept on a stack of its own, so a deep nest
// cannot exhaust the process's.
class RECURSION_WALK {
 public:
  // False after a report.
  bool Top(std::unique_ptr<HIER_UNIT> top) {
    if (!top) return true;
    const std::unique_ptr<HIER_UNIT> root = std::move(top);
    Push(*root, true, true);
    while (!m_path.empty()) {
      ON_PATH& here = m_path.back();
      if (here.next == here.sites.size()) {
        Leave();
        continue;
      }
      const HIER_SITE& site = here.sites[here.next++];
      const HIER_UNIT& unit = *here.unit;
      const HIER_UNIT& child = *site.child;
      // Every instance from the top down to this one exists: what the walk
      // finds on such a path holds for the engine's elaboration too.
      const bool certain = here.certain && site.certain;
      // A pair walked before is not walked again; its chain of its own
      // unit below tells whether this path takes it past the bound.
      if (auto done = m_chains.find(MemoKey(child, certain)); done != m_chains.end()) {
        if (certain && m_entries[child.Unit()] + done->second > kMaxInstanceDepth) return Deep(child, &site);
        if (certain && child.Unit() == unit.Unit()) here.chain = std::max(here.chain, done->second + 1);
        continue;
      }
      // Met again through instances that exist whatever the values, or
      // with every value known: it never ends. Met again with values the
      // kit cannot tell, it may end or not: the engine decides.
      const bool again = m_keys_on_path.count(child.Key()) != 0;
      const bool recursive = Recursive(child, site);
      if (certain && (recursive || (again && child.ValuesKnown()))) return Report(child, site, unit);
      if (again || recursive) continue;
      if (m_entries[child.Unit()] >= kMaxInstanceDepth) {
        if (certain) return Deep(child, &site);
        continue;
      }
      Push(child, site.unconditional, certain);
    }
    return true;
  }

 private:
  struct ON_PATH {
    const HIER_UNIT* unit;
    bool reached_unconditionally;
    bool certain;
    std::vector<HIER_SITE> sites;
    size_t next = 0;
    unsigned chain = 1;  // the most entries of the unit on one path down from here
  };

  static std::string MemoKey(const HIER_UNIT& unit, bool certain) { return (certain ? "c" : "u") + unit.Key(); }

  void Push(const HIER_UNIT& unit, bool unconditional, bool certain) {
    ++m_entries[unit.Unit()];
    ++m_keys_on_path[unit.Key()];
    m_path.push_back({&unit, unconditional, certain, unit.Sites()});
  }

  void Leave() {
    const HIER_UNIT& unit = *m_path.back().unit;
    const unsigned chain = m_path.back().chain;
    const bool certain = m_path.back().certain;
    m_chains[MemoKey(unit, certain)] = chain;
    --m_entries[unit.Unit()];
    if (--m_keys_on_path[unit.Key()] == 0) m_keys_on_path.erase(unit.Key());
    m_path.pop_back();
    if (certain && !m_path.empty() && m_path.back().unit->Unit() == unit.Unit())
      m_path.back().chain = std::max(m_path.back().chain, chain + 1);
  }

  bool Deep(const HIER_UNIT& unit, const HIER_SITE* site) {
    MessageHandler::Error("VERI-1244", site ? site->linefile : 0, site ? site->instance.c_str() : unit.Name().c_str(),
                          int(kMaxInstanceDepth));
    return false;
  }

  // The unit met again through instances that exist whatever the values (a
  // pair met again is found by its key).
  bool Recursive(const HIER_UNIT& child, const HIER_SITE& site) {
    if (m_entries[child.Unit()] == 0) return false;
    bool unconditional = site.unconditional;
    for (size_t k = m_path.size(); k-- > 0;) {
      if (m_path[k].unit->Unit() == child.Unit() && unconditional) return true;
      unconditional &= m_path[k].reached_unconditionally;
    }
    return false;
  }

  bool Report(const HIER_UNIT& child, const HIER_SITE& site, const HIER_UNIT& parent) {
    if (child.IsVhdl())
      MessageHandler::Error("VHDL-1474", site.linefile, child.Name().c_str(), child.Architecture().c_str());
    else if (child.Unit() == parent.Unit())
      MessageHandler::Error("VERI-1261", site.linefile, site.instance.c_str(), child.Name().c_str());
    else
      MessageHandler::Error("VERI-1236", site.linefile, site.instance.c_str());
    return false;
  }

  std::vector<ON_PATH> m_path;
  std::unordered_map<const void*, unsigned> m_entries;  // unit -> times on the path
  std::unordered_map<std::string, unsigned> m_keys_on_path;
  std::unordered_map<std::string, unsigned> m_chains;
};

}  // namespace

std::unique_ptr<HIER_UNIT> VerilogHierUnit(const VeriModule* module, const PARAMETER_VALUES& given,
                                           const std::unordered_set<std::string>& unknown, bool overridden) {
  if (!module || module->IsPackage() || module->IsConfiguration() || module->IsPrimitive()) return nullptr;
  return std::make_unique<VERILOG_HIER_UNIT>(module, given, unknown, overridden);
}

namespace {

// The values the overrides give a Verilog top: "$root.TOP.NAME" or a plain
// name the top declares, as the elaboration reads them; a value the kit
// cannot read, or one meant for a unit below, leaves the name unknown.
void top_values(const VeriModule& top, const std::unordered_map<std::string, std::string>& overrides,
                PARAMETER_VALUES& given, std::unordered_set<std::string>& unknown) {
  UNIT_TOKEN_CACHE tokens;
  OVERRIDE_NAMES names(tokens, ResolveVerilogModule);
  const std::string root = std::string("$root.") + top.ModuleName() + ".";
  for (const auto& [key, text] : overrides) {
    std::string name = key.rfind(root, 0) == 0 ? key.substr(root.size()) : key;
    if (name.find('.') != std::string::npos || !top.FindParameter(name.c_str())) {
      unknown.insert(key.substr(key.rfind('.') + 1));
      continue;
    }
    CONST_VALUE value = EvaluateConstant(text);
    if (value.kind == CONST_VALUE::NONE && IsOverrideName(text)) value = names.Lookup(top, text).value;
    if (value.kind == CONST_VALUE::NONE) unknown.insert(name);
    else given[name] = ConstantLiteral(value);
  }
}

}  // namespace

bool CheckInstanceRecursion(const std::vector<VeriModule*>& verilog_tops, const std::vector<VHDL_TOP>& vhdl_tops,
                            const std::unordered_map<std::string, std::string>& overrides,
                            UNIT_TOKEN_CACHE* tokens) {
  if (tokens) walk_texts_slot() = std::make_unique<WALK_UNIT_TEXTS>(*tokens);
  RECURSION_WALK walk;
  bool ok = true;
  for (const VeriModule* top : verilog_tops) {
    if (!names_a_unit(*top)) continue;
    PARAMETER_VALUES given;
    std::unordered_set<std::string> unknown;
    top_values(*top, overrides, given, unknown);
    if (ok) ok = walk.Top(VerilogHierUnit(top, given, unknown));
  }
  for (const VHDL_TOP& top : vhdl_tops)
    if (ok) ok = walk.Top(VhdlHierTop(top));
  EndVhdlHierWalk();
  walk_texts_slot().reset();
  names_a_unit_answers().clear();
  return ok;
}

}  // namespace Verific
