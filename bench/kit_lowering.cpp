// The kit's lowering of one large module: a flat list of declarations with
// initial values, as gate-level netlists written by other tools are. Goal:
// time per declaration stays the same as the module grows (no scan of one
// declaration runs on to the module's end), so the kit's part stays far
// below the engine's on such modules.
#include <benchmark/benchmark.h>

#include <string>

#include "generated_sources.h"
#include "verific/elaborate/UnitLowering.h"
#include "verific/elaborate/UnitTokens.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"

using namespace Verific;

namespace {

std::string flat_module(long wires) {
  std::string text = "module flat (input [7:0] a, input [7:0] b, output [7:0] y);\n  wire [7:0] n0 = a ^ b;\n";
  for (long n = 1; n < wires; ++n)
    text += "  wire [7:0] n" + std::to_string(n) + " = n" + std::to_string(n - 1) + " + a;\n";
  return text + "  assign y = n" + std::to_string(wires - 1) + ";\nendmodule\n";
}

void BM_LowerFlatModule(benchmark::State& state) {
  veri_file::ResetFrontEnd();
  memory_source() = flat_module(state.range(0));
  if (!veri_file::AnalyzeSourceFile("flat.v", veri_file::VERILOG_2K, "work", veri_file::SFCU)) {
    state.SkipWithError("analysis failed");
    return;
  }
  const VeriModule* unit = veri_file::LookupModule("flat", "work");
  if (!unit || !unit->ElabText()) {
    state.SkipWithError("no kept text");
    return;
  }
  ELAB_TOKENS read;
  ReadUnitTokens(*unit->ElabText(), unit->Dialect(), read);
  LOWERING_CONTEXT context;
  context.dialect = unit->Dialect();
  context.engine_name = "flat";
  for (auto _ : state) {
    ELAB_TOKENS tokens = read;
    UNIT_FACTS facts;
    if (!LowerUnit(*unit, tokens, context, facts)) state.SkipWithError("lowering failed");
    benchmark::DoNotOptimize(tokens.data());
  }
  state.counters["declarations_per_second"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
  veri_file::ResetFrontEnd();
}

}  // namespace

BENCHMARK(BM_LowerFlatModule)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  MessageHandler::EnableConsoleOutput(0);
  veri_file::SetStreamFactory(open_memory_source);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
