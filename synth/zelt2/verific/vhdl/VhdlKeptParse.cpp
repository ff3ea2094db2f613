#include "verific/vhdl/VhdlKeptParse.h"

#include <string>
#include <unordered_map>

namespace Verific {

namespace {

std::unordered_map<std::string, std::unique_ptr<VhdlKeptParse>>& kept_parses() {
  static std::unordered_map<std::string, std::unique_ptr<VhdlKeptParse>> kept;
  return kept;
}

}  // namespace

void KeepVhdlParse(const char* path, std::unique_ptr<VhdlKeptParse> parse) {
  if (path && parse) kept_parses()[path] = std::move(parse);
}

std::unique_ptr<VhdlKeptParse> TakeVhdlKeptParse(const char* path) {
  if (!path) return nullptr;
  const auto found = kept_parses().find(path);
  if (found == kept_parses().end()) return nullptr;
  std::unique_ptr<VhdlKeptParse> kept = std::move(found->second);
  kept_parses().erase(found);
  return kept;
}

void DropVhdlKeptParses() { kept_parses().clear(); }

}  // namespace Verific
