// Write-group merging: ports whose enables provably never fire together
// become one write port fed through selectors; anything the proof cannot
// show stays as it was.
#include <string>
#include <vector>

#include "ram/zelt2_ram_pre_process.h"
#include "zelt2/support/ram_fixture.h"

using namespace Verific;

namespace {

// Counts the RAM net's pins whose port is an output, and the tests take that count as the number
// of write ports.
unsigned write_ports_on(Net* ram) {
  unsigned count = 0;
  for (PortRef* pin : ram->PortRefs()) count += pin->GetPort()->IsOutput();
  return count;
}

// Tests build netlists through two_writers and then drive any enable nets it left undriven through
// builder() before running the pass.
class RamPreProcess : public GateTest {
 protected:
  // A 16x8 RAM with a read port and two write ports on one clock, enabled by
  // the nets named; "en" is an input of the module.
  Netlist* two_writers(const char* enable1, const char* enable2, bool blocking = false, bool read_between = false) {
    NetlistBuilder b = module("top");
    b.Input("a1", 4).Input("a2", 4).Input("d1", 8).Input("d2", 8).Input("en").Input("en2").Input("clk");
    b.Input("ra", 4).Output("q", 8);
    RAM_BUILDER ram(b);
    ram.ram("mem", RAM_SHAPE{});
    // An enable name that is neither a module input nor a constant (such as "nen" or "is1") must
    // be given a driver afterwards through builder().
    Instance* w1 = ram.write("w1", RAM_BUILDER::bus("a1", 4), "d1", 8, enable1);
    // Creation order matters. With read_between the read falls between the two writes; otherwise
    // it comes after both, which decides grouping for blocking writes.
    if (read_between) ram.read("r", RAM_BUILDER::bus("ra", 4), "q", 8);
    Instance* w2 = ram.write("w2", RAM_BUILDER::bus("a2", 4), "d2", 8, enable2);
    if (!read_between) ram.read("r", RAM_BUILDER::bus("ra", 4), "q", 8);
    if (blocking) {
      // The attribute name begins with a space, and it marks both writes as blocking.
      w1->PutAttribute(" BLOCKING", nullptr);
      w2->PutAttribute(" BLOCKING", nullptr);
    }
    // A second builder on the same netlist lets a test add gates after the RAM is built and before
    // ram_pre_process runs.
    m_builder = std::make_unique<NetlistBuilder>(b.netlist());
    return b.netlist();
  }
  NetlistBuilder& builder() { return *m_builder; }
  std::unique_ptr<NetlistBuilder> m_builder;
};

TEST_F(RamPreProcess, ComplementaryEnablesMergeIntoOnePortFedBySelectors) {
  Netlist* top = two_writers("en", "nen");
  // nen is the inverse of en, so the two enables can never be high together.
  builder().Gate(PRIM_INV, "inv", "nen", {"en"});
  ram_pre_process(top, info.get());
  Net* mem = top->FindNet("mem");
  EXPECT_EQ(write_ports_on(mem), 1u);
  // w2 is gone from the netlist, and only w1 remains as the merged write port.
  EXPECT_EQ(top->FindInstance("w2"), nullptr);  // merged away and freed
  Instance* w1 = top->FindInstance("w1");
  const Netlist* view = w1->View();
  // The merged port's enable comes from an OR reduction, and each address bit and data bit 7 comes
  // from a selector that chooses between the two old ports.
  EXPECT_EQ(w1->NetAtPort(view->GetControl())->DriverInstance()->View()->Type(), unsigned(OPER_REDUCE_OR));
  for (unsigned position = 0; position < 4; ++position)
    EXPECT_EQ(w1->NetAtPort(view->AddressPort(position))->DriverInstance()->View()->Type(), unsigned(OPER_SELECTOR));
  EXPECT_EQ(w1->NetAtPort(view->DataPort(7))->DriverInstance()->View()->Type(), unsigned(OPER_SELECTOR));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Disjoint checker passed"));
}

TEST_F(RamPreProcess, WhatTheProofCannotShowStaysAsItWas) {
  struct CASE {
    const char* name;
    const char* enable1;
    const char* enable2;
    const char* line;
  };
  // Each case names the debug line that explains why the ports stay apart. An enable tied to 1
  // skips the check entirely, while equal or independent enables fail it.
  const CASE cases[] = {
      {"independent enables", "en", "en2", "Disjoint checker failed"},
      {"an enable tied to 1", "one", "en", "we=pwr. Skip disjoint checker"},
      {"the same enable twice", "en", "en", "Disjoint checker failed"},
  };
  for (const CASE& c : cases) {
    // SetUp runs again so each case builds its netlist from the fixture's starting state.
    SetUp();
    Netlist* top = two_writers(c.enable1, c.enable2);
    ram_pre_process(top, info.get());
    // Both write ports survive in every case.
    EXPECT_EQ(write_ports_on(top->FindNet("mem")), 2u) << c.name;
    EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(c.line)) << c.name;
  }
}

TEST_F(RamPreProcess, EnablesTiedTo0TakeNoPartInTheProofButTheirPortsMerge) {
  // w1's enable is tied to 0 each time, and the other enable is either a live input or another 0.
  // A merge is expected in both cases.
  for (const char* other : {"en", "zero"}) {
    SetUp();
    Netlist* top = two_writers("zero", other);
    ram_pre_process(top, info.get());  // all enables tied to 0 must not trip the check
    EXPECT_EQ(write_ports_on(top->FindNet("mem")), 1u) << other;
  }
}

TEST_F(RamPreProcess, DecoderOutputsAreToldApartByTheirValue) {
  // en1 = (a == 1) spelled with gates, en2 = decoder output 1 or 2: the same
  // function never merges, different outputs always do.
  for (const auto& [output, merged] : {std::pair{"dec[1]", false}, std::pair{"dec[2]", true}}) {
    SetUp();
    Netlist* top = two_writers("is1", output);
    NetlistBuilder& b = builder();
    b.Input("s", 2);
    b.Add("dec", Oper::Decoder(2, false), {{"a", "s"}, {"o", "dec"}});
    // ns1 = !s[1] and is1 = s[0] & ns1, so is1 is true only when s == 1.
    b.Gate(PRIM_INV, "ns1", "ns1", {"s[1]"});
    b.Gate(PRIM_AND, "is1", "is1", {"s[0]", "ns1"});
    ram_pre_process(top, info.get());
    EXPECT_EQ(write_ports_on(top->FindNet("mem")), merged ? 1u : 2u) << output;
  }
}

TEST_F(RamPreProcess, ABlockingWriteAfterAReadStartsANewGroup) {
  for (const bool read_between : {false, true}) {
    SetUp();
    // The debug setting makes group_write_ports log the creation and match lines checked below.
    cfg_set_value("zelt2_ram_pre_process_debug", "on");
    Netlist* top = two_writers("en", "en2", true, read_between);
    std::vector<ZELT2_WRITE_GROUP> groups;
    group_write_ports(top->FindNet("mem"), &groups, true);
    // With both writes blocking, a read created between them splits them into two groups;
    // otherwise w2 joins group 0.
    EXPECT_EQ(groups.size(), read_between ? 2u : 1u);
    EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(read_between ? "Created new group with instance w2"
                                                         : "Instance w2 found match with group 0"));
  }
}

TEST_F(RamPreProcess, PortsThatDifferInClockOrAttributesNeverShareAGroup) {
  Netlist* top = two_writers("en", "nen");
  builder().Gate(PRIM_INV, "inv", "nen", {"en"});
  // The enables are still complementary, but a different process id alone keeps the ports apart.
  top->FindInstance("w2")->PutAttribute(" PROCESS_ID", "p2");
  ram_pre_process(top, info.get());
  EXPECT_EQ(write_ports_on(top->FindNet("mem")), 2u);
}

// Addresses are listed high bit first. Constants in the two lowest bits are expected to hand the
// whole RAM to inference, while a constant only in the top bit is not.
TEST_F(RamPreProcess, ConstantLowAddressBitsLeaveTheWholeRamToInference) {
  struct CASE {
    std::vector<std::string> address;
    bool skipped;
  };
  const CASE cases[] = {
      {{"a1[3]", "a1[2]", "zero", "one"}, true},
      {{"zero", "a1[2]", "a1[1]", "a1[0]"}, false},
  };
  for (const CASE& c : cases) {
    SetUp();
    NetlistBuilder b = module("top");
    b.Input("a1", 4).Input("d1", 8).Input("en").Input("clk");
    RAM_BUILDER ram(b);
    ram.ram("mem", RAM_SHAPE{});
    ram.write("w1", c.address, "d1", 8, "en");
    EXPECT_EQ(write_address_ends_in_constants(b.netlist()->FindNet("mem")), c.skipped);
  }
}

}  // namespace
