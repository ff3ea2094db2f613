// Where the project and the installation keep their files: the project
// directory (the working directory: the host runs in its project), its
// database and gigacell directories, the project's and the user's library
// search paths, and the installation's library directories.
#pragma once

#include <string>
#include <string_view>

#include "host/fio/fio_path.h"

// The installation's library directories.
enum GEN_LIBRARY_TYPE : int {
  GEN_LIB_PRIMITIVES = 1,
  GEN_LIB_VHDL_STANDARD = 2,  // one directory per library, versions below it
  GEN_LIB_IP_CORES = 3,
  GEN_LIB_ARITHMETIC = 4,
  GEN_LIB_MEMORY = 5,
  GEN_LIB_IO = 6,
  GEN_LIB_CLOCKING = 7,
  GEN_LIB_DSP = 8,
  GEN_LIB_TRANSCEIVER = 9,
  GEN_LIB_INTERFACE = 10,
  GEN_LIB_BRIDGE = 11,
  GEN_LIB_DEBUG = 12,
  GEN_LIB_SECURITY = 13,
  GEN_LIB_VIDEO = 14,
  GEN_LIB_NETWORK = 15,
  GEN_LIB_STORAGE = 16,
  GEN_LIB_MISC = 17,
  GEN_LIB_SIMULATION = 18,
  GEN_LIB_LEGACY = 27,
  GEN_LIB_PARTNER = 28,
  GEN_LIB_PLATFORM = 29,
};

// The project directory, '/' separators, no final '/'.
std::string gen_get_project_dir_path();
// The project's database directory.
std::string gen_get_db_dir_path_string();
// The same, as a path ("<project>/db"): its base name names the database.
FIO_PATH gen_get_db_dir_full_name();
FIO_PATH gen_get_project_gigacells_dir_path();

// Library search paths: directories separated by ';', possibly empty. The
// project's come from its settings, the user's from the tool's options.
std::string gen_get_project_library_paths();
std::string gen_get_user_library_paths();
void gen_set_project_library_paths(const std::string& paths);
void gen_set_user_library_paths(const std::string& paths);

// The installation directory ("kovane_install_dir" of the configuration, or
// where the host was built) and its library directory of a type; empty for
// a type the installation does not have.
std::string gen_get_install_dir_path();
std::string gen_get_library_path(int type);

// The path relative to the project directory when it lies below it; any
// other path unchanged.
std::string gen_get_relative_path_if_starts_with_project_dir(const std::string& path);
// The same without a copy for a path that is already so (most are): the
// path's own text, else the answer written into storage.
const char* gen_relative_path_if_starts_with_project_dir(const char* path, std::string& storage);
// The part of a full path below the project directory `project` (as
// gen_get_project_dir_path gives it), a suffix of the path's text; empty
// when the path does not lie below it.
std::string_view gen_path_below_project_dir(std::string_view full, std::string_view project);
