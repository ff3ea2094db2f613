// Small synthesis-wide services of the host: where synthesis writes its debug
// dumps, and the equivalence-checking tool a project targets.
#pragma once

#include <string>

// The directory of synthesis debug dumps: the configuration key
// "synth_dump_directory", else the working directory (".").
std::string sutil_get_synth_dump_path();

class ETI_UTIL {
 public:
  // The tool kind of a tool name (case ignored): 0 none or unknown, 1 "lec",
  // 2 "formal_verification", 3 "equivalence_checking". The second argument
  // is the host's family context; null for none.
  static int eda_tool_type_string_to_enum(const std::string& name, const void* family);
};
