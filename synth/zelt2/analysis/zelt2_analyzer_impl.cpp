#include "analysis/zelt2_analyzer_impl.h"

#include <array>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "host/basex/basex_analyzer.h"
#include "host/cfg/cfg.h"
#include "host/gen/gen_profiler.h"
#include "host/gen/gen_project.h"
#include "host/gen/source_file_ordered_list.h"
#include "host/gen/tst_value.h"
#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_internal_error.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/SourceCache.h"
#include "verific/util/Strings.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/vhdl_file.h"
#include "analysis/zelt2_kit_hooks.h"
#include "messages/zelt2_kit_msg_tables.h"
#include "messages/zelt2_msg_directives.h"
#include "zelt2_msg_handler_auto.h"
#include "messages/zelt2_msg_handler_callback.h"
#include "messages/zelt2_msg_level.h"
#include "analysis/zelt2_utility.h"

using namespace Verific;

namespace {

constexpr const char* kDefaultLibrary = "vauldry_work";

// Device cells every project may instantiate; the kit knows them without a
// file, so discovery must not look for one.
constexpr std::array<const char*, 4> kDeviceCellNames = {"kovane_lcell_comb", "kovane_ff", "kovane_io_ibuf",
                                                         "kovane_io_obuf"};

struct MESSAGE_LEVEL_VALUE {
  int option_value;
  int level;
  const char* name;
};

constexpr std::array<MESSAGE_LEVEL_VALUE, 3> kMessageLevels = {{{99, 0, "low"}, {100, 1, "medium"}, {101, 2, "high"}}};

// The project's message level: medium without the option.
const MESSAGE_LEVEL_VALUE& message_level_of(HDB_SECTION* ns) {
  const HDB_DERIVED_OPTION<6, 0>* option = find_message_level_option(ns);
  if (!option) return kMessageLevels[1];
  for (const MESSAGE_LEVEL_VALUE& entry : kMessageLevels)
    if (entry.option_value == option->get_value()) return entry;
  MSG_INTERNAL_ERROR::report("Unexpected ACF_ENUM value", "ZELT2", __FILE__, __LINE__);
}

// How one request analyses: single-file compilation units (1) or one unit per
// run of files of a library (0), with or without discovery; forced is the
// multi-file mode with discovery that a configuration key asks for.
struct COMPILATION_MODE {
  int sfcu;
  bool auto_discovery;
  bool forced;
};

COMPILATION_MODE settle_compilation_mode(HDB_SECTION* ns) {
  COMPILATION_MODE mode{is_single_file_compilation_unit(ns), auto_discovery_enabled(ns), false};
  bool switch_off = false;
  if (mode.sfcu) {
    if (cfg_is_on("zelt2_disable_auto_discovery", false) && mode.auto_discovery) {
      zelt2_debug_print(2, "Auto-discovery was disabled via ini zelt2_disable_auto_discovery");
      switch_off = true;
    }
  } else if (mode.auto_discovery) {
    zelt2_post(make_WZELT2_MFCU_DISABLED_AUTO_DISCOVERY());
    switch_off = true;
  }
  if (switch_off) {
    switch_off_auto_discovery(ns);
    mode.auto_discovery = false;
  }
  if (cfg_is_on("zelt2_force_mfcu_auto", false)) mode = {0, true, true};
  return mode;
}

void install_stream_factories() {
  hdl_file_sort::SetStreamFactory(zelt2_open_kit_stream);
  veri_file::SetStreamFactory(zelt2_open_kit_stream);
  hdl_file_sort::SetVhdlStreamFactory(zelt2_open_kit_stream);
  vhdl_file::SetStreamFactory(zelt2_open_kit_stream);
  SourceCache::SetFileSystemOpener(zelt2_open_kit_stream);
}

void append_search_library(const char* library) {
  hdl_file_sort::AppendSearchLibrary(library);
  veri_file::AppendSearchLibrary(library);
  vhdl_file::AppendSearchLibrary(library);
}

// Registers the project's files with the sorter in the host's order, with
// their libraries' search directories.
void register_project_files(PROJECT_VERSIONS& versions, const std::vector<HDB_SOURCE_FILE*>& files,
                            bool auto_discovery) {
  const bool work_only = cfg_is_on("zelt2_register_search_dirs_to_vauldry_work_only", true);
  const char* const default_library = cfg_is_on("zelt2_set_defult_library_work", false) ? "work" : kDefaultLibrary;
  // A library's search directories and its place among the search libraries
  // come with its first file; the files of one library mostly come in a run.
  std::unordered_set<std::string_view> libraries(61);
  const char* previous_library = nullptr;
  // Each file's full path is made once, from the project directory read
  // once: the sorter is given the part below that directory, else the full
  // path. The part is a suffix of the full path's text, so its end is the
  // text's terminator.
  const std::string project = gen_get_project_dir_path();
  std::string full;
  for (HDB_SOURCE_FILE* file : files) {
    fio_full_path(file->get_unmodified_filename(), project, full);
    const std::string_view below = gen_path_below_project_dir(full, project);
    const char* path = below.empty() ? full.c_str() : below.data();
    const char* library = file->get_library() ? file->get_library() : default_library;
    const bool new_library =
        !(previous_library && Strings::Equal(previous_library, library)) && libraries.insert(library).second;
    previous_library = library;
    if (!work_only && new_library) {
      zelt2_debug_print(2, "Registering all search directories for lib %s", library);
      register_library_search_dirs(library, auto_discovery);
    }
    const int mode = sorter_dialect_of_file(file, versions);
    hdl_file_sort::RegisterFile(path, library, unsigned(mode), 2);
    zelt2_debug_print(2, "Registering file %s to library %s. Dialect is %s", full.c_str(), library,
                      dialect_name(mode));
    if (new_library) append_search_library(library);
  }
  if (work_only) {
    zelt2_debug_print(2, "Registering all search directories for lib \"vauldry_work\"");
    register_library_search_dirs(kDefaultLibrary, auto_discovery);
    append_search_library(kDefaultLibrary);
  }
}

// Plain multi-file compilation units: the given files in the host's order,
// one compilation unit per run of Verilog files of one library.
bool analyze_explicit_mfcu(PROJECT_VERSIONS& versions, const std::vector<HDB_SOURCE_FILE*>& files) {
  bool result = true;
  const char* previous_library = nullptr;
  for (HDB_SOURCE_FILE* file : files) {
    const std::string path = file->get_fullpath();
    const char* library = file->get_library() ? file->get_library() : kDefaultLibrary;
    unsigned analysed = 0;
    if (file->get_type() == HDB_SOURCE_FILE::VHDL_FILE) {
      analysed = vhdl_file::AnalyzeSourceFile(path.c_str(), library, unsigned(file_vhdl_version(file, versions)));
    } else {
      if (previous_library && !Strings::Equal(previous_library, library)) veri_file::CloseCompilationUnit();
      analysed = veri_file::AnalyzeSourceFile(path.c_str(), unsigned(file_verilog_version(file, versions)), library,
                                              veri_file::MFCU);
      previous_library = library;
    }
    if (!analysed) result = false;
  }
  veri_file::CloseCompilationUnit();
  return result;
}

// A file the sorter found by itself gets a host record unless the project
// knows the file.
void record_discovered_file(HDB_NAMESPACE* ns, const HdlSortedFile* record) {
  const char* library = record->Library();
  zelt2_debug_print(3, "Verific auto-discovery found %s:%s", library ? library : "", record->Path());
  if (ns->find_source_file_preferring(record->Path(), library)) return;
  HDB_SOURCE_FILE* file = create_cap_source_file(ns, record->Path());
  if (library) file->set_library(library);
}

// Discovery, dependency order, and the analysis of every sorted file that
// was not analysed as an explicit multi-file unit before.
bool analyze_sorted_files(HDB_NAMESPACE* ns, const COMPILATION_MODE& mode, size_t given_files) {
  const std::shared_ptr<SOURCE_FILE_ORDERED_LIST> ordered = SOURCE_FILE_ORDERED_LIST::get_instance();
  // Each given file is listed when it is analysed here: room for them all.
  if (ordered && (mode.sfcu == 1 || mode.forced)) ordered->reserve(ordered->get_files().size() + given_files);
  bool result = true;
  bool has_previous = false;
  const char* previous_library = nullptr;
  const HdlSortedFile* record = nullptr;
  std::string relative;  // reused: most files need none
  // Each file is analysed as soon as the sorter knows its place, so the
  // sorter holds the parses of the files read ahead only.
  for (unsigned i = 0; hdl_file_sort::DiscoverFileAt(i, &record); ++i) {
    if (record->IsDiscovered()) record_discovered_file(ns, record);
    if (!(mode.sfcu == 1 || record->IsDiscovered() || mode.forced)) continue;
    const char* library = record->Library();
    if (ordered) ordered->add_file(record->Path(), library ? library : "", vhdl_version_text(record), true);
    const char* const path = gen_relative_path_if_starts_with_project_dir(record->Path(), relative);
    const unsigned dialect = record->DialectMode();
    unsigned analysed = 0;
    if (dialect >= 8 && dialect <= 12) {
      analysed = vhdl_file::AnalyzeSourceFile(path, library, hdl_file_sort::VhdlDialectOf(record));
    } else if (dialect >= 1 && dialect <= 7) {
      if (mode.sfcu == 0 && has_previous && !Strings::Equal(previous_library, library))
        veri_file::CloseCompilationUnit();
      // A file of its own unit still sees the macros of the files listed before it.
      if (mode.sfcu == 1) veri_file::StartNextUnitWith(record->StartMacros());
      analysed = veri_file::AnalyzeSourceFile(path, hdl_file_sort::VerilogDialectOf(record), library,
                                              unsigned(mode.sfcu), record->IsDiscovered());
      has_previous = true;
      previous_library = library;
    } else {
      continue;
    }
    if (!analysed) result = false;
  }
  veri_file::CloseCompilationUnit();
  return result;
}

}  // namespace

void apply_project_message_settings(HDB_SECTION* ns, ZELT2_MSG_DIRECTIVES* directives) {
  init_kit_msg_tables();
  MessageHandler::EnableConsoleOutput(0);
  MessageHandler::RegisterMessageCallback(zelt2_msg_handler_callback);
  const MESSAGE_LEVEL_VALUE& level = message_level_of(ns);
  zelt2_debug_print(2, "apply_project_message_settings(): setting global message level to: %s", level.name);
  directives->level = level.level;
  zelt2_debug_print(3, "Refreshing message status...");
  zelt2_debug_print(3, "Applying message level %s", level.name);
  apply_message_level(level.level);
  directives->reapply_msg_directives();
}

bool use_less_debug_messages() {
  static const bool less = cfg_is_on("synth_less_debug_messages", !tst_is_regtest_mode()) ||
                           !cfg_is_on("debug_msg", false);
  return less;
}

bool ZELT2_ANALYZER_IMPL::auto_discover_and_analyze_files(BASEX_ANALYZE_INFO* info, HDB_NAMESPACE* ns,
                                                          std::vector<HDB_SOURCE_FILE*>* files, const char* top) {
  if (!ns || !files) MSG_INTERNAL_ERROR::report("ns && files", "ZELT2", __FILE__, __LINE__);
  for (const HDB_SOURCE_FILE* file : *files)
    if (!file) MSG_INTERNAL_ERROR::report("file", "ZELT2", __FILE__, __LINE__);
  m_analyze_info = info;
  const ZELT2_WORKING_DIRECTORY_SCOPE working_directory;

  active_msg_directives = std::make_unique<ZELT2_MSG_DIRECTIVES>();
  apply_project_message_settings(ns, active_msg_directives.get());
  MessageHandler::RegisterMessageOnCallback(on_message_on);
  MessageHandler::RegisterMessageOffCallback(on_message_off);
  MessageHandler::RegisterDirectivesClearedCallback(on_directives_file_end);

  set_kit_analysis_flags(ns);
  install_stream_factories();

  PROJECT_VERSIONS versions(ns);
  int std_version = has_vhdl_file(*files) ? vhdl_version_of_files(versions, *files) : versions.vhdl();
  if (std_version == 1) std_version = 0;  // there are no VHDL-1987 standard libraries to analyse against
  zelt2_debug_print(2, "Analyzing standard libraries in language version %d (0 = 93, 1 = 87, 3 = 2008)",
                    std_version);
  analyze_std_vhdl_libraries(std_version);

  // The kit keeps per-id types between requests (only the first request's
  // standard libraries clear them): drop an earlier request's, whose keys and
  // message level may differ.
  MessageHandler::ClearTypeOverrides();
  apply_vhdl_kit_message_type_overrides();
  apply_kit_message_type_overrides();
  ignore_kit_messages_by_level(active_msg_directives.get(), !use_less_debug_messages());

  const COMPILATION_MODE mode = settle_compilation_mode(ns);
  register_verilog_include_dirs();
  register_vhdl_search_dirs();
  define_predefined_and_user_macros(ns, m_quick_elab);
  map_file_extensions_to_dialects(ns);
  if (top && *top) hdl_file_sort::RequestUnit(top, kDefaultLibrary);
  if (cfg_is_on("zelt2_ignore_basic_wys", true))
    for (const char* name : kDeviceCellNames) hdl_file_sort::IgnoreUnit(name, nullptr);
  register_project_files(versions, *files, mode.auto_discovery);

  bool result = true;
  if (mode.sfcu == 0 && !mode.forced) result = analyze_explicit_mfcu(versions, *files);
  if (!analyze_sorted_files(ns, mode, files->size())) result = false;
  // Only now is a package that a later or discovered file declares known.
  if (veri_file::ReportUnknownPackages()) result = false;
  // The sorter is done: its files, scans and kept reads go before the units
  // are registered, whose records then reuse their memory.
  hdl_file_sort::ResetAll();

  if (m_analyze_info) {
    register_new_verilog_units(this, ns);
    register_new_vhdl_units(this, ns);
  }
  register_included_files(ns);

  veri_file::ClearSearchLibraries();
  vhdl_file::ClearSearchLibraries();
  return result;
}

bool ZELT2_ANALYZER_IMPL::re_analyze_source_file(HDB_SOURCE_FILE* file, HDB_NAMESPACE* ns) {
  GEN_PROFILER profile("ZELT2", "re_analyze_verific_files", 0x7fffffff, nullptr, nullptr);
  std::vector<HDB_SOURCE_FILE*> files{file};
  return auto_discover_and_analyze_files(nullptr, ns, &files, nullptr);
}
