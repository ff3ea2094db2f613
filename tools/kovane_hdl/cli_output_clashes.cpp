#include "cli_output_clashes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <vector>

#include "cli_netlists.h"
#include "host/osi/osi_input_files.h"
#include "host/osi/osi_output_file.h"

namespace {

// A file the run reads or writes, with the option or list that named it.
struct NAMED_FILE {
  std::string what;  // "--gates", "the input file"
  std::string path;
  std::string origin;  // "LIST(LINE)" for a file read from a list
  bool standard_output;  // a netlist output to "-"
};

// Where a file is: its device and inode when it exists, else its folder
// with every link resolved, then its name: "lnk/../o.json" is o.json in the
// folder above the one lnk leads to, as the system resolves it.
struct FILE_KEY {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;
  auto operator<=>(const FILE_KEY&) const = default;
};

FILE_KEY key_of(const std::string& path) {
  FILE_KEY key;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    key.exists = true;
    key.device = info.st_dev;
    key.inode = info.st_ino;
    return key;
  }
  namespace fs = std::filesystem;
  std::error_code failed;
  const fs::path named(path);
  const fs::path name = named.filename();
  const fs::path folder = fs::canonical(named.parent_path().empty() ? fs::path(".") : named.parent_path(), failed);
  if (!failed && !name.empty() && name != "." && name != "..") {
    key.path = (folder / name).string();
    return key;
  }
  // A folder that is not there: the output cannot be written anyway.
  key.path = fs::weakly_canonical(fs::absolute(named, failed), failed).string();
  return key;
}

// Standard output sent to /dev/null keeps the tool's text there too.
bool is_standard_output(const std::string& path) {
  struct stat target;
  struct stat output;
  return path != kCliStandardOutput && ::stat(path.c_str(), &target) == 0 &&
         ::fstat(STDOUT_FILENO, &output) == 0 && target.st_dev == output.st_dev && target.st_ino == output.st_ino &&
         !(key_of(path) == key_of("/dev/null"));
}

// The netlist outputs, which write "-" to standard output.
struct JSON_OUTPUT {
  const char* option;
  std::string CLI_OPTIONS::*path;
};
constexpr JSON_OUTPUT kJsonOutputs[] = {
    {"--gates", &CLI_OPTIONS::gates}, {"--udm", &CLI_OPTIONS::udm}, {"--udm-from-gates", &CLI_OPTIONS::udm_from_gates}};

std::string base_name(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Every file the run may write, named as the writers of the side outputs
// name them.
std::vector<NAMED_FILE> outputs_of(const CLI_OPTIONS& options) {
  std::vector<NAMED_FILE> outputs;
  const auto add = [&outputs](const char* option, const std::string& path) {
    if (!path.empty()) outputs.push_back({option, path, {}, false});
  };
  for (const JSON_OUTPUT& output : kJsonOutputs) {
    add(output.option, options.*output.path);
    if (options.*output.path == kCliStandardOutput) outputs.back().standard_output = true;
  }
  add("--port-xml", options.port_xml);
  const std::string dump = options.dump_dir.empty() ? "." : options.dump_dir;
  for (const auto& stub : options.stubs) add("--stub", dump + "/" + osi_file_name_part(stub.first) + "_stub.v");
  if (options.ipxact)
    for (const CLI_FILE& file : options.files) add("--ipxact", base_name(file.path) + ".xml");
  if (options.quick_elab) add("--quick-elab", osi_file_name_part(options.top) + "_tile_ip_instances.json");
  return outputs;
}

std::string named(const NAMED_FILE& file) {
  return file.what + " " + file.path + (file.origin.empty() ? "" : " (" + file.origin + ")");
}

}  // namespace

void cli_take_standard_output_aliases(CLI_OPTIONS* options) {
  for (const JSON_OUTPUT& output : kJsonOutputs)
    if (is_standard_output(options->*output.path)) options->*output.path = kCliStandardOutput;
}

bool cli_check_output_clashes(const CLI_OPTIONS& options, std::string* error) {
  const std::vector<NAMED_FILE> outputs = outputs_of(options);
  const FILE_KEY discarded = key_of("/dev/null");
  std::map<FILE_KEY, const NAMED_FILE*> written;
  const NAMED_FILE* standard_output = nullptr;
  for (const NAMED_FILE& output : outputs) {
    if (output.standard_output && standard_output) {
      *error = standard_output->what + " and " + output.what + " both write to standard output";
      return false;
    }
    if (output.standard_output) {
      standard_output = &output;
      continue;
    }
    const FILE_KEY key = key_of(output.path);
    if (key == discarded) continue;
    const auto [first, added] = written.emplace(key, &output);
    if (added) continue;
    *error = named(*first->second) + " and " + named(output) + " name the same file";
    return false;
  }
  for (const CLI_FILE& input : options.files) {
    const auto found = written.find(key_of(input.path));
    if (found == written.end()) continue;
    *error = named(*found->second) + " would overwrite " + named({"the input file", input.path, input.origin, false});
    return false;
  }
  // The file lists and the configuration file, read by now.
  for (const auto& [key, output] : written) {
    const std::string read_as = osi_input_file_at(output->path);
    if (read_as.empty()) continue;
    *error = named(*output) + " would overwrite " + read_as + ", which the run reads";
    return false;
  }
  return true;
}
