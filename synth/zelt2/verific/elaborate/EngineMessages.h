// The elaboration engine's messages turned into kit messages: its log is cut
// into messages, and each goes through a table of patterns to a kit message
// id with its arguments and location. What no pattern knows becomes one
// generic kit message carrying the engine's own text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "verific/util/LineFile.h"

namespace Verific {

// What of one line of an engine's messages is read: its messages are short,
// and a runaway line must cost no more than a short one.
constexpr size_t kEngineMessageLineBytes = 4096;

struct ENGINE_MESSAGE {
  bool error = false;
  std::string text;         // without the position and the "ERROR:" / "Warning:" word
  std::string file;         // the engine's file name, or empty
  unsigned line = 0;
};

// What an engine that failed without an error message last said, for the
// failure's message: ": " and its last line with text, at most
// kEngineReasonBytes of it; empty when it said nothing.
constexpr size_t kEngineReasonBytes = 400;
std::string EngineFailureReason(const std::string& output);

// Splits the engine's output into its messages (indented lines continue the
// message before them).
std::vector<ENGINE_MESSAGE> ParseEngineLog(const std::string& output);

// A word of a $readmem data file: the call that read the file, the file and
// the word's line in it.
struct DATA_FILE_PLACE {
  linefile_type call = 0;
  std::string path;
  unsigned line = 0;
};
using DATA_WORD_TEST = std::function<bool(const std::string& word, bool hex)>;

// What the messages may ask of the engine's netlist, once it has been read,
// about an object the engine names as "module.object" (a cell or a wire).
struct ENGINE_OBJECTS {
  // Its position; 0 when unknown.
  std::function<linefile_type(const std::string& module, const std::string& object)> locate;
  // The position of a wire named without its module; 0 when unknown.
  std::function<linefile_type(const std::string& wire)> locate_wire;
  // Whether a wire connects to an instance of a unit the design lacks (whose
  // port directions nobody knows).
  std::function<bool(const std::string& module, const std::string& object)> touches_black_box;
  // Whether a wire's driver lies in another module (a hierarchical
  // reference writes it, or it stands for one).
  std::function<bool(const std::string& module, const std::string& object)> driven_elsewhere;
  // Whether a name is an interface port or instance: "name.member" is then
  // no cross-module reference.
  std::function<bool(const std::string& name)> is_interface;
  // The position of a port a unit's header names but no declaration gives a
  // direction; 0 when none.
  std::function<linefile_type(const std::string& port)> locate_undeclared_port;
  // Whether a source position lies in a SystemVerilog unit.
  std::function<bool(linefile_type)> is_system_verilog;
  // The first $readmem call of a source file (the index of file) whose data
  // file holds a word the test accepts; false when none does.
  std::function<bool(linefile_type file, const DATA_WORD_TEST& test, DATA_FILE_PLACE& place)> data_file_word;
};

// Reports the messages through the kit's message handler; answers the number
// of errors among them.
unsigned ReportEngineMessages(const std::vector<ENGINE_MESSAGE>& messages, const ENGINE_OBJECTS& objects);

}  // namespace Verific
