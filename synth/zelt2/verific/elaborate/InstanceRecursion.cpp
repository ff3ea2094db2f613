#include "verific/elaborate/InstanceRecursion.h"

#include <algorithm>
#include <unordered_map>

#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/LoweringPasses.h"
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

// The instances of one Verilog module with one set of parameter values.
class VERILOG_SITES {
 public:
  VERILOG_SITES(const VeriModule& module, const PARAMETER_VALUES& env, std::vector<HIER_SITE>& out)
      : m_module(module), m_env(env), m_out(out) {
    ReadUnitTokens(*module.ElabText(), module.Dialect(), m_tokens);
  }

  void Walk() {
    size_t body = 0;
    while (body < m_tokens.size() && !m_tokens[body].Is(VK_MODULE) && !m_tokens[body].Is(VK_MACROMODULE) &&
           !m_tokens[body].Is(VK_INTERFACE) && !m_tokens[body].Is(VK_PROGRAM))
      ++body;
    if (body < m_tokens.size()) Items(UnitHeaderEnd(m_tokens, body) + 1, ALWAYS);
  }

 private:
  const ELAB_TOKEN& At(size_t k) const {
    static const ELAB_TOKEN end;
    return k < m_tokens.size() ? m_tokens[k] : end;
  }

  bool Integer(size_t from, size_t to, long long& value) const {
    return from < to && EvaluateInteger(JoinText(m_tokens, from, to), &m_env, value);
  }

  size_t Items(size_t at, ITEM_STATE state) {
    while (at < m_tokens.size() && !At(at).Is(VK_END) && !At(at).Is(VK_ENDMODULE) && !At(at).Is(VK_ENDINTERFACE) &&
           !At(at).Is(VK_ENDPROGRAM)) {
      const size_t next = Item(at, state);
      at = next > at ? next : at + 1;
    }
    return at;
  }

  // begin [: label] items end [: label], or one item.
  size_t Block(size_t at, ITEM_STATE state) {
    if (!At(at).Is(VK_BEGIN)) return Item(at, state);
    size_t end = Items(At(at + 1).Is(VT_COLON) ? at + 3 : at + 1, state);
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
          const size_t comma = std::min(FindAtDepth0(m_tokens, from, VT_COMMA), colon);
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
      if (second_semi < close &&
          EvaluateInteger(JoinText(m_tokens, first_semi + 1, second_semi), &env, holds))
        body = holds ? UNDECIDED : DEAD;
      if (body == UNDECIDED) m_loop_variables.push_back(At(assign - 1).text);
    }
    const size_t end = Block(close, under(state, body));
    if (body == UNDECIDED && assign < first_semi && assign > at + 2) {
      auto found = std::find(m_loop_variables.begin(), m_loop_variables.end(), At(assign - 1).text);
      if (found != m_loop_variables.end()) m_loop_variables.erase(found);
    }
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
      site.child = module ? VerilogHierUnit(module, given, unknown)
                          : VhdlHierUnitByName(library, name, {written.begin(), written.end()});
      site.instance = instance.text;
      site.linefile = instance.linefile;
      site.unconditional = state == ALWAYS;
      if (site.child) m_out.push_back(std::move(site));
      if (!At(p).Is(VT_COMMA)) return;
      ++p;
    }
  }

  // #(.NAME(value), ...) or #(value, ...), each value evaluated here; a
  // loop variable's, or one the kit cannot evaluate, is unknown.
  void Parameters(const VeriModule* module, size_t from, size_t to, PARAMETER_VALUES& given,
                  std::unordered_set<std::string>& unknown, std::vector<std::string>& written) {
    size_t position = 0;
    for (size_t k = from; k < to; ++position) {
      const size_t comma = std::min(FindAtDepth0(m_tokens, k, VT_COMMA), to);
      std::string parameter;
      size_t value_from = k, value_to = comma;
      if (At(k).Is(VT_DOT) && IsIdentifier(At(k + 1)) && At(k + 2).Is(VT_LPAREN)) {
        parameter = At(k + 1).text;
        value_from = k + 3;
        value_to = SkipGroup(m_tokens, k + 2) - 1;
      } else if (module && position < module->GetParameters().Size()) {
        parameter = module->GetParameters()[position]->Name();
      }
      k = comma + 1;
      if (parameter.empty()) continue;
      written.push_back(parameter);
      const std::string text = JoinText(m_tokens, value_from, value_to);
      const bool loop_dependent = std::any_of(m_tokens.begin() + long(value_from), m_tokens.begin() + long(value_to),
                                              [&](const ELAB_TOKEN& t) {
                                                return std::find(m_loop_variables.begin(), m_loop_variables.end(),
                                                                 t.text) != m_loop_variables.end();
                                              });
      const CONST_VALUE value = loop_dependent ? CONST_VALUE{} : EvaluateConstant(text, &m_env);
      if (value.kind == CONST_VALUE::NONE) unknown.insert(parameter);
      else given[parameter] = ConstantLiteral(value);
    }
  }

  const VeriModule& m_module;
  const PARAMETER_VALUES& m_env;
  std::vector<HIER_SITE>& m_out;
  ELAB_TOKENS m_tokens;
  std::vector<std::string> m_loop_variables;
};

class VERILOG_HIER_UNIT : public HIER_UNIT {
 public:
  VERILOG_HIER_UNIT(const VeriModule* module, const PARAMETER_VALUES& given,
                    const std::unordered_set<std::string>& unknown)
      : m_module(module) {
    m_key = "v" + std::to_string(reinterpret_cast<uintptr_t>(module));
    for (const VeriIdDef* parameter : module->AllParameters()) {
      const std::string name = parameter->Name();
      std::string value;
      if (parameter->IsTypeParam() || unknown.count(name)) {
        m_known = false;
      } else if (auto found = given.find(name); found != given.end() && !parameter->IsLocalParam()) {
        value = found->second;
      } else if (const VeriExpression* initial = parameter->InitialValue()) {
        std::string text;
        initial->Print(text);
        const CONST_VALUE constant = EvaluateConstant(text, &m_env);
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
    if (m_module->ElabText()) VERILOG_SITES(*m_module, m_env, sites).Walk();
    return sites;
  }

 private:
  const VeriModule* m_module;
  PARAMETER_VALUES m_env;
  std::string m_key;
  bool m_known = true;
};

// The walk over (unit, values) pairs, each pair's hierarchy walked once.
class RECURSION_WALK {
 public:
  bool Top(std::unique_ptr<HIER_UNIT> top) {
    if (!top) return true;
    std::unique_ptr<HIER_UNIT> root = std::move(top);
    return Visit(*root, nullptr) != kFailed;
  }

 private:
  static constexpr unsigned kFailed = ~0u;
  struct ON_PATH {
    const HIER_UNIT* unit;
    bool reached_unconditionally;
  };

  // The height of the pair's hierarchy, or kFailed after a report.
  unsigned Visit(const HIER_UNIT& unit, const HIER_SITE* from) {
    if (m_path.size() >= kMaxInstanceDepth) {
      MessageHandler::Error("VERI-1244", from ? from->linefile : 0, from ? from->instance.c_str() : unit.Name().c_str(),
                            int(kMaxInstanceDepth));
      return kFailed;
    }
    m_path.push_back({&unit, !from || from->unconditional});
    unsigned height = 0;
    for (const HIER_SITE& site : unit.Sites()) {
      const HIER_UNIT& child = *site.child;
      if (auto done = m_heights.find(child.Key()); done != m_heights.end()) {
        if (m_path.size() + done->second >= kMaxInstanceDepth) return Deep(site);
        height = std::max(height, done->second + 1);
        continue;
      }
      if (Recursive(child, site)) return Report(child, site, unit);
      if (OnPath(child.Key())) continue;  // values the kit cannot tell: the engine decides
      const unsigned below = Visit(child, &site);
      if (below == kFailed) return kFailed;
      height = std::max(height, below + 1);
    }
    m_path.pop_back();
    m_heights[unit.Key()] = height;
    return height;
  }

  unsigned Deep(const HIER_SITE& site) {
    MessageHandler::Error("VERI-1244", site.linefile, site.instance.c_str(), int(kMaxInstanceDepth));
    return kFailed;
  }

  bool OnPath(const std::string& key) const {
    return std::any_of(m_path.begin(), m_path.end(), [&](const ON_PATH& p) { return p.unit->Key() == key; });
  }

  // The pair met again with every value known, or the unit met again
  // through instances that exist whatever the values.
  bool Recursive(const HIER_UNIT& child, const HIER_SITE& site) const {
    bool unconditional = site.unconditional;
    for (size_t k = m_path.size(); k-- > 0;) {
      const HIER_UNIT& on_path = *m_path[k].unit;
      if (on_path.Unit() == child.Unit() &&
          ((child.ValuesKnown() && on_path.Key() == child.Key()) || unconditional))
        return true;
      unconditional &= m_path[k].reached_unconditionally;
    }
    return false;
  }

  unsigned Report(const HIER_UNIT& child, const HIER_SITE& site, const HIER_UNIT& parent) {
    if (child.IsVhdl())
      MessageHandler::Error("VHDL-1474", site.linefile, child.Name().c_str(), child.Architecture().c_str());
    else if (child.Unit() == parent.Unit())
      MessageHandler::Error("VERI-1261", site.linefile, site.instance.c_str(), child.Name().c_str());
    else
      MessageHandler::Error("VERI-1236", site.linefile, site.instance.c_str());
    return kFailed;
  }

  std::vector<ON_PATH> m_path;
  std::unordered_map<std::string, unsigned> m_heights;
};

}  // namespace

std::unique_ptr<HIER_UNIT> VerilogHierUnit(const VeriModule* module, const PARAMETER_VALUES& given,
                                           const std::unordered_set<std::string>& unknown) {
  if (!module || module->IsPackage() || module->IsConfiguration() || module->IsPrimitive()) return nullptr;
  return std::make_unique<VERILOG_HIER_UNIT>(module, given, unknown);
}

bool CheckInstanceRecursion(const std::vector<VeriModule*>& verilog_tops, const std::vector<VHDL_TOP>& vhdl_tops,
                            const std::unordered_set<std::string>& overridden) {
  RECURSION_WALK walk;
  bool ok = true;
  for (const VeriModule* top : verilog_tops) {
    std::unordered_set<std::string> unknown;
    for (const std::string& key : overridden) unknown.insert(key.substr(key.rfind('.') + 1));
    if (ok) ok = walk.Top(VerilogHierUnit(top, {}, unknown));
  }
  for (const VHDL_TOP& top : vhdl_tops)
    if (ok) ok = walk.Top(VhdlHierTop(top));
  EndVhdlHierWalk();
  return ok;
}

}  // namespace Verific
