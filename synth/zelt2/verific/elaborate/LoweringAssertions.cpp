// Assertions, assumptions, covers and their properties, sequences and
// clocking make no hardware, and the engine refuses most of their forms:
// they never reach it. Removed tokens keep the lines of the rest. Severity
// tasks outside assertions run at elaboration in generate regions and at
// run time in procedural code.
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/elaborate/ConstLiteral.h"
#include "verific/elaborate/LoweringPasses.h"
#include "verific/elaborate/TokenScan.h"
#include "verific/verilog/VeriModule.h"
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

constexpr std::string_view kSeverityTasks[] = {"$fatal", "$error", "$warning", "$info"};

bool is_severity_task(const ELAB_TOKEN& token) {
  return std::find(std::begin(kSeverityTasks), std::end(kSeverityTasks), token.text) != std::end(kSeverityTasks);
}

// A string literal's text between its quotes.
std::string string_body(const ELAB_TOKEN& token) {
  return token.text.size() >= 2 ? token.text.substr(1, token.text.size() - 2) : std::string();
}

// The message of a severity task's arguments [from, to) (inside its
// parentheses): the format with each value's source text where its
// specifier stands (the kit cannot know the values of one instance here);
// $fatal's leading finish number is no part of it.
std::string severity_text(const ELAB_TOKENS& tokens, size_t from, size_t to, bool fatal) {
  std::vector<std::pair<size_t, size_t>> args;
  for (size_t k = from; k < to;) {
    const size_t comma = std::min(FindAtDepth0(tokens, k, VT_COMMA, to), to);
    args.emplace_back(k, comma);
    k = comma + 1;
  }
  size_t next = 0;
  if (fatal && args.size() > 0 && !tokens[args[0].first].Is(VT_STRING)) next = 1;
  if (next >= args.size() || !tokens[args[next].first].Is(VT_STRING)) return {};
  const std::string format = string_body(tokens[args[next++].first]);
  auto value = [&](size_t a) {
    if (args[a].second == args[a].first + 1 && tokens[args[a].first].Is(VT_STRING)) return string_body(tokens[args[a].first]);
    std::string text = JoinText(tokens, args[a].first, args[a].second);
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
  };
  std::string text;
  for (size_t k = 0; k < format.size(); ++k) {
    if (format[k] == '\\' && k + 1 < format.size()) {
      text += format.substr(k++, 2);
      continue;
    }
    size_t end = k + 1;
    while (format[k] == '%' && end < format.size() && (std::isdigit((unsigned char)format[end]) || format[end] == '-'))
      ++end;
    const bool consumes = format[k] == '%' && end < format.size() && std::isalpha((unsigned char)format[end]) &&
                          format[end] != 'm' && format[end] != 'M' && format[end] != 'l' && format[end] != 'L';
    if (!consumes || next >= args.size()) {
      text += format[k];
      continue;
    }
    text += value(next++);
    k = end;
  }
  return text;
}

// Simulation control and output, which an elaboration check may hold
// beside its severity task and which has no place in hardware.
constexpr std::string_view kCheckCompanions[] = {"$finish", "$stop", "$display", "$write"};

bool is_check_companion(const ELAB_TOKEN& token) {
  return std::find(std::begin(kCheckCompanions), std::end(kCheckCompanions), token.text) != std::end(kCheckCompanions);
}

// Whether [from, to) names only parameters, package members and system
// functions besides literals and operators: a condition the engine can
// evaluate per instance.
bool names_only_parameters(const ELAB_TOKENS& tokens, size_t from, size_t to,
                           const std::unordered_set<std::string>& parameters) {
  for (size_t k = from; k < to; ++k) {
    if (!IsIdentifier(tokens[k])) continue;
    const bool qualified = (k + 1 < to && tokens[k + 1].Is(VT_SCOPE)) || (k > from && tokens[k - 1].Is(VT_SCOPE));
    if (!qualified && !parameters.count(tokens[k].text)) return false;
  }
  return true;
}

// The severity-task statements of a check's action [from, to) (a statement
// or a begin-end block of them and their companions); empty when the action
// holds anything else.
ELAB_TOKENS check_tasks(const ELAB_TOKENS& tokens, size_t from, size_t to) {
  size_t k = from, last = to;
  if (k < to && tokens[k].Is(VK_BEGIN)) {
    k += k + 2 < to && tokens[k + 1].Is(VT_COLON) ? 3 : 1;
    last = to - 1;
    if (!tokens[last].Is(VK_END)) return {};
  }
  ELAB_TOKENS kept;
  while (k < last) {
    if (tokens[k].Is(VT_SEMI)) {
      ++k;
      continue;
    }
    if (!is_severity_task(tokens[k]) && !is_check_companion(tokens[k])) return {};
    const size_t end = k + 1 < last && tokens[k + 1].Is(VT_LPAREN) ? SkipGroup(tokens, k + 1) : k + 1;
    if (end >= last || !tokens[end].Is(VT_SEMI)) return {};
    if (is_severity_task(tokens[k])) kept.insert(kept.end(), tokens.begin() + k, tokens.begin() + end + 1);
    k = end + 1;
  }
  return kept;
}

}  // namespace

// A check of the parameters in an initial block (`if (W < 1) begin
// $error("..."); $finish; end`), written for simulators, is an elaboration
// check: it leaves the block as a generate `if` holding only its severity
// tasks, so the engine evaluates it per instance and the user sees the
// task's own text at its line (the engine would stop at $finish with
// neither). Checks naming anything but parameters stay where they are.
void LOWERING::HoistParameterChecks() {
  // The parameters' names only for a unit with an initial block: most have
  // none, and a unit may have many parameters.
  std::unordered_set<std::string> parameters;
  bool named = false;
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_INITIAL)) continue;
    if (!std::exchange(named, true))
      for (const VeriIdDef* parameter : m_unit.AllParameters()) parameters.insert(parameter->Name());
    const size_t end = SkipStatement(m_tokens, i + 1);
    const bool block = i + 1 < end && At(i + 1).Is(VK_BEGIN);
    size_t k = block ? i + 2 + (i + 2 < end && At(i + 2).Is(VT_COLON) ? 2 : 0) : i + 1;
    const size_t last = block ? end - 1 : end;
    ELAB_TOKENS hoisted;
    std::vector<std::pair<size_t, size_t>> removed;
    while (k < last) {
      const size_t next = SkipStatement(m_tokens, k);
      if (next <= k) break;
      ELAB_TOKENS tasks;
      if (At(k).Is(VK_IF) && k + 1 < next && At(k + 1).Is(VT_LPAREN)) {
        const size_t condition_end = SkipGroup(m_tokens, k + 1);
        if (names_only_parameters(m_tokens, k + 2, condition_end - 1, parameters))
          tasks = check_tasks(m_tokens, condition_end, next);
      }
      if (!tasks.empty()) {
        const size_t first = hoisted.size();
        hoisted.insert(hoisted.end(), m_tokens.begin() + k, m_tokens.begin() + SkipGroup(m_tokens, k + 1));
        hoisted[first].gap = true;  // it follows the block's end
        hoisted.push_back(MakeToken(VK_BEGIN, "begin", At(k)));
        hoisted.insert(hoisted.end(), tasks.begin(), tasks.end());
        hoisted.push_back(MakeToken(VK_END, "end", At(next - 1)));
        removed.emplace_back(k, next);
      }
      k = next;
    }
    if (!block && !hoisted.empty()) {
      edits.Replace(i, end, std::move(hoisted));
    } else if (!hoisted.empty()) {
      for (const auto& [from, to] : removed) edits.Remove(from, to);
      edits.Insert(end, std::move(hoisted));
    }
    i = end - 1;
  }
  ApplyEdits(edits);
}

// In procedural code a severity task acts at run time and makes no
// hardware: it goes. In a generate region it acts at elaboration, for the
// branches the instance's parameters select, which the engine works out:
// it gets a call it takes ($error stops it, $warning does not), its text
// led by the task's name so the kit reports it as that task's message.
void LOWERING::LowerSeverityTasks() {
  TOKEN_EDITS edits;
  size_t procedural_end = 0;
  for (size_t i = 0; i < Size(); ++i) {
    const unsigned kind = At(i).kind;
    if (i >= procedural_end && among(kind, kProcessKeywords)) procedural_end = SkipStatement(m_tokens, i + 1);
    if (i >= procedural_end && (kind == VK_FUNCTION || kind == VK_TASK) && !(i > 0 && At(i - 1).Is(VT_STRING)))
      procedural_end = SkipToMatchingEnd(m_tokens, i);
    if (!is_severity_task(At(i))) continue;
    const bool call = i + 1 < Size() && At(i + 1).Is(VT_LPAREN);
    const size_t end = call ? SkipGroup(m_tokens, i + 1) : i + 1;
    if (end >= Size() || !At(end).Is(VT_SEMI)) continue;
    if (i < procedural_end) {
      edits.Remove(i, end);
    } else {
      const std::string& task = At(i).text;
      const std::string text = task + " : " + (call ? severity_text(m_tokens, i + 2, end - 1, task == "$fatal") : "");
      const bool stops = task == "$fatal" || task == "$error";
      edits.Replace(i, end, {MakeToken(VT_SYSTEM_ID, stops ? "$error" : "$warning", At(i)),
                             MakeToken(VT_LPAREN, "(", At(i)), MakeToken(VT_STRING, OneLineStringLiteral(text), At(i)),
                             MakeToken(VT_RPAREN, ")", At(i))});
    }
    i = end;
  }
  ApplyEdits(edits);
}

// Calls that only a simulation can answer, read the way hardware sees them:
// a random value ($random, $urandom, with or without arguments) as "any
// value", which the engine takes as unknown bits of the call's 32-bit result;
// a plusargs query as "not given", so the variable it would set keeps its
// value. The engine refuses all of these calls.
namespace {
struct SIMULATION_CALL {
  std::string_view name;
  std::string_view value;
};
constexpr SIMULATION_CALL kSimulationCalls[] = {
    {"$random", "32'sbx"},
    {"$urandom", "32'bx"},
    {"$test$plusargs", "0"},
    {"$value$plusargs", "0"},
};
const SIMULATION_CALL* find_simulation_call(const ELAB_TOKEN& token) {
  if (!token.Is(VT_SYSTEM_ID)) return nullptr;
  for (const SIMULATION_CALL& call : kSimulationCalls)
    if (token.text == call.name) return &call;
  return nullptr;
}
}  // namespace

void LOWERING::LowerSimulationCalls() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    const SIMULATION_CALL* call = find_simulation_call(At(i));
    if (!call) continue;
    const size_t end = i + 1 < Size() && At(i + 1).Is(VT_LPAREN) ? SkipGroup(m_tokens, i + 1) : i + 1;
    edits.Replace(i, end, MakeTokens(call->value, m_context.dialect, At(i)));
    i = end - 1;
  }
  ApplyEdits(edits);
}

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
  ApplyEdits(edits);
}

// A final procedure runs when a simulation ends (assertion macros put their
// end-of-run checks there) and makes no hardware; the engine reads no
// `final`. Deferred assertions (assert final) are gone by now.
void LOWERING::DropFinalProcedures() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_FINAL)) continue;
    size_t from = i;
    while (from > 0 && At(from - 1).Is(ELAB_ATTRIBUTE)) --from;
    const size_t end = SkipStatement(m_tokens, i + 1);
    edits.Remove(from, end);
    i = end - 1;
  }
  ApplyEdits(edits);
}

// Classes make no hardware and the engine reads none: a design that uses one
// gets the engine's message where it does, one that only carries one (a
// package shared with a testbench) elaborates.
void LOWERING::DropClasses() {
  TOKEN_EDITS edits;
  for (size_t i = 0; i < Size(); ++i) {
    if (!At(i).Is(VK_CLASS)) continue;
    size_t from = i, end = 0;
    if (i > 0 && At(i - 1).Is(VK_TYPEDEF)) {  // typedef class C;
      from = i - 1;
      end = std::min(FindAtDepth0(m_tokens, i, VT_SEMI) + 1, Size());
    } else {
      while (from > 0 && (At(from - 1).Is(VK_VIRTUAL) || At(from - 1).Is(VK_INTERFACE))) --from;
      end = SkipToMatchingEnd(m_tokens, i);
    }
    edits.Remove(from, end);
    i = end - 1;
  }
  ApplyEdits(edits);
}

}  // namespace Verific
