// Initial blocks that fill a memory by a counted loop: the engine unrolls
// such a loop statement by statement, which takes it minutes for tens of
// thousands of words, so the kit runs the loop itself when it can be sure of
// what the loop computes; anything else stays the engine's. The engine gets
// a marker in the loop's place (one word of the memory set by an initial
// statement), so its netlist still says whether an instance runs the loop
// (generate branches), which memory the name means there (a generate
// block's own) and where among the memory's other initial values the
// loop's words go.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>
#include <string>
#include <unordered_set>

#include "verific/elaborate/LoweringPasses.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/VeriTokenClasses.h"

namespace Verific {

namespace {

constexpr unsigned kLoopConditions[] = {VT_LT, VT_LE, VT_GT, VT_GE, VT_NE};

// What the loop's start, bound and step may hold besides literals and
// constants: arithmetic whose operands the kit sizes per instance as the
// source does. No selects, concatenations or conditions, which would make
// operands of other widths.
constexpr unsigned kConstantOperators[] = {VT_LPAREN, VT_RPAREN, VT_PLUS,  VT_MINUS, VT_STAR, VT_SLASH,
                                           VT_PERCENT, VT_TILDE, VT_AMP,   VT_PIPE,  VT_CARET, VT_POWER,
                                           VT_SHL,    VT_SHR,    VT_NUMBER, VT_STRING};

// What a memory word's value may hold besides literals, constants and the
// variable: the same arithmetic but division (whose signedness the source
// takes from the whole expression), and concatenations (WordOperandsFit).
constexpr unsigned kWordOperators[] = {VT_LPAREN, VT_RPAREN, VT_LBRACE, VT_RBRACE, VT_COMMA, VT_PLUS,  VT_MINUS,
                                       VT_STAR,   VT_AMP,    VT_PIPE,   VT_CARET,  VT_TILDE, VT_SHL,   VT_SHR,
                                       VT_POWER,  VT_NUMBER, VT_STRING};

// System functions the kit's evaluator computes as the engine does, each of
// a 32-bit result.
constexpr std::string_view kConstantFunctions[] = {"$clog2"};

// The types of parameters whose values are integers of a width the type or
// the value gives (the engine's netlist holds them whole, with their sign).
constexpr unsigned kIntegerTypeWords[] = {VK_INTEGER, VK_INT,   VK_SHORTINT, VK_LONGINT, VK_BYTE,
                                          VK_BIT,     VK_LOGIC, VK_REG,      VK_SIGNED,  VK_UNSIGNED};

// Constants named within constants, before the kit stops following them.
constexpr unsigned kConstantDepth = 16;

bool integer_type(unsigned kind) { return kind == VK_INTEGER || kind == VK_INT; }

// An attribute (of a module or a memory) that has the engine make a
// memory registers.
bool asks_registers(const std::string& attribute) {
  for (size_t at = attribute.find("mem2reg"); at != std::string::npos; at = attribute.find("mem2reg", at + 1))
    if (at == 0 || !(std::isalnum(static_cast<unsigned char>(attribute[at - 1])) || attribute[at - 1] == '_'))
      return true;
  return false;
}

bool constant_function(const ELAB_TOKEN& token) {
  return token.Is(VT_SYSTEM_ID) &&
         std::find(std::begin(kConstantFunctions), std::end(kConstantFunctions), token.text) !=
             std::end(kConstantFunctions);
}

}  // namespace

// The unit's own parameter or localparam of this name, where no other
// declaration of the unit (a generate block's, a function's) has the name
// too: only then does the name mean it wherever the unit writes it.
const LOWERING::DECLARATOR* LOWERING::UnitConstant(const std::string& name) const {
  const DECLARATOR* found = nullptr;
  for (const DECLARATOR& d : m_declarators) {
    if (d.name != name) continue;
    if (found || !d.parameter || d.subroutine != SIZE_MAX || d.block != SIZE_MAX) return nullptr;
    found = &d;
  }
  return found;
}

// Whether every instance gives the constant an integer or a string whose
// bits and sign the kit knows: a parameter's value the engine's netlist
// holds (one of an integer type, or without a type and a default that
// cannot be real); a localparam without a type whose value is such an
// expression of literals and such constants, which the kit computes (it goes
// to `localparams`, after the ones it names).
bool LOWERING::KnownConstant(const DECLARATOR& d, CONSTANT_NAMES& localparams, unsigned depth) const {
  if (depth > kConstantDepth) return false;
  bool local = false;
  for (size_t k = d.base; k < d.type_from; ++k) local = local || At(k).Is(VK_LOCALPARAM);
  if (d.type_to > d.type_from) {
    if (local) return false;
    for (size_t k = d.type_from; k < d.type_to; k = At(k).Is(VT_LBRACKET) ? SkipGroup(m_tokens, k) : k + 1)
      if (!At(k).Is(VT_LBRACKET) && !among(At(k).kind, kIntegerTypeWords)) return false;
    return true;
  }
  if (d.unpacked_to >= d.end || !At(d.unpacked_to).Is(VT_ASSIGN_OP)) return false;
  const size_t from = d.unpacked_to + 1, to = d.end;
  if (local) {
    if (!ConstantTokens(from, to, "", localparams, depth + 1)) return false;
    if (std::find_if(localparams.begin(), localparams.end(), [&](const auto& c) { return c.first == d.name; }) ==
        localparams.end())
      localparams.emplace_back(d.name, JoinText(m_tokens, from, to));
    return true;
  }
  // A parameter's default only tells whether its values may be real.
  for (size_t k = from; k < to; ++k) {
    const ELAB_TOKEN& t = At(k);
    if (t.Is(VT_REAL) || t.Is(VT_TIME) || t.Is(VT_SCOPE) || (t.Is(VT_SYSTEM_ID) && !constant_function(t)))
      return false;
    if (!IsIdentifier(t)) continue;
    if (k + 1 < to && At(k + 1).Is(VT_LPAREN)) return false;
    const DECLARATOR* named = UnitConstant(t.text);
    CONSTANT_NAMES unused;
    if (!named || !KnownConstant(*named, unused, depth + 1)) return false;
  }
  return true;
}

// Whether the tokens are an expression of literals, the unit's known
// constants and, when named, the loop's variable (a memory word's value: its
// own operators, no constant functions).
bool LOWERING::ConstantTokens(size_t from, size_t to, const std::string& variable, CONSTANT_NAMES& localparams,
                              unsigned depth) const {
  if (from >= to) return false;
  for (size_t k = from; k < to; ++k) {
    const ELAB_TOKEN& t = At(k);
    if (variable.empty() ? among(t.kind, kConstantOperators) : among(t.kind, kWordOperators)) continue;
    if (variable.empty() && constant_function(t)) continue;
    const bool call = k + 1 < to && At(k + 1).Is(VT_LPAREN);
    if (!IsIdentifier(t) || call) return false;
    if (t.text == variable) continue;
    const DECLARATOR* constant = UnitConstant(t.text);
    if (!constant || !KnownConstant(*constant, localparams, depth)) return false;
  }
  return true;
}

// The variable of a loop declared outside it keeps the value the loop left
// in it: the loop may go only when nothing else can read that value, that is
// when every other use declares the variable or lies in a loop that starts
// by assigning it.
bool LOWERING::LoopVariableFree(const std::string& variable, size_t keyword, size_t end) const {
  const DECLARATOR* declared = nullptr;
  for (const DECLARATOR& d : m_declarators)
    if (d.name == variable && d.subroutine == SIZE_MAX && d.block == SIZE_MAX) declared = &d;
  if (!declared || declared->port || declared->parameter || declared->type_to != declared->type_from + 1 ||
      !integer_type(At(declared->type_from).kind) || declared->unpacked_to != declared->name_at + 1)
    return false;
  auto named = [&](size_t k) { return k < Size() && IsIdentifier(At(k)) && At(k).text == variable; };
  for (size_t k = BodyStart(); k < Size(); ++k) {
    if (k == keyword) k = end;
    if (k + 3 < Size() && At(k).Is(VK_FOR) && At(k + 1).Is(VT_LPAREN) && named(k + 2) && At(k + 3).Is(VT_ASSIGN_OP))
      k = SkipStatement(m_tokens, k) - 1;
    else if (named(k) && k != declared->name_at)
      return false;
  }
  return true;
}

// A word computed by operators is computed as wide as its widest operand
// and the memory's word: the kit computes it alike where every operand is
// 32 bits wide (the variable, plain numbers, the parameters as the instance
// gives them) and so is the word at most. A lone operand or concatenation
// is sized alike anyway.
bool LOWERING::WordOperandsFit(size_t from, size_t to, const DECLARATOR& memory) const {
  bool operators = false, concatenations = false;
  std::vector<size_t> literals;
  int braces = 0;
  for (size_t k = from; k < to; ++k) {
    braces += int(At(k).Is(VT_LBRACE)) - int(At(k).Is(VT_RBRACE));
    concatenations = concatenations || braces > 0;
    if (braces > 0 || At(k).Is(VT_RBRACE) || At(k).Is(VT_LPAREN) || At(k).Is(VT_RPAREN)) continue;
    if (At(k).Is(VT_NUMBER) || At(k).Is(VT_STRING)) literals.push_back(k);
    else if (!IsIdentifier(At(k))) operators = true;
  }
  if (!operators) return true;
  // (a concatenation is an operand of its own width)
  if (concatenations) return false;
  for (const size_t k : literals)
    if (At(k).Is(VT_STRING) || (At(k).text.find('\'') != std::string::npos && At(k).text.rfind("32'", 0) != 0))
      return false;
  size_t open = memory.type_from;
  while (open < memory.type_to && !At(open).Is(VT_LBRACKET)) ++open;
  if (open == memory.type_to) return true;  // one bit
  std::vector<std::pair<int, int>> bounds;
  return EvaluateDimensions(JoinText(m_tokens, open, memory.type_to), nullptr, bounds) && bounds.size() == 1 &&
         std::abs(long(bounds[0].first) - long(bounds[0].second)) < 32;
}

// The memory of this name, where the unit declares the name once (in its
// own scope or a generate block's): an unpacked array of one dimension.
const LOWERING::DECLARATOR* LOWERING::LoopMemory(const std::string& name) const {
  const DECLARATOR* found = nullptr;
  for (const DECLARATOR& d : m_declarators) {
    if (d.name != name) continue;
    if (found || d.subroutine != SIZE_MAX || d.port || d.parameter || d.unpacked_to <= d.name_at + 1 ||
        SkipGroup(m_tokens, d.name_at + 1) != d.unpacked_to)
      return nullptr;
    found = &d;
  }
  return found;
}

// Whether the engine keeps the memory a memory with the loop gone, as it
// would with the loop in place: it makes registers of a memory declared as
// other than reg or logic or marked so, written by blocking assignment, by
// a process of other than one clock edge, outside processes or at constant
// addresses only, or named on the left of another assignment. (Registers
// would take the loop's words from the engine alone.)
bool LOWERING::KeptMemory(const DECLARATOR& memory, size_t keyword, size_t end) const {
  bool declared = false;
  for (size_t k = memory.type_from; k < memory.type_to; ++k)
    declared = declared || At(k).Is(VK_REG) || At(k).Is(VK_LOGIC);
  if (!declared) return false;
  const auto named = [&](size_t k) { return IsIdentifier(At(k)) && At(k).text == memory.name; };
  bool constant_writes = false, variable_writes = false, initial = false;
  size_t process_end = 0;
  unsigned edges = 0;
  for (size_t k = 0; k < Size(); ++k) {
    if (k == keyword) k = end;
    if (k >= Size()) break;
    if (At(k).Is(ELAB_ATTRIBUTE) && asks_registers(At(k).text)) return false;
    if (k >= process_end && among(At(k).kind, kProcessKeywords)) {
      process_end = SkipStatement(m_tokens, k + 1);
      initial = At(k).Is(VK_INITIAL);
      edges = 0;
      if (k + 2 < Size() && At(k + 1).Is(VT_AT) && At(k + 2).Is(VT_LPAREN))
        for (size_t e = k + 3; e < SkipGroup(m_tokens, k + 2); ++e)
          edges += At(e).Is(VK_POSEDGE) || At(e).Is(VK_NEGEDGE);
    }
    if (k < BodyStart() || !IsIdentifier(At(k)) || !(StartsStatement(m_tokens, k) || At(k - 1).Is(VK_ASSIGN)))
      continue;
    // An assignment's target: the name, its selects and members.
    size_t e = k + 1;
    while (e + 1 < Size() && (At(e).Is(VT_LBRACKET) || At(e).Is(VT_DOT)))
      e = At(e).Is(VT_DOT) ? e + 2 : SkipGroup(m_tokens, e);
    if (e >= Size() || !among(At(e).kind, veri_classes::kAssignOperators)) continue;
    for (size_t n = k + 1; n < e; ++n)
      if (named(n)) return false;
    if (!named(k) || (initial && k < process_end)) continue;
    if (k >= process_end || edges != 1 || !At(e).Is(VT_LE) || !At(k + 1).Is(VT_LBRACKET)) return false;
    // (a genvar's value is constant where the engine writes the address)
    bool variable = false;
    for (size_t n = k + 2; n + 1 < SkipGroup(m_tokens, k + 1); ++n)
      variable = variable || (IsIdentifier(At(n)) && std::any_of(m_declarators.begin(), m_declarators.end(),
                                                                  [&](const DECLARATOR& d) {
                                                                    return d.name == At(n).text && !d.parameter;
                                                                  }));
    (variable ? variable_writes : constant_writes) = true;
  }
  return !constant_writes || variable_writes;
}

// "initial [begin] for (v = first; v CMP bound; STEP) [begin] mem[v] = value; [end] [end]"
// from keyword to end, with STEP one of v++, v--, ++v, --v, v += c, v -= c,
// v = v + c, v = v - c.
bool LOWERING::InitialLoop(size_t keyword, size_t end, READMEM_FACT& fact) const {
  size_t k = keyword + 1;
  const bool block = k < end && At(k).Is(VK_BEGIN);
  if (block) ++k;
  if (k + 1 >= end || !At(k).Is(VK_FOR) || !At(k + 1).Is(VT_LPAREN)) return false;
  const size_t close = SkipGroup(m_tokens, k + 1) - 1;
  const size_t semi1 = FindAtDepth0(m_tokens, k + 2, VT_SEMI);
  const size_t semi2 = semi1 < close ? FindAtDepth0(m_tokens, semi1 + 1, VT_SEMI) : close;
  if (close >= end || semi2 >= close) return false;
  CONSTANT_NAMES& constants = fact.constants;
  // The start: "[integer|int] v = first".
  size_t at = k + 2;
  const bool local = integer_type(At(at).kind);
  if (local) ++at;
  if (at + 2 >= semi1 || !IsIdentifier(At(at)) || !At(at + 1).Is(VT_ASSIGN_OP)) return false;
  const std::string variable = At(at).text;
  if (!ConstantTokens(at + 2, semi1, "", constants)) return false;
  // The condition: "v CMP bound".
  if (semi1 + 3 > semi2 || At(semi1 + 1).text != variable || !among(At(semi1 + 2).kind, kLoopConditions) ||
      !ConstantTokens(semi1 + 3, semi2, "", constants))
    return false;
  // The step, as the expression of the variable's next value.
  const size_t s = semi2 + 1;
  const size_t step_length = close - s;
  std::string step;
  auto named = [&](size_t i) { return IsIdentifier(At(i)) && At(i).text == variable; };
  if (step_length == 2 && ((named(s) && At(s + 1).Is(VT_INC)) || (At(s).Is(VT_INC) && named(s + 1)))) {
    step = variable + " + 1";
  } else if (step_length == 2 && ((named(s) && At(s + 1).Is(VT_DEC)) || (At(s).Is(VT_DEC) && named(s + 1)))) {
    step = variable + " - 1";
  } else if (step_length > 2 && named(s) && (At(s + 1).Is(VT_PLUS_ASSIGN) || At(s + 1).Is(VT_MINUS_ASSIGN)) &&
             ConstantTokens(s + 2, close, "", constants)) {
    step = variable + (At(s + 1).Is(VT_PLUS_ASSIGN) ? " + (" : " - (") + JoinText(m_tokens, s + 2, close) + ")";
  } else if (step_length > 4 && named(s) && At(s + 1).Is(VT_ASSIGN_OP) && named(s + 2) &&
             (At(s + 3).Is(VT_PLUS) || At(s + 3).Is(VT_MINUS)) && ConstantTokens(s + 4, close, "", constants)) {
    step = variable + (At(s + 3).Is(VT_PLUS) ? " + (" : " - (") + JoinText(m_tokens, s + 4, close) + ")";
  } else {
    return false;
  }
  // The body: "[begin] mem[v] = value; [end]".
  size_t b = close + 1;
  const bool inner = b < end && At(b).Is(VK_BEGIN);
  if (inner) ++b;
  if (b + 5 >= end || !IsIdentifier(At(b)) || !At(b + 1).Is(VT_LBRACKET) || !named(b + 2) ||
      !At(b + 3).Is(VT_RBRACKET) || !At(b + 4).Is(VT_ASSIGN_OP))
    return false;
  const size_t semi = FindAtDepth0(m_tokens, b + 5, VT_SEMI);
  if (semi >= end || !ConstantTokens(b + 5, semi, variable, constants)) return false;
  size_t after = semi + 1;
  if (inner && !(after < end && At(after++).Is(VK_END))) return false;
  if (block && !(after < end && At(after++).Is(VK_END))) return false;
  if (after != end) return false;
  const DECLARATOR* memory = LoopMemory(At(b).text);
  if (!memory || (!local && !LoopVariableFree(variable, keyword, end)) || !WordOperandsFit(b + 5, semi, *memory) ||
      !KeptMemory(*memory, keyword, end))
    return false;
  fact.memory = memory->name;
  fact.linefile = At(keyword).linefile;
  fact.loop = {variable, JoinText(m_tokens, at + 2, semi1), JoinText(m_tokens, semi1 + 1, semi2), step,
               JoinText(m_tokens, b + 5, semi)};
  return true;
}

// Marks each memory of the name for the engine: it keeps such a memory as it
// is, whatever the words its initial values give.
void LOWERING::MarkPlaceholderMemory(const std::string& name, std::unordered_set<size_t>& marked,
                                     TOKEN_EDITS& edits) const {
  for (const DECLARATOR& d : m_declarators)
    if (d.name == name && d.subroutine == SIZE_MAX && marked.insert(d.base).second)
      edits.Insert(d.base, MakeTokens(std::string("(* ") + kPlaceholderMemory + " *)", m_context.dialect, At(d.base)));
}

// The names an initial block reads or passes on, from keyword to end: not
// a word it sets by a statement (`mem[k] = value`) nor a $readmem's memory,
// whose words the engine puts in the order the source sets them, around
// the marker of a loop as around the loop's own words.
void LOWERING::NamesReadInInitial(size_t keyword, size_t end, std::unordered_set<std::string>& names) const {
  std::unordered_set<size_t> written;
  for (size_t k = keyword + 1; k < end; ++k) {
    if ((At(k).IsWord("$readmemh") || At(k).IsWord("$readmemb")) && k + 1 < end && At(k + 1).Is(VT_LPAREN)) {
      const size_t close = SkipGroup(m_tokens, k + 1) - 1;
      const size_t comma = FindAtDepth0(m_tokens, k + 2, VT_COMMA, close);
      if (comma + 2 <= close && (At(comma + 2).Is(VT_COMMA) || comma + 2 == close)) written.insert(comma + 1);
    } else if (IsIdentifier(At(k)) && StartsStatement(m_tokens, k) && k + 1 < end && At(k + 1).Is(VT_LBRACKET)) {
      const size_t after = SkipGroup(m_tokens, k + 1);
      if (after < end && At(after).Is(VT_ASSIGN_OP)) written.insert(k);
    }
  }
  for (size_t k = keyword + 1; k < end; ++k)
    if (IsIdentifier(At(k)) && !written.count(k)) names.insert(At(k).text);
}

void LOWERING::LowerInitialLoops() {
  // Without RAM inference the engine makes the memory registers, whose
  // initial values only it can give; an engine that does not name its signed
  // parameter values leaves the kit unsure of what a loop computes.
  if (!RuntimeVariables::GetValue("veri_extract_multiport_rams") || !m_context.runs_initial_loops) return;
  // A memory that any other initial block reads keeps all its loops the
  // engine's: that block would read the marker's word.
  struct LOOP {
    size_t from, end;  // the tokens the marker replaces
    READMEM_FACT fact;
  };
  std::vector<LOOP> loops;
  std::unordered_set<std::string> read_elsewhere;
  for (size_t i = BodyStart(); i < Size(); ++i) {
    if (!At(i).Is(VK_INITIAL)) continue;
    const size_t end = SkipStatement(m_tokens, i + 1);
    READMEM_FACT fact;
    if (InitialLoop(i, end, fact)) {
      loops.push_back({i + 1, end, std::move(fact)});
    } else {
      // A loop among the statements of a block without a name (one that
      // clears a memory before a $readmem loads it), where nothing in the
      // block reads the memory.
      const bool block = i + 2 < end && At(i + 1).Is(VK_BEGIN) && !At(i + 2).Is(VT_COLON);
      for (size_t s = i + 2, next = 0; block && s + 1 < end; s = next) {
        next = std::max(s + 1, SkipStatement(m_tokens, s));
        if (!At(s).Is(VK_FOR) || !InitialLoop(s - 1, next, fact)) continue;
        fact.linefile = At(s).linefile;
        loops.push_back({s, next, std::move(fact)});
        fact = READMEM_FACT();
      }
      NamesReadInInitial(i, end, read_elsewhere);
    }
    i = end - 1;
  }
  TOKEN_EDITS edits;
  std::unordered_set<size_t> marked;
  for (LOOP& loop : loops) {
    if (read_elsewhere.count(loop.fact.memory)) continue;
    // The marker: one word of the memory, set where the loop stood.
    ELAB_TOKENS marker{EngineMarkerDirective(loop.fact.linefile, m_context.first_marker + m_facts.readmems.size())};
    for (ELAB_TOKEN& token : ReadTextTokens(loop.fact.memory + "[0] = 1'b0;", m_context.dialect, 0))
      marker.push_back(std::move(token));
    edits.Replace(loop.from, loop.end, std::move(marker));
    MarkPlaceholderMemory(loop.fact.memory, marked, edits);
    m_facts.readmems.push_back(std::move(loop.fact));
  }
  if (edits.Empty()) return;
  ApplyEdits(edits);
  Rescan();
}

}  // namespace Verific
