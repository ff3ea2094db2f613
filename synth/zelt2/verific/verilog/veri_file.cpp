/*
 * Holds the Verilog reader's process-wide state in one function-local static and implements
 * veri_file's static calls over it. AnalyzeSourceFile either replays a parse the sorter kept, when
 * it was made under the current settings, or lexes and parses the file anew while recording token
 * text, so each unit gets its own elaboration text plus the compilation-unit items read before it.
 * Both paths add units through add_unit, then retire the file's stale units and remember included
 * paths. A name-to-unit cache for library-less lookups is built lazily by first_units, and every
 * change to library contents or search order must drop it through forget_first_units. A
 * single-file compilation unit closes the macro and directive state before and after its analysis.
 */
#include "verific/verilog/veri_file.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/database/Netlist.h"
#include "verific/elaborate/InstanceRecursion.h"
#include "verific/elaborate/VeriElaborate.h"
#include "verific/elaborate/VhdlUnits.h"
#include "verific/util/LibraryTable.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/NameList.h"
#include "verific/verilog/VeriFileScan.h"
#include "verific/verilog/VeriLexer.h"
#include "verific/verilog/VeriParser.h"
#include "verific/verilog/VeriTextRecorder.h"

namespace Verific {

namespace {

// Every veri_file call reads or changes this one record; ResetFrontEnd puts each field back to its
// default except the stream factory.
struct READER_STATE {
  LibraryTable<VeriLibrary> libraries;
  NameList search_libraries;
  std::vector<std::string> include_dirs;
  VeriMacroTable macros;
  VeriMacroStart next_start;  // for the next single-file unit
  VeriDirectiveState directives;
  bool ignore_translate_off = false;
  verific_stream_factory factory = nullptr;
  unsigned dialect = veri_file::VERILOG_2K;
  // A deque, because push_back keeps earlier elements where they are, and included stores c_str()
  // pointers into these strings.
  std::deque<std::string> included_storage;
  StringSet included;
  // Compilation-unit items of the open compilation unit, for the units after them.
  std::vector<std::shared_ptr<const VeriUnitText>> cu_items;
  // The unit each name finds without a library (LookupModule), keyed by the
  // unit's own name: made when first asked for, dropped at any change of the
  // libraries' units or of the search order. Walking every library per name
  // made a design of many libraries cost their number squared.
  std::unordered_map<std::string_view, VeriModule*> first_units;
  // Separate from first_units.empty(), so that a cache built from libraries without units is not
  // rebuilt on every lookup.
  bool first_units_made = false;
};

// Constructed on the first call, so no veri_file function depends on static initialisation order.
READER_STATE& state() {
  static READER_STATE s;
  return s;
}

// Costs nothing when the cache was never built or was already dropped, so it can be called after
// every library change.
void forget_first_units() {
  READER_STATE& s = state();
  if (!s.first_units_made) return;
  s.first_units.clear();
  s.first_units_made = false;
}

// The search order's libraries first, then every library in table order:
// a name keeps the first unit met.
const std::unordered_map<std::string_view, VeriModule*>& first_units() {
  READER_STATE& s = state();
  if (s.first_units_made) return s.first_units;
  // emplace leaves an existing key alone, so the first library to offer a name wins. Example:
  // search order ["b"], table order a then b, both holding "m": b's unit is taken first, and the
  // later offers from a and from b again are ignored.
  auto take = [&s](const VeriLibrary& library) {
    for (const auto& entry : library.ModuleTable()) s.first_units.emplace(entry.value->ModuleName(), entry.value);
  };
  for (const std::string& search : s.search_libraries)
    if (const VeriLibrary* library = s.libraries.Find(search.c_str())) take(*library);
  for (const auto& library : s.libraries.Table()) take(*library.value);
  s.first_units_made = true;
  return s.first_units;
}

// The options point into the shared state, so a lexer reads and changes the live macro table and
// directive state rather than copies of them.
VeriLexOptions lex_options(unsigned dialect) {
  READER_STATE& s = state();
  VeriLexOptions options;
  options.dialect = dialect;
  options.stream_factory = s.factory;
  options.include_dirs = &s.include_dirs;
  options.ignore_translate_off = s.ignore_translate_off;
  options.macros = &s.macros;
  options.directives = &s.directives;
  return options;
}

// Skipping paths already in the set stores each path once, in the order it was first read;
// ForgetIncludedFilesAfter depends on that order.
void remember_included(const std::vector<std::string>& paths) {
  READER_STATE& s = state();
  for (const std::string& path : paths) {
    if (s.included.Contains(path.c_str())) continue;
    s.included_storage.push_back(path);
    s.included.Insert(s.included_storage.back().c_str());
  }
}

// Also drops the recorded compilation-unit items, so units analysed later no longer receive them.
void close_unit() {
  state().macros.CloseUnit();
  state().directives.Reset();
  state().cu_items.clear();
}

// Puts a new unit in the library; a unit it replaces that came from another
// file, or from this same analysis, is worth a warning. A discovered file
// replaces no unit of another file: those were given, or found first.
void add_unit(VeriLibrary& library, VeriModule* unit, uint64_t file, std::set<VeriModule*>& made,
              KitReporter& reporter, bool discovered) {
  // Looked up before AddModule, because after it the name finds the new unit.
  VeriModule* const existing = library.FindModuleByName(unit->ModuleName());
  const uint64_t old_file = library.OriginFile(existing);
  // A discovered file does not displace a unit that another file provided; the new unit is deleted
  // and never counted as made.
  if (discovered && existing && old_file != file) {
    delete unit;
    return;
  }
  VeriModule* old = library.AddModule(unit, file);
  // The library's table has changed, so a cached lookup could return the replaced unit.
  forget_first_units();
  made.insert(unit);
  // Example: a file declaring module m twice makes the second m replace the first; the first is in
  // made, so VERI-1206 is reported even though both units come from the same file.
  if (old && (old_file != file || made.count(old)))
    reporter.Warning("VERI-1206", unit->Linefile(), VeriUnitKindName(unit->UnitKind()), unit->ModuleName());
}

// Units of the file from earlier analyses that this one did not make again.
void retire_stale_units(VeriLibrary& library, uint64_t file, const std::set<VeriModule*>& made) {
  // Counts only the made units that the library still finds by their name; a unit that a later
  // unit of this same analysis replaced no longer counts.
  unsigned made_here = 0;
  for (VeriModule* unit : made)
    made_here += library.FindModuleByName(unit->ModuleName()) == unit;
  // When the file's unit count matches the units made here, every one of them is from this
  // analysis, and the full table walk is skipped.
  if (library.NumModulesFromFile(file) <= made_here) return;  // nothing left from earlier analyses
  // Collected first and retired afterwards, so that the module table is not changed while it is
  // being iterated.
  std::vector<VeriModule*> stale;
  for (auto& entry : library.ModuleTable())
    if (library.OriginFile(entry.value) == file && !made.count(entry.value)) stale.push_back(entry.value);
  for (VeriModule* unit : stale) library.RetireModule(unit);
  if (!stale.empty()) forget_first_units();
}

// The sorter's parse of the file, when it was made as this analysis of a
// fresh compilation unit would make it.
std::unique_ptr<VeriKeptParse> take_kept_parse(const char* path, unsigned dialect) {
  std::unique_ptr<VeriKeptParse> kept = TakeKeptParse(path);
  const READER_STATE& s = state();
  // Any difference in dialect, stream factory, include directories, translate_off handling or
  // macro state means a fresh parse might read the file differently; the kept parse is then
  // discarded and the file is parsed again.
  if (kept && kept->settings != VeriParseSettings(dialect, s.factory, s.include_dirs, s.ignore_translate_off, s.macros))
    return nullptr;
  return kept;
}

}  // namespace

unsigned veri_file::AnalyzeSourceFile(const char* path, unsigned dialect, const char* library, unsigned cu_mode,
                                      bool discovered) {
  READER_STATE& s = state();
  dialect = VeriKnownDialect(dialect);
  s.dialect = dialect;
  // Example: CU_BY_DIALECT with SYSTEM_VERILOG_2009 is single; with VERILOG_2K the file joins the
  // open compilation unit.
  const bool single = cu_mode == SFCU || (cu_mode == CU_BY_DIALECT && IsSystemVerilog(dialect));
  // Consumed by every analysis, so a start given for a file that turns out to be multi-file is
  // dropped instead of reaching the next file.
  const VeriMacroStart start = std::exchange(s.next_start, VeriMacroStart());
  if (single) {
    // Ends any open multi-file unit first, so its macros and items do not leak into this file.
    close_unit();
    s.macros.StartUnit(start);
  }
  // A null or empty library name means "work", which is created when missing.
  VeriLibrary* lib = LookupLibrary(library && *library ? library : "work", 1);
  KitReporter reporter;
  std::set<VeriModule*> made;
  // Only a single-file unit can use a kept parse, because that parse was made for a fresh
  // compilation unit.
  if (std::unique_ptr<VeriKeptParse> kept = single ? take_kept_parse(path, dialect) : nullptr) {
    // Its units name the file as the scan registered it.
    const uint64_t file = kept->file;
    size_t reported = 0;
    for (size_t i = 0; i < kept->units.size(); ++i) {
      kept->diagnostics.Replay(reporter, reported, kept->unit_marks[i]);
      reported = kept->unit_marks[i];
      add_unit(*lib, kept->units[i].release(), file, made, reporter, discovered);
    }
    kept->diagnostics.Replay(reporter, reported, kept->diagnostics.Size());
    retire_stale_units(*lib, file, made);
    remember_included(kept->included_files);
  } else {
    VeriTextRecorder recorder;
    VeriLexOptions options = lex_options(dialect);
    options.recorder = &recorder;
    VeriLexer lexer(options, reporter);
    // A file that cannot be opened leaves the library untouched; a single unit is closed to undo
    // StartUnit.
    if (!lexer.PushFile(path)) {
      if (single) close_unit();
      return 0;
    }
    const uint64_t file = lexer.FileNumber();
    VeriParser parser(lexer, reporter, dialect);
    // Each compilation-unit item's tokens are cut out as text and appended, so every unit parsed
    // after it receives the items as they stand at that moment.
    parser.SetCompilationUnitItemHook([&](size_t first, size_t end) {
      s.cu_items.push_back(recorder.Cut(first, end));
    });
    parser.ParseDescriptions([&](VeriModule* unit) {
      // The unit's text spans from its first token to the tokens taken so far.
      unit->SetElabText(recorder.Cut(parser.UnitFirstToken(), parser.TokensTaken()), s.cu_items);
      add_unit(*lib, unit, file, made, reporter, discovered);
    });
    retire_stale_units(*lib, file, made);
    remember_included(lexer.IncludedFiles());
  }
  MessageHandler::DirectivesCleared();
  if (single) close_unit();
  // Units read without error were added either way; the result reports only whether any error
  // occurred.
  return reporter.Errors() == 0 ? 1 : 0;
}

void veri_file::CloseCompilationUnit() { close_unit(); }

void veri_file::StartNextUnitWith(const VeriMacroStart& start) { state().next_start = start; }

void veri_file::AppendSearchLibrary(const char* library) {
  if (!library) return;
  state().search_libraries.Append(library);
  // The search order decides which unit a bare name finds, so the cache is rebuilt on the next
  // lookup.
  forget_first_units();
}

void veri_file::ClearSearchLibraries() {
  state().search_libraries.Clear();
  forget_first_units();
}

unsigned veri_file::NumSearchLibraries() { return state().search_libraries.Size(); }

const char* veri_file::SearchLibraryAt(unsigned index) { return state().search_libraries.At(index); }

void veri_file::AppendIncludeDirectory(const char* directory) {
  if (directory) state().include_dirs.emplace_back(directory);
}

void veri_file::ClearIncludeDirectories() { state().include_dirs.clear(); }

void veri_file::DefineUserMacro(const char* name, const char* value, const char* parameters) {
  state().macros.DefineUser(name, value, parameters);
}

void veri_file::UndefineUserMacro(const char* name) { state().macros.UndefineUser(name); }

const char* veri_file::UserMacroValue(const char* name) {
  const VeriMacro* macro = name ? state().macros.Find(name) : nullptr;
  return macro ? macro->BodyText() : nullptr;
}

void veri_file::SetIgnoreTranslateOff(unsigned ignore) { state().ignore_translate_off = ignore != 0; }
unsigned veri_file::IgnoreTranslateOff() { return state().ignore_translate_off ? 1 : 0; }

void veri_file::SetStreamFactory(verific_stream_factory factory) { state().factory = factory; }
verific_stream_factory veri_file::StreamFactory() { return state().factory; }

unsigned veri_file::CurrentDialect() { return state().dialect; }

VeriExpression* veri_file::AnalyzeExpressionText(const char* text, unsigned dialect, linefile_type lf) {
  if (!text) return nullptr;
  // Values are mostly one literal, and the parser costs far more than it;
  // an invalid one goes to the parser, which reports it.
  if (VeriConst::IsNumberToken(text))
    if (VeriConst* number = VeriConst::FromNumberText(lf, text)) return number;
  dialect = VeriKnownDialect(dialect);
  KitReporter reporter;
  VeriLexOptions options = lex_options(dialect);
  // No file end comes to undo what a directive in the text would switch.
  options.report_message_directives = false;
  VeriLexer lexer(options, reporter);
  lexer.PushText(text, lf);
  VeriParser parser(lexer, reporter, dialect);
  VeriExprPtr expression = parser.ParseExpressionText();
  // On error the parsed expression is destroyed with its unique pointer, and the caller gets null.
  if (reporter.Errors() > 0) return nullptr;
  return expression.release();
}

const StringMap<VeriLibrary*>& veri_file::AllLibraries() { return state().libraries.Table(); }

VeriLibrary* veri_file::LookupLibrary(const char* name, unsigned create) {
  if (!name) return nullptr;
  READER_STATE& s = state();
  if (VeriLibrary* found = s.libraries.Find(name)) return found;
  // Returns null for an unknown name unless create is non-zero.
  return create ? s.libraries.Add(std::make_unique<VeriLibrary>(name)) : nullptr;
}

StringMap<VeriModule*>* veri_file::LibraryModuleTable(const char* library) {
  VeriLibrary* lib = LookupLibrary(library);
  return lib ? &lib->ModuleTable() : nullptr;
}

VeriModule* veri_file::LookupModule(const char* name, const char* library) {
  if (!name) return nullptr;
  // With a library given there is no fallback to the search libraries or to other libraries.
  if (library) {
    VeriLibrary* lib = LookupLibrary(library);
    return lib ? lib->FindModuleByName(name) : nullptr;
  }
  const auto& units = first_units();
  const auto found = units.find(name);
  return found == units.end() ? nullptr : found->second;
}

namespace {

// Names of the classes declared in any package of any library.
std::unordered_set<std::string> classes_of_packages() {
  std::unordered_set<std::string> classes;
  for (const auto& library : state().libraries.Table())
    for (const auto& module : library.value->ModuleTable())
      if (module.value->IsPackage())
        for (const VeriScopeName& scope : module.value->ScopeNames())
          if (scope.is_class) classes.insert(scope.name);
  return classes;
}

bool declares_class(const VeriModule& module, const std::string& name) {
  for (const VeriScopeName& scope : module.ScopeNames())
    if (scope.is_class && scope.name == name) return true;
  return false;
}

}  // namespace

// Each unit is checked once across calls. The package class set is built only when the first name
// is still unresolved after the cheaper lookups in libraries and VHDL units, and it is then reused
// for the rest of the walk.
unsigned veri_file::ReportUnknownPackages() {
  std::unordered_set<std::string> package_classes;
  bool classes_read = false;
  unsigned errors = 0;
  for (const auto& library : state().libraries.Table())
    for (const auto& entry : library.value->ModuleTable()) {
      VeriModule& module = *entry.value;
      if (module.ScopesChecked()) continue;
      module.SetScopesChecked();
      for (const VeriScopeName& scope : module.ScopeNames()) {
        // A class scope, or a name of a class that the unit itself declares, is not a package.
        if (scope.is_class || declares_class(module, scope.name)) continue;
        if (LookupModule(scope.name.c_str())) continue;
        std::string vhdl_library;
        if (FindVhdlUnit(scope.name, vhdl_library)) continue;
        if (!classes_read) package_classes = classes_of_packages();
        classes_read = true;
        if (package_classes.count(scope.name)) continue;
        MessageHandler::Error("VERI-1677", scope.linefile, scope.name.c_str());
        ++errors;
      }
    }
  return errors;
}

const StringSet& veri_file::IncludedFiles() { return state().included; }

unsigned veri_file::ElaborateTopModule(const char* top, const char* library, const StringMap<const char*>* overrides) {
  VeriModule* module = LookupModule(top, library);
  if (!module) {
    MessageHandler::Error("VERI-1063", 0, top ? top : "");
    return 0;
  }
  // Elaboration succeeds only when it yields netlists and adds no error messages to this count.
  const unsigned errors = MessageHandler::NumErrorsReported();
  // Overrides with a null name are skipped, and a null value is treated as an empty string for the
  // recursion check.
  std::unordered_map<std::string, std::string> overridden;
  if (overrides)
    for (const auto& entry : *overrides)
      if (entry.key) overridden[entry.key] = entry.value ? entry.value : "";
  if (!CheckInstanceRecursion({module}, {}, overridden)) return 0;
  Array<Netlist*>* netlists = ElaborateVerilogTops({module}, overrides);
  const bool elaborated = netlists && !netlists->Empty();
  // Only the array is deleted here; the netlists themselves are not.
  delete netlists;
  return elaborated && MessageHandler::NumErrorsReported() == errors ? 1 : 0;
}

const CaseInsensitiveStringSet& veri_file::ReadmemFiles() { return ReadmemFileSet(); }

void veri_file::ForgetIncludedFilesAfter(unsigned count) {
  READER_STATE& s = state();
  // Each path is stored once, in the order first read, so the newest are at the back.
  while (s.included_storage.size() > count) {
    s.included.Remove(s.included_storage.back().c_str());
    s.included_storage.pop_back();
  }
}

void veri_file::DiscardAllModules() {
  forget_first_units();
  for (const auto& lib : state().libraries.Table()) lib.value->DeleteAllModules();
}

bool veri_file::RemoveLibrary(const char* library) {
  forget_first_units();
  // The cache is dropped even when nothing is removed; a null name answers false.
  return library && state().libraries.Remove(library);
}

void veri_file::ResetFrontEnd() {
  READER_STATE& s = state();
  // Saved before the reset and written back after it, so the opener survives ResetFrontEnd.
  const verific_stream_factory factory = s.factory;
  forget_first_units();
  s.libraries.Clear();
  s.search_libraries.Clear();
  s.include_dirs.clear();
  s.macros.Clear();
  s.next_start = VeriMacroStart();
  s.directives.Reset();
  s.ignore_translate_off = false;
  s.dialect = VERILOG_2K;
  s.included.Reset();
  s.included_storage.clear();
  s.cu_items.clear();
  s.factory = factory;
  ClearReadmemFiles();
  EndVerilogEngineAhead();
  DropKeptParses();
  VeriDefinitionMemo::Clear();
}

}  // namespace Verific
