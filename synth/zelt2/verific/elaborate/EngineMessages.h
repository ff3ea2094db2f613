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

struct ENGINE_MESSAGE {
  bool error = false;
  std::string text;         // without the position and the "ERROR:" / "Warning:" word
  std::string file;         // the engine's file name, or empty
  unsigned line = 0;
};

// Splits the engine's output into its messages (indented lines continue the
// message before them).
std::vector<ENGINE_MESSAGE> ParseEngineLog(const std::string& output);

// Finds the position of an object the engine names as "module.object" (a
// cell or a wire), once the engine's netlist has been read; 0 when unknown.
using ENGINE_OBJECT_LOCATOR = std::function<linefile_type(const std::string& module, const std::string& object)>;

// Reports the messages through the kit's message handler; answers the number
// of errors among them.
unsigned ReportEngineMessages(const std::vector<ENGINE_MESSAGE>& messages, const ENGINE_OBJECT_LOCATOR& locate);

}  // namespace Verific
