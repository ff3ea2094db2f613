#include "verific/util/RuntimeVariables.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace Verific {

namespace {

struct DEFAULT_FLAG {
  const char* name;
  unsigned long value;
};

// The flags the kit itself reads, with their defaults.
constexpr DEFAULT_FLAG kDefaults[] = {
    {"vhdl_ignore_translate_off", 0},
    {"veri_include_depth_limit", 64},
    {"veri_macro_expansion_limit", 100000},
    {"veri_error_limit", 100},  // errors after which a file's reading stops
    {"vhdl_error_limit", 100},
    // Elaboration: RAMs stay RAM nets, state machines stay plain registers,
    // arrays up to 2^28 bits, the loop limits, and the seconds the engine may
    // run.
    {"veri_extract_multiport_rams", 1},
    {"veri_create_onehot_fsms", 0},
    {"veri_max_array_size", 28},
    {"veri_loop_limit", 5000},
    {"veri_nonconst_loop_limit", 250},
    {"veri_elaboration_engine_timeout", 600},
    {"veri_elaboration_keep_files", 0},  // 1 leaves the engine's directory behind
    // 1: the netlists' user sweeps every buffer between an output port and
    // another port's net that drives it, so the import joins them at once.
    {"veri_join_swept_port_buffers", 0},
};

struct DEFAULT_TEXT {
  const char* name;
  const char* value;
};

// The elaboration engine is found on the PATH unless a path is given.
constexpr DEFAULT_TEXT kTextDefaults[] = {
    {"veri_elaboration_engine", "yosys"},
};

// Looked up by the name as it is passed: every file's analysis reads flags.
struct NAME_HASH {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};
template <typename VALUE>
using BY_NAME = std::unordered_map<std::string, VALUE, NAME_HASH, std::equal_to<>>;

BY_NAME<unsigned long>& assigned() {
  static BY_NAME<unsigned long> values;
  return values;
}

BY_NAME<std::string>& assigned_texts() {
  static BY_NAME<std::string> values;
  return values;
}

unsigned long& changes() {
  static unsigned long count = 0;
  return count;
}

}  // namespace

void RuntimeVariables::Assign(const char* name, unsigned long value) {
  if (!name) return;
  assigned()[name] = value;
  ++changes();
}

unsigned long RuntimeVariables::Changes() { return changes(); }

unsigned long RuntimeVariables::GetValue(const char* name) {
  if (!name) return 0;
  const std::string_view key(name);
  auto found = assigned().find(key);
  if (found != assigned().end()) return found->second;
  for (const DEFAULT_FLAG& flag : kDefaults)
    if (key == flag.name) return flag.value;
  return 0;
}

void RuntimeVariables::AssignString(const char* name, const char* value) {
  if (name) assigned_texts()[name] = value ? value : "";
}

const char* RuntimeVariables::GetString(const char* name) {
  if (!name) return nullptr;
  const std::string_view key(name);
  auto found = assigned_texts().find(key);
  if (found != assigned_texts().end()) return found->second.c_str();
  for (const DEFAULT_TEXT& text : kTextDefaults)
    if (key == text.name) return text.value;
  return nullptr;
}

void RuntimeVariables::ResetAll() {
  ++changes();
  assigned().clear();
  assigned_texts().clear();
}

}  // namespace Verific
