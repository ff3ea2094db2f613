// Small helpers for walking a unit's tokens: bracket groups, statements and
// items, and splicing.
#pragma once

#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "verific/elaborate/UnitTokens.h"

namespace Verific {

// Whether a token opens or closes a bracket group ((), [], {}, '{, '().
bool OpensGroup(unsigned kind);
bool ClosesGroup(unsigned kind);
// The index just past the bracket group ((), [], {}, '{, '() that opens at
// `at`; tokens.size() when it never closes.
size_t SkipGroup(const ELAB_TOKENS& tokens, size_t at);
// The index of the first token of kind `kind` at bracket depth 0 from `at`
// (tokens.size() when none).
size_t FindAtDepth0(const ELAB_TOKENS& tokens, size_t at, unsigned kind);
// The same, looking no further than `to`: a search that ends within an item
// costs the item's length, not the rest of the unit's.
size_t FindAtDepth0(const ELAB_TOKENS& tokens, size_t at, unsigned kind, size_t to);
// The colon at bracket depth 0 from `at` that splits a range [a:b] or a
// labelled item (a pattern's key, a case item), past the colons of
// conditional operators: [c ? x : y : 0] splits after y.
size_t FindRangeColon(const ELAB_TOKENS& tokens, size_t at);
// The index of the keyword of the module (macromodule, interface, program)
// the tokens hold; tokens.size() when none.
size_t UnitKeywordAt(const ELAB_TOKENS& tokens);
// The ';' closing the header of the unit whose keyword (module, interface,
// ...) is at `keyword`: package imports written before the parameter list end
// in ';' of their own and are passed over.
size_t UnitHeaderEnd(const ELAB_TOKENS& tokens, size_t keyword);
// The index just past the statement that starts at `at`.
size_t SkipStatement(const ELAB_TOKENS& tokens, size_t at);
// The index just past the end keyword matching the construct keyword at
// `at` (module/endmodule, function/endfunction, begin/end, case/endcase,
// ...), with its ": label".
size_t SkipToMatchingEnd(const ELAB_TOKENS& tokens, size_t at);
// SkipToMatchingEnd of every begin in [from, to), at most to, by the begin's
// index less from (to for tokens that are no begin): one pass, where a
// block nested N deep would take N passes.
std::vector<size_t> BlockEnds(const ELAB_TOKENS& tokens, size_t from, size_t to);
// The functions declared from `from` on, by name: each from its keyword to
// its end, as written.
void CollectFunctions(const ELAB_TOKENS& tokens, size_t from, std::unordered_map<std::string, ELAB_TOKENS>& out);
// The end keyword of a construct keyword, or VT_EOF.
unsigned EndKeywordOf(unsigned kind);

bool IsIdentifier(const ELAB_TOKEN& token);
// The name of the function or task whose keyword is at `keyword`: the last
// name before its argument list or the end of its header.
std::string SubroutineName(const ELAB_TOKENS& tokens, size_t keyword);
// Whether the operand at `at` starts a statement, so that a "<=" after it
// assigns rather than compares.
bool StartsStatement(const ELAB_TOKENS& tokens, size_t at);
// The text of tokens [from, to) joined by blanks.
std::string JoinText(const ELAB_TOKENS& tokens, size_t from, size_t to);
// A token made by the kit, on the line of `like`.
ELAB_TOKEN MakeToken(unsigned kind, std::string text, const ELAB_TOKEN& like);
// Tokens read from Verilog text the kit writes, on the line of `like`.
ELAB_TOKENS MakeTokens(std::string_view text, unsigned dialect, const ELAB_TOKEN& like);

// Replacements of token ranges, applied together (ranges must not overlap).
class TOKEN_EDITS {
 public:
  void Replace(size_t from, size_t to, ELAB_TOKENS with) { m_edits.push_back({from, to, std::move(with)}); }
  void Insert(size_t at, ELAB_TOKENS with) { Replace(at, at, std::move(with)); }
  void Remove(size_t from, size_t to) { Replace(from, to, {}); }
  bool Empty() const { return m_edits.empty(); }
  void Apply(ELAB_TOKENS& tokens);

 private:
  struct EDIT {
    size_t from, to;
    ELAB_TOKENS with;
  };
  std::vector<EDIT> m_edits;
};

}  // namespace Verific
