// RAM records: geometry from the dimensions, byte-lane groups and their
// order, and the record tests of the keep-or-blast decision.
#include <string>
#include <vector>

#include "ram/zelt2_ram_info.h"
#include "zelt2/support/ram_fixture.h"

using namespace Verific;

namespace {

using RamInfo = GateTest;

TEST_F(RamInfo, WordCountAndHighestAddressFollowTheDimensionsTheAddressReaches) {
  struct CASE {
    int left, right, word_left, word_right, bits;
    int words, max_address;
  };
  const CASE cases[] = {
      {0, 15, 7, 0, 4, 16, 15},
      {0, 15, 7, 0, 5, 128, 127},  // one bit left over reaches into the word
      {15, 0, 7, 0, 4, 16, 15},
      {4, 7, 7, 0, 3, 4, 7},       // addresses 0 to the larger bound
      {-2, 1, 7, 0, 2, 4, 3},      // a negative bound: the index's whole width
      {-3, 1, 7, 0, 3, 5, 7},
  };
  for (const CASE& c : cases) {
    // The shape builds a fresh TypeRange for each case, and the unique_ptr frees it when the
    // iteration ends.
    const std::unique_ptr<TypeRange> range(RAM_SHAPE{c.left, c.right, c.word_left, c.word_right}.make());
    EXPECT_EQ(type_range_word_count(range.get(), c.bits), c.words) << c.left << ".." << c.right << "/" << c.bits;
    EXPECT_EQ(type_range_max_address(range.get(), c.bits), c.max_address) << c.left << ".." << c.right;
  }
  // Without a range, the expected result is 1 word with highest address 0, whatever the bit count.
  EXPECT_EQ(type_range_word_count(nullptr, 3), 1);
  EXPECT_EQ(type_range_max_address(nullptr, 3), 0);
}

// Builds write ports that each carry 8 data bits into one 32-bit-word RAM, so up to four ports can
// each cover one byte lane of a word.
class RamGroups : public GateTest {
 protected:
  // Write ports "w<k>" whose two low address bits are the given constants.
  Net* byte_lanes(std::initializer_list<std::pair<const char*, const char*>> lanes) {
    NetlistBuilder b = module("top");
    b.Input("a", 4).Input("d", 8).Input("we").Input("clk");
    RAM_BUILDER ram(b);
    // 16 words of 32 bits. With 8-bit writes, the two lowest address bits name one of four lanes,
    // and a[3] and a[2] pick the word.
    Net* mem = ram.ram("mem", RAM_SHAPE{0, 15, 31, 0});
    int k = 0;
    for (const auto& [high, low] : lanes) {
      const std::string name = "w" + std::to_string(k++);
      // Address bits go high first: a[3], then a[2], then the two constant nets ("one" or "zero")
      // that give the lane number.
      ram.write(name.c_str(), {"a[3]", "a[2]", high, low}, "d", 8, "we");
    }
    return mem;
  }
  // Ports are grouped by address first, and then each group is reordered so that a port's index
  // equals its lane.
  ZELT2_PORT_GROUPS ordered(Net* mem) {
    ZELT2_PORT_GROUPS groups, by_lane;
    group_write_ports_by_address(mem, &groups, false);
    order_groups_by_lane(groups, &by_lane, false);
    return by_lane;
  }
  static std::vector<std::string> names(const std::vector<Instance*>& group) {
    std::vector<std::string> out;
    // A null slot in a lane-ordered group is a lane that no port writes, and it prints as "-".
    for (const Instance* port : group) out.push_back(port ? port->Name() : "-");
    return out;
  }
};

TEST_F(RamGroups, FourByteWritesMakeOneGroupInLaneOrder) {
  // The lanes are w0 = 10 (lane 2), w1 = 00 (lane 0), w2 = 11 (lane 3) and w3 = 01 (lane 1), so
  // lane order is w1, w3, w0, w2.
  Net* mem = byte_lanes({{"one", "zero"}, {"zero", "zero"}, {"one", "one"}, {"zero", "one"}});
  const ZELT2_PORT_GROUPS groups = ordered(mem);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(names(groups[0]), (std::vector<std::string>{"w1", "w3", "w0", "w2"}));
  ZELT2_RAM_INFO info;
  // For four 8-bit lanes of a 32-bit word, the expected group has 2 byte-select bits, the 2
  // remaining address bits, a 32-bit data width and 8-bit lanes.
  make_write_group(groups[0], mem->RamTypeRange(), &info);
  const ZELT2_RAM_PORT_GROUP& group = *info.write_group(0);
  EXPECT_EQ(group.m_byte_select_bits, 2);
  EXPECT_EQ(group.m_address_width, 2);
  EXPECT_EQ(group.m_data_width, 32);
  EXPECT_EQ(group.m_byte_width, 8);
}

TEST_F(RamGroups, MissingLanesStayAsHolesAndCount) {
  const ZELT2_PORT_GROUPS holes = ordered(byte_lanes({{"zero", "zero"}, {"one", "one"}}));
  ASSERT_EQ(holes.size(), 1u);
  // Lanes 0 and 3 are present, and the lanes between them stay as null slots rather than being
  // closed up.
  EXPECT_EQ(names(holes[0]), (std::vector<std::string>{"w0", "-", "-", "w1"}));
  // A lone port with constant low bits 1 0 stands at lane 2.
  const ZELT2_PORT_GROUPS lone = ordered(byte_lanes({{"one", "zero"}}));
  // The group only reaches as far as lane 2, so it has three slots, not four.
  EXPECT_EQ(names(lone[0]), (std::vector<std::string>{"-", "-", "w0"}));
}

TEST_F(RamGroups, APortSpellingATakenLaneIsNeverDropped) {
  // w1 and w2 both spell lane 1 through different constant nets.
  NetlistBuilder b = module("top");
  b.Input("a", 4).Input("d", 8).Input("we").Input("clk");
  RAM_BUILDER ram(b);
  Net* mem = ram.ram("mem", RAM_SHAPE{0, 15, 31, 0});
  b.Gate(PRIM_PWR, "vcc2", "one2", {});
  ram.write("w0", {"a[3]", "a[2]", "zero", "zero"}, "d", 8, "we");
  ram.write("w1", {"a[3]", "a[2]", "zero", "one"}, "d", 8, "we");
  // one2 is a second power net, so w2 names lane 1 by value through a different net than w1. The
  // test expects w2 to land in a second group instead of being lost.
  ram.write("w2", {"a[3]", "a[2]", "zero", "one2"}, "d", 8, "we");
  const ZELT2_PORT_GROUPS groups = ordered(mem);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(names(groups[0]), (std::vector<std::string>{"w0", "w1"}));
  EXPECT_EQ(names(groups[1]), (std::vector<std::string>{"-", "w2"}));
}

TEST_F(RamGroups, SameAddressesAndOneBitAddressesNeverJoin) {
  NetlistBuilder b = module("top");
  b.Input("a", 4).Input("d", 8).Input("we").Input("clk");
  RAM_BUILDER ram(b);
  Net* mem = ram.ram("mem", RAM_SHAPE{0, 1, 7, 0});
  ram.write("w0", {"a[0]"}, "d", 8, "we");
  ram.write("w1", {"a[0]"}, "d", 8, "we");
  ZELT2_PORT_GROUPS groups;
  group_write_ports_by_address(mem, &groups, false);
  // Two ports with the same one-bit address are expected to stay in separate groups.
  EXPECT_EQ(groups.size(), 2u);
}

TEST_F(RamGroups, ProcessIdsMayBeAbsent) {
  // Two absent ids count as the same process, but an absent id never matches a present one.
  EXPECT_TRUE(same_process(nullptr, nullptr));
  EXPECT_FALSE(same_process("p1", nullptr));
  EXPECT_FALSE(same_process(nullptr, "p1"));
  EXPECT_TRUE(same_process("p1", "p1"));
  ZELT2_RAM_PORT_GROUP p, q;
  p.m_process_id = "p1";
  // q has no process id. The result is expected to be false both against q and against a null
  // group.
  EXPECT_FALSE(ports_have_asymmetric_addressing(&p, &q));
  EXPECT_FALSE(ports_have_asymmetric_addressing(&p, nullptr));
}

TEST_F(RamGroups, MixedDataWidthsAreFoundAcrossReadsAndWrites) {
  ZELT2_RAM_INFO info;
  for (int width : {0, 8, 8}) {
    info.m_read_ports.push_back(std::make_unique<ZELT2_RAM_PORT_GROUP>());
    info.m_read_ports.back()->m_data_width = width;
  }
  // Reads of widths 0, 8 and 8 do not count as mixed, so a zero width does not set the ports
  // apart.
  EXPECT_FALSE(info.ram_has_mixed_data_widths(false));
  info.m_write_groups.push_back(std::make_unique<ZELT2_RAM_PORT_GROUP>());
  info.m_write_groups.back()->m_data_width = 16;
  // A 16-bit write group against 8-bit reads makes the RAM mixed-width.
  EXPECT_TRUE(info.ram_has_mixed_data_widths(false));
  EXPECT_FALSE(info.ram_is_mixed_width_byte_enabled(false));
  // Mixed widths alone do not make the RAM mixed-width byte-enabled; giving the write group one
  // byte-select bit does.
  info.m_write_groups.back()->m_byte_select_bits = 1;
  EXPECT_TRUE(info.ram_is_mixed_width_byte_enabled(false));
}

}  // namespace
