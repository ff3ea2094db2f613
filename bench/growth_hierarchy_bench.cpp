// Growth of the tool's own part on hierarchies: a generate-for of N
// instances of one small module, converted to gate netlists.
#include <string>

#include "growth_runs.h"

namespace {

using growth_runs::PROJECT;

PROJECT generate_instances(long n) {
  const std::string text =
      "module leaf (input clk, input [3:0] d, output reg [3:0] q);\n"
      "  always @(posedge clk) q <= d + 4'd1;\nendmodule\n"
      "module top #(parameter N = " + std::to_string(n) + ") (input clk, input [3:0] d, output [3:0] q);\n"
      "  wire [3:0] w [0:N];\n  assign w[0] = d;\n"
      "  genvar i;\n  for (i = 0; i < N; i = i + 1) begin : g\n    leaf u (.clk(clk), .d(w[i]), .q(w[i+1]));\n  end\n"
      "  assign q = w[N];\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "top", "--gates", "gates.json", "top.v"}};
}

void BM_GenerateInstances(benchmark::State& state) {
  growth_runs::measure(state, "generate_instances", state.range(0), generate_instances);
}

BENCHMARK(BM_GenerateInstances)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
