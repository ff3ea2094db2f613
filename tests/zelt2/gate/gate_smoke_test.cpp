/*
 * Converts a small module, an AND gate feeding a register, and prints the converted result as
 * indented JSON.
 */
#include "zelt2/support/gate_fixture.h"

#include <iostream>

using namespace Verific;

TEST_F(GateTest, Smoke) {
  NetlistBuilder b = module("top");
  b.Input("a").Input("b").Input("clk").Output("q");
  b.Gate(PRIM_AND, "g1", "n1", {"a", "b"});
  b.Gate(PRIM_DFF, "r1", "q", {"n1", "clk"});
  ASSERT_TRUE(convert(b.netlist()));
  std::cout << info->to_json().dump(1) << std::endl;
}
