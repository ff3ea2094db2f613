/*
 * Checks the names the UDM conversion gives the instances it makes from kit instances. Each test
 * builds a netlist with NetlistBuilder, converts it through the fixture and reads names back from
 * the converted module. The cases cover four behaviours: an unplaced primitive adopting its driven
 * net's name, stripping a leading blank, numbering clashes, and rewriting VHDL generate paths. The
 * tests also check that the kit instance keeps its own name and that a name, once made for an
 * instance, is returned again unchanged.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/death_test_exit.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmNames = UdmTest;

// Set on a net, this marks it as declared; set on an instance, it marks it as placed, and these
// two flags decide whether the first test's primitive adopts the net's name.
const linefile_type kDeclared = MakeLineFile(0, 5);  // a source position without a file

// A set merges equal names, so comparing its size with the instance count shows whether two
// made-up names landed on each other.
std::set<std::string> instance_names(const UDM_MODULE* module) {
  std::set<std::string> names;
  for (const UDM_INSTANCE* instance : module->iter_instances()) names.insert(instance->name());
  return names;
}

TEST_F(UdmNames, UnplacedPrimitivesTakeTheNameOfTheDeclaredNetTheyDrive) {
  // Only the first row satisfies all three conditions (net declared, g1 unplaced, net name free),
  // so g1 adopts q there. Each other row breaks one condition, and g1 keeps its own name.
  const struct {
    bool net_declared;
    bool instance_placed;
    bool name_taken;  // another kit instance is called like the net
    const char* expected;
  } cases[] = {
      {true, false, false, "q"},
      {false, false, false, "g1"},
      {true, true, false, "g1"},
      {true, false, true, "g1"},
  };
  for (const auto& c : cases) {
    design = std::make_unique<DMS_DESIGN>();
    zelt_udm_clear_cache();
    NetlistBuilder b("top");
    b.Input("a").Input("b").Output("y");
    Instance* g1 = b.Gate(PRIM_AND, "g1", "q", {"a", "b"});
    // With name_taken the inverter is itself called q, so adopting q for g1 would clash.
    b.Gate(PRIM_INV, c.name_taken ? "q" : "g2", "y", {"q"});
    if (c.net_declared) b.GetNet("q")->SetLinefile(kDeclared);
    if (c.instance_placed) g1->SetLinefile(kDeclared);
    ASSERT_TRUE(convert(b.netlist(), new_info("top")));
    const UDM_INSTANCE* made = instance(module("top"), c.expected);
    ASSERT_NE(made, nullptr) << c.expected;
    EXPECT_EQ(pin_net(made, "o"), "q");
    EXPECT_STREQ(g1->Name(), "g1");  // the kit keeps its name
  }
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Using output net name q instead of instance name g1 on primitive"));
}

// The ports x and x_0 occupy those names, so " x" stripped to x gets the first free suffix, x_1,
// while " w" meets nothing and becomes w.
TEST_F(UdmNames, ALeadingBlankGoesAndAClashGetsTheFirstFreeNumber) {
  NetlistBuilder b("top");
  b.Input("x").Input("x_0").Output("y").Output("z");
  b.Gate(PRIM_INV, " x", "y", {"x"});
  b.Gate(PRIM_INV, " w", "z", {"x_0"});
  ASSERT_TRUE(convert(b.netlist()));
  EXPECT_EQ(instance_names(module("top")), (std::set<std::string>{"x_1", "w"}));
}

// The kit guarantees unique names among its instances only; names the
// conversion makes up must not land on each other either.
TEST_F(UdmNames, MadeUpNamesNeverCollide) {
  cfg_set_value("zelt2_skip_user_net_removal", "on");
  NetlistBuilder b("top");
  b.Input("a").Output("y").Output("z").Output("w");
  b.Gate(PRIM_INV, "g1", "q", {"a"});
  b.GetNet("q")->SetLinefile(kDeclared);
  b.Gate(PRIM_BUF, "g3", "y", {"q"});
  b.Gate(PRIM_INV, " q", "z", {"a"});  // without its blank, like g1's adopted name
  Instance* latch = b.Gate(PRIM_DLATCHRS, "r", "w", {"a", "a", "", ""});
  b.GetNet("w")->PutAttribute("keep", "1");
  b.Gate(PRIM_INV, "r_latch", "", {"a"});  // like the latch's made-up name
  b.Gate(PRIM_INV, "w", "", {"a"});        // takes the name a keeper of w would need
  ASSERT_TRUE(convert(b.netlist()));
  const UDM_MODULE* top = module("top");
  // Six instances means one per kit gate: no keeper was added for w and none was merged away, and
  // six distinct names confirm that the adopted q, the stripped " q" and the latch's made-up name
  // each found a free name.
  ASSERT_EQ(top->iter_instances().size(), 6u);
  EXPECT_EQ(instance_names(top).size(), 6u);
  EXPECT_NE(instance(top, "q"), nullptr);
  EXPECT_NE(instance(top, "q_0"), nullptr);
  EXPECT_NE(instance(top, "r_latch_0"), nullptr);
  EXPECT_NE(instance(top, "r_latch"), nullptr);
  EXPECT_STREQ(latch->Name(), "r");
}

TEST_F(UdmNames, TheUdmNameOfAnInstanceIsMadeOnce) {
  NetlistBuilder b("top");
  b.Input("x").Output("y");
  Instance* blank = b.Gate(PRIM_INV, " x", "y", {"x"});
  ZELT_UDM converter(info, b.netlist());
  // " x" clashes with the port x and becomes x_0. The second call returns the same pointer, and a
  // fresh unique name for " x" then skips x_0 and yields x_1.
  const char* first = converter.instance_name(blank);
  EXPECT_STREQ(first, "x_0");
  EXPECT_EQ(converter.instance_name(blank), first);
  EXPECT_STREQ(converter.unique_instance_name(" x"), "x_1");
}

TEST_F(UdmNames, VhdlGenerateNamesAreRewrittenOnACopy) {
  const struct {
    const char* kit;
    const char* udm;
  } cases[] = {
      {"gen[0].u1", "\\gen:0:u1"},
      {"outer.inner.u", "\\outer:inner:u"},
      {"a[1]", "a[1]"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    std::string name = c.kit;
    ZELT_UDM::convert_vhdl_generate_name(name);
    EXPECT_EQ(name, c.udm) << c.kit;
  }
  // The key is read once per process, so the conversion runs in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if all three checks hold: the conversion succeeded, top holds the
  // rewritten \gen:0:u1, and the kit instance still carries gen[0].u1.
  EXPECT_EXIT(
      {
        cfg_set_value("zelt2_rename_vhdl_generate_block", "on");
        NetlistBuilder child("child");
        child.Input("a");
        NetlistBuilder top("top");
        top.netlist()->PutAttribute(" language", "vhdl");
        top.Input("a");
        Instance* u = top.Add("gen[0].u1", child.netlist(), {{"a", "a"}});
        const bool converted = convert(top.netlist());
        const bool renamed = instance(module("top"), "\\gen:0:u1") != nullptr;
        end_death_test_child(converted && renamed && std::string(u->Name()) == "gen[0].u1" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
