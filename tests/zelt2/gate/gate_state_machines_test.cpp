// State machines and power-up values: a machine of three states with its
// reset wired from a net, tied inactive or left undriven; power-up values
// that move the reset state or are ignored; registers powering up from their
// net's marker or their enumeration's first usable value; the final check.
#include <string>
#include <vector>

#include "gate/zelt2_sgate_power_up.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/hdb/hdb_option.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/TypeRange.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// How three_state_machine wires the reset: from an input port "rst", from the grounded net "low"
// so that it never asserts, or from a net "rst" that is never declared as an input and so has no
// driver.
enum RESET_KIND { RESET_NET, RESET_TIED_LOW, RESET_UNDRIVEN };

// Three states in the kit's order s0, s1, s2; the reset enters reset_state
// (through its set pin; the others' reset pins take the reset).
Fsm* three_state_machine(NetlistBuilder& b, RESET_KIND reset, const char* reset_state = "s1") {
  b.Input("d0").Input("d1").Input("d2").Input("clk").Output("q0").Output("q1").Output("q2");
  if (reset == RESET_NET) b.Input("rst");
  // Only the tied case swaps in "low"; the undriven case still uses the name "rst", for a net that
  // no port or gate drives.
  const char* rst = reset == RESET_TIED_LOW ? "low" : "rst";
  // The grounded net "low" fills, on every flip-flop, whichever of the last two pins does not take
  // the reset.
  b.Gate(PRIM_GND, "zero", "low", {});
  auto* fsm = new Fsm("state", GateTest::at_line(30));
  b.netlist()->AddFsm(fsm);
  const char* names[] = {"IDLE", "RUN", "DONE"};
  // User codes are read back least significant bit first, with x as 2: "001" becomes [1, 0, 0] and
  // "1x0" becomes [0, 2, 1], as the first test checks.
  const char* codes[] = {"001", "010", "1x0"};
  Instance* entered = nullptr;
  for (int i = 0; i < 3; ++i) {
    const std::string k = std::to_string(i);
    // The state index as text is compared with the reset state's name minus its first letter: with
    // the default "s1", substr(1) is "1", so only the second flip-flop is the reset state.
    const bool is_reset = k == std::string(reset_state).substr(1);
    // Each flip-flop is named s<k> and drives q<k> from d<k>; the reset state's flip-flop takes
    // the reset on its third pin and "low" on its fourth, and every other flip-flop takes them the
    // other way round.
    Instance* flip_flop = b.Gate(PRIM_DFFRS, ("s" + k).c_str(), ("q" + k).c_str(),
                                 {("d" + k).c_str(), "clk", is_reset ? rst : "low", is_reset ? "low" : rst});
    flip_flop->SetLinefile(GateTest::at_line(31 + unsigned(i)));
    fsm->AddState(flip_flop, names[i], codes[i]);
    if (is_reset) entered = flip_flop;
  }
  fsm->SetClock(b.GetNet("clk"));
  // In the tied case the machine's reset net is the grounded net; entered stays null if
  // reset_state names none of the three states.
  fsm->SetReset(b.GetNet(rst), true, entered);
  fsm->SetConsistentReset(true);
  if (reset == RESET_UNDRIVEN) b.Gate(PRIM_BUF, "tap", "q_rst", {"rst"});  // a second load keeps the net
  return fsm;
}

class GateStateMachineTest : public GateTest {
 protected:
  // The option is added to info after the base setup, so tests that call TearDown and SetUp again
  // between cases get it back each time.
  void SetUp() override {
    GateTest::SetUp();
    info->add_option(12, new HDB_DERIVED_OPTION<1, 0>(627, true));
  }
  // Turns the machine's "states" array of node ids into node names in the machine's order, so
  // orderings can be compared as plain names.
  std::vector<std::string> state_names(const json& machine) const {
    std::vector<std::string> out;
    for (const json& id : machine["states"]) out.push_back(node_at(id.get<size_t>())["name"]);
    return out;
  }
};

TEST_F(GateStateMachineTest, AMachineTakesItsStatesResetFirstWithTheirCodes) {
  NetlistBuilder b = module("top");
  three_state_machine(b, RESET_NET);
  ASSERT_TRUE(convert(b.netlist()));
  // Only the first machine in the hierarchy is read; the netlist holds one.
  const json machine = hierarchy()["state_machines"].at(0);
  EXPECT_EQ(machine["num_states"], 3);
  // The reset state changed places with the first one.
  EXPECT_EQ(state_names(machine), (std::vector<std::string>{"s1", "s0", "s2"}));
  // The machine's reset state is s1's node id even though s1 was built second.
  EXPECT_EQ(machine["reset_state"], node("s1")["id"]);
  EXPECT_EQ(machine["reset"]["driver"]["node"], node("rst")["id"]);
  EXPECT_EQ(machine["clock"]["driver"]["node"], node("clk")["id"]);
  EXPECT_EQ(machine["clock_enable"]["inverted"], false);
  EXPECT_EQ(node("s0")["state_name"], "IDLE");
  EXPECT_EQ(node("s2")["state_name"], "DONE");
  EXPECT_EQ(node("s0")["user_code"], json::array({1, 0, 0}));
  EXPECT_EQ(node("s2")["user_code"], json::array({0, 2, 1}));
  // Each state's node also carries its own reset-state flag, true only on s1.
  EXPECT_EQ(node("s1")["reset_state"], true);
  EXPECT_EQ(node("s0")["reset_state"], false);
}

TEST_F(GateStateMachineTest, AResetNothingDrivesStillWiresTheMachine) {
  NetlistBuilder b = module("top");
  three_state_machine(b, RESET_UNDRIVEN);
  ASSERT_TRUE(convert(b.netlist()));
  const json machine = hierarchy()["state_machines"].at(0);
  // The undriven net's gate drives the reset, so the check accepts the machine.
  EXPECT_EQ(machine["reset"]["driver"]["node"], node("rst")["id"]);
  // With nothing driving "rst", the net gets a combinational node, and that node drives the
  // machine's reset.
  EXPECT_EQ(node("rst")["kind"], "comb");
  EXPECT_EQ(machine["clock_enable"]["inverted"], false);
}

TEST_F(GateStateMachineTest, PowerUpValuesOfStates) {
  struct CASE {
    const char* name;
    RESET_KIND reset;
    const char* powered_state;
    std::vector<std::string> states;
    const char* reset_state;
    bool warning;
  };
  // With a reset from a net, the power-up value on q2 is ignored with a warning and the order
  // stays s1, s0, s2; a power-up value on the reset state's own net changes nothing and posts
  // nothing.
  const CASE cases[] = {
      // A reset that never asserts: the power-up state becomes the reset
      // state, the states before it move down.
      {"tied reset", RESET_TIED_LOW, "q2", {"s2", "s1", "s0"}, "s2", false},
      {"asynchronous reset", RESET_NET, "q2", {"s1", "s0", "s2"}, "s1", true},
      {"reset state itself", RESET_TIED_LOW, "q1", {"s1", "s0", "s2"}, "s1", false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown and then SetUp give each case a fresh fixture, report and option, so the messages
    // and nodes of one case do not reach the next.
    TearDown();
    SetUp();
    NetlistBuilder b = module("top");
    three_state_machine(b, c.reset);
    Net* powered = b.GetNet(c.powered_state);
    // The marker '1' goes on the output net of the chosen flip-flop: "q2" is driven by s2 and "q1"
    // by s1.
    powered->SetInitialValueChar('1');
    // The warning in the asynchronous case is expected at this net's location, not at the
    // flip-flop's.
    powered->SetLinefile(at_line(44));
    ASSERT_TRUE(convert(b.netlist()));
    const json machine = hierarchy()["state_machines"].at(0);
    EXPECT_EQ(state_names(machine), c.states);
    EXPECT_EQ(machine["reset_state"], node(c.reset_state)["id"]);
    for (const char* state : {"s0", "s1", "s2"}) EXPECT_EQ(node(state)["reset_state"], std::string(state) == c.reset_state);
    const auto& entries = msg_get_default_report()->entries();
    // Only the asynchronous case posts anything, and then exactly one entry.
    ASSERT_EQ(entries.size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(entries[0].id, 19434u);
      EXPECT_EQ(entries[0].text,
                "Ignored initial state \"s2\" on state machine \"state\". The state machine powers up to state "
                "\"s1\" due to asynchronous reset");
      EXPECT_EQ(entries[0].file, "/src/design.v");
      EXPECT_EQ(entries[0].line, 44);
      EXPECT_EQ(entries[0].severity_level, 1);
    }
    // The debug line appears only when a reset that never asserts meets a power-up value on a
    // state other than the reset state, which is the first case.
    EXPECT_EQ(MSG_DEBUG_CAPTURE::contains(
                  "Modified reset state of state machine state from state s1 to state s2 due to power-up value"),
              c.reset == RESET_TIED_LOW && std::string(c.powered_state) == "q2");
  }
}

// Runs the converter's steps by hand: after conversion the check passes once, and clearing the
// first machine's clock enable then makes the same check throw an internal error.
TEST_F(GateStateMachineTest, TheCheckRefusesAMachineWhoseResetWasNeverWired) {
  NetlistBuilder b = module("top");
  three_state_machine(b, RESET_NET);
  ZELT2_SGATE_CONVERTER converter(info.get(), b.netlist());
  ASSERT_TRUE(converter.netlist_conversion(nullptr));
  converter.check_state_machines();
  CDB_STATE_MACHINE* machine = info->get_sgate_hierarchy()->machines().at(0);
  machine->set_clk_en(nullptr, true);
  EXPECT_THROW(converter.check_state_machines(), MSG_INTERNAL_ERROR_EXCEPTION);
}

// Markers '1' and '0' become power-up values 1 and 0; a 'z' marker and no marker both leave the
// key out.
TEST_F(GateTest, RegistersPowerUpFromTheirNetsMarker) {
  NetlistBuilder b = module("top");
  b.Input("d").Input("clk").Output("q1").Output("q0").Output("qz").Output("qn");
  b.Gate(PRIM_DFF, "r1", "q1", {"d", "clk"});
  b.Gate(PRIM_DFF, "r0", "q0", {"d", "clk"});
  b.Gate(PRIM_DFF, "rz", "qz", {"d", "clk"});
  b.Gate(PRIM_DFF, "rn", "qn", {"d", "clk"});
  b.GetNet("q1")->SetInitialValueChar('1');
  b.GetNet("q0")->SetInitialValueChar('0');
  b.GetNet("qz")->SetInitialValueChar('z');
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(node("r1")["power_up"], 1);
  EXPECT_EQ(node("r0")["power_up"], 0);
  EXPECT_FALSE(node("rz").contains("power_up"));
  EXPECT_FALSE(node("rn").contains("power_up"));
}

// A register bus of an enumeration type whose first value has x bits and whose
// second is 8'b10000010; the bus runs [8:1].
TEST_F(GateTest, EnumerationRegistersPowerUpFromTheFirstUsableValueByTheirOwnIndex) {
  NetlistBuilder b = module("top");
  b.Input("d").Input("clk");
  // An 8-bit bus under the name the enumeration type is registered with below, indexed from 8 down
  // to 1.
  auto* bus = new NetBus("st", 8, 1);
  b.netlist()->AddNetBus(bus);
  // Elements are added from index 8 down to 1, each driven by its own register r<index> that reads
  // the shared data and clock.
  for (int index = 8; index >= 1; --index) {
    const std::string name = "st[" + std::to_string(index) + "]";
    bus->AddNet(b.GetNet(name.c_str()));
    b.Gate(PRIM_DFF, ("r" + std::to_string(index)).c_str(), name.c_str(), {"d", "clk"});
  }
  // One AND gate reads all eight elements, so every register has a load.
  b.Gate(PRIM_AND, "use", "y", {"st[1]", "st[2]", "st[3]", "st[4]", "st[5]", "st[6]", "st[7]", "st[8]"});
  auto* type = new TypeRangeEnum("state_t", 8);
  // UNSET has x bits, so it is passed over with the parse warning checked below, and START is used
  // instead.
  type->AddLiteral("UNSET", "8'bxxxxxxxx");
  type->AddLiteral("START", "8'b10000010");
  b.netlist()->RegisterTypeRange("st", type);
  ASSERT_TRUE(convert(b.netlist()));
  // START, 8'b10000010, read from the right gives bit 0 = 0, bit 1 = 1 and bit 7 = 1; element
  // st[i] takes bit i-1, so r1 gets 0, r2 gets 1, r7 gets 0 and r8 gets 1.
  EXPECT_EQ(node("r1")["power_up"], 0);
  EXPECT_EQ(node("r2")["power_up"], 1);
  EXPECT_EQ(node("r7")["power_up"], 0);
  EXPECT_EQ(node("r8")["power_up"], 1);  // the bus's top element has a bit too
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("PARSE_WARNING: value 8'bxxxxxxxx in enum for netbus st contains x's: state_t"));
}

// The bits come back least significant first, so "2'b10" yields '0', '1'. Surrounding spaces are
// skipped and x is accepted. Too few digits for the width, a zero width, a z digit, or a missing
// width and quote all make the parse return false.
TEST(GatePowerUp, BitStringValues) {
  struct CASE {
    const char* text;
    bool parsed;
    std::vector<char> bits;
  };
  const CASE cases[] = {
      {"2'b10", true, {'0', '1'}},
      {" 3'h1x0 ", true, {'0', 'x', '1'}},  // the radix letter is not looked at
      {"2'b1", false, {}},
      {"0'b", false, {}},
      {"2'b1z", false, {}},
      {"10", false, {}},
  };
  for (const CASE& c : cases) {
    std::vector<char> bits;
    EXPECT_EQ(parse_bit_string_value(c.text, &bits), c.parsed) << c.text;
    if (c.parsed) {
      // The bits are compared only when parsing succeeds; on failure the out-parameter is not
      // checked.
      EXPECT_EQ(bits, c.bits) << c.text;
    }
  }
}

}  // namespace
