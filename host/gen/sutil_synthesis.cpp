/*
 * Reads synthesis dump directories from the configuration, keeps one process-wide xorshift state
 * for reproducible test bytes, and maps tool names to kinds.
 */
#include "host/gen/sutil_synthesis.h"

#include <strings.h>

#include <cstdint>

#include "host/cfg/cfg.h"

std::string sutil_get_synth_dump_path() { return cfg_get_string_value("synth_dump_directory", "."); }

std::string sutil_get_flat_mif_directory_path() {
  return cfg_get_string_value("flat_mif_directory", sutil_get_synth_dump_path());
}

namespace {

uint64_t& rand_state() {
  // A nonzero start, so bytes come out even before any reseed.
  static uint64_t state = 0x9E3779B97F4A7C15ull;
  return state;
}

}  // namespace

unsigned char sutil_rand_byte(bool reseed, const char* seed_text) {
  uint64_t& state = rand_state();
  if (reseed) {
    // FNV-1a of the text; never zero, which xorshift cannot leave.
    state = 0xcbf29ce484222325ull;
    // A null seed text hashes as the empty text.
    for (const char* c = seed_text ? seed_text : ""; *c; ++c) state = (state ^ uint8_t(*c)) * 0x100000001b3ull;
    if (!state) state = 1;
    return 0;
  }
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  // Answers the state's top byte after each xorshift step.
  return static_cast<unsigned char>(state >> 56);
}

namespace {

struct TOOL_KIND {
  const char* name;
  int kind;
};

constexpr TOOL_KIND kToolKinds[] = {{"lec", 1}, {"formal_verification", 2}, {"equivalence_checking", 3}};

}  // namespace

// Case-blind linear scan of three names; the family argument is not read, and an unknown name
// gives 0.
int ETI_UTIL::eda_tool_type_string_to_enum(const std::string& name, const void*) {
  for (const TOOL_KIND& tool : kToolKinds)
    if (strcasecmp(tool.name, name.c_str()) == 0) return tool.kind;
  return 0;
}
