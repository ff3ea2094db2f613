#include "verific/verilog/VeriFileScan.h"

#include <memory>
#include <unordered_set>

#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriParser.h"

namespace Verific {

namespace {

// The units' references to units the file does not define, each once, where
// first used.
std::vector<VeriUnitReference> file_references(const std::vector<VeriScanUnit>& units,
                                               const std::vector<VeriUnitReference>& uses) {
  std::unordered_set<std::string> skip;
  for (const VeriScanUnit& unit : units) skip.insert(unit.name);
  std::vector<VeriUnitReference> references;
  for (const VeriUnitReference& use : uses)
    if (skip.insert(use.name).second) references.push_back(use);
  return references;
}

}  // namespace

bool VeriScanFile(const char* path, const VeriScanOptions& options, VeriScanResult& result) {
  result = VeriScanResult();
  VeriMacroTable own_macros;
  VeriDirectiveState directives;
  VeriLexOptions lex;
  lex.dialect = VeriKnownDialect(options.dialect);
  lex.stream_factory = options.stream_factory;
  lex.include_dirs = &options.include_dirs;
  lex.ignore_translate_off = options.ignore_translate_off;
  lex.report_message_directives = false;
  lex.macros = options.macros ? options.macros : &own_macros;
  lex.directives = &directives;
  KitReporter reporter(!options.report_diagnostics);
  VeriLexer lexer(lex, reporter);
  result.read = lexer.PushFile(path);
  if (result.read) {
    VeriParser parser(lexer, reporter, lex.dialect);
    std::vector<VeriUnitReference> uses;
    parser.ParseDescriptions([&](VeriModule* module) {
      std::unique_ptr<VeriModule> owned(module);
      VeriScanUnit unit{module->UnitKind(), module->ModuleName(), module->Linefile(), {}};
      for (const VeriUnitReference& r : module->References()) {
        unit.references.push_back(r.name);
        uses.push_back(r);
      }
      result.units.push_back(std::move(unit));
    });
    result.included_files = lexer.IncludedFiles();
    result.references = file_references(result.units, uses);
  }
  result.errors = reporter.Errors();
  return result.read && result.errors == 0;
}

}  // namespace Verific
