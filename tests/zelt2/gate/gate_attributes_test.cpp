// HDL attributes to host assignments: one attribute at a time on the module,
// a port, an instance or a net of a small netlist, and what the host is told:
// assignments, unused-attribute reports with their outcome, and warnings.
#include <string>
#include <vector>

#include "host/hdb/hdb_option.h"
#include "support/death_test_exit.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// A register r, a multiplier m, a gate g; ports a, clk (no source position),
// x, z, q, p[3:0], io, y.
Netlist* attribute_top() {
  NetlistBuilder b = GateTest::module("top");
  b.Input("a").Input("clk").Input("x", 2).Input("z", 2).Output("q").Output("p", 4).Inout("io").Output("y");
  b.Gate(PRIM_DFF, "r", "q", {"a", "clk"});
  b.Add("m", Oper::Binary(OPER_MULTIPLIER, 2, 2, 4), {{"a", "x"}, {"b", "z"}, {"o", "p"}});
  b.Gate(PRIM_AND, "g", "y", {"a", "clk"});
  Netlist* top = b.netlist();
  top->SetLinefile(GateTest::at_line(1));
  unsigned line = 2;
  for (Port* port : top->Ports())
    if (std::string(port->Name()) != "clk") port->SetLinefile(GateTest::at_line(line++));
  for (Instance* instance : top->Instances()) instance->SetLinefile(GateTest::at_line(20));
  return top;
}

// "target:id=value" of each assignment ("" for the design unit).
std::vector<std::string> assignment_texts(const BASEX_ELABORATE_RECORD& info) {
  std::vector<std::string> out;
  for (const auto& a : info.assignments()) out.push_back(a.target + ":" + std::to_string(a.id) + "=" + a.value);
  return out;
}

// assignments uses the "target:id=value" form of assignment_texts, and messages lists the expected
// report ids in order.
struct ATTRIBUTE_CASE {
  const char* object;  // "" the module; "net:NAME" a net; else a port or an instance
  const char* name;
  const char* value;
  std::vector<std::string> assignments;
  int outcome;  // reported to the host; 0 none
  std::vector<unsigned> messages;
};

// Each case puts one attribute on one object of a fresh netlist, converts it, and checks three
// things: the assignments, at most one unused-attribute report with its outcome, and the message
// ids. A consumed attribute that asks for nothing, like syn_replicate=1 or keep on an instance,
// gives neither an assignment nor a report.
TEST_F(GateTest, AttributesBecomeAssignmentsOrAreReported) {
  // Some cases give more than one assignment. noprune on an instance also gives the 443 that
  // preserve gives. An invalid useioff value on the inout io gives off under 212, 211 and 210. A
  // net's attribute lands on its driving register r, and one on a port-driven net is dropped.
  const ATTRIBUTE_CASE cases[] = {
      // On the module.
      {"", "preserve", "1", {":443=on"}, 0, {}},
      {"", "syn_preserve_syn_only", "on", {":444=on"}, 0, {}},
      {"", "syn_replicate", "0", {":463=Never Allow"}, 0, {}},
      {"", "syn_replicate", "1", {}, 0, {}},
      {"", "dont_retime", "TRUE", {":329=off"}, 0, {}},
      {"", "noprune", "1", {":552=on"}, 0, {}},
      {"", "MAXFAN", "8", {":522=8"}, 0, {}},
      {"", "nofsm", "1", {}, 0, {}},
      {"", "ignore_power_up", "1", {":637=on"}, 0, {}},
      {"", "keep", "1", {}, 2, {}},
      {"", "preserve", "maybe", {}, 3, {19887}},
      {"", "encoding", "one-hot,safe", {":395=on", ":394=ONE-HOT"}, 0, {}},
      {"", "syn_encoding", "safe, fast", {":395=on"}, 8, {19216}},
      {"", "multstyle", "\"DSP\"", {":404=DSP BLOCK"}, 0, {}},
      {"", "multstyle", "fast", {}, 4, {}},
      {"", "vauldry_attribute", "\"-name PRESERVE_REGISTER on; -name MAXIMUM_FANOUT 4 -to g\"",
       {":443=on", "g:522=4"}, 0, {}},
      {"", " cell_name", "top", {}, 0, {}},  // the kit's own attributes are never reported
      {"", "ramstyle", "c9k", {"r:598=C9K"}, 0, {}},
      {"", "syn_romstyle", "auto", {}, 0, {}},  // the automatic choice asks for nothing
      {"", "ramstyle", "fast", {}, 4, {}},
      {"r", "ramstyle", "\" logic , no_rw_check\"", {"r:598=LOGIC"}, 0, {}},
      {"r", "ramstyle", "no_rw_check", {}, 10, {}},
      {"g", "syn_ramstyle", "c9k", {}, 10, {}},
      // On an instance.
      {"r", "preserve", "1", {"r:443=on"}, 0, {}},
      {"r", "preserve", "0", {}, 0, {}},
      {"r", "preserve", "maybe", {}, 3, {19887}},
      {"r", "noprune", "1", {"r:443=on", "r:552=on"}, 0, {}},
      {"r", "syn_direct_enable", "1", {"r:483=on"}, 0, {}},
      {"r", "keep_syn_only", "1", {"r:634=on"}, 0, {}},
      {"r", "syn_allow_retiming", "off", {"r:329=off"}, 0, {}},
      {"r", "keep", "1", {}, 0, {}},
      {"r", "KEEP", "1", {}, 2, {}},  // the consumed names are compared with case
      {"r", "mystery", "1", {}, 2, {}},
      {"r", "encoding", "one-hot", {}, 11, {}},
      {"r", "indexed_expression", "1", {}, 0, {}},
      {"r", "vauldry_attribute", "-name MAXIMUM_FANOUT 12", {"r:522=12"}, 0, {}},
      {"m", "multstyle", "logic", {"m:404=LOGIC"}, 0, {}},
      {"m", "syn_multstyle", "fast", {}, 4, {}},
      {"g", "multstyle", "logic", {}, 5, {}},
      // On a net: its driving primitive takes it.
      {"net:q", "preserve", "1", {"r:443=on"}, 0, {}},
      {"net:q", "mystery", "1", {}, 2, {}},
      {"net:a", "preserve", "1", {}, 0, {}},  // driven by a port
      // On a port.
      {"a", "useioff", "1", {"a:210=on"}, 0, {}},
      {"q", "syn_useioff", "on", {"q:211=on"}, 0, {}},
      {"io", "useioff", "maybe", {"io:212=off", "io:211=off", "io:210=off"}, 0, {}},
      {"a", "chip_pin", "\"@A1\"", {"a:202=Pin_A1"}, 0, {}},
      {"a", "chip_pin", "\"\"", {"a:202="}, 0, {}},
      {"a", "vauldry_chip_pin_lc", "\"A1, B2\"", {}, 13, {13248}},
      {"a", "chip_pin", "A1", {}, 6, {}},
      {"clk", "chip_pin", "\"A1\"", {}, 0, {}},  // no source position: ignored
      {"a", "keep", "1", {}, 0, {}},
      {"a", "mystery", "1", {}, 2, {}},
      {"a", "vauldry_attribute", "-name FAST_INPUT_REGISTER ON", {"a:210=on"}, 0, {}},
  };
  for (const ATTRIBUTE_CASE& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + c.name + "=" + c.value);
    // All cases run inside one test, so the fixture is torn down and set up again for each.
    TearDown();
    SetUp();
    Netlist* top = attribute_top();
    const std::string object = c.object;
    DesignObj* target = top;
    // A "net:" prefix names a net. Otherwise a port of that name is preferred, and an instance is
    // looked up only when no port matches.
    if (object.rfind("net:", 0) == 0) target = top->FindNet(object.substr(4).c_str());
    else if (!object.empty()) target = top->FindPort(c.object) ? static_cast<DesignObj*>(top->FindPort(c.object))
                                                              : top->FindInstance(c.object);
    ASSERT_NE(target, nullptr);
    target->PutAttribute(c.name, c.value);
    ASSERT_TRUE(convert(top));
    EXPECT_EQ(assignment_texts(*info), c.assignments);
    const auto& unused = info->unused_attributes();
    // A nonzero outcome means exactly one unused report; zero means none.
    ASSERT_EQ(unused.size(), c.outcome ? 1u : 0u);
    if (c.outcome) {
      EXPECT_EQ(unused[0].outcome, c.outcome);
      EXPECT_EQ(unused[0].name, c.name);
      // The object is empty for a module attribute and r for a net case, because the only net case
      // with an outcome uses q, which r drives. Every other case is reported under the object's
      // own name.
      EXPECT_EQ(unused[0].object, object.empty() ? "" : object.rfind("net:", 0) == 0 ? "r" : object);
    }
    EXPECT_EQ(message_ids(), c.messages);
  }
}

// Attributes also mark the exported nodes. A module multstyle reaches the multiplier node m. An
// empty indexed_expression still flags r but not g. The global_net_port mark flags port a as a
// global net and is logged.
TEST_F(GateTest, AttributeSideEffectsOnNodes) {
  Netlist* top = attribute_top();
  top->PutAttribute("multstyle", "dsp");
  top->FindInstance("r")->PutAttribute("indexed_expression", "");
  top->FindPort("a")->PutAttribute(" global_net_port", "1");
  ASSERT_TRUE(convert(top));
  EXPECT_EQ(node("m")["mult_style"], "dsp");
  EXPECT_EQ(node("r")["indexed_expression"], true);
  EXPECT_EQ(node("a")["global_net"], true);
  EXPECT_FALSE(node("g").contains("indexed_expression"));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("I/O a netlist top is global net IO"));
}

// The three warnings arrive in the order module, port, instance, each at its object's line: module
// 1, port a 2, register r 20. The chip_pin list is refused because its 2 entries do not match a's
// width of 1 bit.
TEST_F(GateTest, WarningsOfAttributesTellWhereAndWhy) {
  Netlist* top = attribute_top();
  top->PutAttribute("encoding", "0101");
  top->FindInstance("r")->PutAttribute("preserve", "sometimes");
  top->FindPort("a")->PutAttribute("chip_pin", "\"A1,B2\"");
  ASSERT_TRUE(convert(top));
  const auto& entries = msg_get_default_report()->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text,
            "syn_encoding attribute for entity \"top\" could not be parsed because explicit user encoding \"0101\" "
            "ignored when not set on state machine. Value is ignored.");
  EXPECT_EQ(entries[0].line, 1);
  EXPECT_EQ(entries[1].text,
            "Ignored chip_pin synthesis attribute for port \"a\" because the synthesis attribute's pin assignment list "
            "contains 2 assignment(s), which does not match port width of 1 bit(s)");
  EXPECT_EQ(entries[1].line, 2);
  EXPECT_EQ(entries[2].text,
            "Value 'sometimes' for assignment 'preserve' is an invalid value and assignment is being ignored.");
  EXPECT_EQ(entries[2].line, 20);
  EXPECT_EQ(entries[2].file, "/src/design.v");
}

// The user's text is only ever an argument of the reason, never its format.
TEST_F(GateTest, EncodingReasonsKeepTheUsersPercentSigns) {
  Netlist* top = attribute_top();
  top->PutAttribute("encoding", "%s%d%n");
  ASSERT_TRUE(convert(top));
  ASSERT_EQ(message_ids(), std::vector<unsigned>{19216});
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "syn_encoding attribute for entity \"top\" could not be parsed because value \"%s%d%n\" is not "
            "recognized as a valid encoding. Value is ignored.");
}

TEST_F(GateTest, ARefusedAssignmentTextFailsTheConversionAfterEveryAttribute) {
  Netlist* top = attribute_top();
  top->PutAttribute("vauldry_attribute", "-name NO_SUCH_SETTING on");
  top->FindInstance("r")->PutAttribute("preserve", "1");
  EXPECT_FALSE(convert(top));
  EXPECT_FALSE(info->netlist_created());
  EXPECT_EQ(assignment_texts(*info), std::vector<std::string>{"r:443=on"});
  ASSERT_EQ(info->unused_attributes().size(), 1u);
  EXPECT_EQ(info->unused_attributes()[0].outcome, 7);
  ASSERT_EQ(message_ids(), std::vector<unsigned>{BASEX_ELABORATE_RECORD::kInvalidAssignmentTextId});
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Can't apply assignment text \"-name NO_SUCH_SETTING on\": unknown assignment variable \"NO_SUCH_SETTING\"");
  EXPECT_EQ(msg_get_default_report()->entries()[0].line, 1);
}

// Every bit carries the same list, but it is applied once for the bus, with the first pin going to
// the highest bit: A1 to p[3], B2 to p[2], nothing to p[1] for the empty entry, and C3 to p[0]
// with its @ dropped.
TEST_F(GateTest, APinListPlacesABusOnceInItsOwnOrder) {
  Netlist* top = attribute_top();
  for (Port* bit : top->FindPortBus("p")->Elements()) bit->PutAttribute("chip_pin", "\"A1, B2,, @C3\"");
  ASSERT_TRUE(convert(top));
  EXPECT_EQ(assignment_texts(*info), (std::vector<std::string>{"p[3]:202=Pin_A1", "p[2]:202=Pin_B2", "p[0]:202=Pin_C3"}));
  EXPECT_TRUE(info->unused_attributes().empty());

  // Starting a fresh context for the second half, a two-entry list on the four-bit bus gives no
  // assignment and one report with outcome 13, not one per bit.
  new_context();
  top = attribute_top();
  for (Port* bit : top->FindPortBus("p")->Elements()) bit->PutAttribute("chip_pin", "\"A1, B2\"");
  ASSERT_TRUE(convert(top));
  EXPECT_TRUE(info->assignments().empty());
  ASSERT_EQ(info->unused_attributes().size(), 1u);
  EXPECT_EQ(info->unused_attributes()[0].outcome, 13);
}

// Each row of mem is its own two-bit bus, and its two-entry list would fit that width. It is still
// refused because the port is multidimensional: one 16114 per row, naming the base name mem, and
// two unused reports, the second with outcome 12.
TEST_F(GateTest, APinListOnAMultiDimensionalPortIsRefusedPerRow) {
  NetlistBuilder b = module("top");
  b.Input("mem[0]", 2).Input("mem[1]", 2).Output("y");
  b.Gate(PRIM_AND, "g", "y", {"mem[0][0]", "mem[1][1]"});
  for (const char* row : {"mem[0]", "mem[1]"})
    for (Port* bit : b.netlist()->FindPortBus(row)->Elements()) {
      bit->SetLinefile(at_line(3));
      bit->PutAttribute("chip_pin", "\"A1, B2\"");
    }
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_TRUE(info->assignments().empty());
  ASSERT_EQ(message_ids(), (std::vector<unsigned>{16114, 16114}));
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Attribute \"chip_pin\" cannot be specified for multidimensional port \"mem\" -- attribute is valid only "
            "for single-bit or one-dimensional ports");
  ASSERT_EQ(info->unused_attributes().size(), 2u);
  EXPECT_EQ(info->unused_attributes()[1].outcome, 12);
}

// A machine of three states (s1 the reset state); the kit copies an encoding
// onto each of its flip-flops.
void encoded_machine(NetlistBuilder& b, const char* encoding) {
  b.Input("d0").Input("d1").Input("d2").Input("clk").Input("rst").Output("q0").Output("q1").Output("q2");
  b.Gate(PRIM_GND, "zero", "low", {});
  auto* fsm = new Fsm("state", GateTest::at_line(40));
  b.netlist()->AddFsm(fsm);
  Instance* reset_state = nullptr;
  for (int i = 0; i < 3; ++i) {
    const std::string k = std::to_string(i);
    // s1 takes rst and the ground net in the opposite positions from s0 and s2, and s1 is the
    // flip-flop passed as the reset state.
    Instance* flip_flop = b.Gate(PRIM_DFFRS, ("s" + k).c_str(), ("q" + k).c_str(),
                                 {("d" + k).c_str(), "clk", i == 1 ? "rst" : "low", i == 1 ? "low" : "rst"});
    flip_flop->SetLinefile(GateTest::at_line(41));
    // All three flip-flops carry the same value, yet ABadMachineEncodingIsReportedOnce expects one
    // message for the machine.
    flip_flop->PutAttribute("syn_encoding", encoding);
    fsm->AddState(flip_flop, ("S" + k).c_str());
    if (i == 1) reset_state = flip_flop;
  }
  fsm->SetClock(b.GetNet("clk"));
  fsm->SetReset(b.GetNet("rst"), true, reset_state);
  fsm->SetConsistentReset(true);
}

TEST_F(GateTest, ExplicitCodesGoToTheStatesInTheOrderTheyWereWritten) {
  // All three machine tests give the host option 627 as true under 12 before converting.
  info->add_option(12, new HDB_DERIVED_OPTION<1, 0>(627, true));
  NetlistBuilder b = module("top");
  encoded_machine(b, "safe, 001 01x 100");
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(assignment_texts(*info), (std::vector<std::string>{"state:395=on", "state:394=USER-ENCODED"}));
  // Each user_code lists a code's characters from last to first, with x as 2: "001" gives 1,0,0,
  // "01x" gives 2,1,0 and "100" gives 0,0,1. The codes reach s0, s1 and s2 in the order they were
  // written.
  EXPECT_EQ(node("s0")["user_code"], json::array({1, 0, 0}));
  EXPECT_EQ(node("s1")["user_code"], json::array({2, 1, 0}));
  EXPECT_EQ(node("s2")["user_code"], json::array({0, 0, 1}));
  EXPECT_TRUE(info->unused_attributes().empty());
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Skip setting encoding because state buffer s0 is not the first one in machine state"));
}

// A module romstyle reaches only the ordinary register plain, as T20K. The three state flip-flops
// are left to their machine, which gets its one-hot encoding instead.
TEST_F(GateTest, ARamStyleOnTheModuleLeavesStateRegistersToTheirMachine) {
  info->add_option(12, new HDB_DERIVED_OPTION<1, 0>(627, true));
  NetlistBuilder b = module("top");
  encoded_machine(b, "one-hot");
  b.Input("e").Output("f");
  b.Gate(PRIM_DFF, "plain", "f", {"e", "clk"});
  b.netlist()->PutAttribute("romstyle", "t20k");
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(assignment_texts(*info), (std::vector<std::string>{"plain:598=T20K", "state:394=ONE-HOT"}));
}

TEST_F(GateTest, ABadMachineEncodingIsReportedOnce) {
  info->add_option(12, new HDB_DERIVED_OPTION<1, 0>(627, true));
  NetlistBuilder b = module("top");
  encoded_machine(b, "00 01");
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_TRUE(info->assignments().empty());
  ASSERT_EQ(message_ids(), std::vector<unsigned>{19215});
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "syn_encoding attribute for state machine \"state\" could not be parsed because value \"00 01\" has less "
            "state encodings than the number of states 3 in the state machine. Value is ignored.");
  EXPECT_EQ(msg_get_default_report()->entries()[0].line, 40);
  ASSERT_EQ(info->unused_attributes().size(), 1u);
  EXPECT_EQ(info->unused_attributes()[0].outcome, 9);
  EXPECT_EQ(info->unused_attributes()[0].object, "s1");
}

// With kis_track_invalid_params off, neither the unknown module attribute nor preserve=maybe is
// reported as unused, yet the invalid-value message 19887 is still raised. The child exits 0 only
// if all of this holds.
TEST_F(GateTest, UnusedAttributesAreNotReportedWhenTheHostDoesNotTrackThem) {
  // The threadsafe style runs the child as a freshly started process, so the key set inside it is
  // read anew there and never reaches the parent or other tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The key is read once per process.
  EXPECT_EXIT(
      {
        cfg_set_value("kis_track_invalid_params", "off");
        Netlist* top = attribute_top();
        top->PutAttribute("mystery", "1");
        top->FindInstance("r")->PutAttribute("preserve", "maybe");
        const bool ok = convert(top) && info->unused_attributes().empty() &&
                        message_ids() == (std::vector<unsigned>{19887});
        end_death_test_child(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
