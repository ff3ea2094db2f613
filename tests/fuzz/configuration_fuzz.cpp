// Fuzz entry point of the configuration reader: any bytes, read as the
// configuration file, must give the keys' values or the callers' defaults,
// never a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/cfg/cfg.h"

namespace {

// The file's folder, made once and removed at exit (its name has no
// destructor to run before that).
char g_folder[] = "/tmp/configuration_fuzz_XXXXXX";

const std::string& file() {
  static const std::string path = [] {
    if (!mkdtemp(g_folder)) std::abort();
    const std::string made = std::string(g_folder) + "/kovane.ini";
    setenv("KOVANE_INI", made.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(g_folder); });
    return made;
  }();
  return path;
}

}  // namespace

// The reader names each malformed line on standard error: libFuzzer keeps
// its own output and the sanitizers' reports when it closes it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static char quiet[] = "-close_fd_mask=2";
  arguments.insert(arguments.begin() + 1, quiet);
  arguments.push_back(nullptr);
  *argc = int(arguments.size() - 1);
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(file(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  std::streamsize(size));
  cfg_reset();
  for (const char* key : {"zelt2_engine_timeout", "ZELT2_Min_Ram_Size", "flat_mif_directory", ""}) {
    cfg_is_on(key, true);
    cfg_get_int_value(key, 7);
    cfg_get_string_value(key, "default");
  }
  cfg_set_value("zelt2_engine_timeout", "5");
  cfg_get_int_value("zelt2_engine_timeout", 0);
  return 0;
}
