#include "verific/util/RuntimeVariables.h"

#include <string>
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
};

std::unordered_map<std::string, unsigned long>& assigned() {
  static std::unordered_map<std::string, unsigned long> values;
  return values;
}

}  // namespace

void RuntimeVariables::Assign(const char* name, unsigned long value) {
  if (name) assigned()[name] = value;
}

unsigned long RuntimeVariables::GetValue(const char* name) {
  if (!name) return 0;
  auto found = assigned().find(name);
  if (found != assigned().end()) return found->second;
  for (const DEFAULT_FLAG& flag : kDefaults)
    if (std::string(flag.name) == name) return flag.value;
  return 0;
}

void RuntimeVariables::ResetAll() { assigned().clear(); }

}  // namespace Verific
