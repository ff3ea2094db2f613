// The command line of kovane_hdl: options and the files they apply to.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A word of the command line, or of a file list it names.
struct CLI_ARGUMENT {
  std::string text;
  std::string origin;  // "LIST(LINE)" for a word read from a file list; empty on the command line
};

struct CLI_FILE {
  std::string path;
  std::string library;  // empty: the tool's default library
  std::string origin;   // as the argument's
};

struct CLI_OPTIONS {
  std::vector<CLI_FILE> files;
  std::string top;
  std::vector<std::string> macros;        // NAME or NAME=VALUE
  std::vector<std::string> include_dirs;
  std::vector<std::string> search_dirs;
  std::string vhdl_version;     // the project setting's value text, or empty
  std::string verilog_version;  // likewise
  bool mfcu = false;
  std::string message_level;    // likewise
  std::vector<std::pair<std::string, std::string>> settings;  // configuration keys
  std::string device;
  // Elaboration of the top after analysis, with the values of its parameters
  // (in the host's notations), the library search order and quick elaboration.
  bool elaborate = false;
  std::vector<std::pair<std::string, std::string>> parameters;  // -G NAME=VALUE
  std::string search_order;  // LIBRARY_SEARCH_ORDER, or empty
  bool quick_elab = false;
  bool state_machines = false;  // ONE_HOT_STATE_MACHINES for every elaboration
  // ---- Secondary top-level units, elaborated beside the top ----
  std::vector<std::string> secondary_tops;
  // Netlists the elaboration hands the host, written as JSON ("-": standard
  // output): the gate netlist, and the UDM database of design-model mode.
  std::string gates;
  std::string udm;
  // ---- UDM from the gate hierarchy ----
  std::string udm_from_gates;  // JSON output path of the converted UDM netlist, or empty
  // ---- Side outputs ----
  std::string port_xml;  // output path of the port-interface XML, or empty
  bool ipxact = false;   // an IP-XACT file per source file
  std::vector<std::pair<std::string, std::string>> stubs;  // partition name, hierarchy path
  std::string dump_dir;  // where stubs go; empty: the working directory

  bool list_units = false;
  bool list_messages = false;
  bool help = false;
  bool version = false;
};

// False with a one-line reason for a bad command line (naming the list and
// line of a word read from a file list).
bool parse_cli_options(const std::vector<CLI_ARGUMENT>& arguments, CLI_OPTIONS* options, std::string* error);

extern const char* const kCliUsage;
extern const char* const kCliHelp;
