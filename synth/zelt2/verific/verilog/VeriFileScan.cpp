#include "verific/verilog/VeriFileScan.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_set>

#include "verific/util/KeptParses.h"
#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriParser.h"
#include "verific/verilog/VeriTextRecorder.h"

namespace Verific {

namespace {

KEPT_PARSES<VeriKeptParse>& kept_parses() {
  static KEPT_PARSES<VeriKeptParse> kept;
  return kept;
}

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

std::string VeriParseSettings(unsigned dialect, verific_stream_factory factory,
                              const std::vector<std::string>& include_dirs, bool ignore_translate_off,
                              const VeriMacroTable& macros) {
  // Asked twice for every file (by the scan and by the analysis): built in
  // one string, without temporaries.
  std::string settings;
  settings.reserve(128);
  auto number = [&settings](uintmax_t value, char end) {
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    settings.append(digits, result.ptr).push_back(end);
  };
  number(VeriKnownDialect(dialect), ' ');
  number(reinterpret_cast<uintptr_t>(factory), ' ');
  settings += ignore_translate_off ? "1 " : "0 ";
  const VeriReadLimits& limits = VeriReadLimits::Current();
  number(limits.include_depth, ' ');
  number(limits.macro_expansions, ' ');
  number(limits.errors, '\n');
  for (const std::string& dir : include_dirs) settings.append(dir).push_back('\n');
  macros.AppendFingerprint(settings);
  return settings;
}

std::unique_ptr<VeriKeptParse> TakeKeptParse(const char* path) { return kept_parses().Take(path); }

void DropKeptParses() { kept_parses().Drop(); }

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
  std::unique_ptr<VeriKeptParse> kept;
  if (options.keep_parse && path) {
    kept = std::make_unique<VeriKeptParse>();
    kept->settings = VeriParseSettings(lex.dialect, lex.stream_factory, options.include_dirs,
                                       lex.ignore_translate_off, *lex.macros);
  }
  KitReporter reporter = kept ? KitReporter(&kept->diagnostics) : KitReporter(!options.report_diagnostics);
  // A kept parse stands in for the file's analysis, so it records the unit
  // texts elaboration needs as that analysis would.
  VeriTextRecorder recorder;
  std::vector<std::shared_ptr<const VeriUnitText>> cu_items;
  if (kept) lex.recorder = &recorder;
  VeriLexer lexer(lex, reporter);
  result.read = lexer.PushFile(path);
  if (kept) kept->file = lexer.FileNumber();
  if (result.read) {
    VeriParser parser(lexer, reporter, lex.dialect);
    if (kept) {
      parser.SetCompilationUnitItemHook([&](size_t first, size_t end) { cu_items.push_back(recorder.Cut(first, end)); });
    }
    std::vector<VeriUnitReference> uses;
    parser.ParseDescriptions([&](VeriModule* module) {
      std::unique_ptr<VeriModule> owned(module);
      VeriScanUnit unit{module->UnitKind(), module->ModuleName(), module->Linefile(), {}};
      for (const VeriUnitReference& r : module->References()) {
        unit.references.push_back(r.name);
        uses.push_back(r);
      }
      result.units.push_back(std::move(unit));
      if (!kept) return;
      module->SetElabText(recorder.Cut(parser.UnitFirstToken(), parser.TokensTaken()), cu_items);
      kept->units.push_back(std::move(owned));
      kept->unit_marks.push_back(kept->diagnostics.Size());
    });
    result.included_files = lexer.TakeIncludedFiles();
    if (kept) kept->included_files = std::move(result.included_files);
    result.references = file_references(result.units, uses);
  }
  result.errors = reporter.Errors();
  if (kept && result.read && !kept->diagnostics.HasDirectives()) {
    kept_parses().Keep(path, std::move(kept));
  }
  return result.read && result.errors == 0;
}

}  // namespace Verific
