#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

namespace {

TEST(KovaneHdl, BadArgumentsExitWithTwoAndTheUsage) {
  const char* cases[] = {"",
                         "--unknown a.v",
                         "--vhdl-version 2019 a.v",
                         "--verilog-version sv2017 a.v",
                         "--message-level loud a.v",
                         "--set novalue a.v",
                         "--top",
                         "--device no-such-part a.v",
                         "--elaborate a.v",
                         "--top t -G NOVALUE a.v",
                         "--stub p1 a.v",
                         "--stub p1=u1 a.v",
                         "--gates g.json a.v",
                         "--top t --quick-elab --udm u.json a.v",
                         "--top t --gates - --udm - a.v"};
  for (const char* arguments : cases) {
    const RUN result = run_command(tool(arguments));
    EXPECT_EQ(result.status, 2) << arguments << "\n" << result.output;
    EXPECT_TRUE(contains(result.output, "usage: kovane_hdl [options] FILE...")) << arguments;
  }
}

TEST(KovaneHdl, HelpVersionAndTheMessageCatalogue) {
  EXPECT_EQ(run_command(tool("--version")).output, "kovane_hdl 0.1\n");
  const RUN help = run_command(tool("--help"));
  EXPECT_EQ(help.status, 0);
  // Every option the tool takes.
  for (const char* option :
       {"--top NAME", "--lib NAME", "-D NAME[=VALUE]", "-I DIR", "+define+NAME[=VALUE]", "+incdir+DIR", "-f FILE",
        "--search-dir DIR", "--vhdl-version V", "--verilog-version V", "--mfcu", "--message-level L",
        "--set KEY=VALUE", "--device NAME", "--elaborate", "-G NAME=VALUE", "--search-order LIBS",
        "--secondary-top NAME", "--quick-elab", "--state-machines", "--gates FILE", "--udm FILE",
        "--udm-from-gates OUT", "--port-xml OUT", "--ipxact", "--stub NAME=PATH", "--dump-dir DIR", "--list-units",
        "--list-messages", "--help", "--version", "  --  "})
    EXPECT_TRUE(contains(help.output, option)) << option;
  // Which SystemVerilog a .sv file gets, and how to get a later one.
  EXPECT_TRUE(contains(help.output, ".sv files are SystemVerilog 2005 unless V is sv2009 or sv2012")) << help.output;
  const RUN catalogue = run_command(tool("--list-messages"));
  EXPECT_EQ(catalogue.status, 0);
  EXPECT_TRUE(
      contains(catalogue.output,
               "16668\tWarning\tWZELT2_MFCU_DISABLED_AUTO_DISCOVERY\tYou specified Multi-file-compilation-unit"))
      << catalogue.output.substr(0, 400);
  EXPECT_TRUE(contains(catalogue.output,
                       "13258\tError\tEZELT2_ILLEGAL_HDL_VERSION_ARGUMENT\tInvalid -hdl_version "
                       "argument specified for %1!s!\n"));
}

TEST(KovaneHdl, TheDemoListsItsUnitsAndMessages) {
  const RUN demo = run_command(std::string("'") + ZELT2_SOURCE_DIR + "/scripts/run-demo.sh' '" + KOVANE_BUILD_DIR + "'");
  EXPECT_EQ(demo.status, 0) << demo.output;
  expect_lines(demo.output, {"unit vauldry_work   demo_pkg             verilog rtl/demo_pkg.sv:2",
                           "unit vauldry_work   uart_tx              verilog ip/uart_tx.v:2",
                           "unit vauldry_work   top                  verilog rtl/top.v:10",
                           "unit vauldry_work   filter               vhdl    rtl/filter.vhd:7",
                           // Packages are design units too, though the host registers none.
                           "unit vauldry_work   filter_pkg           vhdl    rtl/filter_pkg.vhd:5 package",
                           "Warning 13344: Verilog HDL syntax warning at uart_tx.v(8)",
                           "Analysis succeeded: 6 design units, 0 errors, 1 warnings",
                           "netlist vauldry_work.counter(STEP=4): 11 ports",
                           "gate netlist counter: ",
                           "Elaboration succeeded: 1 netlists, 0 errors, 0 warnings",
                           // The mixed top: its Verilog gives the VHDL filter its value.
                           "netlist vauldry_work.filter(taps=2): 17 ports",
                           "Elaboration succeeded: 4 netlists, 0 errors, 0 warnings"});
  EXPECT_FALSE(contains(demo.output, "16744")) << "the directive switches the redefinition warning off";
  // The netlist stages.
  EXPECT_TRUE(contains(demo.output, "udm module counter: 11 ports")) << demo.output;
  EXPECT_TRUE(contains(demo.output, "1 synchronous_ram)\n")) << demo.output;
  // The handshake's state machine, extracted: a state node per state.
  EXPECT_TRUE(contains(demo.output, "gate netlist link: 29 nodes (19 comb, 6 io, 4 state)")) << demo.output;
  for (const char* file : {"counter_gates.json", "counter_udm.json", "scratchpad_gates.json", "link_gates.json"})
    EXPECT_TRUE(std::filesystem::exists(std::string(KOVANE_BUILD_DIR) + "/demo-netlists/" + file)) << file;
  // The side-output stage.
  EXPECT_TRUE(contains(demo.output, "Port-interface XML written to ports.xml")) << demo.output;
  EXPECT_TRUE(contains(demo.output, "examples/demo/rtl/filter.vhd\" in \"filter.vhd.xml\"")) << demo.output;
  for (const char* file : {"ports.xml", "top.v.xml", "filter.vhd.xml"})
    EXPECT_TRUE(std::filesystem::exists(std::string(KOVANE_BUILD_DIR) + "/demo-side-outputs/" + file)) << file;
}

TEST(KovaneHdl, LibrariesMacrosVersionsAndFailures) {
  TEMP_DIR dir;
  dir.write("a.v", "`ifdef USE_B\nmodule b_unit; endmodule\n`else\nmodule a_unit; endmodule\n`endif\n");
  dir.write("e.vhd", "entity e is end entity e;\n");
  dir.write("p.vhd",
            "package p is constant c : bit := '1'; end package;\n"
            "context ctx is library elib; use elib.p.all; end context;\n");
  const RUN ok =
      run_command(tool("--list-units -D USE_B --lib alib a.v --lib elib --vhdl-version 2008 e.vhd p.vhd"), dir.path());
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_TRUE(contains(ok.output, "unit alib           b_unit               verilog a.v:2")) << ok.output;
  EXPECT_TRUE(contains(ok.output, "unit elib           e                    vhdl    e.vhd:1")) << ok.output;
  EXPECT_TRUE(contains(ok.output, "unit elib           p                    vhdl    p.vhd:1 package")) << ok.output;
  EXPECT_TRUE(contains(ok.output, "unit elib           ctx                  vhdl    p.vhd:2 context")) << ok.output;
  EXPECT_TRUE(contains(ok.output, "Analysis succeeded: 4 design units")) << ok.output;

  const RUN mfcu = run_command(tool("--mfcu a.v"), dir.path());
  EXPECT_EQ(mfcu.status, 0);
  EXPECT_TRUE(contains(mfcu.output, "Warning 16668: You specified Multi-file-compilation-unit (MFCU)"));

  const RUN missing = run_command(tool("a.v missing.v"), dir.path());
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_TRUE(contains(missing.output, "Analysis failed"));

  // Every file analyses, but the macro definition is refused with an error.
  const RUN bad_macro = run_command(tool("-D 'M()' a.v"), dir.path());
  EXPECT_EQ(bad_macro.status, 1) << bad_macro.output;
  EXPECT_TRUE(contains(bad_macro.output, "Error 13547: Verilog HDL Macro Definition error")) << bad_macro.output;
  EXPECT_TRUE(contains(bad_macro.output, "Analysis failed: 1 design units, 2 errors")) << bad_macro.output;

  // Packages are looked for once every file is analysed: a later file may hold one.
  dir.write("use.sv", "module user(output [7:0] y);\n  assign y = pkg_later::C + pkg_none::C;\nendmodule\n");
  dir.write("pkg.sv", "package pkg_later; localparam [7:0] C = 8'd5; endpackage\n");
  const RUN packages = run_command(tool("use.sv pkg.sv"), dir.path());
  EXPECT_EQ(packages.status, 1) << packages.output;
  EXPECT_TRUE(contains(packages.output, "Error 17254: Verilog HDL error at use.sv(2): pkg_none is not a valid package"))
      << packages.output;
  EXPECT_FALSE(contains(packages.output, "pkg_later is not")) << packages.output;
}

TEST(KovaneHdl, ElaborationPrintsTheNetlistsAndFailsOnKitErrors) {
  TEMP_DIR dir;
  dir.write("top.v",
            "module leaf #(parameter W = 2) (input [W-1:0] a, output [W-1:0] y);\n  assign y = ~a;\nendmodule\n"
            "module top #(parameter N = 4) (input [N-1:0] a, output [N-1:0] y);\n"
            "  leaf #(.W(N)) u (.a(a), .y(y));\nendmodule\n");
  const RUN ok = run_command(tool("--top top --elaborate -G N=3 top.v"), dir.path());
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_TRUE(contains(ok.output, "netlist vauldry_work.top(N=3): 6 ports")) << ok.output;
  EXPECT_TRUE(contains(ok.output, "netlist vauldry_work.leaf(W=3): 6 ports")) << ok.output;
  EXPECT_TRUE(contains(ok.output, "Elaboration succeeded: 2 netlists, 0 errors, 0 warnings")) << ok.output;

  // S"..." is text, whose bits make the ports absurdly wide.
  const RUN refused = run_command(tool("--top top --elaborate -G 'N=S\"three\"' top.v"), dir.path());
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_TRUE(contains(refused.output, "Error 13442: Verilog HDL Declaration error at top.v(4): vector has more than "
                                       "2**20 bits"))
      << refused.output;
  EXPECT_TRUE(contains(refused.output, "Elaboration failed")) << refused.output;
  // The elaboration's error fails the run; the analysis itself succeeded.
  EXPECT_TRUE(contains(refused.output, "Analysis succeeded")) << refused.output;
}

// Hierarchical references are routed into ports that the summary names; one
// the kit cannot resolve fails the run at its line.
TEST(KovaneHdl, ElaborationRoutesHierarchicalReferences) {
  TEMP_DIR dir;
  std::filesystem::copy_file(std::string(ZELT2_SOURCE_DIR) + "/tests/fixtures/projects/request/xmr.v", dir / "xmr.v");
  const RUN ok = run_command(tool("--top xmr --elaborate xmr.v"), dir.path());
  EXPECT_EQ(ok.status, 0) << ok.output;
  expect_lines(ok.output, {
           "netlist vauldry_work.core: 13 ports, ",
           "routed ports: ext_net_y[0]_load_out, ext_net_y[1]_load_out, ext_net_y[2]_load_out, "
           "ext_net_y[3]_load_out, ext_net_flag_load_out",
           "netlist vauldry_work.sub: 3 ports, 4 nets; 1 xor; routed ports: ext_net_o_load_in",
           "Elaboration succeeded: 5 netlists, 0 errors, 0 warnings",
       });

  dir.write("bad.v", "module s(input a, output y);\n  assign y = a;\nendmodule\n"
                     "module top(input a, output y, output z);\n  s u(.a(a), .y(y));\n  assign z = u.q;\nendmodule\n");
  const RUN bad = run_command(tool("--top top --elaborate bad.v"), dir.path());
  EXPECT_EQ(bad.status, 1) << bad.output;
  EXPECT_TRUE(contains(bad.output, "error at bad.v(6): cross-module reference 'u.q' cannot be resolved: module 's' "
                                   "declares no net 'q'"))
      << bad.output;
  // A kit message names its place in its text: the tool adds it no second time.
  EXPECT_FALSE(contains(bad.output, "(bad.v(6))")) << bad.output;
}

// Secondary top-level units: one that writes into the top through
// hierarchical references is instanced in it under a free name (20955) and
// routed; one without such references is left alone; one that the design
// instantiates and that has ports is refused with both errors.
TEST(KovaneHdl, SecondaryTopsAreInstancedOrRefused) {
  TEMP_DIR dir;
  dir.write("sec.v", "module pass(input i, output o);\n  assign o = i;\nendmodule\n"
                     "module main(input a, output y, output z);\n  wire dbg = ~a;\n  wire flag;\n"
                     "  pass probe(.i(flag), .o(y));\n  assign z = a;\nendmodule\n"
                     "module probe;\n  assign main.flag = ~main.dbg;\nendmodule\n"
                     "module lone;\n  wire w = 1'b0;\nendmodule\n");
  const RUN ok = run_command(tool("--top main --elaborate --secondary-top probe --secondary-top lone sec.v"), dir.path());
  EXPECT_EQ(ok.status, 0) << ok.output;
  expect_lines(ok.output, {
           "Info 20955: Secondary top-level entity 'probe' uses instance name 'probe_1'. (sec.v(10))",
           "netlist vauldry_work.probe: 2 ports, ",
           "routed ports: ext_net_dbg_load_in, ext_net_flag_driver_out",
           "gate netlist main|probe_1: ",
       });
  EXPECT_FALSE(contains(ok.output, "'lone'")) << ok.output;

  dir.write("inst.v", "module main(input a, output y);\n  sub u(.b(a));\n  assign y = a;\nendmodule\n"
                      "module sub(input b);\nendmodule\n");
  const RUN refused = run_command(tool("--top main --elaborate --secondary-top sub inst.v"), dir.path());
  EXPECT_EQ(refused.status, 1) << refused.output;
  expect_lines(refused.output, {
           "Error 20952: Secondary top-level entity 'sub' is also instantiated in another entity 'main'. This is not "
           "allowed. (inst.v(2))",
           "Error 20953: Secondary top-level entity 'sub' has ports. This is not allowed. (inst.v(5))",
           "Elaboration failed",
       });

  const RUN unknown = run_command(tool("--top main --elaborate --secondary-top nosuch inst.v"), dir.path());
  EXPECT_EQ(unknown.status, 1) << unknown.output;
  EXPECT_TRUE(contains(unknown.output, "no design unit named nosuch was analysed")) << unknown.output;
  EXPECT_EQ(run_command(tool("--secondary-top sub inst.v"), dir.path()).status, 2);
}

// A reference into one of several instances of a module: that instance's
// copy (and the copy of the module holding it two levels down) carries the
// routed ports, the module's own netlist none; an upward read takes the
// ancestor instance's width, and each netlist of the ancestor has its reader.
// The copies convert to the design model as well.
TEST(KovaneHdl, ElaborationRoutesReferencesIntoOneOfSeveralInstances) {
  TEMP_DIR dir;
  std::filesystem::copy_file(std::string(ZELT2_SOURCE_DIR) + "/tests/fixtures/projects/request/xmr_copies.v",
                             dir / "xmr_copies.v");
  const RUN ok = run_command(tool("--top xmr_copies --elaborate xmr_copies.v"), dir.path());
  EXPECT_EQ(ok.status, 0) << ok.output;
  const std::string flag = "routed ports: ext_net_flag[0]_load_out, ext_net_flag[1]_load_out, "
                           "ext_net_flag[2]_load_out, ext_net_flag[3]_load_out\n";
  for (const std::string& line : {
           "netlist vauldry_work.cnt_1: 12 ports, 14 nets; 1 adder, 1 gnd, 4 inv, 1 pwr; " + flag,
           "netlist vauldry_work.pair_1: 12 ports, 12 nets; 1 instance; " + flag,
           "netlist vauldry_work.cnt_2: 12 ports, 14 nets; 1 adder, 1 gnd, 4 inv, 1 pwr; " + flag,
           std::string("netlist vauldry_work.cnt: 8 ports, 14 nets; 1 adder, 1 gnd, 4 inv, 1 pwr\n"),
           std::string("netlist vauldry_work.pair: 8 ports, 8 nets; 1 instance\n"),
           std::string("netlist vauldry_work.grp(W=5): 6 ports, 13 nets; 1 adder, 1 gnd, 1 instance, 1 pwr\n"),
           std::string("netlist vauldry_work.probe_1: 7 ports, 13 nets; 1 reduce_xor, 1 xor; routed ports: "
                       "ext_net_bus[0]_load_in, ext_net_bus[1]_load_in, ext_net_bus[2]_load_in, "
                       "ext_net_bus[3]_load_in, ext_net_bus[4]_load_in\n"),
           std::string("Elaboration succeeded: 10 netlists, 0 errors, 0 warnings"),
       })
    EXPECT_TRUE(contains(ok.output, line)) << line << "\n" << ok.output;
  // A copy's cell name is no unit's: its design model still finds the unit.
  const RUN udm = run_command(tool("--top xmr_copies --udm-from-gates udm.json xmr_copies.v"), dir.path());
  EXPECT_EQ(udm.status, 0) << udm.output;
  EXPECT_TRUE(contains(udm.output, "UDM netlist xmr_copies: 11 modules written to udm.json")) << udm.output;
}

// A private copy takes a cell name that no analysed unit has (a Verilog
// module of that name, a VHDL entity of it in any case), or the host takes the
// copy for that unit: its RAM's contents file was named after it.
TEST(KovaneHdl, APrivateCopyIsNeverNamedLikeAnotherUnit) {
  TEMP_DIR dir;
  dir.write("top.v", R"(module cnt(input clk, input [3:0] a, output [3:0] y);
  reg [3:0] mem [0:15];
  integer i;
  initial for (i = 0; i < 16; i = i + 1) mem[i] = i ^ 4'h5;
  always @(posedge clk) mem[a] <= ~a;
  wire [3:0] flag = a + 4'd1;
  assign y = mem[a];
endmodule
module top(input clk, input [3:0] a, input [3:0] b, output [3:0] ya, output [3:0] yb, output [3:0] fa);
  cnt u_a(.clk(clk), .a(a), .y(ya)), u_b(.clk(clk), .a(b), .y(yb));
  assign fa = u_a.flag;
endmodule
)");
  dir.write("cnt_1.v", "module cnt_1(input [7:0] q, output [7:0] r);\n  assign r = q + 8'd3;\nendmodule\n");
  dir.write("cnt_2.vhd", "entity CNT_2 is\n  port (q : in bit; r : out bit);\nend entity;\n"
                         "architecture rtl of CNT_2 is\nbegin\n  r <= not q;\nend architecture;\n");
  std::filesystem::create_directory(dir / "mif");
  const RUN run = run_command(
      tool("--top top --elaborate --gates gates.json --udm-from-gates udm.json --dump-dir mif top.v cnt_1.v cnt_2.vhd"),
      dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "netlist vauldry_work.cnt_3: ")) << run.output;
  EXPECT_FALSE(contains(run.output, "netlist vauldry_work.cnt_1")) << run.output;
  // ram<n>_<unit>_<hash>.hdl.mif
  size_t files = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir / "mif")) {
    const std::string name = file.path().filename().string();
    EXPECT_EQ(name.substr(5, name.rfind('_') - 5), "cnt") << name;
    ++files;
  }
  EXPECT_EQ(files, 2u);
}

// In design-model mode the UDM conversion keeps the state machine and the
// RAM of the design as modules of their own.
TEST(KovaneHdl, TheDesignModelShowsStateMachinesAndRams) {
  TEMP_DIR dir;
  dir.write("top.v",
            "module top (input clk, input rst, input go, input [3:0] wa, input [3:0] ra, input [7:0] d,\n"
            "            input we, output busy, output reg [7:0] q, output reg [7:0] r);\n"
            "  localparam IDLE = 2'd0, RUN = 2'd1, DONE = 2'd2;\n"
            "  reg [1:0] state;\n"
            "  always @(posedge clk or posedge rst)\n"
            "    if (rst) state <= IDLE;\n"
            "    else case (state) IDLE: if (go) state <= RUN; RUN: state <= DONE; default: state <= IDLE; endcase\n"
            "  assign busy = state == RUN;\n"
            "  reg [7:0] mem [0:15];\n"
            "  always @(posedge clk) begin\n"
            "    if (we) mem[wa] <= d;\n"
            "    q <= mem[ra];\n"
            "  end\n"
            "  always @* case (ra)\n"  // a ROM the engine makes of the choices
            "    4'd0: r = 8'h13; 4'd1: r = 8'h27; 4'd2: r = 8'h3a; 4'd3: r = 8'h41; 4'd4: r = 8'h55;\n"
            "    4'd5: r = 8'h69; 4'd6: r = 8'h7e; 4'd7: r = 8'h82; 4'd8: r = 8'h91; default: r = 8'h00;\n"
            "  endcase\n"
            "endmodule\n");
  const RUN run = run_command(tool("--top top --udm udm.json top.v"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "udm module top.state: 0 ports")) << run.output;
  EXPECT_TRUE(contains(run.output, "udm module top.mem: 26 ports")) << run.output;
  std::map<std::string, nlohmann::json> properties;
  const nlohmann::json db = nlohmann::json::parse(read_file(dir / "udm.json"));
  for (const nlohmann::json& module : db["modules"])
    properties[module.at("name").get<std::string>()] = module.at("properties");
  EXPECT_EQ(properties["top.state"]["GTN:APP:num_states"], 3) << properties["top.state"].dump();
  EXPECT_TRUE(properties["top.state"].contains("GTN:APP:reset_instance")) << properties["top.state"].dump();
  EXPECT_EQ(properties["top.mem"]["GTN:APP:is_clocked"], true) << properties["top.mem"].dump();
  EXPECT_EQ(properties["top.mem"]["GTN:APP:is_rom"], false) << properties["top.mem"].dump();
  EXPECT_EQ(properties["top.r_rom"]["GTN:APP:is_rom"], true) << run.output;
  EXPECT_TRUE(contains(run.output, "Elaboration succeeded")) << run.output;
}

// The value the output bus of a gate netlist's top is tied to.
uint64_t tied_output(const nlohmann::json& record, const std::string& bus) {
  uint64_t value = 0;
  for (const nlohmann::json& node : record["hierarchy"]["nodes"]) {
    const std::string name = node["name"].is_string() ? node["name"].get<std::string>() : "";
    if (node["kind"] != "io" || name.rfind(bus + "[", 0) != 0) continue;
    if (node["inputs"][0].value("constant", "") == "vcc")
      value |= uint64_t(1) << std::stoul(name.substr(bus.size() + 1));
  }
  return value;
}

// -G with an enumeration literal gives its value in every notation to a
// parameter of its type, a plain word given to another parameter is text,
// and a parameter without a range keeps a value of any width; a value outside an enumeration parameter's type and one
// that makes a port absurdly wide fail the run with a located message.
TEST(KovaneHdl, OverrideValuesNameConstantsAndKeepTheirWidth) {
  TEMP_DIR dir;
  dir.write("en.sv",
            "package en_pkg;\n  typedef enum integer { MODE_A = 0, MODE_B = 1, MODE_C = 3 } mode_e;\n"
            "  typedef enum logic [2:0] { RED = 1, GREEN = 2, BLUE = 4 } color_e;\n"
            "  typedef enum logic [2:0] { LA = 1, LB = 2 } lamp_e;\nendpackage\n"
            "module en import en_pkg::*; #(parameter mode_e MODE = MODE_A, parameter color_e C = RED, parameter T = 0)\n"
            "    (output logic [31:0] y, output logic [2:0] c, output logic [63:0] t);\n"
            "  assign y = MODE;\n  assign c = C;\n  assign t = T;\nendmodule\n");
  dir.write("w.v", "module w #(parameter W = 4) (input [W-1:0] a, output [W-1:0] y);\n  assign y = a;\nendmodule\n");
  const struct {
    const char* given;
    const char* output;
    uint64_t value;
  } taken[] = {
      {"MODE=MODE_C", "y", 3},
      {"MODE=en_pkg::MODE_C", "y", 3},
      {"'MODE=E\"MODE_C\"'", "y", 3},
      {"'$root.en.MODE'=MODE_C", "y", 3},
      {"C=BLUE", "c", 4},
      {"T=slow", "t", 0x736c6f77},
      {"T=MODE_C", "t", 0x4d4f44455f43},  // a name given to a parameter of no enumeration type is text
      {"T=1e3", "t", 1000},               // a number with an exponent is the number
      {"T=-2.5e1", "t", uint64_t(-25)},
      {"\"T=64'h123456789\"", "t", 0x123456789ull},
      {"T=4294967296", "t", 0x100000000ull},
  };
  for (const auto& c : taken) {
    const RUN run =
        run_command(tool("--top en --verilog-version sv2012 -G " + std::string(c.given) + " --gates g.json en.sv"),
                    dir.path());
    ASSERT_EQ(run.status, 0) << c.given << "\n" << run.output;
    EXPECT_TRUE(contains(run.output, "0 errors, 0 warnings")) << run.output;
    EXPECT_EQ(tied_output(nlohmann::json::parse(read_file(dir / "g.json"))[0], c.output), c.value) << c.given;
  }
  const struct {
    const char* arguments;
    const char* message;
  } refused[] = {
      {"--top en --verilog-version sv2012 -G MODE=MODE_Q en.sv",
       "Error 13224: Verilog HDL or VHDL error at en.sv(6): value 'MODE_Q' given for parameter 'MODE' is not a value of "
       "its type 'mode_e'"},
      {"--top en --verilog-version sv2012 -G C=9 en.sv",
       "Error 13224: Verilog HDL or VHDL error at en.sv(6): value '9' given for parameter 'C' is not a value of its "
       "type 'color_e'"},
      {"--top en --verilog-version sv2012 -G C=LB en.sv", "value 'LB' given for parameter 'C' is not a value of its type"},
      {"--top w -G W=4294967296 w.v",
       "Error 13442: Verilog HDL Declaration error at w.v(1): vector has more than 2**20 bits"},
      {"--top w -G \"W=64'hFFFFFFFFFFFFFFFF\" w.v", "Error 13442: Verilog HDL Declaration error at w.v(1)"},
  };
  for (const auto& c : refused) {
    const RUN run = run_command(tool(std::string("--gates g.json ") + c.arguments), dir.path());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, c.message)) << run.output;
    EXPECT_TRUE(contains(run.output, "Elaboration failed: 0 netlists, 1 errors")) << run.output;
  }
}

// A mixed project: its Verilog top and its VHDL entity each elaborate
// through the library with the host's parameter values.
TEST(KovaneHdl, ElaborationOfAMixedProjectThroughTheLibrary) {
  TEMP_DIR dir;
  for (const char* name : {"top.v", "counter.v", "filt.vhd"})
    std::filesystem::copy_file(std::string(ZELT2_SOURCE_DIR) + "/tests/fixtures/projects/request/" + name,
                               dir / name);
  const std::string files = " top.v counter.v filt.vhd";
  const RUN ok = run_command(tool("--top top --elaborate -G 'WIDTH=D\"3\"' -G 'INIT=X\"a5\"' -G MODE=slow "
                                  "-G NOPE=1 --search-order 'mine; other'" + files),
                             dir.path());
  EXPECT_EQ(ok.status, 0) << ok.output;
  expect_lines(ok.output, {
           "Info 18235: Library search order is as follows: \"mine; other\".",
           "Warning 19927: Parameter 'NOPE' is set with a 'set_parameter' command in the KSF but does not exist in "
           "the entity definition",
           "netlist vauldry_work.top(WIDTH=3,INIT=8'b10100101,MODE=\"slow\"): 15 ports",
           "netlist vauldry_work.counter(WIDTH=3): 7 ports",
           "gate netlist top: ",
           "Elaboration succeeded: 2 netlists, 0 errors, 1 warnings",
       });

  const RUN bad_digit = run_command(tool("--top top --elaborate --stub p9=u_count -G 'INIT=X\"\"'" + files), dir.path());
  EXPECT_EQ(bad_digit.status, 1) << bad_digit.output;
  EXPECT_TRUE(contains(bad_digit.output, "Error 13224: Verilog HDL or VHDL error at top.v(2): value X\"\" given for "
                                         "parameter \"INIT\" gives no Verilog literal (it has no digits), so \"top\" "
                                         "is not elaborated"))
      << bad_digit.output;
  EXPECT_FALSE(contains(bad_digit.output, "gate netlist")) << bad_digit.output;
  // No stub is taken of what a failed elaboration left behind.
  EXPECT_TRUE(contains(bad_digit.output, "Stub failed for partition p9: the elaboration failed")) << bad_digit.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "p9_stub.v"));

  // A partition stub of the elaborated design; quick elaboration writes the
  // IP instance report instead of converting.
  const RUN stub = run_command(tool("--top top --elaborate --stub p1=u_count" + files), dir.path());
  EXPECT_EQ(stub.status, 0) << stub.output;
  EXPECT_TRUE(contains(read_file(dir / "p1_stub.v"), "module counter #(parameter WIDTH = 4)")) << stub.output;
  const RUN quick = run_command(tool("--top top --quick-elab" + files), dir.path());
  EXPECT_EQ(quick.status, 0) << quick.output;
  EXPECT_TRUE(contains(quick.output, "IP instance report: top_tile_ip_instances.json")) << quick.output;
  EXPECT_FALSE(contains(quick.output, "gate netlist")) << quick.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "top_tile_ip_instances.json"));

  // The VHDL top is found in whatever case it is named, for its stub too;
  // stubs are written of Verilog modules only, which the tool says rather
  // than report a stub it never wrote.
  const RUN vhdl = run_command(tool("--top FILT --elaborate -G TAPS=5 --stub pv=" + files), dir.path());
  EXPECT_EQ(vhdl.status, 1) << vhdl.output;
  EXPECT_TRUE(contains(vhdl.output, "netlist vauldry_work.filt(taps=5): ")) << vhdl.output;
  EXPECT_FALSE(contains(vhdl.output, "was not analysed")) << vhdl.output;
  EXPECT_TRUE(contains(vhdl.output, "Stub failed for partition pv: its unit filt is no Verilog module")) << vhdl.output;
  EXPECT_FALSE(contains(vhdl.output, "Stub of partition pv")) << vhdl.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "pv_stub.v"));
}

// VHDL units given after the units that use them: the engine analyses them
// in the order they depend on each other, not in the order of the files.
TEST(KovaneHdl, VhdlElaborationAnalysesUnitsInDependencyOrder) {
  TEMP_DIR dir;
  dir.write("arch.vhd", "architecture rtl of e is\nbegin\n  y <= not a when INVERT else a;\nend architecture;\n");
  dir.write("ent.vhd",
            "library ieee;\nuse ieee.std_logic_1164.all;\nuse work.p.all;\n"
            "entity e is\n  port (a : in word_t; y : out word_t);\nend entity;\n");
  dir.write("pkg.vhd",
            "library ieee;\nuse ieee.std_logic_1164.all;\npackage p is\n"
            "  subtype word_t is std_logic_vector(3 downto 0);\n  constant INVERT : boolean := true;\nend package;\n");
  const RUN run = run_command(tool("--top e --elaborate arch.vhd ent.vhd pkg.vhd"), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "netlist vauldry_work.e: 8 ports, 8 nets; 4 inv")) << run.output;
}

TEST(KovaneHdl, DoubleDashEndsTheOptions) {
  TEMP_DIR dir;
  dir.write("-odd.v", "module odd; endmodule\n");
  const RUN odd = run_command(tool("--list-units -- -odd.v"), dir.path());
  EXPECT_EQ(odd.status, 0) << odd.output;
  EXPECT_TRUE(contains(odd.output, "unit vauldry_work   odd                  verilog -odd.v:1")) << odd.output;
  EXPECT_EQ(run_command(tool("--list-units -odd.v"), dir.path()).status, 2);
}

TEST(KovaneHdl, ATopThatNoFileDefinesFailsTheRun) {
  TEMP_DIR dir;
  dir.write("a.v", "module a_top; endmodule\n");
  dir.write("e.vhd", "entity E_Top is end;\n");
  for (const char* top : {"a_top", "e_top", "E_TOP"}) {
    const RUN found = run_command(tool(std::string("--top ") + top + " a.v e.vhd"), dir.path());
    EXPECT_EQ(found.status, 0) << top << "\n" << found.output;
  }
  const RUN missing = run_command(tool("--top nowhere a.v e.vhd"), dir.path());
  EXPECT_EQ(missing.status, 1) << missing.output;
  EXPECT_TRUE(contains(missing.output, "Error: no file defines the top-level unit 'nowhere'")) << missing.output;
  EXPECT_TRUE(contains(missing.output, "Analysis failed: 2 design units, 1 errors")) << missing.output;
  // Verilog names keep their case.
  EXPECT_EQ(run_command(tool("--top A_TOP a.v"), dir.path()).status, 1);
}

// Units named on the command line for elaboration are found by their
// language's rules: a VHDL entity in any case, a Verilog module only as
// written.
TEST(KovaneHdl, ElaboratedUnitsAreFoundByTheirLanguagesNameRules) {
  TEMP_DIR dir;
  dir.write("a.v", "module a_top(input i, output o);\n  assign o = ~i;\nendmodule\nmodule Probe;\nendmodule\n");
  dir.write("e.vhd", "entity E_Probe is end;\narchitecture rtl of E_Probe is begin end;\n");
  for (const char* secondary : {"Probe", "e_probe", "E_PROBE"}) {
    const RUN found = run_command(tool(std::string("--top a_top --elaborate --secondary-top ") + secondary + " a.v e.vhd"),
                                  dir.path());
    EXPECT_EQ(found.status, 0) << secondary << "\n" << found.output;
    EXPECT_FALSE(contains(found.output, "no design unit named")) << secondary << "\n" << found.output;
  }
  const RUN verilog_case = run_command(tool("--top a_top --elaborate --secondary-top PROBE a.v e.vhd"), dir.path());
  EXPECT_EQ(verilog_case.status, 1) << verilog_case.output;
  EXPECT_TRUE(contains(verilog_case.output, "no design unit named PROBE was analysed")) << verilog_case.output;
}

// A file found in the working directory for the top also defines a unit of a
// file on the command line: the given file's unit is the one elaborated, with
// no warning about a replaced definition, and a given file is not read again.
TEST(KovaneHdl, GivenFilesWinOverDiscoveredOnes) {
  TEMP_DIR dir;
  dir.write("top.v", "module top(input a, output y);\n  leaf u(.a(a), .y(y));\nendmodule\n"
                     "module leaf(input a, output y);\n  assign y = ~a;\nendmodule\n");
  std::filesystem::create_directories(dir / "sub");
  dir.write("sub/leaf.v", "module leaf(input a, output y);\n  assign y = a;\nendmodule\n");
  for (const char* files : {"sub/leaf.v", "sub/leaf.v ./sub/../sub/leaf.v"}) {
    const RUN run = run_command(tool(std::string("--top top --elaborate ") + files), dir.path());
    EXPECT_EQ(run.status, 0) << files << "\n" << run.output;
    EXPECT_TRUE(contains(run.output, "netlist vauldry_work.leaf: 2 ports, 1 nets\n")) << files << "\n"
                                                                                             << run.output;
    EXPECT_TRUE(contains(run.output, "Analysis succeeded: 2 design units, 0 errors, 0 warnings")) << files << "\n"
                                                                                                 << run.output;
  }
}

// A file that cannot be read is named, and its message is placed at it
// rather than at an empty location.
TEST(KovaneHdl, FilesThatCannotBeReadAreNamed) {
  TEMP_DIR dir;
  dir.write("inc.v", "`include \"nope.vh\"\nmodule m; endmodule\n");
  const struct {
    const char* files;
    const char* line;
  } kCases[] = {
      {"missing.v", "Error 13307: Verilog HDL File I/O error at missing.v: can't open Verilog Design File \"missing.v\""},
      {"inc.v sub/gone.sv", "File I/O error at gone.sv: can't open Verilog Design File \"sub/gone.sv\""},
      {"missing.vhd", "Error 17649: VHDL error at missing.vhd: cannot open vhdl file missing.vhd"},
      {"inc.v", "Verilog HDL error at inc.v(1): cannot open include file nope.vh"},
  };
  for (const auto& c : kCases) {
    const RUN run = run_command(tool(c.files), dir.path());
    EXPECT_EQ(run.status, 1) << c.files << "\n" << run.output;
    EXPECT_TRUE(contains(run.output, c.line)) << c.files << "\n" << run.output;
    EXPECT_FALSE(contains(run.output, " at : ") || contains(run.output, "(0)")) << c.files << "\n" << run.output;
  }
}

TEST(KovaneHdl, FileNamesWithControlCharactersAreShownEscaped) {
  TEMP_DIR dir;
  const std::string name = "bad\nname\x1b[31m.v";
  dir.write(name, "module m;\n  wire = ;\nendmodule\n");
  const RUN run = run_command(tool("'" + name + "' 'miss\ning.v'"), dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.output, "syntax error at bad\\x0Aname\\x1B[31m.v(2)")) << run.output;
  EXPECT_TRUE(contains(run.output, "\"miss\\x0Aing.v\"")) << run.output;
  EXPECT_FALSE(contains(run.output, "\x1b")) << run.output;
}

// ---- Side outputs ----

std::string copy_side_output_fixture(const TEMP_DIR& dir) {
  std::filesystem::copy(std::string(ZELT2_FIXTURES_DIR) + "/projects/side_outputs", dir.path(),
                        std::filesystem::copy_options::recursive);
  return dir.path();
}

TEST(KovaneHdl, PortInterfaceXmlOfTheGivenFiles) {
  TEMP_DIR dir;
  copy_side_output_fixture(dir);
  const RUN run = run_command(tool("--set regtest_mode=on --port-xml ports.xml vec.vhd matrix.vhd"), dir.path());
  // The two-dimensional port of matrix.vhd cannot be listed: the XML is
  // written and the run fails.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(contains(run.output, "Port-interface XML incomplete: the ports of matrix.vhd could not be listed"))
      << run.output;
  EXPECT_TRUE(contains(run.output, "Analysis succeeded: 3 design units")) << run.output;
  EXPECT_TRUE(matches_golden(read_file(dir / "ports.xml"),
                             std::string(ZELT2_FIXTURES_DIR) + "/projects/side_outputs/expected/vhdl.xml"));
}

// The dump lists the unit named after each file: the tool says which file
// it could not list and what that file must hold.
TEST(KovaneHdl, PortInterfaceXmlNamesTheFileItCouldNotList) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"module m (a, y);\n  input a;\n  output y;\n  assign y = a;\nendmodule\n", "a design unit named d,"},
      {"module d (a, y);\n  input [3:0] a;\n  input [7:0] a;\n  output y;\nendmodule\n",
       "must analyse without errors"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TEMP_DIR dir;
    dir.write("d.v", c.text);
    const RUN run = run_command(tool("--port-xml ports.xml d.v"), dir.path());
    EXPECT_EQ(run.status, 1) << run.output;
    expect_lines(run.output, {"Port-interface XML incomplete: the ports of d.v could not be listed", c.says});
    EXPECT_TRUE(contains(read_file(dir / "ports.xml"), "<file name=\"d.v\" >")) << run.output;
  }
}

TEST(KovaneHdl, IpxactFilePerSourceFile) {
  TEMP_DIR dir;
  copy_side_output_fixture(dir);
  const RUN run = run_command(tool("--ipxact --lib core vec.vhd --lib vauldry_work ansi.v adder.v"), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  expect_lines(run.output, {"Info 19886: Saving IP-XACT for \"vec.vhd\" in \"vec.vhd.xml\"",
                           "Info 19886: Saving IP-XACT for \"ansi.v\" in \"ansi.v.xml\"",
                           "Info 19886: Saving IP-XACT for \"adder.v\" in \"adder.v.xml\""});
  const std::string vec = read_file(dir / "vec.vhd.xml");
  EXPECT_TRUE(contains(vec, "<ipxact:library>core</ipxact:library>")) << vec;
  EXPECT_TRUE(contains(vec, "<ipxact:typeName>std_logic_vector</ipxact:typeName>")) << vec;
  EXPECT_TRUE(contains(read_file(dir / "adder.v.xml"), "<ipxact:name>ADDER</ipxact:name>"));
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0)
    for (const char* file : {"vec.vhd.xml", "ansi.v.xml", "adder.v.xml"}) {
      const RUN lint = run_command("xmllint --noout " + std::string(file), dir.path());
      EXPECT_EQ(lint.status, 0) << file << "\n" << lint.output;
    }
}

// A module instantiated twice is converted once and its gate netlist handed
// to the second instance as a copy: each shows under its own path, and so
// do the instances below the copy.
TEST(KovaneHdl, EachInstanceOfASharedModuleHasItsOwnGatePath) {
  TEMP_DIR dir;
  dir.write("twice.v", "module leaf(input a, output y);\n  assign y = ~a;\nendmodule\n"
                       "module mid(input a, output y);\n  leaf g(.a(a), .y(y));\nendmodule\n"
                       "module top(input a, b, output y, z);\n  mid u1(.a(a), .y(y));\n  mid u2(.a(b), .y(z));\n"
                       "endmodule\n");
  const RUN run = run_command(tool("--top top --elaborate twice.v"), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  expect_lines(run.output, {"gate netlist top|u1: ", "gate netlist top|u2: ", "gate netlist top|u1|g: ",
                            "gate netlist top|u2|g: "});
}

// A stub is taken from the elaborated design, so asking for one elaborates
// the top even without --elaborate.
TEST(KovaneHdl, StubImpliesElaboration) {
  TEMP_DIR dir;
  copy_side_output_fixture(dir);
  const RUN run = run_command(tool("--top ansi --stub p1= --dump-dir dump ansi.v"), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  expect_lines(run.output, {"Elaboration succeeded", "Stub of partition p1 in dump"});
  EXPECT_TRUE(std::filesystem::exists(dir / "dump/p1_stub.v"));
}

// Counts of a kind in the tool's line of a kit netlist ("...; 17 dff, 65 mux").
size_t kit_count(const std::string& output, const std::string& cell, const std::string& kind) {
  std::smatch match;
  const std::regex line("netlist vauldry_work\\." + cell + ":[^\\n]*[;,] ([0-9]+) " + kind + "[,\\n]");
  return std::regex_search(output, match, line) ? std::stoul(match[1]) : 0;
}

size_t node_count(const nlohmann::json& record, const std::string& kind, const char* sub_kind = nullptr) {
  size_t count = 0;
  for (const nlohmann::json& node : record["hierarchy"]["nodes"])
    count += node["kind"] == kind && (!sub_kind || node.value("sub_kind", "") == sub_kind);
  return count;
}

// A memory written in byte lanes under nested conditions and filled by
// $readmemh, as processor systems have it, converts into one synchronous RAM
// node with its initialisation file; the component beside it gets a gate
// netlist of its own; flip-flops, multiplexers and adders match the kit's.
TEST(KovaneHdl, GateNetlistsOfASystemWithALanedRamAndADataFile) {
  TEMP_DIR dir;
  for (const char* name : {"soc.v", "soc.hex"})
    std::filesystem::copy_file(std::string(ZELT2_FIXTURES_DIR) + "/projects/laned_ram/" + name, dir / name);
  const RUN run = run_command(tool("--top soc --gates gates.json --dump-dir mif --stub blink=u_blink soc.v"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "gate netlist soc|u_blink: 15 nodes (4 dff, 6 io, 4 mux, 1 operator)\n"))
      << run.output;
  EXPECT_TRUE(contains(run.output, "Gate netlists written to gates.json")) << run.output;
  // The partition stub of the component, from the elaborated hierarchy.
  EXPECT_TRUE(contains(read_file(dir / "mif/blink_stub.v"), "module blinker #(parameter WIDTH = 4) (clk, tick, leds);"))
      << run.output;

  const nlohmann::json records = nlohmann::json::parse(read_file(dir / "gates.json"));
  ASSERT_EQ(records.size(), 2u);
  const std::map<std::string, std::string> cells = {{"soc", "soc"}, {"soc|u_blink", "blinker"}};
  for (const nlohmann::json& record : records) {
    const std::string instance = record["hierarchy"]["instance"];
    ASSERT_TRUE(cells.count(instance)) << instance;
    const std::string& cell = cells.at(instance);
    EXPECT_EQ(node_count(record, "dff"), kit_count(run.output, cell, "dff")) << instance;
    EXPECT_EQ(node_count(record, "mux"), kit_count(run.output, cell, "mux")) << instance;
    EXPECT_EQ(node_count(record, "operator", "add"), kit_count(run.output, cell, "adder")) << instance;
  }
  EXPECT_EQ(kit_count(run.output, "soc", "dff"), 17u) << run.output;  // ready, rdata: the memory is no registers

  ASSERT_EQ(node_count(records[0], "synchronous_ram"), 1u);
  for (const nlohmann::json& node : records[0]["hierarchy"]["nodes"]) {
    if (node["kind"] != "synchronous_ram") continue;
    EXPECT_EQ(node["name"], "memory");
    EXPECT_EQ(node["widths"]["byte_enable_a"], 2);
    EXPECT_EQ(node["widths"]["write_data_a"], 16);
    EXPECT_EQ(node["widths"]["write_address_a"], 6);
    const std::filesystem::path mif = node["mif_file"].get<std::string>();
    EXPECT_EQ(mif.parent_path(), "mif");  // the dump directory as given
    const std::string text = read_file(dir / mif.string());
    EXPECT_TRUE(contains(text, "DEPTH=64;")) << text.substr(0, 200);
    EXPECT_TRUE(contains(text, "\t63 :\t0011111100111111;")) << text.substr(0, 400);  // soc.hex's last word, 3f3f
  }
}

// Design-model mode writes the UDM database; standard output carries only
// the JSON then, the tool's text going to standard error; a file that
// cannot be written fails the run.
TEST(KovaneHdl, UdmDatabaseOfTheElaboratedDesign) {
  TEMP_DIR dir;
  for (const char* name : {"top.v", "counter.v"})
    std::filesystem::copy_file(std::string(ZELT2_FIXTURES_DIR) + "/projects/request/" + name, dir / name);
  const RUN run = run_command("( " + tool("--top top --udm - top.v counter.v") + " > udm.json )", dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  expect_lines(run.output, {"gate netlist top|u_count: ", "udm module counter: 9 ports, 14 nets, 5 instances\n",
                           "UDM database written to standard output"});
  const nlohmann::json db = nlohmann::json::parse(read_file(dir / "udm.json"));
  EXPECT_EQ(db["top"], "top");
  ASSERT_EQ(db["modules"].size(), 2u);
  EXPECT_EQ(db["modules"][1]["name"], "counter");
  EXPECT_EQ(db["modules"][1]["instances"].size(), 5u);

  const RUN unwritable = run_command(tool("--top top --udm no-dir/udm.json top.v counter.v"), dir.path());
  EXPECT_EQ(unwritable.status, 1) << unwritable.output;
  EXPECT_TRUE(contains(unwritable.output, "UDM database not written to no-dir/udm.json: ")) << unwritable.output;
  EXPECT_TRUE(contains(unwritable.output, "Elaboration succeeded")) << unwritable.output;
}

// The gate netlists are written as they are made; a target that cannot take
// them fails the run and leaves no partial file behind.
TEST(KovaneHdl, GateNetlistsThatCannotBeWrittenLeaveNothingBehind) {
  TEMP_DIR dir;
  for (const char* name : {"top.v", "counter.v"})
    std::filesystem::copy_file(std::string(ZELT2_FIXTURES_DIR) + "/projects/request/" + name, dir / name);
  std::filesystem::create_directory(dir / "taken");
  const RUN run = run_command(tool("--top top --gates taken top.v counter.v"), dir.path());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(contains(run.output, "Gate netlists not written to taken: ")) << run.output;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"counter.v", "taken", "top.v"}));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "taken"));

  const RUN written = run_command(tool("--top top --gates gates.json top.v counter.v"), dir.path());
  ASSERT_EQ(written.status, 0) << written.output;
  const nlohmann::json records = nlohmann::json::parse(read_file(dir / "gates.json"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["hierarchy"]["instance"], "top");
}

// A Latin-1 byte in a source file's name and in a string parameter leaves
// every netlist document valid JSON: each such byte reads as U+FFFD.
TEST(KovaneHdl, NetlistsOfLatin1NamesStayValidJson) {
  TEMP_DIR dir;
  const std::string file = "caf\xE9.v";
  std::ofstream(dir / file) << "module top #(parameter NAME = \"caf\xE9\") (input a, output y);\n"
                               "  sub #(.S(\"\xE9t\xE9\")) u (.a(a), .y(y));\nendmodule\n"
                               "module sub #(parameter S = \"x\") (input a, output y);\n  assign y = ~a;\nendmodule\n";
  const RUN run = run_command(
      tool("--top top --gates gates.json --udm udm.json --udm-from-gates from_gates.json '" + file + "'"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string shown = "caf\xEF\xBF\xBD.v";
  const nlohmann::json records = nlohmann::json::parse(read_file(dir / "gates.json"));
  ASSERT_EQ(records.size(), 2u);
  bool named = false;
  for (const nlohmann::json& location : records[0]["name_locations"])
    named = named || std::filesystem::path(location["file"].get<std::string>()).filename() == shown;
  EXPECT_TRUE(named) << records[0]["name_locations"].dump();
  for (const char* other : {"udm.json", "from_gates.json"})
    EXPECT_TRUE(nlohmann::json::accept(read_file(dir / other))) << other;
}

// A VHDL RAM's read-during-write codes follow its process, on the gate
// nodes and the UDM RAM modules alike: a read before a write of its process
// reads old data (0), a read after it new data (1), also where the engine
// made the read asynchronous and where the RAM is a child instance's (one
// per byte lane).
struct RDW_CASE {
  const char* name;
  const char* file;  // under tests/fixtures
  const char* top;
  const char* generics;
  std::map<std::string, int> codes;  // by read/write pair, of every RAM
  std::vector<unsigned> rams;         // RAM nodes per gate netlist, the top's first
};

const std::vector<RDW_CASE>& rdw_cases() {
  static const std::vector<RDW_CASE> table = {
      {"ReadFirst", "vhdl_ram/spram.vhd", "spram", "-G MODE=RBW", {{"read_a_write_a", 0}}, {1}},
      {"WriteFirst", "vhdl_ram/spram.vhd", "spram", "-G MODE=WBR", {{"read_a_write_a", 1}}, {1}},
      {"ReadWriteRead", "cosim/vram_rwr.vhd", "vram_rwr", "", {{"read_a_write_a", 0}, {"read_b_write_a", 1}}, {1}},
      {"AsynchronousReadsInBranches", "cosim/vram_branch.vhd", "vram_branch", "",
       {{"read_a_write_a", 0}, {"read_b_write_a", 1}}, {1}},
      {"WriteFirstChildByteLanes", "cosim/vram_lanes.vhd", "vram_lanes", "", {{"read_a_write_a", 1}}, {0, 1, 1}},
      {"ReadFirstChildByteLanes", "cosim/vram_lanes.vhd", "vram_lanes", "-G Behavior=RBW", {{"read_a_write_a", 0}},
       {0, 1, 1}},
  };
  return table;
}

class KovaneHdlRamOrder : public testing::TestWithParam<size_t> {};

TEST_P(KovaneHdlRamOrder, ReadDuringWriteFollowsTheProcess) {
  const RDW_CASE& c = rdw_cases()[GetParam()];
  TEMP_DIR dir;
  const std::string file = std::filesystem::path(c.file).filename().string();
  std::filesystem::copy_file(std::string(ZELT2_FIXTURES_DIR) + "/" + c.file, dir / file);
  const std::string arguments = std::string("--top ") + c.top + " " + c.generics;
  const RUN gates = run_command(tool(arguments + " --gates g.json " + file), dir.path());
  ASSERT_EQ(gates.status, 0) << gates.output;
  std::vector<unsigned> rams;
  for (const nlohmann::json& record : nlohmann::json::parse(read_file(dir / "g.json"))) {
    rams.push_back(0);
    for (const nlohmann::json& node : record["hierarchy"]["nodes"]) {
      if (node["kind"] != "synchronous_ram") continue;
      ++rams.back();
      for (const auto& [pair, code] : c.codes) EXPECT_EQ(node["read_during_write"][pair], code) << pair;
    }
  }
  EXPECT_EQ(rams, c.rams);

  const RUN udm = run_command(tool(arguments + " --udm u.json " + file), dir.path());
  ASSERT_EQ(udm.status, 0) << udm.output;
  const std::string text = read_file(dir / "u.json");
  for (const auto& [pair, code] : c.codes) {
    const std::string property = "\"GTN:APP:rd_" + pair.substr(5, 1) + "_during_wr_" + pair.substr(13, 1) + "\": ";
    EXPECT_TRUE(contains(text, property + std::to_string(code))) << property;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, KovaneHdlRamOrder, testing::Range(size_t(0), rdw_cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return std::string(rdw_cases()[info.param].name); });

}  // namespace

