#include "verific/verilog/VeriFileScan.h"

#include <bit>
#include <cstdint>
#include <memory>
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

// Names seen, open-addressed in one block: a file's scan would otherwise
// allocate a node for every name.
class NAME_SET {
 public:
  explicit NAME_SET(size_t names) : m_slots(std::bit_ceil(names * 2 + 2)) {}
  // False when the name is in already.
  bool Insert(std::string_view name) {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = std::hash<std::string_view>()(name) & mask;; i = (i + 1) & mask) {
      if (!m_slots[i].data()) {
        m_slots[i] = name;
        return true;
      }
      if (m_slots[i] == name) return false;
    }
  }

 private:
  std::vector<std::string_view> m_slots;  // a null view is an empty slot
};

// The units' references to units the file does not define, each once, where
// first used.
std::vector<VeriUnitReference> file_references(const std::vector<VeriScanUnit>& units,
                                               const std::vector<VeriUnitReference>& uses) {
  NAME_SET seen(units.size() + uses.size());  // views of the names in units and uses
  for (const VeriScanUnit& unit : units) seen.Insert(unit.name);
  std::vector<VeriUnitReference> references;
  for (const VeriUnitReference& use : uses)
    if (seen.Insert(use.name)) references.push_back(use);
  return references;
}

// The include directories as settings keep them: files read one after
// another with the same directories share one copy.
std::shared_ptr<const std::vector<std::string>> shared_include_dirs(const std::vector<std::string>& dirs) {
  thread_local std::shared_ptr<const std::vector<std::string>> last;
  if (!last || *last != dirs) last = std::make_shared<const std::vector<std::string>>(dirs);
  return last;
}

}  // namespace

VeriParseSettings::VeriParseSettings(unsigned dialect, verific_stream_factory factory,
                                     const std::vector<std::string>& include_dirs, bool ignore_translate_off,
                                     const VeriMacroTable& macros)
    : m_dialect(VeriKnownDialect(dialect)),
      m_factory(factory),
      m_ignore_translate_off(ignore_translate_off),
      m_include_dirs(shared_include_dirs(include_dirs)),
      m_macros(macros.Key()) {
  const VeriReadLimits& limits = VeriReadLimits::Current();
  m_limits = {limits.include_depth, limits.macro_expansions, limits.errors};
}

bool VeriParseSettings::operator==(const VeriParseSettings& other) const {
  const bool same_dirs = m_include_dirs == other.m_include_dirs ||
                         (m_include_dirs && other.m_include_dirs && *m_include_dirs == *other.m_include_dirs);
  return m_dialect == other.m_dialect && m_factory == other.m_factory &&
         m_ignore_translate_off == other.m_ignore_translate_off && m_limits == other.m_limits && same_dirs &&
         m_macros == other.m_macros;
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
  result.read = lexer.PushFile(path, options.absolute_path);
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
