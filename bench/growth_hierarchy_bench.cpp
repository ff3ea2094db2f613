// Growth of the tool's own part on hierarchies: a generate-for of N
// instances of one small module, N instances of a module no file defines
// (black boxes), N hierarchical references into one child, one reference
// into each of N instances of one module (N private copies), a chain of N
// modules each in a library of its own, all in the search order, and N
// generate blocks each declaring a wire of one name, converted to gate
// netlists.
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

PROJECT gates_of(const std::string& text) { return {{{"top.v", text}}, {"--top", "top", "--gates", "gates.json", "top.v"}}; }

PROJECT black_boxes(long n) {
  const std::string msb = std::to_string(n - 1);
  std::string text = "module top (input [" + msb + ":0] a, output [" + msb + ":0] y);\n";
  for (long k = 0; k < n; ++k) {
    const std::string bit = std::to_string(k);
    text += "  bb u" + bit + " (.a(a[" + bit + "]), .y(y[" + bit + "]));\n";
  }
  return gates_of(text + "endmodule\n");
}

PROJECT references_into_child(long n) {
  const std::string msb = std::to_string(n - 1);
  std::string child = "module child (input clk, input [" + msb + ":0] a);\n", top;
  for (long k = 0; k < n; ++k) {
    const std::string bit = std::to_string(k);
    child += "  reg r" + bit + ";\n  always @(posedge clk) r" + bit + " <= a[" + bit + "];\n";
    top += "  assign y[" + bit + "] = u.r" + bit + ";\n";
  }
  return gates_of(child + "endmodule\nmodule top (input clk, input [" + msb + ":0] a, output [" + msb +
                  ":0] y);\n  child u (.clk(clk), .a(a));\n" + top + "endmodule\n");
}

PROJECT verilog_libraries(long n) {
  PROJECT project{{}, {"--top", "top", "--gates", "gates.json"}};
  std::string order, instances;
  for (long k = 0; k < n; ++k) {
    const std::string name = std::to_string(k);
    project.files.push_back({"m" + name + ".v", "module m" + name + "(input [3:0] a, output [3:0] y);\n  assign y = a + 4'd" +
                                                    std::to_string(k % 16) + ";\nendmodule\n"});
    project.args.insert(project.args.end(), {"--lib", "L" + name, "m" + name + ".v"});
    order += (k ? ";L" : "L") + name;
    instances += "  m" + name + " u" + name + "(.a(w[" + name + "]), .y(w[" + std::to_string(k + 1) + "]));\n";
  }
  const std::string last = std::to_string(n);
  project.files.push_back({"top.v", "module top(input [3:0] a, output [3:0] y);\n  wire [3:0] w [0:" + last +
                                        "];\n  assign w[0] = a;\n" + instances + "  assign y = w[" + last +
                                        "];\nendmodule\n"});
  project.args.insert(project.args.end(), {"--search-order", order, "--lib", "work", "top.v"});
  return project;
}

PROJECT blocks_of_one_name(long n) {
  std::string blocks;
  for (long k = 0; k < n; ++k)
    blocks += "  if (1) begin : b" + std::to_string(k) + "\n    wire t;\n    assign t = a[" + std::to_string(k) + "] ^ a[" +
              std::to_string((k + 1) % n) + "];\n    assign y[" + std::to_string(k) + "] = t;\n  end\n";
  const std::string msb = std::to_string(n - 1);
  return gates_of("module top(input [" + msb + ":0] a, output [" + msb + ":0] y);\n" + blocks + "endmodule\n");
}

PROJECT references_into_each_child(long n) {
  std::string instances;
  for (long k = 0; k < n; ++k)
    instances += "  leaf u" + std::to_string(k) + "(.a(a[" + std::to_string(k) + "]), .y());\n  assign y[" +
                 std::to_string(k) + "] = u" + std::to_string(k) + ".r;\n";
  const std::string msb = std::to_string(n - 1);
  return gates_of("module leaf(input a, output y);\n  reg r;\n  always @* r = ~a;\n  assign y = r;\nendmodule\n"
                  "module top(input [" + msb + ":0] a, output [" + msb + ":0] y);\n" + instances + "endmodule\n");
}

// Each shape at a size where its growth shows.
constexpr growth_runs::SHAPE kShapes[] = {
    {"GenerateInstances", generate_instances, 5000},
    {"BlackBoxes", black_boxes, 8000},
    {"ReferencesIntoChild", references_into_child, 4000},
    {"VerilogLibraries", verilog_libraries, 2000},
    {"BlocksOfOneName", blocks_of_one_name, 4000},
    {"ReferencesIntoEachChild", references_into_each_child, 2000},
};

}  // namespace

int main(int argc, char** argv) { return growth_runs::run_shapes(argc, argv, kShapes); }
