// Growth of the tool's own part on the shapes its conversions meet: many
// instances of one module written out, many small RAMs, one instance with
// many named connections, many registered adders through the design-model
// (UDM) conversion, and a hierarchy many levels deep; the instances written
// out also through the design-model conversion of the gate netlists and of
// the kit's netlists, and elaborated quickly (the engine's netlists alone,
// nothing converted); and a design of two gates, where the tool's start is
// most of its own part.
#include <string>

#include "growth_runs.h"

namespace {

using growth_runs::PROJECT;

std::string number(long n) { return std::to_string(n); }

PROJECT gates_of(std::string text) { return {{{"top.v", std::move(text)}}, {"--top", "top", "--gates", "gates.json", "top.v"}}; }

// A chain of N instances of `module`, each written out, each instance's
// input the one before's output; `shared` names inputs every instance takes.
std::string instance_chain(const std::string& module, const std::string& ports, const std::string& shared, long n) {
  std::string text = "module top (input clk" + ports + ", input [3:0] d, output [3:0] q);\n";
  for (long k = 0; k <= n; ++k) text += "  wire [3:0] w" + number(k) + ";\n";
  text += "  assign w0 = d;\n";
  for (long k = 0; k < n; ++k)
    text += "  " + module + " u" + number(k) + " (.clk(clk)" + shared + ", .d(w" + number(k) + "), .q(w" + number(k + 1) + "));\n";
  return text + "  assign q = w" + number(n) + ";\nendmodule\n";
}

PROJECT instances_written_out(long n) {
  return gates_of("module leaf (input clk, input [3:0] d, output reg [3:0] q);\n"
                  "  always @(posedge clk) q <= d + 4'd1;\nendmodule\n" +
                  instance_chain("leaf", "", "", n));
}

// The same instances, the gate netlists turned into a design-model database.
PROJECT instances_udm_from_gates(long n) {
  PROJECT project = instances_written_out(n);
  project.args = {"--top", "top", "--udm-from-gates", "udm.json", "top.v"};
  return project;
}

// The same instances through the design-model conversion of the kit's
// netlists.
PROJECT instances_udm(long n) {
  PROJECT project = instances_written_out(n);
  project.args = {"--top", "top", "--udm", "udm.json", "top.v"};
  return project;
}

PROJECT instances_quick_elab(long n) {
  PROJECT project = instances_written_out(n);
  project.args = {"--top", "top", "--quick-elab", "top.v"};
  return project;
}

PROJECT small_rams(long n) {
  return gates_of("module ram (input clk, input we, input [3:0] a, input [3:0] d, output [3:0] q);\n"
                  "  reg [3:0] m [0:15];\n  always @(posedge clk) if (we) m[a] <= d;\n  assign q = m[a];\nendmodule\n" +
                  instance_chain("ram", ", input we, input [3:0] a", ", .we(we), .a(a)", n));
}

// A module of N/2 inputs and N/2 outputs, its one instance connected by name.
PROJECT named_connections(long n) {
  const long half = n / 2;
  std::string ports, body, connections;
  for (long k = 0; k < half; ++k) {
    ports += (k ? ", input i" : "input i") + number(k) + ", output o" + number(k);
    body += "  assign o" + number(k) + " = ~i" + number(k) + ";\n";
    connections += (k ? ",\n    .i" : "    .i") + number(k) + "(a[" + number(k) + "]), .o" + number(k) + "(y[" + number(k) + "])";
  }
  return gates_of("module leaf (" + ports + ");\n" + body + "endmodule\n" + "module top (input [" + number(half - 1) +
                  ":0] a, output [" + number(half - 1) + ":0] y);\n  leaf u (\n" + connections + ");\nendmodule\n");
}

// N registered adders on one clock, each adding the shared input b.
PROJECT udm_adders(long n) {
  std::string text = "module top (input clk, input [7:0] a, input [7:0] b, output [7:0] y);\n";
  for (long k = 0; k < n; ++k) text += "  reg [7:0] r" + number(k) + ";\n";
  text += "  always @(posedge clk) r0 <= a;\n";
  for (long k = 1; k < n; ++k)
    text += "  always @(posedge clk) r" + number(k) + " <= r" + number(k - 1) + " + b;\n";
  text += "  assign y = r" + number(n - 1) + ";\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "top", "--udm", "udm.json", "top.v"}};
}

// N modules, each instantiating the next.
PROJECT deep_hierarchy(long n) {
  std::string text = "module m" + number(n) + " (input clk, input [3:0] d, output reg [3:0] q);\n"
                     "  always @(posedge clk) q <= d;\nendmodule\n";
  for (long k = n - 1; k >= 0; --k)
    text += "module m" + number(k) + " (input clk, input [3:0] d, output [3:0] q);\n  wire [3:0] t;\n  m" + number(k + 1) +
            " u (.clk(clk), .d(d ^ 4'd" + number(k % 16) + "), .q(t));\n  assign q = t + 4'd1;\nendmodule\n";
  return {{{"top.v", text}}, {"--top", "m0", "--gates", "gates.json", "top.v"}};
}

PROJECT two_gates(long) {
  return gates_of("module top (input a, input b, output y, output z);\n  assign y = a & b;\n  assign z = a | b;\nendmodule\n");
}

void BM_InstancesWrittenOut(benchmark::State& state) {
  growth_runs::measure(state, "instances_written_out", state.range(0), instances_written_out);
}
void BM_InstancesUdmFromGates(benchmark::State& state) {
  growth_runs::measure(state, "instances_udm_from_gates", state.range(0), instances_udm_from_gates);
}
void BM_InstancesUdm(benchmark::State& state) {
  growth_runs::measure(state, "instances_udm", state.range(0), instances_udm);
}
void BM_InstancesQuickElab(benchmark::State& state) {
  growth_runs::measure(state, "instances_quick_elab", state.range(0), instances_quick_elab);
}
void BM_SmallRams(benchmark::State& state) { growth_runs::measure(state, "small_rams", state.range(0), small_rams); }
void BM_NamedConnections(benchmark::State& state) {
  growth_runs::measure(state, "named_connections", state.range(0), named_connections);
}
void BM_UdmAdders(benchmark::State& state) { growth_runs::measure(state, "udm_adders", state.range(0), udm_adders); }
void BM_DeepHierarchy(benchmark::State& state) {
  growth_runs::measure(state, "deep_hierarchy", state.range(0), deep_hierarchy);
}
void BM_TwoGates(benchmark::State& state) { growth_runs::measure_smallest(state, "two_gates", two_gates); }

BENCHMARK(BM_InstancesWrittenOut)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstancesUdmFromGates)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstancesUdm)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstancesQuickElab)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallRams)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamedConnections)->Arg(32000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdmAdders)->Arg(8000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepHierarchy)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoGates)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
