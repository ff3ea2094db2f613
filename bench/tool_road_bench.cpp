// The whole road at engine speed: the command-line host elaborating and
// converting generated processor designs, each run a child process, beside
// the elaboration engine replaying the very script the kit ran (kept through
// KOVANE_ENGINE_FILES). The tool's time includes the engine it runs, so the
// ratios say what the kit, the conversions and the output add to it.
//
// Cases: a Verilog system of processor cores, `--gates` and `--elaborate`
// against Yosys replaying the kept script (goals: at most 1.2 and 1.1 times
// its processor time, 1.5 times its peak memory for `--gates`); a
// SystemVerilog system of cores written with packages, structs and
// enumerations, `--elaborate` against the replayed script (goal: at most 1.2
// times); a VHDL system of processor cores, `--gates` peak memory of the tool
// itself, without the engines it ran (goal: at most 100 MB), and `--udm`
// against `--elaborate` (goal: at most 1.3 times).
//
// Runs are paired (the two back to back, in alternating order) and a case
// reports the median of the pairs' ratios: a shared machine's speed drifts
// far more between cases than within a pair. Times are processor times; the
// wall-clock ratio is reported beside them, as the tool's engine loads while
// the tool analyses (time the processor times add up but a user does not
// wait for).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "child_runs.h"
#include "processor_core.h"

namespace {

namespace fs = std::filesystem;
using child_runs::RUN;
using child_runs::run_child;

constexpr unsigned kCores = 12;
constexpr int kPairs = 5;

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The top over the cores (modules <core>N), after the cores' text.
std::string system(const std::string& top, std::string text, const std::string& core) {
  text += "module " + top + " (input clk, input rst, input [31:0] instr, input [31:0] load, output [31:0] result, "
          "output busy);\n";
  std::string results = "32'd0", busy = "1'b0";
  for (unsigned n = 0; n < kCores; ++n) {
    const std::string id = std::to_string(n);
    text += "  wire [31:0] r" + id + ", a" + id + ";\n  wire b" + id + ";\n  " + core + id + " u" + id +
            " (.clk(clk), .rst(rst), .instr(instr ^ 32'd" + id + "), .load(load), .result(r" + id + "), .address(a" +
            id + "), .busy(b" + id + "));\n";
    results += " ^ r" + id + " ^ a" + id;
    busy += " | b" + id;
  }
  return text + "  assign result = " + results + ";\n  assign busy = " + busy + ";\nendmodule\n";
}

std::string verilog_system() {
  std::string cores;
  for (unsigned n = 0; n < kCores; ++n) cores += verilog_core(n);
  return system("vsoc", cores, "core_");
}

std::string sv_system() {
  std::string cores = sv_core_package();
  for (unsigned n = 0; n < kCores; ++n) cores += sv_core(n);
  return system("svsoc", cores, "sv_core_");
}

std::string vhdl_system() {
  std::string text = "library ieee;\nuse ieee.std_logic_1164.all;\nentity hsoc is\n"
                     "  port (clk, rst : in std_logic; instr, load : in std_logic_vector(31 downto 0);\n"
                     "        result : out std_logic_vector(31 downto 0); busy : out std_logic);\nend entity;\n"
                     "architecture rtl of hsoc is\n  type words_t is array (0 to " +
                     std::to_string(2 * kCores - 1) + ") of std_logic_vector(31 downto 0);\n  signal words : words_t;\n" +
                     "  signal busys : std_logic_vector(" + std::to_string(kCores - 1) + " downto 0);\nbegin\n";
  for (unsigned n = 0; n < kCores; ++n) {
    const std::string id = std::to_string(n);
    text += "  u" + id + " : entity work.vcore generic map (ID => " + id +
            ")\n    port map (clk => clk, rst => rst, instr => instr, load => load, result => words(" +
            std::to_string(2 * n) + "), address => words(" + std::to_string(2 * n + 1) + "), busy => busys(" + id +
            "));\n";
  }
  text += "  process (words) variable x : std_logic_vector(31 downto 0); begin\n    x := (others => '0');\n"
          "    for k in words'range loop x := x xor words(k); end loop;\n    result <= x;\n  end process;\n"
          "  busy <= '0' when busys = (busys'range => '0') else '1';\nend architecture;\n";
  return text;
}

// The generated designs, written once.
const fs::path& root() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "zelt2-road-XXXXXX").string();
    const fs::path made = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path("zelt2-road");
    write_file(made / "vsoc.v", verilog_system());
    write_file(made / "svsoc.sv", sv_system());
    write_file(made / "vcore.vhd", vhdl_core());
    write_file(made / "hsoc.vhd", vhdl_system());
    return made;
  }();
  return dir;
}

std::vector<std::string> tool(const std::string& top, const std::vector<std::string>& mode) {
  std::vector<std::string> args{KOVANE_HDL_PATH, "--top", top};
  args.insert(args.end(), mode.begin(), mode.end());
  if (top == "vsoc") args.push_back("vsoc.v");
  else if (top == "svsoc") args.push_back("svsoc.sv");
  else args.insert(args.end(), {"vcore.vhd", "hsoc.vhd"});
  return args;
}

// The folder the kit kept for the engine's run of the mode: its script and
// inputs, replayed as they are.
fs::path kept_engine_run(const std::string& top, const std::vector<std::string>& mode) {
  const fs::path kept = root() / ("engine_" + top);
  fs::remove_all(kept);
  fs::create_directories(kept);
  setenv("KOVANE_ENGINE_FILES", kept.c_str(), 1);
  run_child(root(), tool(top, mode));
  unsetenv("KOVANE_ENGINE_FILES");
  for (const auto& entry : fs::directory_iterator(kept))
    if (fs::exists(entry.path() / "run.ys")) return entry.path();
  return {};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::map<std::string, double>& ratios() {
  static std::map<std::string, double> r;
  return r;
}

// Pairs of a and b; counters: each side's median time and peak, and the
// median ratios of time and peak.
void pairs(benchmark::State& state, const std::string& name, const fs::path& a_dir, const std::vector<std::string>& a,
           const fs::path& b_dir, const std::vector<std::string>& b) {
  std::vector<double> a_s, a_own_s, b_s, a_mb, b_mb, time_ratios, memory_ratios, wall_ratios;
  for (auto _ : state) {
    for (int pair = 0; pair < kPairs; ++pair) {
      RUN first, second;
      if (pair % 2) second = run_child(b_dir, b);
      first = run_child(a_dir, a, /*own_peak=*/true);
      if (!(pair % 2)) second = run_child(b_dir, b);
      if (!first.ok || !second.ok) return state.SkipWithError("a run failed");
      a_s.push_back(first.seconds);
      a_own_s.push_back(first.own_seconds);
      b_s.push_back(second.seconds);
      a_mb.push_back(first.peak_mb);
      b_mb.push_back(second.peak_mb);
      time_ratios.push_back(first.seconds / second.seconds);
      memory_ratios.push_back(first.peak_mb / second.peak_mb);
      wall_ratios.push_back(first.wall_seconds / second.wall_seconds);
    }
    state.SetIterationTime(median(a_s));
  }
  state.counters["tool_s"] = median(a_s);
  state.counters["tool_own_s"] = median(a_own_s);  // without the engines it ran
  state.counters["other_s"] = median(b_s);
  state.counters["tool_mb"] = median(a_mb);
  state.counters["other_mb"] = median(b_mb);
  state.counters["time_ratio"] = ratios()[name + " time"] = median(time_ratios);
  state.counters["memory_ratio"] = ratios()[name + " memory"] = median(memory_ratios);
  state.counters["wall_ratio"] = ratios()[name + " wall clock"] = median(wall_ratios);
}

void BM_VerilogAgainstEngine(benchmark::State& state, const char* name, const char* top,
                             std::vector<std::string> mode) {
  if (!child_runs::installed("yosys")) return state.SkipWithError("yosys is not installed");
  const fs::path engine = kept_engine_run(top, mode);
  if (engine.empty()) return state.SkipWithError("the kit kept no engine run");
  pairs(state, name, root(), tool(top, mode), engine, {"yosys", "-q", "-s", "run.ys"});
}

void BM_VhdlGatesPeak(benchmark::State& state) {
  if (!child_runs::installed(ZELT2_GHDL)) return state.SkipWithError("the project's GHDL is not built");
  std::vector<double> own_peaks, peaks, seconds;
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      const RUN r =
          run_child(root(), tool("hsoc", {"--vhdl-version", "2008", "--gates", "hsoc_gates.json"}), /*own_peak=*/true);
      if (!r.ok) return state.SkipWithError("the run failed");
      own_peaks.push_back(r.own_peak_mb);
      peaks.push_back(r.peak_mb);
      seconds.push_back(r.seconds);
    }
    state.SetIterationTime(median(seconds));
  }
  state.counters["tool_mb"] = ratios()["VHDL --gates tool's own peak MB"] = median(own_peaks);
  state.counters["with_engines_mb"] = median(peaks);
}

void BM_VhdlUdmOverElaborate(benchmark::State& state) {
  if (!child_runs::installed(ZELT2_GHDL)) return state.SkipWithError("the project's GHDL is not built");
  pairs(state, "VHDL --udm over --elaborate", root(),
        tool("hsoc", {"--vhdl-version", "2008", "--udm", "hsoc_udm.json"}), root(),
        tool("hsoc", {"--vhdl-version", "2008", "--elaborate"}));
}

BENCHMARK_CAPTURE(BM_VerilogAgainstEngine, gates, "Verilog --gates over the engine", "vsoc",
                  {"--gates", "vsoc_gates.json"})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VerilogAgainstEngine, elaborate, "Verilog --elaborate over the engine", "vsoc", {"--elaborate"})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VerilogAgainstEngine, sv_elaborate, "SystemVerilog --elaborate over the engine", "svsoc",
                  {"--elaborate"})
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VhdlGatesPeak)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VhdlUdmOverElaborate)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nGoals: Verilog --gates time <= 1.2, memory <= 1.5; --elaborate time <= 1.1; SystemVerilog "
              "--elaborate time <= 1.2; VHDL --gates tool's own peak <= 100 MB; --udm over --elaborate <= 1.3\n");
  for (const auto& [what, value] : ratios()) std::printf("  %-45s %.2f\n", what.c_str(), value);
  fs::remove_all(root());
  return 0;
}
