// Elaboration through the kit against the engine alone, on a generated
// processor-sized design (a few thousand cells: register files, ALUs with
// adders, comparators, shifts and a multiplier, decoders, pipeline
// registers, a state machine). Reports both times per run and their ratio.
// Goal: the kit's elaboration (lowering, the engine's run, the import) takes
// at most 1.3 times the engine alone running the same flow on the same text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "verific/containers/Array.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/elaborate/EngineProcess.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/util/MessageHandler.h"
#include "verific/util/RuntimeVariables.h"
#include "verific/util/VerificStream.h"
#include "verific/verilog/veri_file.h"
#include "processor_core.h"

using namespace Verific;

namespace {

constexpr unsigned kCores = 4;

std::string design() {
  std::string text;
  for (unsigned n = 0; n < kCores; ++n) text += verilog_core(n);
  text += "module soc (input clk, input rst, input [31:0] instr, input [31:0] load, output [31:0] result, output busy);\n";
  std::string results = "0", busy = "1'b0";
  for (unsigned n = 0; n < kCores; ++n) {
    const std::string id = std::to_string(n);
    text += "  wire [31:0] r" + id + ", ad" + id + ";\n  wire b" + id + ";\n";
    text += "  core_" + id + " u" + id + " (.clk(clk), .rst(rst), .instr(instr ^ 32'd" + id + "), .load(load), .result(r" +
            id + "), .address(ad" + id + "), .busy(b" + id + "));\n";
    results += " ^ r" + id + " ^ ad" + id;
    busy += " | b" + id;
  }
  return text + "  assign result = " + results + ";\n  assign busy = " + busy + ";\nendmodule\n";
}

std::string& source() {
  static std::string text = design();
  return text;
}

verific_stream* open_source(const char*) { return new verific_string_stream(&source()); }

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The engine's directory of the kit's last run: the kit is told to leave it
// in a directory of the benchmark's own.
std::string engine_directory(const std::filesystem::path& base) {
  for (const auto& entry : std::filesystem::directory_iterator(base))
    if (entry.is_directory()) return entry.path().string();
  return {};
}

void BM_ElaborationAgainstEngine(benchmark::State& state) {
  MessageHandler::EnableConsoleOutput(0);
  veri_file::SetStreamFactory(open_source);
  if (!veri_file::AnalyzeSourceFile("soc.v", veri_file::VERILOG_2K, "work", veri_file::SFCU)) {
    state.SkipWithError("analysis failed");
    return;
  }
  RuntimeVariables::Assign("veri_create_onehot_fsms", 1);
  Array<VeriModule*> tops;
  tops.Insert(veri_file::LookupModule("soc", "work"));

  // The engine's input, as the kit writes it, for the engine-alone runs.
  const std::filesystem::path kept = std::filesystem::temp_directory_path() / "kovane_elaboration_bench";
  std::filesystem::remove_all(kept);
  std::filesystem::create_directories(kept);
  const std::string temporary = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", kept.c_str(), 1);
  RuntimeVariables::Assign("veri_elaboration_keep_files", 1);
  std::unique_ptr<Array<Netlist*>> first(hier_tree::ElaborateFromTops(&tops, nullptr, nullptr, nullptr));
  RuntimeVariables::Assign("veri_elaboration_keep_files", 0);
  if (temporary.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", temporary.c_str(), 1);
  const std::string directory = engine_directory(kept);
  if (!first || directory.empty()) {
    state.SkipWithError("elaboration failed");
    return;
  }
  size_t instances = 0;
  for (Netlist* netlist : *first) instances += netlist->InstanceCount();

  double kit = 0, engine = 0;
  for (auto _ : state) {
    Libset::Reset();
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Array<Netlist*>> netlists(hier_tree::ElaborateFromTops(&tops, nullptr, nullptr, nullptr));
    kit += seconds_since(start);
    benchmark::DoNotOptimize(netlists.get());
    start = std::chrono::steady_clock::now();
    const ENGINE_RUN run = RunEngineProcess({"yosys", "-q", "-s", "run.ys"}, directory, 600);
    engine += seconds_since(start);
    benchmark::DoNotOptimize(run.status);
  }
  const double runs = double(state.iterations());
  state.counters["kit_s"] = kit / runs;
  state.counters["engine_s"] = engine / runs;
  state.counters["ratio"] = engine > 0 ? kit / engine : 0;
  state.counters["instances"] = double(instances);
  std::filesystem::remove_all(kept);
  Libset::Reset();
  veri_file::ResetFrontEnd();
}

BENCHMARK(BM_ElaborationAgainstEngine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
