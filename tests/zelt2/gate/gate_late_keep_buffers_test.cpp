// Late keep buffers: nets with keep-like attributes that reach the connection
// step keep their name on a register of that name or on a keep buffer put
// behind their driver; nets on a bidirectional port lose those attributes.
#include <cstdlib>
#include <string>
#include <vector>

#include "support/death_test_exit.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "zelt2/support/gate_fixture.h"

using namespace Verific;
using nlohmann::json;

namespace {

// Joins each assignment of the record as "target:id=value", keeping the record's order, so a
// single EXPECT_EQ checks the whole assignment list including its order.
std::vector<std::string> assignment_texts(const BASEX_ELABORATE_RECORD& info) {
  std::vector<std::string> out;
  for (const auto& a : info.assignments()) out.push_back(a.target + ":" + std::to_string(a.id) + "=" + a.value);
  return out;
}

// Collects the names of the object's attributes in the order Attributes() yields them; the tests
// use it to see which attributes remain on a net after a pass or conversion.
std::vector<std::string> attribute_names(const DesignObj* object) {
  std::vector<std::string> names;
  for (const Attribute* attribute : object->Attributes()) names.push_back(attribute->Name());
  return names;
}

// A gate g drives net k (with a source position), which an inverter reads.
NetlistBuilder gate_driven_net(bool port_named_k) {
  NetlistBuilder b = GateTest::module("top");
  b.Input("a").Input("c").Output("y");
  // With this output port also named k, the keep buffer cannot take the net's plain name and is
  // named "k~buf0", as the second case of the next test expects.
  if (port_named_k) b.Output("k");
  b.Gate(PRIM_AND, "g", "k", {"a", "c"});
  b.Gate(PRIM_INV, "n", "y", {"k"});
  // The source position matters: KeepNetsThatNeedNoBuffer clears it with SetLinefile(0), and then
  // no buffer is added.
  b.GetNet("k")->SetLinefile(GateTest::at_line(5));
  return b;
}

// In each case one attribute goes on net k, and the conversion must then put a keep buffer between
// driver g and reader n; the buffer takes the net's name unless a port already has it.
TEST_F(GateTest, AKeepNetDrivenByLogicGetsAKeepBufferBehindItsDriver) {
  struct CASE {
    const char* name;
    const char* attribute;
    const char* value;
    bool port_named_k;
    const char* buffer;
    std::vector<std::string> assignments;
    // The last two entries in each case target the buffer; maxfan, syn_direct_enable and
    // keep_syn_only add their own assignment in front of them.
    std::vector<std::string> left;  // the net's attributes afterwards
  };
  const CASE cases[] = {
      {"keep", "keep", "1", false, "k", {"k:416=off", "k:409=off"}, {"keep"}},
      {"keep, port of the name", "syn_keep", "on", true, "k~buf0", {"k~buf0:416=off", "k~buf0:409=off"}, {"syn_keep"}},
      // The fan-out moves to the buffer: the attribute pass does not see it.
      {"maxfan", "maxfan", "8", false, "k", {"k:522=8", "k:416=off", "k:409=off"}, {}},
      {"direct enable", "syn_direct_enable", "1", false, "k", {"k:483=on", "k:416=off", "k:409=off"}, {}},
      // Kept on the net: the driver gets it too.
      {"keep for synthesis only", "keep_syn_only", "1", false, "k", {"k:634=on", "g:634=on", "k:416=off", "k:409=off"},
       {"keep_syn_only"}},
  };
  // TearDown and SetUp run before each case so that the record, the captured messages and the
  // store start empty, as the exact assignment lists require.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NetlistBuilder b = gate_driven_net(c.port_named_k);
    b.GetNet("k")->PutAttribute(c.attribute, c.value);
    ASSERT_TRUE(convert(b.netlist()));
    const json buffer = node(c.buffer);
    ASSERT_FALSE(buffer.is_null());
    EXPECT_EQ(buffer["kind"], "buffer");
    EXPECT_EQ(buffer["sub_kind"], "keep");
    EXPECT_EQ(driver_of(c.buffer, 0), "g");
    EXPECT_EQ(buffer["outputs"][0]["name"], c.buffer);
    EXPECT_EQ(driver_of("n", 0), c.buffer);
    EXPECT_EQ(assignment_texts(*info), c.assignments);
    // keep, syn_keep and keep_syn_only stay on the net, while maxfan and syn_direct_enable are
    // taken off it.
    EXPECT_EQ(attribute_names(b.GetNet("k")), c.left);
    // Whichever attribute the case uses, the conversion must report it as consumed.
    EXPECT_TRUE(info->unused_attributes().empty());
  }
}

// Neither maxfan "0" on a located net nor maxfan "1" on a net without a source position asks for a
// buffer, so the kinds list has no buffer node and n still reads g directly.
TEST_F(GateTest, KeepNetsThatNeedNoBuffer) {
  struct CASE {
    const char* name;
    const char* value;
    bool located;
  };
  const CASE cases[] = {{"not set", "0", true}, {"made by the kit", "1", false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NetlistBuilder b = gate_driven_net(false);
    Net* k = b.GetNet("k");
    // Position 0 marks the net as having no source location; the case name calls this made by the
    // kit.
    if (!c.located) k->SetLinefile(0);
    k->PutAttribute("maxfan", c.value);
    ASSERT_TRUE(convert(b.netlist()));
    EXPECT_EQ(kinds(), (std::vector<std::string>{"comb/and", "comb/inverter", "io/input", "io/input", "io/output"}));
    EXPECT_EQ(driver_of("n", 0), "g");
  }
}

// A register of the net's name keeps it; its node is told to stay.
TEST_F(GateTest, ARegisterOfTheNetsNameKeepsItUnlessPreservedOrDebugged) {
  struct CASE {
    const char* name;
    const char* preserve;
    bool preserve_from_keep;
  };
  // preserve is absent, set to "1" or set to "0"; the debug message about keep is expected only
  // when preserve is not "1".
  const CASE cases[] = {{"keep", nullptr, true}, {"keep and preserve", "1", false}, {"preserve off", "0", true}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    NetlistBuilder b = module("top");
    b.Input("a").Input("clk").Output("y");
    b.Gate(PRIM_DFF, "r", "r", {"a", "clk"});
    b.Gate(PRIM_INV, "n", "y", {"r"});
    Net* r = b.GetNet("r");
    r->SetLinefile(at_line(7));
    r->PutAttribute("keep", "1");
    if (c.preserve) r->PutAttribute("preserve", c.preserve);
    ASSERT_TRUE(convert(b.netlist()));
    EXPECT_EQ(kinds(), (std::vector<std::string>{"dff", "comb/inverter", "io/input", "io/input", "io/output"}));
    EXPECT_EQ(node("r")["outputs"][0]["name"], "r");
    EXPECT_EQ(MSG_DEBUG_CAPTURE::contains("Setting PRESERVE_REGISTER ON to r due to keep"), c.preserve_from_keep);
    // A set "preserve" on the net reaches the register through the attribute pass.
    const bool preserved = c.preserve_from_keep || std::string(c.preserve ? c.preserve : "0") == "1";
    EXPECT_EQ(assignment_texts(*info), preserved ? std::vector<std::string>{"r:443=on"} : std::vector<std::string>{});
  }
}

// Net pad is driven by g and sits on an inout port, so the keep-like ip_debug_visible is removed
// while the unrelated "other" stays, and no buffer node is made.
TEST_F(GateTest, KeepLikeAttributesLeaveANetOnABidirectionalPort) {
  // The debugging attributes count only with IP debugging on (read per conversion).
  cfg_set_value("zelt_enable_ip_debug", "on");
  NetlistBuilder b = module("top");
  b.Input("a").Input("c").Inout("pad").Output("y");
  b.Gate(PRIM_AND, "g", "pad", {"a", "c"});
  b.Gate(PRIM_INV, "n", "y", {"pad"});
  Net* pad = b.GetNet("pad");
  pad->SetLinefile(at_line(9));
  pad->PutAttribute("ip_debug_visible", "1");
  pad->PutAttribute("other", "1");
  ASSERT_TRUE(convert(b.netlist()));
  for (const json& n : nodes()) EXPECT_NE(n["kind"], "buffer");
  EXPECT_EQ(attribute_names(pad), std::vector<std::string>{"other"});
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains(
      "Net pad requiring keep support has a connection to the bidir port pad - removing keep and keep-like attributes "
      "to avoid internal errors"));
}

// vauldry_ip_debug_alias asks for a keep buffer only when IP debugging is on; that buffer takes
// the net's name k, so n reads "k", and with debugging off n reads g directly.
TEST_F(GateTest, DebugAttributesNeedIpDebugging) {
  for (const bool ip_debug : {false, true}) {
    SCOPED_TRACE(ip_debug);
    TearDown();
    SetUp();
    cfg_set_value("zelt_enable_ip_debug", ip_debug ? "on" : "off");
    NetlistBuilder b = gate_driven_net(false);
    b.GetNet("k")->PutAttribute("vauldry_ip_debug_alias", "1");
    ASSERT_TRUE(convert(b.netlist()));
    EXPECT_EQ(driver_of("n", 0), ip_debug ? "k" : "g");
  }
}

// The key is read once per process.
TEST_F(GateTest, FanOutOnARegisterOfTheNetsNameCanAskToPreserveIt) {
  // The threadsafe style runs the test again in a fresh process, so the configuration key set
  // inside the child is seen at that process's first read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits 0 only if conversion succeeds and maxfan on the register of the net's name
  // yields a preserve assignment before its own; any mismatch exits 1 and fails the expectation.
  EXPECT_EXIT(
      {
        cfg_set_value("zelt2_maxfan_and_direct_enable_need_preserve", "on");
        NetlistBuilder b = module("top");
        b.Input("a").Input("clk").Output("y");
        b.Gate(PRIM_DFF, "r", "r", {"a", "clk"});
        b.Gate(PRIM_INV, "n", "y", {"r"});
        b.GetNet("r")->SetLinefile(at_line(7));
        b.GetNet("r")->PutAttribute("maxfan", "4");
        const bool ok = convert(b.netlist()) &&
                        assignment_texts(*info) == (std::vector<std::string>{"r:443=on", "r:522=4"});
        end_death_test_child(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
