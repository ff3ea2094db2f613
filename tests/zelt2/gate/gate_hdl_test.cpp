// The gate conversion of a small real design, elaborated by the kit through
// the elaboration request: its state machine, the assignments its attributes
// set, its keep net, a power-up value, its buses, and the types of its
// Verilog ports.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/hdb/hdb_option.h"
#include "support/death_test_exit.h"
#include "zelt2/support/elaboration_fixture.h"

using nlohmann::json;

namespace {

constexpr const char* kDesign = R"((* dont_merge, mystery = "x", maxfan = 16 *)
module gates ((* chip_pin = "A1, B2" *) input wire [1:0] sel,
              input wire clk, input wire rst, input wire go,
              input wire [3:0][7:0] data,
              output wire busy, output wire [7:0] q, output wire kept, output wire armed,
              output wire flag, output wire pu);
  localparam IDLE = 2'd0, RUN = 2'd1, DONE = 2'd2;
  reg [1:0] state, next;
  always @(posedge clk or posedge rst)
    if (rst) state <= IDLE; else state <= next;
  always @* begin
    next = state;
    case (state)
      IDLE: if (go) next = RUN;
      RUN: next = DONE;
      DONE: next = IDLE;
      default: next = IDLE;
    endcase
  end
  assign busy = state == RUN;
  (* preserve *) reg [7:0] r;
  always @(posedge clk) r <= data[sel];
  assign q = r;
  (* keep *) wire t = go & sel[0];
  assign kept = t ^ r[0];
  reg a = 1'b1;
  always @(posedge clk) a <= go;
  assign armed = a & go;
  (* keep *) wire k2 = go | rst;  // merged into a port's net
  assign flag = k2;
  reg b = 1'b1;  // merged into a port's net
  always @(posedge clk) b <= rst;
  assign pu = b;
endmodule
)";

class GateHdl : public ElaborationTest {
 protected:
  // Analyses the design and converts it through a request; the record as JSON.
  json convert_design() {
    std::ofstream(dir().path() + "/gates.sv") << kDesign;
    add_file("gates.sv");
    set(VERILOG_INPUT_VERSION, "SYSTEMVERILOG_2005");
    if (!AnalysisTest::analyze(analyzer)) return nullptr;
    auto info = context_for(unit("gates"));
    info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<1, 0>(ONE_HOT_STATE_MACHINES, true));
    info->set_port_type_registration(true);
    new_verific::ZELT2_EXTRACTOR extractor{&analyzer};
    std::vector<HDB_ENTITY*> secondary;
    if (!extractor.extract_hierarchy("gates", secondary, info.get(), true, true, true, false)) return nullptr;
    return info->to_json();
  }
  static std::vector<std::string> texts(const json& assignments) {
    std::vector<std::string> out;
    for (const json& a : assignments)
      out.push_back(a.value("target", "") + ":" + std::to_string(a["id"].get<int>()) + "=" + a["value"].get<std::string>());
    return out;
  }
  // Converts the design and prints each mismatch; the number of mismatches.
  int check_design() {
    cfg_set_value("zelt_register_port_types", "on");
    int failures = 0;
    const auto expect = [&failures](bool ok, const std::string& what) {
      if (ok) return;
      std::fprintf(stderr, "mismatch: %s\n", what.c_str());
      ++failures;
    };
    const json record = convert_design();
    expect(!record.is_null(), "converted: " + testing::PrintToString(message_lines()));
    if (record.is_null()) return failures;
    const json& nodes = record["hierarchy"]["nodes"];
    const auto node = [&nodes](const std::string& name) {
      for (const json& n : nodes)
        if (n["name"] == name) return n;
      return json();
    };
    // The machine: its three states, the reset state first, with their codes.
    const json machines = record["hierarchy"]["state_machines"];
    expect(machines.size() == 1 && machines[0]["num_states"] == 3, machines.dump());
    if (machines.size() == 1) {
      const json first = nodes.at(machines[0]["states"].at(0).get<size_t>());
      expect(first["state_name"] == "IDLE" && first["reset_state"] == true, first.dump());
      std::map<std::string, json> codes;
      for (const json& id : machines[0]["states"]) {
        const json& state = nodes.at(id.get<size_t>());
        codes[state["state_name"]] = state["user_code"];
      }
      expect(codes == std::map<std::string, json>{{"IDLE", {0, 0}}, {"RUN", {1, 0}}, {"DONE", {0, 1}}},
             json(codes).dump());
    }
    // Attributes: the module's on the entity, the register's on its nodes.
    const std::vector<std::string> assigned = texts(record["assignments"]);
    for (const char* wanted : {":572=on", ":522=16", "sel[1]:202=Pin_A1", "sel[0]:202=Pin_B2"})
      expect(std::count(assigned.begin(), assigned.end(), wanted) == 1, wanted + json(assigned).dump());
    for (int k = 0; k < 8; ++k) {
      const std::string preserved = "q[" + std::to_string(k) + "]~reg0:443=on";
      expect(std::count(assigned.begin(), assigned.end(), preserved) == 1, preserved);
    }
    const json unused = record["unused_attributes"];
    expect(unused.size() == 1 && unused[0]["name"] == "mystery" && unused[0]["value"] == "\"x\"" &&
               unused[0]["outcome"] == 2,
           unused.dump());
    // The keep nets keep their names on keep buffers, the one merged into a
    // port's net too.
    expect(node("t")["kind"] == "buffer" && node("t")["sub_kind"] == "keep", node("t").dump());
    expect(node("flag~buf0")["kind"] == "buffer" && node("flag~buf0")["sub_kind"] == "keep", node("flag~buf0").dump());
    // The register with an initial value powers up to it.
    std::vector<json> power_ups;
    for (const json& n : nodes)
      if (n.contains("power_up")) power_ups.push_back(n);
    expect(power_ups.size() == 2 &&
               std::all_of(power_ups.begin(), power_ups.end(),
                           [](const json& n) { return n["kind"] == "dff" && n["power_up"] == 1; }),
           json(power_ups).dump());
    // Every name registered has a real line, the port vectors too.
    std::map<std::string, unsigned> lines;
    for (const json& at : record["name_locations"]) lines[at["name"]] = at["line"];
    expect(std::none_of(lines.begin(), lines.end(), [](const auto& at) { return at.second == 0; }),
           record["name_locations"].dump());
    expect(lines["data"] == 4 && lines["q"] == 5, record["name_locations"].dump());
    // Buses and port types of the vectors, the packed two-dimensional one too.
    std::map<std::string, json> buses;
    for (const json& bus : record["buses"]) buses[bus["name"]] = bus["ranges"];
    expect(buses["data"] == json::array({{3, 0}, {7, 0}}) && buses["r"] == json::array({{7, 0}}),
           record["buses"].dump());
    std::map<std::string, json> types;
    for (const json& port : record["port_types"]) types[port["name"]] = port["type"];
    // Every port has its type, a single bit too.
    expect(types.size() == 11, record["port_types"].dump());
    expect(types["clk"]["kind"] == "logic" && types["clk"]["text"] == "scalar [0:0]", types["clk"].dump());
    const json& data = types["data"];
    expect(data["kind"] == "array" && data["ranges"] == json::array({{3, 0}, {7, 0}}) && data["flag"] == false &&
               data["element"]["kind"] == "logic",
           data.dump());
    expect(data["text"] == " packed array(line 4)(0)", data.dump());
    expect(types["sel"]["ranges"] == json::array({{1, 0}}), types["sel"].dump());
    return failures;
  }
};

// The port-type key is read once per process, so the request runs in a fresh
// one; a mismatch is printed and fails the exit code.
TEST_F(GateHdl, ASmallDesignConvertsWithItsMachineAttributesBusesAndPortTypes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(end_death_test_child(check_design()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
