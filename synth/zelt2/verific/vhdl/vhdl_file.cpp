#include "verific/vhdl/vhdl_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "verific/elaborate/InstanceRecursion.h"
#include "verific/elaborate/VhdlElaborate.h"
#include "verific/util/KitReporter.h"
#include "verific/util/LibraryTable.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/NameList.h"
#include "verific/util/PathUtil.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/SourceFileTable.h"
#include "verific/util/Strings.h"
#include "verific/vhdl/VhdlAnalyzer.h"
#include "verific/vhdl/VhdlKeptParse.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/VhdlParser.h"

namespace Verific {

namespace {

constexpr const char* kIgnoreTranslateOffFlag = "vhdl_ignore_translate_off";

struct READER_STATE {
  LibraryTable<VhdlLibrary> libraries;
  // Units replaced by a later analysis: other units may still point into
  // them, so they live until the reset.
  std::vector<std::unique_ptr<VhdlDesignUnit>> retired;
  std::unordered_map<const VhdlExpression*, std::unique_ptr<VhdlArena>> expressions;
  NameList search_libraries;
  std::vector<std::string> file_directories;
  verific_stream_factory factory = nullptr;
  std::vector<std::string> pending_names;  // canonical
  std::function<void()> pending_load;
  // The library each unit name (canonical) finds without a library, and its
  // place in the search order (search_libraries.Size() when not there):
  // made when first asked for, dropped at any change of the libraries, their
  // units or the search order. Walking every library per name made a design
  // of many libraries cost their number squared.
  std::unordered_map<std::string_view, std::pair<const VhdlLibrary*, unsigned>> first_libraries;
  bool first_libraries_made = false;

  ~READER_STATE() { Clear(); }
  void Clear() {
    first_libraries.clear();
    first_libraries_made = false;
    libraries.Clear();
    retired.clear();
    expressions.clear();
    search_libraries.Clear();
    file_directories.clear();
    factory = nullptr;
    pending_names.clear();
    pending_load = nullptr;
  }
};

READER_STATE& state() {
  static READER_STATE s;
  return s;
}

// The search order's libraries first, then every library in table order:
// a name keeps the first library met.
const std::unordered_map<std::string_view, std::pair<const VhdlLibrary*, unsigned>>& first_libraries() {
  READER_STATE& s = state();
  if (s.first_libraries_made) return s.first_libraries;
  auto take = [&s](const VhdlLibrary& library, unsigned rank) {
    for (const auto& entry : library.PrimaryUnitTable()) s.first_libraries.try_emplace(entry.key, &library, rank);
  };
  for (unsigned k = 0; k < s.search_libraries.Size(); ++k)
    if (const VhdlLibrary* library = s.libraries.Find(s.search_libraries.At(k))) take(*library, k);
  for (const auto& library : s.libraries.Table()) take(*library.value, s.search_libraries.Size());
  s.first_libraries_made = true;
  return s.first_libraries;
}

// The first place in the search order a pending library holds; the order's
// size when none.
unsigned first_pending_search_place() {
  const READER_STATE& s = state();
  unsigned first = s.search_libraries.Size();
  for (const std::string& name : s.pending_names) first = std::min(first, s.search_libraries.Position(name));
  return first;
}

// Reads the file, trying the file search directories for a relative path
// that is not a file as given; sets used to the path that was read. Null when
// none can be read.
KitTextPtr ReadSource(const char* path, std::string& used) {
  if (!path) return nullptr;
  std::vector<std::string> candidates{path};
  if (!PathUtil::IsAbsolute(path) && !PathUtil::IsFile(path))
    for (const std::string& directory : state().file_directories) candidates.push_back(directory + "/" + path);
  for (const std::string& candidate : candidates) {
    if (KitTextPtr text = ReadKitFile(state().factory, candidate.c_str())) {
      used = candidate;
      return text;
    }
  }
  return nullptr;
}

void Retire(VhdlDesignUnit* unit) {
  if (unit) state().retired.emplace_back(unit);
}

// Stores a unit that analysed without errors.
void Store(std::unique_ptr<VhdlDesignUnit> unit, VhdlLibrary* work) {
  unit->SetOwner(work);
  if (unit->IsPrimaryUnit()) {
    Retire(work->AddPrimaryUnit(static_cast<VhdlPrimaryUnit*>(unit.release())));
    return;
  }
  auto* secondary = static_cast<VhdlSecondaryUnit*>(unit.get());
  VhdlPrimaryUnit* primary = work->LookupPrimaryUnit(secondary->PrimaryName());
  if (!primary) return;  // the analysis reported it
  unit.release();
  Retire(primary->AddSecondaryUnit(secondary));
}

// Analyses a parsed unit and stores it when neither its parse nor its
// analysis had errors.
void AnalyzeUnit(std::unique_ptr<VhdlDesignUnit> unit, bool parse_errors, VhdlArena& passing, VhdlAnalyzer& analyzer,
                 VhdlDiagnostics& diagnostics, VhdlLibrary* work) {
  const unsigned errors_before = diagnostics.Errors();
  analyzer.Analyze(unit.get(), passing);
  if (!parse_errors && diagnostics.Errors() == errors_before)
    Store(std::move(unit), work);
  else
    diagnostics.ErrorAt(VhdlMsg::kUnitIgnored, unit->Id()->Linefile(), unit->UnitName());
}

// The sorter's parse of the file, when it parsed as this analysis would.
std::unique_ptr<VhdlKeptParse> TakeMatchingKeptParse(const char* path, const VhdlParseSettings& settings) {
  std::unique_ptr<VhdlKeptParse> kept = TakeVhdlKeptParse(path);
  return kept && kept->settings == settings ? std::move(kept) : nullptr;
}

}  // namespace

unsigned vhdl_file::AnalyzeSourceFile(const char* path, const char* library, unsigned dialect) {
  LoadPendingLibraries();
  const VhdlParseSettings settings{VhdlLevelOfDialect(dialect), state().factory,
                                   RuntimeVariables::GetValue(kIgnoreTranslateOffFlag) != 0};
  std::unique_ptr<VhdlKeptParse> kept = TakeMatchingKeptParse(path, settings);
  std::string used = kept ? path : "";
  const KitTextPtr text = kept ? nullptr : ReadSource(path, used);
  if (!kept && !text) {
    // Placed at the file, with no line, so that its message names it.
    MessageHandler::Error(VhdlMsg::kCannotOpen, SourceFileTable::Make(path, 0), PrintableName(path ? path : "").c_str());
    return 0;
  }
  VhdlLibrary* work = LookupLibrary(library ? library : "work", true);
  VhdlDiagnostics diagnostics(SourceFileTable::Register(used.c_str()), false);
  VhdlAnalyzer analyzer(work, diagnostics, settings.level);
  if (kept) {
    // Its parse reported nothing; the analysis stops where too many errors
    // would have stopped the reading.
    for (std::unique_ptr<VhdlDesignUnit>& unit : kept->units)
      if (!diagnostics.Stopped())
        AnalyzeUnit(std::move(unit), false, kept->bodies->Arena(), analyzer, diagnostics, work);
    kept->arena->Trim();  // the stored units hold it for the rest of the run
    kept.reset();  // the statements were checked; nothing keeps them
  } else {
    VhdlParser parser(text->data(), text->size(), settings.level, diagnostics, settings.ignore_translate_off, true);
    const VhdlUnitTextSource* source =
        parser.FileArena()->Make<VhdlUnitTextSource>(settings.factory, used.c_str(), text->view());
    while (!parser.AtEnd()) {
      std::unique_ptr<VhdlDesignUnit> unit = parser.ParseDesignUnit();
      if (!unit) continue;
      parser.GiveUnitText(*unit, source, text->data(), settings.level, settings.ignore_translate_off);
      AnalyzeUnit(std::move(unit), parser.UnitHadErrors(), parser.BodyArena(), analyzer, diagnostics, work);
    }
    parser.FileArena()->Trim();  // the stored units hold it for the rest of the run
  }
  MessageHandler::DirectivesCleared();
  return diagnostics.Errors() == 0 ? 1 : 0;
}

VhdlExpression* vhdl_file::AnalyzeExpressionText(const char* text, unsigned dialect, const char* file_name) {
  if (!text) return nullptr;
  LoadPendingLibraries();
  auto arena = std::make_unique<VhdlArena>();
  VhdlDiagnostics diagnostics(file_name ? SourceFileTable::Register(file_name) : 0, false);
  VhdlParser parser(text, std::strlen(text), VhdlLevelOfDialect(dialect), diagnostics, true, false);
  VhdlExpression* expression = parser.ParseExpressionText(*arena);
  if (!expression || diagnostics.Errors()) return nullptr;
  state().expressions.emplace(expression, std::move(arena));
  return expression;
}

void vhdl_file::ReleaseExpression(VhdlExpression* expression) { state().expressions.erase(expression); }

VhdlLibrary* vhdl_file::LookupLibrary(const char* name, bool create) {
  if (!name) return nullptr;
  char* canonical = VhdlCanonicalName(name);
  if (std::find(state().pending_names.begin(), state().pending_names.end(), canonical) != state().pending_names.end())
    LoadPendingLibraries();
  VhdlLibrary* library = state().libraries.Find(canonical);
  if (!library && create) {
    library = state().libraries.Add(std::make_unique<VhdlLibrary>(canonical));
    ForgetUnitIndex();
  }
  Strings::Release(canonical);
  return library;
}

const StringMap<VhdlLibrary*>& vhdl_file::LibraryTable() { return state().libraries.Table(); }

bool vhdl_file::RemoveLibrary(const char* name) {
  VhdlLibrary* library = LookupLibrary(name);
  if (!library) return false;
  // Units the library replaced point into it; they go with it.
  std::erase_if(state().retired, [library](const std::unique_ptr<VhdlDesignUnit>& unit) {
    return unit->Owner() == library;
  });
  ForgetUnitIndex();
  return state().libraries.Remove(library->Name());
}

void vhdl_file::AppendSearchLibrary(const char* name) {
  if (!name) return;
  char* canonical = VhdlCanonicalName(name);
  state().search_libraries.Append(canonical);
  Strings::Release(canonical);
  ForgetUnitIndex();
}

void vhdl_file::ClearSearchLibraries() {
  state().search_libraries.Clear();
  ForgetUnitIndex();
}

void vhdl_file::ForgetUnitIndex() {
  READER_STATE& s = state();
  if (!s.first_libraries_made) return;
  s.first_libraries.clear();
  s.first_libraries_made = false;
}

const VhdlLibrary* vhdl_file::LibraryOfUnit(const char* name) {
  char* canonical = VhdlCanonicalName(name);
  const auto& index = first_libraries();
  const auto found = index.find(canonical);
  const unsigned found_place = found == index.end() ? NumSearchLibraries() : found->second.second;
  const bool load = first_pending_search_place() < found_place;
  Strings::Release(canonical);
  // The search order reaches a pending library before the unit: looking it
  // up loads the pending libraries, which may hold the unit.
  if (load) {
    LoadPendingLibraries();
    return LibraryOfUnit(name);
  }
  return found == index.end() ? nullptr : found->second.first;
}

unsigned vhdl_file::NumSearchLibraries() { return state().search_libraries.Size(); }

const char* vhdl_file::SearchLibraryAt(unsigned index) { return state().search_libraries.At(index); }

void vhdl_file::AppendFileSearchDirectory(const char* directory) {
  if (directory && *directory) state().file_directories.emplace_back(directory);
}

void vhdl_file::ClearFileSearchDirectories() { state().file_directories.clear(); }

void vhdl_file::SetIgnoreTranslateOff(int ignore) { RuntimeVariables::Assign(kIgnoreTranslateOffFlag, ignore ? 1 : 0); }

void vhdl_file::SetStreamFactory(verific_stream_factory factory) { state().factory = factory; }

unsigned vhdl_file::ElaborateUnit(const char* name, const char* library, const char* architecture,
                                  const StringMap<const char*>* overrides, void*) {
  VhdlPrimaryUnit* unit = nullptr;
  if (name && library) {
    if (VhdlLibrary* lib = LookupLibrary(library)) unit = lib->LookupPrimaryUnit(name);
  } else if (name) {
    for (unsigned k = 0; k < NumSearchLibraries() && !unit; ++k)
      if (VhdlLibrary* lib = LookupLibrary(SearchLibraryAt(k))) unit = lib->LookupPrimaryUnit(name);
    if (!unit) unit = VhdlLibrary::LookupPrimaryUnitAnywhere(name);
  }
  if (!unit) {
    MessageHandler::Error("VHDL-1240", 0, name ? name : "", library ? library : "work");
    return 0;
  }
  VHDL_TOP top;
  top.unit = unit;
  top.architecture = architecture ? architecture : "";
  if (overrides)
    for (const auto& entry : *overrides)
      if (entry.key) top.overrides.emplace_back(entry.key, entry.value ? entry.value : "");
  const unsigned errors = MessageHandler::NumErrorsReported();
  if (!CheckInstanceRecursion({}, {top})) return 0;
  Array<Netlist*>* netlists = ElaborateVhdlTops({top});
  const bool elaborated = netlists && !netlists->Empty();
  delete netlists;
  return elaborated && MessageHandler::NumErrorsReported() == errors ? 1 : 0;
}

void vhdl_file::SetPendingLibraries(std::vector<std::string> names, std::function<void()> load) {
  for (std::string& name : names) {
    char* canonical = VhdlCanonicalName(name.c_str());
    name = canonical;
    Strings::Release(canonical);
  }
  state().pending_names = std::move(names);
  state().pending_load = std::move(load);
}

void vhdl_file::LoadPendingLibraries() {
  if (!state().pending_load) return;
  // Taken out first: the load analyses files and looks libraries up itself.
  const std::function<void()> load = std::move(state().pending_load);
  state().pending_load = nullptr;
  state().pending_names.clear();
  load();
}

void vhdl_file::ResetFrontEnd() {
  DropVhdlKeptParses();
  state().Clear();
}

}  // namespace Verific
