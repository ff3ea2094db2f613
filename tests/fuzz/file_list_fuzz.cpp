// Fuzz entry point of the -f file-list reader: any bytes, read as a list
// that the command line names beside a file, with a fixed small environment
// and a fixed set of lists it may name through $L (one names the input
// again), must give arguments or a reason, never a crash, a hang or a list
// read past its limits.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/kovane_hdl/cli_file_list.h"

namespace {

// The folder of the lists, made once and removed at exit (its name has no
// destructor to run before that); the input is written to input.f.
char g_folder[] = "/tmp/file_list_fuzz_XXXXXX";

const std::string& folder() {
  static const std::string path = [] {
    if (!mkdtemp(g_folder)) std::abort();
    const std::string made = g_folder;
    // The lists name each other through $L, the folder: the working
    // directory stays libFuzzer's, whose corpus paths are relative to it.
    const char* lists[][2] = {{"a.f", "a.v -v lib.v +incdir+$D\n-f $L/b.f"},
                              {"b.f", "// nested\n${L}/b.vhd /* c */ -f ${L}/input.f"},
                              {"empty.f", ""}};
    for (const auto& list : lists) std::ofstream(made + "/" + list[0]) << list[1];
    clearenv();
    setenv("D", "inc", 1);
    setenv("L", made.c_str(), 1);
    std::atexit([] { std::filesystem::remove_all(g_folder); });
    return made;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = folder();
  std::ofstream(dir + "/input.f", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                           std::streamsize(size));
  const std::string input = dir + "/input.f";
  const char* argv[] = {"kovane_hdl", "top.v", "-f", input.c_str(), "--", "-f"};
  std::vector<CLI_ARGUMENT> arguments;
  std::string error;
  if (cli_expand_file_lists(int(std::size(argv)), argv, &arguments, &error) == CLI_FILE_LISTS::EXPANDED) {
    std::vector<CLI_FILE> files;
    for (const CLI_ARGUMENT& argument : arguments) files.push_back({argument.text, {}, argument.origin});
    cli_missing_listed_files(files);
  }
  return 0;
}
