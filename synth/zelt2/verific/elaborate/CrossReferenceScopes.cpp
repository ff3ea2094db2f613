/*
 * Builds a unit's tree of generate scopes from its tokens. The constructor walks the body once:
 * Items reads a scope's items, Item picks out generate loops, ifs and cases, and Block records
 * each named block as a GENERATE_SCOPE with its parent and token range. Scopes are stored in the
 * order they open, which lets ScopeAt use a binary search. After the walk, a map of each scope's
 * children by name serves Child.
 */
#include "verific/elaborate/CrossReferenceScopes.h"

#include <algorithm>

#include "verific/elaborate/TokenScan.h"

namespace Verific {

namespace {

constexpr unsigned kProcesses[] = {VK_ALWAYS, VK_ALWAYS_COMB, VK_ALWAYS_FF, VK_ALWAYS_LATCH, VK_INITIAL, VK_FINAL};

bool is_process(unsigned kind) {
  for (unsigned process : kProcesses)
    if (process == kind) return true;
  return false;
}

bool ends_scope(const ELAB_TOKEN& token) {
  return token.Is(VK_END) || token.Is(VK_ENDMODULE) || token.Is(VK_ENDINTERFACE) || token.Is(VK_ENDPROGRAM);
}

}  // namespace

UNIT_SCOPES::UNIT_SCOPES(const ELAB_TOKENS& tokens) : m_tokens(tokens) {
  // Scope 0 has no name and covers every token, so ScopeAt answers 0 for any token outside a
  // generate block.
  m_scopes.push_back({"", 0, false, "", 0, tokens.size()});
  const size_t body = UnitKeywordAt(tokens);
  if (body < tokens.size()) Items(UnitHeaderEnd(tokens, body) + 1, 0);
  // try_emplace keeps the first scope of a name under a parent. An if and its else branches share
  // one implicit name, so Child finds only the first of them.
  for (size_t k = 1; k < m_scopes.size(); ++k) m_children[m_scopes[k].parent].try_emplace(m_scopes[k].name, k);
}

size_t UNIT_SCOPES::Child(size_t scope, const std::string& name) const {
  const auto children = m_children.find(scope);
  if (children == m_children.end()) return kNone;
  const auto child = children->second.find(name);
  return child == children->second.end() ? kNone : child->second;
}

size_t UNIT_SCOPES::ScopeAt(size_t at) const {
  // Scopes come in the order they open and nest: the innermost holding the
  // token is the last one opened before it, or the first of that one's
  // ancestors still open there.
  const auto after = std::upper_bound(m_scopes.begin() + 1, m_scopes.end(), at,
                                      [](size_t token, const GENERATE_SCOPE& scope) { return token < scope.from; });
  // upper_bound finds the first scope opened after `at`. The scope before it is the last one
  // opened at or before `at`, or 0 when there is none.
  size_t inner = size_t(after - m_scopes.begin()) - 1;
  while (inner != 0 && at >= m_scopes[inner].to) inner = m_scopes[inner].parent;
  return inner;
}

// The items of a scope up to the end of its block; returns where it stopped.
size_t UNIT_SCOPES::Items(size_t at, size_t scope) {
  unsigned constructs = 0;
  while (at < m_tokens.size() && !ends_scope(m_tokens[at])) {
    const size_t next = Item(at, scope, constructs);
    // Forces progress when Item stops on the token it started at, so the loop cannot stall.
    at = next > at ? next : at + 1;
  }
  return at;
}

size_t UNIT_SCOPES::Item(size_t at, size_t scope, unsigned& constructs) {
  const ELAB_TOKENS& t = m_tokens;
  const ELAB_TOKEN& token = t[at];
  // Generate and endgenerate are skipped like attributes, so their items belong to the scope
  // around them.
  if (token.Is(ELAB_ATTRIBUTE) || token.Is(VK_GENERATE) || token.Is(VK_ENDGENERATE)) return at + 1;
  if (is_process(token.kind)) return SkipStatement(t, at + 1);
  // The count rises only for loops, ifs and cases: the first gets genblk1, the next genblk2,
  // whatever items come between them.
  const std::string implicit = "genblk" + std::to_string(constructs + 1);
  if (token.Is(VK_FOR)) {
    ++constructs;
    // Takes the first identifier after the opening parenthesis as the loop's variable.
    size_t var = at + 2;
    while (var < t.size() && !IsIdentifier(t[var])) ++var;
    return Block(SkipGroup(t, at + 1), scope, implicit, var < t.size() ? t[var].text : std::string());
  }
  if (token.Is(VK_IF)) {
    ++constructs;
    size_t p = Block(SkipGroup(t, at + 1), scope, implicit, "");
    while (p < t.size() && t[p].Is(VK_ELSE)) {
      if (p + 1 < t.size() && t[p + 1].Is(VK_IF)) {
        p = Block(SkipGroup(t, p + 2), scope, implicit, "");
      } else {
        p = Block(p + 1, scope, implicit, "");
        break;
      }
    }
    return p;
  }
  if (token.Is(VK_CASE)) {
    ++constructs;
    size_t p = SkipGroup(t, at + 1);
    while (p < t.size() && !t[p].Is(VK_ENDCASE)) {
      // Steps past a case item's label: after default and its optional colon, otherwise after the
      // item's colon.
      if (t[p].Is(VK_DEFAULT)) p = p + 1 < t.size() && t[p + 1].Is(VT_COLON) ? p + 2 : p + 1;
      else p = FindRangeColon(t, p) + 1;
      const size_t next = Block(p, scope, implicit, "");
      p = next > p ? next : p + 1;
    }
    return p + 1;
  }
  if (token.Is(VK_BEGIN)) return Block(at, scope, "", "");
  // Other constructs with end keywords hold no generate scopes here and are skipped whole.
  if (EndKeywordOf(token.kind) != VT_EOF) return SkipToMatchingEnd(t, at);
  return FindAtDepth0(t, at, VT_SEMI) + 1;
}

// A generate block: begin [: label] items end [: label], or one item; a
// block without a label or name stays part of its parent.
size_t UNIT_SCOPES::Block(size_t at, size_t parent, const std::string& implicit, const std::string& genvar) {
  const ELAB_TOKENS& t = m_tokens;
  if (at >= t.size()) return at;
  std::string name = implicit;
  size_t body = at;
  const bool block = t[at].Is(VK_BEGIN);
  if (block) {
    body = at + 1;
    // A label after begin replaces the implicit name.
    if (body + 1 < t.size() && t[body].Is(VT_COLON) && IsIdentifier(t[body + 1])) {
      name = t[body + 1].text;
      body += 2;
    }
  }
  size_t scope = parent;
  if (!name.empty()) {
    scope = m_scopes.size();
    m_scopes.push_back({name, parent, !genvar.empty(), genvar, at, t.size()});
  }
  size_t end;
  if (block) {
    end = Items(body, scope);
    if (end < t.size()) ++end;  // the end keyword
    if (end + 1 < t.size() && t[end].Is(VT_COLON) && IsIdentifier(t[end + 1])) end += 2;
  } else {
    // A single-item body counts its own constructs from zero.
    unsigned constructs = 0;
    end = Item(at, scope, constructs);
  }
  if (scope != parent) m_scopes[scope].to = end;
  return end;
}

}  // namespace Verific
