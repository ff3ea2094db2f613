// The conversion driver: the hand-over and what follows it, the order of the
// preparation passes and the check, verification mode, debug dumps, and the
// conversion of state machines.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/hdb/hdb_design_unit.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/hdb/hdb_option.h"
#include "host/msg/msg_call_log.h"
#include "support/death_test_exit.h"
#include "support/temp_dir.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// This is the smallest netlist that converts: input a, inverter g and output y. It is used
// wherever a test needs a successful conversion.
Netlist* inverter_top() {
  NetlistBuilder b = GateTest::module("top");
  b.Input("a").Output("y");
  b.Gate(PRIM_INV, "g", "y", {"a"});
  return b.netlist();
}

TEST_F(GateTest, TheHierarchyIsHandedOverOnceForTheInstanceBeingElaborated) {
  HDB_INSTANCE_NAME root(nullptr, "top");
  HDB_INSTANCE_NAME child(&root, "u7");
  // With u7 under root top, the handed-over hierarchy reports the instance path top|u7.
  info->set_instance_name(&child);
  ASSERT_TRUE(convert(inverter_top()));
  // hierarchies_set counts hand-overs, and exactly one took place.
  EXPECT_EQ(info->hierarchies_set(), 1u);
  EXPECT_TRUE(info->netlist_created());
  EXPECT_EQ(hierarchy()["instance"], "top|u7");
  EXPECT_EQ(hierarchy()["verification_mode"], false);
  // The three nodes are the inverter and one port node each for a and y.
  EXPECT_EQ(kinds(), (std::vector<std::string>{"comb/inverter", "io/input", "io/output"}));
}

TEST_F(GateTest, AFailedConversionLeavesTheConverterNothingOfTheDeletedNetlist) {
  NetlistBuilder b = module("top");
  b.Input("a").Input("c").Output("y").Output("z");
  Instance* gate = b.Gate(PRIM_INV, "g", "y", {"a"});
  // The nmos gate makes the conversion fail, as the refused case in the next test also relies on.
  b.Gate(PRIM_NMOS, "m", "z", {"a", "c"});
  ZELT2_SGATE_CONVERTER converter(info.get(), b.netlist());
  // After the failure nothing points into the deleted netlist: the sgate netlist, the hierarchy,
  // the node lookup for g and the used-name record all come back empty.
  EXPECT_FALSE(converter.netlist_conversion(nullptr));
  EXPECT_EQ(converter.sgate_netlist(), nullptr);
  EXPECT_EQ(converter.sgate_hierarchy(), nullptr);
  EXPECT_EQ(converter.find_node(gate), nullptr);
  EXPECT_FALSE(converter.is_used_node_name("g"));
}

// The host's RAM write-enable optimisation runs on every netlist it
// receives, and only then.
TEST_F(GateTest, TheHostsRamOptimisationRunsOnTheNetlistItReceived) {
  // rfind with position 0 is a prefix test, so only calls whose names start with ALGS_ are
  // collected.
  const auto runs = [] {
    std::vector<std::string> found;
    for (const std::string& call : MSG_CALL_LOG::calls())
      if (call.rfind("ALGS_", 0) == 0) found.push_back(call);
    return found;
  };
  // Enabling and then clearing the call log limits it to this test's calls.
  MSG_CALL_LOG::enable(true);
  MSG_CALL_LOG::clear();
  ASSERT_TRUE(convert(inverter_top()));
  // The optimisation runs exactly once, and it reports 0 RAM nodes because the inverter netlist
  // has none.
  EXPECT_EQ(runs(), std::vector<std::string>{"ALGS_RAM_OPT_SET_WRITE_ENABLE::run 0 RAM nodes"});
  MSG_CALL_LOG::clear();
  NetlistBuilder refused = module("refused");
  refused.Input("a").Input("c").Output("z");
  refused.Gate(PRIM_NMOS, "m", "z", {"a", "c"});
  new_context();
  EXPECT_FALSE(convert(refused.netlist()));
  // The refused netlist is never received, so the optimisation does not run on it.
  EXPECT_TRUE(runs().empty());
  // Disabling and clearing the log keeps later tests from recording calls.
  MSG_CALL_LOG::enable(false);
  MSG_CALL_LOG::clear();
}

TEST_F(GateTest, VerificationModeFollowsTheProjectsTool) {
  struct CASE {
    const char* tool;
    bool stop_key;
    bool mode;
  };
  // The tools lec and EQUIVALENCE_CHECKING turn the mode on, another tool or none leaves it off,
  // and the stop key forces it off even with lec.
  const CASE cases[] = {{"lec", false, true}, {"EQUIVALENCE_CHECKING", false, true}, {"other", false, false},
                        {nullptr, false, false}, {"lec", true, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.tool ? c.tool : "none");
    // The fixture is rebuilt for each case, so the options and settings of the previous case are
    // not seen.
    TearDown();
    SetUp();
    HDB_NAMESPACE settings;
    // The tool name is stored as a derived option in the settings namespace; when there is no
    // tool, the section is not created at all.
    if (c.tool) settings.create_section(7, "")->add_option(std::make_unique<HDB_DERIVED_OPTION<2, 0>>(1223, c.tool));
    info->set_settings_namespace(&settings);
    if (c.stop_key) cfg_set_value("sgn_stop_verplex_mode", "on");
    ASSERT_TRUE(convert(inverter_top()));
    EXPECT_EQ(hierarchy()["verification_mode"], c.mode);
  }
  // Without the key the settings namespace must be there; with it, it is not asked.
  cfg_set_value("sgn_stop_verplex_mode", "off");
  new_context();
  info->set_settings_namespace(nullptr);
  // With the key off, the converter must read the settings namespace, and a null namespace throws
  // the internal error exception.
  EXPECT_THROW(convert(inverter_top()), MSG_INTERNAL_ERROR_EXCEPTION);
  cfg_set_value("sgn_stop_verplex_mode", "on");
  new_context();
  info->set_settings_namespace(nullptr);
  // With the key on, the namespace is never asked for, so a null one converts.
  EXPECT_TRUE(convert(inverter_top()));
}

TEST_F(GateTest, GlobalSignalPortsComeBeforeTheLoopCheck) {
  NetlistBuilder other = module("other");
  // The port name in the error is built from this cell_name and the net name g.
  other.netlist()->PutAttribute(" cell_name", "other");
  Net* global = other.GetNet("g");
  NetlistBuilder b = module("top");
  Instance* out = b.Gate(PRIM_BUF, "out", "n", {"unused"});
  // Through n, out and back are joined to each other and both reach net g of the other netlist,
  // which closes a loop through g.
  out->ConnectPort(out->View()->PortAtIndex(1), global);
  Instance* back = b.Gate(PRIM_BUF, "back", "unused2", {"n"});
  back->ConnectPort(back->View()->PortAtIndex(0), global);
  EXPECT_FALSE(convert(b.netlist()));
  // The only error is the self-loop on the port made for the global signal, which shows that this
  // port exists by the time the loop check runs.
  ASSERT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::EZELT2_BIDIR_HAS_SELF_LOOP});
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Bidirectional port \"global.bp.other.g\" directly or indirectly feeds itself.");
}

// The dump key is read once per process, so the case runs in a fresh one.
TEST_F(GateTest, KitNetlistDumpsBeforeAndAfterThePasses) {
  // The threadsafe style runs the child in a fresh process, so the dump key is read anew there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ands every check into ok and exits with 0 only if all of them held. It checks that a
  // good conversion writes both dumps, that a loop stopped by the check leaves only the pre-polish
  // dump, and that the unit name ../up/x becomes the file prefix .._up_x.
  EXPECT_EXIT(
      {
        TEMP_DIR dumps;
        cfg_set_value("zelt2_write_verific_netlist", "on");
        cfg_set_value("synth_dump_directory", dumps.path());
        HDB_DESIGN_UNIT unit(nullptr, nullptr, "top", HDB_DESIGN_UNIT::VERILOG_MODULE, "work");
        info->set_entity(&unit);
        bool ok = convert(inverter_top());
        const std::string pre = dumps.path() + "/top_elab_netlist_pre_polish.v";
        const std::string late = dumps.path() + "/top_elab_netlist_before_create_instances.v";
        ok = ok && std::filesystem::exists(pre) && std::filesystem::exists(late);
        // A conversion stopped by the loop check leaves only the first dump.
        std::filesystem::remove(pre);
        std::filesystem::remove(late);
        NetlistBuilder loop = module("looped");
        loop.Inout("a");
        loop.Gate(PRIM_BUF, "x1", "n1", {"a"});
        loop.Gate(PRIM_BUF, "x2", "a", {"n1"});
        new_context();
        info->set_entity(&unit);
        ok = ok && !convert(loop.netlist()) && std::filesystem::exists(pre) && !std::filesystem::exists(late);
        // A unit name with path separators stays inside the dump directory.
        HDB_DESIGN_UNIT escaped(nullptr, nullptr, "../up/x", HDB_DESIGN_UNIT::VERILOG_MODULE, "work");
        new_context();
        info->set_entity(&escaped);
        ok = ok && convert(inverter_top()) &&
             std::filesystem::exists(dumps.path() + "/.._up_x_elab_netlist_pre_polish.v");
        end_death_test_child(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A machine of two states: s0 entered by an asynchronous reset (on its set
// pin), s1 (reset on its reset pin); the other pins tied low.
Fsm* two_state_machine(NetlistBuilder& b, bool consistent) {
  // The DFFRS inputs are d, clk, set, reset: rst goes to s0's set pin and to s1's reset pin, and
  // low fills the remaining pin of each.
  b.Input("d0").Input("d1").Input("clk").Input("rst").Output("q0").Output("q1");
  // The ground gate has no inputs and drives the net low.
  b.Gate(PRIM_GND, "zero", "low", {});
  Instance* s0 = b.Gate(PRIM_DFFRS, "s0", "q0", {"d0", "clk", "rst", "low"});
  Instance* s1 = b.Gate(PRIM_DFFRS, "s1", "q1", {"d1", "clk", "low", "rst"});
  auto* fsm = new Fsm("state", GateTest::at_line(20));
  b.netlist()->AddFsm(fsm);
  // These code strings come back as the user_code arrays checked by the tests below.
  fsm->AddState(s0, "IDLE", "01");
  fsm->AddState(s1, "RUN", "1x");
  fsm->SetClock(b.GetNet("clk"));
  fsm->SetReset(b.GetNet("rst"), true, s0);
  // When the reset is not consistent, the machine is refused with the complex reset message seen
  // in the later test.
  fsm->SetConsistentReset(consistent);
  s0->SetLinefile(GateTest::at_line(21));
  s1->SetLinefile(GateTest::at_line(22));
  return fsm;
}

TEST_F(GateTest, StateMachinesBecomeHostMachinesWithOneHotStateMachinesOn) {
  // The same option is what the cases in the next test switch with their option field.
  info->add_option(12, new HDB_DERIVED_OPTION<1, 0>(627, true));
  NetlistBuilder b = module("top");
  two_state_machine(b, true);
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(node("s0")["kind"], "state");
  EXPECT_EQ(node("s0")["state_name"], "IDLE");
  EXPECT_EQ(node("s0")["reset_state"], true);
  EXPECT_EQ(node("s0")["user_code"], json::array({1, 0}));
  EXPECT_EQ(node("s1")["user_code"], json::array({2, 1}));
  EXPECT_EQ(node("s1")["reset_state"], false);
  // Only the data input is a pin of a state node; clock and reset belong to the machine.
  EXPECT_EQ(node("s0")["inputs"].size(), 1u);
  // The state node's only pin is driven by d0.
  EXPECT_EQ(driver_of("s0", 0), "d0");
  const json machines = hierarchy()["state_machines"];
  ASSERT_EQ(machines.size(), 1u);
  const json& machine = machines[0];
  EXPECT_EQ(machine["name"], "state");
  EXPECT_EQ(machine["num_states"], 2);
  // The states are listed by node id in state order, and s0 is also the reset state.
  EXPECT_EQ(machine["states"], json::array({node("s0")["id"], node("s1")["id"]}));
  EXPECT_EQ(machine["reset_state"], node("s0")["id"]);
  EXPECT_EQ(machine["clock"]["driver"]["node"], node("clk")["id"]);
  EXPECT_EQ(machine["reset"]["driver"]["node"], node("rst")["id"]);
  EXPECT_EQ(machine["reset"]["inverted"], false);
  // The machine has no clock-enable driver.
  EXPECT_TRUE(machine["clock_enable"]["driver"].is_null());
  EXPECT_EQ(machine["clock_enable"]["inverted"], false);  // the reset is wired
  ASSERT_FALSE(info->name_locations().empty());
  EXPECT_EQ(info->name_locations()[0].name, "state");
  EXPECT_EQ(info->name_locations()[0].line, 20);
}

TEST_F(GateTest, StateMachinesStayLogicUnlessAllAgree) {
  struct CASE {
    const char* name;
    bool option;
    bool dont_convert;
    bool keep_as_logic;
    bool consistent;
  };
  // Each case on its own keeps the flip-flops as logic: the option off, the config key on, the
  // context flag, or an inconsistent reset.
  const CASE cases[] = {{"option off", false, false, false, true},
                        {"key", true, true, false, true},
                        {"context", true, false, true, true},
                        {"complex reset", true, false, false, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.option) info->add_option(12, new HDB_DERIVED_OPTION<1, 0>(627, true));
    if (c.dont_convert) cfg_set_value("zelt_dont_convert_fsm", "on");
    info->set_keep_state_machines_as_logic(c.keep_as_logic);
    NetlistBuilder b = module("top");
    two_state_machine(b, c.consistent);
    ASSERT_TRUE(convert(b.netlist()));
    EXPECT_EQ(node("s0")["kind"], "dff");
    EXPECT_EQ(node("s1")["kind"], "dff");
    EXPECT_TRUE(hierarchy()["state_machines"].empty());
    // Only the complex reset case emits a message, and exactly one.
    EXPECT_EQ(message_ids().size(), c.consistent ? 0u : 1u);
    if (!c.consistent) {
      EXPECT_EQ(msg_get_default_report()->entries()[0].text,
                "Can't recognize finite state machine \"state\" because it has a complex reset state");
    }
  }
}

}  // namespace
