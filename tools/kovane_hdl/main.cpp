// kovane_hdl: a small command-line host for the HDL front end. It builds a
// project from its arguments, has the library analyse it, and prints the
// host's messages and, on request, the registered design units, side outputs
// and the netlists of the elaborated top.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "cli_elaborate.h"
#include "cli_file_list.h"
#include "cli_heap.h"
#include "cli_netlists.h"
#include "cli_options.h"
#include "cli_out_of_memory.h"
#include "cli_output_clashes.h"
#include "cli_project.h"
#include "cli_report.h"
#include "cli_side_outputs.h"
#include "cli_signals.h"
#include "host/basex/basex_analyzer.h"
#include "host/cfg/cfg.h"
#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_source_file.h"
#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_report.h"
#include "host/osi/osi_file.h"
#include "analysis/zelt2_analyzer.h"
#include "analysis/zelt2_heap.h"
#include "elaboration/zelt2_engine_ahead.h"

namespace {

constexpr int kExitSucceeded = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;

int bad_arguments(const std::string& reason) {
  std::fprintf(stderr, "kovane_hdl: %s\n%s\n", reason.c_str(), kCliUsage);
  return kExitBadArguments;
}

// Whether a registered unit is the requested top: VHDL names are registered
// in lower case and match in any case.
bool is_registered(const std::list<HDB_ENTITY*>& units, const std::string& top) {
  for (const HDB_ENTITY* unit : units) {
    const std::string& name = unit->get_name();
    if (name == top) return true;
    if (unit->get_type() == HDB_DESIGN_UNIT::VHDL_UNIT && name.size() == top.size() &&
        std::equal(name.begin(), name.end(), top.begin(),
                   [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); }))
      return true;
  }
  return false;
}

// Every output file is closed and every line printed by now: the process
// ends without taking its design apart piece by piece, which costs as much as
// a pass over the design. The library still frees all when a host asks it to.
[[noreturn]] void end_process(int code) {
  zelt2_end_elaboration_engine_ahead();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

bool is_vhdl(const CLI_FILE& file) {
  return HDB_SOURCE_FILE::path_to_file_type(file.path) == HDB_SOURCE_FILE::VHDL_FILE;
}

bool is_verilog(const CLI_FILE& file) {
  const HDB_SOURCE_FILE::TYPE type = HDB_SOURCE_FILE::path_to_file_type(file.path);
  return type == HDB_SOURCE_FILE::VERILOG_FILE || type == HDB_SOURCE_FILE::SYSTEMVERILOG_FILE;
}

// Sets the heap up for a large run, by the size of the files named and their
// language; the library's stores then share the heap's huge pages. It comes
// before the project is built: the records of thousands of files would
// otherwise take small pages, one fault per 4 KiB. The paths are read in
// place, by their positions in the list.
void prepare_heap(const std::vector<CLI_FILE>& files) {
  std::vector<unsigned> verilog;
  std::vector<unsigned> vhdl;
  verilog.reserve(files.size());
  vhdl.reserve(files.size());
  for (unsigned i = 0; i < files.size(); ++i) (is_vhdl(files[i]) ? vhdl : verilog).push_back(i);
  const auto bytes_of = [&files](const std::vector<unsigned>& positions) {
    return cli_source_bytes(positions.size(),
                            [&](size_t i) -> const std::string& { return files[positions[i]].path; });
  };
  const size_t verilog_bytes = bytes_of(verilog);
  const size_t vhdl_bytes = bytes_of(vhdl);
  const size_t filled = cli_filled_heap_bytes(verilog_bytes, verilog.size(), vhdl_bytes);
  const CLI_HEAP heap = cli_prepare_heap(verilog_bytes + vhdl_bytes, filled);
  zelt2_set_heap_in_huge_pages(heap.advised > 0);
}

int analyse(const CLI_OPTIONS& options) {
  // The Verilog engine loads while the project is set up and its files are
  // analysed. (A run that stops on a bad argument ends it on its way out.)
  const bool engine_runs = options.elaborate && !options.quick_elab;
  if (engine_runs && std::any_of(options.files.begin(), options.files.end(), is_verilog))
    zelt2_start_elaboration_engine_ahead();
  prepare_heap(options.files);
  CLI_PROJECT project;
  std::string error;
  if (!project.configure(options, &error)) return bad_arguments(error);

  std::list<HDB_ENTITY*> units;
  std::vector<new_verific::ZELT2_PACKAGE_UNIT> packages;  // the host registers none
  BASEX_ANALYZE_INFO info;
  info.m_entities = &units;
  const MSG_REPORT* report = msg_get_default_report();
  bool analysed = false;
  size_t analysis_errors = 0;
  size_t analysis_warnings = 0;
  CLI_ELABORATION elaboration;
  size_t elaboration_errors = 0;
  size_t elaboration_warnings = 0;
  bool side_outputs = false;
  std::vector<std::string> side_output_lines;
  bool top_missing = false;
  try {
    new_verific::ZELT2_ANALYZER analyzer(options.quick_elab);
    analysed = analyzer.auto_discover_and_analyze_files(&info, project.name_space(), project.files(),
                                                         options.top.empty() ? nullptr : options.top.c_str());
    packages = new_verific::zelt2_vhdl_packages(options.list_units);
    analysis_errors = report->count(MSG_POST_TYPE_ERROR);
    analysis_warnings = report->count(MSG_POST_TYPE_WARNING);
    top_missing = !options.top.empty() && !is_registered(units, options.top);
    if (analysed && !top_missing && options.elaborate)
      elaboration = elaborate_top(options, project.name_space(), units, &analyzer);
    elaboration_errors = report->count(MSG_POST_TYPE_ERROR) - analysis_errors;
    elaboration_warnings = report->count(MSG_POST_TYPE_WARNING) - analysis_warnings;
    // After elaboration: partition stubs are written from the elaborated design.
    side_outputs = write_side_outputs(options, project, units, elaboration, &side_output_lines);
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& internal) {
    std::fprintf(stderr, "%s\n", internal.text().c_str());
  }
  if (options.list_units) print_units(units, packages);
  for (const std::string& line : elaboration.lines) std::printf("%s\n", line.c_str());
  for (const std::string& line : side_output_lines) std::printf("%s\n", line.c_str());
  // A top that nothing defines leaves nothing to elaborate: the run fails.
  if (top_missing) std::printf("Error: no file defines the top-level unit '%s'\n", options.top.c_str());
  analysis_errors += top_missing ? 1 : 0;
  // An error the library posts without failing a file (a bad macro definition,
  // a missing standard library file) still fails the run.
  bool succeeded = analysed && analysis_errors == 0;
  std::printf("Analysis %s: %zu design units, %zu errors, %zu warnings\n", succeeded ? "succeeded" : "failed",
              units.size() + packages.size(), analysis_errors, analysis_warnings);
  if (options.elaborate && analysed && !top_missing) {
    // Likewise an error posted during a request that answered true.
    elaboration.succeeded = elaboration.succeeded && elaboration_errors == 0;
    succeeded = succeeded && elaboration.succeeded;
    for (const std::string& line : elaboration.black_boxes) std::printf("%s\n", line.c_str());
    std::printf("Elaboration %s: %zu netlists, %zu errors, %zu warnings\n",
                elaboration.succeeded ? "succeeded" : "failed", elaboration.netlists, elaboration_errors,
                elaboration_warnings);
  }
  const bool elaboration_ok = !options.elaborate || (elaboration.succeeded && elaboration.outputs_written);
  // An error posted by a side output (a stub of a path no instance has) fails
  // the run as well.
  const bool no_errors = report->count(MSG_POST_TYPE_ERROR) == 0;
  end_process(succeeded && side_outputs && elaboration_ok && no_errors ? kExitSucceeded : kExitFailed);
}

}  // namespace

int main(int argc, char** argv) {
  cli_install_out_of_memory_cleanup();
  CLI_OPTIONS options;
  std::string error;
  std::vector<CLI_ARGUMENT> arguments;
  const CLI_FILE_LISTS lists = cli_expand_file_lists(argc, argv, &arguments, &error);
  if (lists == CLI_FILE_LISTS::MISUSED) return bad_arguments(error);
  if (lists != CLI_FILE_LISTS::EXPANDED) {
    std::fprintf(stderr, "kovane_hdl: %s\n", error.c_str());
    return kExitFailed;
  }
  if (!parse_cli_options(arguments, &options, &error)) return bad_arguments(error);
  // A list names the files of a design: one that is not there stops the run.
  const std::vector<std::string> missing = cli_missing_listed_files(options.files);
  for (const std::string& line : missing) std::fprintf(stderr, "kovane_hdl: %s\n", line.c_str());
  if (!missing.empty()) return kExitFailed;
  if (options.help) {
    std::printf("%s\n\n%s", kCliUsage, kCliHelp);
    return kExitSucceeded;
  }
  if (options.version) {
    std::printf("kovane_hdl 0.1\n");
    return kExitSucceeded;
  }
  // Nothing is written over before anything runs: no input, no other output.
  // The configuration file is read first, so it is known as an input.
  cfg_read_file();
  cli_take_standard_output_aliases(&options);
  if (!cli_check_output_clashes(options, &error)) return bad_arguments(error);
  if (options.gates == kCliStandardOutput || options.udm == kCliStandardOutput ||
      options.udm_from_gates == kCliStandardOutput)
    cli_reserve_standard_output_for_json();
  if (options.list_messages) print_message_catalogue();
  if (options.files.empty()) return options.list_messages ? kExitSucceeded : bad_arguments("no input files");
  cli_install_signal_cleanup();
  // Each message shows as it is posted: a long analysis is not silent.
  msg_get_default_report()->set_echo_stream(stdout);
  msg_get_default_report()->set_echo_format(cli_message_line);
  // The run reads only the counts: a design of thousands of notes holds none.
  msg_get_default_report()->set_keep_log(false);
  // The run never changes directory: the host reads it once.
  const OSI_WORKING_DIRECTORY_HOLD working_directory;
  return analyse(options);
}
