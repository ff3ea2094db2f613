#include "verific/elaborate/EngineMessages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "verific/elaborate/ReadmemData.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/util/LinePattern.h"
#include "verific/util/MessageHandler.h"

namespace Verific {

namespace {

enum class KIND { KEEP, ERROR, WARNING, INFO, DROP };

// One pattern: the engine's text (the whole of it), the kit id it becomes
// and as what, the capture groups that fill the id's format (kinds: s text,
// d number, n a name the engine wrote with its leading backslash), and the
// group naming an object "module.object" whose position locates the message
// when the engine gives none (or, with a listed group, the module of the
// "cell NAME (type)" and "wire NAME" lines that group holds: the first of
// them with a position locates it).
struct MESSAGE_RULE {
  const char* pattern;
  const char* kit_id;
  KIND kind;
  const char* arguments;  // one kind letter per group used, in format order
  int groups[3];
  int object_group;  // 0: none
  bool unless_black_box = false;  // dropped for a wire on a black box's instance
  int listed_group = 0;
  bool unless_system_verilog = false;  // dropped where it points into SystemVerilog, which allows it
  int wire_group = 0;  // a wire named without its module, which locates it
  // A port named without its module, which locates it: the engine says so
  // once past the unit's end, where its position is the next unit's.
  int port_group = 0;
};

// First match wins. Texts the engine prints about its own limits or
// bookkeeping, which say nothing about the design, are dropped.
const MESSAGE_RULE kRules[] = {
    {R"(syntax error, unexpected (.*))", "VERI-1137", KIND::ERROR, "s", {1}, 0},
    {R"(syntax error.*)", "VERI-1138", KIND::ERROR, "", {}, 0},
    {R"(Identifier `\\([^.']*\..*)' is implicitly declared\.)", "VERI-9210", KIND::ERROR, "s", {1}, 0},
    {R"(Identifier `(.*)' is implicitly declared and `default_nettype is set to none\.)", "VERI-1128", KIND::ERROR, "n", {1}, 0},
    {R"(Identifier `(.*)' is implicitly declared\.)", nullptr, KIND::DROP, "", {}, 0},
    {R"(Can't resolve function name `(.*)'\.)", "VERI-1128", KIND::ERROR, "n", {1}, 0},
    {R"(Can't resolve task name `(.*)'\.)", "VERI-1128", KIND::ERROR, "n", {1}, 0},
    {R"(Module `(.*)' referenced in module `.*' in cell `.*' is not part of the design\.)", "VERI-1063", KIND::ERROR, "n", {1}, 0},
    {R"(Module `.*' referenced in module `.*' in cell `.*' does not have a port named '(.*)'\.)", "VERI-1010", KIND::ERROR, "s", {1}, 0},
    {R"(Can't find object for defparam `(.*)`!)", "VERI-9212", KIND::ERROR, "s", {1}, 0},
    {R"(Resizing cell port (([^.]*)\.([^.]*)\.(.*)) from (\d+) bits to (\d+) bits\.)", "VERI-1330", KIND::WARNING, "dds", {5, 6, 4}, 1},
    {R"(multiple conflicting drivers for ([^:]*):.*)", "VDB-1000", KIND::ERROR, "n", {1}, 1},
    {R"(Wire (.*) is used but has no driver\.)", "VDB-1002", KIND::WARNING, "n", {1}, 1, true},
    {R"(found logic loop in module ([^:]*):(.*))", "VERI-1931", KIND::WARNING, "", {}, 1, false, 2},
    {R"((Missing details for module port `(.*)'\.))", "VERI-9206", KIND::ERROR, "s", {1}, 0, false, 0, false, 0, 2},
    {R"(Literal has a width of (\d+) bit, but value requires \d+ bit\.)", "VERI-1208", KIND::WARNING, "d", {1}, 0},
    // An engine without the kit's plugin keeps a register's asynchronous
    // controls in an order of its own; it names the register's wire only.
    {R"((Complex async reset for dff `(.*)'\.))", "VERI-9207", KIND::WARNING, "s", {1}, 0, false, 0, false, 2},
    // A variable an always block with asynchronous controls assigns outside
    // the branches of its controls (the plugin places it at the block).
    {R"(Async reset (\S+) yields non-constant value \S+ for signal (\S+)(?: \[[^]]*\])?\.)", "VERI-9237", KIND::ERROR,
     "nn", {2, 1}, 0},
    {R"(System task `(.*)' outside initial block is unsupported\.)", "VERI-1142", KIND::WARNING, "s", {1}, 0},
    // The plugin's: a call whose words it cannot place in the order they
    // are read.
    {R"((a \$readmem call run more than once between other initial values of its memory))", "VERI-9211", KIND::ERROR,
     "s", {1}, 0},
    // SystemVerilog lets one continuous assignment drive a variable.
    {R"(reg '(.*)' is assigned in a continuous assignment\.?)", "VERI-1195", KIND::WARNING, "n", {1}, 0, false, 0, true},
    // Severity tasks of generate regions, as the lowering hands them over
    // (the engine ends the text with a full stop).
    {R"(\$fatal : (.*?)\.?)", "VERI-9232", KIND::ERROR, "s", {1}, 0},
    {R"(\$error : (.*?)\.?)", "VERI-2468", KIND::ERROR, "s", {1}, 0},
    {R"(\$warning : (.*?)\.?)", "VERI-9233", KIND::WARNING, "s", {1}, 0},
    {R"(\$info : (.*?)\.?)", "VERI-9234", KIND::INFO, "s", {1}, 0},
    // The plugin's hierarchy pass ends a recursion the kit could not tell.
    {R"(Module `(.*)' instantiates itself through cell `(.*)'\.)", "VERI-1261", KIND::ERROR, "ss", {2, 1}, 0},
    {R"(Cell `(.*)' instantiates module `.*' inside its own hierarchy\.)", "VERI-1236", KIND::ERROR, "s", {1}, 0},
    {R"(Recursive instantiation through cell `(.*)' is deeper than (\d+) levels\.)", "VERI-1244", KIND::ERROR, "sd", {1, 2}, 0},
    {R"(Real value (\S+) of parameter `(.*)' of cell `(.*)' is below the normal reals\.)", "VERI-9238", KIND::ERROR, "sss",
     {1, 2, 3}, 0},
    // The engine's own invariant broke: say so, so the design is not blamed.
    {R"((Assert .* failed in .*))", "VERI-9215", KIND::ERROR, "s", {1}, 0},
    {R"(Replacing floating point parameter .*)", nullptr, KIND::DROP, "", {}, 0},
    {R"(Yosys has only limited support for tri-state logic.*)", nullptr, KIND::DROP, "", {}, 0},
    {R"(Regarding the user-specified fsm_encoding attribute.*)", nullptr, KIND::DROP, "", {}, 0},
    {R"(Replacing memory .* with list of registers.*)", nullptr, KIND::DROP, "", {}, 0},
    // Said while the engine resolves interfaces in more than one round.
    {R"(Could not find interface instance for `.*' in `.*')", nullptr, KIND::DROP, "", {}, 0},
};

// What the engine says of a $readmem data file, placed at the file of the
// call but at no line of it: the word it means tells the call. (The kit has
// refused the words that are no numbers before the engine ran.)
const LinePattern& wider_word_pattern() {
  static const LinePattern pattern(R"(Literal has a width of \d+ bit, but value requires (\d+) bit\.)");
  return pattern;
}

DATA_WORD_TEST wider_word_test(const std::string& value) {
  const unsigned bits = unsigned(std::strtoul(value.c_str(), nullptr, 10));
  return [bits](const std::string& text, bool hex) { return text[0] != '@' && ReadmemWordBits(text, hex) == bits; };
}

// Reports a message about a data file at the $readmem call that read it,
// naming the file and the word's line; false when it is no such message.
bool report_data_file_message(const ENGINE_MESSAGE& message, const ENGINE_OBJECTS& objects, unsigned& errors) {
  const linefile_type file = KitLinefile(message.file, 0);
  LineMatch match;
  if (!objects.data_file_word || message.line > 1 || !file || !wider_word_pattern().Match(message.text, match))
    return false;
  DATA_FILE_PLACE place;
  if (!objects.data_file_word(file, wider_word_test(match[1]), place)) return false;
  errors += message.error;
  MessageHandler::Report(message.error ? VERIFIC_ERROR : VERIFIC_WARNING, "VERI-9236", place.call,
                         KitMessageFormat("VERI-9236"), place.path.c_str(), int(place.line), message.text.c_str());
  return true;
}

// "k3:12: " in front of the text, " (k3:12)" behind it, or " at k3:12.5-12.9."
// ending it.
void take_position(std::string& text, ENGINE_MESSAGE& message) {
  struct PLACE {
    LinePattern pattern;
    int file, line;
    int before, after;  // the groups the text keeps (0: none)
  };
  static const PLACE places[] = {
      {LinePattern(R"(([^ :]+):(\d+)(?:\.\d+(?:-\d+\.\d+)?)?: (.*))"), 1, 2, 0, 3},
      {LinePattern(R"((.*) \(([^ :()]+):(\d+)\))"), 2, 3, 1, 0},
      {LinePattern(R"((.*?) at ([^ :]+):(\d+)\.\d+-\d+\.\d+(\.?))"), 2, 3, 1, 4},
  };
  LineMatch match;
  for (const PLACE& place : places) {
    if (!place.pattern.Match(text, match)) continue;
    message.file = match[place.file];
    message.line = unsigned(std::strtoul(match[place.line].str().c_str(), nullptr, 10));
    text = (place.before ? match[place.before].str() : "") + (place.after ? match[place.after].str() : "");
    return;
  }
}

std::string engine_name(const std::string& text) { return !text.empty() && text[0] == '\\' ? text.substr(1) : text; }

// "module.\object" (or "module.cell.port") split at its first dot.
bool split_object(const std::string& path, std::string& module, std::string& object) {
  const size_t dot = path.find('.');
  if (dot == std::string::npos) return false;
  object = path.substr(dot + 1);
  const size_t port = object.find('.');
  if (object[0] != '\\' && port != std::string::npos) object.resize(port);  // a cell's port
  const size_t bit = object.find(" [");
  if (bit != std::string::npos) object.resize(bit);  // "\\name [3]"
  module = engine_name(path.substr(0, dot));
  object = engine_name(object);
  return true;
}

// The first of the listed cells and wires of the module that has a position.
linefile_type locate_listed(const std::string& module, const std::string& list, const ENGINE_OBJECTS& objects) {
  if (!objects.locate) return 0;
  for (size_t at = 0; at < list.size();) {
    const size_t hit = std::min(list.find("cell ", at), list.find("wire ", at));
    if (hit == std::string::npos) return 0;
    size_t end = hit + 5;
    while (end < list.size() && !std::isspace((unsigned char)list[end])) ++end;
    if (end == hit + 5) {
      at = hit + 1;
      continue;
    }
    if (const linefile_type lf = objects.locate(engine_name(module), engine_name(list.substr(hit + 5, end - hit - 5))))
      return lf;
    at = end;
  }
  return 0;
}

void emit(msg_type_t type, const char* id, linefile_type lf, const std::string& kinds,
          const std::vector<std::string>& args) {
  auto number = [](const std::string& text) { return int(std::strtol(text.c_str(), nullptr, 10)); };
  if (kinds.empty()) return MessageHandler::Report(type, id, lf, KitMessageFormat(id));
  if (kinds == "dds")
    return MessageHandler::Report(type, id, lf, KitMessageFormat(id), number(args[0]), number(args[1]), args[2].c_str());
  if (kinds == "d") return MessageHandler::Report(type, id, lf, KitMessageFormat(id), number(args[0]));
  if (kinds == "ss") return MessageHandler::Report(type, id, lf, KitMessageFormat(id), args[0].c_str(), args[1].c_str());
  if (kinds == "sss")
    return MessageHandler::Report(type, id, lf, KitMessageFormat(id), args[0].c_str(), args[1].c_str(), args[2].c_str());
  if (kinds == "sd") return MessageHandler::Report(type, id, lf, KitMessageFormat(id), args[0].c_str(), number(args[1]));
  return MessageHandler::Report(type, id, lf, KitMessageFormat(id), args[0].c_str());
}

const std::vector<std::unique_ptr<LinePattern>>& rule_patterns() {
  static const std::vector<std::unique_ptr<LinePattern>> patterns = [] {
    std::vector<std::unique_ptr<LinePattern>> compiled;
    for (const MESSAGE_RULE& rule : kRules) compiled.push_back(std::make_unique<LinePattern>(rule.pattern));
    return compiled;
  }();
  return patterns;
}

// What the engine says of its own wires for an interface's members: "\u.x"
// implicitly declared, and a variable member assigned in a process (which
// the language allows; the engine holds members as wires but builds the
// same logic).
bool interface_member(const ENGINE_MESSAGE& message, const ENGINE_OBJECTS& objects) {
  static const LinePattern forms[] = {
      LinePattern(R"(Identifier `\\([^.']*)\..*' is implicitly declared\.)"),
      LinePattern(R"(wire '\\([^.']*)\..*' is assigned in a block\.?)"),
  };
  if (!objects.is_interface) return false;
  LineMatch match;
  for (const LinePattern& form : forms)
    if (form.Match(message.text, match) && objects.is_interface(match[1])) return true;
  return false;
}

// Tri-state drivers share their net: the kit builds it as a tri-state bus, so
// the engine's complaint about several drivers is dropped when every driver
// it lists ("port P of cell C (type)") is a tri-state buffer.
bool only_tristate_drivers(std::string_view text) {
  constexpr std::string_view kHead = "multiple conflicting drivers for ";
  constexpr std::string_view kPort = " port ", kCell = " of cell ", kType = " ($tribuf)";
  if (text.substr(0, kHead.size()) != kHead) return false;
  size_t at = text.find(':', kHead.size());
  if (at == std::string_view::npos) return false;
  size_t drivers = 0;
  for (++at; at < text.size(); ++drivers) {
    // Each item reads " port P of cell C (type)", and nothing else may follow.
    if (text.substr(at, kPort.size()) != kPort) return false;
    const size_t cell = text.find(kCell, at);
    const size_t type = cell == std::string_view::npos ? cell : text.find(" (", cell + kCell.size());
    if (type == std::string_view::npos || text.substr(type, kType.size()) != kType) return false;
    at = type + kType.size();
  }
  return drivers > 0;
}

void report_one(const ENGINE_MESSAGE& message, const ENGINE_OBJECTS& objects, unsigned& errors) {
  if (interface_member(message, objects) || only_tristate_drivers(message.text)) return;
  if (report_data_file_message(message, objects, errors)) return;
  linefile_type lf = KitLinefile(message.file, message.line);
  for (size_t r = 0; r < std::size(kRules); ++r) {
    const MESSAGE_RULE& rule = kRules[r];
    LineMatch match;
    if (!rule_patterns()[r]->Match(message.text, match)) continue;
    if (rule.kind == KIND::DROP) return;
    if (rule.unless_system_verilog && lf && objects.is_system_verilog && objects.is_system_verilog(lf)) return;
    if (!lf && rule.listed_group) lf = locate_listed(match[rule.object_group], match[rule.listed_group], objects);
    std::string module, object;
    const bool named =
        rule.object_group && !rule.listed_group && split_object(match[rule.object_group], module, object);
    if (named && rule.unless_black_box && objects.touches_black_box && objects.touches_black_box(module, object))
      return;
    if (named && rule.unless_black_box && objects.driven_elsewhere && objects.driven_elsewhere(module, engine_name(object)))
      return;
    if (!lf && named && objects.locate) lf = objects.locate(module, object);
    if (!lf && rule.wire_group && objects.locate_wire) lf = objects.locate_wire(engine_name(match[rule.wire_group]));
    if (rule.port_group && objects.locate_undeclared_port)
      if (const linefile_type port = objects.locate_undeclared_port(engine_name(match[rule.port_group]))) lf = port;
    std::vector<std::string> args;
    std::string kinds = rule.arguments;
    for (size_t k = 0; k < kinds.size(); ++k) {
      std::string value = match[rule.groups[k]];
      if (kinds[k] == 'n') {
        value = engine_name(value);
        const size_t dot = value.find(".\\");
        if (dot != std::string::npos) value = value.substr(dot + 2);  // module.\wire
        const size_t blank = value.find(" [");
        if (blank != std::string::npos) value.erase(blank, 1);  // "\name [3]"
        kinds[k] = 's';
      }
      args.push_back(value);
    }
    const bool error = rule.kind == KIND::ERROR || (rule.kind == KIND::KEEP && message.error);
    errors += error;
    return emit(error ? VERIFIC_ERROR : rule.kind == KIND::INFO ? VERIFIC_INFO : VERIFIC_WARNING, rule.kit_id, lf,
                kinds, args);
  }
  errors += message.error;
  const char* id = message.error ? "VERI-9206" : "VERI-9207";
  MessageHandler::Report(message.error ? VERIFIC_ERROR : VERIFIC_WARNING, id, lf, KitMessageFormat(id),
                         message.text.c_str());
}

}  // namespace

std::vector<ENGINE_MESSAGE> ParseEngineLog(const std::string& output) {
  std::vector<ENGINE_MESSAGE> messages;
  static const LinePattern head(R"(^(.*?)(ERROR|Warning): (.*)$)");
  // The plugin's word on where the engine was when it stopped unplaced.
  static const LinePattern process_at(R"(^kovane_process_at ([^ :]+):(\d+)\..*$)");
  size_t at = 0;
  bool continuing = false;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, std::min(end - at, kEngineMessageLineBytes));
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    LineMatch match;
    if (head.Match(line, match)) {
      ENGINE_MESSAGE message;
      message.error = match[2] == "ERROR";
      std::string text = match[1].str() + match[3].str();
      take_position(text, message);
      message.text = text;
      messages.push_back(std::move(message));
      continuing = true;
    } else if (process_at.Match(line, match)) {
      if (!messages.empty() && messages.back().file.empty()) {
        messages.back().file = match[1];
        messages.back().line = unsigned(std::strtoul(match[2].str().c_str(), nullptr, 10));
      }
      continuing = false;
    } else if (continuing && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      std::string& text = messages.back().text;
      const size_t words = line.find_first_not_of(" \t");
      if (words != std::string::npos && text.size() < kEngineMessageLineBytes) text += " " + line.substr(words);
    } else {
      continuing = false;
    }
  }
  return messages;
}

std::string EngineFailureReason(const std::string& output) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t end = output.size();
  while (end > 0 && blank(output[end - 1])) --end;
  if (end == 0) return {};
  const size_t newline = output.rfind('\n', end - 1);
  size_t begin = newline == std::string::npos ? 0 : newline + 1;
  while (begin < end && blank(output[begin])) ++begin;
  if (end - begin <= kEngineReasonBytes) return ": " + output.substr(begin, end - begin);
  return ": " + output.substr(begin, kEngineReasonBytes) + "...";
}

unsigned ReportEngineMessages(const std::vector<ENGINE_MESSAGE>& messages, const ENGINE_OBJECTS& objects) {
  unsigned errors = 0;
  for (const ENGINE_MESSAGE& message : messages) report_one(message, objects, errors);
  return errors;
}

}  // namespace Verific
