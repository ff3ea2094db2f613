// Whole-tool speed and memory at scale: the command-line host analysing
// generated projects (the fixture designs replicated with renamed units),
// each run a child process timed from start to exit, beside Yosys parsing
// the same Verilog (`read_verilog -sv`) and GHDL analysing the same VHDL
// (`ghdl -a`) when they are installed.
//
// Cases: Verilog of 10k and 300k lines as one file, and 300k and 3M lines as
// one file and as one file per ~200 lines; one file including 4,000 different
// headers and one guarded header 20,000 times; VHDL of 200k lines in about
// 500 files and 2M lines in about 5,000 files. Goals: at least 3M lines per second and 20 times Yosys on
// 300k lines of Verilog; many files within 1.3 times one file; VHDL at least
// twice GHDL; the peak memory the analysis adds at most 4 times the source
// from 10k lines up.
//
// Each run's processor time (user and system), peak resident memory and minor
// page faults come from the child's own accounting (wait4), so other work on
// the machine barely moves them; a case reports the median of its runs. The
// many-files goal is measured in pairs: the one-file and the many-files run
// back to back, in alternating order, and the median of the pairs' ratios,
// since a shared machine's speed drifts between cases run a minute apart far
// more than within a pair. The summary at the end prints the ratios the goals
// name.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "child_runs.h"
#include "scale_sources.h"

namespace {

namespace fs = std::filesystem;
using child_runs::RUN;
using child_runs::installed;
using child_runs::run_child;
using scale_sources::PROJECT;

// ZELT2_SCALE_DIR keeps the generated projects there (for profiling by hand).
const char* kept_root() { return std::getenv("ZELT2_SCALE_DIR"); }

fs::path root() {
  static const fs::path dir = [] {
    if (kept_root()) return fs::path(kept_root());
    std::string pattern = (fs::temp_directory_path() / "zelt2-scale-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()) ? pattern : "zelt2-scale");
  }();
  return dir;
}

struct CASE {
  PROJECT project;
  fs::path dir;
};

// Projects by name, generated on first use.
std::map<std::string, CASE>& cases() {
  static std::map<std::string, CASE> c;
  return c;
}

const CASE& project(const std::string& name) {
  auto found = cases().find(name);
  if (found != cases().end()) return found->second;
  CASE c;
  c.dir = root() / name;
  const size_t lines = std::stoul(name.substr(name.find('_') + 1)) * 1000;
  if (name.rfind("vone_", 0) == 0) c.project = scale_sources::write_verilog(c.dir, lines, true);
  if (name.rfind("vmany_", 0) == 0) c.project = scale_sources::write_verilog(c.dir, lines, false);
  if (name.rfind("vhdl_", 0) == 0) c.project = scale_sources::write_vhdl(c.dir, lines);
  if (name.rfind("inc_", 0) == 0) c.project = scale_sources::write_includes(c.dir, lines / 1000, 20000);
  return cases().emplace(name, std::move(c)).first->second;
}

// ZELT2_SCALE_TOOL runs another build of the command-line host (before and
// after a change).
std::vector<std::string> tool_args(const CASE& c, bool includes) {
  const char* other = std::getenv("ZELT2_SCALE_TOOL");
  std::vector<std::string> args{other ? other : KOVANE_HDL_PATH};
  if (includes) args.insert(args.end(), {"-I", "inc"});
  args.insert(args.end(), c.project.files.begin(), c.project.files.end());
  return args;
}

std::vector<std::string> yosys_args(const CASE& c) {
  std::string script = "read_verilog -sv";
  for (const std::string& file : c.project.files) script += " " + file;
  return {"yosys", "-q", "-p", script};
}

std::vector<std::string> ghdl_args(const CASE& c) {
  // A library left by an earlier run (a kept ZELT2_SCALE_DIR) makes GHDL
  // re-analyse into thousands of known units, many times slower.
  fs::remove_all(c.dir / "ghdl_work");
  fs::create_directories(c.dir / "ghdl_work");
  std::vector<std::string> args{ZELT2_GHDL, "-a", "--workdir=ghdl_work"};
  args.insert(args.end(), c.project.files.begin(), c.project.files.end());
  return args;
}

// Medians by "case/program", for the summary.
struct MEDIAN {
  double seconds = 0;
  double peak_mb = 0;
  size_t lines = 0;
  size_t bytes = 0;
};

std::map<std::string, MEDIAN>& medians() {
  static std::map<std::string, MEDIAN> m;
  return m;
}

// The tool's peak on a tiny project: what the analysis adds is the rest.
double tool_base_mb() {
  static const double base = [] {
    const CASE& c = project("vone_1");
    return run_child(c.dir, tool_args(c, false)).peak_mb;
  }();
  return base;
}

void measure(benchmark::State& state, const std::string& name, const std::string& program,
             std::vector<std::string> (*args_of)(const CASE&)) {
  const CASE& c = project(name);
  const std::vector<std::string> args = args_of(c);
  std::vector<RUN> runs;
  for (auto _ : state) {
    const RUN run = run_child(c.dir, args);
    if (!run.ok && program == "kovane_hdl") state.SkipWithError("the analysis failed");
    state.SetIterationTime(run.seconds);
    runs.push_back(run);
  }
  if (runs.empty()) return;
  auto by = [&](auto field) {
    std::vector<double> v;
    for (const RUN& r : runs) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  MEDIAN m{by(&RUN::seconds), by(&RUN::peak_mb), c.project.lines, c.project.bytes};
  medians()[name + "/" + program] = m;
  state.counters["lines"] = double(m.lines);
  state.counters["median_s"] = m.seconds;
  state.counters["lines_per_s"] = double(m.lines) / m.seconds;
  state.counters["peak_MB"] = m.peak_mb;
  state.counters["minor_faults"] = by(&RUN::minor_faults);
  if (program == "kovane_hdl")
    state.counters["added_over_source"] = (m.peak_mb - tool_base_mb()) * 1024 * 1024 / double(m.bytes);
}

std::vector<std::string> plain_tool(const CASE& c) { return tool_args(c, false); }

// Medians of the paired ratios by "many/one", for the summary.
std::map<std::string, double>& paired_ratios() {
  static std::map<std::string, double> m;
  return m;
}

void BM_ToolPair(benchmark::State& state, const char* one, const char* many) {
  const CASE& a = project(one);
  const CASE& b = project(many);
  const std::vector<std::string> one_args = plain_tool(a);
  const std::vector<std::string> many_args = plain_tool(b);
  std::vector<double> ratios;
  bool many_first = false;
  for (auto _ : state) {
    RUN one_run, many_run;
    if (many_first) many_run = run_child(b.dir, many_args);
    one_run = run_child(a.dir, one_args);
    if (!many_first) many_run = run_child(b.dir, many_args);
    many_first = !many_first;
    if (!one_run.ok || !many_run.ok) state.SkipWithError("the analysis failed");
    state.SetIterationTime(one_run.seconds + many_run.seconds);
    if (one_run.seconds > 0) ratios.push_back(many_run.seconds / one_run.seconds);
  }
  if (ratios.empty()) return;
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  state.counters["many_over_one"] = median;
  paired_ratios()[std::string(many) + "/" + one] = median;
}

std::vector<std::string> include_tool(const CASE& c) { return tool_args(c, true); }

void BM_Tool(benchmark::State& state, const char* name) { measure(state, name, "kovane_hdl", plain_tool); }
void BM_ToolIncludes(benchmark::State& state, const char* name) { measure(state, name, "kovane_hdl", include_tool); }

void BM_Yosys(benchmark::State& state, const char* name) {
  if (!installed("yosys")) return state.SkipWithError("yosys is not installed");
  measure(state, name, "yosys", yosys_args);
}

void BM_Ghdl(benchmark::State& state, const char* name) {
  if (!installed(ZELT2_GHDL)) return state.SkipWithError("the project's GHDL is not built");
  measure(state, name, "ghdl", ghdl_args);
}

constexpr int kRuns = 5;
constexpr int kLargeRuns = 3;
// Pairs of the many-files goal: each ratio is noisy, their median far less.
constexpr int kPairs = 11;
// Yosys and GHDL take tens of seconds on these projects; one run tells.
constexpr int kOtherToolRuns = 1;

void print_ratio(const char* what, const std::string& a, const std::string& b, const char* goal) {
  const auto& m = medians();
  if (!m.count(a) || !m.count(b)) return;
  std::printf("  %-46s %7.2f   (goal %s)\n", what, m.at(b).seconds / m.at(a).seconds, goal);
}

void print_paired(const char* what, const std::string& key) {
  const auto found = paired_ratios().find(key);
  if (found != paired_ratios().end()) std::printf("  %-46s %7.2f   (goal <= 1.3)\n", what, found->second);
}

void print_summary() {
  std::printf("\nSummary (medians):\n");
  for (const auto& [name, m] : medians())
    std::printf("  %-26s %8.3f s %10.0f lines/s %8.1f MB peak\n", name.c_str(), m.seconds,
                double(m.lines) / m.seconds, m.peak_mb);
  print_ratio("Yosys time over ours, 300k lines", "vone_300/kovane_hdl", "vone_300/yosys", ">= 20");
  print_ratio("GHDL time over ours, VHDL 200k lines", "vhdl_200/kovane_hdl", "vhdl_200/ghdl", ">= 2");
  print_ratio("GHDL time over ours, VHDL 2M lines", "vhdl_2000/kovane_hdl", "vhdl_2000/ghdl", ">= 2");
  print_paired("many files over one file, 300k lines, paired", "vmany_300/vone_300");
  print_paired("many files over one file, 3M lines, paired", "vmany_3000/vone_3000");
}

}  // namespace

BENCHMARK_CAPTURE(BM_Tool, vone_10, "vone_10")->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, vone_300, "vone_300")->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, vmany_300, "vmany_300")->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Yosys, vone_300, "vone_300")->Iterations(kOtherToolRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, vone_3000, "vone_3000")->Iterations(kLargeRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, vmany_3000, "vmany_3000")->Iterations(kLargeRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToolPair, vmany_300, "vone_300", "vmany_300")->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToolPair, vmany_3000, "vone_3000", "vmany_3000")->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToolIncludes, inc_4000, "inc_4000")->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, vhdl_200, "vhdl_200")->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ghdl, vhdl_200, "vhdl_200")->Iterations(kOtherToolRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tool, vhdl_2000, "vhdl_2000")->Iterations(kLargeRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ghdl, vhdl_2000, "vhdl_2000")->Iterations(kOtherToolRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_summary();
  std::error_code ignored;
  if (!kept_root()) fs::remove_all(root(), ignored);
  return 0;
}
