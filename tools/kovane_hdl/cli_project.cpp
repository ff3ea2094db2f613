/*
 * Builds the host project a run analyses from the parsed options. configure first sets
 * configuration values and makes the dump directory, then fills a project-settings and a
 * synthesis-settings section of the namespace, the part and the library paths. After that it
 * creates one source file per input file, and finally opens the host project with the namespace as
 * its "names" model. configure must run before name_space() or files() are used. The destructor
 * closes that project and releases the ordered-list instance that configure creates last.
 */
#include "cli_project.h"

#include <filesystem>
#include <memory>

#include "host/cfg/cfg.h"
#include "host/dev/cmp_facade.h"
#include "host/gen/gen_project.h"
#include "host/gen/source_file_ordered_list.h"
#include "host/hdb/hdb_acf.h"
#include "host/hdb/khd_root.h"

namespace {

constexpr const char* kProjectName = "kovane_hdl";

// Joins the folders with ";" and no trailing separator: {"rtl", "lib"} gives "rtl;lib", and an
// empty list gives "".
std::string joined(const std::vector<std::string>& directories) {
  std::string list;
  for (const std::string& directory : directories) list += (list.empty() ? "" : ";") + directory;
  return list;
}

// An empty value stands for an option not given, so nothing is assigned and the call succeeds;
// otherwise a refused assignment fails with the value named.
bool set(HDB_SECTION* settings, int variable, const std::string& value, std::string* error) {
  if (value.empty() || settings->create_assignment({variable, value, false})) return true;
  *error = "the project refuses the setting '" + value + "'";
  return false;
}

}  // namespace

// The namespace has the same name that configure opens and the destructor closes as the host
// project.
CLI_PROJECT::CLI_PROJECT() : m_namespace(kProjectName) {}

CLI_PROJECT::~CLI_PROJECT() {
  KHD_ROOT::get()->close_project(kProjectName);
  SOURCE_FILE_ORDERED_LIST::release_instance();
}

bool CLI_PROJECT::configure(const CLI_OPTIONS& options, std::string* error) {
  // The tool converts each place of a component once: a netlist converted
  // for all its places can go (a --set may still keep them).
  cfg_set_value("zelt2_release_converted_netlists", "on");
  // These follow the line above, so a --set of the same key comes later than the tool's own value.
  for (const auto& [key, value] : options.settings) cfg_set_value(key, value);
  if (!options.dump_dir.empty()) {
    std::error_code ignored;  // a directory that cannot be made shows when a file is written into it
    std::filesystem::create_directories(options.dump_dir, ignored);
    // The key is set only for a directory given on the command line; a failure to create it is
    // ignored here.
    cfg_set_value("synth_dump_directory", options.dump_dir);
  }

  HDB_SECTION* settings = m_namespace.create_section(HDB_SECTION_PROJECT_SETTINGS, "");
  // The || chain stops at the first refused setting, so error names only that one; mfcu off passes
  // "", which set skips.
  if (!set(settings, VHDL_INPUT_VERSION, options.vhdl_version, error) ||
      !set(settings, VERILOG_INPUT_VERSION, options.verilog_version, error) ||
      !set(settings, MESSAGE_LEVEL, options.message_level, error) ||
      !set(settings, COMPILATION_UNIT_MODE, options.mfcu ? "MFCU" : "", error))
    return false;
  for (const std::string& macro : options.macros)
    if (!set(settings, VERILOG_MACRO_DEFINITIONS, macro, error)) return false;
  HDB_SECTION* synthesis = m_namespace.create_section(HDB_SECTION_SYNTHESIS_SETTINGS, "");
  if (!set(synthesis, LIBRARY_SEARCH_ORDER, options.search_order, error)) return false;
  // The design model shows state machines: they are extracted for it.
  const bool state_machines = options.state_machines || !options.udm.empty();
  // Without either request the setting is left unassigned rather than set off.
  if (state_machines && !set(synthesis, ONE_HOT_STATE_MACHINES, "on", error)) return false;

  // An unknown device fails before any source file is created.
  if (!options.device.empty()) {
    const DEV_PART_ENUM part = DEV_PART_MANAGER::find_part(options.device);
    if (part == DEV_PART_INVALID) {
      *error = "unknown device '" + options.device + "'";
      return false;
    }
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(part);
  }
  // Include folders become the project library paths and search folders the user library paths,
  // each as one ";"-joined string.
  gen_set_project_library_paths(joined(options.include_dirs));
  gen_set_user_library_paths(joined(options.search_dirs));

  m_namespace.reserve_source_files(options.files.size());
  m_files.reserve(options.files.size());
  // m_files keeps the order of options.files, and a file with no library keeps the host's default.
  for (const CLI_FILE& given : options.files) {
    HDB_SOURCE_FILE* file =
        m_namespace.create_source_file(given.path, HDB_SOURCE_FILE::path_to_file_type(given.path));
    if (!given.library.empty()) file->set_library(given.library);
    m_files.push_back(file);
  }

  // The model gets the address of the member m_namespace; the destructor body closes the project
  // before that member is destroyed.
  m_namespace.set_root(std::make_unique<HDB_INSTANCE_NAME>(nullptr, options.top));
  KHD_PROJECT* project = KHD_ROOT::get()->open_project(kProjectName);
  project->get_snapshot()->get_models()->add_model("names", std::make_unique<HDB_MODEL>(&m_namespace));
  SOURCE_FILE_ORDERED_LIST::create_instance();
  return true;
}
