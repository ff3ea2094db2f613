#include "verific/verilog/VeriFileScan.h"

#include <algorithm>
#include <memory>

#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriParser.h"

namespace Verific {

namespace {

void add_once(std::vector<std::string>& list, const std::string& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

void collect_file_references(VeriScanResult& result) {
  for (const VeriScanUnit& unit : result.units) {
    for (const std::string& name : unit.references) {
      const bool own = std::any_of(result.units.begin(), result.units.end(),
                                   [&](const VeriScanUnit& u) { return u.name == name; });
      if (!own) add_once(result.references, name);
    }
  }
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
    parser.ParseDescriptions([&](VeriModule* module) {
      std::unique_ptr<VeriModule> owned(module);
      VeriScanUnit unit{module->UnitKind(), module->ModuleName(), module->Linefile(), {}};
      for (const VeriUnitReference& r : module->References()) unit.references.push_back(r.name);
      result.units.push_back(std::move(unit));
    });
    result.included_files = lexer.IncludedFiles();
    collect_file_references(result);
  }
  result.errors = reporter.Errors();
  return result.read && result.errors == 0;
}

}  // namespace Verific
