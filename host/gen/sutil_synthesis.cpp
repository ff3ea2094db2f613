#include "host/gen/sutil_synthesis.h"

#include <strings.h>

#include "host/cfg/cfg.h"

namespace {

struct TOOL_KIND {
  const char* name;
  int kind;
};

constexpr TOOL_KIND kToolKinds[] = {{"lec", 1}, {"formal_verification", 2}, {"equivalence_checking", 3}};

}  // namespace

std::string sutil_get_synth_dump_path() { return cfg_get_string_value("synth_dump_directory", "."); }

int ETI_UTIL::eda_tool_type_string_to_enum(const std::string& name, const void*) {
  for (const TOOL_KIND& tool : kToolKinds)
    if (strcasecmp(tool.name, name.c_str()) == 0) return tool.kind;
  return 0;
}
