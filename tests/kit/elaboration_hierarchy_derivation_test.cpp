// The plugin's hierarchy pass derives a design read deferred from the top
// down, reaching each module once, where the engine's own pass walks the
// whole hierarchy once per level; it leaves the design as hierarchy alone
// would. Each design goes through the engine twice, with either pass, and
// both runs write the same netlist and print the same messages, byte for
// byte; the kit's script runs the plugin's pass whenever it loads the plugin.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "verific/elaborate/EngineDefaults.h"
#include "verific/elaborate/EngineFlow.h"

namespace {

struct ROUNDS_CASE {
  const char* name;
  const char* source;
  bool sv = false;
  // hierarchy warns, in a round before the interface is made, that it finds
  // no instance of it; the plugin's pass makes it first (the kit drops that
  // warning either way)
  bool same_messages = true;
};

// A chain of modules, each instantiating the next.
std::string rounds_chain(int depth, bool parameters) {
  std::ostringstream text;
  text << "module m" << depth << (parameters ? " #(parameter K = 0)" : "")
       << " (input clk, input [3:0] d, output reg [3:0] q);\n  always @(posedge clk) q <= d"
       << (parameters ? " + K" : "") << ";\nendmodule\n";
  for (int k = depth - 1; k >= 0; --k)
    text << "module m" << k << (parameters ? " #(parameter K = 0)" : "")
         << " (input clk, input [3:0] d, output [3:0] q);\n  wire [3:0] t;\n  m" << k + 1
         << (parameters ? " #(.K(K + 1))" : "") << " u (.clk(clk), .d(d ^ 4'd" << k % 16
         << "), .q(t));\n  assign q = t + 4'd1;\nendmodule\n";
  text << "module top (input clk, input [3:0] d, output [3:0] q);\n  m0 u (.clk(clk), .d(d), .q(q));\nendmodule\n";
  return text.str();
}

const std::vector<ROUNDS_CASE>& rounds_cases() {
  static const std::string plain_chain = rounds_chain(40, false);
  static const std::string parameter_chain = rounds_chain(12, true);
  static const std::vector<ROUNDS_CASE> table = {
      {"PlainChain", plain_chain.c_str()},
      {"ParameterChain", parameter_chain.c_str()},
      // One module with and without parameters, positional and named, and
      // the same derivation met twice.
      {"SharedVariants",
       "module leaf #(parameter W = 4) (input clk, input [W-1:0] d, output reg [W-1:0] q);\n"
       "  always @(posedge clk) q <= d + 1'b1;\nendmodule\n"
       "module mid (input clk, input [3:0] d, output [3:0] q, output [7:0] r);\n"
       "  wire [7:0] t;\n  leaf u0 (.clk(clk), .d(d), .q(q));\n"
       "  leaf #(.W(8)) u1 (.clk(clk), .d({d, d}), .q(t));\n  leaf #(8) u2 (.clk(clk), .d(t), .q(r));\nendmodule\n"
       "module top (input clk, input [3:0] d, output [3:0] q, output [3:0] p, output [7:0] r, output [7:0] s);\n"
       "  mid m (.clk(clk), .d(d), .q(q), .r(r));\n  leaf l (.clk(clk), .d(d), .q(p));\n"
       "  leaf #(.W(8)) w (.clk(clk), .d({d, d}), .q(s));\nendmodule\n"},
      {"RecursionThroughAGenerate",
       "module rec #(parameter D = 6) (input clk, input [3:0] d, output [3:0] q);\n"
       "  generate if (D == 0) begin : l\n    reg [3:0] x;\n    always @(posedge clk) x <= d;\n    assign q = x;\n"
       "  end else begin : n\n    wire [3:0] t;\n    rec #(.D(D - 1)) u (.clk(clk), .d(d ^ D[3:0]), .q(t));\n"
       "    assign q = ~t;\n  end endgenerate\nendmodule\n"
       "module top (input clk, input [3:0] d, output [3:0] q);\n  rec #(.D(5)) r (.clk(clk), .d(d), .q(q));\nendmodule\n"},
      // Left to hierarchy from the round that meets them: an array of
      // instances, a memory word on an instance's input (its module is
      // processed again), a black box.
      {"ArrayOfInstances",
       "module leaf (input clk, input [1:0] d, output reg [1:0] q);\n  always @(posedge clk) q <= d;\nendmodule\n"
       "module mid (input clk, input [7:0] d, output [7:0] q);\n  leaf ua [3:0] (.clk(clk), .d(d), .q(q));\nendmodule\n"
       "module top (input clk, input [7:0] d, output [7:0] q);\n  mid m (.clk(clk), .d(d), .q(q));\nendmodule\n"},
      {"MemoryWordOnAnInput",
       "module leaf (input clk, input [3:0] d, output reg [3:0] q);\n  always @(posedge clk) q <= d;\nendmodule\n"
       "module mid (input clk, input [3:0] a, output [3:0] q);\n  reg [3:0] m [0:3];\n"
       "  always @(posedge clk) m[a[1:0]] <= a;\n  leaf u (.clk(clk), .d(m[a[3:2]]), .q(q));\nendmodule\n"
       "module top (input clk, input [3:0] a, output [3:0] q);\n  mid m (.clk(clk), .a(a), .q(q));\nendmodule\n"},
      {"BlackBox",
       "(* blackbox *) module bb #(parameter W = 1) (input [W-1:0] a, output [W-1:0] y);\nendmodule\n"
       "module top (input [3:0] a, output [3:0] y);\n  bb #(.W(4)) u (.a(a), .y(y));\nendmodule\n"},
      {"Interfaces",
       "interface bus_if; logic [3:0] data; logic valid; modport src(output data, valid);\n"
       "  modport dst(input data, valid); endinterface\n"
       "module prod(input logic clk, bus_if.src b);\n"
       "  always_ff @(posedge clk) begin b.data <= b.data + 1; b.valid <= 1; end\nendmodule\n"
       "module cons(input logic clk, bus_if.dst b, output logic [3:0] q);\n"
       "  always_ff @(posedge clk) if (b.valid) q <= b.data;\nendmodule\n"
       "module top(input logic clk, output logic [3:0] q);\n  bus_if b();\n  prod p(.clk(clk), .b(b));\n"
       "  cons c(.clk(clk), .b(b), .q(q));\nendmodule\n",
       true, false},
  };
  return table;
}

struct ROUNDS_OUTCOME {
  std::string messages;
  std::string netlist;
};

// The engine's messages and netlist for one script.
ROUNDS_OUTCOME rounds_engine_outcome(const TEMP_DIR& dir, const std::string& script_name, const std::string& script) {
  dir.write(script_name, script);
  std::filesystem::remove(dir / "design.json");
  const RUN run = run_command(std::string("yosys -q -m '") + Verific::kDefaultYosysPlugin + "' -s " + script_name,
                              dir.path());
  return {"status " + std::to_string(run.status) + "\n" + run.output, read_file(dir / "design.json")};
}

class HierarchyDerivation : public ::testing::TestWithParam<size_t> {};

TEST_P(HierarchyDerivation, LeaveTheDesignAsHierarchyAloneDoes) {
  const ROUNDS_CASE& c = rounds_cases()[GetParam()];
  TEMP_DIR dir;
  const std::string file = c.sv ? "units.sv" : "units.v";
  dir.write(file, c.source);
  const std::string read = std::string("read_verilog -defer ") + (c.sv ? "-sv " : "") + file + "\n";
  const std::string rest = "proc\nopt_clean\ncheck\nwrite_json design.json\n";
  const ROUNDS_OUTCOME plain = rounds_engine_outcome(dir, "plain.ys", read + "hierarchy -top top\n" + rest);
  const ROUNDS_OUTCOME derived =
      rounds_engine_outcome(dir, "derived.ys", read + "kovane_hierarchy -depth 1000 -top top\n" + rest);
  ASSERT_NE(plain.netlist.find("\"modules\""), std::string::npos) << plain.messages;
  EXPECT_EQ(derived.netlist, plain.netlist);
  if (c.same_messages) EXPECT_EQ(derived.messages, plain.messages);
}

INSTANTIATE_TEST_SUITE_P(Designs, HierarchyDerivation, ::testing::Range<size_t>(0, rounds_cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return rounds_cases()[info.param].name; });

TEST(HierarchyDerivationScript, ThePluginsPassDerivesWhenThePluginIsLoaded) {
  Verific::VERILOG_ENGINE engine{"yosys", "plugin.so"};
  const std::string with = Verific::EngineFlowScript(engine, "wrap", "n.json", "c.json", "o.json");
  EXPECT_EQ(with.rfind("kovane_nettype_none\nkovane_hierarchy -depth ", 0), 0u) << with;
  engine.plugin.clear();
  const std::string without = Verific::EngineFlowScript(engine, "wrap", "n.json", "c.json", "o.json");
  EXPECT_EQ(without.rfind("hierarchy -top wrap\n", 0), 0u) << without;
}

}  // namespace
