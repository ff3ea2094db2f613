#include "verific/vhdl/VhdlKeptParse.h"

#include <unordered_map>

#include "verific/util/SourceFileTable.h"
#include "verific/vhdl/VhdlParser.h"

namespace Verific {

namespace {

std::unordered_map<std::string, std::unique_ptr<VhdlKeptParse>>& kept_parses() {
  static std::unordered_map<std::string, std::unique_ptr<VhdlKeptParse>> kept;
  return kept;
}

}  // namespace

std::string VhdlParseSettings(unsigned dialect, verific_stream_factory factory, bool ignore_translate_off) {
  return std::to_string(unsigned(VhdlLevelOfDialect(dialect))) + ' ' +
         std::to_string(reinterpret_cast<uintptr_t>(factory)) + (ignore_translate_off ? " 1" : " 0");
}

bool VhdlScanAndKeep(const char* path, unsigned dialect, verific_stream_factory factory, bool ignore_translate_off,
                     const std::function<void(const VhdlDesignUnit&)>& visit) {
  const KitTextPtr text = path ? ReadKitFile(factory, path) : nullptr;
  if (!text) return false;
  auto kept = std::make_unique<VhdlKeptParse>();
  kept->settings = VhdlParseSettings(dialect, factory, ignore_translate_off);
  VhdlDiagnostics recorded(SourceFileTable::Register(path), &kept->diagnostics);
  VhdlParser parser(text->data(), text->size(), VhdlLevelOfDialect(dialect), recorded, ignore_translate_off, true);
  while (!parser.AtEnd()) {
    std::unique_ptr<VhdlDesignUnit> unit = parser.ParseDesignUnit();
    if (unit) visit(*unit);
    kept->steps.push_back({std::move(unit), parser.UnitHadErrors(), kept->diagnostics.Size()});
  }
  if (!kept->diagnostics.HasDirectives()) kept_parses()[path] = std::move(kept);
  return true;
}

std::unique_ptr<VhdlKeptParse> TakeVhdlKeptParse(const char* path, const std::string& settings) {
  if (!path) return nullptr;
  const auto found = kept_parses().find(path);
  if (found == kept_parses().end()) return nullptr;
  std::unique_ptr<VhdlKeptParse> kept = std::move(found->second);
  kept_parses().erase(found);
  return kept->settings == settings ? std::move(kept) : nullptr;
}

void DropVhdlKeptParses() { kept_parses().clear(); }

}  // namespace Verific
