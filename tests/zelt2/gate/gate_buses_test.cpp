// Bus grouping and name registration: vectors, arrays of records, unions and
// multi-dimensional vectors become registered buses with their locations;
// instances and state machines register where they were written.
#include <string>
#include <vector>

#include "gate/zelt2_sgate_buses.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;

namespace {

// Makes a bus named name over left..right at the given line and attaches one net name[k] for each
// index. The step follows the direction: (7,0) adds name[7] down to name[0], and left==right adds
// one net.
NetBus* net_bus(NetlistBuilder& b, const std::string& name, int left, int right, unsigned line) {
  auto* bus = b.netlist()->AddNetBus(new NetBus(name.c_str(), left, right, GateTest::at_line(line)));
  for (int k = left;; k += left > right ? -1 : 1) {
    bus->AddNet(b.GetNet((name + "[" + std::to_string(k) + "]").c_str()));
    if (k == right) break;
  }
  return bus;
}

// Renders a registered bus as its name, depth and one range per dimension, for example "m2 2 [1:0]
// [3:0]".
std::string bus_text(const BASEX_ELABORATE_RECORD::BUS& bus) {
  std::string text = bus.name + " " + std::to_string(bus.depth);
  for (const auto& [left, right] : bus.ranges) text += " [" + std::to_string(left) + ":" + std::to_string(right) + "]";
  return text;
}

std::vector<std::string> bus_texts(const BASEX_ELABORATE_RECORD& info) {
  std::vector<std::string> out;
  for (const auto& bus : info.buses()) out.push_back(bus_text(bus));
  return out;
}

// "name:line" of every registered location.
std::vector<std::string> locations(const BASEX_ELABORATE_RECORD& info) {
  std::vector<std::string> out;
  for (const auto& l : info.name_locations()) out.push_back(std::string(l.name) + ":" + std::to_string(l.line));
  return out;
}

// An array type over "logic". A non-null element nests a further dimension, so
// vector_range(1,0,vector_range(3,0)) has two dimensions.
TypeRange* vector_range(int left, int right, TypeRange* element = nullptr) {
  return new TypeRangeArray("logic", left, right, element);
}

// A record with an 8-bit vector field a and a single-bit field b.
TypeRange* pair_record() {
  auto* record = new TypeRangeRecord("pair_t");
  record->AddField("a", vector_range(7, 0));
  record->AddField("b", new TypeRangeScalar("logic", 0, 0));
  return record;
}

TEST_F(GateTest, VectorsArraysOfRecordsAndUnionsRegisterTheirBuses) {
  NetlistBuilder b = module("top");
  b.Input("b", 8);
  b.netlist()->FindNetBus("b")->SetLinefile(at_line(3));
  b.netlist()->RegisterTypeRange("b", vector_range(7, 0));
  // An array of four records: its "a" fields are vectors, its "b" fields bits.
  for (int k = 0; k < 4; ++k) {
    const std::string element = "mem[" + std::to_string(k) + "]";
    net_bus(b, element + ".a", 7, 0, 4);
    b.GetNet((element + ".b").c_str())->SetLinefile(at_line(4));
  }
  b.netlist()->RegisterTypeRange("mem", new TypeRangeArray("pair_array", 3, 0, pair_record(), false));
  auto* overlay = new TypeRangeRecord("u_t", true);
  overlay->AddField("lo", vector_range(3, 0));
  overlay->AddField("hi", vector_range(7, 0));
  net_bus(b, "u", 7, 0, 5);
  b.netlist()->RegisterTypeRange("u", overlay);
  b.GetNet("s")->SetLinefile(at_line(6));
  // A scalar is expected to give a location only, with no bus.
  b.netlist()->RegisterTypeRange("s", new TypeRangeScalar("logic", 0, 0));
  // ghost has a type but no nets, and it is expected in neither list.
  b.netlist()->RegisterTypeRange("ghost", vector_range(3, 0));
  net_bus(b, "m2[1]", 3, 0, 7);
  net_bus(b, "m2[0]", 3, 0, 7);
  b.netlist()->RegisterTypeRange("m2", vector_range(1, 0, vector_range(3, 0)));
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(bus_texts(*info), (std::vector<std::string>{"b 1 [7:0]", "mem[0].a 1 [7:0]", "mem[1].a 1 [7:0]",
                                                        "mem[2].a 1 [7:0]", "mem[3].a 1 [7:0]", "u 1 [7:0]",
                                                        "m2 2 [1:0] [3:0]"}));
  EXPECT_EQ(locations(*info),
            (std::vector<std::string>{"b:3", "mem[0].a:4", "mem[1].a:4", "mem[2].a:4", "mem[3].a:4", "mem[0].b:4",
                                      "mem[1].b:4", "mem[2].b:4", "mem[3].b:4", "u:5", "s:6", "m2:7"}));
}

// An enumeration of the given width with literals L0, L1 and so on, whose values are written like
// "4'd1".
TypeRange* enumeration(unsigned bits, unsigned literals) {
  auto* range = new TypeRangeEnum("e_t", bits);
  for (unsigned k = 0; k < literals; ++k)
    range->AddLiteral(("L" + std::to_string(k)).c_str(), (std::to_string(bits) + "'d" + std::to_string(k)).c_str());
  return range;
}

// An enumeration is registered by its bits, whatever number of literals it
// has; a one-bit enumeration is a single bit with a location only.
TEST_F(GateTest, EnumerationsRegisterTheirBits) {
  struct CASE {
    const char* name;
    int width;  // of the bus
    TypeRange* (*range)();
    const char* bus;  // the registered entry, or null for none
  };
  // state packs 65 literals into 7 bits, pair is a two-element array of 3-bit enumerations and so
  // has two dimensions, and flag is a single bit with no bus.
  const CASE cases[] = {
      {"state", 7, [] { return enumeration(7, 65); }, "state 1 [6:0]"},
      {"few", 4, [] { return enumeration(4, 2); }, "few 1 [3:0]"},
      {"pair", 6, [] { return vector_range(1, 0, enumeration(3, 5)); }, "pair 2 [1:0] [2:0]"},
      {"flag", 1, [] { return enumeration(1, 2); }, nullptr},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NetlistBuilder b = module("top");
    net_bus(b, c.name, c.width - 1, 0, 3);
    b.netlist()->RegisterTypeRange(c.name, c.range());
    ASSERT_TRUE(convert(b.netlist()));
    EXPECT_EQ(bus_texts(*info), c.bus ? std::vector<std::string>{c.bus} : std::vector<std::string>{});
    EXPECT_EQ(locations(*info), std::vector<std::string>{std::string(c.name) + ":3"});
  }
}

TEST_F(GateTest, DeepVectorsCanBeLeftOut) {
  for (const bool two_at_most : {false, true}) {
    SCOPED_TRACE(two_at_most);
    TearDown();
    SetUp();
    // With the key on, the three-dimensional c is expected to be dropped, while the
    // two-dimensional d stays.
    cfg_set_value("zelt2_max_dim_is_2", two_at_most ? "on" : "off");
    NetlistBuilder b = module("top");
    // Only the slice c[1][1] has nets, yet the bus expected for c covers the full type
    // [1:0][1:0][3:0].
    net_bus(b, "c[1][1]", 3, 0, 8);
    b.netlist()->RegisterTypeRange("c", vector_range(1, 0, vector_range(1, 0, vector_range(3, 0))));
    net_bus(b, "d[1]", 3, 0, 9);
    b.netlist()->RegisterTypeRange("d", vector_range(1, 0, vector_range(3, 0)));
    ASSERT_TRUE(convert(b.netlist()));
    std::vector<std::string> expected = {"c 3 [1:0] [1:0] [3:0]", "d 2 [1:0] [3:0]"};
    if (two_at_most) expected.erase(expected.begin());
    EXPECT_EQ(bus_texts(*info), expected);
  }
}

TEST_F(GateTest, InstancesAndStateMachinesRegisterWhereTheyWereWritten) {
  NetlistBuilder b = module("top");
  b.Input("a").Output("y").Output("z");
  b.Gate(PRIM_INV, "g", "y", {"a"})->SetLinefile(at_line(11));
  b.Gate(PRIM_INV, " made", "m", {"a"})->SetLinefile(at_line(12));  // the kit's own name
  // An instance with no location is expected to register nothing.
  b.Gate(PRIM_INV, "unlocated", "m2", {"a"});
  // A keep buffer takes its net's name: the name belongs to the net.
  b.Gate(PRIM_BUF, "kb", "k", {"a"})->SetLinefile(at_line(13));
  b.Gate(PRIM_INV, "h", "z", {"k"})->SetLinefile(at_line(14));
  // Marks net k as kept, and neither kb nor k is among the expected locations.
  b.GetNet("k")->PutAttribute("keep", "1");
  b.netlist()->AddFsm(new Fsm("state", at_line(15)));
  // A state machine with no location is expected to register nothing.
  b.netlist()->AddFsm(new Fsm("nowhere"));
  ASSERT_TRUE(convert(b.netlist()));
  // The kit's own name was given to its node without the blank, at once.
  EXPECT_EQ(locations(*info), (std::vector<std::string>{"made:12", "g:11", "h:14", "state:15"}));
}

TEST(GateBusNames, ElementNamesWalkEveryIndexInnermostFastest) {
  // Each push nests one level under "base": an array over 0..1, then field f, then an array over
  // 2..3.
  RECURSIVE_GROUPING_CONTEXT context("base");
  RECURSIVE_GROUPING_RECORD* outer = context.push(std::make_unique<RECURSIVE_GROUPING_RECORD_ARRAY>(0, 1));
  RECURSIVE_GROUPING_RECORD* field = context.push(std::make_unique<RECURSIVE_GROUPING_RECORD_STRUCT>("f"));
  context.push(std::make_unique<RECURSIVE_GROUPING_RECORD_ARRAY>(2, 3));
  std::vector<std::string> names;
  // The first name is read before any advance. advance steps the innermost index first and returns
  // false after the last combination, which gives the four expected names.
  do {
    names.push_back(context.element_name());
  } while (context.innermost_array()->advance());
  EXPECT_EQ(names, (std::vector<std::string>{"base[0].f[2]", "base[0].f[3]", "base[1].f[2]", "base[1].f[3]"}));
  // pop_from removes field and every level pushed after it, so the outer array is innermost again
  // and its index reads back as 0.
  context.pop_from(field);
  EXPECT_EQ(context.innermost_array(), outer);
  EXPECT_EQ(context.element_name(), "base[0]");
  // Popping from the outer array empties the context, so the element name is just "base".
  context.pop_from(outer);
  EXPECT_EQ(context.size(), 0u);
  EXPECT_EQ(context.element_name(), "base");
}

}  // namespace
