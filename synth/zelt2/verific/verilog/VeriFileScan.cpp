#include "verific/verilog/VeriFileScan.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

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

// Names seen, open-addressed in one block (on the stack for the names of
// most files): a file's scan would otherwise allocate a node for every name.
class NAME_SET {
 public:
  explicit NAME_SET(size_t names) : m_size(std::bit_ceil(names * 2 + 2)) {
    if (m_size > std::size(m_inline)) m_heap.resize(m_size);
    m_slots = m_heap.empty() ? m_inline : m_heap.data();
  }
  NAME_SET(const NAME_SET&) = delete;
  NAME_SET& operator=(const NAME_SET&) = delete;
  // False when the name is in already.
  bool Insert(std::string_view name) {
    const size_t mask = m_size - 1;
    for (size_t i = std::hash<std::string_view>()(name) & mask;; i = (i + 1) & mask) {
      if (!m_slots[i].data()) {
        m_slots[i] = name;
        return true;
      }
      if (m_slots[i] == name) return false;
    }
  }

 private:
  size_t m_size;  // a power of two
  std::string_view m_inline[64];  // a null view is an empty slot
  std::vector<std::string_view> m_heap;
  std::string_view* m_slots;
};

// The units' references to units the file does not define, each once, where
// first used.
void file_references(const std::vector<VeriScanUnit>& units, const std::vector<std::unique_ptr<VeriModule>>& modules,
                     std::vector<VeriUnitReference>& references) {
  size_t uses = 0;
  for (const auto& module : modules) uses += module->References().size();
  NAME_SET seen(units.size() + uses);  // views of the names in units and modules
  for (const VeriScanUnit& unit : units) seen.Insert(unit.name);
  for (const auto& module : modules)
    for (const VeriUnitReference& use : module->References())
      if (seen.Insert(use.name)) references.push_back(use);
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
  // Emptied with its room kept: a caller that scans file after file with
  // one result grows its lists once.
  result.read = false;
  result.errors = 0;
  result.units.clear();
  result.references.clear();
  result.included_files.clear();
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
    // The units read, kept until the file's references are gathered. Room
    // for a few at once: most files hold one to three.
    constexpr size_t kFewUnits = 4;
    std::vector<std::unique_ptr<VeriModule>> dropped;
    std::vector<std::unique_ptr<VeriModule>>& modules = kept ? kept->units : dropped;
    modules.reserve(kFewUnits);
    if (kept) kept->unit_marks.reserve(kFewUnits);
    const auto on_unit = [&](VeriModule* module) {
      std::unique_ptr<VeriModule> owned(module);
      VeriScanUnit unit{module->UnitKind(), module->ModuleName(), module->Linefile(), {}};
      if (options.unit_references) {
        unit.references.reserve(module->References().size());
        for (const VeriUnitReference& r : module->References()) unit.references.push_back(r.name);
      }
      result.units.push_back(std::move(unit));
      if (kept) module->SetElabText(recorder.Cut(parser.UnitFirstToken(), parser.TokensTaken()), cu_items);
      modules.push_back(std::move(owned));
      if (kept) kept->unit_marks.push_back(kept->diagnostics.Size());
    };
    // Called by reference: a function object holding every capture would
    // be allocated for each file.
    parser.ParseDescriptions(std::ref(on_unit));
    result.included_files = lexer.TakeIncludedFiles();
    if (kept) kept->included_files = std::move(result.included_files);
    file_references(result.units, modules, result.references);
  }
  result.errors = reporter.Errors();
  if (kept && result.read && !kept->diagnostics.HasDirectives()) {
    kept_parses().Keep(path, std::move(kept));
  }
  return result.read && result.errors == 0;
}

}  // namespace Verific
