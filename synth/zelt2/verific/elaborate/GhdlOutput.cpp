#include "verific/elaborate/GhdlOutput.h"


#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_set>

#include "verific/elaborate/QuotedText.h"
#include "verific/elaborate/EngineMessages.h"
#include "verific/elaborate/GhdlMemoryOrder.h"
#include "verific/elaborate/GhdlOneHotCase.h"
#include "verific/elaborate/VhdlText.h"
#include "verific/util/DataFileHooks.h"
#include "verific/util/LinePattern.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/PathUtil.h"

namespace Verific {

namespace {

// An identifier of the engine's output: plain, or escaped up to a blank.
constexpr const char* kIdentifier = R"((\\\S+ |[A-Za-z_][A-Za-z0-9_$]*))";
// "  reg [7:0] mem[15:0] ; // memory": width - 1, the name, size - 1; a
// memory of one-bit words has no width ("  reg mem[15:0] ; // memory").
// "    mem[3] = 8'b00010010;": the name, the address, the width.
constexpr const char* kMemoryWord = R"(^    (\\\S+ |[A-Za-z_][A-Za-z0-9_$]*)\[(\d+)\] = (\d+)'b[01xz]+;$)";
// The engine writes a signal's synthesis attributes before its declaration.
constexpr const char* kMemoryDeclaration =
    R"(^  (?:\(\*.*\*\) )?reg (?:\[(\d+):0\] )?(\\(\S+) |([A-Za-z_][A-Za-z0-9_$]*))\[(\d+):0\] ; // memory$)";

struct LINE {
  size_t begin, end;  // without the line end
};

// The width of the words of a memory kMemoryDeclaration matched.
unsigned declared_word_width(const LineMatch& match) {
  return match[1].matched ? unsigned(std::atoi(match[1].str().c_str())) + 1 : 1;
}

std::vector<LINE> lines_of(const std::string& text, size_t from, size_t to) {
  std::vector<LINE> lines;
  size_t at = from;
  while (at < to) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos || end > to) end = to;
    lines.push_back({at, end});
    at = end + 1;
  }
  return lines;
}

std::string strip_escape(const std::string& name) {
  if (!name.empty() && name[0] == '\\') return name.substr(1, name.size() - 2);
  return name;
}

unsigned indentation(const std::string& line) {
  unsigned n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// A word of a memory's initial block with the kit's bits for its address
// (init: the bits of the highest address first).
std::string MemoryWordLine(const std::string& line, const LineMatch& match, const std::string& init) {
  const unsigned width = unsigned(std::atoi(match[3].str().c_str()));
  const size_t address = size_t(std::atoll(match[2].str().c_str()));
  const size_t words = width ? init.size() / width : 0;
  if (address >= words) return line;
  return line.substr(0, size_t(match.position(3))) + match[3].str() + "'b" +
         init.substr((words - 1 - address) * width, width) + ";";
}

// Words the elaboration engine reads as keywords that a VHDL name may be
// spelled as (VHDL's own reserved words cannot be names); the VHDL engine
// writes such names as they are.
constexpr std::string_view kVerilogOnlyKeywords[] = {
    "always",    "assign",     "automatic", "buf",       "bufif0",      "bufif1",   "casex",    "casez",
    "default",   "defparam",   "endcase",   "endfunction", "endgenerate", "endmodule", "endspecify", "endtask",
    "genvar",    "initial",    "input",     "integer",   "localparam",  "module",   "negedge",  "notif0",
    "notif1",    "output",     "parameter", "posedge",   "real",        "reg",      "repeat",   "signed",
    "specify",   "specparam",  "supply0",   "supply1",   "task",        "tri",      "triand",   "trior",
    "wand",      "wire",       "wor"};

bool verilog_only_keyword(std::string_view word) {
  return std::binary_search(std::begin(kVerilogOnlyKeywords), std::end(kVerilogOnlyKeywords), word);
}

// (ASCII, as the C locale's classes, without a call per character: the
// engine's text of deep generates is mostly long names)
bool identifier_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool identifier_char(char c) { return identifier_start(c) || (c >= '0' && c <= '9') || c == '$'; }

// Whether a keyword-spelled word of a line is the engine's own keyword.
// first: only blanks and parentheses precede it; own_before: the engine's
// keyword just before it, if any.
bool engine_keyword(std::string_view line, size_t at, std::string_view word, bool first, std::string_view own_before,
                    bool in_header) {
  const size_t indent = line.find_first_not_of(' ');
  const size_t next = line.find_first_not_of(' ', at + word.size());
  const size_t before = at ? line.find_last_not_of(' ', at - 1) : std::string_view::npos;
  auto one_of = [&](std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  if (first && indent == 0) return one_of({"module", "endmodule"});
  if (first && in_header) return one_of({"input", "output", "inout", "parameter"});
  if (first && indent == 2) return one_of({"wire", "reg", "assign", "always", "initial", "localparam", "integer"});
  if (word == "endcase") return first && next == std::string_view::npos;
  if (word == "default") return next != std::string_view::npos && line[next] == ':';
  if (word == "posedge" || word == "negedge") {
    // An event control: "@(posedge a or negedge b)".
    if (before == std::string_view::npos) return false;
    if (line[before] == '(') return before > 0 && line[before - 1] == '@';
    return before >= 2 && line.substr(before - 1, 2) == "or" && !identifier_char(line[before - 2]);
  }
  // "output reg", "input wire", "output signed", "reg signed".
  const bool direction = own_before == "input" || own_before == "output" || own_before == "inout";
  if (word == "signed") return direction || own_before == "wire" || own_before == "reg";
  return direction && one_of({"wire", "reg"});
}

// The line with every name that is spelled as a keyword escaped.
std::string EscapeKeywordNames(const std::string& line, bool in_header) {
  std::string out;
  bool first = true;
  std::string_view own_before;
  size_t k = 0;
  auto copy_until = [&](size_t end) {
    out.append(line, k, end - k);
    k = end;
  };
  while (k < line.size()) {
    const char c = line[k];
    if (first && line.compare(k, 2, "(*") == 0) {
      // An attribute instance before a declaration ("(* ram_style=... *) reg"):
      // the keyword after it still opens the item.
      const size_t close = line.find("*)", k + 2);
      copy_until(close == std::string::npos ? line.size() : close + 2);
    } else if (line.compare(k, 2, "/*") == 0) {
      const size_t close = line.find("*/", k + 2);
      copy_until(close == std::string::npos ? line.size() : close + 2);
    } else if (line.compare(k, 2, "//") == 0) {
      copy_until(line.size());
    } else if (c == '"') {
      size_t end = k + 1;
      while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
      copy_until(std::min(line.size(), end + 1));
    } else if (c == '\\') {
      copy_until(std::min(line.size(), line.find_first_of(" \t", k)));
      first = false;
      own_before = {};
    } else if (c == '$' || c == '`' || c == '\'' || std::isdigit(static_cast<unsigned char>(c))) {
      // System names, directives, numbers and based digits.
      size_t end = k + 1;
      while (end < line.size() && (identifier_char(line[end]) || line[end] == '?')) ++end;
      copy_until(end);
      first = false;
      own_before = {};
    } else if (identifier_start(c)) {
      size_t end = k;
      while (end < line.size() && identifier_char(line[end])) ++end;
      const std::string_view word(line.data() + k, end - k);
      const bool own = verilog_only_keyword(word) && engine_keyword(line, k, word, first, own_before, in_header);
      if (verilog_only_keyword(word) && !own) {
        // An escaped name ends at a blank.
        out += '\\';
        out += word;
        if (end < line.size() && line[end] != ' ') out += ' ';
        k = end;
      } else {
        copy_until(end);
      }
      first = false;
      own_before = own ? word : std::string_view();
    } else {
      if (c != ' ' && c != '(' && c != '#') first = false;
      if (c != ' ') own_before = {};
      copy_until(k + 1);
    }
  }
  return out;
}

// A memory as its declaration names it: the name as written ("\\x " when
// escaped), its word width and number of words.
struct DECLARED_MEMORY {
  std::string name;
  unsigned width = 0;
  size_t size = 0;
};

// The initial block at lines[k] ("  initial begin" ... "    end") when it
// sets only words of the memory declared before it, as the text of a
// $readmemb data file (addresses ascending, "@address" before each gap);
// init holds the kit's bits for the words, if any. False, and the block
// stays as written, for anything else.
bool memory_init_data(const std::string& text, const std::vector<LINE>& lines, size_t k,
                      const DECLARED_MEMORY& memory, const std::string* init, std::string& data, size_t& last) {
  static const LinePattern memory_word(kMemoryWord);
  std::map<size_t, std::string> words;
  for (size_t j = k + 1; j < lines.size(); ++j) {
    const std::string line = EscapeKeywordNames(text.substr(lines[j].begin, lines[j].end - lines[j].begin), false);
    if (line == "    end") {
      if (words.empty()) return false;
      size_t next = 0;
      char address[32];
      for (const auto& [at, bits] : words) {
        if (at != next) {
          std::snprintf(address, sizeof address, "@%zx\n", at);
          data += address;
        }
        data += bits + "\n";
        next = at + 1;
      }
      last = j;
      return true;
    }
    LineMatch match;
    if (!memory_word.Match(line, match) || match[1].str() != memory.name || match[2].length() > 12 ||
        match[3].str() != std::to_string(memory.width))
      return false;
    const size_t at = size_t(std::atoll(match[2].str().c_str()));
    const size_t bits_at = line.find("'b") + 2;
    if (at >= memory.size || line.size() - bits_at - 1 != memory.width) return false;
    words[at] = (init ? MemoryWordLine(line, match, *init) : line).substr(bits_at, memory.width);
  }
  return false;
}

// Binary literals of this many digits or more are split: the elaboration
// engine's reader stops on a token of 64 Ki characters.
constexpr size_t kLongLiteralDigits = 4096;

// The line with each binary literal of kLongLiteralDigits digits or more
// ("65536'b0101...", as the engine writes a memory's whole value) written as
// a concatenation of shorter literals of the same bits.
std::string SplitLongLiterals(const std::string& line) {
  if (line.size() < kLongLiteralDigits) return line;
  std::string out;
  size_t copied = 0;
  for (size_t at = line.find("'b"); at != std::string::npos; at = line.find("'b", at + 2)) {
    size_t size_from = at;
    while (size_from > 0 && std::isdigit(static_cast<unsigned char>(line[size_from - 1]))) --size_from;
    const size_t digits_from = at + 2;
    const size_t digits_to = line.find_first_not_of("01xz", digits_from);
    const size_t digits = (digits_to == std::string::npos ? line.size() : digits_to) - digits_from;
    if (size_from == at || size_from < copied || digits < kLongLiteralDigits || at - size_from > 20 ||
        line.compare(size_from, at - size_from, std::to_string(digits)) != 0)
      continue;
    out.append(line, copied, size_from - copied);
    out += '{';
    for (size_t chunk = 0; chunk < digits; chunk += kLongLiteralDigits) {
      const size_t length = std::min(kLongLiteralDigits, digits - chunk);
      out += (chunk ? ", " : "") + std::to_string(length) + "'b";
      out.append(line, digits_from + chunk, length);
    }
    out += '}';
    copied = digits_from + digits;
    at = copied - 2;
  }
  return out + line.substr(copied);
}

}  // namespace

namespace {

// A sized literal of size zero (0'b, 0'hZ, ...) in a line of the body.
bool holds_empty_value(const std::string& line) {
  // Found by their quote: the engine's long bit strings are mostly '0'.
  for (size_t quote = line.find('\''); quote != std::string::npos; quote = line.find('\'', quote + 1)) {
    if (quote == 0 || line[quote - 1] != '0') continue;
    const size_t at = quote - 1;
    const bool starts = at == 0 || !(std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_' ||
                                     line[at - 1] == '$' || line[at - 1] == '\'');
    if (starts && at + 2 < line.size() && std::strchr("bBoOdDhHsS", line[at + 2])) return true;
  }
  return false;
}

}  // namespace

std::string LowerCaseGhdlNames(std::string text) {
  const size_t size = text.size();
  auto line_end = [&](size_t at) { return std::min(text.find('\n', at), size); };
  for (size_t at = 0; at < size;) {
    const char c = text[at];
    if (c == '"') {
      // A string ends at its quote or, as the engine writes text generics
      // unescaped, at the end of its line.
      size_t end = at + 1;
      while (end < size && text[end] != '"' && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
      at = std::min(end + 1, size);
    } else if (c == '/' && at + 1 < size && text[at + 1] == '/') {
      at = line_end(at);
    } else if (c == '/' && at + 1 < size && text[at + 1] == '*') {
      const size_t end = text.find("*/", at + 2);
      at = end == std::string::npos ? size : end + 2;
    } else if (c == '\\') {
      while (at < size && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    } else if (identifier_start(c)) {
      for (; at < size && identifier_char(text[at]); ++at)
        if (text[at] >= 'A' && text[at] <= 'Z') text[at] = char(text[at] - 'A' + 'a');
    } else {
      ++at;
    }
  }
  return text;
}

std::vector<GHDL_MODULE> ReadGhdlVerilog(const std::string& text) {
  static const LinePattern module_head(R"(^module )" + std::string(kIdentifier) + R"(\s*$)");
  static const LinePattern instance_head("^  " + std::string(kIdentifier) + " (#\\(|" + kIdentifier + " \\()$");
  static const LinePattern instance_name("^    " + std::string(kIdentifier) + " \\($");
  static const LinePattern memory(kMemoryDeclaration);
  static const LinePattern memory_word(kMemoryWord);
  std::vector<GHDL_MODULE> modules;
  GHDL_MODULE* current = nullptr;
  std::string pending_type;  // an instance whose name follows its parameters
  bool after_ports = false, empty = true;
  for (const LINE& l : lines_of(text, 0, text.size())) {
    const std::string line = text.substr(l.begin, l.end - l.begin);
    LineMatch match;
    if (!current) {
      if (module_head.Match(line, match)) {
        modules.push_back({strip_escape(match[1]), l.begin, 0, {}, false, {}});
        current = &modules.back();
        pending_type.clear();
        after_ports = false;
        empty = true;
      }
      continue;
    }
    if (line == "endmodule") {
      current->end = std::min(text.size(), l.end + 1);
      current->placeholder =
          empty && text.substr(current->begin, l.begin - current->begin).find("#(parameter") != std::string::npos;
      current = nullptr;
      continue;
    }
    if (!after_ports) {
      if (!line.empty() && line.back() == ';') after_ports = true;
      continue;
    }
    if (!line.empty()) empty = false;
    if (holds_empty_value(line)) current->empty_value = true;
    // (what each pattern's end asks first: most lines are none of these)
    const bool opens = line.ends_with(" (") || line.ends_with("#(");
    if (line.ends_with(" ; // memory") && memory.Match(line, match)) {
      current->memories.push_back({match[3].matched ? match[3].str() : match[4].str(), declared_word_width(match),
                                   unsigned(std::atoi(match[5].str().c_str())) + 1});
    } else if (!current->memories.empty() && memory_word.Match(line, match)) {
      if (line.find('1', line.find("'b")) != std::string::npos) current->memories.back().zero_init = false;
    } else if (opens && instance_head.Match(line, match)) {
      if (match[2] == "#(") pending_type = strip_escape(match[1]);
      else current->cells.push_back({strip_escape(match[3]), strip_escape(match[1])});
    } else if (opens && !pending_type.empty() && instance_name.Match(line, match)) {
      current->cells.push_back({strip_escape(match[1]), pending_type});
      pending_type.clear();
    }
  }
  return modules;
}

namespace {

// The signals the engine writes as a copy of a clocked register
// ("assign s = n12_q;" with "n12_q <= ..." in an "always @(posedge" block), each
// with its register. Only those can be state registers (marking a
// next-state signal stops the engine's extraction), and the register itself
// is kept from extraction: the engine would otherwise find one machine twice.
std::unordered_map<std::string, std::string> registered_signals(const std::string& text, const GHDL_MODULE& module) {
  static const LinePattern clocked_write("^    +" + std::string(kIdentifier) + " <= .*;$");
  static const LinePattern copy("^  assign " + std::string(kIdentifier) + " = " + kIdentifier + ";.*$");
  std::unordered_set<std::string> clocked;
  std::unordered_map<std::string, std::string> copies, registered;
  bool after_edge = false;
  for (const LINE& l : lines_of(text, module.begin, module.end)) {
    const std::string line = text.substr(l.begin, l.end - l.begin);
    LineMatch match;
    if (after_edge && clocked_write.Match(line, match)) clocked.insert(strip_escape(match[1]));
    else if (copy.Match(line, match)) copies.emplace(strip_escape(match[1]), strip_escape(match[2]));
    if (line.rfind("  always @(posedge", 0) == 0 || line.rfind("  always @(negedge", 0) == 0) after_edge = true;
    else if (line.rfind("   ", 0) != 0 && line.rfind("`line", 0) != 0) after_edge = false;  // the block ended
  }
  for (const auto& [signal, source] : copies)
    if (clocked.count(source)) registered.emplace(signal, source);
  return registered;
}

// An assertion the engine kept as a check of signals ("  always @*",
// "    if (!c)", "      $fatal(1, ...);"): it makes no hardware, and the
// engine that reads the text next refuses the task.
bool assertion_at(const std::string& text, const std::vector<LINE>& lines, size_t k) {
  auto line = [&](size_t i) { return std::string_view(text).substr(lines[i].begin, lines[i].end - lines[i].begin); };
  if (k + 2 >= lines.size() || line(k) != "  always @*" || !line(k + 1).starts_with("    if (")) return false;
  const std::string_view task = line(k + 2);
  for (const char* name : {"      $fatal(", "      $error(", "      $warning(", "      $info("})
    if (task.starts_with(name)) return true;
  return false;
}

// The module's lines as the rewrite writes them, for the order of its
// memories' ports (none without memories).
std::vector<std::string> memory_lines(const std::string& text, const std::vector<LINE>& lines,
                                      const GHDL_MODULE& module) {
  std::vector<std::string> out;
  if (module.memories.empty()) return out;
  out.reserve(lines.size());
  for (const LINE& l : lines) out.push_back(EscapeKeywordNames(text.substr(l.begin, l.end - l.begin), false));
  return out;
}

// The module's lines as the engine wrote them.
std::vector<std::string_view> raw_lines(const std::string& text, const std::vector<LINE>& lines) {
  std::vector<std::string_view> out;
  out.reserve(lines.size());
  for (const LINE& l : lines) out.push_back(std::string_view(text).substr(l.begin, l.end - l.begin));
  return out;
}

}  // namespace

std::string RewriteGhdlModule(const std::string& text, const GHDL_MODULE& module, const GHDL_MODULE_EDIT& edit,
                              const std::unordered_map<std::string, std::string>& renamed_types,
                              std::vector<GHDL_DATA_FILE>& data_files) {
  static const LinePattern position(R"(^\s*/\* (\S+):(\d+):\d+\s*\*/\s*$)");
  static const LinePattern declaration(R"(^  (?:\(\*.*\*\) )?(wire|reg) (\[(\d+):(\d+)\] )?)" + std::string(kIdentifier) + ";.*$");
  static const LinePattern instance_head("^  " + std::string(kIdentifier) + " (#\\(|" + kIdentifier + " \\()$");
  static const LinePattern case_item(R"(^      [^:]+: )" + std::string(kIdentifier) + " <= .*;$");
  static const LinePattern parameter_name(R"(^    ([A-Za-z_][A-Za-z0-9_$]*)([,)])$)");
  static const LinePattern text_value(R"re(^(    \.[A-Za-z_][A-Za-z0-9_$]*\()"(.*)"(\)\)?,?)$)re");
  static const LinePattern memory(kMemoryDeclaration);
  static const LinePattern memory_word(kMemoryWord);
  const std::string* memory_init = nullptr;  // of the memory declared last
  DECLARED_MEMORY declared;                   // the memory declared last
  std::unordered_map<std::string, unsigned> widths;
  std::unordered_set<std::string> state_registers, engine_registers;
  if (!edit.state_signals.empty())
    for (const auto& [signal, source] : registered_signals(text, module))
      if (edit.state_signals.count(signal)) {
        state_registers.insert(signal);
        engine_registers.insert(source);
      }
  std::string out;
  bool mapped = false, in_header = true, after_position = false;
  bool in_comb = false, has_default = false;
  std::string case_target;
  bool in_dropped_parameters = false;
  std::vector<std::string> header;  // the lines after the module's name, up to its ports' end
  // The engine writes an instance's parameters on lines of their own: its
  // name line gets the instance's position again, where the reader takes
  // the cell's position from.
  std::string position_line;
  bool name_line_next = false;
  const std::vector<LINE> lines = lines_of(text, module.begin, module.end);
  const std::map<size_t, GHDL_PORT_EDIT> port_edits = GhdlMemoryPortEdits(memory_lines(text, lines, module), module.memories);
  const std::map<size_t, GHDL_LINE_EDIT> case_edits = GhdlOneHotCaseEdits(raw_lines(text, lines));
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string line = text.substr(lines[k].begin, lines[k].end - lines[k].begin);
    LineMatch match;
    if (!in_header && assertion_at(text, lines, k)) {
      k += 2;
      continue;
    }
    if (in_dropped_parameters) {
      in_dropped_parameters = line.size() < 2 || line.compare(line.size() - 2, 2, "))") != 0;
      continue;
    }
    if (line.rfind("module ", 0) == 0) {
      out += (edit.rename.empty() ? EscapeKeywordNames(line, true) : "module " + edit.rename) + "\n";
      continue;
    }
    if (in_header) {
      // An unbound component's placeholder declares its parameters without
      // values, which only SystemVerilog allows.
      if (module.placeholder && parameter_name.Match(line, match))
        line = "    " + match[1].str() + " = 0" + match[2].str();
      header.push_back(line);
      if (line.empty() || line.back() != ';') continue;
      in_header = false;
      for (const std::string& port_line : header) out += EscapeKeywordNames(port_line, true) + "\n";
      continue;
    }
    auto case_edit = case_edits.find(k);
    const bool label_edit = case_edit != case_edits.end() && case_edit->second.label;
    if (label_edit) line = case_edit->second.start + line.substr(line.find(':') + 1);
    else line = SpellOneHotLabel(std::move(line));
    line = SplitLongLiterals(EscapeKeywordNames(line, false));
    if (case_edit != case_edits.end() && !label_edit && !case_edit->second.start.empty()) line = case_edit->second.start;
    if (position.Match(line, match)) {
      const uint64_t file = VhdlEngineFileIndex(match[1]);
      if (file) {
        position_line = "`line " + match[2].str() + " \"k" + std::to_string(file) + "\" 0\n";
        out += position_line;
        mapped = true;
        after_position = true;
      }
      continue;
    }
    // A new item after one the positions mapped: back to the engine's own
    // text, which has no position in the kit's files.
    if (indentation(line) == 2 && !after_position && mapped) {
      out += "`line 1 \"ghdl\" 0\n";
      mapped = false;
    }
    if (indentation(line) == 2) after_position = false;
    std::string data;
    size_t last = k;
    if (line == "  initial begin" && memory_init_data(text, lines, k, declared, memory_init, data, last)) {
      data_files.push_back({"g" + std::to_string(data_files.size() + 1) + ".mem", std::move(data)});
      out += "  initial $readmemb(\"" + data_files.back().name + "\", " + declared.name + ", 0, " +
             std::to_string(declared.size - 1) + ");\n";
      k = last;
      continue;
    }
    if (memory.Match(line, match)) {
      auto init = edit.memory_inits.find(match[3].matched ? match[3].str() : match[4].str());
      memory_init = init != edit.memory_inits.end() ? &init->second : nullptr;
      declared = {match[2].str(), declared_word_width(match),
                  size_t(std::atoll(match[5].str().c_str())) + 1};
    } else if (memory_init && memory_word.Match(line, match)) {
      line = MemoryWordLine(line, match, *memory_init);
    } else if (declaration.Match(line, match)) {
      const std::string name = strip_escape(match[5]);
      widths[name] = match[2].matched ? unsigned(std::abs(std::atoi(match[3].str().c_str()) - std::atoi(match[4].str().c_str())) + 1) : 1;
      if (state_registers.count(name)) line = "  (* fsm_encoding = \"auto\" *)" + line.substr(1);
      else if (engine_registers.count(name)) line = "  (* fsm_encoding = \"none\" *)" + line.substr(1);
      else if (edit.kept_signals.count(name)) line = "  (* keep *)" + line.substr(1);
    } else if (name_line_next && text_value.Match(line, match)) {
      // The engine writes a text generic's characters between quotes as
      // they are, quotes and backslashes included.
      line = match[1].str() + QuotedAttributeText(match[2]) + match[3].str();
    } else if (name_line_next && line.rfind("    .", 0) != 0) {
      name_line_next = false;
      if (mapped) out += position_line;
    } else if (instance_head.Match(line, match)) {
      name_line_next = line.compare(line.size() - 2, 2, "#(") == 0;
      auto renamed = renamed_types.find(strip_escape(match[1]));
      if (renamed != renamed_types.end()) line = "  " + renamed->second + " " + line.substr(2 + match[1].length() + 1);
      if (edit.unbound_types.count(strip_escape(match[1])) && line.compare(line.size() - 2, 2, "#(") == 0) {
        line.resize(line.size() - 3);
        in_dropped_parameters = true;
      }
    }
    // The engine writes one-hot selectors as a case without default, which
    // a reader takes for a latch; every other value cannot occur.
    if (line == "  always @*") {
      in_comb = true;
      has_default = false;
      case_target.clear();
    } else if (in_comb) {
      if (line.find("default:") != std::string::npos) has_default = true;
      if (case_target.empty() && case_item.Match(line, match)) case_target = match[1];
      if (line == "    endcase") {
        if (!has_default && !case_target.empty()) {
          auto width = widths.find(strip_escape(case_target));
          out += "      default: " + case_target + " <= " +
                 (width != widths.end() ? std::to_string(width->second) : std::string()) + "'bx;\n";
        }
        in_comb = false;
      }
    }
    if (case_edit != case_edits.end()) out += case_edit->second.before;
    auto port_edit = port_edits.find(k);
    if (port_edit != port_edits.end()) {
      out += port_edit->second.declarations;
      if (!port_edit->second.assignment.empty()) line = port_edit->second.assignment;
    }
    out += line + "\n";
    // After a write statement's own position, the text's.
    if (port_edit != port_edits.end() && port_edit->second.write) out += mapped ? position_line : "`line 1 \"ghdl\" 0\n";
  }
  if (mapped) out += "`line 1 \"ghdl\" 0\n";
  return out;
}

namespace {

bool dropped(const std::string& kind, const std::string& text) {
  // Said of things the kit handles itself: bindings, user attributes, and
  // the memories it recognised.
  static const LinePattern quiet(
      R"(.*(\[-Wbinding\]|\(in default configuration of|unhandled attribute|^found RAM |^found ROM ).*)");
  (void)kind;
  return quiet.Match(text);
}

// Where the engine stopped, in the user's file: its last words name a place
// in its own copy of the text, "kN.vhd:L:C: what" or "what (kN.vhd:L:C)".
struct ENGINE_PLACE {
  linefile_type linefile = 0;
  std::string text;
};

ENGINE_PLACE engine_place(const std::string& line, const LinePattern& located) {
  static const LinePattern trailing(R"(^(.*\S)\s*\(([^:()\s]+):(\d+):\d+\)$)");
  LineMatch match;
  std::string file, number;
  ENGINE_PLACE place{0, line};
  if (located.Match(line, match)) {
    // A note or warning is a remark made on the way, not what stopped it.
    if (match[4].matched) return {};
    file = match[1], number = match[2], place.text = match[6];
  } else if (trailing.Match(line, match)) {
    file = match[2], number = match[3], place.text = match[1];
  }
  const uint64_t index = file.empty() ? 0 : VhdlEngineFileIndex(file);
  if (!index) return {0, line};
  place.linefile = MakeLineFile(index, std::strtoull(number.c_str(), nullptr, 10));
  return place;
}

}  // namespace

namespace {

// One message of the engine, kept until the lines that continue it are read.
struct GHDL_MESSAGE {
  linefile_type linefile = 0;
  std::string text;
  char severity = 0;  // 'n' note, 'w' warning, 'e' error; 0: none pending
  bool from_design = false;  // a report or assertion of the design: its text may run over lines
};

// Whether a line after a design's report opens the engine's next message:
// one placed in one of the kit's copies, whose names no design can foresee.
// Every other line continues the report, whatever it looks like (a design
// may print an absolute path, "ghdl: ...", another copy's name or the
// engine's crash banner); a message of the engine's own that follows a
// report of several lines (one of its libraries, say) is then read as part
// of the report, and a run that failed with it still fails.
bool opens_message(const std::string& line, const LinePattern& located) {
  LineMatch match;
  return located.Match(line, match) && VhdlEngineFileIndex(match[1]) != 0;
}

// The engine's note of a file the design reads while it is elaborated (the
// engine opens it itself, in the tool's working directory): no output of
// the run may replace it. True when the message is that note.
bool notes_data_file(const std::string& kind, const std::string& text) {
  static const LinePattern reads(R"re(^reads file "(.*)"$)re");
  LineMatch match;
  if (kind != "note:" || !reads.Match(text, match)) return false;
  zelt2_kit_note_data_file(PathUtil::AbsoluteNormalPath(match[1].str().c_str()).c_str());
  return true;
}

void post_engine_message(GHDL_MESSAGE& message, unsigned& errors) {
  while (message.text.size() > 1 && message.text.back() == '\n') message.text.pop_back();
  const char severity = message.severity;
  message.severity = 0;
  if (!severity) return;
  // Every elaboration reads the design again: what the engine says of the
  // text (a signal assigned in part) is said once; what the design's
  // reports and assertions say stays per elaboration.
  const char* id = severity == 'n' ? "VHDL-9208" : severity == 'w' ? "VHDL-9207" : "VHDL-9206";
  if (!message.from_design && severity != 'e' && !MessageHandler::FirstReport(id, message.linefile, message.text))
    return;
  if (severity == 'n') {
    MessageHandler::Info(id, message.linefile, message.text.c_str());
  } else if (severity == 'w') {
    MessageHandler::Warning(id, message.linefile, message.text.c_str());
  } else {
    MessageHandler::Error(id, message.linefile, message.text.c_str());
    ++errors;
  }
}

}  // namespace

unsigned ReportGhdlMessages(const std::string& output, const std::string& engine, bool crashed, linefile_type unplaced) {
  // A design's reports and assertions name their severity in parentheses.
  static const LinePattern located(R"(^([^:\s]+):(\d+):(\d+):)"
                                   R"((warning:|note:|\((?:assert(?:ion)?|report) (note|warning|error|failure)\):)?\s?(.*)$)");
  static const LinePattern program(R"(^(\S*ghdl\S*): (.*)$)");
  // The banner of a crash is the last thing the engine prints; one a design
  // printed comes before it, or is all there is in a run that did not crash.
  const size_t banner = crashed ? output.rfind("GHDL Bug occurred") : std::string::npos;
  unsigned errors = 0;
  std::string previous;
  GHDL_MESSAGE pending;
  for (const LINE& l : lines_of(output, 0, output.size())) {
    std::string line = output.substr(l.begin, std::min(l.end - l.begin, kEngineMessageLineBytes));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool crash = banner != std::string::npos && l.begin <= banner && banner < l.end;
    if (pending.severity && pending.from_design && !crash && !opens_message(line, located)) {
      if (pending.text.size() < kEngineMessageLineBytes) pending.text += "\n" + line;
      continue;
    }
    post_engine_message(pending, errors);
    LineMatch match;
    if (crash) {
      ENGINE_PLACE place = engine_place(previous, located);
      // Said nothing before it stopped: its report names what went wrong.
      const size_t raised = output.find("\nraised ", l.end);
      if (place.text.empty() && raised != std::string::npos)
        place.text = output.substr(raised + 1, std::min(output.find('\n', raised + 1) - raised - 1, kEngineMessageLineBytes));
      MessageHandler::Error("VHDL-9209", place.linefile ? place.linefile : unplaced, engine.c_str(),
                            place.text.c_str());
      ++errors;
      break;
    }
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '*') continue;
    previous = line;
    if (located.Match(line, match)) {
      const uint64_t file = VhdlEngineFileIndex(match[1]);
      const std::string kind = match[4];
      const std::string severity = match[5];
      if (dropped(kind, match[6]) || notes_data_file(kind, match[6])) continue;
      pending.linefile = file ? MakeLineFile(file, std::strtoull(match[2].str().c_str(), nullptr, 10)) : 0;
      pending.text = match[6];
      pending.from_design = !severity.empty();
      pending.severity = kind == "note:" || severity == "note"         ? 'n'
                         : kind == "warning:" || severity == "warning" ? 'w'
                                                                       : 'e';
    } else if (program.Match(line, match)) {
      MessageHandler::Error("VHDL-9206", 0, match[2].str().c_str());
      ++errors;
    }
  }
  post_engine_message(pending, errors);
  return errors;
}

}  // namespace Verific
