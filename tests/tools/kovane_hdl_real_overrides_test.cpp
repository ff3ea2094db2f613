// Real parameter values given with -G reach the engine as the very double
// they write, in every form the language gives a real: each design compares
// its parameter with references the engine reads itself, and the netlist
// shows which comparison held.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

namespace {

// The outputs of the top that the netlist drives with a constant 1.
std::set<std::string> outputs_at_one(const TEMP_DIR& dir) {
  std::set<std::string> high;
  const nlohmann::json record = nlohmann::json::parse(read_file(dir / "gates.json")).at(0);
  for (const nlohmann::json& node : record.at("hierarchy").at("nodes"))
    if (node.at("kind") == "io" && node.at("sub_kind") == "output" &&
        node.at("inputs").at(0).value("constant", std::string()) == "vcc")
      high.insert(node.at("name").get<std::string>());
  return high;
}

struct REAL_CASE {
  const char* value;
  std::set<std::string> high;
};

void expect_values(const TEMP_DIR& dir, const std::string& arguments, const std::vector<REAL_CASE>& cases) {
  for (const REAL_CASE& c : cases) {
    SCOPED_TRACE(c.value);
    const RUN run = run_command(tool("-G 'F=" + std::string(c.value) + "' " + arguments), dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(outputs_at_one(dir), c.high);
  }
}

// The subnormal references are the parameter scaled by two normal powers of
// two, which is exact: the engine reads a subnormal literal of its own wrongly.
TEST(KovaneHdlRealOverrides, EveryVhdlRealLiteralReachesTheEngineExactly) {
  TEMP_DIR dir;
  dir.write("reals.vhd",
            "entity reals is\n"
            "  generic (F : real := 0.0);\n"
            "  port (million, neg_milli, third, tenth, next_tenth, least, three_least : out bit);\n"
            "end entity;\n"
            "architecture a of reals is\n"
            "  constant P : real := 2#1.0#E537;\n"
            "begin\n"
            "  million <= '1' when F = 1.0e6 else '0';\n"
            "  neg_milli <= '1' when F = -0.0025 else '0';\n"
            "  third <= '1' when F = 1.0 / 3.0 else '0';\n"
            "  tenth <= '1' when F = 0.1 else '0';\n"
            "  next_tenth <= '1' when F = 0.10000000000000002 else '0';\n"
            "  least <= '1' when F * P * P = 1.0 else '0';\n"
            "  three_least <= '1' when F * P * P = 3.0 else '0';\n"
            "end architecture;\n");
  expect_values(dir, "--top reals --gates gates.json reals.vhd",
                {{"1.0e6", {"million"}},
                 {"1.0E+6", {"million"}},
                 {"1_000_000.0", {"million"}},
                 {"10.0e5", {"million"}},
                 {"16#F.424#E4", {"million"}},
                 {"F\"1e6\"", {"million"}},
                 {"-2.5e-3", {"neg_milli"}},
                 {"-2_5.0E-4", {"neg_milli"}},
                 {"3#0.1#", {"third"}},
                 {"0.1", {"tenth"}},
                 {"0.10000000000000002", {"next_tenth"}},
                 {"4.9e-324", {"least"}},
                 {"2#1.0#E-1074", {"least"}},
                 {"1.5e-323", {"three_least"}}});
  // An integer literal is no real in VHDL, and a real past the range of
  // reals is none.
  for (const char* value : {"1e6", "1.0e999"}) {
    const RUN run = run_command(tool("-G F=" + std::string(value) + " --top reals --gates gates.json reals.vhd"),
                                dir.path());
    EXPECT_NE(run.status, 0) << value;
    EXPECT_TRUE(contains(run.output, "given for generic 'f' is not a value of its type real")) << run.output;
  }
}

// The engine hands a real on to the module it derives with six decimals:
// 2.5e-7 arrived as 0, 0.10000000000000002 as 0.1.
TEST(KovaneHdlRealOverrides, VerilogRealsReachTheEngineExactly) {
  TEMP_DIR dir;
  dir.write("reals.v",
            "module reals #(parameter real F = 0.0) (output million, milli, tenth, next_tenth, tiny);\n"
            "  assign million = F == 1.0e6;\n"
            "  assign milli = F == 2.5e-3;\n"
            "  assign tenth = F == 0.1;\n"
            "  assign next_tenth = F == 0.10000000000000002;\n"
            "  assign tiny = F == 2.5e-7;\n"
            "endmodule\n");
  expect_values(dir, "--top reals --gates gates.json reals.v",
                {{"1.0e6", {"million"}},
                 {"1e6", {"million"}},
                 {"1_000_000.0", {"million"}},
                 {"2.5E-3", {"milli"}},
                 {"0.1", {"tenth"}},
                 {"0.10000000000000002", {"next_tenth"}},
                 {"2.5e-7", {"tiny"}}});
}

}  // namespace
