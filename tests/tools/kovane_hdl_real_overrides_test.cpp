// Real parameter values given with -G reach the engine as the very double
// they write, in every form the language gives a real: each design compares
// its parameter with references the engine reads itself, and the netlist
// shows which comparison held.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// The engine reads subnormal literals of the source exactly: each is
// compared, scaled by two normal powers of two, with the integer count of
// least subnormals it is.
TEST(KovaneHdlRealOverrides, VhdlSubnormalLiteralsReadExactly) {
  TEMP_DIR dir;
  dir.write("tiny.vhd",
            "entity tiny is\n"
            "  port (exact_310, exact_320, least, below_half, largest, negative : out bit);\n"
            "end entity;\n"
            "architecture a of tiny is\n"
            "  constant P : real := 2#1.0#E537;\n"
            "begin\n"
            "  exact_310 <= '1' when 1.0e-310 * P * P = 20240225330731.0 else '0';\n"
            "  exact_320 <= '1' when 3.0e-320 * P * P = 6072.0 else '0';\n"
            "  least <= '1' when 4.9e-324 * P * P = 1.0 and 2.5e-324 * P * P = 1.0 else '0';\n"
            "  below_half <= '1' when 2.4e-324 = 0.0 else '0';\n"
            "  largest <= '1' when 2.2250738585072009e-308 * P * P = 4503599627370495.0 else '0';\n"
            "  negative <= '1' when -16#1.8#E-268 * P * P = -6.0 else '0';\n"
            "end architecture;\n");
  const RUN run = run_command(tool("--top tiny --gates gates.json tiny.vhd"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(outputs_at_one(dir),
            (std::set<std::string>{"exact_310", "exact_320", "least", "below_half", "largest", "negative"}));
}

// A double written as a base-2 literal of its own bits, which every reader
// takes exactly: 0.0, or its 53-bit integer mantissa times a power of two.
std::string exact_vhdl_literal(double value) {
  if (value == 0.0)
    return "0.0";
  int exponent = 0;
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(value, &exponent), 53));
  std::string bits;
  for (; mantissa != 0; mantissa >>= 1)
    bits.insert(bits.begin(), static_cast<char>('0' + (mantissa & 1)));
  return "2#" + bits + ".0#E" + std::to_string(exponent - 53);
}

struct NEAREST_CASE {
  const char* literal;    // as the VHDL source writes it
  const char* reference;  // the same number as the C library reads it
};

// Each literal is the double nearest to it, ties to even, as the C library
// reads it: the engine rounded ties up (or, past 2**53, down) and read a
// value just below half the least subnormal as that subnormal.
TEST(KovaneHdlRealOverrides, VhdlLiteralsReadAsTheNearestDouble) {
  const std::vector<NEAREST_CASE> cases = {
      {"9007199254740993.0", "9007199254740993"},    // 2**53 + 1: tie, down to even
      {"9007199254740995.0", "9007199254740995"},    // 2**53 + 3: tie, up to even
      {"9.007199254740995e15", "9.007199254740995e15"},
      {"18014398509481990.0", "18014398509481990"},  // 2**54 + 6: tie, up to even
      {"9007199254740993.0000000000000001", "9007199254740993.0000000000000001"},
      {"9007199254740994.9999999999999999", "9007199254740994.9999999999999999"},
      {"1.0e23", "1.0e23"},
      {"1.00000000000000011102230246251565404236316680908203125", "0x1.00000000000008p0"},  // 1 + 2**-53
      {"1.00000000000000011102230246251565404236316680908203126", "1.00000000000000011102230246251565404236316680908203126"},
      {"1.00000000000000011102230246251565404236316680908203124", "1.00000000000000011102230246251565404236316680908203124"},
      {"1.00000000000000033306690738754696212708950042724609375", "0x1.00000000000018p0"},  // 1 + 3 * 2**-53
      {"2#1.0#E-1075", "0x1p-1075"},  // half the least subnormal: tie, to zero
      {"2#1.1#E-1075", "0x1.8p-1075"},
      {"2#1.1#E-1074", "0x1.8p-1074"},  // 1.5 least subnormals: tie, to 2
      {"2#10.1#E-1074", "0x2.8p-1074"},
      {"2#11.1#E-1074", "0x3.8p-1074"},
      {"2.4703282292062328e-324", "2.4703282292062328e-324"},
      {"2.4703282292062327e-324", "2.4703282292062327e-324"},
      {"7.4109846876186982e-324", "7.4109846876186982e-324"},
      {"7.4109846876186981e-324", "7.4109846876186981e-324"},
      {"2.2250738585072011e-308", "2.2250738585072011e-308"},  // just below the least normal
  };
  std::string ports;
  std::string body;
  std::set<std::string> all;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "c" + std::to_string(i);
    ports += (i == 0 ? "" : ", ") + name;
    body += "  " + name + " <= '1' when " + cases[i].literal + " = " +
            exact_vhdl_literal(std::strtod(cases[i].reference, nullptr)) + " else '0';\n";
    all.insert(name);
  }
  TEMP_DIR dir;
  dir.write("nearest.vhd", "entity nearest is\n  port (" + ports + " : out bit);\nend entity;\n" +
                               "architecture a of nearest is\nbegin\n" + body + "end architecture;\n");
  const RUN run = run_command(tool("--top nearest --gates gates.json nearest.vhd"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(outputs_at_one(dir), all) << body;
}

// The constants the netlists of module child drive their output with: vcc
// where the value it was given is the one it expects.
std::vector<std::string> child_outputs(const TEMP_DIR& dir) {
  std::vector<std::string> constants;
  for (const nlohmann::json& record : nlohmann::json::parse(read_file(dir / "gates.json")))
    for (const nlohmann::json& node : record.at("hierarchy").at("nodes"))
      if (node.at("kind") == "io" && node.at("sub_kind") == "output" && node.at("name") == "same" &&
          !node.at("inputs").at(0).value("driver", nlohmann::json()).is_object())
        constants.push_back(node.at("inputs").at(0).value("constant", std::string()));
  return constants;
}

// An instance's real past six decimals, in each way the source hands one on,
// reaches the module made for it; a subnormal one, which the engine cannot
// hand on, is refused at the instance.
TEST(KovaneHdlRealOverrides, VerilogRealsBetweenModulesReachTheChildExactly) {
  TEMP_DIR dir;
  dir.write("child.v",
            "module child #(parameter real F = 0.0, parameter integer K = 0) (output same);\n"
            "  localparam real R = K == 0 ? 0.123456789 : K == 1 ? -2.5e-7 : K == 2 ? 0.3333333333333333 :\n"
            "                      K == 3 ? 0.1 + 1.0e-12 : K == 4 ? -3.0e-300 : K == 5 ? 2.2250738585072014e-308 : 0.1 + 1.0e-9;\n"
            "  assign same = F == R;\n"
            "endmodule\n");
  dir.write("parent.v",
            "module parent #(parameter real G = 0.5) (output [6:0] same);\n"
            "  child #(.F(0.123456789), .K(0)) named (same[0]);\n"
            "  child #(-2.5e-7, 1) by_position (same[1]);\n"
            "  child with_defparam (same[2]);\n"
            "  defparam with_defparam.F = 1.0 / 3.0, with_defparam.K = 2;\n"
            "  child #(.F(G * 0.2 + 1.0e-12), .K(3)) from_parent (same[3]);\n"
            "  child #(.F(-3.0e-300), .K(4)) tiny (same[4]);\n"
            "  child #(.F(2.2250738585072014e-308), .K(5)) least_normal (same[5]);\n"
            "  if (1) begin : b\n"
            "    localparam real L = 0.1;\n"
            "    genvar i;\n"
            "    for (i = 0; i < 1; i = i + 1) begin : g\n"
            "      child #(.F(L + (i + 1) * 1.0e-9), .K(6)) c (same[6]);\n"
            "    end\n"
            "  end\n"
            "endmodule\n");
  RUN run = run_command(tool("--top parent --gates gates.json child.v parent.v"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(child_outputs(dir), std::vector<std::string>(7, "vcc"));

  // Below a module with interface ports, which the engine's own hierarchy
  // pass derives.
  dir.write("bus.sv",
            "interface bus_if; logic d; endinterface\n"
            "module mid #(parameter real G = 0.1) (bus_if b);\n"
            "  child #(.F(G * 2.0 + 1.0e-12), .K(3)) u (b.d);\n"
            "endmodule\n"
            "module bus_top (output same);\n"
            "  bus_if bi ();\n"
            "  mid #(.G(0.05)) m (bi);\n"
            "  assign same = bi.d;\n"
            "endmodule\n");
  run = run_command(tool("--top bus_top --gates gates.json child.v bus.sv"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(child_outputs(dir), std::vector<std::string>{"vcc"});

  // Named or by position, the refusal names the parameter.
  for (const char* given : {".F(1.0e-310)", "1.0e-310, 0"}) {
    dir.write("sub.v", "module sub;\n  child #(" + std::string(given) + ") u ();\nendmodule\n");
    run = run_command(tool("--top sub --gates gates.json child.v sub.v"), dir.path());
    EXPECT_NE(run.status, 0) << given;
    EXPECT_TRUE(contains(run.output, "sub.v(2)")) << run.output;
    EXPECT_TRUE(contains(run.output,
                         "real value 9.9999999999999694e-311 given for parameter 'F' of instance 'u' is a subnormal real"))
        << run.output;
  }
  // Given to a top, it is refused before the engine runs.
  run = run_command(tool("-G F=1e-310 --top child --gates gates.json child.v"), dir.path());
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(contains(run.output, "child.v(1): real value 1e-310 given for parameter 'F' of instance 'child' is a subnormal"))
      << run.output;
}

}  // namespace
