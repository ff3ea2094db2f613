// kovane_hdl --udm-from-gates: a small real design elaborated through the
// kit, its gate hierarchy converted to the UDM netlist and written as JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "tools/kovane_hdl_tool.h"

namespace {

const nlohmann::json* find_named(const nlohmann::json& list, const std::string& name) {
  for (const nlohmann::json& entry : list)
    if (entry.value("name", "") == name) return &entry;
  return nullptr;
}

// Runs the tool in the folder; the JSON it wrote to the file, null when the
// run failed.
nlohmann::json run_for_json(const TEMP_DIR& dir, const std::string& arguments, const char* file) {
  const RUN run = run_command(tool(arguments), dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(contains(run.output, "Error")) << run.output;
  return run.status == 0 ? nlohmann::json::parse(read_file(dir / file)) : nlohmann::json();
}

TEST(KovaneHdlUdm, TheGateHierarchyOfARealDesignConvertsToUdm) {
  TEMP_DIR dir;
  dir.write("top.v",
            "module leaf (input [1:0] a, input clk, output reg [1:0] q);\n"
            "  always @(posedge clk) q <= ~a;\nendmodule\n"
            "module top (input [1:0] a, input b, input clk, output y, output [1:0] q);\n"
            "  assign y = a[0] & b;\n"
            "  leaf u (.a(a), .clk(clk), .q(q));\nendmodule\n");
  const RUN run = run_command(tool("--top top --udm-from-gates top_udm.json top.v"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(contains(run.output, "written to top_udm.json")) << run.output;
  const nlohmann::json udm = nlohmann::json::parse(read_file(dir / "top_udm.json"));
  const nlohmann::json* top = find_named(udm["modules"], "top");
  ASSERT_NE(top, nullptr) << udm.dump(1);
  std::vector<std::string> ports;
  for (const nlohmann::json& port : (*top)["ports"]) ports.push_back(port["name"]);
  for (const char* name : {"a[0]", "a[1]", "b", "clk", "y", "q[0]", "q[1]"})
    EXPECT_NE(std::find(ports.begin(), ports.end(), name), ports.end()) << name << "\n" << udm.dump(1);
  // The AND gate drives y; the child is an instance of a component module
  // that the top's registration names.
  EXPECT_FALSE((*top)["instances"].empty()) << udm.dump(1);
  EXPECT_FALSE((*top)["nets"].empty()) << udm.dump(1);
  // The child's module is named after its unit and filled from its own gates.
  const nlohmann::json* leaf = find_named(udm["modules"], "leaf");
  ASSERT_NE(leaf, nullptr) << udm.dump(1);
  EXPECT_FALSE((*leaf)["instances"].empty()) << udm.dump(1);
  EXPECT_NE(find_named((*top)["instances"], "u"), nullptr) << udm.dump(1);

  // The gate hierarchy needs a full elaboration.
  const RUN quick = run_command(tool("--top top --quick-elab --udm-from-gates x.json top.v"), dir.path());
  EXPECT_EQ(quick.status, 2) << quick.output;
  // An output that cannot be written fails the run.
  const RUN unwritable = run_command(tool("--top top --udm-from-gates missing/dir/x.json top.v"), dir.path());
  EXPECT_EQ(unwritable.status, 1) << unwritable.output;
  EXPECT_TRUE(contains(unwritable.output, "UDM netlist: cannot write missing/dir/x.json")) << unwritable.output;
}

// A byte-lane RAM makes a selector and comparisons; the component below the
// top converts into a module of its own unit.
TEST(KovaneHdlUdm, ALanedRamSystemConvertsWithItsOperatorsAndItsComponent) {
  TEMP_DIR dir;
  for (const char* name : {"soc.v", "soc.hex"})
    std::filesystem::copy_file(std::string(ZELT2_FIXTURES_DIR) + "/projects/laned_ram/" + name, dir / name);
  const RUN run = run_command(tool("--top soc --udm-from-gates soc_udm.json soc.v"), dir.path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(contains(run.output, "Internal Error")) << run.output;
  const nlohmann::json udm = nlohmann::json::parse(read_file(dir / "soc_udm.json"));
  const nlohmann::json* soc = find_named(udm["modules"], "soc");
  ASSERT_NE(soc, nullptr) << run.output;
  std::vector<std::string> masters;
  for (const nlohmann::json& instance : (*soc)["instances"]) masters.push_back(instance.value("master", ""));
  for (const char* master : {"OPER_10_3_3_1", "OPER_8_32_32_1", "blinker"})
    EXPECT_NE(std::find(masters.begin(), masters.end(), master), masters.end()) << master;
  const nlohmann::json* blink = find_named((*soc)["instances"], "u_blink");
  ASSERT_NE(blink, nullptr);
  EXPECT_EQ((*blink)["master"], "blinker");
  const nlohmann::json* blinker = find_named(udm["modules"], "blinker");
  ASSERT_NE(blinker, nullptr);
  EXPECT_FALSE((*blinker)["instances"].empty());
}


// The engine leaves its intermediate wires unnamed; in the design model every
// net still has a name of its own, so a name finds one net.
TEST(KovaneHdlUdm, EveryNetOfTheDesignModelHasANameOfItsOwn) {
  TEMP_DIR dir;
  dir.write("top.v",
            "module top (input [3:0] a, input [3:0] b, input s, input clk, output [3:0] y, output z);\n"
            "  wire [3:0] t = s ? a + b : a - b;\n"
            "  reg [3:0] r;\n"
            "  always @(posedge clk) r <= t ^ {4{s}};\n"
            "  assign y = r;\n"
            "  assign z = &(a | b) && s;\nendmodule\n");
  const nlohmann::json udm = run_for_json(dir, "--top top --udm udm.json top.v", "udm.json");
  const nlohmann::json* top = find_named(udm["modules"], "top");
  ASSERT_NE(top, nullptr) << udm.dump(1);
  std::vector<std::string> names;
  for (const nlohmann::json& net : (*top)["nets"]) names.push_back(net.value("name", ""));
  ASSERT_GT(names.size(), 10u);
  EXPECT_EQ(std::count(names.begin(), names.end(), ""), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name is used twice";
  // Declared names stay as written.
  for (const char* declared : {"t[0]", "y[3]", "clk"})
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), declared)) << declared;
}

// Two tri-state drivers of one net, written as conditional assignments or as
// gate primitives: the net is one tri-state bus fed by both drivers in the
// gate netlist, and one net joining both drivers in the design model.
TEST(KovaneHdlUdm, TwoTriStateDriversShareTheirNet) {
  const char* sources[] = {
      "  assign t = ea ? a : 1'bz;\n  assign t = eb ? b : 1'bz;\n",
      "  bufif1 u1 (t, a, ea);\n  bufif1 u2 (t, b, eb);\n",
  };
  for (const char* body : sources) {
    SCOPED_TRACE(body);
    TEMP_DIR dir;
    dir.write("top.v", std::string("module top (input a, input b, input ea, input eb, output t);\n") + body +
                           "endmodule\n");
    const nlohmann::json udm = run_for_json(dir, "--top top --gates gates.json --udm udm.json top.v", "udm.json");
    ASSERT_FALSE(udm.is_null());
    const nlohmann::json nodes = nlohmann::json::parse(read_file(dir / "gates.json"))[0]["hierarchy"]["nodes"];
    std::vector<size_t> drivers;
    std::vector<const nlohmann::json*> buses;
    for (size_t id = 0; id < nodes.size(); ++id) {
      if (nodes[id]["kind"] == "io_buf") drivers.push_back(id);
      if (nodes[id]["kind"] == "tri_bus") buses.push_back(&nodes[id]);
    }
    ASSERT_EQ(drivers.size(), 2u) << nodes.dump(1);
    ASSERT_EQ(buses.size(), 1u) << nodes.dump(1);
    std::vector<size_t> fed_by;
    for (const nlohmann::json& input : (*buses[0])["inputs"]) fed_by.push_back(input["driver"]["node"]);
    EXPECT_EQ(fed_by, drivers);

    const nlohmann::json* top = find_named(udm["modules"], "top");
    ASSERT_NE(top, nullptr);
    const nlohmann::json* t = find_named((*top)["nets"], "t");
    ASSERT_NE(t, nullptr) << top->dump(1);
    std::vector<std::string> masters;
    for (const nlohmann::json& pin : (*t)["connections"])
      if (pin.contains("instance")) masters.push_back((*find_named((*top)["instances"], pin["instance"]))["master"]);
    EXPECT_EQ(masters, (std::vector<std::string>{"IO_BUF_0", "IO_BUF_0"})) << t->dump();
  }
}

// A RAM without byte enables: its module has no bus, and no port, for them,
// and one port per bit of every other pin of the RAM node.
TEST(KovaneHdlUdm, ARamWithoutByteEnablesHasNoBusForThem) {
  TEMP_DIR dir;
  dir.write("top.v",
            "module top (input clk, input we, input [3:0] wa, input [3:0] ra, input [7:0] d, output reg [7:0] q);\n"
            "  reg [7:0] mem [0:15];\n"
            "  always @(posedge clk) begin\n    if (we) mem[wa] <= d;\n    q <= mem[ra];\n  end\nendmodule\n");
  const nlohmann::json udm = run_for_json(dir, "--top top --udm-from-gates udm.json top.v", "udm.json");
  const nlohmann::json* ram = find_named(udm["modules"], "top.mem");
  ASSERT_NE(ram, nullptr) << udm.dump(1);
  std::vector<std::string> buses;
  for (const nlohmann::json& bus : (*ram)["port_buses"]) {
    buses.push_back(bus["name"]);
    EXPECT_EQ(bus["ports"].size(), size_t(bus["left"].get<int>() - bus["right"].get<int>() + 1)) << bus.dump();
  }
  EXPECT_EQ(buses, (std::vector<std::string>{"clk_write_port0.write_data", "clk_write_port0.write_address",
                                             "read_port0.read_address", "read_port0.read_data"}));
  // 8 + 4 + 4 bus inputs, twelve single inputs, 8 outputs.
  EXPECT_EQ((*ram)["ports"].size(), 36u);
}

// A leaf and a middle module holding two of them.
constexpr const char* kLeafAndMid =
    "module leaf (input clk, input [1:0] d, output reg [1:0] q);\n"
    "  always @(posedge clk) q <= d + 2'd1;\nendmodule\n"
    "module mid (input clk, input [1:0] d, output [1:0] q);\n  wire [1:0] t;\n"
    "  leaf a (.clk(clk), .d(d), .q(t));\n  leaf b (.clk(clk), .d(t), .q(q));\nendmodule\n";

// The netlist is converted as the walk goes unless the gate JSON or the
// design-model database is asked for too, when it is converted after the
// walk: each gives the same database (the design-model conversion's
// registrations left behind), and the same summary lines.
TEST(KovaneHdlUdm, ConvertingAsTheWalkGoesWritesWhatConvertingAfterItWrites) {
  TEMP_DIR dir;
  dir.write("top.v", std::string(kLeafAndMid) +
                         "module top (input clk, input [1:0] d, output [1:0] q, output [1:0] r);\n  wire [1:0] t;\n"
                         "  mid m0 (.clk(clk), .d(d), .q(t));\n  mid m1 (.clk(clk), .d(t), .q(q));\n"
                         "  leaf c (.clk(clk), .d(q), .q(r));\nendmodule\n");
  const RUN alone = run_command(tool("--top top --udm-from-gates alone.json top.v"), dir.path());
  const RUN with_gates = run_command(tool("--top top --gates gates.json --udm-from-gates after.json top.v"), dir.path());
  const RUN with_udm = run_command(tool("--top top --udm udm.json --udm-from-gates both.json top.v"), dir.path());
  ASSERT_EQ(alone.status, 0) << alone.output;
  ASSERT_EQ(with_gates.status, 0) << with_gates.output;
  ASSERT_EQ(with_udm.status, 0) << with_udm.output;
  EXPECT_EQ(read_file(dir / "alone.json"), read_file(dir / "after.json"));
  EXPECT_EQ(read_file(dir / "alone.json"), read_file(dir / "both.json"));
  auto summaries = [](const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("gate netlist ", 0) == 0) lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(summaries(alone.output).size(), 8u) << alone.output;
  EXPECT_EQ(summaries(alone.output), summaries(with_gates.output));
}

}  // namespace

// Leaves under two copies of a middle module, three levels: every instance of
// the tree has a module of its own, instanced once, and each middle copy holds
// the leaf modules of its own instances (a converted leaf's gate netlist goes
// at once, the middle ones stay for the leaves below them).
TEST(KovaneHdlUdm, EveryInstanceOfANestedTreeHasAModuleOfItsOwn) {
  TEMP_DIR dir;
  dir.write("top.v", std::string(kLeafAndMid) +
                         "module top (input clk, input [1:0] d, output [1:0] q);\n  wire [1:0] t;\n"
                         "  mid m0 (.clk(clk), .d(d), .q(t));\n  mid m1 (.clk(clk), .d(t), .q(q));\nendmodule\n");
  const nlohmann::json udm = run_for_json(dir, "--top top --udm-from-gates udm.json top.v", "udm.json");
  ASSERT_FALSE(udm.is_null());
  std::map<std::string, int> instanced;
  std::map<std::string, std::vector<std::string>> masters_of;
  for (const nlohmann::json& module : udm["modules"])
    for (const nlohmann::json& instance : module["instances"]) {
      const std::string master = instance.value("master", "");
      if (master.rfind("leaf", 0) != 0 && master.rfind("mid", 0) != 0) continue;
      ++instanced[master];
      masters_of[module["name"]].push_back(master);
    }
  ASSERT_EQ(instanced.size(), 6u) << udm.dump(1);
  for (const auto& [master, count] : instanced) {
    EXPECT_EQ(count, 1) << master;
    const nlohmann::json* module = find_named(udm["modules"], master);
    ASSERT_NE(module, nullptr) << master;
    EXPECT_FALSE((*module)["instances"].empty()) << master;
  }
  ASSERT_EQ(masters_of["top"].size(), 2u);
  for (const std::string& mid : masters_of["top"]) EXPECT_EQ(masters_of[mid].size(), 2u) << mid;
}
