// Growth of the tool's own part on macro-heavy Verilog (analysis and
// elaboration): a use nested N deep in its own actual, an actual of N terms
// handed down a hundred macros that only forward it; and the memory the tool
// takes before it refuses macros that fan out past the bound on macro text
// (four levels of thirty uses each), beside a legitimate expression of
// millions of terms written out.
#include <string>

#include "child_runs.h"
#include "growth_runs.h"

namespace {

namespace fs = std::filesystem;
using growth_runs::PROJECT;

std::string chain(const char* term, long n) {
  std::string text = term;
  for (long i = 1; i < n; ++i) text += std::string("+") + term;
  return text;
}

PROJECT nested_uses(long n) {
  std::string text = "`define ID(a) a\nmodule top(input [7:0] a, output [7:0] y);\n  assign y = ";
  for (long i = 0; i < n; ++i) text += "`ID(";
  text += "a" + std::string(size_t(n), ')') + ";\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "top", "--elaborate", "top.v"}};
}

PROJECT forwarded_actual(long n) {
  std::string text = "`define F0(x) x\n";
  for (int level = 1; level <= 100; ++level)
    text += "`define F" + std::to_string(level) + "(x) `F" + std::to_string(level - 1) + "(x)\n";
  text += "module top(input [7:0] a, output [7:0] y);\n  assign y = `F100(" + chain("a", n) + ");\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "top", "top.v"}};
}

void BM_NestedUses(benchmark::State& state) {
  growth_runs::measure(state, "nested_uses", state.range(0), nested_uses);
}

void BM_ForwardedActual(benchmark::State& state) {
  growth_runs::measure(state, "forwarded_actual", state.range(0), forwarded_actual);
}

// Peak memory of one analysis of the source, refused or not.
void analysis_peak(benchmark::State& state, const std::string& name, const std::string& text, bool refused) {
  const fs::path dir = growth_runs::write_project(name, 0, {{{"top.v", text}}, {}});
  child_runs::RUN run;
  for (auto _ : state) {
    run = child_runs::run_child(dir, {KOVANE_HDL_PATH, "--top", "top", "top.v"});
    if (run.ok == refused) return state.SkipWithError("the analysis did not end as it should");
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_mb"] = run.peak_mb;
  state.counters["seconds"] = run.seconds;
  fs::remove_all(dir);
}

void BM_FanOutRefused(benchmark::State& state) {
  std::string text = "`define B0 " + chain("1", 250) + "\n";
  for (int level = 1; level <= 4; ++level) {
    text += "`define B" + std::to_string(level) + " (`B" + std::to_string(level - 1) + ")";
    for (int i = 1; i < 30; ++i) text += "+(`B" + std::to_string(level - 1) + ")";
    text += "\n";
  }
  analysis_peak(state, "fan_out", text + "module top(output [7:0] y);\n  localparam P = `B4;\n  assign y = P;\nendmodule\n",
                true);
}

void BM_LongExpressionTaken(benchmark::State& state) {
  analysis_peak(state, "long_expression",
                "module top(output [7:0] y);\n  localparam P = " + chain("1", 5000000) + ";\n  assign y = P;\nendmodule\n",
                false);
}

BENCHMARK(BM_NestedUses)->Arg(3000)->Arg(24000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardedActual)->Arg(250000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanOutRefused)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongExpressionTaken)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
