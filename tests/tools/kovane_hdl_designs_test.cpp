// Shapes taken from open-source designs, run through the tool as a user runs
// them: each elaborates without a message and its netlists have the shapes
// the language gives them; every port of a gate netlist is listed with its
// bits among the buses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

struct DESIGN {
  const char* name;
  std::map<std::string, std::string> files;
  const char* arguments;
  std::vector<const char*> lines;  // each must appear in the tool's output
};

const DESIGN kDesigns[] = {
    // A guarded header of types included by two files: the second file's
    // compilation unit gets no declaration of its own, yet its module, the
    // top, uses the types.
    {"guarded header of types in two files",
     {{"defs.svh", "`ifndef DEFS_SVH\n`define DEFS_SVH\ntypedef logic [7:0] byte_t;\n"
                   "localparam byte_t One = 8'd1;\n`endif\n"},
      {"a.sv", "`include \"defs.svh\"\nmodule a(input byte_t x, output byte_t y);\n  assign y = x + One;\nendmodule\n"},
      {"top.sv", "`include \"defs.svh\"\nmodule top(input byte_t i, output byte_t o);\n  a u(.x(i), .y(o));\nendmodule\n"}},
     "--verilog-version sv2012 --top top --elaborate a.sv top.sv",
     {"netlist vauldry_work.top: 16 ports", "netlist vauldry_work.a: 16 ports"}},
    // A variable member of an interface driven from a process through a
    // modport: legal, and the engine's warning about its own wire for the
    // member says nothing about the design.
    {"interface member assigned in a process",
     {{"bus.sv", "interface bus_if;\n  logic [7:0] data;\n  modport m(output data);\nendinterface\n"
                 "module src(bus_if.m out, input logic [7:0] d);\n  always_comb out.data = ~d;\nendmodule\n"
                 "module top(input logic [7:0] d, output logic [7:0] q);\n  bus_if b();\n"
                 "  src u(.out(b.m), .d(d));\n  assign q = b.data;\nendmodule\n"}},
     "--verilog-version sv2012 --top top --elaborate bus.sv",
     {"netlist vauldry_work.top: 16 ports", "netlist vauldry_work.src: 16 ports, 16 nets; 8 inv"}},
    // A module that instances itself with other parameters down to a leaf:
    // its deeper copies are no second top.
    {"module that instances itself",
     {{"split.sv", "module split #(parameter N = 4) (input [N-1:0] i, output [N-1:0] o);\n"
                   "  if (N == 1) begin : leaf\n    assign o = ~i;\n  end else begin : half\n"
                   "    assign o[N-1] = i[N-1];\n    split #(.N(N-1)) sub (.i(i[N-2:0]), .o(o[N-2:0]));\n"
                   "  end\nendmodule\n"}},
     "--verilog-version sv2012 --top split -G N=3 --elaborate split.sv",
     {"netlist vauldry_work.split(N=3): 6 ports", "netlist vauldry_work.split(N=1): 2 ports, 2 nets; 1 inv",
      "gate netlist split|half.sub|half.sub: 3 nodes"}},
    // A package named only inside an assertion, found by discovery.
    {"package named only in an assertion",
     {{"dirs_pkg.sv", "package dirs_pkg;\n  localparam int W = 1, E = 2;\nendpackage\n"},
      {"top.sv", "module top(input [1:0] a, output y);\n  assign y = ^a;\n"
                 "  initial assert (dirs_pkg::W == 1 && dirs_pkg::E == 2) else $error(\"bad order\");\nendmodule\n"}},
     "--verilog-version sv2012 --search-dir . --top top --elaborate top.sv",
     {"netlist vauldry_work.top: 3 ports", "Analysis succeeded: 2 design units"}},
    // A random value where the read data is "don't care", called with and
    // without its parentheses: any value will do, and no net is named after
    // the call.
    {"random values as don't care",
     {{"ram.sv", "module ram #(parameter W = 4) (input clk, input [W-1:0] d, input hit, input miss,\n"
                 "    output logic [W-1:0] q, output logic [W-1:0] r);\n"
                 "  always_ff @(posedge clk) q <= hit ? d : W'($random());\n"
                 "  always_ff @(posedge clk) r <= miss ? W'($urandom) : d;\nendmodule\n"}},
     "--verilog-version sv2012 --top ram --elaborate ram.sv",
     {"netlist vauldry_work.ram: 15 ports, 15 nets; 8 dff"}},
    // Plusargs queries in an initial block that only reports (a debug dump
    // switched on from the simulator's command line): read as "not given",
    // the variable a query would set keeps its value.
    {"plusargs queries in a reporting initial block",
     {{"fifo.sv", "module fifo #(parameter W = 4) (input clk, input [W-1:0] d, output logic [W-1:0] q);\n"
                  "  integer depth = 2;\n"
                  "  initial begin\n"
                  "    if ($test$plusargs(\"dumpmems\") != 0) $display(\"fifo %d\", W);\n"
                  "    if ($value$plusargs(\"depth=%d\", depth)) $display(\"depth %d\", depth);\n"
                  "  end\n"
                  "  always_ff @(posedge clk) q <= d + depth[W-1:0];\nendmodule\n"}},
     "--verilog-version sv2012 --top fifo --elaborate fifo.sv",
     {"netlist vauldry_work.fifo: 9 ports"}},
};

TEST(KovaneHdlDesigns, ElaborateWithoutAMessage) {
  for (const DESIGN& design : kDesigns) {
    SCOPED_TRACE(design.name);
    TEMP_DIR dir;
    for (const auto& [path, text] : design.files) dir.write(path, text);
    const RUN run = run_command(tool(design.arguments), dir.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("Elaboration succeeded: [0-9]+ netlists, 0 errors, 0 warnings")))
        << run.output;
    EXPECT_FALSE(contains(run.output, "Warning ") || contains(run.output, "Error ")) << run.output;
    for (const char* line : design.lines) EXPECT_TRUE(contains(run.output, line)) << line << "\n" << run.output;
  }
}

// A port declaration and the bus entry its gate netlist lists: its ranges,
// outermost first, down to the bits of its element; null: a single bit, no
// bus.
struct PORT_CASE {
  const char* declaration;
  const char* name;
  const char* ranges;
};

const PORT_CASE kPorts[] = {
    {"input s_t [4:0] structs", "structs", "[[4,0],[7,0]]"},
    {"input s_t one_struct", "one_struct", "[[7,0]]"},
    {"output s_t out_struct", "out_struct", "[[7,0]]"},
    {"input u_t packed_union", "packed_union", "[[7,0]]"},
    {"input e_t state", "state", "[[6,0]]"},
    {"input e_t [1:0] states", "states", "[[1,0],[6,0]]"},
    {"input T typed", "typed", "[[5,0]]"},
    {"input logic [1:0][3:0] grid", "grid", "[[1,0],[3,0]]"},
    {"input nib_t [2:0] nibbles", "nibbles", "[[2,0],[3,0]]"},
    {"input logic [7:0] down", "down", "[[7,0]]"},
    {"input logic [0:3] up", "up", "[[0,3]]"},
    {"input int count", "count", "[[31,0]]"},
    {"input logic bit_port", "bit_port", nullptr},
};

// Every port's entry covers exactly its bits, whatever type declares it.
TEST(KovaneHdlDesigns, EveryPortOfAGateNetlistListsItsBits) {
  std::string text =
      "typedef struct packed {logic [7:0] a;} s_t;\n"
      "typedef union packed {logic [7:0] w; s_t s;} u_t;\n"
      "typedef enum logic [6:0] {IDLE, RUN, DONE} e_t;\n"
      "typedef logic [3:0] nib_t;\n"
      "module ports #(parameter type T = logic [5:0]) (\n";
  for (const PORT_CASE& port : kPorts) text += std::string("  ") + port.declaration + ",\n";
  text += "  output logic y);\n  assign y = ^structs;\n  assign out_struct = one_struct;\nendmodule\n";
  TEMP_DIR dir;
  dir.write("ports.sv", text);
  const RUN run = run_command(tool("--verilog-version sv2012 --top ports --gates gates.json ports.sv"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json record = nlohmann::json::parse(read_file(dir / "gates.json")).at(0);
  std::map<std::string, nlohmann::json> buses;
  for (const nlohmann::json& bus : record.at("buses")) buses[bus.at("name")] = bus;
  std::map<std::string, size_t> bits;
  for (const nlohmann::json& io : record.at("io_nodes")) {
    const std::string name = io.at("name");
    ++bits[name.substr(0, name.find('['))];
  }
  for (const PORT_CASE& port : kPorts) {
    SCOPED_TRACE(port.declaration);
    if (!port.ranges) {
      EXPECT_FALSE(buses.count(port.name));
      continue;
    }
    ASSERT_TRUE(buses.count(port.name));
    const nlohmann::json& bus = buses[port.name];
    EXPECT_EQ(bus.at("ranges").dump(), port.ranges);
    EXPECT_EQ(bus.at("depth"), bus.at("ranges").size());
    size_t covered = 1;
    for (const nlohmann::json& range : bus.at("ranges"))
      covered *= size_t(std::abs(range[0].get<int>() - range[1].get<int>()) + 1);
    EXPECT_EQ(covered, bits[port.name]);
  }
}

// A register of an enumeration powers up to its first literal, as the
// source's signal starts; inside a record too, whose fields the netlist
// names apart.
TEST(KovaneHdlDesigns, EnumerationFieldOfARecordPowersUpToItsFirstLiteral) {
  TEMP_DIR dir;
  dir.write("rec.vhd",
            "library ieee;\nuse ieee.std_logic_1164.all;\n"
            "entity rec is\n  port (clk, rst, a : in std_logic; y : out std_logic);\nend entity;\n"
            "architecture rtl of rec is\n  type state_t is (Run_s, Hold_s, Stop_s, Idle_s);\n"
            "  type regs_t is record\n    st : state_t;\n    flag : std_logic;\n  end record;\n"
            "  signal r : regs_t;\n  signal s : state_t;\nbegin\n"
            "  process (clk) is\n  begin\n    if rising_edge(clk) then\n"
            "      r.flag <= a;\n      r.st <= Hold_s;\n      s <= Hold_s;\n"
            "      if a = '1' then r.st <= Idle_s; s <= Stop_s; end if;\n"
            "      if rst = '1' then r.st <= Stop_s; s <= Idle_s; end if;\n"
            "    end if;\n  end process;\n"
            "  y <= '1' when r.st = Idle_s and s = Stop_s else r.flag;\nend architecture;\n");
  const RUN run = run_command(tool("--top rec --gates gates.json rec.vhd"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json record = nlohmann::json::parse(read_file(dir / "gates.json")).at(0);
  std::map<std::string, nlohmann::json> power_ups;
  for (const nlohmann::json& node : record.at("hierarchy").at("nodes"))
    if (node.at("kind") == "dff" && !node.at("name").is_null()) power_ups[node.at("name")] = node.value("power_up", -1);
  for (const char* name : {"r.st[0]", "r.st[1]", "s[0]", "s[1]"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(power_ups.count(name)) << nlohmann::json(power_ups).dump();
    EXPECT_EQ(power_ups[name], 0);
  }
  EXPECT_EQ(power_ups["r.flag"], -1);
}

// Byte enables of a narrow configuration: W => 5 gives the enable a null
// range (W / 8 - 1 downto 0), a port of no bits. The run succeeds without a
// message, the instance's netlist has no pin for it, and the parent's
// component node connects only the clock and the data.
TEST(KovaneHdlDesigns, ByteEnablesOfANarrowConfigurationHaveNoPins) {
  TEMP_DIR dir;
  dir.write("bytes.vhd", R"(library ieee;
use ieee.std_logic_1164.all;
entity bytes is
  generic (W : natural := 32);
  port (clk : in std_logic; d : in std_logic_vector(W - 1 downto 0);
        be : in std_logic_vector(W / 8 - 1 downto 0) := (others => '1'); q : out std_logic_vector(W - 1 downto 0));
end entity;
architecture rtl of bytes is
begin
  process (clk) begin
    if rising_edge(clk) then
      q(W - 1 downto 8 * (W / 8)) <= d(W - 1 downto 8 * (W / 8));
      for k in 0 to W / 8 - 1 loop
        if be(k) = '1' then q(8 * k + 7 downto 8 * k) <= d(8 * k + 7 downto 8 * k); end if;
      end loop;
    end if;
  end process;
end architecture;
library ieee;
use ieee.std_logic_1164.all;
entity narrow is
  port (clk : in std_logic; d : in std_logic_vector(4 downto 0); q : out std_logic_vector(4 downto 0));
end entity;
architecture rtl of narrow is
begin
  u : entity work.bytes generic map (W => 5) port map (clk => clk, d => d, q => q);
end architecture;
)");
  const RUN run = run_command(tool("--top narrow --gates gates.json bytes.vhd"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  expect_lines(run.output, {"netlist vauldry_work.bytes(w=5): 11 ports, 11 nets; 5 dff",
                            "Elaboration succeeded: 2 netlists, 0 errors, 0 warnings"});
  const nlohmann::json records = nlohmann::json::parse(read_file(dir / "gates.json"));
  ASSERT_EQ(records.size(), 2u);
  const nlohmann::json& child = records.at(1);
  ASSERT_EQ(child.at("hierarchy").at("instance"), "narrow|u");
  std::vector<std::string> ios, buses;
  for (const nlohmann::json& io : child.at("io_nodes")) ios.push_back(io.at("name"));
  for (const nlohmann::json& bus : child.at("buses")) buses.push_back(bus.at("name"));
  EXPECT_EQ(ios, (std::vector<std::string>{"clk", "d[0]", "d[1]", "d[2]", "d[3]", "d[4]", "q[0]", "q[1]", "q[2]",
                                           "q[3]", "q[4]"}));
  EXPECT_EQ(buses, (std::vector<std::string>{"d", "q"}));
  for (const nlohmann::json& node : records.at(0).at("hierarchy").at("nodes"))
    if (node.at("kind") == "component") EXPECT_EQ(node.at("inputs").size(), 6u) << node.dump();
}

// VHDL ports whose range comes from a generic through a user's function,
// which only the engine computes: the engine's width and the bound the kit
// knows give the range, so each port lists its bits under their indices; a
// port of a type named through an alias is listed too.
TEST(KovaneHdlDesigns, VhdlPortRangesFromAFunctionListTheirBits) {
  TEMP_DIR dir;
  dir.write("spram.vhd", R"(library ieee; use ieee.std_logic_1164.all;
package util is
  alias slv is std_logic_vector;
  function log2ceil(arg : positive) return natural;
end package;
package body util is
  function log2ceil(arg : positive) return natural is
    variable tmp : positive := 1;
    variable log : natural := 0;
  begin
    while arg > tmp loop tmp := tmp * 2; log := log + 1; end loop;
    return log;
  end function;
end package body;
library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all; use work.util.all;
entity spram is
  generic (Depth_g : positive := 16);
  port (Clk : in std_logic; Wr : in std_logic;
        Addr : in std_logic_vector(log2ceil(Depth_g) - 1 downto 0);
        Hi : in std_logic_vector(7 downto 8 - log2ceil(Depth_g));
        Up : in std_logic_vector(0 to log2ceil(Depth_g) - 1);
        WrData : in slv(7 downto 0); RdData : out std_logic_vector(7 downto 0));
end entity;
architecture rtl of spram is
  type mem_t is array (0 to Depth_g - 1) of std_logic_vector(7 downto 0);
  signal mem : mem_t;
begin
  process (Clk) begin
    if rising_edge(Clk) then
      if Wr = '1' then mem(to_integer(unsigned(Addr))) <= WrData; end if;
      RdData <= mem(to_integer(unsigned(Addr xor Hi xor Up)));
    end if;
  end process;
end architecture;
)");
  const struct {
    const char* generic;
    std::map<std::string, std::string> ranges;
  } cases[] = {
      {"", {{"addr", "[[3,0]]"}, {"hi", "[[7,4]]"}, {"up", "[[0,3]]"}, {"wrdata", "[[7,0]]"}}},
      {"-G Depth_g=64 ", {{"addr", "[[5,0]]"}, {"hi", "[[7,2]]"}, {"up", "[[0,5]]"}, {"wrdata", "[[7,0]]"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generic);
    const std::string arguments = std::string("--top spram ") + c.generic + "--gates gates.json spram.vhd";
    const RUN run = run_command(tool(arguments), dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json record = nlohmann::json::parse(read_file(dir / "gates.json")).at(0);
    std::map<std::string, std::string> ranges;
    for (const nlohmann::json& bus : record.at("buses"))
      if (bus.at("name") != "rddata") ranges[bus.at("name")] = bus.at("ranges").dump();
    EXPECT_EQ(ranges, c.ranges);
    std::vector<std::string> ios;
    for (const nlohmann::json& io : record.at("io_nodes")) ios.push_back(io.at("name"));
    const std::string high = c.ranges.at("hi").substr(4, 1);
    EXPECT_NE(std::find(ios.begin(), ios.end(), "hi[" + high + "]"), ios.end()) << nlohmann::json(ios).dump();
    EXPECT_EQ(std::find(ios.begin(), ios.end(), "hi[0]"), ios.end()) << nlohmann::json(ios).dump();
  }
}

// Bits picked among 2^17 positions, more than one multiplexer takes, as a
// bit and as a part.
TEST(KovaneHdlDesigns, ASelectAmongMorePositionsThanOneMultiplexerTakesElaborates) {
  TEMP_DIR dir;
  dir.write("pick.v", "\nmodule pick(input [131071:0] a, input [16:0] sel, output y, output [7:0] p);\n"
                      "  assign y = a[sel];\n  assign p = a[sel +: 8];\nendmodule\n");
  const RUN run = run_command(tool("--top pick --elaborate pick.v"), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Elaboration succeeded: 1 netlists, 0 errors"), std::string::npos) << run.output;
}

}  // namespace
