// VHDL and mixed-language elaboration through the kit against the engines
// alone, on a generated processor-sized design: four pipelined cores
// (register file, ALU with adders, comparators, shifts and a multiplier,
// decoder, an enumerated state machine) under one top. Three cases: a VHDL
// top over VHDL cores, a Verilog top over VHDL cores (four generic values),
// a VHDL top over Verilog cores.
// Goal: the kit's elaboration takes at most 1.3 times the CPU time of the
// engines alone (the VHDL engine's analysis and synthesis, the Verilog
// engine's read and flow) running the same commands on the same inputs.
// The engines' commands are recorded on a first run through small wrapper
// scripts, then replayed as they were; times are CPU times of this process
// and of its finished children, so the machine's load counts little.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "verific/containers/Array.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/elaborate/EngineProcess.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"
#include "processor_core.h"

using namespace Verific;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kCores = 4;


const char* const kSocPorts =
    "port (clk, rst : in std_logic; instr, load : in std_logic_vector(31 downto 0);\n"
    "        result : out std_logic_vector(31 downto 0); busy : out std_logic);\n";

// A VHDL top over the cores: VHDL cores through entity instantiation, or
// Verilog cores through components.
std::string vhdl_top(const std::string& name, bool verilog_cores) {
  std::string text = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nentity " + name +
                     " is\n  " + kSocPorts + "end entity;\narchitecture rtl of " + name + " is\n";
  text += "  type words_t is array (0 to " + std::to_string(2 * kCores - 1) +
          ") of std_logic_vector(31 downto 0);\n  signal words : words_t;\n  signal busys : std_logic_vector(" +
          std::to_string(kCores - 1) + " downto 0);\n  type instrs_t is array (0 to " + std::to_string(kCores - 1) +
          ") of std_logic_vector(31 downto 0);\n  signal instrs : instrs_t;\n";
  for (unsigned n = 0; n < kCores && verilog_cores; ++n) {
    text += "  component core_" + std::to_string(n) +
            "\n    port (clk, rst : in std_logic; instr, load : in std_logic_vector(31 downto 0);\n"
            "          result, address : out std_logic_vector(31 downto 0); busy : out std_logic);\n  end component;\n";
  }
  text += "begin\n";
  for (unsigned n = 0; n < kCores; ++n) {
    const std::string id = std::to_string(n);
    text += "  u" + id + " : " + (verilog_cores ? "core_" + id : "entity work.vcore generic map (ID => " + id + ")") +
            "\n    port map (clk => clk, rst => rst, instr => instrs(" + id + "), load => load,\n              result => words(" +
            std::to_string(2 * n) + "), address => words(" + std::to_string(2 * n + 1) + "), busy => busys(" + id +
            "));\n  instrs(" + id + ") <= instr xor std_logic_vector(to_unsigned(" + id + ", 32));\n";
  }
  text += "  process (words) variable x : std_logic_vector(31 downto 0); begin\n    x := (others => '0');\n"
          "    for k in words'range loop x := x xor words(k); end loop;\n    result <= x;\n  end process;\n";
  text += "  busy <= '0' when busys = (busys'range => '0') else '1';\nend architecture;\n";
  return text;
}

// A Verilog top over the VHDL cores, each with its own generic value.
std::string verilog_top() {
  std::string text =
      "module msoc (input clk, input rst, input [31:0] instr, input [31:0] load, output [31:0] result, output busy);\n";
  std::string results = "0", busy = "1'b0";
  for (unsigned n = 0; n < kCores; ++n) {
    const std::string id = std::to_string(n);
    text += "  wire [31:0] r" + id + ", ad" + id + ";\n  wire b" + id + ";\n";
    text += "  vcore #(.ID(" + id + ")) u" + id + " (.clk(clk), .rst(rst), .instr(instr ^ 32'd" + id +
            "), .load(load), .result(r" + id + "), .address(ad" + id + "), .busy(b" + id + "));\n";
    results += " ^ r" + id + " ^ ad" + id;
    busy += " | b" + id;
  }
  return text + "  assign result = " + results + ";\n  assign busy = " + busy + ";\nendmodule\n";
}

fs::path bench_directory() { return fs::temp_directory_path() / "kovane_vhdl_elaboration_bench"; }

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string standard_root() { return (fs::path(ZELT2_SOURCE_DIR) / "host" / "vhdl_libraries").string(); }

// The design analysed once for every case.
bool analysed() {
  static const bool done = [] {
    MessageHandler::EnableConsoleOutput(0);
    const fs::path sources = bench_directory() / "sources";
    fs::remove_all(bench_directory());
    fs::create_directories(sources);
    std::string verilog;
    for (unsigned n = 0; n < kCores; ++n) verilog += verilog_core(n);
    verilog += verilog_top();
    write_file(sources / "cores.v", verilog);
    write_file(sources / "vcore.vhd", vhdl_core());
    write_file(sources / "tops.vhd", vhdl_top("vsoc", false) + vhdl_top("vmsoc", true));
    bool ok = true;
    for (const auto& [library, name] : {std::pair{"std", "standard"}, {"std", "textio"}, {"ieee", "std_logic_1164"},
                                        {"ieee", "numeric_std"}})
      ok = vhdl_file::AnalyzeSourceFile((standard_root() + "/" + library + "/1993/" + name + ".vhd").c_str(), library,
                                        0) && ok;
    ok = veri_file::AnalyzeSourceFile((sources / "cores.v").string().c_str(), veri_file::VERILOG_2K, "work",
                                      veri_file::SFCU) && ok;
    for (const char* file : {"vcore.vhd", "tops.vhd"})
      ok = vhdl_file::AnalyzeSourceFile((sources / file).string().c_str(), "work", 0) && ok;
    RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
    return ok;
  }();
  return done;
}

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// CPU seconds, user and system, of this process or of its waited-for
// children (and theirs).
double cpu_seconds(int who) {
  rusage usage;
  getrusage(who, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct COMMAND {
  std::string directory;
  std::vector<std::string> argv;
};

// A wrapper that notes its directory and arguments, separated by NULs, then
// runs the engine.
std::string wrapper(const fs::path& directory, const std::string& name, const std::string& engine, const fs::path& log) {
  const fs::path path = directory / ("logged_" + name);
  write_file(path, "#!/bin/sh\nprintf '%s\\0' \"$PWD\" \"$#\" " + engine + " \"$@\" >> '" + log.string() +
                       "'\nexec " + engine + " \"$@\"\n");
  fs::permissions(path, fs::perms::owner_all);
  return path.string();
}

std::vector<COMMAND> read_log(const fs::path& log) {
  std::ifstream in(log, std::ios::binary);
  std::vector<std::string> fields;
  for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
  std::vector<COMMAND> commands;
  for (size_t at = 0; at + 2 < fields.size();) {
    COMMAND command{fields[at], {}};
    const size_t count = std::stoul(fields[at + 1]) + 1;  // the engine and its arguments
    command.argv.assign(fields.begin() + long(at + 2), fields.begin() + long(std::min(fields.size(), at + 2 + count)));
    commands.push_back(std::move(command));
    at += 2 + count;
  }
  return commands;
}

// The engines' commands of one elaboration, run in the kit's kept
// directories with the kit's inputs.
std::vector<COMMAND> record(Array<VeriModule*>& verilog, Array<VhdlPrimaryUnit*>& vhdl, const std::string& name) {
  const fs::path kept = bench_directory() / name;
  fs::remove_all(kept);
  fs::create_directories(kept);
  const fs::path log = kept / "commands.log";
  const std::string ghdl = wrapper(kept, "ghdl", ZELT2_GHDL, log), yosys = wrapper(kept, "yosys", "yosys", log);
  const std::string temporary = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", kept.c_str(), 1);
  RuntimeVariables::Assign("veri_elaboration_keep_files", 1);
  RuntimeVariables::AssignString("vhdl_elaboration_engine", ghdl.c_str());
  RuntimeVariables::AssignString("veri_elaboration_engine", yosys.c_str());
  Libset::Reset();
  std::unique_ptr<Array<Netlist*>> netlists(
      hier_tree::ElaborateFromTops(verilog.Empty() ? nullptr : &verilog, vhdl.Empty() ? nullptr : &vhdl, nullptr, nullptr));
  RuntimeVariables::AssignString("vhdl_elaboration_engine", "");
  RuntimeVariables::AssignString("veri_elaboration_engine", "");
  RuntimeVariables::Assign("veri_elaboration_keep_files", 0);
  if (temporary.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", temporary.c_str(), 1);
  if (!netlists || netlists->Empty()) return {};
  return read_log(log);
}

// Runs the commands as the kit ran them; the analysis starts from an empty
// engine library, as in the kit's fresh directory.
bool replay(const std::vector<COMMAND>& commands) {
  std::set<std::string> cleared;
  for (const COMMAND& command : commands) {
    if (cleared.insert(command.directory).second)
      for (const auto& entry : fs::directory_iterator(command.directory))
        if (entry.path().extension() == ".cf") fs::remove(entry.path());
    bool synthesis = false;
    for (const std::string& arg : command.argv) synthesis |= arg == "--synth";
    const ENGINE_RUN run = RunEngineProcess(command.argv, command.directory, 600, synthesis ? "replayed.v" : "");
    if (run.outcome != ENGINE_RUN::EXITED || run.status != 0) return false;
  }
  return true;
}

void ElaborationAgainstEngines(benchmark::State& state, std::vector<const char*> verilog_tops,
                               std::vector<const char*> vhdl_tops, const char* name) {
  if (!analysed()) {
    state.SkipWithError("analysis failed");
    return;
  }
  Array<VeriModule*> verilog;
  for (const char* top : verilog_tops) verilog.Insert(veri_file::LookupModule(top, "work"));
  Array<VhdlPrimaryUnit*> vhdl;
  for (const char* top : vhdl_tops) vhdl.Insert(vhdl_file::LookupLibrary("work")->LookupPrimaryUnit(top));
  const std::vector<COMMAND> commands = record(verilog, vhdl, name);
  if (commands.empty()) {
    state.SkipWithError("elaboration failed");
    return;
  }
  double kit = 0, kit_own = 0, engines = 0;
  size_t netlist_count = 0, instances = 0;
  for (auto _ : state) {
    Libset::Reset();
    const double self = cpu_seconds(RUSAGE_SELF), children = cpu_seconds(RUSAGE_CHILDREN);
    std::unique_ptr<Array<Netlist*>> netlists(hier_tree::ElaborateFromTops(
        verilog.Empty() ? nullptr : &verilog, vhdl.Empty() ? nullptr : &vhdl, nullptr, nullptr));
    const double own = cpu_seconds(RUSAGE_SELF) - self;
    kit_own += own;
    kit += own + cpu_seconds(RUSAGE_CHILDREN) - children;
    if (!netlists) {
      state.SkipWithError("elaboration failed");
      return;
    }
    netlist_count = netlists->Size();
    instances = 0;
    for (Netlist* netlist : *netlists) instances += netlist->InstanceCount();
    const double before = cpu_seconds(RUSAGE_CHILDREN);
    if (!replay(commands)) {
      state.SkipWithError("an engine command failed on replay");
      return;
    }
    engines += cpu_seconds(RUSAGE_CHILDREN) - before;
  }
  const double runs = double(state.iterations());
  state.counters["kit_cpu_s"] = kit / runs;
  state.counters["kit_own_cpu_s"] = kit_own / runs;
  state.counters["engines_cpu_s"] = engines / runs;
  state.counters["ratio"] = engines > 0 ? kit / engines : 0;
  // The kit's own share: steadier than the ratio on a loaded machine, where
  // the engines' times vary from run to run.
  state.counters["own_share"] = engines > 0 ? kit_own / engines : 0;
  state.counters["engine_runs"] = double(commands.size());
  state.counters["netlists"] = double(netlist_count);
  state.counters["instances"] = double(instances);
  Libset::Reset();
}

BENCHMARK_CAPTURE(ElaborationAgainstEngines, vhdl_over_vhdl, {}, {"vsoc"}, "vhdl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ElaborationAgainstEngines, verilog_over_vhdl, {"msoc"}, {}, "verilog_over_vhdl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ElaborationAgainstEngines, vhdl_over_verilog, {}, {"vmsoc"}, "vhdl_over_verilog")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(bench_directory(), ignored);
  return 0;
}
