#include "verific/elaborate/VhdlText.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <strings.h>

#include "verific/elaborate/EngineFlow.h"
#include "verific/elaborate/VhdlBinding.h"
#include "verific/util/MessageHandler.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLexer.h"

namespace Verific {

namespace {

// A token's line, which only messages need, is counted when asked
// (token_linefile).
struct TOKEN {
  uint32_t begin, end;  // offsets in the text
  VhdlToken kind;
};

// A unit's tokens in 9 bytes each: a unit of many declarations (a package of
// many constants, an entity of many generics) has millions of them.
class TOKENS {
 public:
  void reserve(size_t count) {
    m_spans.reserve(count);
    m_kinds.reserve(count);
  }
  void push_back(const TOKEN& token) {
    m_spans.push_back({token.begin, token.end});
    m_kinds.push_back(token.kind);
  }
  size_t size() const { return m_kinds.size(); }
  bool empty() const { return m_kinds.empty(); }
  TOKEN operator[](size_t k) const { return {m_spans[k].first, m_spans[k].second, m_kinds[k]}; }

 private:
  std::vector<std::pair<uint32_t, uint32_t>> m_spans;
  std::vector<VhdlToken> m_kinds;
};

// Units of this much text or more are not lexed here: a token's offsets
// would not fit.
constexpr size_t kMaxUnitText = UINT32_MAX;

// Calls each token of a kept unit text, as the unit's analysis saw them.
template <class CALL>
void for_each_token(const VhdlDesignUnit& unit, CALL call) {
  const std::string_view source = unit.SourceText();
  if (source.empty() || source.size() >= kMaxUnitText) return;
  const char* text = source.data();
  VhdlDiagnostics quiet(0, true);
  VhdlLexer lexer(text, source.size(), unit.SourceLevel(), quiet, unit.SourceIgnoredTranslateOff());
  for (;;) {
    const VhdlTokenInfo token = lexer.Next();
    if (token.kind == VT_EOF) break;
    const auto begin = uint32_t(token.text - text);
    call(TOKEN{begin, begin + token.length, token.kind});
  }
}

TOKENS tokens_of(const VhdlDesignUnit& unit) {
  TOKENS tokens;
  // Room for a token per two characters, about what dense text has: the
  // vector seldom grows, and what stays unused is never touched.
  tokens.reserve(unit.SourceText().size() / 2 + 1);
  for_each_token(unit, [&](const TOKEN& token) { tokens.push_back(token); });
  return tokens;
}

// Where a token of the unit's text is in its file: the lexer counts the
// lines of the text, which no token spans.
linefile_type token_linefile(const VhdlDesignUnit& unit, const TOKEN& token) {
  const char* text = unit.SourceText().data();
  const auto line = unsigned(std::count(text, text + token.begin, '\n'));
  return MakeLineFile(FileIndexOf(unit.Linefile()), unit.SourceLine() + line);
}

// Writes the text from one token on with everything but line ends blanked
// between tokens (comments, translate_off regions) and in the tokens marked
// as left out; the tokens in replaced are written as given there.
class BLANKED_WRITER {
 public:
  BLANKED_WRITER(std::string& out, const char* text, const std::vector<bool>& left_out,
                 const std::map<size_t, std::string>& replaced)
      : m_out(out), m_text(text), m_left_out(left_out), m_replaced(replaced) {}

  // The token at index k of the unit's tokens, the first one written
  // first.
  void Write(size_t k, const TOKEN& token) {
    if (!m_started) m_at = token.begin;
    m_started = true;
    const bool blank = k < m_left_out.size() && m_left_out[k];
    const size_t end = blank ? token.end : token.begin;
    for (; m_at < end; ++m_at) m_out += m_text[m_at] == '\n' ? '\n' : ' ';
    const auto replacement = m_replaced.find(k);
    if (!blank && replacement != m_replaced.end()) m_out += replacement->second;
    else m_out.append(m_text + m_at, token.end - m_at);
    m_at = token.end;
  }

 private:
  std::string& m_out;
  const char* m_text;
  const std::vector<bool>& m_left_out;
  const std::map<size_t, std::string>& m_replaced;
  size_t m_at = 0;
  bool m_started = false;
};

// The text of the tokens [from, to), blanked.
std::string blanked(const char* text, const TOKENS& tokens, size_t from, size_t to) {
  static const std::vector<bool> none;
  static const std::map<size_t, std::string> unchanged;
  std::string out;
  if (from >= to || to > tokens.size()) return out;
  BLANKED_WRITER writer(out, text, none, unchanged);
  for (size_t k = from; k < to; ++k) writer.Write(k, tokens[k]);
  return out;
}

// An external name (VHDL-2008 << signal .a.b : t >>), which the engine cannot
// take.
bool refuse_external_names(const VhdlDesignUnit& unit, const TOKENS& tokens) {
  for (size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k].kind != VT_DLT) continue;
    const VhdlToken next = tokens[k + 1].kind;
    if (next != VT_SIGNAL && next != VT_CONSTANT && next != VT_VARIABLE) continue;
    MessageHandler::Error("VHDL-9213", token_linefile(unit, tokens[k]), "an external name");
    return true;
  }
  return false;
}

// An extended identifier: the engine writes it into its Verilog as \name\,
// which a Verilog reader takes for another name running into the next token
// (and one with a blank for two names).
bool refuse_extended_identifiers(const VhdlDesignUnit& unit, const TOKENS& tokens) {
  const char* text = unit.SourceText().data();
  for (size_t k = 0; k < tokens.size(); ++k) {
    const TOKEN token = tokens[k];
    if (token.kind != VT_EXTENDED_IDENTIFIER) continue;
    const linefile_type lf = token_linefile(unit, token);
    std::string shown;
    for (size_t at = token.begin; at < token.end; ++at) {
      const auto c = static_cast<unsigned char>(text[at]);
      shown += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    const std::string what = "the extended identifier " + shown + ", which the VHDL engine cannot hand back,";
    MessageHandler::Error("VHDL-9213", lf, what.c_str());
    return true;
  }
  return false;
}

// The semicolon that closes the clause opened at from.
size_t clause_end(const TOKENS& tokens, size_t from) {
  int depth = 0;
  for (size_t k = from; k < tokens.size(); ++k) {
    if (tokens[k].kind == VT_LPAREN) ++depth;
    if (tokens[k].kind == VT_RPAREN) --depth;
    if (tokens[k].kind == VT_SEMICOLON && depth == 0) return k;
  }
  return tokens.size();
}

// Attribute specifications of an entity's signals ("attribute keep of d :
// signal is true;"): the engine stops on an internal error on those of input
// ports. The kit carries user attributes from its own analysis, so the engine
// need not see them; their declarations stay, unused. Those of other classes
// stay, as the design may read them (e'latency).
bool signal_attribute_specification(const TOKENS& tokens, size_t k, size_t end) {
  if (tokens[k].kind != VT_ATTRIBUTE || tokens[k + 2].kind != VT_OF) return false;
  for (; k < end; ++k)
    if (tokens[k].kind == VT_COLON) return tokens[k + 1].kind == VT_SIGNAL;
  return false;
}

// Words a process that only reports may hold besides names, literals and
// operators.
bool reporting_word(VhdlToken kind) {
  static const std::set<VhdlToken> words = {
      VT_REPORT, VT_ASSERT, VT_SEVERITY, VT_FOR, VT_IN, VT_TO, VT_DOWNTO, VT_LOOP, VT_WHILE, VT_NEXT,
      VT_EXIT, VT_WHEN, VT_IF, VT_THEN, VT_ELSIF, VT_ELSE, VT_END, VT_NULL, VT_RANGE, VT_OTHERS,
      VT_AND, VT_OR, VT_NOT, VT_XOR, VT_NAND, VT_NOR, VT_XNOR, VT_MOD, VT_REM, VT_ABS};
  return words.count(kind) != 0;
}

// A process that runs once and makes no hardware (printing a configuration):
// no sensitivity list, no subprograms of its own, statements that only report,
// assert, loop and set variables, and one wait, a bare "wait;" at its end. The
// engine takes a process only with its wait first, so such a process is left
// out of its text. Answers the semicolon that ends the process, or 0.
size_t run_once_process_end(const TOKENS& tokens, size_t process) {
  if (process + 1 >= tokens.size() || tokens[process + 1].kind == VT_LPAREN) return 0;
  size_t k = process + 1;
  for (; k < tokens.size() && tokens[k].kind != VT_BEGIN; ++k)
    if (tokens[k].kind == VT_FUNCTION || tokens[k].kind == VT_PROCEDURE) return 0;
  bool statement_start = true;
  for (++k; k + 1 < tokens.size(); ++k) {
    const VhdlToken kind = tokens[k].kind;
    if (kind == VT_END && tokens[k + 1].kind == VT_PROCESS) break;
    if (kind == VT_WAIT) {
      if (tokens[k + 1].kind != VT_SEMICOLON || tokens[k + 2].kind != VT_END || tokens[k + 3].kind != VT_PROCESS) return 0;
    } else if (kind == VT_LE || kind == VT_DLT || (IsKeywordToken(kind) && !reporting_word(kind))) {
      return 0;  // a signal assignment or anything else that may drive
    } else if (statement_start && (kind == VT_IDENTIFIER || kind == VT_EXTENDED_IDENTIFIER) &&
               tokens[k + 1].kind != VT_ASSIGN && tokens[k + 1].kind != VT_COLON) {
      return 0;  // a procedure call, or an element of a variable set
    }
    statement_start = kind == VT_SEMICOLON || kind == VT_THEN || kind == VT_ELSE || kind == VT_LOOP ||
                      (kind == VT_COLON && statement_start);
  }
  if (k < 3 || tokens[k - 2].kind != VT_WAIT) return 0;
  return clause_end(tokens, k);
}

// The first token of a process statement: its label, or "postponed".
size_t process_start(const TOKENS& tokens, size_t process) {
  if (process >= 1 && tokens[process - 1].kind == VT_POSTPONED) --process;
  if (process >= 2 && tokens[process - 1].kind == VT_COLON) process -= 2;
  return process;
}

// The tokens of a unit the engine's text leaves out.
std::vector<bool> left_out_tokens(const VhdlDesignUnit& unit, const TOKENS& tokens) {
  std::vector<bool> left_out;
  const bool entity = unit.KindCode() == VhdlKind::ENTITY_DECL;
  if (!entity && unit.KindCode() != VhdlKind::ARCHITECTURE_BODY) return left_out;
  left_out.resize(tokens.size());
  for (size_t k = 0; k + 2 < tokens.size(); ++k) {
    size_t from = k, end = 0;
    if (entity && tokens[k].kind == VT_ATTRIBUTE) {
      end = std::min(clause_end(tokens, k), tokens.size() - 1);
      if (!signal_attribute_specification(tokens, k, end)) end = 0;
    } else if (tokens[k].kind == VT_PROCESS && (k == 0 || tokens[k - 1].kind != VT_END)) {
      end = std::min(run_once_process_end(tokens, k), tokens.size() - 1);
      from = process_start(tokens, k);
    }
    if (!end) continue;
    std::fill(left_out.begin() + long(from), left_out.begin() + long(end) + 1, true);
    k = end;
  }
  return left_out;
}

// The declaration [from, to) of a generic clause with the given generics'
// defaults replaced; a declaration naming several generics is split.
std::string generic_declaration(const char* text, const TOKENS& tokens, size_t from, size_t to,
                                const std::map<std::string, std::string>& defaults) {
  std::vector<size_t> names;
  size_t colon = from;
  for (; colon < to && tokens[colon].kind != VT_COLON; ++colon)
    if (tokens[colon].kind == VT_IDENTIFIER || tokens[colon].kind == VT_EXTENDED_IDENTIFIER) names.push_back(colon);
  auto name_of = [&](size_t k) {
    std::string name(text + tokens[k].begin, tokens[k].end - tokens[k].begin);
    if (tokens[k].kind == VT_IDENTIFIER)
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  const bool touched = std::any_of(names.begin(), names.end(), [&](size_t k) { return defaults.count(name_of(k)); });
  if (colon == to || !touched) return blanked(text, tokens, from, to);
  size_t assign = colon + 1;
  for (int depth = 0; assign < to && !(depth == 0 && tokens[assign].kind == VT_ASSIGN); ++assign)
    depth += tokens[assign].kind == VT_LPAREN ? 1 : tokens[assign].kind == VT_RPAREN ? -1 : 0;
  const std::string type = blanked(text, tokens, colon + 1, assign);
  const std::string written = assign < to ? blanked(text, tokens, assign + 1, to) : std::string();
  std::string out;
  for (size_t k : names) {
    auto given = defaults.find(name_of(k));
    const std::string value = given != defaults.end() ? given->second : written;
    out += (out.empty() ? "" : "; ") + name_of(k) + " :" + type + (value.empty() ? "" : " := " + value);
  }
  return out;
}

// A generic clause [from, to] with the given generics' defaults replaced.
std::string generic_clause(const char* text, const TOKENS& tokens, size_t from, size_t to,
                           const std::map<std::string, std::string>& defaults) {
  size_t open = from;
  while (open < to && tokens[open].kind != VT_LPAREN) ++open;
  if (defaults.empty() || open >= to) return blanked(text, tokens, from, to + 1);
  std::string out = blanked(text, tokens, from, open + 1);
  size_t start = open + 1;
  int depth = 0;
  for (size_t k = start; k <= to; ++k) {
    const VhdlToken kind = tokens[k].kind;
    if (kind == VT_LPAREN) ++depth;
    if (kind == VT_RPAREN && depth-- > 0) continue;
    if (depth > 0 || (depth == 0 && kind != VT_SEMICOLON)) continue;
    // The end of one declaration: a semicolon inside, or the closing parenthesis.
    out += generic_declaration(text, tokens, start, k, defaults) + (depth < 0 ? ")" : ";");
    start = k + 1;
    if (depth < 0) return out + blanked(text, tokens, k + 1, to + 1);
  }
  return out;
}

}  // namespace

namespace {

// "-TOKEN.vhd", ending every copy's name.
const std::string& copy_suffix() {
  static const std::string suffix = "-" + EngineRunToken() + ".vhd";
  return suffix;
}

}  // namespace

std::string VhdlEngineFileName(uint64_t file_index, unsigned ordinal) {
  return "k" + std::to_string(file_index) + (ordinal ? "_" + std::to_string(ordinal + 1) : std::string()) +
         copy_suffix();
}

uint64_t VhdlEngineFileIndex(const std::string& name) {
  const std::string& suffix = copy_suffix();
  if (name.size() < 2 + suffix.size() || name[0] != 'k' ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string_view stem(name.data() + 1, name.size() - suffix.size() - 1);  // "12" or "12_2"
  const size_t ordinal = stem.find('_');
  const std::string_view digits = stem.substr(0, ordinal);
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return 0;
  if (ordinal != std::string_view::npos &&
      (ordinal + 1 == stem.size() || stem.find_first_not_of("0123456789", ordinal + 1) != std::string_view::npos))
    return 0;
  uint64_t index = 0;
  for (char c : digits) index = index * 10 + uint64_t(c - '0');
  return index;
}

namespace {

std::string lower_text(const char* text, size_t length) {
  std::string out(text, length);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A kit error found while a unit's tokens are at hand, posted later in the
// order the checks run over all units.
struct UNIT_REFUSAL {
  linefile_type linefile = 0;
  std::string what;  // empty: none
};

// A name of a unit of an earlier level spelled as a word the engine reserves
// when it reads the design as VHDL-2008.
UNIT_REFUSAL later_reserved_word(const VhdlDesignUnit& unit, const TOKENS& tokens) {
  static const std::set<std::string> reserved = {"assume",   "context",  "cover",     "default", "force",
                                                 "parameter", "property", "protected", "release", "restrict",
                                                 "sequence", "vmode",    "vprop",     "vunit"};
  const char* text = unit.SourceText().data();
  for (size_t k = 0; k < tokens.size(); ++k) {
    const TOKEN token = tokens[k];
    if (token.kind != VT_IDENTIFIER) continue;
    const std::string word = lower_text(text + token.begin, token.end - token.begin);
    if (reserved.count(word))
      return {token_linefile(unit, token), "the name '" + word + "', a reserved word of VHDL-2008, which the design is elaborated as,"};
  }
  return {};
}

// The units in an order the engine can analyse them one after the other:
// each after the units it names by selected name (use clauses, entity
// instantiations, contexts), a secondary unit after its primary unit, a
// configuration after its entity; else in file and line order.
std::vector<size_t> analysis_order(const std::vector<const VhdlDesignUnit*>& units,
                                   const std::vector<std::vector<std::string>>& named) {
  std::multimap<std::string, size_t> primaries;  // by lower-case name
  for (size_t k = 0; k < units.size(); ++k)
    if (units[k]->IsPrimaryUnit()) primaries.emplace(lower_text(units[k]->UnitName(), std::strlen(units[k]->UnitName())), k);
  std::vector<std::vector<size_t>> needs(units.size());
  auto need = [&](size_t unit, const std::string& name, bool own_library) {
    auto [from, to] = primaries.equal_range(name);
    for (auto it = from; it != to; ++it)
      if (it->second != unit && (!own_library || units[it->second]->Owner() == units[unit]->Owner()))
        needs[unit].push_back(it->second);
  };
  for (size_t k = 0; k < units.size(); ++k) {
    // A secondary unit's primary is in its own library.
    if (!units[k]->IsPrimaryUnit()) {
      const char* primary = static_cast<const VhdlSecondaryUnit*>(units[k])->PrimaryName();
      if (primary) need(k, lower_text(primary, std::strlen(primary)), true);
    }
    // A name met again adds nothing (units of one name in many libraries
    // would be needed once per mention).
    std::unordered_set<std::string_view> seen;
    for (const std::string& name : named[k])
      if (seen.insert(name).second) need(k, name, false);
  }
  // Each unit after those it needs, depth first; a stack of its own, as a
  // chain of units may be as long as the design.
  std::vector<size_t> order;
  std::vector<unsigned char> state(units.size(), 0);  // 1 visiting, 2 placed
  std::vector<std::pair<size_t, size_t>> stack;       // unit, next of its needs
  for (size_t root = 0; root < units.size(); ++root) {
    if (state[root]) continue;
    state[root] = 1;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      const auto [k, next] = stack.back();
      if (next < needs[k].size()) {
        ++stack.back().second;
        const size_t n = needs[k][next];
        if (!state[n]) {
          state[n] = 1;
          stack.emplace_back(n, 0);
        }
        continue;
      }
      state[k] = 2;
      order.push_back(k);
      stack.pop_back();
    }
  }
  return order;
}

// The units a unit names by selected name, or in a configuration by "of"
// (lower case).
std::vector<std::string> named_units(const VhdlDesignUnit& unit, const TOKENS& tokens) {
  std::vector<std::string> names;
  const char* text = unit.SourceText().data();
  for (size_t t = 1; t < tokens.size(); ++t) {
    if (tokens[t].kind != VT_IDENTIFIER) continue;
    const bool selected = tokens[t - 1].kind == VT_DOT;
    const bool configured = tokens[t - 1].kind == VT_OF && unit.KindCode() == VhdlKind::CONFIGURATION_DECL;
    if (selected || configured) names.push_back(lower_text(text + tokens[t].begin, tokens[t].end - tokens[t].begin));
  }
  return names;
}

// The libraries a unit's library clauses name (lower case), but for work and
// the libraries the engine brings.
std::vector<std::string> clause_libraries(const VhdlDesignUnit& unit, const TOKENS& tokens) {
  std::vector<std::string> names;
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].kind != VT_LIBRARY) continue;
    for (++t; t < tokens.size() && tokens[t].kind != VT_SEMICOLON; ++t) {
      if (tokens[t].kind != VT_IDENTIFIER) continue;
      std::string name = lower_text(unit.SourceText().data() + tokens[t].begin, tokens[t].end - tokens[t].begin);
      if (name != "work" && !IsStandardLibrary(name.c_str())) names.push_back(std::move(name));
    }
  }
  return names;
}

// The engine refuses a library clause naming a library it holds nothing of
// yet: an entity whose architecture instantiates a unit of a library that
// uses the entity's own library, or a library none of whose units the design
// needs. Each such library gets an empty package, read before the design.
void add_placeholders(const std::set<std::string>& libraries, size_t first, std::vector<VHDL_SOURCE_FILE>& files) {
  std::vector<VHDL_SOURCE_FILE> placeholders;
  for (const std::string& library : libraries)
    placeholders.push_back({library, "kovane_library_" + std::to_string(placeholders.size()) + ".vhd",
                            "package kovane_empty_library is end package;\n"});
  files.insert(files.begin() + std::ptrdiff_t(first), placeholders.begin(), placeholders.end());
}

// The engine stops on a call of one of ieee.std_logic_misc's reductions
// (and_reduce, or_reduce, ...), common in real designs. Where the design
// names nothing else of that package, its use clauses name instead a package
// of the same reductions in the unit's own library, whose bodies the engine
// synthesises as any other function's.
constexpr const char* kMiscPackage = "kovane_std_logic_misc";

std::string misc_package_text(bool vhdl2008) {
  struct REDUCTION {
    const char *name, *start, *op, *invert;
  };
  constexpr REDUCTION kReductions[] = {{"and", "'1'", "and", ""},  {"nand", "'1'", "and", "not "},
                                       {"or", "'0'", "or", ""},    {"nor", "'0'", "or", "not "},
                                       {"xor", "'0'", "xor", ""},  {"xnor", "'0'", "xor", "not "}};
  std::string declarations, bodies;
  for (const REDUCTION& r : kReductions) {
    const std::string head = std::string("  function ") + r.name + "_reduce (arg : std_ulogic_vector) return ux01";
    declarations += head + ";\n";
    bodies += head + " is\n    variable result : ux01 := " + r.start + ";\n  begin\n" +
              "    for i in arg'range loop result := result " + r.op + " arg(i); end loop;\n" +
              "    return " + r.invert + "result;\n  end function;\n";
    // Before 2008 std_logic_vector is a type of its own.
    if (vhdl2008) continue;
    const std::string logic = std::string("  function ") + r.name + "_reduce (arg : std_logic_vector) return ux01";
    declarations += logic + ";\n";
    bodies += logic + " is begin return " + r.name + "_reduce(std_ulogic_vector(arg)); end function;\n";
  }
  return std::string("library ieee;\nuse ieee.std_logic_1164.all;\npackage ") + kMiscPackage + " is\n" + declarations +
         "end package;\npackage body " + kMiscPackage + " is\n" + bodies + "end package body;\n";
}

// An ieee package the kit stands in for by one of its own: the stand-in's
// name, and the names the package declares that the stand-in lacks (a unit
// naming one keeps every text as written).
struct IEEE_STAND_IN {
  const char* package;
  const char* stand_in;
  std::set<std::string> others;
  const char* other_prefix;  // names beginning so are others too; "" for none
};

// The lengths of the words a scan looks for, one bit each (63 for any
// longer): an identifier of another length is none of them, and is not
// folded to lower case to be compared.
uint64_t length_bits(std::string_view word, const std::set<std::string>& others) {
  auto bit = [](size_t length) { return uint64_t(1) << std::min<size_t>(length, 63); };
  uint64_t bits = bit(word.size());
  for (const std::string& other : others) bits |= bit(other.size());
  return bits;
}

bool has_length(uint64_t bits, size_t length) { return (bits >> std::min<size_t>(length, 63)) & 1; }

// The tokens of a unit's "use ieee.PACKAGE..." clauses rewritten to the
// stand-in; false when the unit names the package or another of its
// declarations (a name spelled like one, too) anywhere else.
bool stand_in_clauses(const char* text, const TOKENS& tokens, const IEEE_STAND_IN& package,
                      std::map<size_t, std::string>& replaced) {
  auto name = [&](size_t t) { return lower_text(text + tokens[t].begin, tokens[t].end - tokens[t].begin); };
  const uint64_t lengths = length_bits(package.package, package.others);
  const size_t prefix = std::strlen(package.other_prefix);
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].kind != VT_IDENTIFIER) continue;
    const size_t length = tokens[t].end - tokens[t].begin;
    const bool prefixed = prefix && length >= prefix && strncasecmp(text + tokens[t].begin, package.other_prefix, prefix) == 0;
    if (!prefixed && !has_length(lengths, length)) continue;
    const std::string word = name(t);
    if (package.others.count(word) || (*package.other_prefix && word.rfind(package.other_prefix, 0) == 0)) return false;
    if (word != package.package) continue;
    const bool in_clause = t >= 3 && tokens[t - 1].kind == VT_DOT && tokens[t - 2].kind == VT_IDENTIFIER &&
                           name(t - 2) == "ieee" && (tokens[t - 3].kind == VT_USE || tokens[t - 3].kind == VT_COMMA);
    if (!in_clause) return false;
    replaced[t - 2] = "work";
    replaced[t] = package.stand_in;
  }
  return true;
}

// A rewrite for one of the kit's packages: a unit's tokens replaced, or
// false when the unit keeps every text as written, and then no unit's text
// is rewritten for that package (an entity and its architectures must see
// the same package).
using TOKEN_REPLACEMENTS = std::map<size_t, std::string>;

bool misc_reductions(const VhdlDesignUnit& unit, const TOKENS& tokens, bool, TOKEN_REPLACEMENTS& replaced) {
  static const IEEE_STAND_IN misc{"std_logic_misc",
                                  kMiscPackage,
                                  {"strength", "minomax", "strength_map", "strength_map_z", "drive", "sense",
                                   "std_logic_vectortobit_vector", "std_ulogic_vectortobit_vector", "std_ulogictobit",
                                   "fun_buf3s", "fun_buf3sl", "fun_mux2x1", "fun_maj23", "fun_wiredx"},
                                  "strn_"};
  return stand_in_clauses(unit.SourceText().data(), tokens, misc, replaced);
}

// The engine cannot work out std_logic_unsigned's operators on constant
// values (a generic-sized constant "FULL - 1", "INIT = "0""), as real
// libraries write them in constant declarations: its clauses name instead a
// package of the same operators written with numeric_std's, which the engine
// evaluates. Each gives the bits of the package's own definition: sums and
// differences with an integer wrap at the vector's length; comparisons with
// an integer compare both as signed of one bit more than the vector.
constexpr const char* kUnsignedPackage = "kovane_std_logic_unsigned";

std::string unsigned_package_text(bool) {
  struct OPERANDS {
    const char *left, *right;  // parameter types
    const char *left_value, *right_value;  // as numeric_std values
  };
  constexpr OPERANDS kSums[] = {{"std_logic_vector", "std_logic_vector", "u(l)", "u(r)"},
                                {"std_logic_vector", "integer", "u(l)", "i(r, l'length)"},
                                {"integer", "std_logic_vector", "i(l, r'length)", "u(r)"},
                                {"std_logic_vector", "std_logic", "u(l)", "b(r)"},
                                {"std_logic", "std_logic_vector", "b(l)", "u(r)"}};
  constexpr OPERANDS kComparisons[] = {{"std_logic_vector", "std_logic_vector", "u(l)", "u(r)"},
                                       {"std_logic_vector", "integer", "s(l)", "signed(i(r, l'length + 1))"},
                                       {"integer", "std_logic_vector", "signed(i(l, r'length + 1))", "s(r)"}};
  // The others by the two the engine evaluates.
  constexpr std::pair<const char*, const char*> kDerived[] = {
      {"=", "{l} = {r}"}, {"<", "{l} < {r}"}, {"/=", "not (l = r)"},
      {">", "r < l"},     {"<=", "not (r < l)"}, {">=", "not (l < r)"}};
  std::string declarations, bodies;
  auto function = [&](const std::string& head, const std::string& result) {
    declarations += "  function " + head + ";\n";
    bodies += "  function " + head + " is begin return " + result + "; end function;\n";
  };
  auto fill = [](std::string text, const OPERANDS& o) {
    for (const auto& [key, value] : {std::pair{"{l}", o.left_value}, std::pair{"{r}", o.right_value}})
      text.replace(text.find(key), 3, value);
    return text;
  };
  for (const char* op : {"+", "-"})
    for (const OPERANDS& o : kSums)
      function(std::string("\"") + op + "\" (l : " + o.left + "; r : " + o.right + ") return std_logic_vector",
               std::string("std_logic_vector(") + o.left_value + " " + op + " " + o.right_value + ")");
  function("\"+\" (l : std_logic_vector) return std_logic_vector", "l");
  function("\"*\" (l : std_logic_vector; r : std_logic_vector) return std_logic_vector", "std_logic_vector(u(l) * u(r))");
  for (const auto& [op, result] : kDerived)
    for (const OPERANDS& o : kComparisons)
      function(std::string("\"") + op + "\" (l : " + o.left + "; r : " + o.right + ") return boolean",
               result[0] == '{' ? fill(result, o) : result);
  for (const auto& [name, shift] : {std::pair{"shl", "shift_left"}, std::pair{"shr", "shift_right"}})
    function(std::string(name) + " (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector",
             std::string("std_logic_vector(") + shift + "(u(arg), to_integer(u(count))))");
  function("conv_integer (arg : std_logic_vector) return integer", "to_integer(u(arg))");
  // An integer as the bits of its two's complement at a size, cut or
  // sign-extended: the engine warns of no truncation that way.
  const char* helpers =
      "  function u (v : std_logic_vector) return unsigned is begin return unsigned(v); end function;\n"
      "  function s (v : std_logic_vector) return signed is begin return signed(resize(unsigned(v), v'length + 1)); end function;\n"
      "  function b (v : std_logic) return unsigned is variable r : unsigned(0 downto 0); begin r(0) := v; return r; end function;\n"
      "  function i (v : integer; size : natural) return unsigned is\n"
      "    constant x : signed(31 downto 0) := to_signed(v, 32);\n"
      "  begin\n"
      "    if size > 32 then return unsigned(resize(x, size)); end if;\n"
      "    return resize(unsigned(x), size);\n"
      "  end function;\n";
  return std::string("library ieee;\nuse ieee.std_logic_1164.all;\npackage ") + kUnsignedPackage + " is\n" +
         declarations + "end package;\nlibrary ieee;\nuse ieee.numeric_std.all;\npackage body " + kUnsignedPackage +
         " is\n" + helpers + bodies + "end package body;\n";
}

bool unsigned_operators(const VhdlDesignUnit& unit, const TOKENS& tokens, bool,
                        TOKEN_REPLACEMENTS& replaced) {
  static const IEEE_STAND_IN unsigned_package{"std_logic_unsigned", kUnsignedPackage, {}, ""};
  return stand_in_clauses(unit.SourceText().data(), tokens, unsigned_package, replaced);
}

// Likewise the engine stops on is_x of numeric_std's vectors (2008), which
// a processor's checks use freely. Calls of is_x call instead a function of
// the kit's own that passes the value on to std_logic_1164's is_x, which the
// engine takes; but where a unit declares an is_x of its own, or a package
// of other is_x functions (fixed, float) is in use, the text stays.
constexpr const char* kIsXPackage = "kovane_is_x_pkg";
constexpr const char* kIsX = "kovane_is_x";

std::string is_x_package_text(bool) {
  std::string declarations, bodies;
  for (const char* type : {"std_ulogic", "std_ulogic_vector", "unresolved_unsigned", "unresolved_signed"}) {
    const std::string head = std::string("  function ") + kIsX + " (s : " + type + ") return boolean";
    const std::string value = std::strstr(type, "unresolved") ? "std_ulogic_vector(s)" : "s";
    declarations += head + ";\n";
    bodies += head + " is begin return is_x(" + value + "); end function;\n";
  }
  return std::string("library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\npackage ") + kIsXPackage +
         " is\n" + declarations + "end package;\npackage body " + kIsXPackage + " is\n" + bodies + "end package body;\n";
}

// The engine stops on std_logic_arith's conv_signed, yet takes
// conv_std_logic_vector, which gives the same bits: calls of conv_signed
// call a function of the kit's own that converts that way. A unit that
// declares a conv_signed of its own, or names the package's one by a
// selected name, keeps its text.
constexpr const char* kConvSignedPackage = "kovane_conv_signed_pkg";
constexpr const char* kConvSigned = "kovane_conv_signed";

std::string conv_signed_package_text(bool) {
  std::string declarations, bodies;
  for (const char* type : {"integer", "unsigned", "signed", "std_ulogic"}) {
    const std::string head =
        std::string("  function ") + kConvSigned + " (arg : " + type + "; size : integer) return signed";
    declarations += head + ";\n";
    // The engine lacks the conversion of a single bit too.
    const bool bit = std::strcmp(type, "std_ulogic") == 0;
    bodies += head + (bit ? " is\n    variable result : signed(size - 1 downto 0) := (others => '0');\n"
                            "  begin result(0) := to_x01(arg); return result; end function;\n"
                          : " is begin return signed(conv_std_logic_vector(arg, size)); end function;\n");
  }
  return std::string("library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.std_logic_arith.all;\npackage ") +
         kConvSignedPackage + " is\n" + declarations + "end package;\npackage body " + kConvSignedPackage + " is\n" +
         bodies + "end package body;\n";
}

// Calls of a function of the engine's library the kit stands in for: the
// name replaced by the stand-in's and the stand-in's package used in front
// of the unit; none where a unit names the function any other way or names
// one of the packages in avoid (which declare functions of that name too).
bool stand_in_calls(const VhdlDesignUnit& unit, const TOKENS& list, const char* function,
                    const char* stand_in, const char* package, const std::set<std::string>& avoid,
                    TOKEN_REPLACEMENTS& replaced) {
  const char* text = unit.SourceText().data();
  const uint64_t lengths = length_bits(function, avoid);
  for (size_t t = 0; t < list.size(); ++t) {
    if (list[t].kind != VT_IDENTIFIER || !has_length(lengths, list[t].end - list[t].begin)) continue;
    const std::string word = lower_text(text + list[t].begin, list[t].end - list[t].begin);
    if (avoid.count(word)) return false;
    if (word != function || (t > 0 && list[t - 1].kind == VT_DOT)) continue;
    // Only calls: anything else of that name (a port, a signal, a function
    // of the design's own) keeps every text as written.
    const bool declared = t > 0 && (list[t - 1].kind == VT_FUNCTION || list[t - 1].kind == VT_PROCEDURE);
    if (declared || t + 1 >= list.size() || list[t + 1].kind != VT_LPAREN) return false;
    replaced[t] = stand_in;
  }
  if (!replaced.empty() && !list.empty())
    replaced[0] = std::string("use work.") + package + ".all; " +
                  (replaced.count(0) ? replaced[0] : std::string(text + list[0].begin, list[0].end - list[0].begin));
  return true;
}

bool is_x_calls(const VhdlDesignUnit& unit, const TOKENS& tokens, bool vhdl2008,
                TOKEN_REPLACEMENTS& replaced) {
  if (!vhdl2008) return true;
  return stand_in_calls(unit, tokens, "is_x", kIsX, kIsXPackage,
                        {"fixed_pkg", "fixed_generic_pkg", "float_pkg", "float_generic_pkg"}, replaced);
}

bool conv_signed_calls(const VhdlDesignUnit& unit, const TOKENS& tokens, bool,
                       TOKEN_REPLACEMENTS& replaced) {
  return stand_in_calls(unit, tokens, "conv_signed", kConvSigned, kConvSignedPackage, {}, replaced);
}

// The engine cannot work out numeric_std's "/=" on constant values
// (unsigned(v) /= 0 in a function a constant's value calls), though it
// works out "=": "l /= r" there is written "not (l = r)", which is the same
// for every type the standard packages define. Relational operators do not
// chain, so an operand runs, at its own depth of parentheses, to the nearest
// token no operand holds; where the ends are not that plain, or a unit
// declares a "/=" of its own, the text stays.
bool relational_token(VhdlToken kind) {
  static const std::set<VhdlToken> kRelational = {VT_EQ,       VT_NE,       VT_LT,       VT_GT,       VT_GE,
                                                  VT_LE,       VT_MATCH_EQ, VT_MATCH_NE, VT_MATCH_LT, VT_MATCH_LE,
                                                  VT_MATCH_GT, VT_MATCH_GE};
  return kRelational.count(kind) != 0;
}

bool operand_token(const TOKENS& tokens, size_t t) {
  static const std::set<VhdlToken> kInside = {VT_ABS, VT_NOT, VT_MOD, VT_REM, VT_SLL, VT_SRL, VT_SLA,
                                              VT_SRA, VT_ROL, VT_ROR, VT_ALL};
  const VhdlToken kind = tokens[t].kind;
  if (IsKeywordToken(kind)) return kInside.count(kind) || (t > 0 && tokens[t - 1].kind == VT_TICK);
  static const std::set<VhdlToken> kStops = {VT_COMMA, VT_SEMICOLON, VT_ARROW, VT_ASSIGN, VT_COLON, VT_BAR,
                                             VT_CONDITION, VT_BOX, VT_DLT, VT_DGT, VT_LBRACE, VT_RBRACE};
  return !kStops.count(kind) && !relational_token(kind);
}

// The end of the operand next to the operator at op, walking by step (-1 to
// the left, +1 to the right): the index of the operand's outer token, or
// npos where the operand is not plain.
size_t operand_end(const TOKENS& tokens, size_t op, int step) {
  int depth = 0;
  size_t last = std::string::npos;
  for (size_t t = op + step; t < tokens.size(); t += step) {
    const VhdlToken kind = tokens[t].kind;
    const VhdlToken opening = step < 0 ? VT_RPAREN : VT_LPAREN, closing = step < 0 ? VT_LPAREN : VT_RPAREN;
    if (kind == opening) ++depth;
    else if (kind == closing && depth > 0) --depth;
    else if (depth == 0 && (kind == closing || !operand_token(tokens, t))) {
      // On the left, "<=" ends a signal assignment's target.
      const bool plain = !relational_token(kind) || (step < 0 && kind == VT_LE);
      return plain ? last : std::string::npos;
    }
    last = t;
  }
  return std::string::npos;
}

// The end of the region opened at from: the matching close bracket, or
// the ";" after the "end" that closes a subprogram body.
size_t region_end(const TOKENS& tokens, size_t from) {
  static const std::set<VhdlToken> kOpens = {VT_IF, VT_CASE, VT_LOOP, VT_RECORD, VT_BEGIN, VT_PROTECTED, VT_UNITS};
  const bool bracket = tokens[from].kind == VT_LPAREN;
  int depth = 0;
  for (size_t t = from; t < tokens.size(); ++t) {
    const VhdlToken kind = tokens[t].kind;
    const bool after_end = t > 0 && tokens[t - 1].kind == VT_END;
    const bool closes = bracket ? kind == VT_RPAREN : kind == VT_END;
    if (bracket ? kind == VT_LPAREN : kOpens.count(kind) && !after_end) ++depth;
    else if (closes) --depth;
    if (depth != 0 || !closes) continue;
    if (bracket) return t;
    while (t < tokens.size() && tokens[t].kind != VT_SEMICOLON) ++t;
    return t;
  }
  return tokens.size();
}

// The tokens whose values the engine may work out while it elaborates:
// constant declarations, generic clauses and maps, subprogram bodies.
// Elsewhere "/=" stays as written, for the engine's plainer logic.
std::vector<bool> constant_regions(const TOKENS& tokens) {
  std::vector<bool> inside(tokens.size());
  auto mark = [&](size_t from, size_t to) {
    for (size_t t = from; t < std::min(to, tokens.size()); ++t) inside[t] = true;
  };
  for (size_t t = 0; t < tokens.size(); ++t) {
    const VhdlToken kind = tokens[t].kind;
    if (kind == VT_CONSTANT) {
      size_t end = t;
      while (end < tokens.size() && tokens[end].kind != VT_SEMICOLON) ++end;
      mark(t, end);
    } else if (kind == VT_GENERIC) {
      size_t open = t + 1;
      if (open < tokens.size() && tokens[open].kind == VT_MAP) ++open;
      if (open < tokens.size() && tokens[open].kind == VT_LPAREN) mark(open, region_end(tokens, open));
    } else if ((kind == VT_FUNCTION || kind == VT_PROCEDURE) && (t == 0 || tokens[t - 1].kind != VT_END)) {
      size_t is = t;
      while (is < tokens.size() && tokens[is].kind != VT_IS && tokens[is].kind != VT_SEMICOLON) ++is;
      const bool body = is + 1 < tokens.size() && tokens[is].kind == VT_IS && tokens[is + 1].kind != VT_NEW;
      if (body) mark(is, region_end(tokens, is + 1));
    }
  }
  return inside;
}

// The "/=" of a unit written "not (l = r)": the operators, and the texts
// before and after the operands' outer tokens, whose own texts it keeps, as
// the package rewrites may replace them too.
struct NOT_EQUAL_EDIT {
  std::vector<size_t> operators;
  std::map<size_t, std::string> before, after, texts;
};

NOT_EQUAL_EDIT not_equal_edit(const char* text, const TOKENS& tokens, const std::vector<bool>& left_out) {
  NOT_EQUAL_EDIT edit;
  const std::vector<bool> regions = constant_regions(tokens);
  for (size_t op = 0; op < tokens.size(); ++op) {
    if (tokens[op].kind != VT_NE || !regions[op] || (op < left_out.size() && left_out[op])) continue;
    const size_t first = operand_end(tokens, op, -1), last = operand_end(tokens, op, 1);
    if (first == std::string::npos || last == std::string::npos) continue;
    edit.before[first] += "not (";
    edit.after[last] += ")";
    edit.operators.push_back(op);
    for (const size_t t : {first, last}) edit.texts[t] = std::string(text + tokens[t].begin, tokens[t].end - tokens[t].begin);
  }
  return edit;
}

void rewrite_not_equal(const NOT_EQUAL_EDIT& edit, TOKEN_REPLACEMENTS& replaced) {
  for (const size_t op : edit.operators) replaced[op] = "=";
  auto token_text = [&](size_t t) {
    auto found = replaced.find(t);
    return found != replaced.end() ? found->second : edit.texts.at(t);
  };
  for (const auto& [t, prefix] : edit.before) replaced[t] = prefix + token_text(t);
  for (const auto& [t, suffix] : edit.after) replaced[t] = token_text(t) + suffix;
}

bool declares_not_equal(const char* text, const TOKENS& tokens) {
  for (size_t t = 1; t < tokens.size(); ++t)
    if (tokens[t].kind == VT_STRING && tokens[t - 1].kind == VT_FUNCTION &&
        std::string_view(text + tokens[t].begin, tokens[t].end - tokens[t].begin) == "\"/=\"")
      return true;
  return false;
}

// The unit's names of renamed entities written with the engine's names: a
// name selected from a library (work is the unit's own), an entity's own
// name and closing label, an architecture's or configuration's entity, and
// the entity an attribute specification names.
TOKEN_REPLACEMENTS entity_renames(const VhdlDesignUnit& unit, const TOKENS& tokens,
                                  const VHDL_ENGINE_UNIT_NAMES& renamed) {
  TOKEN_REPLACEMENTS replaced;
  if (renamed.empty()) return replaced;
  const char* text = unit.SourceText().data();
  auto word = [&](size_t t) { return lower_text(text + tokens[t].begin, tokens[t].end - tokens[t].begin); };
  auto kind = [&](size_t t, VhdlToken expected) { return t < tokens.size() && tokens[t].kind == expected; };
  const std::string own = lower_text(UnitLibrary(&unit), std::strlen(UnitLibrary(&unit)));
  auto rename = [&](size_t t, const std::string& library) {
    auto found = renamed.find({library, word(t)});
    if (found != renamed.end()) replaced[t] = found->second;
  };
  const VhdlKind unit_kind = unit.KindCode();
  const VhdlToken header = unit_kind == VhdlKind::ENTITY_DECL          ? VT_ENTITY
                           : unit_kind == VhdlKind::ARCHITECTURE_BODY   ? VT_ARCHITECTURE
                           : unit_kind == VhdlKind::CONFIGURATION_DECL ? VT_CONFIGURATION
                                                                        : VT_EOF;
  bool header_seen = false;
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].kind != VT_IDENTIFIER) continue;
    const bool selected = t >= 2 && kind(t - 1, VT_DOT) && kind(t - 2, VT_IDENTIFIER) && !(t >= 3 && kind(t - 3, VT_DOT));
    if (selected) {
      const std::string prefix = word(t - 2);
      rename(t, prefix == "work" ? own : prefix);
      continue;
    }
    if (!header_seen && t >= 1 && kind(t - 1, header) && header == VT_ENTITY) {
      header_seen = true;
      rename(t, own);
    } else if (!header_seen && header != VT_ENTITY && t >= 3 && kind(t - 1, VT_OF) && kind(t - 3, header)) {
      header_seen = true;
      rename(t, own);
    } else if (header == VT_ENTITY && kind(t + 1, VT_SEMICOLON) && t + 2 == tokens.size() &&
               (kind(t - 1, VT_END) || (kind(t - 1, VT_ENTITY) && kind(t - 2, VT_END)))) {
      rename(t, own);
    } else if (kind(t - 1, VT_OF) && kind(t + 1, VT_COLON) && kind(t + 2, VT_ENTITY)) {
      rename(t, own);
    }
  }
  return replaced;
}

// Packages of the kit's own the engine reads in each library whose units
// name them once their texts are rewritten.
struct ENGINE_PACKAGE {
  const char* name;
  std::string (*text)(bool vhdl2008);
  bool (*rewrite)(const VhdlDesignUnit&, const TOKENS&, bool vhdl2008, TOKEN_REPLACEMENTS&);
};
constexpr ENGINE_PACKAGE kEnginePackages[] = {{kMiscPackage, misc_package_text, misc_reductions},
                                              {kUnsignedPackage, unsigned_package_text, unsigned_operators},
                                              {kIsXPackage, is_x_package_text, is_x_calls},
                                              {kConvSignedPackage, conv_signed_package_text, conv_signed_calls}};
constexpr size_t kEnginePackageCount = std::size(kEnginePackages);

// What the engine's text of a unit takes from its tokens, found while they
// are at hand: each unit's tokens are dropped before the next unit's are
// made, and the unit is lexed again as it is written, so a design's tokens
// are never all held at once.
struct UNIT_FACTS {
  bool refused = false;        // an error was posted
  UNIT_REFUSAL reserved_word;  // posted after every unit's other errors
  std::vector<bool> left_out;
  TOKEN_REPLACEMENTS rewrites[kEnginePackageCount];
  bool keeps[kEnginePackageCount] = {};  // keeps the package's texts: no unit is rewritten for it
  NOT_EQUAL_EDIT not_equal;
  bool declares_not_equal = false;
  std::vector<std::string> named;      // the units it names (lower case)
  std::vector<std::string> libraries;  // its library clauses' libraries
  TOKEN_REPLACEMENTS renames;          // of renamed entities
};

UNIT_FACTS unit_facts(const VhdlDesignUnit& unit, bool vhdl2008, const VHDL_ENGINE_UNIT_NAMES& renamed) {
  UNIT_FACTS facts;
  const TOKENS tokens = tokens_of(unit);
  const char* text = unit.SourceText().data();
  facts.refused = refuse_external_names(unit, tokens);
  facts.refused = refuse_extended_identifiers(unit, tokens) || facts.refused;
  if (vhdl2008 && unit.SourceLevel() < VHDL_2008) facts.reserved_word = later_reserved_word(unit, tokens);
  for (size_t p = 0; p < kEnginePackageCount; ++p)
    facts.keeps[p] = !kEnginePackages[p].rewrite(unit, tokens, vhdl2008, facts.rewrites[p]);
  facts.left_out = left_out_tokens(unit, tokens);
  facts.declares_not_equal = declares_not_equal(text, tokens);
  facts.not_equal = not_equal_edit(text, tokens, facts.left_out);
  facts.named = named_units(unit, tokens);
  facts.libraries = clause_libraries(unit, tokens);
  facts.renames = entity_renames(unit, tokens, renamed);
  return facts;
}

}  // namespace

bool EngineNeedsVhdl2008(const std::vector<const VhdlDesignUnit*>& units) {
  return std::any_of(units.begin(), units.end(), [](const VhdlDesignUnit* unit) {
    return unit->SourceLevel() >= VHDL_2008 || unit->MapsPortToExpression();
  });
}

bool EngineSourceFiles(const std::vector<const VhdlDesignUnit*>& given, const VHDL_ENGINE_UNIT_NAMES& renamed,
                       std::vector<VHDL_SOURCE_FILE>& files) {
  std::vector<const VhdlDesignUnit*> units;
  bool ok = true;
  for (const VhdlDesignUnit* unit : given) {
    const size_t size = unit->SourceText().size();
    if (size && size < kMaxUnitText) {
      units.push_back(unit);
      continue;
    }
    const char* why = size                    ? "' of 4 GiB of text or more"
                      : unit->HasSourceText() ? "' whose file changed after analysis"
                                              : "' without text";
    MessageHandler::Error("VHDL-9213", unit->Linefile(), (std::string("unit '") + unit->UnitName() + why).c_str());
    ok = false;
  }
  std::stable_sort(units.begin(), units.end(), [](const VhdlDesignUnit* a, const VhdlDesignUnit* b) {
    const uint64_t fa = FileIndexOf(a->Linefile()), fb = FileIndexOf(b->Linefile());
    return fa != fb ? fa < fb : a->SourceLine() < b->SourceLine();
  });
  const bool vhdl2008 = EngineNeedsVhdl2008(units);
  std::vector<UNIT_FACTS> facts;
  facts.reserve(units.size());
  for (const VhdlDesignUnit* unit : units) {
    facts.push_back(unit_facts(*unit, vhdl2008, renamed));
    if (facts.back().refused) ok = false;
  }
  for (const UNIT_FACTS& unit : facts)
    if (!unit.reserved_word.what.empty()) {
      MessageHandler::Error("VHDL-9213", unit.reserved_word.linefile, unit.reserved_word.what.c_str());
      ok = false;
    }
  if (!ok) return false;
  const size_t first = files.size();
  std::set<std::string> held, early;  // libraries the engine holds so far; named before it holds them
  std::vector<TOKEN_REPLACEMENTS> replaced(units.size());
  for (size_t k = 0; k < units.size(); ++k) replaced[k] = std::move(facts[k].renames);
  std::set<std::string> package_libraries[kEnginePackageCount];  // those whose units read each package
  for (size_t p = 0; p < kEnginePackageCount; ++p) {
    if (std::any_of(facts.begin(), facts.end(), [&](const UNIT_FACTS& unit) { return unit.keeps[p]; })) continue;
    for (size_t k = 0; k < units.size(); ++k) {
      if (facts[k].rewrites[p].empty()) continue;
      for (const auto& [token, text] : facts[k].rewrites[p]) replaced[k][token] = text;
      package_libraries[p].insert(UnitLibrary(units[k]));
    }
  }
  const bool own_not_equal =
      std::any_of(facts.begin(), facts.end(), [](const UNIT_FACTS& unit) { return unit.declares_not_equal; });
  for (size_t k = 0; k < units.size() && !own_not_equal; ++k) rewrite_not_equal(facts[k].not_equal, replaced[k]);
  for (const VHDL_SOURCE_FILE& file : files) held.insert(lower_text(file.library.data(), file.library.size()));
  std::vector<std::vector<std::string>> named;
  for (UNIT_FACTS& unit : facts) named.push_back(std::move(unit.named));
  // Consecutive units of one file and library, in the order found, share
  // an engine file; each unit stays at its own lines.
  std::map<uint64_t, unsigned> ordinals;  // by file
  unsigned line = 1;
  for (size_t k : analysis_order(units, named)) {
    const VhdlDesignUnit* unit = units[k];
    const uint64_t file = FileIndexOf(unit->Linefile());
    const std::string library = UnitLibrary(unit);
    held.insert(lower_text(library.data(), library.size()));
    for (const std::string& library_named : facts[k].libraries)
      if (!held.count(library_named)) early.insert(library_named);
    if (files.empty() || VhdlEngineFileIndex(files.back().name) != file || files.back().library != library ||
        unit->SourceLine() < line) {
      if (!files.empty()) files.back().text += '\n';
      files.push_back({library, VhdlEngineFileName(file, ordinals[file]++), {}});
      line = 1;
    }
    std::string& text = files.back().text;
    if (unit->SourceLine() > line) {
      text.append(unit->SourceLine() - line, '\n');
      line = unit->SourceLine();
    } else if (!text.empty()) {
      text += ' ';
    }
    const size_t written = text.size();
    // Room for the unit's text at once: a long unit's text is not copied
    // over and over as it grows.
    text.reserve(written + unit->SourceText().size());
    // Lexed again as it is written: the unit's tokens are not kept.
    BLANKED_WRITER writer(text, unit->SourceText().data(), facts[k].left_out, replaced[k]);
    size_t index = 0;
    for_each_token(*unit, [&](const TOKEN& token) { writer.Write(index++, token); });
    line += unsigned(std::count(text.begin() + std::ptrdiff_t(written), text.end(), '\n'));
  }
  if (!files.empty()) files.back().text += '\n';
  add_placeholders(early, first, files);
  std::vector<VHDL_SOURCE_FILE> packages;
  for (size_t p = 0; p < kEnginePackageCount; ++p)
    for (const std::string& library : package_libraries[p])
      packages.push_back({library, std::string(kEnginePackages[p].name) + "_" + std::to_string(packages.size()) + ".vhd",
                          kEnginePackages[p].text(vhdl2008)});
  files.insert(files.begin() + std::ptrdiff_t(first), packages.begin(), packages.end());
  return true;
}

bool EntityHeaderClauses(const VhdlEntityDecl& entity, UNIT_TEXT_CLAUSES& clauses,
                         const std::map<std::string, std::string>& defaults) {
  const TOKENS tokens = tokens_of(entity);
  if (tokens.empty()) return false;
  const char* text = entity.SourceText().data();
  size_t k = 0;
  while (k < tokens.size() && tokens[k].kind != VT_ENTITY) ++k;
  clauses.context = blanked(text, tokens, 0, k);
  while (k < tokens.size() && tokens[k].kind != VT_IS) ++k;
  for (++k; k < tokens.size() && (tokens[k].kind == VT_GENERIC || tokens[k].kind == VT_PORT);) {
    const size_t end = clause_end(tokens, k);
    if (tokens[k].kind == VT_GENERIC && end < tokens.size()) clauses.generics = generic_clause(text, tokens, k, end, defaults);
    else clauses.ports = blanked(text, tokens, k, std::min(end + 1, tokens.size()));
    k = end + 1;
  }
  return true;
}

}  // namespace Verific
