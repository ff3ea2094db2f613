#include "verific/hdl_file_sort/hdl_file_sort.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "verific/containers/Map.h"
#include "verific/hdl_file_sort/HdlDependencyOrder.h"
#include "verific/hdl_file_sort/HdlFileUnits.h"
#include "verific/util/KitReporter.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/NameList.h"
#include "verific/util/PathUtil.h"
#include "verific/util/SourceCache.h"
#include "verific/util/Strings.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriFileScan.h"
#include "verific/vhdl/VhdlKeptParse.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

namespace {

constexpr unsigned kFirstVhdlMode = 8;
constexpr unsigned kLastVhdlMode = 12;
constexpr unsigned kLastVerilogMode = 7;
// VHDL reader dialect code -> sorter mode, and back.
constexpr unsigned kVhdlModeOfDialect[] = {9, 8, 10, 11, 12};
constexpr unsigned kVhdlDialectOfMode[] = {1, 0, 2, 3, 4};  // modes 8..12

constexpr const char* kUnitNotFound = "SORT-1015";     // unit '%s' is used but no file defines it
constexpr const char* kRequestNotFound = "SORT-1016";  // requested unit '%s' was not found in library '%s'
constexpr const char* kCycle = "SORT-1010";            // dependency cycle between files: %s
constexpr const char* kOrderChanged = "SORT-1017";     // '%s' found by discovery belongs before files analysed ...

// The macro step of discovered files: after every listed file.
constexpr unsigned kAfterListedFiles = ~0u;

bool IsVhdlMode(unsigned mode) { return mode >= kFirstVhdlMode && mode <= kLastVhdlMode; }
bool IsVerilogMode(unsigned mode) { return mode >= 1 && mode <= kLastVerilogMode; }

constexpr unsigned kNoFile = ~0u;

struct SORT_FILE {
  std::string path;
  std::string absolute;          // as PathUtil::AbsoluteNormalPath gives it
  unsigned same_path = kNoFile;  // the next file registered under the same path
  std::string library;  // as given; empty without one
  std::string library_key;
  unsigned mode;  // with the discovery bit
  unsigned cu_mode;
  // Where the file's Verilog macros start: a listed file after the listed
  // files before it, a discovered one after them all.
  unsigned macro_step;
  bool scanned = false;
  bool defined = false;  // its units are in SORT_STATE::definitions
  bool late = false;     // read, and defines a configuration
  HdlFileUnits units;
};

// The order handed out while the registered files are still being read.
// A file goes out once it is certain that the whole sort would put it next:
// what it uses is out and no file still unread may define a unit it uses;
// every file before it is out or waits for a file not out. Verilog files are
// read before any is handed out, in the order their macros need; their units
// count from their place in the order of reading. Projects without VHDL
// files go out after the whole sort.
struct STREAM {
  bool started = false;
  bool finished = false;
  bool early = false;
  bool status = false;
  unsigned registered = 0;  // files when it started, read in this order
  unsigned next_scan = 0;
  unsigned first_open = 0;  // first file neither out nor late
  std::vector<unsigned> order;
  std::vector<bool> out;
  std::vector<bool> late;
  std::vector<int> waits_on;  // a use of the file that found a file not out; -1 none
  // Text bytes of the late files read so far whose parses are kept, and of
  // those to be parsed again at their turn.
  size_t late_kept_bytes = 0;
  size_t late_dropped_bytes = 0;
  // Files that may define a unit, by its lower-case name, in registration
  // order: read from their words before their parses.
  std::unordered_map<std::string, std::vector<unsigned>> may_define;
  // Whether discovery has no file to look at for a library and unit name.
  std::unordered_map<std::string, bool> no_file_to_find;
};

// The files in registration order, each staying where it was put: tables
// and records point into them, and a list grown by moving every file would
// touch them all again.
using FILE_LIST = std::deque<SORT_FILE>;

// The files defining a unit, latest first: the table holds each name's
// latest and first definition, each definition the one before it.
struct DEFINITION {
  unsigned file;
  unsigned earlier : 31;  // kNoDefinition: none
  unsigned needed_first : 1;  // a Verilog package or interface
};
constexpr unsigned kNoDefinition = (1u << 31) - 1;
struct DEFINED {
  unsigned latest;
  unsigned first;
};

struct SORT_STATE {
  FILE_LIST files;
  // Files by normalised path (keys are the files' own): the first registered
  // under it (the others, in other libraries, follow it through
  // SORT_FILE::same_path).
  StringMap<unsigned> paths;
  std::vector<std::pair<std::string, std::string>> requested;  // lower-case name, library
  std::vector<std::pair<std::string, std::string>> ignored;    // library empty: any
  std::vector<std::pair<std::string, std::string>> candidates; // path, library (as given)
  NameList search_libraries;                                  // lower case
  std::vector<std::pair<std::string, unsigned>> extensions;   // lower case
  HdlScanSettings settings;
  // The place of each macro in settings.macros, by name: a project of many
  // -D macros defines each without reading the others.
  std::unordered_map<std::string, size_t> macro_at;
  // What the scans of the listed files defined, by listed position.
  std::shared_ptr<VeriMacroHistory> macros = std::make_shared<VeriMacroHistory>();
  bool macros_trimmed = false;  // the last listed file's changes forgotten
  bool discovered_scanned = false;  // a discovered file read with the listed files' macros
  unsigned listed = 0;
  std::vector<HdlSortedFile> sorted;
  // The definitions of units by name, case ignored (keys are the names in
  // the files' units, which stay put until the scans are forgotten), in scan
  // order.
  CaseInsensitiveStringMap<DEFINED> definitions;
  std::vector<DEFINITION> definition_chain;
  // Files whose uses through primary units are not all settled.
  std::vector<unsigned> through_primaries;
  STREAM stream;
};

// The sort in progress last; a nested sort sits above the one it interrupts.
std::vector<std::unique_ptr<SORT_STATE>>& sorts() {
  static std::vector<std::unique_ptr<SORT_STATE>> stack = [] {
    std::vector<std::unique_ptr<SORT_STATE>> first;
    first.push_back(std::make_unique<SORT_STATE>());
    return first;
  }();
  return stack;
}

SORT_STATE& state() { return *sorts().back(); }

bool InNestedSort() { return sorts().size() > 1; }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Extension(const std::string& path) {
  const std::string base = BaseName(path);
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? std::string() : HdlLowerCase(base.substr(dot));
}

void ForgetScans();

bool IsListed(const SORT_FILE& file) { return (file.mode & HdlSortedFile::kDiscovered) == 0; }

VeriMacroStart MacroStart(const SORT_FILE& file) { return {state().macros, file.macro_step}; }

void AddFile(const char* path, const char* library, unsigned mode, unsigned cu_mode) {
  SORT_STATE& s = state();
  SourceCache::Activate();
  std::string library_key = HdlLowerCase(library ? library : "");
  const unsigned index = unsigned(s.files.size());
  std::string absolute = PathUtil::AbsoluteNormalPath(path);
  const unsigned* const first = s.paths.Find(absolute.c_str());
  if (first) {
    unsigned last = *first;
    for (unsigned f = last; f != kNoFile; f = s.files[f].same_path) {
      if (s.files[f].library_key == library_key) return;
      last = f;
    }
    s.files[last].same_path = index;
  }
  SORT_FILE file;
  file.path = path;
  file.absolute = std::move(absolute);
  file.library = library ? library : "";
  file.library_key = std::move(library_key);
  file.mode = mode;
  file.cu_mode = cu_mode;
  const bool listed = IsListed(file);
  file.macro_step = listed ? s.listed++ : kAfterListedFiles;
  // The macros discovered files were read with lack this file's.
  if (listed && (s.macros_trimmed || s.discovered_scanned)) ForgetScans();
  s.files.push_back(std::move(file));
  if (!first) s.paths.Insert(s.files.back().absolute.c_str(), index);
  s.sorted.clear();
}

// Configurations go after the other units.
bool IsLate(const HdlFileUnits& units) {
  for (const HdlDefinedUnit& unit : units.defined)
    if (unit.kind == HdlUnitKind::VHDL_CONFIGURATION || unit.kind == HdlUnitKind::VERILOG_CONFIG) return true;
  return false;
}

// A late file read while others are handed out waits until every file is
// read: with many (a configuration in every other file) their parses held
// that long would make the peak of the run. Their analyses at the end take
// about the memory the parses kept give back, so the parses kept may weigh
// as much as those dropped, which are parsed again at their turn: half the
// late files' text, and one read last, keep their parses.
bool KeepLateParse(unsigned f, const VhdlKeptParse& parse) {
  STREAM& st = state().stream;
  if (!st.early || f + 1 >= st.registered) return true;
  const bool keep = st.late_kept_bytes + parse.text_bytes <= st.late_dropped_bytes;
  (keep ? st.late_kept_bytes : st.late_dropped_bytes) += parse.text_bytes;
  return keep;
}

unsigned LanguageMode(const SORT_FILE& file) { return file.mode & ~HdlSortedFile::kDiscovered; }
bool IsVerilog(const SORT_FILE& file) { return IsVerilogMode(LanguageMode(file)); }
bool IsVhdl(const SORT_FILE& file) { return IsVhdlMode(LanguageMode(file)); }

// Reads the file: the units it defines and uses, and what a Verilog file
// changes of the macros.
void Read(unsigned index) {
  SORT_STATE& s = state();
  if (s.files[index].scanned) return;
  s.files[index].scanned = true;
  if (!IsListed(s.files[index])) s.discovered_scanned = true;
  const unsigned mode = LanguageMode(s.files[index]);
  // The units of the standard libraries must be known before a VHDL file's
  // uses are looked for.
  if (IsVhdlMode(mode)) vhdl_file::LoadPendingLibraries();
  SORT_FILE& file = s.files[index];
  if (IsVhdlMode(mode)) {
    std::unique_ptr<VhdlKeptParse> parse = ScanVhdlFile(
        file.path.c_str(), file.library_key.c_str(), kVhdlDialectOfMode[mode - kFirstVhdlMode], s.settings, file.units);
    file.late = IsLate(file.units);
    if (parse && (!file.late || KeepLateParse(index, *parse))) KeepVhdlParse(file.path.c_str(), std::move(parse));
  } else if (IsVerilogMode(mode)) {
    ScanVerilogFile(file.path.c_str(), file.absolute, mode - 1, s.settings, MacroStart(file),
                    IsListed(file) ? s.macros.get() : nullptr, file.units);
    file.late = IsLate(file.units);
  }
}

// Makes the units of a file read count: a unit defined by several files of
// a library is the last one's, so files count in the order of reading.
void Define(unsigned index) {
  SORT_STATE& s = state();
  SORT_FILE& file = s.files[index];
  if (file.defined) return;
  file.defined = true;
  for (const HdlDefinedUnit& unit : file.units.defined) {
    const unsigned definition = unsigned(s.definition_chain.size());
    const auto [entry, added] = s.definitions.Add(unit.name.c_str(), {definition, definition});
    const bool needed_first = unit.kind == HdlUnitKind::VERILOG_PACKAGE || unit.kind == HdlUnitKind::VERILOG_INTERFACE;
    s.definition_chain.push_back({index, added ? kNoDefinition : entry->value.latest, needed_first});
    entry->value.latest = definition;
  }
  if (!file.units.used_through_primary.empty()) s.through_primaries.push_back(index);
}

void Scan(unsigned index) {
  Read(index);
  Define(index);
}

// A run of files read ahead ends once its texts reach this many bytes (its
// last file whole) or files: a small part of a project's memory.
constexpr size_t kReadAheadBytes = size_t(1) << 20;
constexpr size_t kReadAheadFiles = 256;

// Reads the texts of the files from order[at] on, a run of them; answers
// where the run ends.
size_t ReadAheadRun(const std::vector<unsigned>& order, size_t at) {
  const SORT_STATE& s = state();
  DropReadAhead();
  size_t end = at;
  for (; end < order.size() && end - at < kReadAheadFiles && ReadAheadBytes() < kReadAheadBytes; ++end) {
    const SORT_FILE& file = s.files[order[end]];
    if (file.scanned) continue;
    if (IsVerilog(file)) ReadAhead(s.settings.verilog_factory, file.path.c_str());
    else if (IsVhdl(file)) ReadAhead(s.settings.vhdl_factory, file.path.c_str());
  }
  return end;
}

// Listed files in their order, as each starts from the macros of those
// before it; then discovered files, which start after them all. Files are
// read ahead in runs. Every file is read before any file's units count
// (reading looks at none of them), so the table of units stays warm while it
// is filled.
void ScanAll() {
  const FILE_LIST& files = state().files;
  std::vector<unsigned> order;
  std::vector<unsigned> discovered;
  order.reserve(files.size());
  for (unsigned f = 0; f < files.size(); ++f) (IsListed(files[f]) ? order : discovered).push_back(f);
  order.insert(order.end(), discovered.begin(), discovered.end());
  for (size_t at = 0, run_end = 0; at < order.size(); ++at) {
    if (at == run_end) run_end = ReadAheadRun(order, at);
    Read(order[at]);
  }
  DropReadAhead();
  for (unsigned f : order) Define(f);
}

bool Ignored(const std::string& name, const std::string& library) {
  for (const auto& [ignored_name, ignored_library] : state().ignored)
    if (ignored_name == name && (ignored_library.empty() || ignored_library == library)) return true;
  return false;
}

// The file that defines what a file uses: in the library named, else in the
// user's library, the search libraries, then anywhere. A later file of one
// library wins, as its analysis replaces the earlier one's units.
int Definition(const std::string& name, const std::string& library, const std::string& user_library) {
  const SORT_STATE& s = state();
  const DEFINED* const found = s.definitions.Find(name.c_str());
  if (!found) return -1;
  auto in_library = [&](std::string_view wanted) {
    for (unsigned d = found->latest; d != kNoDefinition; d = s.definition_chain[d].earlier)
      if (s.files[s.definition_chain[d].file].library_key == wanted) return int(s.definition_chain[d].file);
    return -1;
  };
  if (!library.empty()) return in_library(library);
  int file = in_library(user_library);
  for (unsigned i = 0; file < 0 && i < s.search_libraries.Size(); ++i) file = in_library(s.search_libraries.At(i));
  return file >= 0 ? file : int(s.definition_chain[found->first].file);
}

int Definition(const HdlUnitUse& use, const std::string& user_library) {
  return Definition(use.name, use.library, user_library);
}

// Whether the file defines a Verilog package or interface of the name: those
// must be known before their users.
bool DefinesNeededFirst(unsigned file, const std::string& name) {
  const SORT_STATE& s = state();
  const DEFINED* const found = s.definitions.Find(name.c_str());
  for (unsigned d = found ? found->latest : kNoDefinition; d != kNoDefinition; d = s.definition_chain[d].earlier)
    if (s.definition_chain[d].file == file && s.definition_chain[d].needed_first) return true;
  return false;
}

// Units the VHDL reader holds already (the standard libraries) need no file.
bool AlreadyAnalysed(const HdlUnitUse& use) {
  if (use.library.empty()) return VhdlLibrary::LookupPrimaryUnitAnywhere(use.name.c_str()) != nullptr;
  const VhdlLibrary* library = vhdl_file::LookupLibrary(use.library.c_str());
  return library && library->LookupPrimaryUnit(use.name.c_str());
}

struct PENDING {
  unsigned file;
  unsigned use;
};

bool DeclaresLibrary(const HdlFileUnits& units, const std::string& primary, const std::string& library) {
  for (const HdlPrimaryLibraries& entry : units.primary_libraries)
    if (entry.primary == primary)
      return std::find(entry.libraries.begin(), entry.libraries.end(), library) != entry.libraries.end();
  return false;
}

// A secondary unit sees the libraries of its primary unit's context clause:
// once the primary's file is known, the uses through those libraries count.
// Answers the uses gained (each is moved once).
std::vector<PENDING> UsesThroughPrimaries() {
  SORT_STATE& s = state();
  std::vector<PENDING> gained;
  // In file order; a file whose uses all count leaves the list.
  std::sort(s.through_primaries.begin(), s.through_primaries.end());
  auto still_open = s.through_primaries.begin();
  for (const unsigned f : s.through_primaries) {
    HdlFileUnits& units = s.files[f].units;
    const size_t before = units.used.size();
    auto open = units.used_through_primary.begin();
    for (auto it = units.used_through_primary.begin(); it != units.used_through_primary.end(); ++it) {
      const int primary_file = Definition(it->primary, s.files[f].library_key, s.files[f].library_key);
      if (primary_file >= 0 && DeclaresLibrary(s.files[unsigned(primary_file)].units, it->primary, it->use.library))
        units.used.push_back(std::move(it->use));
      else
        *open++ = std::move(*it);
    }
    units.used_through_primary.erase(open, units.used_through_primary.end());
    for (size_t u = before; u < units.used.size(); ++u) gained.push_back({f, unsigned(u)});
    if (!units.used_through_primary.empty()) *still_open++ = f;
  }
  s.through_primaries.erase(still_open, s.through_primaries.end());
  return gained;
}

NameList LibrariesToSearch(const std::string& library, const std::string& user_library) {
  NameList libraries;
  if (!library.empty()) {
    libraries.Append(library);
    return libraries;
  }
  libraries.Append(user_library);
  for (const std::string& l : state().search_libraries) libraries.Append(l);
  for (const auto& candidate : state().candidates) libraries.Append(HdlLowerCase(candidate.second));
  return libraries;
}

// A unit name (from a design or the program) becomes a file name only when
// it names nothing else: discovery never leaves its candidate directories.
bool UsableAsFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos;
}

struct FOUND_FILE {
  std::string path;
  std::string library;
  unsigned mode;
};

// A file named after the unit among the candidates of the libraries that the
// sorter does not hold yet.
std::optional<FOUND_FILE> FindNewFile(const std::string& name, const std::vector<std::string>& libraries) {
  SORT_STATE& s = state();
  if (!UsableAsFileName(name)) return std::nullopt;
  std::vector<std::string> spellings{name};
  if (HdlLowerCase(name) != name) spellings.push_back(HdlLowerCase(name));
  for (const std::string& library : libraries) {
    for (size_t c = 0; c < s.candidates.size(); ++c) {
      const auto [candidate, candidate_library] = s.candidates[c];
      if (HdlLowerCase(candidate_library) != library) continue;
      std::vector<std::string> paths;
      if (SourceCache::IsFile(candidate)) {
        const std::string base = BaseName(candidate);
        if (HdlLowerCase(base.substr(0, base.size() - Extension(base).size())) == HdlLowerCase(name))
          paths.push_back(candidate);
      } else {
        const bool slash = !candidate.empty() && (candidate.back() == '/' || candidate.back() == '\\');
        for (const auto& [extension, mode] : s.extensions)
          for (const std::string& spelling : spellings)
            paths.push_back(candidate + (slash ? "" : "/") + spelling + extension);
      }
      for (const std::string& path : paths) {
        const unsigned mode = hdl_file_sort::ExtensionMode(path.c_str());
        if (!mode || !SourceCache::IsFile(path)) continue;
        if (s.paths.Contains(PathUtil::AbsoluteNormalPath(path.c_str()).c_str())) continue;
        return FOUND_FILE{path, candidate_library, mode};
      }
    }
  }
  return std::nullopt;
}

// Registers and scans the file FindNewFile finds, as discovered; false when
// there is none.
bool Discover(const std::string& name, const std::vector<std::string>& libraries) {
  const std::optional<FOUND_FILE> found = FindNewFile(name, libraries);
  if (!found) return false;
  AddFile(found->path.c_str(), found->library.c_str(), found->mode | HdlSortedFile::kDiscovered, 2);
  Scan(unsigned(state().files.size() - 1));
  return true;
}

// Rounds of discovery until no new file turns up; answers whether every
// requested unit was found.
bool Discovery() {
  SORT_STATE& s = state();
  std::vector<PENDING> pending;
  for (unsigned f = 0; f < s.files.size(); ++f)
    for (unsigned u = 0; u < s.files[f].units.used.size(); ++u) pending.push_back({f, u});
  // Units no candidate has a new file for. A unit whose file turned up but
  // did not define it is looked for again: another candidate may.
  std::unordered_set<std::string> exhausted;
  auto look_for = [&](const std::string& key, const std::string& name, auto&& libraries) {
    if (exhausted.count(key)) return false;
    if (Discover(name, libraries())) return true;
    exhausted.insert(key);
    return false;
  };
  for (bool found = true; found;) {
    found = false;
    const size_t files_before = s.files.size();
    std::vector<PENDING> still;
    for (const PENDING& p : pending) {
      // Files read meanwhile change only their own units.
      const HdlUnitUse& use = s.files[p.file].units.used[p.use];
      const std::string& user_library = s.files[p.file].library_key;
      if (Definition(use, user_library) >= 0 || AlreadyAnalysed(use)) continue;
      const std::string name = HdlLowerCase(use.name);
      if (Ignored(name, use.library.empty() ? user_library : use.library)) continue;
      still.push_back(p);
      if (look_for(use.library + '\n' + name, use.name,
                   [&] { return LibrariesToSearch(use.library, user_library).Names(); }))
        found = true;
    }
    for (const auto& [name, library] : s.requested)
      if (Definition(name, std::string(), library) < 0 &&
          look_for(library + '\n' + name, name, [&wanted = library] { return std::vector<std::string>{wanted}; }))
        found = true;
    for (unsigned f = unsigned(files_before); f < s.files.size(); ++f)
      for (unsigned u = 0; u < s.files[f].units.used.size(); ++u) still.push_back({f, u});
    const std::vector<PENDING> gained = UsesThroughPrimaries();
    still.insert(still.end(), gained.begin(), gained.end());
    found = found || !gained.empty();
    pending.swap(still);
  }
  // What is still missing.
  std::unordered_set<std::string> reported;
  for (const PENDING& p : pending) {
    const HdlUnitUse& use = s.files[p.file].units.used[p.use];
    if (Definition(use, s.files[p.file].library_key) < 0 && !AlreadyAnalysed(use) &&
        reported.insert(HdlLowerCase(use.name)).second)
      MessageHandler::Warning(kUnitNotFound, use.linefile, use.name.c_str());
  }
  bool all_found = true;
  for (const auto& [name, library] : s.requested) {
    if (Definition(name, std::string(), library) >= 0 || AlreadyAnalysed({library, name, true, 0})) continue;
    MessageHandler::Warning(kRequestNotFound, 0, name.c_str(), library.c_str());
    all_found = false;
  }
  return all_found;
}

void AppendSorted(unsigned f) {
  SORT_STATE& s = state();
  const SORT_FILE& file = s.files[f];
  s.sorted.emplace_back(file.path.c_str(), file.library.empty() ? nullptr : file.library.c_str(), file.mode,
                        MacroStart(file));
}

void FillSorted(const std::vector<unsigned>& files) {
  state().sorted.clear();
  state().sorted.reserve(files.size());
  for (unsigned f : files) AppendSorted(f);
}

// Orders every file; reports the cycles of strict dependencies it had to
// break.
HdlOrder Order() {
  SORT_STATE& s = state();
  std::vector<HdlDependency> dependencies;
  std::vector<bool> late(s.files.size(), false);
  for (unsigned f = 0; f < s.files.size(); ++f) late[f] = s.files[f].late;
  for (unsigned f = 0; f < s.files.size(); ++f) {
    for (const HdlUnitUse& use : s.files[f].units.used) {
      const int used = Definition(use, s.files[f].library_key);
      if (used < 0) continue;
      const bool needed_first = use.needed_first || DefinesNeededFirst(unsigned(used), use.name);
      dependencies.push_back({f, unsigned(used), needed_first});
    }
  }
  const HdlOrder order = OrderFiles(unsigned(s.files.size()), dependencies, late);
  for (const std::vector<unsigned>& cycle : order.cycles) {
    std::string text;
    for (unsigned f : cycle) text += PrintableName(BaseName(s.files[f].path)) + " -> ";
    text += PrintableName(BaseName(s.files[cycle.front()].path));
    MessageHandler::Warning(kCycle, 0, text.c_str());
  }
  return order;
}

// The texts and parses kept for the analyses of this request (a nested sort
// keeps none of its own).
void DropKept() {
  if (InNestedSort()) return;
  SourceCache::Clear();
  VeriDefinitionMemo::Clear();
  DropKeptParses();
  DropVhdlKeptParses();
}

// Lets go of what the scans found (the files' units and macros): the next
// sort reads the files again. Records handed out keep the macros they start
// from.
void ForgetScanResults() {
  SORT_STATE& s = state();
  // The definitions' names are the units' own.
  std::exchange(s.definitions, {});
  std::exchange(s.definition_chain, {});
  std::exchange(s.through_primaries, {});
  for (SORT_FILE& file : s.files) {
    file.scanned = false;
    file.defined = false;
    file.late = false;
    file.units = HdlFileUnits();
  }
  s.macros = std::make_shared<VeriMacroHistory>();
  s.macros_trimmed = false;
  s.discovered_scanned = false;
}

// What a scan saw depends on the settings: a change makes files be read again.
void ForgetScans() {
  SORT_STATE& s = state();
  DropKept();
  if (!s.files.empty()) SourceCache::Activate();
  ForgetScanResults();
  s.sorted.clear();
  s.stream = STREAM();
}

// Whether no file still unread may change the file a use finds: one that may
// define the unit in the use's library (in any library for a use without one).
bool Settled(const std::string& name, const std::string& library) {
  const SORT_STATE& s = state();
  const auto found = s.stream.may_define.find(HdlLowerCase(name));
  if (found == s.stream.may_define.end()) return true;
  for (auto f = found->second.rbegin(); f != found->second.rend() && *f >= s.stream.next_scan; ++f)
    if (library.empty() || s.files[*f].library_key == library) return false;
  return true;
}

// A use that finds no file stays so unless discovery may look for a file.
bool LeftMissing(const HdlUnitUse& use, const std::string& user_library) {
  if (AlreadyAnalysed(use) || Ignored(HdlLowerCase(use.name), use.library.empty() ? user_library : use.library))
    return true;
  STREAM& st = state().stream;
  const std::string key = use.library + '\n' + use.name;
  const auto known = st.no_file_to_find.find(key);
  if (known != st.no_file_to_find.end()) return known->second;
  const bool none = !FindNewFile(use.name, LibrariesToSearch(use.library, user_library).Names());
  st.no_file_to_find.emplace(key, none);
  return none;
}

// The file a use of file f waits for; -1 when it waits for none.
int Awaited(unsigned f, const HdlUnitUse& use) {
  const SORT_STATE& s = state();
  const int used = Definition(use, s.files[f].library_key);
  return used >= 0 && unsigned(used) != f && !s.stream.out[unsigned(used)] ? used : -1;
}

enum class READINESS { WAITS, READY, UNKNOWN };

// A file that waits keeps waiting until the file it waits for is out: a
// later file may only make the use find that later file instead.
READINESS Readiness(unsigned f) {
  SORT_STATE& s = state();
  STREAM& st = s.stream;
  const HdlFileUnits& units = s.files[f].units;
  if (st.waits_on[f] >= 0 && Awaited(f, units.used[unsigned(st.waits_on[f])]) >= 0) return READINESS::WAITS;
  bool settled = true;
  for (unsigned u = 0; u < units.used.size(); ++u) {
    if (Awaited(f, units.used[u]) >= 0) {
      st.waits_on[f] = int(u);
      return READINESS::WAITS;
    }
    settled = settled && Settled(units.used[u].name, units.used[u].library) &&
              (Definition(units.used[u], s.files[f].library_key) >= 0 ||
               LeftMissing(units.used[u], s.files[f].library_key));
  }
  if (!settled) return READINESS::UNKNOWN;
  // Uses through a primary unit of another file count once that file is known.
  const std::string& library = s.files[f].library_key;
  for (const HdlUseThroughPrimary& through : units.used_through_primary) {
    if (!Settled(through.primary, library)) return READINESS::UNKNOWN;
    const int primary = Definition(through.primary, library, library);
    if (primary < 0 || !DeclaresLibrary(s.files[unsigned(primary)].units, through.primary, through.use.library))
      continue;
    if (!Settled(through.use.name, through.use.library) ||
        (Definition(through.use, library) < 0 && !LeftMissing(through.use, library)))
      return READINESS::UNKNOWN;
    if (Awaited(f, through.use) >= 0) return READINESS::WAITS;
  }
  return READINESS::READY;
}

// Hands out the first file that is certain to come next; false when none is.
bool HandOutReady() {
  SORT_STATE& s = state();
  STREAM& st = s.stream;
  for (unsigned f = st.first_open; f < st.next_scan; ++f) {
    if (st.out[f] || st.late[f]) continue;
    const READINESS readiness = Readiness(f);
    if (readiness == READINESS::UNKNOWN) return false;
    if (readiness == READINESS::WAITS) continue;
    st.out[f] = true;
    st.order.push_back(f);
    AppendSorted(f);
    while (st.first_open < st.next_scan && (st.out[st.first_open] || st.late[st.first_open])) ++st.first_open;
    return true;
  }
  return false;
}

void StartStream() {
  SORT_STATE& s = state();
  STREAM& st = s.stream;
  st = STREAM();
  st.started = true;
  // The order is handed out afresh: an earlier sort's records would come
  // out again ahead of it.
  s.sorted.clear();
  st.registered = unsigned(s.files.size());
  st.out.assign(s.files.size(), false);
  st.late.assign(s.files.size(), false);
  st.waits_on.assign(s.files.size(), -1);
  // The standard libraries are analysed on a VHDL file's first need, ahead
  // of every file handed out; in a project without VHDL files only discovery
  // may find that need, after the whole sort.
  st.early = !InNestedSort() && std::any_of(s.files.begin(), s.files.end(), IsVhdl);
  if (!st.early) return;
  vhdl_file::LoadPendingLibraries();
  // The macros a Verilog file sees come from the Verilog files listed before
  // it, which a VHDL file never changes: the Verilog files alone read first,
  // as the whole sort would, see the same.
  for (bool listed : {true, false})
    for (unsigned f = 0; f < s.files.size(); ++f)
      if (IsListed(s.files[f]) == listed && IsVerilog(s.files[f])) Read(f);
  std::vector<std::string> names;
  for (unsigned f = 0; f < s.files.size(); ++f) {
    names.clear();
    if (IsVerilog(s.files[f]))
      for (const HdlDefinedUnit& unit : s.files[f].units.defined) names.push_back(HdlLowerCase(unit.name));
    else if (IsVhdl(s.files[f]))
      ListVhdlUnitNames(s.files[f].path.c_str(), s.settings, names);
    for (const std::string& name : names) {
      std::vector<unsigned>& files = st.may_define[name];
      if (files.empty() || files.back() != f) files.push_back(f);
    }
  }
}

// What the last listed file changed reaches only discovered files: without
// any, the history lets it go (a file listed later has the scans redone).
void ForgetUnreadMacros() {
  SORT_STATE& s = state();
  if (s.listed == 0 || !std::all_of(s.files.begin(), s.files.end(), IsListed)) return;
  s.macros->ForgetFrom(s.listed - 1);
  s.macros_trimmed = true;
}

// The whole sort, once every registered file is read. The files handed out
// must be its first ones: only a file that discovery found can change that,
// by defining a unit they use (reported; the rest still follows the sort).
void FinishStream() {
  SORT_STATE& s = state();
  ScanAll();
  UsesThroughPrimaries();
  const bool all_found = Discovery();
  ForgetUnreadMacros();
  const HdlOrder order = Order();
  STREAM& st = s.stream;
  st.out.resize(s.files.size(), false);
  const auto differ = std::mismatch(st.order.begin(), st.order.end(), order.files.begin());
  const bool same = differ.first == st.order.end();
  if (!same) MessageHandler::Error(kOrderChanged, 0, PrintableName(BaseName(s.files[*differ.second].path)).c_str());
  std::vector<unsigned> files = st.order;
  for (unsigned f : order.files)
    if (!st.out[f]) files.push_back(f);
  FillSorted(files);
  st.finished = true;
  st.status = all_found && order.cycles.empty() && same;
  // Only the hand-out read them; the rest of the analysis runs without them.
  std::exchange(st.may_define, {});
  std::exchange(st.no_file_to_find, {});
  // Nor does it read the units of every file: the analyses still to come
  // take that memory.
  ForgetScanResults();
}

// Reads and hands out files until the order reaches index or is complete.
bool Stream(unsigned index) {
  SORT_STATE& s = state();
  if (!s.stream.started) StartStream();
  STREAM& st = s.stream;
  while (!st.finished && index >= s.sorted.size()) {
    if (st.early && HandOutReady()) continue;
    // A nested sort is read in the order the macros need (listed files
    // before discovered ones) and handed out whole.
    if (st.next_scan == st.registered || !st.early) {
      FinishStream();
      continue;
    }
    Scan(st.next_scan);
    st.late[st.next_scan] = s.files[st.next_scan].late;
    ++st.next_scan;
  }
  return index < s.sorted.size();
}

}  // namespace

std::string HdlLowerCase(std::string text) {
  for (char& c : text) c = Strings::LowerCase(c);
  return text;
}

void hdl_file_sort::RegisterFile(const char* path, const char* library, unsigned mode, unsigned cu_mode) {
  if (!path || !*path) return;
  AddFile(path, library, mode & ~HdlSortedFile::kDiscovered, cu_mode);
  // Registration comes file by file: a stream not started has nothing to drop.
  if (state().stream.started) state().stream = STREAM();
}

void hdl_file_sort::RegisterVhdlFile(const char* path, const char* library, unsigned vhdl_dialect) {
  const unsigned mode = vhdl_dialect < std::size(kVhdlModeOfDialect) ? kVhdlModeOfDialect[vhdl_dialect] : 9;
  RegisterFile(path, library, mode, 2);
}

void hdl_file_sort::ClearRegisteredFiles() {
  SORT_STATE& s = state();
  s.paths.Reset();  // keyed by the files' paths
  s.files.clear();
  s.listed = 0;
  ForgetScans();
}

void hdl_file_sort::RequestUnit(const char* name, const char* library) {
  if (name) state().requested.emplace_back(HdlLowerCase(name), HdlLowerCase(library ? library : ""));
}

void hdl_file_sort::IgnoreUnit(const char* name, const char* library) {
  if (name) state().ignored.emplace_back(HdlLowerCase(name), HdlLowerCase(library ? library : ""));
}

void hdl_file_sort::AddCandidateFile(const char* path, const char* library) {
  if (path && *path) state().candidates.emplace_back(path, library ? library : "");
}

void hdl_file_sort::AppendSearchLibrary(const char* library) {
  if (library) state().search_libraries.Append(HdlLowerCase(library));
}

void hdl_file_sort::AppendIncludeDirectory(const char* directory) {
  if (directory && state().settings.include_dirs.Append(directory)) ForgetScans();
}

void hdl_file_sort::DefineMacro(const char* name, const char* value, const char* parameters) {
  if (!name) return;
  std::vector<HdlMacro>& macros = state().settings.macros;
  HdlMacro macro{name, value != nullptr, value ? value : "", parameters != nullptr, parameters ? parameters : ""};
  ForgetScans();
  const auto [at, added] = state().macro_at.emplace(macro.name, macros.size());
  if (added) macros.push_back(std::move(macro));
  else macros[at->second] = std::move(macro);
}

void hdl_file_sort::SetIgnoreTranslateOff(int ignore) {
  state().settings.ignore_translate_off = ignore != 0;
  ForgetScans();
}

void hdl_file_sort::ClearExtensionModes() { state().extensions.clear(); }

void hdl_file_sort::MapExtensionToMode(const char* extension, unsigned mode) {
  if (!extension) return;
  std::string key = HdlLowerCase(extension);
  if (!key.empty() && key.front() != '.') key.insert(key.begin(), '.');
  for (auto& entry : state().extensions)
    if (entry.first == key) {
      entry.second = mode;
      return;
    }
  state().extensions.emplace_back(key, mode);
}

unsigned hdl_file_sort::ExtensionMode(const char* path) {
  if (!path) return 0;
  const std::string extension = Extension(path);
  for (const auto& [key, mode] : state().extensions)
    if (key == extension) return mode;
  return 0;
}

void hdl_file_sort::SetStreamFactory(verific_stream_factory factory) {
  state().settings.verilog_factory = factory;
  ForgetScans();
}

void hdl_file_sort::SetVhdlStreamFactory(verific_stream_factory factory) {
  state().settings.vhdl_factory = factory;
  ForgetScans();
}

unsigned hdl_file_sort::DiscoverFiles() {
  state().stream = STREAM();
  Stream(~0u);
  return state().stream.status ? 1 : 0;
}

bool hdl_file_sort::DiscoverFileAt(unsigned index, const HdlSortedFile** record) {
  return record && Stream(index) && SortedFileAt(index, record);
}

unsigned hdl_file_sort::SortFiles() {
  state().stream = STREAM();
  ScanAll();
  ForgetUnreadMacros();
  UsesThroughPrimaries();
  const HdlOrder order = Order();
  FillSorted(order.files);
  return order.cycles.empty() ? 1 : 0;
}

bool hdl_file_sort::SortedFileAt(unsigned index, const HdlSortedFile** record) {
  if (!record || index >= state().sorted.size()) return false;
  *record = &state().sorted[index];
  return true;
}

unsigned hdl_file_sort::VerilogDialectOf(const HdlSortedFile* record) {
  const unsigned mode = record ? record->DialectMode() : 0;
  return IsVerilogMode(mode) ? mode - 1 : 0;
}

unsigned hdl_file_sort::VhdlDialectOf(const HdlSortedFile* record) {
  const unsigned mode = record ? record->DialectMode() : 0;
  return IsVhdlMode(mode) ? kVhdlDialectOfMode[mode - kFirstVhdlMode] : 0;
}

void hdl_file_sort::BeginNestedSort() {
  auto nested = std::make_unique<SORT_STATE>();
  nested->settings.verilog_factory = state().settings.verilog_factory;
  nested->settings.vhdl_factory = state().settings.vhdl_factory;
  sorts().push_back(std::move(nested));
}

void hdl_file_sort::EndNestedSort() {
  if (InNestedSort()) sorts().pop_back();
}

void hdl_file_sort::ResetAll() {
  DropKept();
  state() = SORT_STATE();
}

}  // namespace Verific
