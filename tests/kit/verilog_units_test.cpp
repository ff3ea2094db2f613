#include <gtest/gtest.h>

#include "support/verilog_test_fixture.h"

using namespace Verific;

TEST_F(VerilogTest, Smoke) {
  EXPECT_EQ(Analyze("module top(input a, output b); assign b = a; endmodule\n"), 1u) << ::testing::PrintToString(Diagnostics());
  ASSERT_NE(Unit("top"), nullptr);
}
