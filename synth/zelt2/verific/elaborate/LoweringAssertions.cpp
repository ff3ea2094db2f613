// Assertions, assumptions, covers and their properties, sequences and
// clocking make no hardware, and the engine refuses most of their forms:
// they never reach it. Removed tokens keep the lines of the rest.
#include <vector>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

constexpr unsigned kAssertionKeywords[] = {VK_ASSERT, VK_ASSUME, VK_COVER, VK_RESTRICT, VK_EXPECT};
// Declarations that only assertions use, removed whole with their end keyword.
constexpr unsigned kAssertionBlocks[] = {VK_PROPERTY, VK_SEQUENCE, VK_CLOCKING};
constexpr unsigned kBlockOpens[] = {VK_BEGIN, VK_FORK, VK_CASE, VK_CASEX, VK_CASEZ, VK_RANDCASE};
constexpr unsigned kBlockCloses[] = {VK_END, VK_JOIN, VK_JOIN_ANY, VK_JOIN_NONE, VK_ENDCASE};

bool is_case(unsigned kind) { return kind == VK_CASE || kind == VK_CASEX || kind == VK_CASEZ || kind == VK_RANDCASE; }

// Past an assertion whose keyword is at `at`: its kind (property, sequence,
// #0, final), its condition, and its action block (pass statement, else
// statement, or both).
size_t assertion_end(const ELAB_TOKENS& tokens, size_t at) {
  const size_t n = tokens.size();
  size_t k = at + 1;
  while (k < n && (tokens[k].Is(VK_PROPERTY) || tokens[k].Is(VK_SEQUENCE) || tokens[k].Is(VK_FINAL))) ++k;
  if (k < n && tokens[k].Is(VT_HASH)) k += 2;  // #0
  if (k >= n || !tokens[k].Is(VT_LPAREN)) return SkipStatement(tokens, at);
  k = SkipGroup(tokens, k);
  if (k < n && tokens[k].Is(VT_SEMI)) return k + 1;
  if (k < n && !tokens[k].Is(VK_ELSE)) k = SkipStatement(tokens, k);
  if (k < n && tokens[k].Is(VK_ELSE)) k = SkipStatement(tokens, k + 1);
  return k;
}

}  // namespace

void LOWERING::DropAssertions() {
  TOKEN_EDITS edits;
  std::vector<unsigned> open;  // begin/fork/case around the token
  for (size_t i = 0; i < Size(); ++i) {
    const unsigned kind = At(i).kind;
    if (among(kind, kBlockOpens)) open.push_back(kind);
    if (among(kind, kBlockCloses) && !open.empty()) open.pop_back();
    // default clocking ...; endclocking, default disable iff (...);
    if (kind == VK_DEFAULT && i + 1 < Size() && At(i + 1).Is(VK_DISABLE)) {
      const size_t end = std::min(FindAtDepth0(m_tokens, i, VT_SEMI) + 1, Size());
      edits.Remove(i, end);
      i = end - 1;
      continue;
    }
    // (assert property (...) and a modport's clocking are no declarations)
    if (among(kind, kAssertionBlocks) &&
        !(i > 0 && (among(At(i - 1).kind, kAssertionKeywords) || At(i - 1).Is(VT_LPAREN) || At(i - 1).Is(VT_COMMA)))) {
      size_t from = i;
      if (from > 0 && (At(from - 1).Is(VK_DEFAULT) || At(from - 1).Is(VK_GLOBAL))) --from;
      const size_t end = SkipToMatchingEnd(m_tokens, i);
      edits.Remove(from, end);
      i = end - 1;
      continue;
    }
    if (!among(kind, kAssertionKeywords)) continue;
    // "name :" in front is the assertion's label, except where it is a case
    // item's value; a statement stays in the item's place.
    size_t from = i;
    if (i >= 2 && At(i - 1).Is(VT_COLON) && IsIdentifier(At(i - 2)) && (open.empty() || !is_case(open.back())))
      from = i - 2;
    const size_t end = assertion_end(m_tokens, i);
    edits.Replace(from, end, {MakeToken(VT_SEMI, ";", At(i))});
    i = end - 1;
  }
  edits.Apply(m_tokens);
}

}  // namespace Verific
