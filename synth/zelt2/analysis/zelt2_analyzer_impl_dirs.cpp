// Compilation-unit mode, auto-discovery, and the directories the kit's
// readers and file sorter search.
#include <algorithm>
#include <array>

#include "host/cfg/cfg.h"
#include "host/gen/gen_project.h"
#include "host/gen/gen_string.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/hdb_section.h"
#include "verific/hdl_file_sort/hdl_file_sort.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/vhdl_file.h"
#include "analysis/zelt2_analyzer_impl.h"
#include "analysis/zelt2_utility.h"

using namespace Verific;

namespace {

// Compilation-unit mode and the auto-discovery switch come from the project settings; the readers'
// and the file sorter's search directories come from the project, the database and the
// installation. The include and VHDL search lists are cleared and refilled on each call, in this
// order: project directory, database directory, project library paths, user library paths. The
// sorter's library candidates follow the same order, then the gigacells directory and the
// installation library types listed below. Every ';'-separated list goes through
// for_each_listed_directory, and every sorter candidate goes through register_library_search_dir,
// which may turn backslashes into slashes.
constexpr int kSingleFileUnits = 121;  // SFCU
constexpr int kMultiFileUnits = 122;   // MFCU

// The installation's library directories searched for every library's
// missing units (the standard VHDL tree is analysed, not searched).
constexpr std::array<int, 20> kSearchedLibraryTypes = {1,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                       12, 13, 14, 15, 16, 17, 18, 27, 28, 29};

// Each directory goes to both the Verilog reader and the sorter's Verilog scan, in the same call
// order.
void add_include_directory(const std::string& dir) {
  veri_file::AppendIncludeDirectory(dir.c_str());
  hdl_file_sort::AppendIncludeDirectory(dir.c_str());
}

void add_vhdl_search_directory(const std::string& dir) { vhdl_file::AppendFileSearchDirectory(dir.c_str()); }

// Both library path lists, each when not empty.
void for_each_library_path_list(const std::function<void(const std::string&)>& visit_list) {
  // Project library paths come before user library paths, so their directories are registered
  // first.
  for (const std::string& list : {gen_get_project_library_paths(), gen_get_user_library_paths()})
    if (!list.empty()) visit_list(list);
}

}  // namespace

int is_single_file_compilation_unit(HDB_SECTION* ns) {
  const HDB_SECTION* settings = project_settings(ns);
  const HDB_DERIVED_OPTION<6, 0>* option =
      settings ? HDB_DERIVED_OPTION<6, 0>::get_single_option(settings, COMPILATION_UNIT_MODE, true) : nullptr;
  // No settings section, or no COMPILATION_UNIT_MODE assignment, means single-file units (1). Only
  // the value 122 gives 0. The value 121 is logged, and any other value falls through to 1 without
  // a message.
  if (!option) return 1;
  if (option->get_value() == kSingleFileUnits) zelt2_debug_print(2, "User has specified SFCU compilation mode.");
  if (option->get_value() != kMultiFileUnits) return 1;
  zelt2_debug_print(2, "User has specified MFCU compilation mode.");
  return 0;
}

bool auto_discovery_enabled(HDB_SECTION* ns) {
  const HDB_SECTION* settings = project_settings(ns);
  const HDB_DERIVED_OPTION<1, 0>* option =
      settings ? HDB_DERIVED_OPTION<1, 0>::get_single_option(settings, AUTO_DISCOVERY_AND_SORT, true) : nullptr;
  // A missing settings section or option counts as enabled; only an option whose value is false
  // switches discovery off.
  if (!option || option->get_value()) return true;
  zelt2_debug_print(2, "Auto-discovery was disabled by the user.");
  return false;
}

void switch_off_auto_discovery(HDB_SECTION* ns) {
  // A project without settings gets them, so that the switch is recorded.
  create_tool_assignment(ns->create_section(HDB_SECTION_PROJECT_SETTINGS, ""), AUTO_DISCOVERY_AND_SORT, "off", false);
}

void for_each_listed_directory(const std::string& list, const std::function<void(const std::string&)>& visit) {
  size_t begin = 0;
  // Trace of "a;;b; ;c": "a" is visited, and the empty piece between ";;" is skipped because end
  // equals begin. "b" is visited, then " " trims to nothing and returns, so "c" is never visited.
  // After a trailing ';', begin equals size, find gives npos and the empty last piece is skipped.
  while (begin <= list.size()) {
    size_t end = list.find(';', begin);
    if (end == std::string::npos) end = list.size();
    if (end > begin) {
      const std::string piece = gen_remove_leading_and_trailing_white_spaces(list.substr(begin, end - begin));
      if (piece.empty()) return;
      visit(piece);
    }
    begin = end + 1;
  }
}

void register_verilog_include_dirs() {
  // The reader keeps its directories after a request: start from none, so
  // that they neither pile up nor outlive the lists that named them.
  veri_file::ClearIncludeDirectories();
  add_include_directory(gen_get_project_dir_path());
  add_include_directory(gen_get_db_dir_path_string());
  for_each_library_path_list([](const std::string& list) { for_each_listed_directory(list, add_include_directory); });
}

void register_vhdl_search_dirs() {
  // As for the Verilog include directories: each request lists its own.
  vhdl_file::ClearFileSearchDirectories();
  add_vhdl_search_directory(gen_get_project_dir_path());
  add_vhdl_search_directory(gen_get_db_dir_path_string());
  for_each_library_path_list(
      [](const std::string& list) { for_each_listed_directory(list, add_vhdl_search_directory); });
}

void register_library_search_dirs(const char* library, bool with_project_dirs) {
  const auto register_list = [library](const std::string& list) {
    for_each_listed_directory(list,
                              [library](const std::string& dir) { register_library_search_dir(dir.c_str(), library); });
  };
  // With with_project_dirs false, only the database directory, the gigacells directory and the
  // installation library types are registered.
  if (with_project_dirs) {
    const std::string project = gen_get_project_dir_path();
    zelt2_debug_print(2, "Registering %s for lib %s", project.c_str(), library);
    register_library_search_dir(project.c_str(), library);
  }
  register_library_search_dir(gen_get_db_dir_path_string().c_str(), library);
  if (with_project_dirs) {
    const std::string project_paths = gen_get_project_library_paths();
    if (!project_paths.empty()) {
      zelt2_debug_print(2, "Next, add the project libraries %s", project_paths.c_str());
      register_list(project_paths);
    }
    const std::string user_paths = gen_get_user_library_paths();
    if (!user_paths.empty()) {
      zelt2_debug_print(2, "Now adding the user library dir %s", user_paths.c_str());
      register_list(user_paths);
    }
  }
  register_library_search_dir(gen_get_project_gigacells_dir_path().fullpath().c_str(), library);
  // Each of the 20 installation library types is registered for this library, whatever library it
  // is.
  for (int type : kSearchedLibraryTypes) register_library_search_dir(gen_get_library_path(type).c_str(), library);
}

void register_library_search_dir(const char* dir, const char* library) {
  std::string directory = dir;
  // The key defaults to on, so "C:\lib\a" becomes "C:/lib/a" before it reaches the sorter. The
  // debug line is printed only when a backslash was present.
  if (cfg_is_on("zelt2_convert_bslash_to_fslash_in_paths", true) && directory.find('\\') != std::string::npos) {
    std::replace(directory.begin(), directory.end(), '\\', '/');
    zelt2_debug_print(4, "Converted path: %s to %s", dir, directory.c_str());
  }
  hdl_file_sort::AddCandidateFile(directory.c_str(), library);
}
