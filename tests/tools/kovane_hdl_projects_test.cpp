// A real project handed to the tool: its file lists (-f), as the simulators
// read them, its state machines in the gate netlists, and what a run says
// about the units it could not find.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

namespace {

// A design spread over directories, as a real tree's list names it: a
// package, an include directory, a macro the list defines and a nested list.
void write_design(const TEMP_DIR& dir) {
  std::filesystem::create_directories(dir / "rtl/include");
  std::filesystem::create_directories(dir / "rtl/sub");
  dir.write("rtl/include/widths.svh", "`define W 4\n");
  dir.write("rtl/pkg.sv", "package pkg; localparam int K = 3; endpackage\n");
  dir.write("rtl/top.sv",
            "`include \"widths.svh\"\n"
            "module top(input logic [`W-1:0] a, output logic [`W-1:0] y);\n"
            "`ifdef USE_LEAF\n  leaf u(.a(a), .y(y));\n`endif\nendmodule\n");
  dir.write("rtl/sub/leaf.sv",
            "module leaf(input logic [3:0] a, output logic [3:0] y);\n"
            "  assign y = a + pkg::K + `STEP;\nendmodule\n");
}

struct LIST_CASE {
  const char* name;
  const char* main_list;  // written as main.f
  const char* sub_list;   // written as rtl/sub/sub.f
};

const LIST_CASE kLists[] = {
    {"braced variables, C comments, nested list",
     "// the design's list\n+incdir+${ROOT}/rtl/include\n/* the macros\n   of the build */ +define+USE_LEAF+STEP=2\n"
     "${ROOT}/rtl/pkg.sv\n-f ${ROOT}/rtl/sub/sub.f\n${ROOT}/rtl/top.sv   // the top\n",
     "$ROOT/rtl/sub/leaf.sv\n"},
    {"plain variables, hash comments, options of the tool",
     "# options of the tool mix with the simulators' forms\n--top top --elaborate\n-I $ROOT/rtl/include\n"
     "+define+USE_LEAF -D STEP=2\n$ROOT/rtl/pkg.sv $ROOT/rtl/top.sv\n-f rtl/sub/sub.f\n",
     "# relative paths are relative to the working directory\nrtl/sub/leaf.sv\n"},
};

TEST(KovaneHdlProjects, ListsNameTheFilesAndOptionsOfADesign) {
  TEMP_DIR dir;
  write_design(dir);
  for (const LIST_CASE& c : kLists) {
    SCOPED_TRACE(c.name);
    dir.write("main.f", c.main_list);
    dir.write("rtl/sub/sub.f", c.sub_list);
    const RUN run = run_command("ROOT='" + dir.path() + "' " + tool("--top top --elaborate -f main.f"), dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    expect_lines(run.output, {"netlist vauldry_work.top: 8 ports", "netlist vauldry_work.leaf: 8 ports",
                              "Analysis succeeded: 3 design units, 0 errors, 0 warnings",
                              "Elaboration succeeded: 2 netlists, 0 errors, 0 warnings"});
  }
}

// What keeps a list from being read stops the run with the list's line.
TEST(KovaneHdlProjects, ListsThatCannotBeFollowedAreNamed) {
  TEMP_DIR dir;
  write_design(dir);
  std::filesystem::create_directories(dir / "a_dir.f");
  const struct {
    const char* list;  // written as bad.f
    int status;
    const char* message;
  } kCases[] = {
      {"rtl/pkg.sv\n$NOT_SET_ANYWHERE/top.sv\n", 1,
       "kovane_hdl: bad.f(2): the environment variable NOT_SET_ANYWHERE is not set"},
      {"${NOT_SET_ANYWHERE}/top.sv\n", 1, "bad.f(1): the environment variable NOT_SET_ANYWHERE is not set"},
      {"${/top.sv\n", 1, "bad.f(1): '${/top.sv' has a ${ without a name and } after it"},
      {"rtl/pkg.sv\n-f missing.f\n", 1, "bad.f(2): cannot read the file list missing.f: No such file or directory"},
      {"-f a_dir.f\n", 1, "bad.f(1): cannot read the file list a_dir.f: Is a directory"},
      {"rtl/pkg.sv -f\n", 2, "bad.f(1): -f needs the name of a file list"},
      {"-f /dev/zero\n", 1, "bad.f(1): cannot read the file list /dev/zero: not a regular file"},
      {"-f zero.f\n", 1, "bad.f(1): cannot read the file list zero.f: not a regular file"},
      {"-f fifo.f\n", 1, "bad.f(1): cannot read the file list fifo.f: not a regular file"},
      {"-f list0.f\n", 1, "the file lists hold more than 1000000 arguments in all"},
      {"rtl/pkg.sv\n-f again.f\n", 1, "again.f(1): the file list bad.f names itself"},
      {"rtl/pkg.sv /* never closed\n", 1, "bad.f(1): the comment /* is not closed"},
      {"rtl/pkg.sv\n\nrtl/gone.sv\n", 1, "kovane_hdl: bad.f(3): no file rtl/gone.sv"},
      {"rtl/pkg.sv\n+libext+.sv\n", 2, "unknown option '+libext+.sv' (bad.f(2))"},
      {"+incdir+\n", 2, "+incdir+ needs a directory (bad.f(1))"},
  };
  dir.write("again.f", "-f bad.f\n");
  std::filesystem::create_symlink("/dev/zero", dir / "zero.f");
  ASSERT_EQ(mkfifo((dir / "fifo.f").c_str(), 0600), 0);
  // Each list names the next twice: 2^23 files unbounded.
  for (int level = 0; level < 23; ++level) {
    const std::string next = "list" + std::to_string(level + 1) + ".f";
    dir.write("list" + std::to_string(level) + ".f", "-f " + next + " -f " + next + "\n");
  }
  dir.write("list23.f", "rtl/pkg.sv\n");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.list);
    dir.write("bad.f", c.list);
    const RUN run = run_command("unset NOT_SET_ANYWHERE; " + tool("-f bad.f"), dir.path());
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(contains(run.output, c.message)) << run.output;
  }
  const RUN missing = run_command(tool("rtl/pkg.sv -f no_such.f"), dir.path());
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_TRUE(contains(missing.output, "kovane_hdl: cannot read the file list no_such.f")) << missing.output;
  // Like any option without its value, a usage error.
  const RUN bare = run_command(tool("rtl/pkg.sv -f"), dir.path());
  EXPECT_EQ(bare.status, 2) << bare.output;
  EXPECT_TRUE(contains(bare.output, "kovane_hdl: -f needs the name of a file list\nusage: ")) << bare.output;
}

// A unit that no file defines is elaborated as a black box and the run goes
// on, but the summary names it and every place it is instantiated.
TEST(KovaneHdlProjects, BlackBoxesAreNamedInTheSummary) {
  TEMP_DIR dir;
  dir.write("top.v",
            "module top(input a, output y, output z);\n"
            "  mid u_mid(.a(a), .y(y));\n"
            "  missing_ip u_ip(.i(a), .o(z));\n"
            "endmodule\n"
            "module mid(input a, output y);\n"
            "  missing_ip u_inner(.i(a), .o(y));\n"
            "endmodule\n");
  const RUN run = run_command(tool("--top top --elaborate top.v"), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output,
                       "Warning: black box missing_ip (no file defines it), instantiated as u_ip in top (top.v(3)), "
                       "as u_inner in mid (top.v(6))\nElaboration succeeded"))
      << run.output;
  dir.write("ip.v", "module missing_ip(input i, output o); assign o = i; endmodule\n");
  const RUN found = run_command(tool("--top top --elaborate top.v ip.v"), dir.path());
  EXPECT_EQ(found.status, 0) << found.output;
  EXPECT_FALSE(contains(found.output, "black box")) << found.output;
}

// State machines are extracted for any elaboration on request: the gate
// netlists then hold the machine's state nodes.
TEST(KovaneHdlProjects, GateNetlistsHoldStateNodesOnRequest) {
  TEMP_DIR dir;
  dir.write("fsm.v",
            "module fsm (input clk, input rst, input go, output busy);\n"
            "  localparam IDLE = 2'd0, RUN = 2'd1, DONE = 2'd2;\n"
            "  reg [1:0] state;\n"
            "  always @(posedge clk or posedge rst)\n"
            "    if (rst) state <= IDLE;\n"
            "    else case (state) IDLE: if (go) state <= RUN; RUN: state <= DONE; default: state <= IDLE; endcase\n"
            "  assign busy = state == RUN;\n"
            "endmodule\n");
  const auto state_nodes = [&](const char* options) {
    const RUN run = run_command(tool(std::string("--top fsm --gates gates.json ") + options + " fsm.v"), dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    const nlohmann::json netlists = nlohmann::json::parse(read_file(dir / "gates.json"));
    size_t count = 0;
    for (const nlohmann::json& node : netlists.at(0).at("hierarchy").at("nodes"))
      count += node.at("kind") == "state" ? 1 : 0;
    EXPECT_EQ(netlists.at(0).at("hierarchy").at("state_machines").size(), count ? 1u : 0u);
    return count;
  };
  EXPECT_EQ(state_nodes("--state-machines"), 3u);
  EXPECT_EQ(state_nodes(""), 0u);
}

// A .sv file is SystemVerilog 2005 unless the Verilog version asks for a
// later one, as the help says.
TEST(KovaneHdlProjects, LaterSystemVerilogFormsNeedTheirVersion) {
  TEMP_DIR dir;
  dir.write("pick.sv",
            "module pick(input logic [1:0] s, output logic [1:0] z);\n"
            "  always_comb begin\n    z = 0;\n    unique0 case (s) 2'd1: z = 1; 2'd2: z = 2; endcase\n  end\n"
            "endmodule\n");
  dir.write("nib.sv", "nettype logic [3:0] nib_t;\nmodule nib; endmodule\n");
  const struct {
    const char* arguments;
    int status;
  } kCases[] = {
      {"--top pick --elaborate pick.sv", 1},
      {"--verilog-version sv2009 --top pick --elaborate pick.sv", 0},
      {"--verilog-version sv2012 --top pick --elaborate pick.sv", 0},
      {"--verilog-version sv2009 nib.sv", 1},
      {"--verilog-version sv2012 nib.sv", 0},
  };
  for (const auto& c : kCases) {
    const RUN run = run_command(tool(c.arguments), dir.path());
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
  }
}

}  // namespace
