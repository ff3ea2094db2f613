// An output port carrying an input port's bit is joined to that port's net at
// import, where the conversions would sweep the buffer between them anyway.
// The outputs must be the bytes the buffer and its sweep give: writing the
// kit netlists before the sweep turns the joining off, so each design is run
// both ways.
#include <gtest/gtest.h>

#include <string>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

namespace kovane_hdl_port_join_test {
namespace {

struct DESIGN {
  const char* shape;
  const char* text;
};

const DESIGN kDesigns[] = {
    {"one input fanned out", "module top(input a, output [7:0] y);\n  assign y = {8{a}};\nendmodule\n"},
    {"outputs read back and mixed with other bits",
     "module top(input a, input b, output y1, output y2, output [2:0] z, output w);\n"
     "  assign y1 = a; assign y2 = a; assign z = {a, b, a}; assign w = y1 & b;\nendmodule\n"},
    {"constants and bits of a vector in parts",
     "module top(input [3:0] a, output [7:0] y);\n  assign y = {a[1], 1'b0, a[1], 1'b1, a[3:2], a[1], a[1]};\n"
     "endmodule\n"},
    {"an inout beside", "module top(inout p, input a, output y, output q);\n  assign y = a; assign q = p;\nendmodule\n"},
    {"attributes on the ports and on a wire of the bit",
     "module top((* keep *) input a, input b, (* keep *) output y, output z, output v, output u);\n"
     "  (* keep *) wire w = b;\n  assign y = a; assign z = a; assign v = w; assign u = b;\nendmodule\n"},
    {"a leaf of feedthroughs instanced twice",
     "module leaf(input a, output y, output z);\n  assign y = a; assign z = a;\nendmodule\n"
     "module top(input a, input b, output [3:0] y);\n  leaf u0(.a(a), .y(y[0]), .z(y[1]));\n"
     "  leaf u1(.a(b), .y(y[2]), .z(y[3]));\nendmodule\n"},
    {"instances named as the netlist numbers its own",
     "module leaf(input x, output z);\n  assign z = ~x;\nendmodule\n"
     "module top(input a, output y1, output y2, output w);\n  assign y1 = a; assign y2 = a;\n"
     "  leaf i1(.x(a), .z(w));\nendmodule\n"},
    {"an output driven through another", "module top(input a, output y, output z);\n  assign y = a; assign z = y;\nendmodule\n"},
    {"a hierarchical reference",
     "module leaf(input a, output y);\n  assign y = a;\nendmodule\n"
     "module top(input a, output y, output z);\n  leaf u(.a(a), .y(y));\n  assign z = ~u.a;\nendmodule\n"},
    {"a register with an initial value beside",
     "module top(input clk, input a, output reg q = 1'b1, output y);\n  always @(posedge clk) q <= a;\n"
     "  assign y = a;\nendmodule\n"},
};

struct OUTPUTS {
  RUN gates;
  RUN design_model;
  std::string gate_json, udm_from_gates_json, udm_json;
};

OUTPUTS run_both_modes(const TEMP_DIR& dir, const std::string& settings) {
  OUTPUTS outputs;
  outputs.gates = run_command(tool("--top top " + settings + " --gates g.json --udm-from-gates f.json top.v"), dir.path());
  outputs.design_model = run_command(tool("--top top " + settings + " --udm u.json top.v"), dir.path());
  outputs.gate_json = read_file(dir / "g.json");
  outputs.udm_from_gates_json = read_file(dir / "f.json");
  outputs.udm_json = read_file(dir / "u.json");
  return outputs;
}

TEST(KovaneHdlPortJoin, TheJoinedPortsGiveTheBytesOfTheSweptBuffers) {
  for (const DESIGN& design : kDesigns) {
    TEMP_DIR dir;
    dir.write("top.v", design.text);
    const OUTPUTS joined = run_both_modes(dir, "");
    const OUTPUTS buffered = run_both_modes(dir, "--set zelt2_write_verific_netlist=on");
    EXPECT_EQ(joined.gates.status, 0) << design.shape << "\n" << joined.gates.output;
    EXPECT_EQ(joined.design_model.status, 0) << design.shape << "\n" << joined.design_model.output;
    EXPECT_FALSE(joined.gate_json.empty()) << design.shape;
    // Compared whole, named by what differs: the texts themselves are long.
    EXPECT_TRUE(joined.gate_json == buffered.gate_json) << design.shape << ": --gates";
    EXPECT_TRUE(joined.udm_from_gates_json == buffered.udm_from_gates_json) << design.shape << ": --udm-from-gates";
    EXPECT_TRUE(joined.udm_json == buffered.udm_json) << design.shape << ": --udm";
  }
}

// The leaf's netlist stays as imported, so its line tells whether the ports
// were joined: they are by default, and not where the kit netlists are
// written before the sweep or the sweep is off.
TEST(KovaneHdlPortJoin, JoiningIsOnlyWhereTheSweepRemovesTheBuffers) {
  TEMP_DIR dir;
  dir.write("top.v", kDesigns[5].text);
  const char* leaf = "netlist vauldry_work.leaf: 3 ports, ";
  const RUN joined = run_command(tool("--top top --gates g.json top.v"), dir.path());
  EXPECT_TRUE(contains(joined.output, std::string(leaf) + "1 nets\n")) << joined.output;
  for (const char* setting : {"zelt2_write_verific_netlist=on", "zelt2_skip_user_net_removal=on",
                              "zelt_dont_add_directional_buffers_to_io=off"}) {
    const RUN buffered = run_command(tool(std::string("--top top --set ") + setting + " --gates g.json top.v"), dir.path());
    EXPECT_TRUE(contains(buffered.output, std::string(leaf) + "3 nets; 2 buf\n")) << setting << "\n" << buffered.output;
  }
}

}  // namespace
}  // namespace kovane_hdl_port_join_test
