#include "verific/verilog/VeriFileScan.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>
#include <string_view>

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
// first used. A file has few names, so they are sorted rather than each
// given a node of a hash set.
std::vector<VeriUnitReference> file_references(const std::vector<VeriScanUnit>& units,
                                               std::vector<VeriUnitReference>& uses) {
  std::vector<std::string_view> defined;
  defined.reserve(units.size());
  for (const VeriScanUnit& unit : units) defined.push_back(unit.name);
  std::sort(defined.begin(), defined.end());
  std::vector<uint32_t> by_name(uses.size());
  std::iota(by_name.begin(), by_name.end(), 0u);
  std::stable_sort(by_name.begin(), by_name.end(),
                   [&uses](uint32_t a, uint32_t b) { return uses[a].name < uses[b].name; });
  std::vector<bool> first_use(uses.size());
  for (size_t i = 0; i < by_name.size(); ++i) {
    const std::string& name = uses[by_name[i]].name;
    if (i > 0 && uses[by_name[i - 1]].name == name) continue;
    first_use[by_name[i]] = !std::binary_search(defined.begin(), defined.end(), std::string_view(name));
  }
  std::vector<VeriUnitReference> references;
  for (size_t u = 0; u < uses.size(); ++u)
    if (first_use[u]) references.push_back(std::move(uses[u]));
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
    settings.append(digits, size_t(result.ptr - digits)).push_back(end);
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
      unit.references.reserve(module->References().size());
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
