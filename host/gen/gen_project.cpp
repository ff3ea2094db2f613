/*
 * Answers where the project, its database, the installation and its libraries lie, and rewrites
 * paths relative to the project directory, which is the working directory. Library search paths
 * are two process-wide texts. A library type finds its directory below the installation directory
 * by a table scan. Relative-path requests try a cheap textual check first and build the full path
 * only when it fails.
 */
#include "host/gen/gen_project.h"

#include <array>
#include <string_view>

#include "host/cfg/cfg.h"
#include "host/osi/osi_file.h"

namespace {

struct LIBRARY_PATHS {
  std::string project;
  std::string user;
};

LIBRARY_PATHS& library_paths() {
  static LIBRARY_PATHS paths;
  return paths;
}

struct LIBRARY_DIR {
  int type;
  const char* directory;  // below the installation directory
};

constexpr std::array<LIBRARY_DIR, 21> kLibraryDirs = {{
    {GEN_LIB_PRIMITIVES, "libraries/primitives"},
    {GEN_LIB_VHDL_STANDARD, "vhdl_libraries"},
    {GEN_LIB_IP_CORES, "libraries/ip"},
    {GEN_LIB_ARITHMETIC, "libraries/ip/arithmetic"},
    {GEN_LIB_MEMORY, "libraries/ip/memory"},
    {GEN_LIB_IO, "libraries/ip/io"},
    {GEN_LIB_CLOCKING, "libraries/ip/clocking"},
    {GEN_LIB_DSP, "libraries/ip/dsp"},
    {GEN_LIB_TRANSCEIVER, "libraries/ip/transceiver"},
    {GEN_LIB_INTERFACE, "libraries/ip/interface"},
    {GEN_LIB_BRIDGE, "libraries/ip/bridge"},
    {GEN_LIB_DEBUG, "libraries/ip/debug"},
    {GEN_LIB_SECURITY, "libraries/ip/security"},
    {GEN_LIB_VIDEO, "libraries/ip/video"},
    {GEN_LIB_NETWORK, "libraries/ip/network"},
    {GEN_LIB_STORAGE, "libraries/ip/storage"},
    {GEN_LIB_MISC, "libraries/ip/misc"},
    {GEN_LIB_SIMULATION, "libraries/simulation"},
    {GEN_LIB_LEGACY, "libraries/legacy"},
    {GEN_LIB_PARTNER, "libraries/partner"},
    {GEN_LIB_PLATFORM, "libraries/platform"},
}};

}  // namespace

std::string gen_get_project_dir_path() {
  char buffer[4096];
  // Falls back to "." when the working directory cannot be read, so paths built from it stay
  // relative.
  return osi_getcwd(buffer, int(sizeof buffer)) ? std::string(buffer) : std::string(".");
}

std::string gen_get_db_dir_path_string() { return gen_get_project_dir_path() + "/db"; }

FIO_PATH gen_get_db_dir_full_name() { return FIO_PATH(gen_get_db_dir_path_string()); }

FIO_PATH gen_get_project_gigacells_dir_path() { return FIO_PATH(gen_get_project_dir_path() + "/gigacells/"); }

std::string gen_get_project_library_paths() { return library_paths().project; }
std::string gen_get_user_library_paths() { return library_paths().user; }
void gen_set_project_library_paths(const std::string& paths) { library_paths().project = paths; }
void gen_set_user_library_paths(const std::string& paths) { library_paths().user = paths; }

std::string gen_get_install_dir_path() { return cfg_get_string_value("kovane_install_dir", KOVANE_HOST_INSTALL_DIR); }

std::string gen_get_library_path(int type) {
  for (const LIBRARY_DIR& entry : kLibraryDirs)
    if (entry.type == type) return gen_get_install_dir_path() + "/" + entry.directory;
  // A type not in the table gives empty text rather than a path.
  return {};
}

namespace {

// A relative path without empty, "." or ".." parts names the same file below
// the project directory as it stands: it needs no working directory.
bool is_plain_relative(std::string_view path) {
  // Rooted paths, drive-letter paths and empty text take the full-path route instead.
  if (path.empty() || path[0] == '/' || (path.size() >= 2 && path[1] == ':')) return false;
  // One pass over the text: it is read for every file a compilation analyses.
  size_t part = 0;  // where the current part starts
  for (size_t at = 0; at <= path.size(); ++at) {
    // A virtual '/' after the last character closes the final part, so "a/b" checks "a" then "b",
    // and "a/" fails on its empty last part.
    const char c = at < path.size() ? path[at] : '/';
    if (c == '\\') return false;
    if (c != '/') continue;
    const std::string_view name = path.substr(part, at - part);
    if (name.empty() || name == "." || name == "..") return false;
    part = at + 1;
  }
  return true;
}

}  // namespace

std::string_view gen_path_below_project_dir(std::string_view full, std::string_view project) {
  // A root project becomes empty, so "/x" yields "x". Otherwise "/proj/src/a.v" under "/proj"
  // yields "src/a.v", while "/proj" itself or "/projx/a" yields empty.
  if (project == "/") project = {};
  if (full.size() > project.size() + 1 && full.substr(0, project.size()) == project && full[project.size()] == '/')
    return full.substr(project.size() + 1);
  return {};
}

namespace {

// The answer for a path that is not plain relative: its full form is taken
// from the project directory, and the part below that is the answer.
std::string relative_from_full_path(std::string_view path) {
  const std::string project = gen_get_project_dir_path();
  std::string full;
  // Joining onto the project directory folds "..": "../proj/a.v" under "/proj" becomes "/proj/a.v"
  // and so gives "a.v".
  fio_full_path(path, project, full);
  const std::string_view below = gen_path_below_project_dir(full, project);
  // A path outside the project comes back as given, not in its full form.
  return below.empty() ? std::string(path) : std::string(below);
}

}  // namespace

std::string gen_get_relative_path_if_starts_with_project_dir(const std::string& path) {
  return is_plain_relative(path) ? path : relative_from_full_path(path);
}

const char* gen_relative_path_if_starts_with_project_dir(const char* path, std::string& storage) {
  // A plain relative path comes back as the same pointer; otherwise the result lives in storage
  // and stays valid only until the caller changes it.
  if (is_plain_relative(path)) return path;
  storage = relative_from_full_path(path);
  return storage.c_str();
}
