// VHDL initial values: a register powers up to the value its source gives
// it, whichever kind of object holds that value, in the gate netlist
// (power_up) and in the design model (the flip-flop's init_value).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

namespace {

// One case per kind of VHDL object that can hold a register's initial value.
struct INITIAL_CASE {
  const char* name;
  // The text is spliced verbatim between the port's type and the closing ");", so a default must
  // begin with " :=".
  const char* port_default;  // after q's type, "" for none
  const char* body;          // the architecture's declarations, "begin", its statements
  const char* power_up;      // q(3) down to q(0)
};

// Every case registers q (or the object behind it) and counts or rotates it
// while en is 1.
const INITIAL_CASE kCases[] = {
    {"Signal", "",
     "signal r : std_logic_vector(3 downto 0) := \"1010\"; begin\n"
     "process (clk) begin if rising_edge(clk) and en = '1' then r <= r(2 downto 0) & r(3); end if; end process;\n"
     "q <= r;",
     "1010"},
    {"OutPortDefault", " := \"0110\"",
     "begin\nprocess (clk) begin if rising_edge(clk) and en = '1' then q <= \"0000\"; end if; end process;", "0110"},
    {"ProcessVariable", "",
     "begin\nprocess (clk) variable v : unsigned(3 downto 0) := \"1100\"; begin\n"
     "if rising_edge(clk) and en = '1' then v := v + 1; end if; q <= std_logic_vector(v); end process;",
     "1100"},
    {"RecordFields", "",
     "type rec_t is record a : std_logic; b : std_logic_vector(2 downto 0); end record;\n"
     "signal r : rec_t := (a => '0', b => \"111\"); begin\n"
     "process (clk) begin if rising_edge(clk) and en = '1' then r <= (a => r.b(2), b => r.b(1 downto 0) & r.a); "
     "end if; end process;\nq <= r.a & r.b;",
     "0111"},
    {"Enumeration", "",
     "type state_t is (s0, s1, s2, s3, s4, s5, s6, s7, s8, s9);\nsignal s : state_t := s9; begin\n"
     "process (clk) begin if rising_edge(clk) and en = '1' then s <= state_t'succ(s); end if; end process;\n"
     "q <= std_logic_vector(to_unsigned(state_t'pos(s), 4));",
     "1001"},
    {"Integer", "",
     "signal n : integer range 0 to 15 := 13; begin\n"
     "process (clk) begin if rising_edge(clk) and en = '1' then n <= (n + 1) mod 16; end if; end process;\n"
     "q <= std_logic_vector(to_unsigned(n, 4));",
     "1101"},
};

class KovaneHdlInitialValues : public testing::TestWithParam<INITIAL_CASE> {};

// The test writes one entity, runs the tool once for both outputs, and then reads each bit's
// power-up value back from the two JSON files.
TEST_P(KovaneHdlInitialValues, RegistersPowerUpToTheSourcesValue) {
  const INITIAL_CASE& c = GetParam();
  TEMP_DIR dir;
  // The source is the ieee library clauses, the entity (whose port list ends with c.port_default),
  // the architecture header, c.body and a closing "end;".
  dir.write("t.vhd", std::string("library ieee; use ieee.std_logic_1164.all; use ieee.numeric_std.all;\n"
                                 "entity t is port (clk, en : in std_logic; q : out std_logic_vector(3 downto 0)") +
                         c.port_default + "); end;\narchitecture rtl of t is\n" + c.body + "\nend;\n");
  // Requesting --gates and --udm in one run makes both outputs come from the same elaboration.
  const RUN run = run_command(tool("--top t --gates gates.json --udm udm.json t.vhd"), dir.path());
  // The test stops here on failure, because the parses below would read files the failed run may
  // not have written.
  ASSERT_EQ(run.status, 0) << run.output;
  // Only the first netlist's hierarchy is searched for the registers.
  const nlohmann::json netlists = nlohmann::json::parse(read_file(dir / "gates.json"));
  const nlohmann::json udm = nlohmann::json::parse(read_file(dir / "udm.json"));
  // '?' marks a bit that was never found, so a missing node or property fails the comparison with
  // the expected string.
  std::string gates(4, '?'), model(4, '?');
  // A node matches bit k when it is a dff named "q[k]~reg0". Its integer power_up goes to index
  // 3-k so the string reads q(3) first: power_up 1 on q[0]~reg0 sets gates[3] to '1'.
  for (const nlohmann::json& node : netlists[0]["hierarchy"]["nodes"])
    for (int k = 0; k < 4; ++k)
      if (node["kind"] == "dff" && node["name"] == "q[" + std::to_string(k) + "]~reg0" && node.contains("power_up"))
        gates[size_t(3 - k)] = char('0' + node["power_up"].get<int>());
  // Every instance of every module is scanned for the name "q[k]". The boolean init_value property
  // becomes '1' or '0' at the same index 3-k.
  for (const nlohmann::json& module : udm["modules"])
    for (const nlohmann::json& instance : module["instances"])
      for (int k = 0; k < 4; ++k)
        if (instance["name"] == "q[" + std::to_string(k) + "]" && instance.contains("properties") &&
            instance["properties"].contains("GTN:APP:init_value"))
          model[size_t(3 - k)] = instance["properties"]["GTN:APP:init_value"].get<bool>() ? '1' : '0';
  EXPECT_EQ(gates, c.power_up);
  EXPECT_EQ(model, c.power_up);
}

// Each test's name is the case's name field, so these must stay unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, KovaneHdlInitialValues, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<INITIAL_CASE>& info) { return std::string(info.param.name); });

}  // namespace
