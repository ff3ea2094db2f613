#include "verific/elaborate/GhdlSignalFlow.h"

#include <cctype>
#include <deque>
#include <string_view>

namespace Verific {

namespace {

bool flow_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool flow_name_part(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool flow_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A number's end from its first character: "12", "8'b1010", "'hff", "4'sd3".
size_t flow_number_end(std::string_view text, size_t at) {
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  if (at >= text.size() || text[at] != '\'') return at;
  ++at;
  if (at < text.size() && (text[at] == 's' || text[at] == 'S')) ++at;
  if (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;  // the base
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' ||
                              text[at] == '?'))
    ++at;
  return at;
}

// The statement's kind, by its first word.
enum class FLOW_KIND { SKIP, ASSIGN, ALWAYS, OTHER };

FLOW_KIND flow_kind_of(const std::string& first, const std::string& text) {
  static const char* const kDeclarations[] = {"wire", "reg", "localparam", "parameter", "input", "output",
                                              "inout", "integer", "initial", "endmodule", "module"};
  if (first == "assign") return FLOW_KIND::ASSIGN;
  if (first == "always") return FLOW_KIND::ALWAYS;
  for (const char* word : kDeclarations)
    if (first == word) return first == "wire" && text.find(" = ") != std::string::npos ? FLOW_KIND::ASSIGN : FLOW_KIND::SKIP;
  return FLOW_KIND::OTHER;
}

// The text between "@(" and its ")", or "*" for "@*".
std::string flow_sensitivity(const std::string& text, size_t& body) {
  const size_t at = text.find('@');
  if (at == std::string::npos || at + 1 >= text.size()) return {};
  if (text[at + 1] == '*') {
    body = at + 2;
    return "*";
  }
  if (text[at + 1] != '(') return {};
  int depth = 0;
  for (size_t k = at + 1; k < text.size(); ++k) {
    depth += text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
    if (depth == 0) {
      body = k + 1;
      return text.substr(at + 2, k - at - 2);
    }
  }
  return {};
}

// "posedge clk or posedge rst": its first edge, the register's clock.
std::string flow_clock_of(const std::string& events) {
  if (events.rfind("posedge ", 0) != 0 && events.rfind("negedge ", 0) != 0) return {};
  const size_t end = events.find(" or ");
  std::string clock = events.substr(0, end);
  while (!clock.empty() && flow_space(clock.back())) clock.pop_back();
  return clock;
}

// The names a line of the engine's Verilog uses, in order: plain ones, and
// escaped ones with their backslash and without their blank; numbers,
// strings, comments, attributes and system functions left out.
std::vector<std::string> flow_names(const std::string& text) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') break;
    if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
      const size_t end = text.find("*/", at + 2);
      at = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '(' && at + 1 < text.size() && text[at + 1] == '*') {
      // An attribute (or the sensitivity list "(*)", which names nothing).
      const size_t end = text.find("*)", at + 1);
      at = end == std::string::npos ? text.size() : end + 2;
    } else if (c == '"') {
      const size_t end = text.find('"', at + 1);
      at = end == std::string::npos ? text.size() : end + 1;
    } else if (c == '\\') {
      size_t end = at + 1;
      while (end < text.size() && !flow_space(text[end])) ++end;
      if (end > at + 1) names.push_back(text.substr(at, end - at));
      at = end;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '\'') {
      at = flow_number_end(text, at);
    } else if (c == '$') {
      // A system function's name.
      ++at;
      while (at < text.size() && flow_name_part(text[at])) ++at;
    } else if (flow_name_start(c)) {
      size_t end = at + 1;
      while (end < text.size() && flow_name_part(text[end])) ++end;
      names.push_back(text.substr(at, end - at));
      at = end;
    } else {
      ++at;
    }
  }
  return names;
}

// Words of the language, which a combinational block must not link by.
bool flow_keyword(const std::string& name) {
  static const char* const kWords[] = {"if", "else", "begin", "end", "case", "casez", "casex", "endcase", "default"};
  for (const char* word : kWords)
    if (name == word) return true;
  return false;
}

// The names a combinational block's statements assign: each line's
// "TARGET <= ..." or "TARGET = ...", after a case label.
std::vector<std::string> flow_assigned(const std::string& body) {
  std::vector<std::string> targets;
  size_t from = 0;
  while (from < body.size()) {
    size_t end = body.find('\n', from);
    if (end == std::string::npos) end = body.size();
    std::string line = body.substr(from, end - from);
    from = end + 1;
    const size_t assignment = line.find('=');
    if (assignment == std::string::npos) continue;
    line.resize(assignment);
    // "2'b01: x <" or "default: x": the label ends at its colon.
    const size_t label = line.rfind(':');
    if (label != std::string::npos && line.find('[') > label) line.erase(0, label + 1);
    const std::vector<std::string> names = flow_names(line);
    if (!names.empty() && !flow_keyword(names.front())) targets.push_back(names.front());
  }
  return targets;
}

}  // namespace

GHDL_SIGNAL_FLOW::GHDL_SIGNAL_FLOW(const std::vector<std::string>& lines) {
  bool in_ports = true;
  std::vector<std::string> statement;
  for (const std::string& line : lines) {
    if (in_ports) {
      const std::vector<std::string> names = flow_names(line);
      // "   output [7:0] q," and "   inout  b);": where values leave.
      if (!names.empty() && (names.front() == "output" || names.front() == "inout")) m_opaque.insert(names.back());
      if (!line.empty() && line.back() == ';') in_ports = false;
      continue;
    }
    // A line at the module's level starts a statement; deeper lines continue it.
    const bool continues = line.size() > 2 && line.compare(0, 3, "   ") == 0;
    if (!continues) {
      Statement(statement);
      statement.clear();
    }
    statement.push_back(line);
  }
  Statement(statement);
}

void GHDL_SIGNAL_FLOW::Statement(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::vector<std::string> names = flow_names(text);
  if (names.empty()) return;
  switch (flow_kind_of(names.front(), text)) {
    case FLOW_KIND::SKIP:
      return;
    case FLOW_KIND::ASSIGN: {
      const size_t equals = text.find(" = ");
      if (equals == std::string::npos) break;
      const std::vector<std::string> left = flow_names(text.substr(0, equals));
      if (left.size() < 2) break;
      const std::string& target = left[1];  // after "assign" or "wire"
      for (const std::string& source : flow_names(text.substr(equals + 3))) m_fanout[source].push_back(target);
      return;
    }
    case FLOW_KIND::ALWAYS: {
      size_t body = 0;
      const std::string events = flow_sensitivity(text, body);
      const std::vector<std::string> inside = flow_names(text.substr(body));
      if (events == "*") {
        // Every name a combinational block reads may feed every one it
        // assigns: one node for the block, conservative for the reading.
        const std::string block = "\x01" + std::to_string(m_fanout.size());
        for (const std::string& name : inside)
          if (!flow_keyword(name)) m_fanout[name].push_back(block);
        for (const std::string& target : flow_assigned(text.substr(body))) m_fanout[block].push_back(target);
        return;
      }
      const std::string clock = flow_clock_of(events);
      if (clock.empty()) break;
      for (const std::string& name : inside) m_clocks[name].insert(clock);
      return;
    }
    case FLOW_KIND::OTHER:
      break;
  }
  m_opaque.insert(names.begin(), names.end());
}

std::string GHDL_SIGNAL_FLOW::RegisterClock(const std::string& wire) const {
  const std::vector<std::string> named = flow_names(wire);
  if (named.size() != 1) return {};
  std::unordered_set<std::string> seen{named[0]}, clocks;
  std::deque<std::string> next{named[0]};
  while (!next.empty()) {
    const std::string name = std::move(next.front());
    next.pop_front();
    if (m_opaque.count(name)) return {};
    if (auto found = m_clocks.find(name); found != m_clocks.end()) clocks.insert(found->second.begin(), found->second.end());
    if (auto found = m_fanout.find(name); found != m_fanout.end())
      for (const std::string& target : found->second)
        if (seen.insert(target).second) next.push_back(target);
  }
  return clocks.size() == 1 ? *clocks.begin() : std::string();
}

}  // namespace Verific
