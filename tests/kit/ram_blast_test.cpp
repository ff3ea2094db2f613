/*
 * Checks that RamNet::BlastRamNet replaces a RAM net and its port instances with flip-flops and
 * selector logic that behave like the RAM. It also checks that when blasting is refused, the
 * netlist stays unchanged and the reason is reported. build_ram makes a 16 by 8 RAM with one
 * clocked write port and one asynchronous read port; a blasted copy and an unblasted copy are
 * stepped through the same inputs with NetlistEvaluator and compared. Further tests cover initial
 * contents, a one-word RAM without address bits, pin names of RAM port views, and how those views
 * number their names.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kit/support/netlist_evaluator.h"
#include "kit/support/netlist_fixture.h"
#include "verific/database/Instance.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/RamNet.h"
#include "verific/database/TypeRange.h"

using namespace Verific;

namespace {

// Each caller gets a new range of 16 words, indexed 0 to 15, with 8 bits each from 7 down to 0,
// which is 128 bits and matches the RamNet size.
TypeRange* memory_range() { return new TypeRangeArray("mem_t", 0, 15, new TypeRangeArray("word", 7, 0, nullptr)); }

// A 16x8 RAM "mem": a write port clocked by clk (waddr, wdata, we) and an
// asynchronous read port (raddr -> rdata).
Netlist* build_ram(const char* name, const char* initial_value = nullptr, bool second_clock = false) {
  NetlistBuilder b(name);
  // The clk2 input is always declared but is connected only when second_clock is set.
  b.Input("waddr", 4).Input("wdata", 8).Input("we").Input("clk").Input("clk2").Input("raddr", 4).Output("rdata", 8);
  b.netlist()->AddNet(new RamNet("mem", memory_range(), 128, initial_value, MakeLineFile(1, 5)));
  b.Add("w", Oper::WritePort(memory_range(), 4, 8, true),
        {{"write_address", "waddr"}, {"write_data", "wdata"}, {"write_enable", "we"}, {"clk", "clk"}, {"ram", "mem"}});
  // The second write port writes at raddr on clk2, so the RAM has two write clocks, which blasting
  // refuses.
  if (second_clock)
    b.Add("w2", Oper::WritePort(memory_range(), 4, 8, true),
          {{"write_address", "raddr"}, {"write_data", "wdata"}, {"write_enable", "we"}, {"clk", "clk2"}, {"ram", "mem"}});
  b.Add("r", Oper::ReadPort(memory_range(), 4, 8), {{"read_address", "raddr"}, {"read_data", "rdata"}, {"ram", "mem"}});
  return b.netlist();
}

// The bool comparison adds 0 or 1 to the count for each instance.
unsigned count_of(Netlist* netlist, unsigned type) {
  unsigned count = 0;
  for (Instance* instance : netlist->Instances()) count += instance->View()->Type() == type;
  return count;
}

}  // namespace

using RamBlast = NetlistTest;

TEST_F(RamBlast, RegistersAndLogicBehaveLikeTheRam) {
  Netlist* ram = build_ram("ram");
  Netlist* blasted = build_ram("blasted");
  // A successful blast removes the RAM net and both port instances and leaves one DFF per bit: 16
  // words times 8 bits gives 128.
  ASSERT_TRUE(static_cast<RamNet*>(blasted->FindNet("mem"))->BlastRamNet());
  EXPECT_EQ(blasted->FindNet("mem"), nullptr);
  EXPECT_EQ(count_of(blasted, OPER_READ_PORT) + count_of(blasted, OPER_CLOCKED_WRITE_PORT), 0u);
  EXPECT_EQ(count_of(blasted, PRIM_DFF), 128u);
  EXPECT_NE(blasted->FindNet("mem[3][7]"), nullptr);
  // Each read data bit is driven by a selector over the registers.
  EXPECT_EQ(blasted->FindNet("rdata[0]")->DriverInstance()->View()->Type(), unsigned(OPER_SELECTOR));

  NetlistEvaluator reference(ram), logic(blasted);
  struct STEP {
    unsigned waddr, wdata;
    int we;
    unsigned raddr;
  };
  // The steps cover a read of a word written in the same cycle, writes with we low that must not
  // take effect, repeated writes to one address, and both ends of the address range.
  const STEP steps[] = {{3, 0xA5, 1, 3},  {4, 0x5A, 1, 3},  {3, 0xFF, 0, 3},  {15, 0x81, 1, 4},
                        {0, 0x7E, 1, 15}, {3, 0x01, 1, 0},  {9, 0x33, 0, 3},  {9, 0x44, 1, 9},
                        {9, 0x55, 1, 9},  {2, 0x00, 0, 2}};
  for (const STEP& step : steps) {
    for (NetlistEvaluator* eval : {&reference, &logic}) {
      eval->SetBus("waddr", 4, step.waddr);
      eval->SetBus("wdata", 8, step.wdata);
      eval->Set("we", step.we);
      eval->SetBus("raddr", 4, step.raddr);
      eval->Settle();
    }
    // The read is asynchronous: it sees the memory before the edge.
    EXPECT_EQ(logic.GetBus("rdata", 8), reference.GetBus("rdata", 8)) << "before edge, raddr " << step.raddr;
    reference.ClockEdge();
    logic.ClockEdge();
    EXPECT_EQ(logic.GetBus("rdata", 8), reference.GetBus("rdata", 8)) << "after edge, raddr " << step.raddr;
  }
  // The last step reads address 2, which was never written because its write had we low, so it
  // reads zero.
  EXPECT_EQ(reference.GetBus("rdata", 8), 0u);
  // Address 9 last received 0x55, which overwrote 0x44; the 0x33 write had we low.
  logic.SetBus("raddr", 4, 9);
  logic.Settle();
  EXPECT_EQ(logic.GetBus("rdata", 8), 0x55u);
}

TEST_F(RamBlast, InitialContentsBecomeRegisterPowerUpValues) {
  // mem[0] = 0x01, mem[1] = 0x80, the rest 0; the text lists mem[0] first.
  std::string bits = "00000001" "10000000";
  // Padding to 128 bits leaves every word above word 1 at zero.
  bits.resize(128, '0');
  Netlist* blasted = build_ram("blasted", ("128'b" + bits).c_str());
  ASSERT_TRUE(static_cast<RamNet*>(blasted->FindNet("mem"))->BlastRamNet());
  // mem[0][0] is the low bit of word 0, which holds 0x01, and mem[1][7] is the top bit of word 1,
  // which holds 0x80.
  EXPECT_EQ(blasted->FindNet("mem[0][0]")->InitialValueChar(), '1');
  EXPECT_EQ(blasted->FindNet("mem[1][7]")->InitialValueChar(), '1');
  EXPECT_EQ(blasted->FindNet("mem[1][6]")->InitialValueChar(), '0');
  NetlistEvaluator logic(blasted);
  for (const auto& [address, word] : {std::pair{0u, 0x01u}, std::pair{1u, 0x80u}, std::pair{2u, 0u}}) {
    logic.SetBus("raddr", 4, address);
    logic.Settle();
    EXPECT_EQ(logic.GetBus("rdata", 8), word) << address;
  }
}

// A RAM whose read port also has an address pin on the RAM net.
Netlist* build_ram_read_by_itself() {
  NetlistBuilder b("self");
  b.Output("rdata", 8);
  b.netlist()->AddNet(new RamNet("mem", memory_range(), 128, nullptr, MakeLineFile(1, 5)));
  b.Add("r", Oper::ReadPort(memory_range(), 4, 8), {{"read_data", "rdata"}, {"ram", "mem"}});
  Instance* r = b.netlist()->FindInstance("r");
  // Address pin 0 is the most significant address bit, and here it is tied to mem itself.
  r->ConnectPort(r->View()->AddressPort(0), b.netlist()->FindNet("mem"));
  return b.netlist();
}

TEST_F(RamBlast, MemoriesThatCannotBeBlastedStayAsTheyAre) {
  const struct {
    Netlist* (*build)();
    const char* message;
  } cases[] = {
      {[] { return build_ram("ram", nullptr, true); },
       "VDB-1101: cannot replace RAM 'mem' by logic: its write ports use different clocks"},
      {build_ram_read_by_itself, "VDB-1101: cannot replace RAM 'mem' by logic: instance 'r' is no port of it"},
  };
  for (const auto& c : cases) {
    // Each case starts from a reset library, so views and names from the previous build are gone.
    Libset::Reset();
    Netlist* netlist = c.build();
    RamNet* mem = static_cast<RamNet*>(netlist->FindNet("mem"));
    // The counts are taken before the refused blast so the test can show that nothing was added or
    // removed.
    const unsigned instances = netlist->InstanceCount();
    const unsigned nets = netlist->NetCount();
    EXPECT_FALSE(mem->BlastRamNet()) << c.message;
    EXPECT_EQ(netlist->FindNet("mem"), mem);
    EXPECT_EQ(netlist->InstanceCount(), instances);
    EXPECT_EQ(netlist->NetCount(), nets);
    // The refusal must leave its reason as the last message.
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
  }
}

TEST_F(RamBlast, PortsWithoutAddressBitsCoverTheWholeMemory) {
  // One word of two bits, written and read whole.
  auto word = [] { return new TypeRangeArray("mem_t", 0, 0, new TypeRangeArray("word", 1, 0, nullptr)); };
  NetlistBuilder b("whole");
  b.Input("wdata", 2).Input("we").Input("clk").Output("rdata", 2);
  b.netlist()->AddNet(new RamNet("mem", word(), 2));
  b.Add("w", Oper::WritePort(word(), 0, 2, true), {{"write_data", "wdata"}, {"write_enable", "we"}, {"clk", "clk"},
                                                    {"ram", "mem"}});
  b.Add("r", Oper::ReadPort(word(), 0, 2), {{"read_data", "rdata"}, {"ram", "mem"}});
  ASSERT_TRUE(static_cast<RamNet*>(b.netlist()->FindNet("mem"))->BlastRamNet());
  EXPECT_EQ(count_of(b.netlist(), PRIM_DFF), 2u);
  NetlistEvaluator logic(b.netlist());
  // Each tuple holds wdata, we and the word expected after the edge; with we at 0 the word keeps
  // the value 2.
  for (const auto& [data, we, after] : {std::tuple{2u, 1, 2u}, std::tuple{1u, 0, 2u}, std::tuple{1u, 1, 1u}}) {
    logic.SetBus("wdata", 2, data);
    logic.Set("we", we);
    logic.Settle();
    logic.ClockEdge();
    EXPECT_EQ(logic.GetBus("rdata", 2), after) << data << " " << we;
  }
}

TEST_F(RamBlast, RamPortViewsNameTheirPinsFromTheMostSignificantBit) {
  Netlist* write = Oper::WritePort(memory_range(), 4, 8, true);
  EXPECT_EQ(write->Type(), unsigned(OPER_CLOCKED_WRITE_PORT));
  EXPECT_EQ(write->AddressWidth(), 4u);
  EXPECT_EQ(write->DataWidth(), 8u);
  // Pin index 0 is the most significant bit, so address pin 0 is write_address[3] and data pin 7
  // is write_data[0].
  EXPECT_STREQ(write->AddressPort(0)->Name(), "write_address[3]");
  EXPECT_STREQ(write->DataPort(7)->Name(), "write_data[0]");
  EXPECT_STREQ(write->GetControl()->Name(), "write_enable");
  EXPECT_STREQ(write->ClockPort()->Name(), "clk");
  EXPECT_EQ(write->PortTypeRange()->LeftBound(), 0);
  Netlist* read = Oper::ReadPort(memory_range(), 4, 8);
  // Each call makes a new read port view rather than returning a shared one.
  EXPECT_NE(read, Oper::ReadPort(memory_range(), 4, 8));
  EXPECT_EQ(read->ReadDataWidth(), 8u);
  EXPECT_STREQ(read->ReadDataPort(0)->Name(), "read_data[7]");
  // A read port has no clock, which is why the RAM read is asynchronous.
  EXPECT_EQ(read->ClockPort(), nullptr);
}

// Each RAM port view takes the first number its kind's views leave free,
// also one a deleted or renamed view gave back.
TEST_F(RamBlast, RamPortViewsTakeTheFirstFreeNumber) {
  std::vector<Netlist*> reads;
  for (int k = 0; k < 4; ++k) reads.push_back(Oper::ReadPort(memory_range(), 4, 8));
  EXPECT_STREQ(reads[0]->Name(), "read_port_1");
  EXPECT_STREQ(reads[3]->Name(), "read_port_4");
  // Deleting read_port_2 frees the number 2, which the next view takes before the numbering goes
  // on to 5.
  delete reads[1];
  EXPECT_STREQ(Oper::ReadPort(memory_range(), 4, 8)->Name(), "read_port_2");
  EXPECT_STREQ(Oper::ReadPort(memory_range(), 4, 8)->Name(), "read_port_5");
  // Renaming read_port_1 away frees the number 1 in the same way.
  ASSERT_TRUE(reads[0]->Rename("kept_read"));
  EXPECT_STREQ(Oper::ReadPort(memory_range(), 4, 8)->Name(), "read_port_1");
}
