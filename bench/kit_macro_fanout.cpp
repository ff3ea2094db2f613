// Analysis of small files whose macros fan out: each level passes its actual
// on to the level below many times over. Fan-out 30 passes the bound on macro
// text and is refused; fan-out 10 makes about 10 MB of text, within the
// bound, and is read. Goal: both stay under 300 MB of peak memory (reported
// as peak_MB, the growth of the resident set over the run) and the refusal
// comes at once, before the text past the bound is built.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench_measures.h"
#include "generated_sources.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

// Six levels, each using its actual `fan` times.
std::string fanning(int fan, const std::string& leaf) {
  std::string copies;
  for (int i = 0; i < fan; ++i) copies += i ? ",a" : "a";
  std::string text = "`define L1(a) {" + copies + "}\n";
  for (int level = 2; level <= 6; ++level)
    text += "`define L" + std::to_string(level) + "(a) `L" + std::to_string(level - 1) + "({" + copies + "})\n";
  return text + "module m(input [1:0] x, output y);\n  assign y = ^`L6(" + leaf + ");\nendmodule\n";
}

void BM_AnalyzeMacroFanOut(benchmark::State& state) {
  const int fan = int(state.range(0));
  memory_source() = fanning(fan, fan == 10 ? "x[0]^x[1]" : "x");
  bool accepted = false;
  double peak_mb = 0;
  for (auto _ : state) {
    veri_file::ResetFrontEnd();
    const size_t before = bench_measures::status_kb("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak count
    accepted = veri_file::AnalyzeSourceFile("fan.v", veri_file::VERILOG_2K, "work", veri_file::SFCU) != 0;
    peak_mb = double(bench_measures::status_kb("VmHWM:") - before) / 1024;
  }
  veri_file::ResetFrontEnd();
  state.counters["peak_MB"] = peak_mb;
  state.counters["accepted"] = accepted;
}

}  // namespace

BENCHMARK(BM_AnalyzeMacroFanOut)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  MessageHandler::EnableConsoleOutput(0);
  veri_file::SetStreamFactory(open_memory_source);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
