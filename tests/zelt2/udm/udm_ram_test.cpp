// RAMs in the UDM conversion: a kept kit RAM becomes a RAM module with one
// instance in its module; the module's ports, buses and properties say which
// RAM port each connection belongs to and how the RAM behaves.
#include <functional>
#include <string>
#include <vector>

#include "verific/util/RuntimeVariables.h"
#include "zelt2/support/ram_fixture.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

class UdmRam : public UdmTest {
 protected:
  void TearDown() override {
    RuntimeVariables::ResetAll();
    UdmTest::TearDown();
  }
  using MORE = std::function<void(NetlistBuilder&, RAM_BUILDER&)>;
  // A module "top" with a 16x8 RAM "mem" (or another shape): a clocked
  // write port w (a, d, we, clk) in process p1 and a read port r (ra -> q),
  // in the same process unless asked otherwise; then what `more` adds.
  static NetlistBuilder single_port(const RAM_SHAPE& shape = {}, const char* initial = nullptr,
                                    const MORE& more = nullptr, bool read_in_process = true) {
    NetlistBuilder b("top");
    const unsigned address = unsigned(std::bit_width(shape.words() - 1));
    b.Input("a", address).Input("ra", address).Input("d", shape.word_bits()).Input("we").Input("clk");
    b.Output("q", shape.word_bits());
    RAM_BUILDER ram(b);
    ram.ram("mem", shape, initial, SourceFileTable::Make("/src/top.v", 3));
    ram.write("w", RAM_BUILDER::bus("a", address), "d", shape.word_bits(), "we")->PutAttribute(" PROCESS_ID", "p1");
    Instance* read = ram.read("r", RAM_BUILDER::bus("ra", address), "q", shape.word_bits());
    if (read_in_process) read->PutAttribute(" PROCESS_ID", "p1");
    if (more) more(b, ram);
    return b;
  }
  static const UDM_PORT_BUS* port_bus(const UDM_MODULE* module, const std::string& name) {
    for (const UDM_PORT_BUS* bus : module->iter_port_buses())
      if (name == bus->name()) return bus;
    return nullptr;
  }
  static const UDM_PORT* port(const UDM_MODULE* module, const std::string& name) {
    for (const UDM_PORT* found : module->iter_ports())
      if (name == found->name()) return found;
    return nullptr;
  }
};

TEST_F(UdmRam, ASinglePortRamBecomesAModuleWithOneInstance) {
  NetlistBuilder b = single_port();
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* ram = module("top.mem");
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(uutil_get_sgate_type(ram), 46);
  EXPECT_EQ(created_by(ram), "VV");
  EXPECT_EQ(property<std::string>(ram, "GTN:APP:src"), "/src/top.v");
  EXPECT_EQ(property<int>(ram, "GTN:APP:src_lineno"), 3);
  EXPECT_EQ(property<int>(ram, "GTN:APP:block_type"), 0);
  EXPECT_FALSE(property<bool>(ram, "GTN:APP:is_dual"));
  EXPECT_TRUE(property<bool>(ram, "GTN:APP:is_clocked"));
  EXPECT_FALSE(property<bool>(ram, "GTN:APP:is_rom"));
  // Every connection but the one to the RAM net: w has 4+8+1+1, r 4+8.
  EXPECT_EQ(ram->iter_ports().size(), 26u);

  const struct {
    const char* bus;
    int port_type;
    int role;  // 0: none
    bool access;
  } buses[] = {
      {"w.write_address", 2, 1, true},
      {"w.write_data", 2, 3, false},
      {"r.read_address", 1, 1, true},
      {"r.read_data", 1, 2, false},
  };
  for (const auto& c : buses) {
    const UDM_PORT_BUS* bus = port_bus(ram, c.bus);
    ASSERT_NE(bus, nullptr) << c.bus;
    EXPECT_EQ(property<int>(bus, "GTN:APP:ram_port_type"), c.port_type) << c.bus;
    EXPECT_EQ(property<int>(bus, "GTN:APP:ram_port_bit_type"), c.role) << c.bus;
    // Only the address bus carries the access: its process and blocking flag.
    EXPECT_EQ(bus->has_property("GTN:APP:process_id"), c.access) << c.bus;
    if (c.access) {
      EXPECT_EQ(property<std::string>(bus, "GTN:APP:process_id"), "p1") << c.bus;
      EXPECT_FALSE(property<bool>(bus, "GTN:APP:is_blocking")) << c.bus;
    }
  }
  const struct {
    const char* port;
    int port_type;
    int role;
    bool output;
  } ports[] = {{"w.clk", 2, 4, false}, {"w.write_enable", 2, 5, false}, {"r.read_data[5]", 1, 0, true}};
  for (const auto& c : ports) {
    const UDM_PORT* found = port(ram, c.port);
    ASSERT_NE(found, nullptr) << c.port;
    EXPECT_EQ(found->is_output(), c.output) << c.port;
    if (!c.role) continue;  // a bus element: its bus has the properties
    EXPECT_EQ(property<int>(found, "GTN:APP:ram_port_type"), c.port_type) << c.port;
    EXPECT_EQ(property<int>(found, "GTN:APP:ram_port_bit_type"), c.role) << c.port;
  }

  // One instance in top, wired through the port instances' connections.
  const UDM_INSTANCE* mem = instance(module("top"), "mem");
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(mem->get_master(), ram);
  EXPECT_EQ(pin_net(mem, "w.write_data[5]"), "d[5]");
  EXPECT_EQ(pin_net(mem, "w.clk"), "clk");
  EXPECT_EQ(pin_net(mem, "r.read_address[0]"), "ra[0]");
  EXPECT_EQ(pin_net(mem, "r.read_data[2]"), "q[2]");
  // A non-blocking write with a read in its process: the read sees old
  // data; there is no read port B, which therefore does not care.
  EXPECT_EQ(property<int>(ram, "GTN:APP:rd_a_during_wr_a"), 0);
  EXPECT_EQ(property<int>(ram, "GTN:APP:rd_b_during_wr_a"), 3);
  EXPECT_FALSE(ram->has_property("GTN:APP:rd_b_during_wr_b"));
  EXPECT_FALSE(ram->has_property("GTN:APP:mif"));
}

TEST_F(UdmRam, ReadDuringWriteCodesFollowTheAccesses) {
  const struct {
    const char* label;
    bool blocking;
    bool read_in_process;
    int code;
  } cases[] = {
      {"non-blocking write, synchronous read", false, true, 0},
      {"blocking write before the read in its process", true, true, 1},
      {"asynchronous read", false, false, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    NetlistBuilder b = single_port({}, nullptr, nullptr, c.read_in_process);
    if (c.blocking) b.netlist()->FindInstance("w")->PutAttribute(" BLOCKING", "1");
    ASSERT_TRUE(convert(b.netlist())) << c.label;
    const UDM_MODULE* ram = module("top.mem");
    ASSERT_NE(ram, nullptr) << c.label;
    EXPECT_EQ(property<int>(ram, "GTN:APP:rd_a_during_wr_a"), c.code) << c.label;
    EXPECT_EQ(property<bool>(port_bus(ram, "w.write_address"), "GTN:APP:is_blocking"), c.blocking) << c.label;
    TearDown();
  }
}

TEST_F(UdmRam, TwoWritePortsMakeADualRamAndTwoRamsTakeDistinctNames) {
  NetlistBuilder b = single_port({}, nullptr, [](NetlistBuilder& b, RAM_BUILDER& ram) {
    b.Input("b", 4).Input("d2", 8).Input("we2").Input("clk2");
    ram.write("w2", RAM_BUILDER::bus("b", 4), "d2", 8, "we2", "clk2");
  });
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* made = module("top.mem");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(property<bool>(made, "GTN:APP:is_dual"));
  EXPECT_EQ(property<int>(port_bus(made, "w2.write_address"), "GTN:APP:ram_port_type"), 4);
  EXPECT_EQ(property<int>(port_bus(made, "w.write_address"), "GTN:APP:ram_port_type"), 2);

  // A second conversion of the same unit finds the name taken.
  SetUp();
  NetlistBuilder again = single_port();
  gtn_set_entity_name(UDM_MODULE::allocate(db(), "top.mem", 0, 0, UDM_BOX(), nullptr, 0), "taken");
  ASSERT_TRUE(convert(again.netlist()));
  ASSERT_NE(module("top.mem_1"), nullptr);
  EXPECT_EQ(instance(module("top"), "mem")->get_master(), module("top.mem_1"));
}

TEST_F(UdmRam, AnInitialisedRomCarriesItsContentsAsText) {
  std::string bits;
  for (int word = 0; word < 16; ++word)
    for (int bit = 7; bit >= 0; --bit) bits += ((word >> bit) & 1) ? '1' : '0';
  NetlistBuilder b("top");
  b.Input("ra", 4).Output("q", 8);
  RAM_BUILDER ram(b);
  Net* rom = ram.ram("rom", RAM_SHAPE{}, ("128'b" + bits).c_str());
  ram.read("r", RAM_BUILDER::bus("ra", 4), "q", 8);
  // Without a write port the module is a ROM, so its romstyle wins.
  rom->PutAttribute("ramstyle", "c9k");
  rom->PutAttribute("romstyle", "logic");
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* made = module("top.rom");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(property<bool>(made, "GTN:APP:is_rom"));
  EXPECT_FALSE(property<bool>(made, "GTN:APP:is_clocked"));
  EXPECT_FALSE(made->has_property("GTN:APP:src"));
  const std::string text = property<std::string>(made, "GTN:APP:mif");
  EXPECT_NE(text.find("WIDTH=8;\nDEPTH=16;"), std::string::npos) << text;
  EXPECT_NE(text.find("\t15 :\t00001111;\n"), std::string::npos) << text;
  EXPECT_EQ(property<int>(made, "GTN:APP:block_type"), 4);  // logic
  EXPECT_FALSE(made->has_property("GTN:APP:rd_a_during_wr_a"));
}

TEST_F(UdmRam, StyleDepthAndInitFileBecomeModuleProperties) {
  NetlistBuilder b = single_port();
  Net* mem = b.netlist()->FindNet("mem");
  mem->PutAttribute("ramstyle", "\"c144k, no_rw_check, force_to_zero\"");
  mem->PutAttribute("max_depth", "256");
  mem->PutAttribute("ram_init_file", "\"missing.mif\"");
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* ram = module("top.mem");
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(property<int>(ram, "GTN:APP:block_type"), 3);
  EXPECT_TRUE(property<bool>(ram, "GTN:APP:no_rw_check"));
  EXPECT_TRUE(property<bool>(ram, "GTN:APP:force_zero"));
  EXPECT_EQ(property<int>(ram, "GTN:APP:max_depth"), 256);
  // The missing file is reported and not named.
  EXPECT_FALSE(ram->has_property("GTN:APP:mif"));
  EXPECT_EQ(errors(20059), 1u);
}

TEST_F(UdmRam, ARamTooLargeToInitialiseIsReportedAndKeptWithoutContents) {
  RuntimeVariables::Assign("veri_max_array_size", 7);
  NetlistBuilder b = single_port({}, "0'b");
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(errors(19998), 1u);
  ASSERT_NE(module("top.mem"), nullptr);
  EXPECT_FALSE(module("top.mem")->has_property("GTN:APP:mif"));
}

// The gate conversion blasts an asynchronous read of byte-laned writes
// without a style; the UDM netlist keeps it as a RAM.
TEST_F(UdmRam, AnAsynchronousReadOfByteLanesIsKept) {
  NetlistBuilder b = single_port({}, nullptr, [](NetlistBuilder& b, RAM_BUILDER& ram) {
    delete b.netlist()->FindInstance("r");
    b.Output("q16", 16);
    ram.read("r16", {"ra[3]", "ra[2]", "ra[1]"}, "q16", 16);
    Instance* w = b.netlist()->FindInstance("w");
    w->ConnectPort(w->View()->AddressPort(3), b.GetNet("zero"));
    ram.write("w1", {"a[3]", "a[2]", "a[1]", "one"}, "d", 8, "we");
  });
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_FALSE(MSG_DEBUG_CAPTURE::contains(
      "Bit blasting this Verific ram due to an asynchronous read with byte enable write and no given ram style."));
  ASSERT_NE(module("top.mem"), nullptr);
  EXPECT_NE(instance(module("top"), "mem"), nullptr);
}

}  // namespace
