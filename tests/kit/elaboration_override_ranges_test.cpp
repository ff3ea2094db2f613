// Vectors a top's override values make absurdly wide are found before the
// engine runs: only those its elaboration builds (not in a generate branch
// the values leave out, not a memory's depth), in the top and the units
// below it, with every parameter's value as its type holds it; a vector the
// defaults make as wide is the design's own.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/support/verilog_test_fixture.h"
#include "verific/elaborate/OverrideWidths.h"
#include "verific/util/LineFile.h"

namespace {

class OverrideRanges : public VerilogTest {
 protected:
  // The line of the range reported for the values given; 0 for none.
  unsigned absurd_line(const char* unit, const std::vector<std::pair<std::string, std::string>>& overrides) {
    Verific::WALK_UNIT_TEXTS texts;
    const Verific::VeriModule& top = *Unit(unit);
    const Verific::linefile_type at = Verific::AbsurdWidth(texts, top, overrides);
    return at ? Verific::LineOf(at) : 0;
  }
};

TEST_F(OverrideRanges, OnlyVectorsTheElaborationBuildsAreChecked) {
  ASSERT_TRUE(Analyze(
      "module plain #(parameter W = 4, parameter D = 8) (input [W-1:0] a, output y);\n"  // 1
      "  wire [D:0] d;\n"                                                                  // 2
      "  reg [7:0] m [0:(1 << 21)];\n"                                                     // 3: as deep with the defaults
      "  reg [7:0] mem [0:D-1];\n"                                                         // 4: a depth, no width
      "  assign y = a[W-1 -: 2];\n"                                                        // 5: no declaration
      "endmodule\n"
      "module gen #(parameter W = 8, parameter M = 0) (input [7:0] a, output [7:0] y);\n"  // 7
      "  if (W <= 64) begin : g\n"
      "    wire [W-1:0] x;\n"                                                              // 9
      "    assign y = x[7:0];\n"
      "  end else begin : h\n"
      "    assign y = ~a;\n"
      "  end\n"
      "  case (M)\n"
      "    0: begin : c0 end\n"
      "    1: begin : c1 logic [W-1:0] z; end\n"                                           // 16
      "  endcase\n"
      "  for (genvar i = 0; i < M; i++) begin : f\n"
      "    logic [W-1:0] l;\n"                                                             // 19
      "  end\n"
      "  function automatic [W-1:0] f(input [W-1:0] v); return v; endfunction\n"          // 21: built when called
      "endmodule\n"
      "module typed #(parameter int W = 8, parameter int unsigned U = 8, parameter logic [63:0] L = 8)\n"  // 23
      "    (input [7:0] a, output [7:0] y);\n"
      "  localparam int H = W / 2;\n"
      "  wire [U-1:0] u;\n"                                                                // 26
      "  wire [H-1:0][1:0] h;\n"                                                           // 27
      "  int [L-1:0] l;\n"                                                                 // 28
      "  typedef logic [1:0] pair_t;\n"
      "  if (1) begin : b\n"
      "    localparam int unsigned B = U + 1;\n"
      "    bit [B-1:0] v;\n"                                                               // 32
      "    pair_t [W-1:0] p;\n"                                                            // 33: two bits an element, at least one
      "  end\n"
      "endmodule\n"
      "module outer #(parameter int W = 8) (input [7:0] a, output [7:0] y);\n"              // 37
      "  plain #(.W(W + 1)) u0(.a(), .y());\n"
      "  gen #(W, 1) u1(.a(a), .y(y));\n"
      "  for (genvar i = 0; i < 2; i++) begin : f\n"
      "    plain #(.D(W * i)) u2(.a(), .y());\n"                                          // a value the walk cannot fold
      "  end\n"
      "endmodule\n"
      "module lone #(parameter W = 8, parameter K = 2) (output [K-1:0] y);\n"              // 43
      "  wire [1 << 21 : 0] big;\n"                                                       // 44: the defaults' own
      "endmodule\n"
      "module escaped #(parameter W = 8) (output [\\W -1:0] y);\n"                       // 46: W by its escaped name
      "endmodule\n"));
  const struct {
    const char* unit;
    std::vector<std::pair<std::string, std::string>> overrides;
    unsigned line;
  } cases[] = {
      {"plain", {{"W", "4"}}, 0},
      {"plain", {{"W", "1048576"}}, 0},                    // [1048575:0]: the widest the kit holds
      {"plain", {{"W", "1048577"}}, 1},
      {"plain", {{"W", "34'sd4294967296"}}, 1},
      {"plain", {{"W", "-34'sd4294967296"}}, 1},           // [-4294967297:0]
      {"plain", {{"W", "80'h10000000000000000000"}}, 1},   // past 64 bits
      {"typed", {{"L", "64'h4000000000000001"}}, 28},       // 32 times past 2**62 would wrap 64 bits
      {"plain", {{"D", "2000000"}}, 2},
      {"plain", {{"D", "2097152"}, {"W", "8"}}, 2},        // the memory of line 4 is only deep
      {"plain", {{"W", "\"three\""}}, 1},                  // a text's bits
      // Generate branches the values leave out build nothing.
      {"gen", {{"W", "2000000"}}, 0},
      {"gen", {{"W", "64"}, {"M", "1"}}, 0},
      {"gen", {{"W", "2000000"}, {"M", "1"}}, 16},
      {"gen", {{"W", "2000000"}, {"M", "2"}}, 19},        // the loop runs: its body is built
      // Typed parameters hold the value as their type does.
      {"typed", {{"W", "2097152"}}, 27},                   // H = 1048576, times 2
      {"typed", {{"W", "32'd4294967295"}}, 0},            // an int: -1, so H = 0 and [-1:0][1:0]
      {"typed", {{"U", "4294967295"}}, 26},                // int unsigned: U - 1 = 4294967294, no wrap
      {"typed", {{"U", "4294967296"}}, 26},                // cut to 32 bits: 0, and 0 - 1 is 4294967295
      {"typed", {{"U", "2000000"}}, 26},
      {"typed", {{"U", "1048576"}}, 32},                   // u holds; B = 1048577 in the block
      {"typed", {{"W", "1048577"}}, 33},                   // H = 524288: h holds
      {"typed", {{"L", "40000"}}, 28},                     // 32 bits an element
      // The units below take the values their instances give them.
      {"outer", {{"W", "1048575"}}, 0},
      {"outer", {{"W", "1048576"}}, 1},                    // plain's W = 1048577
      {"outer", {{"W", "2000000"}}, 1},
      {"outer", {{"W", "-5"}}, 0},
      // A parameter the text names only where it is declared makes no width.
      {"lone", {{"W", "2000000"}}, 0},
      {"lone", {{"K", "2000000"}}, 43},
      {"lone", {{"W", "2000000"}, {"K", "2000000"}}, 43},
      {"escaped", {{"W", "2000000"}}, 46},
  };
  for (const auto& c : cases)
    EXPECT_EQ(absurd_line(c.unit, c.overrides), c.line) << c.unit << " " << testing::PrintToString(c.overrides);
}

}  // namespace
