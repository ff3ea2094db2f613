// RAM inference in the gate conversion: which RAMs become synchronous RAM
// nodes, the nodes' geometry and settings, their pins, and the messages.
#include <string>
#include <vector>

#include "host/dev/cmp_facade.h"
#include "host/udm/udm_design.h"
#include "support/temp_dir.h"
#include "verific/util/RuntimeVariables.h"
#include "zelt2/support/ram_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// Initialisation files are written into a temporary directory. Part and family are reset to none,
// so device-specific checks stay off unless a test selects a part.
class GateRam : public GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    // Tests read the written initialisation files from this directory or check that it stays
    // empty.
    cfg_set_value("flat_mif_directory", dir.path());
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_INVALID);
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_family(DEV_FAMILY_NONE);
  }
  void TearDown() override {
    // Undoes runtime variables that a test assigned, such as veri_max_array_size.
    RuntimeVariables::ResetAll();
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_family(DEV_FAMILY_NONE);
    GateTest::TearDown();
  }
  // A module with a 16x8 RAM "mem" (or another shape): a write port w
  // (a, d, we, clk) in process p1 and a read port r (ra -> q).
  NetlistBuilder single_port(const RAM_SHAPE& shape = {}, const char* initial = nullptr) {
    NetlistBuilder b = module("top");
    // The address width is the bit width of the highest word index. For 16 words this is
    // bit_width(15) = 4, and for 4 words it is bit_width(3) = 2.
    const unsigned address = unsigned(std::bit_width(shape.words() - 1));
    b.Input("a", address).Input("ra", address).Input("d", shape.word_bits()).Input("we").Input("clk");
    b.Output("q", shape.word_bits());
    RAM_BUILDER ram(b);
    ram.ram("mem", shape, initial, at_line(3));
    // Both ports get the same process id, p1. The read-during-write setting and the check for two
    // writes in one process depend on this.
    ram.write("w", RAM_BUILDER::bus("a", address), "d", shape.word_bits(), "we")->PutAttribute(" PROCESS_ID", "p1");
    ram.read("r", RAM_BUILDER::bus("ra", address), "q", shape.word_bits())->PutAttribute(" PROCESS_ID", "p1");
    return b;
  }
  // The input term of a pin type and bit of the node.
  json input_of(const std::string& name, unsigned port_type, unsigned bit) const {
    // Scans the node's input terms for the first match of pin type and bit. It returns null when
    // there is none, so driver_name then gives "" and a lookup of "constant" gives null.
    const json found = node(name);
    for (const json& term : found["inputs"])
      if (term["port_type"] == port_type && term["bit"] == bit) return term;
    return nullptr;
  }
  std::string driver_name(const json& term) const {
    // Returns "" when there is no term or the term has no driver, and "#" when the driving node
    // has no name.
    if (term.is_null() || term["driver"].is_null()) return "";
    const json d = node_at(term["driver"]["node"].get<size_t>());
    return d["name"].is_null() ? "#" : d["name"].get<std::string>();
  }
  size_t count_kind(const std::string& kind) const {
    size_t count = 0;
    // Adds 1 for each node whose kind matches.
    for (const std::string& k : kinds()) count += k == kind;
    return count;
  }
  TEMP_DIR dir;
};

// The default shape gives 16 words of 8 bits, so a 4-bit address, 8-bit data and a depth of 16 on
// both sides.
TEST_F(GateRam, ASinglePortRamBecomesOneNodeWiredToItsPorts) {
  NetlistBuilder b = single_port();
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(count_kind("synchronous_ram"), 1u);
  const json ram = node("mem");
  ASSERT_FALSE(ram.is_null());
  EXPECT_EQ(ram["widths"]["read_address_a"], 4);
  EXPECT_EQ(ram["widths"]["write_data_a"], 8);
  EXPECT_EQ(ram["read_depth"], 16);
  EXPECT_EQ(ram["write_depth"], 16);
  EXPECT_EQ(ram["dual_port"], false);
  // Each pin bit is traced to the net that drives it; bit 3 of the write address comes from a[3].
  EXPECT_EQ(driver_name(input_of("mem", DB_RAM_WADDR_A, 3)), "a[3]");
  EXPECT_EQ(driver_name(input_of("mem", DB_RAM_RADDR_A, 0)), "ra[0]");
  EXPECT_EQ(driver_name(input_of("mem", DB_DATAIN, 5)), "d[5]");
  EXPECT_EQ(driver_name(input_of("mem", DB_RAM_WE_A, 0)), "we");
  EXPECT_EQ(driver_name(input_of("mem", DB_RAM_CLK_A, 0)), "clk");
  EXPECT_EQ(driver_of("q[2]", 0), "mem");
  // A non-blocking write and a read in a process: the read sees old data.
  EXPECT_EQ(ram["read_during_write"]["read_a_write_a"], 0);
}

// Each case changes the single-port module and then either expects its debug line and no RAM node,
// or, when the line is null, exactly one node. The case names give the sizes: {0, 3, 7, 0} is 4
// words of 8 bits (32 bits), and {0, 10, 2, 0} is 11 words of 3 bits (33 bits).
TEST_F(GateRam, EachRuleOfTheLadderBlastsItsRam) {
  struct CASE {
    const char* name;
    void (*build)(NetlistBuilder&, RAM_BUILDER&);
    RAM_SHAPE shape;
    const char* line;  // null: the RAM becomes a node
  };
  const CASE cases[] = {
      {"32 bits without style", [](NetlistBuilder&, RAM_BUILDER&) {}, {0, 3, 7, 0},
       "Ram size is below 32 and does not have ramstyle. Need to bit blast!"},
      {"32 bits with a style", [](NetlistBuilder& b, RAM_BUILDER&) { b.netlist()->FindNet("mem")->PutAttribute("ramstyle", "logic"); },
       {0, 3, 7, 0}, nullptr},
      {"33 bits", [](NetlistBuilder&, RAM_BUILDER&) {}, {0, 10, 2, 0}, nullptr},
      {"three read ports",
       [](NetlistBuilder& b, RAM_BUILDER& ram) {
         // Together with r, these make three read ports.
         b.Output("q2", 8).Output("q3", 8);
         ram.read("r2", RAM_BUILDER::bus("ra", 4), "q2", 8);
         ram.read("r3", RAM_BUILDER::bus("ra", 4), "q3", 8);
       },
       {}, "Too many read ports, need to bit blast!"},
      {"three write groups",
       [](NetlistBuilder& b, RAM_BUILDER& ram) {
         // w2 and w3 have their own enables and clocks, so with w there are three write groups.
         b.Input("we2").Input("we3").Input("clk2").Input("clk3");
         ram.write("w2", RAM_BUILDER::bus("ra", 4), "d", 8, "we2", "clk2");
         ram.write("w3", RAM_BUILDER::bus("d", 4), "d", 8, "we3", "clk3");
       },
       {}, "Too many write ports, need to bit blast!"},
      {"byte lanes read in another width",
       [](NetlistBuilder& b, RAM_BUILDER& ram) {
         // One address pin of w is tied to zero, and w1 gets the same upper address bits with a
         // constant one, so the two writes act as byte lanes of one word while r still reads 8
         // bits with a 4-bit address.
         b.netlist()->FindInstance("w")->ConnectPort(b.netlist()->FindInstance("w")->View()->AddressPort(3), b.GetNet("zero"));
         ram.write("w1", {"a[3]", "a[2]", "a[1]", "one"}, "d", 8, "we");
       },
       {}, "Mixed width byte enabled RAM are not allowed, need to bit blast!"},
      {"an asynchronous read of byte lanes",
       [](NetlistBuilder& b, RAM_BUILDER& ram) {
         // The 8-bit read is replaced by a 16-bit read over three address bits, so the whole pair
         // of lanes is read at once.
         delete b.netlist()->FindInstance("r");
         b.Output("q16", 16);
         ram.read("r16", {"ra[3]", "ra[2]", "ra[1]"}, "q16", 16);
         b.netlist()->FindInstance("w")->ConnectPort(b.netlist()->FindInstance("w")->View()->AddressPort(3), b.GetNet("zero"));
         ram.write("w1", {"a[3]", "a[2]", "a[1]", "one"}, "d", 8, "we");
       },
       {}, "Bit blasting this Verific ram due to an asynchronous read with byte enable write and no given ram style."},
      {"an illegal width ratio",
       [](NetlistBuilder& b, RAM_BUILDER& ram) {
         // Adds a 24-bit read over two address bits and leaves bit 0 of r's read data unconnected;
         // this case still ends in one RAM node.
         b.Output("q3", 24);
         ram.read("r3", RAM_BUILDER::bus("ra", 2), "q3", 24);
         b.netlist()->FindInstance("r")->ConnectPort(b.netlist()->FindInstance("r")->View()->ReadDataPort(0), nullptr);
       },
       {}, nullptr},
  };
  for (const CASE& c : cases) {
    // Each case starts from freshly reset fixture settings.
    SetUp();
    NetlistBuilder b = single_port(c.shape);
    RAM_BUILDER ram(b);
    c.build(b, ram);
    // The conversion result is not checked here; the outcome is judged only by the debug line and
    // the node count.
    convert(b.netlist());
    if (c.line) {
      EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(c.line)) << c.name;
      EXPECT_EQ(count_kind("synchronous_ram"), 0u) << c.name;
    } else {
      EXPECT_EQ(count_kind("synchronous_ram"), 1u) << c.name;
    }
  }
}

// With this setting, the 32-bit RAM that the first ladder rule blasts is kept as a node.
TEST_F(GateRam, SmallRamsAreKeptWhenAskedFor) {
  cfg_set_value("zelt2_infer_small_rams", "on");
  NetlistBuilder b = single_port({0, 3, 7, 0});
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(count_kind("synchronous_ram"), 1u);
}

// A RAM with no ports keeps its net and gets no node.
TEST_F(GateRam, ARamWithoutConnectionsIsLeftAlone) {
  NetlistBuilder b = module("top");
  RAM_BUILDER ram(b);
  ram.ram("mem", RAM_SHAPE{});
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_NE(b.netlist()->FindNet("mem"), nullptr);
  EXPECT_EQ(count_kind("synchronous_ram"), 0u);
}

// w2 uses the same data, clock and process, p1, as w. The linefiles 8 and 9 set on the two writes
// are the lines the message names.
TEST_F(GateRam, TwoWritesInOneProcessAndClockAreReported) {
  NetlistBuilder b = single_port();
  b.Input("a2", 4).Input("we2");
  RAM_BUILDER ram(b);
  Instance* w2 = ram.write("w2", RAM_BUILDER::bus("a2", 4), "d", 8, "we2");
  w2->PutAttribute(" PROCESS_ID", "p1");
  w2->SetLinefile(at_line(9));
  b.netlist()->FindInstance("w")->SetLinefile(at_line(8));
  convert(b.netlist());
  ASSERT_FALSE(msg_get_default_report()->entries().empty());
  // The warning must be the first entry of the default report.
  const MSG_LOG_ENTRY& warning = msg_get_default_report()->entries().front();
  EXPECT_EQ(warning.id, 14496u);
  EXPECT_NE(warning.text.find("can't infer memory for variable 'mem'. The variable is written twice at lines 8 and 9 "
                              "in the same process"),
            std::string::npos)
      << warning.text;
  EXPECT_EQ(count_kind("synchronous_ram"), 0u);
}

TEST_F(GateRam, AnInitialisedRamGetsItsFileAndARomTiesItsWritePort) {
  std::string bits;
  for (int word = 0; word < 16; ++word)
    for (int bit = 7; bit >= 0; --bit) bits += ((word >> bit) & 1) ? '1' : '0';
  NetlistBuilder b = module("top");
  b.Input("ra", 4).Output("q", 8);
  RAM_BUILDER ram(b);
  ram.ram("rom", RAM_SHAPE{}, ("128'b" + bits).c_str(), at_line(3));
  ram.read("r", RAM_BUILDER::bus("ra", 4), "q", 8);
  ASSERT_TRUE(convert(b.netlist()));
  const json rom = node("rom");
  ASSERT_TRUE(rom.contains("mif_file")) << rom.dump();
  const std::string path = rom["mif_file"];
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("WIDTH=8;\nDEPTH=16;"), std::string::npos) << text;
  EXPECT_NE(text.find("\t15 :\t00001111;\n"), std::string::npos) << text;
  // The ROM has no write port, so its write enable and data pins are tied to gnd.
  EXPECT_EQ(input_of("rom", DB_RAM_WE_A, 0)["constant"], "gnd");
  EXPECT_EQ(input_of("rom", DB_DATAIN, 7)["constant"], "gnd");
  EXPECT_EQ(rom["write_depth"], 16);
}

TEST_F(GateRam, ARamTooLargeToInitialiseKeepsItsNodeWithoutFile) {
  // With this limit the RAM is too large to initialise. The node stays without a file, and 19998
  // is the only message.
  RuntimeVariables::Assign("veri_max_array_size", 7);
  NetlistBuilder b = single_port({}, "0'b");
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(message_ids(), std::vector<unsigned>{19998});
  EXPECT_FALSE(node("mem").contains("mif_file"));
}

TEST_F(GateRam, StyleDepthAndInitFileAttributes) {
  NetlistBuilder b = single_port();
  Net* mem = b.netlist()->FindNet("mem");
  // The quoted style list gives block type 3 and sets no_rw_check. The named initialisation file
  // does not exist, so no file is attached, and the two message ids follow in this order.
  mem->PutAttribute("ramstyle", "\"c144k, mixed_rw_old, no_rw_check\"");
  mem->PutAttribute("max_depth", "256");
  mem->PutAttribute("ram_init_file", "\"missing.mif\"");
  ASSERT_TRUE(convert(b.netlist()));
  const json ram = node("mem");
  EXPECT_EQ(ram["block_type"], 3);
  EXPECT_EQ(ram["no_rw_check"], true);
  EXPECT_EQ(ram["max_depth"], 256);
  EXPECT_FALSE(ram.contains("mif_file"));
  EXPECT_EQ(message_ids(), (std::vector<unsigned>{20059, 18083}));
}

// There are four 8-bit writes into 32-bit words. Each write adds two constant lane bits to the
// 2-bit address, and together they fold into one 32-bit write with 4 byte enables and the write
// enable tied to vcc.
TEST_F(GateRam, ByteLanesFoldIntoByteEnables) {
  NetlistBuilder b = module("top");
  b.Input("a", 2).Input("ra", 2).Input("d", 8).Input("we", 4).Input("clk").Output("q", 32);
  RAM_BUILDER ram(b);
  ram.ram("mem", RAM_SHAPE{0, 3, 31, 0});
  // The lane bits per write, in address order: lane 1 is {zero, one}.
  const char* lanes[][2] = {{"zero", "zero"}, {"zero", "one"}, {"one", "zero"}, {"one", "one"}};
  for (int lane = 0; lane < 4; ++lane) {
    const std::string name = "w" + std::to_string(lane), enable = "we[" + std::to_string(lane) + "]";
    // Each lane's enable is its own bit of we.
    ram.write(name.c_str(), {"a[1]", "a[0]", lanes[lane][0], lanes[lane][1]}, "d", 8, enable.c_str())
        ->PutAttribute(" PROCESS_ID", "p1");
  }
  ram.read("r", RAM_BUILDER::bus("ra", 2), "q", 32)->PutAttribute(" PROCESS_ID", "p1");
  ASSERT_TRUE(convert(b.netlist()));
  const json node_json = node("mem");
  EXPECT_EQ(node_json["widths"]["byte_enable_a"], 4);
  EXPECT_EQ(node_json["widths"]["write_data_a"], 32);
  EXPECT_EQ(node_json["widths"]["write_address_a"], 2);
  EXPECT_EQ(input_of("mem", DB_RAM_WE_A, 0)["constant"], "vcc");
  EXPECT_EQ(driver_name(input_of("mem", DB_RAM_BE_A, 2)), "we[2]");
  // Lane 1 covers data bits 8 to 15, so bit 8 * 1 + 3 = 11 is driven by d[3].
  EXPECT_EQ(driver_name(input_of("mem", DB_DATAIN, 8 * 1 + 3)), "d[3]");  // lane 1, downward word
  EXPECT_EQ(driver_name(input_of("mem", DB_RAM_WADDR_A, 1)), "a[1]");
  EXPECT_TRUE(message_ids().empty());
}

TEST_F(GateRam, ByteSizesAreCheckedForTheSelectedDevice) {
  // Two 9-bit lanes make 18-bit words. The same design warns with 20313 on the second part and
  // gives no message on the first.
  for (const auto& [part, warned] : {std::pair{"KC10F256C8", false}, std::pair{"KCL6U169C8", true}}) {
    SetUp();
    KCU_FACADE_UTIL::get_instance()->get_facade()->set_part(DEV_PART_MANAGER::find_part(part));
    NetlistBuilder b = module("top");
    b.Input("a", 3).Input("ra", 3).Input("d", 9).Input("we", 2).Input("clk").Output("q", 18);
    RAM_BUILDER ram(b);
    ram.ram("mem", RAM_SHAPE{0, 7, 17, 0})->PutAttribute("ramstyle", "auto");
    ram.write("w0", {"a[2]", "a[1]", "a[0]", "zero"}, "d", 9, "we[0]");
    ram.write("w1", {"a[2]", "a[1]", "a[0]", "one"}, "d", 9, "we[1]");
    ram.read("r", RAM_BUILDER::bus("ra", 3), "q", 18);
    convert(b.netlist());
    EXPECT_EQ(message_ids(), warned ? std::vector<unsigned>{20313} : std::vector<unsigned>{}) << part;
  }
}

// An upward inner range numbers bits the other way, so a read bit index i maps to inner - 1 - i.
// For inner = 8 this is 7 - i, which equals inverting the three low address bits, so bit 0 comes
// in inverted from ra[0]. For inner = 6, 5 - i is not a bit inversion, so an adder operator drives
// the low address bits.
TEST_F(GateRam, AnUpwardInnerRangeReversesTheLowAddressBits) {
  cfg_set_value("zelt2_infer_small_rams", "on");
  for (const auto& [inner, adder] : {std::pair{8, false}, std::pair{6, true}}) {
    SetUp();
    // The setting is applied again after each SetUp, so both shapes (32 and 24 bits) are kept as
    // nodes.
    cfg_set_value("zelt2_infer_small_rams", "on");
    NetlistBuilder b = module("top");
    b.Input("ra", 5).Output("q");
    RAM_BUILDER ram(b);
    ram.ram("mem", RAM_SHAPE{0, 3, 0, inner - 1}, nullptr);
    ram.read("r", RAM_BUILDER::bus("ra", 5), "q", 1);
    ASSERT_TRUE(convert(b.netlist())) << inner;
    EXPECT_EQ(count_kind("operator/add"), adder ? 1u : 0u) << inner;
    const json low = input_of("mem", DB_RAM_RADDR_A, 0);
    if (adder) {
      EXPECT_EQ(node_at(low["driver"]["node"].get<size_t>())["kind"], "operator") << inner;
    } else {
      EXPECT_EQ(low["inverted"], true) << inner;
      EXPECT_EQ(driver_name(low), "ra[0]");
    }
  }
}

}  // namespace

namespace {

// With the directory missing, writing the initialisation file fails: 13223 is the only message and
// the node names no file.
TEST_F(GateRam, AFileThatCannotBeWrittenIsReportedAndNotNamed) {
  cfg_set_value("flat_mif_directory", dir / "no-such-directory");
  NetlistBuilder b = single_port({}, ("128'b1" + std::string(127, '0')).c_str());
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(message_ids(), std::vector<unsigned>{13223});
  EXPECT_FALSE(node("mem").contains("mif_file"));
}

}  // namespace

namespace {

// Design-model mode is switched off again before the assertion, so a failed conversion cannot
// leave it on for later tests.
TEST_F(GateRam, DesignModelModeWritesNoFile) {
  DCL_STATE_MANAGER::set_dni_mode(true);
  NetlistBuilder b = single_port({}, ("128'b1" + std::string(127, '0')).c_str());
  const bool converted = convert(b.netlist());
  DCL_STATE_MANAGER::set_dni_mode(false);
  ASSERT_TRUE(converted);
  EXPECT_FALSE(node("mem").contains("mif_file"));
  // No file of any kind may appear in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Not writing mif file for sgate RAM mem in entity top in DNI mode. Sgates "
                                          "generated will not be functionally correct!"));
}

}  // namespace
