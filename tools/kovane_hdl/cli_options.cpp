#include "cli_options.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>

const char* const kCliUsage = "usage: kovane_hdl [options] FILE...";

const char* const kCliHelp =
    "Analyses HDL files and registers their design units.\n"
    "\n"
    "  --top NAME              top-level unit (looked for by auto-discovery)\n"
    "  --lib NAME              library of the files that follow (default vauldry_work)\n"
    "  -D NAME[=VALUE]         Verilog macro\n"
    "  -I DIR                  directory of `include files, also searched for units\n"
    "  --search-dir DIR        directory searched for the files of missing units\n"
    "  --vhdl-version V        1987, 1993 (default) or 2008\n"
    "  --verilog-version V     1995, 2001 (default), sv2005, sv2009 or sv2012\n"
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
    "Exit status: 0 analysis (and elaboration) succeeded, 1 one of them or a side output failed,\n"
    "an error was posted or no unit is the --top asked for, 2 bad arguments.\n";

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

template <size_t N>
bool setting_of(const std::array<VALUE_NAME, N>& table, const std::string& argument, std::string* setting) {
  for (const VALUE_NAME& entry : table)
    if (argument == entry.argument) return *setting = entry.setting, true;
  return false;
}

// The options seen so far and the library of the files that follow.
struct PARSE_STATE {
  CLI_OPTIONS& options;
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
  return [&table, field](PARSE_STATE& state, const std::string& value, std::string* error) {
    if (setting_of(table, value, &(state.options.*field))) return true;
    *error = "bad value '" + value + "'";
    return false;
  };
}

VALUE_ACTION append(std::vector<std::string> CLI_OPTIONS::*field) {
  return [field](PARSE_STATE& state, const std::string& value, std::string*) {
    (state.options.*field).push_back(value);
    return true;
  };
}

VALUE_ACTION assign(std::string CLI_OPTIONS::*field) {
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
  const size_t equals = value.find('=');
  if (equals == 0 || equals == std::string::npos) {
    *error = "expected NAME=PATH, got '" + value + "'";
    return false;
  }
  state.options.stubs.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  return true;
}

bool add_setting(PARSE_STATE& state, const std::string& value, std::string* error) {
  const size_t equals = value.find('=');
  if (equals == 0 || equals == std::string::npos) {
    *error = "expected KEY=VALUE, got '" + value + "'";
    return false;
  }
  state.options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  return true;
}

bool add_parameter(PARSE_STATE& state, const std::string& value, std::string* error) {
  const size_t equals = value.find('=');
  if (equals == 0 || equals == std::string::npos || equals + 1 == value.size()) {
    *error = "expected NAME=VALUE, got '" + value + "'";
    return false;
  }
  state.options.parameters.emplace_back(value.substr(0, equals), value.substr(equals + 1));
  return true;
}

// Whole seconds, at least 1 and at most a day.
bool set_engine_timeout(PARSE_STATE& state, const std::string& value, std::string* error) {
  constexpr unsigned long kMostSeconds = 86400;
  const bool digits = !value.empty() && value.size() <= 6 &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  const unsigned long seconds = digits ? std::stoul(value) : 0;
  if (seconds == 0 || seconds > kMostSeconds) {
    *error = "--engine-timeout expects whole seconds from 1 to 86400, got '" + value + "'";
    return false;
  }
  state.options.engine_timeout = unsigned(seconds);
  return true;
}

const std::array<VALUE_OPTION, 20>& value_options() {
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

constexpr std::array<FLAG_OPTION, 8> kFlagOptions = {{{"--mfcu", &CLI_OPTIONS::mfcu},
                                                      {"--elaborate", &CLI_OPTIONS::elaborate},
                                                      {"--quick-elab", &CLI_OPTIONS::quick_elab},
                                                      {"--ipxact", &CLI_OPTIONS::ipxact},
                                                      {"--list-units", &CLI_OPTIONS::list_units},
                                                      {"--list-messages", &CLI_OPTIONS::list_messages},
                                                      {"--help", &CLI_OPTIONS::help},
                                                      {"--version", &CLI_OPTIONS::version}}};

// A value option given as "-DNAME" or "--top=NAME" as well as apart.
bool attached_value(const char* argument, const char* name, std::string* value) {
  const size_t length = std::strlen(name);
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
// the elaborated design; quick elaboration converts nothing, and standard
// output takes one JSON document.
bool check_elaboration_options(CLI_OPTIONS* options, std::string* error) {
  const bool outputs = !options->gates.empty() || !options->udm.empty() || !options->udm_from_gates.empty();
  const char* refusal = nullptr;
  if (!options->stubs.empty() && options->top.empty())
    refusal = "--stub needs --top";
  else if ((options->elaborate || options->quick_elab || outputs) && options->top.empty())
    refusal = "--elaborate needs --top";
  else if (!options->secondary_tops.empty() && !(options->elaborate || options->quick_elab || outputs))
    refusal = "--secondary-top needs --elaborate";
  else if (options->quick_elab && outputs)
    refusal = "--quick-elab converts nothing: no --gates, --udm or --udm-from-gates with it";
  else if (options->gates == "-" && options->udm == "-")
    refusal = "--gates and --udm cannot both write to standard output";
  if (refusal) *error = refusal;
  options->elaborate = options->elaborate || options->quick_elab || outputs || !options->stubs.empty();
  return !refusal;
}

}  // namespace

bool parse_cli_options(int argc, const char* const* argv, CLI_OPTIONS* options, std::string* error) {
  PARSE_STATE state{*options, {}};
  // Room for every argument as a file: the list of thousands never moves,
  // and the room past its end is never touched.
  options->files.reserve(size_t(std::max(argc, 1)));
  bool options_ended = false;  // after "--" every argument is a file, "-file.v" too
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    // Every option starts with '-': a file (thousands of them) skips the tables.
    if (options_ended || !argument.starts_with('-')) {
      options->files.push_back({std::string(argument), state.library});
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    bool handled = false;
    for (const FLAG_OPTION& flag : kFlagOptions)
      if (argument == flag.name) options->*flag.field = handled = true;
    for (const VALUE_OPTION& option : value_options()) {
      if (handled) break;
      std::string value;
      if (argument == option.name) {
        if (at + 1 >= argc) {
          *error = std::string(option.name) + " needs a value";
          return false;
        }
        value = argv[++at];
      } else if (!attached_value(argv[at], option.name, &value)) {
        continue;
      }
      if (!option.action(state, value, error)) {
        *error = std::string(option.name) + ": " + *error;
        return false;
      }
      handled = true;
    }
    if (handled) continue;
    // A lone "-" is a file name.
    if (argument.size() > 1) {
      *error = "unknown option '" + std::string(argument) + "'";
      return false;
    }
    options->files.push_back({std::string(argument), state.library});
  }
  return check_elaboration_options(options, error);
}
