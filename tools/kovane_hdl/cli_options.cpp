/*
 * Turns the command line into CLI_OPTIONS. parse_cli_options reads each argument once. A plain
 * argument, or any argument after "--", becomes a file tagged with the current --lib library and
 * its origin. An argument opening with '+' goes to the simulator-style forms. Any other argument
 * is matched against the flag table, then against the value-option table. The value-option actions
 * write into the options through member pointers and take their value from the next argument or
 * attached to the name. After the last argument, check_elaboration_options refuses combinations
 * that do not fit and turns elaboration on for every option that needs it.
 */
#include "cli_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <string_view>

const char* const kCliUsage = "usage: kovane_hdl [options] FILE...";

// Help text only: the tables below decide what is accepted, so a change to one needs the same
// change in the other.
const char* const kCliHelp =
    "Analyses HDL files and registers their design units.\n"
    "\n"
    "  --top NAME              top-level unit (looked for by auto-discovery)\n"
    "  --lib NAME              library of the files that follow (default vauldry_work)\n"
    "  -D NAME[=VALUE]         Verilog macro\n"
    "  -I DIR                  directory of `include files, also searched for units\n"
    "  +define+NAME[=VALUE][+NAME[=VALUE]...], +incdir+DIR[+DIR...]\n"
    "                          the simulators' forms of -D and -I\n"
    "  -f FILE                 read arguments from the file list FILE: options and files between\n"
    "                          blanks, comments //, /* */ and #, $VAR and ${VAR} taken from the\n"
    "                          environment, further lists named with -f; relative paths in it are\n"
    "                          relative to the working directory\n"
    "  --search-dir DIR        directory searched for the files of missing units\n"
    "  --vhdl-version V        1987, 1993 (default) or 2008\n"
    "  --verilog-version V     1995, 2001 (default), sv2005, sv2009 or sv2012: the version of .v\n"
    "                          files; .sv files are SystemVerilog 2005 unless V is sv2009 or sv2012\n"
    "                          (let and unique0 need sv2009, nettype sv2012)\n"
    "  --mfcu                  multi-file compilation units (turns auto-discovery off)\n"
    "  --message-level L       low, medium (default) or high\n"
    "  --set KEY=VALUE         configuration key\n"
    "  --device NAME           target part (sets the device macros)\n"
    "  --elaborate             elaborate the --top unit after analysis and print its netlists\n"
    "  -G NAME=VALUE           value of a parameter (generic) of the top, as the host gives it: plain text\n"
    "                          (12, -5, 1.5, 8'hFF, 10 ns, IDLE) or a typed notation (B\"0101\", X\"1F\",\n"
    "                          O\"17\", S\"text\", D\"-5\", F\"1.5\", E\"IDLE\", P\"10 ns\", A(1,2,3))\n"
    "  --search-order LIBS     libraries searched first for units, ';' between names\n"
    "  --secondary-top NAME    a secondary top-level unit elaborated beside the --top unit (again\n"
    "                          for more); one that takes part in hierarchical references is\n"
    "                          instanced in the top\n"
    "  --quick-elab            quick elaboration: check the hierarchy, convert nothing, write\n"
    "                          the IP instance report TOP_tile_ip_instances.json\n"
    "  --state-machines        extract state machines in every elaboration (the project setting\n"
    "                          ONE_HOT_STATE_MACHINES): --gates then holds their state nodes\n"
    "  --gates FILE            elaborate and write the gate netlists of the top's hierarchy as JSON\n"
    "                          to FILE ('-': standard output; the tool's text then goes to standard\n"
    "                          error)\n"
    "  --udm FILE              elaborate in design-model mode, state machines extracted, and write\n"
    "                          the UDM database as JSON to FILE ('-': standard output)\n"
    "  --udm-from-gates OUT    convert the elaborated gate hierarchies (the top's, then each\n"
    "                          component's) to the UDM netlist and write it to OUT as JSON\n"
    "                          (implies --elaborate)\n"
    "  --port-xml OUT          write the port-interface XML of the files to OUT\n"
    "  --ipxact                write FILE.xml, an IP-XACT description, per file\n"
    "                          into the working directory\n"
    "  --stub NAME=PATH        write NAME_stub.v, the stub of the partition at the\n"
    "                          hierarchy path PATH (instance names joined by '|') of the\n"
    "                          elaborated design (implies --elaborate)\n"
    "  --dump-dir DIR          directory of stub files and RAM initialisation files\n"
    "                          (default: working directory)\n"
    "  --engine-timeout SECONDS  seconds each elaboration engine run (Yosys, GHDL) may take\n"
    "                          before it and everything it started are ended (default 600)\n"
    "  --list-units            print every registered design unit\n"
    "  --list-messages         print every message the library can post\n"
    "  --help, --version\n"
    "  --                      ends the options: the arguments after it are files\n"
    "\n"
    "A unit that no file defines is elaborated as a black box: the run goes on, and a warning\n"
    "before the elaboration's summary names each black box and where it is instantiated.\n"
    "\n"
    "Exit status: 0 analysis (and elaboration) succeeded, 1 one of them or a side output failed,\n"
    "an error was posted, no unit is the --top asked for or a file list cannot be read, 2 bad\n"
    "arguments.\n";

namespace {

struct VALUE_NAME {
  const char* argument;
  const char* setting;
};

constexpr std::array<VALUE_NAME, 3> kVhdlVersions = {
    {{"1987", "VHDL_1987"}, {"1993", "VHDL_1993"}, {"2008", "VHDL_2008"}}};
constexpr std::array<VALUE_NAME, 5> kVerilogVersions = {{{"1995", "VERILOG_1995"},
                                                         {"2001", "VERILOG_2001"},
                                                         {"sv2005", "SYSTEMVERILOG_2005"},
                                                         {"sv2009", "SYSTEMVERILOG_2009"},
                                                         {"sv2012", "SYSTEMVERILOG_2012"}}};
constexpr std::array<VALUE_NAME, 3> kMessageLevels = {{{"low", "LOW"}, {"medium", "MEDIUM"}, {"high", "HIGH"}}};

// Exact, case-sensitive match: "sv2009" finds SYSTEMVERILOG_2009, but "SV2009" or "2009" finds
// nothing and leaves *setting unchanged, so the caller can report the bad value.
template <size_t N>
bool setting_of(const std::array<VALUE_NAME, N>& table, const std::string& argument, std::string* setting) {
  for (const VALUE_NAME& entry : table)
    if (argument == entry.argument) return *setting = entry.setting, true;
  return false;
}

// The options seen so far and the library of the files that follow.
struct PARSE_STATE {
  CLI_OPTIONS& options;
  // Starts empty and changes only with --lib. Each file records the value current when it is read,
  // so --lib affects only the files after it.
  std::string library;
};

// What an option does with its value; false (with the reason) for a value it
// refuses.
using VALUE_ACTION = std::function<bool(PARSE_STATE&, const std::string&, std::string*)>;

struct VALUE_OPTION {
  const char* name;
  VALUE_ACTION action;
};

template <size_t N>
VALUE_ACTION choose(const std::array<VALUE_NAME, N>& table, std::string CLI_OPTIONS::*field) {
  // The lambda holds the table by reference; the tables passed in are namespace-scope constants
  // that outlive every parse.
  return [&table, field](PARSE_STATE& state, const std::string& value, std::string* error) {
    if (setting_of(table, value, &(state.options.*field))) return true;
    *error = "bad value '" + value + "'";
    return false;
  };
}

VALUE_ACTION append(std::vector<std::string> CLI_OPTIONS::*field) {
  // Repeatable options accumulate in order: -D A -D B leaves macros {"A","B"}.
  return [field](PARSE_STATE& state, const std::string& value, std::string*) {
    (state.options.*field).push_back(value);
    return true;
  };
}

VALUE_ACTION assign(std::string CLI_OPTIONS::*field) {
  // Single-valued options keep the last value given: --top a --top b leaves top "b".
  return [field](PARSE_STATE& state, const std::string& value, std::string*) {
    state.options.*field = value;
    return true;
  };
}

bool set_library(PARSE_STATE& state, const std::string& value, std::string*) {
  state.library = value;
  return true;
}

bool add_stub(PARSE_STATE& state, const std::string& value, std::string* error) {
  // Splits at the first '=', so the path may itself hold '=': "core=a|b=c" gives name "core" and
  // path "a|b=c". An empty path is accepted; an empty name is not.
  const size_t equals = value.find('=');
  if (equals == 0 || equals == std::string::npos) {
    *error = "expected NAME=PATH, got '" + value + "'";
    return false;
  }
  state.options.stubs.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  return true;
}

// Whole seconds, at least 1 and at most a day; `named` is how the value was
// given, for the refusal.
bool engine_timeout_seconds(const std::string& value, const std::string& named, unsigned* seconds,
                            std::string* error) {
  constexpr unsigned long kMostSeconds = 86400;
  // Allowing at most six digits keeps stoul within range, so it cannot throw. Anything that is not
  // all digits, such as "10s", "-5" or "+5", becomes 0 and is refused with the zero. "0600" gives
  // 600; "999999" is more than a day and is refused.
  const bool digits = !value.empty() && value.size() <= 6 &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  const unsigned long given = digits ? std::stoul(value) : 0;
  if (given == 0 || given > kMostSeconds) {
    *error = named + " expects whole seconds from 1 to 86400, got '" + value + "'";
    return false;
  }
  *seconds = unsigned(given);
  return true;
}

bool set_engine_timeout(PARSE_STATE& state, const std::string& value, std::string* error) {
  return engine_timeout_seconds(value, "--engine-timeout", &state.options.engine_timeout, error);
}

// The key the engine's time limit is set by is checked as --engine-timeout
// is: a value the library would ignore is refused.
bool add_setting(PARSE_STATE& state, const std::string& value, std::string* error) {
  const size_t equals = value.find('=');
  if (equals == 0 || equals == std::string::npos) {
    *error = "expected KEY=VALUE, got '" + value + "'";
    return false;
  }
  // Only the comparison ignores case: ZELT2_Engine_Timeout=30 is checked, but the key is stored as
  // typed.
  std::string key = value.substr(0, equals);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  unsigned seconds = 0;
  // Any other key passes unchecked. The refusal names the key as typed, so the message matches
  // what the user wrote.
  if (key == "zelt2_engine_timeout" &&
      !engine_timeout_seconds(value.substr(equals + 1), value.substr(0, equals), &seconds, error))
    return false;
  state.options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  return true;
}

bool add_parameter(PARSE_STATE& state, const std::string& value, std::string* error) {
  const size_t equals = value.find('=');
  // Unlike --set and --stub, an empty value is refused too: "W=" fails, while "W==1" gives name W
  // and value "=1".
  if (equals == 0 || equals == std::string::npos || equals + 1 == value.size()) {
    *error = "expected NAME=VALUE, got '" + value + "'";
    return false;
  }
  state.options.parameters.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  return true;
}

const std::array<VALUE_OPTION, 20>& value_options() {
  // Built once, on first use; the std::function actions rule out a constexpr table.
  static const std::array<VALUE_OPTION, 20> options = {{
      {"--top", assign(&CLI_OPTIONS::top)},
      {"--lib", set_library},
      {"-D", append(&CLI_OPTIONS::macros)},
      {"-I", append(&CLI_OPTIONS::include_dirs)},
      {"--search-dir", append(&CLI_OPTIONS::search_dirs)},
      {"--vhdl-version", choose(kVhdlVersions, &CLI_OPTIONS::vhdl_version)},
      {"--verilog-version", choose(kVerilogVersions, &CLI_OPTIONS::verilog_version)},
      {"--message-level", choose(kMessageLevels, &CLI_OPTIONS::message_level)},
      {"--set", add_setting},
      {"--device", assign(&CLI_OPTIONS::device)},
      {"-G", add_parameter},
      {"--search-order", assign(&CLI_OPTIONS::search_order)},
      {"--port-xml", assign(&CLI_OPTIONS::port_xml)},
      {"--stub", add_stub},
      {"--dump-dir", assign(&CLI_OPTIONS::dump_dir)},
      {"--engine-timeout", set_engine_timeout},
      {"--gates", assign(&CLI_OPTIONS::gates)},
      {"--udm", assign(&CLI_OPTIONS::udm)},
      {"--udm-from-gates", assign(&CLI_OPTIONS::udm_from_gates)},
      {"--secondary-top", append(&CLI_OPTIONS::secondary_tops)},
  }};
  return options;
}

struct FLAG_OPTION {
  const char* name;
  bool CLI_OPTIONS::*field;
};

// Matched only exactly, since a flag takes no value: "--elaborate=1" matches no table entry and is
// reported as an unknown option.
constexpr std::array<FLAG_OPTION, 9> kFlagOptions = {{{"--mfcu", &CLI_OPTIONS::mfcu},
                                                      {"--elaborate", &CLI_OPTIONS::elaborate},
                                                      {"--quick-elab", &CLI_OPTIONS::quick_elab},
                                                      {"--state-machines", &CLI_OPTIONS::state_machines},
                                                      {"--ipxact", &CLI_OPTIONS::ipxact},
                                                      {"--list-units", &CLI_OPTIONS::list_units},
                                                      {"--list-messages", &CLI_OPTIONS::list_messages},
                                                      {"--help", &CLI_OPTIONS::help},
                                                      {"--version", &CLI_OPTIONS::version}}};

// A value option given as "-DNAME" or "--top=NAME" as well as apart.
bool attached_value(const char* argument, const char* name, std::string* value) {
  const size_t length = std::strlen(name);
  // A long name needs '=' before its value, and a short one takes the rest directly: "--top=cpu"
  // and "-DWIDTH=8" match, "--topx" does not. A bare name returns false here and is left to the
  // exact match.
  if (std::strncmp(argument, name, length) != 0 || argument[length] == 0) return false;
  if (name[1] == '-') {
    if (argument[length] != '=') return false;
    *value = argument + length + 1;
  } else {
    *value = argument + length;
  }
  return true;
}

// Quick elaboration and the netlist outputs are elaborations (the gate
// hierarchy comes from a full one), and so are stubs, which are taken from
// the elaborated design; quick elaboration converts nothing.
bool check_elaboration_options(CLI_OPTIONS* options, std::string* error) {
  const bool outputs = !options->gates.empty() || !options->udm.empty() || !options->udm_from_gates.empty();
  const char* refusal = nullptr;
  // The checks run in order and only the first refusal is reported: --stub without --top is named
  // as such even when --elaborate is also given.
  if (!options->stubs.empty() && options->top.empty())
    refusal = "--stub needs --top";
  else if ((options->elaborate || options->quick_elab || outputs) && options->top.empty())
    refusal = "--elaborate needs --top";
  else if (!options->secondary_tops.empty() && !(options->elaborate || options->quick_elab || outputs))
    refusal = "--secondary-top needs --elaborate";
  else if (options->quick_elab && outputs)
    refusal = "--quick-elab converts nothing: no --gates, --udm or --udm-from-gates with it";
  if (refusal) *error = refusal;
  // Set even after a refusal, so elaborate alone tells whether any elaboration, output or stub was
  // asked for.
  options->elaborate = options->elaborate || options->quick_elab || outputs || !options->stubs.empty();
  return !refusal;
}

// The simulators' forms: +incdir+DIR[+DIR...] and +define+NAME[=VALUE][+...].
struct PLUS_OPTION {
  std::string_view prefix;
  std::vector<std::string> CLI_OPTIONS::*field;
  const char* item;
};

constexpr std::array<PLUS_OPTION, 2> kPlusOptions = {
    {{"+incdir+", &CLI_OPTIONS::include_dirs, "a directory"}, {"+define+", &CLI_OPTIONS::macros, "a macro"}}};

bool plus_option(PARSE_STATE& state, const std::string& argument, std::string* error) {
  for (const PLUS_OPTION& option : kPlusOptions) {
    // Empty items are skipped, so "+incdir+a++b+" adds a and b. A form with no item at all, such
    // as "+define+", is refused, and any other '+' prefix is unknown.
    if (!argument.starts_with(option.prefix)) continue;
    std::vector<std::string>& items = state.options.*option.field;
    const size_t before = items.size();
    for (size_t at = option.prefix.size(); at < argument.size();) {
      // npos is clamped to the end so that the last item is taken and at passes the end: for
      // "+define+A=1+B", at takes 8, then 12, then 14, yielding "A=1" and "B".
      const size_t plus = std::min(argument.find('+', at), argument.size());
      if (plus > at) items.push_back(argument.substr(at, plus - at));
      at = plus + 1;
    }
    if (items.size() > before) return true;
    *error = std::string(option.prefix) + " needs " + option.item;
    return false;
  }
  *error = "unknown option '" + argument + "'";
  return false;
}

// The option at arguments[*at]; a value given apart is the next argument,
// and *at moves onto it.
bool parse_option(const std::vector<CLI_ARGUMENT>& arguments, size_t* at, PARSE_STATE& state, std::string* error) {
  const std::string& argument = arguments[*at].text;
  // A '+' argument never reaches the flag or value tables.
  if (argument.starts_with('+')) return plus_option(state, argument, error);
  for (const FLAG_OPTION& flag : kFlagOptions)
    if (argument == flag.name) {
      state.options.*flag.field = true;
      return true;
    }
  for (const VALUE_OPTION& option : value_options()) {
    std::string value;
    if (argument == option.name) {
      // The next argument is taken even if it looks like an option: "--top --elaborate" makes
      // "--elaborate" the top.
      if (*at + 1 >= arguments.size()) {
        *error = std::string(option.name) + " needs a value";
        return false;
      }
      value = arguments[++*at].text;
    } else if (!attached_value(argument.c_str(), option.name, &value)) {
      continue;
    }
    // A refused value gets the option's name in front, as in "--vhdl-version: bad value '2002'".
    if (option.action(state, value, error)) return true;
    *error = std::string(option.name) + ": " + *error;
    return false;
  }
  *error = "unknown option '" + argument + "'";
  return false;
}

}  // namespace

bool parse_cli_options(const std::vector<CLI_ARGUMENT>& arguments, CLI_OPTIONS* options, std::string* error) {
  // The state refers to *options, so every action writes straight into the caller's structure.
  PARSE_STATE state{*options, {}};
  // Room for every argument as a file: the list of thousands never moves,
  // and the room past its end is never touched.
  options->files.reserve(std::max<size_t>(arguments.size(), 1));
  bool options_ended = false;  // after "--" every argument is a file, "-file.v" too
  for (size_t at = 0; at < arguments.size(); ++at) {
    const CLI_ARGUMENT& argument = arguments[at];
    // Every option starts with '-' or '+' (a lone "-" is a file name): a
    // file (thousands of them) skips the tables.
    const char lead = argument.text.size() > 1 ? argument.text[0] : 0;
    // A one-character argument gets lead 0, so "-" and "+" alone are both file names.
    if (options_ended || (lead != '-' && lead != '+')) {
      options->files.push_back({argument.text, state.library, argument.origin});
      continue;
    }
    // Only the first "--" ends the options; a later "--" is taken as a file.
    if (argument.text == "--") {
      options_ended = true;
      continue;
    }
    if (!parse_option(arguments, &at, state, error)) {
      // A non-empty origin is appended in parentheses to locate the bad argument. The first bad
      // option stops the parse, and files already added stay in options.
      if (!arguments[at].origin.empty()) *error += " (" + arguments[at].origin + ")";
      return false;
    }
  }
  // Reached only when every argument parsed. A refusal here becomes the error, and elaborate is
  // adjusted either way.
  return check_elaboration_options(options, error);
}
