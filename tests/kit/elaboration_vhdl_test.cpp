// VHDL elaboration through the VHDL engine: processes to flip-flops and
// logic, record ports, state machines with their names, memories, generic
// overrides of every kind, configurations, and the kit's errors.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "kit/support/kit_test_support.h"
#include "kit/support/netlist_evaluator.h"
#include "kit/support/vhdl_test_support.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"
#include "verific/hier_tree/hier_tree.h"
#include "verific/util/RuntimeVariables.h"

using namespace Verific;

namespace {

class VhdlElaboration : public vhdl_test::VhdlTest {
 protected:
  void SetUp() override {
    vhdl_test::VhdlTest::SetUp();
    Libset::Reset();
  }
  void TearDown() override {
    m_netlists.reset();
    Libset::Reset();
    vhdl_test::VhdlTest::TearDown();
  }

  Netlist* Elaborate(const std::string& text, const char* top, const std::map<std::string, std::string>& overrides = {}) {
    EXPECT_TRUE(Analyze(text)) << ::testing::PrintToString(Reported());
    return ElaborateTop(top, overrides);
  }
  Netlist* ElaborateTop(const char* top, const std::map<std::string, std::string>& overrides = {}) {
    Array<VhdlPrimaryUnit*> tops;
    tops.Insert(Unit(top));
    StringMap<const char*> map;
    for (const auto& [key, value] : overrides) map.Insert(key.c_str(), value.c_str());
    m_netlists.reset(hier_tree::ElaborateFromTops(nullptr, &tops, &map, nullptr));
    return m_netlists && !m_netlists->Empty() ? (*m_netlists)[0] : nullptr;
  }
  Netlist* NetlistNamed(const std::string& cell_name) const {
    for (Netlist* netlist : *m_netlists)
      if (cell_name == netlist->CellName()) return netlist;
    return nullptr;
  }
  static unsigned Count(Netlist* netlist, unsigned type) {
    unsigned count = 0;
    for (Instance* instance : netlist->Instances()) count += instance->View()->Type() == type;
    return count;
  }
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const kit_test::KitMessage& m : messages.All())
      if (m.type == VERIFIC_ERROR || m.type == VERIFIC_WARNING) out.push_back(m.id + "@" + std::to_string(m.line) + " " + m.text);
    return out;
  }

  kit_test::MessageCapture messages;
  std::unique_ptr<Array<Netlist*>> m_netlists;
};

TEST_F(VhdlElaboration, ProcessesBecomeFlipFlopsAndLogic) {
  Netlist* top = Elaborate(R"(
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity counter is
  generic (WIDTH : natural := 4);
  port (clk, rst, en : in std_logic; q : out std_logic_vector(WIDTH - 1 downto 0));
end entity;
architecture rtl of counter is
  signal count : unsigned(WIDTH - 1 downto 0);
begin
  process (clk, rst) begin
    if rst = '1' then count <= (others => '0');
    elsif rising_edge(clk) then
      if en = '1' then count <= count + 1; end if;
    end if;
  end process;
  q <= std_logic_vector(count);
end architecture;
)", "counter");
  ASSERT_NE(top, nullptr) << ::testing::PrintToString(Reported());
  EXPECT_STREQ(top->CellName(), "counter");
  EXPECT_STREQ(top->Name(), "rtl");
  EXPECT_STREQ(top->AttributeValue(" language"), "vhdl");
  EXPECT_STREQ(top->FindParameterValue("width"), "4");
  ASSERT_NE(top->FindPortBus("q"), nullptr);
  EXPECT_EQ(top->FindPortBus("q")->LeftIndex(), 3);
  EXPECT_NE(top->FindNetBus("count"), nullptr);
  NetlistEvaluator eval(top);
  eval.Set("rst", 1);
  eval.Set("en", 1);
  eval.Set("clk", 0);
  eval.Settle();
  eval.Set("rst", 0);
  eval.Settle();
  for (int k = 0; k < 5; ++k) eval.ClockEdge();
  eval.Settle();
  EXPECT_EQ(eval.GetBus("q", 4), 5u);
}

}  // namespace
