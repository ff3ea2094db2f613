// Language versions of the project and of each file, their codes for the
// kit's readers and file sorter, and the standard VHDL libraries.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "host/cfg/cfg.h"
#include "host/fio/fio_file_system.h"
#include "host/gen/gen_project.h"
#include "host/gen/source_file_ordered_list.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_internal_error.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/util/KitReporter.h"
#include "verific/util/MessageHandler.h"
#include "verific/vhdl/vhdl_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "zelt2_msg_handler_auto.h"
#include "analysis/zelt2_utility.h"

using namespace Verific;

// When this differs from the count analyze_std_vhdl_libraries stored on its last run, that
// function walks the standard library tree again.
unsigned kit_reset_count = 0;

namespace {

// The device family whose option values the version arguments are checked against.
constexpr int kVersionFamily = 72;

// One row of a lookup table: find_code matches a value against from, and the row's to is the
// result.
struct CODE_OF {
  int from;
  int to;
};

// Option values to reader codes.
constexpr std::array<CODE_OF, 5> kVerilogVersionCodes = {{{52, 1}, {53, 0}, {54, 2}, {55, 3}, {56, 4}}};
// The VHDL reader codes skip 2. Option values give only 0, 1 or 3, which are the codes that
// kVhdlModes and kVersionDirectories have rows for.
constexpr std::array<CODE_OF, 3> kVhdlVersionCodes = {{{57, 0}, {58, 1}, {59, 3}}};
// Reader codes to sorter modes.
constexpr std::array<CODE_OF, 5> kVerilogModes = {{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}};
// A VHDL reader code becomes a sorter mode from 8 to 11, inside the 8 to 12 range that
// vhdl_version_text checks. The Verilog modes, 1 to 5, stay below that range.
constexpr std::array<CODE_OF, 3> kVhdlModes = {{{0, 9}, {1, 8}, {3, 11}}};

// A code paired with a text. It is used for dialect names, list version texts and the names of the
// standard tree's version directories.
struct MODE_NAME {
  int mode;
  const char* name;
};

// dialect_name looks sorter modes up here. Modes 6, 7 and 10 have no row and reach the internal
// error.
constexpr std::array<MODE_NAME, 8> kModeNames = {{{1, "verilog_95"},
                                                  {2, "verilog_2001"},
                                                  {3, "systemverilog_2005"},
                                                  {4, "systemverilog_2009"},
                                                  {5, "systemverilog_2012/2017"},
                                                  {8, "VHDL_87"},
                                                  {9, "VHDL_93"},
                                                  {11, "VHDL_2008"}}};

// The sorter's VHDL dialects (reader codes) to the texts of the ordered list.
constexpr std::array<MODE_NAME, 3> kVhdlVersionTexts = {{{1, "87"}, {2, "2002"}, {3, "2008"}}};

// A linear scan that returns the first row whose from matches, or null when none does; for
// example, find_code(kVhdlModes, 2) gives null.
template <size_t N>
const CODE_OF* find_code(const std::array<CODE_OF, N>& table, int from) {
  for (const CODE_OF& entry : table)
    if (entry.from == from) return &entry;
  return nullptr;
}

// Reports the condition text as an internal error when no row has the value. For example,
// kVerilogModes with 3 gives 4.
template <size_t N>
int code_or_internal_error(const std::array<CODE_OF, N>& table, int from, const char* condition) {
  const CODE_OF* found = find_code(table, from);
  if (!found) MSG_INTERNAL_ERROR::report(condition, "ZELT2", __FILE__, __LINE__);
  return found->to;
}

// Both project functions read the option through this, and project_verilog_version reads it again
// after creating a default.
const HDB_DERIVED_OPTION<6, 0>* version_option(HDB_SECTION* section, int variable) {
  return HDB_DERIVED_OPTION<6, 0>::get_single_option(section, variable, true);
}

// The project's setting for a version option that has none.
void create_default_version(HDB_SECTION* section, int variable, ACF_ENUM value) {
  // The enum value is turned into its user text, because the tool assignment is written as text.
  create_tool_assignment(section, variable, acf_enum_type_to_user_string(value), true);
}

// The SystemVerilog dialect keys, in order; force_2005 raises a code below
// SystemVerilog-2005 to it.
int apply_dialect_keys(int code, bool force_2005, const DIALECT_KEYS& keys) {
  // Each key raises the code by only one step from the level reached so far. So sv2012 alone
  // leaves 1 as 1, and sv2005 with sv2012 but without sv2009 stops at 2. With force_2005 and all
  // keys, 0 becomes 4, and a code above 2 is never lowered.
  if (keys.sv2005 || force_2005) code = 2;
  if (keys.sv2009 && code == 2) code = 3;
  if (keys.sv2012 && code == 3) code = 4;
  return code;
}

void post_illegal_version_argument(const HDB_SOURCE_FILE* file) {
  zelt2_post(make_EZELT2_ILLEGAL_HDL_VERSION_ARGUMENT(Verific::PrintableName(file->get_unmodified_filename())));
}

bool is_allowed_value(int variable, ACF_ENUM value) {
  // The allowed values are the ones the option table lists for the variable under kVersionFamily.
  // Any other value fails the check.
  const std::vector<ACF_ENUM> allowed = acf_get_variable_enum_value_types(variable, 0, kVersionFamily);
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The file's -hdl_version argument as a reader code of the variable's table;
// fallback, after error 13258, for a value the variable does not take.
template <size_t N>
int argument_version(const HDB_SOURCE_FILE* file, const std::string& text, int variable,
                     const std::array<CODE_OF, N>& codes, const char* illegal, int fallback) {
  // A value the variable takes but that has no row in codes still reaches the internal error. A
  // value the variable does not take yields the fallback, which callers set to 1 for Verilog and 0
  // for VHDL.
  const ACF_ENUM value = acf_string_to_enum_type_enum(text);
  if (!is_allowed_value(variable, value)) {
    post_illegal_version_argument(file);
    return fallback;
  }
  return code_or_internal_error(codes, value, illegal);
}

// Version directories of the standard library tree, and the code of a file
// outside them.
constexpr std::array<MODE_NAME, 3> kVersionDirectories = {{{1, "1987"}, {0, "1993"}, {3, "2008"}}};
// No reader code is 7 (they run from 0 to 4), so analyze_std_vhdl_libraries keeps files with this
// code for every version.
constexpr int kAnyVersion = 7;

std::string without_final_separator(std::string path) {
  // Drops one trailing slash but keeps a lone "/", so the root stays a path.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool is_vhdl_file(const HDB_SOURCE_FILE* file) { return file->get_type() == HDB_SOURCE_FILE::VHDL_FILE; }

}  // namespace

int project_verilog_version(HDB_SECTION* ns) {
  HDB_SECTION* section = project_settings(ns);
  // Without project settings the result is 1, and the dialect keys are not applied.
  if (!section) return 1;
  const HDB_DERIVED_OPTION<6, 0>* option = version_option(section, VERILOG_INPUT_VERSION);
  if (!option) {
    zelt2_debug_print(2, "No VERILOG_INPUT_VERSION found; creating default setting VERILOG_INPUT_VERSION = "
                         "VERILOG_2001");
    // The default is written into the settings and then read back like a user setting, so the same
    // table converts it. A second miss is an internal error.
    create_default_version(section, VERILOG_INPUT_VERSION, 52);
    option = version_option(section, VERILOG_INPUT_VERSION);
    if (!option) MSG_INTERNAL_ERROR::report("verilog_setting", "ZELT2", __FILE__, __LINE__);
  }
  const int code =
      code_or_internal_error(kVerilogVersionCodes, option->get_value(), "Illegal VERILOG_INPUT_VERSION setting");
  // At project level SystemVerilog-2005 is never forced; only the keys raise the code.
  return apply_dialect_keys(code, false, DIALECT_KEYS::read());
}

DIALECT_KEYS DIALECT_KEYS::read() {
  // Three configuration switches, each off unless the configuration sets it.
  return {cfg_is_on("zelt_enable_system_verilog_2005", false), cfg_is_on("zelt_enable_system_verilog_2009", false),
          cfg_is_on("zelt_enable_system_verilog_2012", false)};
}

const DIALECT_KEYS& PROJECT_VERSIONS::dialect_keys() {
  // Read on first use and kept for the object's life, so later configuration changes are not seen
  // by this PROJECT_VERSIONS.
  if (!m_dialect_keys) m_dialect_keys = DIALECT_KEYS::read();
  return *m_dialect_keys;
}

int PROJECT_VERSIONS::verilog() {
  // Cached on first use, so any default setting is created at most once per object.
  if (!m_verilog) m_verilog = project_verilog_version(m_ns);
  return *m_verilog;
}

int PROJECT_VERSIONS::vhdl() {
  if (!m_vhdl) m_vhdl = project_vhdl_version(m_ns);
  return *m_vhdl;
}

int file_verilog_version(HDB_SOURCE_FILE* file, PROJECT_VERSIONS& project) {
  std::string text;
  // An -hdl_version argument overrides the project code. An illegal argument posts the error and
  // falls back to 1, not to the project's code.
  const int code = file->get_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, &text)
                       ? argument_version(file, text, VERILOG_INPUT_VERSION, kVerilogVersionCodes,
                                          "Illegal VERILOG_INPUT_VERSION setting", 1)
                       : project.verilog();
  // A SystemVerilog file is raised to at least 2. For example, with project code 1 and the sv2009
  // key, the code goes to 2 and then 3.
  return apply_dialect_keys(code, file->get_type() == HDB_SOURCE_FILE::SYSTEMVERILOG_FILE && code < 2,
                            project.dialect_keys());
}

int project_vhdl_version(HDB_SECTION* ns) {
  HDB_SECTION* section = project_settings(ns);
  // Unlike the Verilog case, a missing option is created but not read back, and 0 is returned
  // directly; missing project settings also give 0.
  if (!section) return 0;
  const HDB_DERIVED_OPTION<6, 0>* option = version_option(section, VHDL_INPUT_VERSION);
  if (!option) {
    zelt2_debug_print(2, "No VHDL_INPUT_VERSION found; creating default setting VHDL_INPUT_VERSION = VHDL93");
    create_default_version(section, VHDL_INPUT_VERSION, 57);
    return 0;
  }
  return code_or_internal_error(kVhdlVersionCodes, option->get_value(), "Illegal VHDL_INPUT_VERSION setting");
}

int file_vhdl_version(HDB_SOURCE_FILE* file, PROJECT_VERSIONS& project) {
  std::string text;
  if (!file->get_argument_value(HDB_SOURCE_FILE::HDL_VERSION_ARGUMENT, &text)) return project.vhdl();
  // An old spelling of the value is converted to the current one. An empty result means no
  // conversion, and the argument text is used as given.
  const std::string current = acf_convert_old_value_to_new(VHDL_INPUT_VERSION, text, kVersionFamily);
  return argument_version(file, current.empty() ? text : current, VHDL_INPUT_VERSION, kVhdlVersionCodes,
                          "Illegal VHDL_INPUT_VERSION setting", 0);
}

// Turns a reader code into a sorter mode; for example, Verilog code 4 gives mode 5.
int verilog_sorter_mode(int code) {
  return code_or_internal_error(kVerilogModes, code, "Unexpected Verilog input version.");
}

int vhdl_sorter_mode(int code) { return code_or_internal_error(kVhdlModes, code, "Unexpected VHDL input version."); }

// Any file not of VHDL type, whatever its kind, is treated as Verilog.
int sorter_dialect_of_file(HDB_SOURCE_FILE* file, PROJECT_VERSIONS& project) {
  return is_vhdl_file(file) ? vhdl_sorter_mode(file_vhdl_version(file, project))
                            : verilog_sorter_mode(file_verilog_version(file, project));
}

const char* dialect_name(int mode) {
  for (const MODE_NAME& entry : kModeNames)
    if (entry.mode == mode) return entry.name;
  MSG_INTERNAL_ERROR::report("Unexpected verilog/vhdl version", "ZELT2", __FILE__, __LINE__);
}

std::string vhdl_version_text(const HdlSortedFile* record) {
  const unsigned mode = record->DialectMode();
  // Modes outside 8 to 12 are not VHDL records and get an empty text.
  if (mode < 8 || mode > 12) return {};
  const int dialect = int(hdl_file_sort::VhdlDialectOf(record));
  for (const MODE_NAME& entry : kVhdlVersionTexts)
    if (entry.mode == dialect) return entry.name;
  // Any dialect other than 1, 2 or 3 reads as "93".
  return "93";
}

bool has_vhdl_file(const std::vector<HDB_SOURCE_FILE*>& files) {
  return std::any_of(files.begin(), files.end(), is_vhdl_file);
}

int vhdl_version_of_files(PROJECT_VERSIONS& project, const std::vector<HDB_SOURCE_FILE*>& files) {
  // The first VHDL file's code is taken; after that, only a 3 replaces a 0, and the scan stops
  // once the code is 3. Because 1 is also the start value, a first file with code 1 leaves room
  // for the next file: codes 1, 0, 3 give 0 and then 3. With no VHDL file the result is 1.
  int code = 1;
  for (HDB_SOURCE_FILE* file : files) {
    if (code == 3) break;
    if (!is_vhdl_file(file)) continue;
    const int file_code = file_vhdl_version(file, project);
    if (code == 1 || (code == 0 && file_code == 3)) code = file_code;
  }
  return code;
}

void collect_std_library_files(const FIO_PATH& dir, std::list<VHDL_STD_LIBRARY_FILE>& out) {
  const std::string extension = dir.extension();
  // A .vhd file, in any case, is filed by its directory. If that directory is a version directory,
  // the directory above it names the library and the version is that directory's code. For
  // example, ieee/1993/x.vhd gives library ieee with code 0; otherwise the directory itself is the
  // library and the code is kAnyVersion.
  if (strcasecmp(extension.c_str(), "vhd") == 0) {
    const FIO_PATH holder(without_final_separator(dir.directory()));
    for (const MODE_NAME& version : kVersionDirectories)
      if (holder.filename() == version.name) {
        out.push_back({dir, FIO_PATH(without_final_separator(holder.directory())).filename(), version.mode});
        return;
      }
    out.push_back({dir, holder.filename(), kAnyVersion});
    return;
  }
  if (!extension.empty()) return;  // a file of another kind
  // This directory and everything under it are skipped.
  if (dir.filename() == "wys_vhdl_def") return;
  // A name without an extension is taken as a directory and walked recursively, depth-first.
  for (const FIO_PATH& entry : zelt2_list_directory(dir)) collect_std_library_files(entry, out);
}

namespace {

void post_missing_std_library_file(const std::string& path) {
  auto* error = new MSG_E(nullptr);
  error->fill_args(zelt2_msg_format(zelt2_msg_id::EZELT2_VHDL_STANDARD_LIBRARY_MISSING), path.c_str());
  error->set_id(zelt2_msg_id::EZELT2_VHDL_STANDARD_LIBRARY_MISSING);
  zelt2_post(error);
}

// Runs when the kit first needs the libraries, which may be in the middle of
// the project's sort or analysis: a sort of their own, and the project's
// message types back afterwards.
void load_std_vhdl_libraries(const std::vector<VHDL_STD_LIBRARY_FILE>& files, int version) {
  // Every path below runs from this call to EndNestedSort, with no early return in between.
  hdl_file_sort::BeginNestedSort();
  for (const VHDL_STD_LIBRARY_FILE& file : files) {
    const std::string path = file.path.fullpath();
    // A missing file posts an error and is left out, and the rest still load.
    if (FIO_FILE_SYSTEM::exists(file.path))
      hdl_file_sort::RegisterVhdlFile(path.c_str(), file.library.c_str(), unsigned(version));
    else
      post_missing_std_library_file(path);
  }
  // Only errors of the standard libraries are worth the user's attention.
  const MessageTypeOverridesPtr saved = MessageHandler::SaveTypeOverrides();
  // Clearing before remapping stops the project's own overrides from applying to library files.
  MessageHandler::ClearTypeOverrides();
  MessageHandler::RemapType(VERIFIC_WARNING, VERIFIC_IGNORE);
  MessageHandler::RemapType(VERIFIC_INFO, VERIFIC_IGNORE);
  MessageHandler::RemapType(VERIFIC_COMMENT, VERIFIC_IGNORE);
  // The ordered list may be absent; files are still analysed then, just not recorded.
  const std::shared_ptr<SOURCE_FILE_ORDERED_LIST> ordered = SOURCE_FILE_ORDERED_LIST::get_instance();
  hdl_file_sort::SortFiles();
  const HdlSortedFile* record = nullptr;
  for (unsigned i = 0; hdl_file_sort::SortedFileAt(i, &record); ++i) {
    // Each file is analysed in the sorter's order, with the dialect the sorter found for it.
    vhdl_file::AnalyzeSourceFile(record->Path(), record->Library(), hdl_file_sort::VhdlDialectOf(record));
    if (ordered) ordered->add_file(record->Path(), record->Library(), vhdl_version_text(record), true);
  }
  hdl_file_sort::EndNestedSort();
  MessageHandler::RestoreTypeOverrides(saved);
}

}  // namespace

void ZELT2_ANALYZER_IMPL::analyze_std_vhdl_libraries(int version) {
  // Runs once per kit reset count. A repeat call returns at once even when it asks for another
  // version.
  if (m_std_libs_analyzed && m_std_libs_kit_resets == kit_reset_count) return;
  m_std_libs_analyzed = true;
  m_std_libs_kit_resets = kit_reset_count;

  // Only the tree is walked now; the files are analysed when the kit first
  // needs a VHDL library, so a Verilog-only run never reads them.
  std::list<VHDL_STD_LIBRARY_FILE> found;
  collect_std_library_files(FIO_PATH(gen_get_library_path(GEN_LIB_VHDL_STANDARD)), found);
  std::vector<VHDL_STD_LIBRARY_FILE> taken;
  std::vector<std::string> libraries;
  for (const VHDL_STD_LIBRARY_FILE& file : found) {
    // Files from another version's directory are dropped. For example, version 3 takes the 2008
    // files plus the kAnyVersion files.
    if (file.version != kAnyVersion && file.version != version) continue;
    taken.push_back(file);
    // Each library name is kept once, in the order first seen.
    if (std::find(libraries.begin(), libraries.end(), file.library) == libraries.end())
      libraries.push_back(file.library);
  }
  // The file list is moved into the loader so it outlives this call. The loader runs only when the
  // kit invokes it, not here.
  vhdl_file::SetPendingLibraries(std::move(libraries),
                                 [taken = std::move(taken), version] { load_std_vhdl_libraries(taken, version); });
}
