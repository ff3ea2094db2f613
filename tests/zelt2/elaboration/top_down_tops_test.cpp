// Top-level units of a hierarchy-tree elaboration, the netlists picked from
// what the kit returns, and the check of KSF parameters.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "elaboration/zelt2_top_down_tops.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_internal_error.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/vhdl_file.h"
#include "zelt2/support/elaboration_fixture.h"
#include "zelt2_msg_handler_auto.h"

using namespace Verific;

namespace {

// The resolved tops and the overrides live in the fixture, so each test can inspect them after
// resolve.
class Tops : public ElaborationTest {
 protected:
  // The overrides hold strings made with Strings::Duplicate, so they are freed here, before the
  // base fixture tears down.
  void TearDown() override {
    zelt2_free_overrides(&overrides);
    ElaborationTest::TearDown();
  }
  // Points the record at the top's unit, then resolves the tops. The parameter lister it passes
  // looks up the analysed Verilog module by name and library and appends each parameter's name.
  // Returns whether resolution succeeded.
  bool resolve(const char* top, bool is_verilog, std::vector<HDB_ENTITY*> secondary = {}) {
    info->set_entity(unit(top));
    new_verific::ZELT2_EXTRACTOR extractor(&analyzer);
    const ZELT2_VERILOG_PARAMETERS parameters = [](const char* module, const char* library,
                                                   std::vector<std::string>& names) {
      for (const VeriIdDef* p : veri_file::LookupModule(module, library)->GetParameters()) names.push_back(p->Name());
    };
    return zelt2_resolve_tops(top, secondary, info.get(), parameters, is_verilog, tops, &overrides);
  }
  // A netlist as the kit makes it for a design unit of vauldry_work.
  static Netlist* unit_netlist(const char* cell, const char* design, const char* language) {
    NetlistBuilder builder(cell, "vauldry_work");
    builder.netlist()->PutAttribute(" language", language);
    if (design) builder.netlist()->PutAttribute(" cell_name", design);
    return builder.netlist();
  }
  // Sets a parameter on the instance being elaborated, as the KSF (or
  // another origin) would.
  void set_parameter(const char* name, const char* origin) {
    // The value placed at info argument 9 is the origin. As the KSF test shows,
    // zelt2_collect_ksf_names keeps only names whose origin is "KSF".
    auto assignment = std::make_unique<HDB_ASSIGNMENT>(0, "1");
    assignment->set_info_argument_value(9, origin);
    auto option = std::make_unique<HDB_DERIVED_OPTION<2, 0>>(0, "1");
    option->set_name(name);
    instance.add_option(std::move(option), std::move(assignment));
    info->set_instance_name(&instance);
  }

  std::unique_ptr<BASEX_ELABORATE_RECORD> info = context_for(nullptr);
  ZELT2_TOPS tops;
  ZELT2_OVERRIDES overrides;
  // The instance being elaborated, named "top" with no parent.
  HDB_INSTANCE_NAME instance{nullptr, "top"};
};

// The secondary tops are split by language. The Verilog list holds the main top first and then
// twins, so it has two entries. The VHDL list holds filt, and top_unit stays null because the main
// top is Verilog.
TEST_F(Tops, TheMainTopComesFirstThenTheSecondaryTopsInTheirLanguage) {
  analyse({"top.v", "counter.v", "twins.v", "filt.vhd"});
  info->set_parameter_value("WIDTH", -1, "8", ACF_PARAM_UNSIGNED_INTEGER);
  ASSERT_TRUE(resolve("top", true, {unit("filt"), unit("twins")}));
  EXPECT_EQ(tops.top_module, veri_file::LookupModule("top", "vauldry_work"));
  EXPECT_EQ(tops.top_unit, nullptr);
  ASSERT_EQ(tops.verilog.Size(), 2u);
  EXPECT_STREQ(tops.verilog[1]->Name(), "twins");
  ASSERT_EQ(tops.vhdl.Size(), 1u);
  EXPECT_STREQ(tops.vhdl[0]->UnitName(), "filt");
  // Only the main top gets overrides.
  ASSERT_EQ(overrides.Size(), 1u);
  EXPECT_STREQ(overrides.GetValue("WIDTH"), "8");
  EXPECT_TRUE(debug_line("Secondary top-level module filt library vauldry_work language vhdl"));
}

// The top is named "FILT" while its unit is "filt". An empty parameter lister is enough here
// because the top is VHDL.
TEST_F(Tops, AVhdlTopIsFoundWhateverTheCaseOfItsName) {
  analyse({"filt.vhd"});
  info->set_entity(unit("filt"));
  info->set_parameter_value("taps", -1, "5", ACF_PARAM_UNTYPED);
  ASSERT_TRUE(zelt2_resolve_tops("FILT", {}, info.get(), {}, false, tops, &overrides));
  ASSERT_NE(tops.top_unit, nullptr);
  EXPECT_EQ(tops.vhdl[0], tops.top_unit);
  EXPECT_STREQ(overrides.GetValue("taps"), "5");
}

// "WIDTH" under root "TOP" becomes "$root.TOP.WIDTH". Because qualified shares the values of
// overrides, freeing it only empties it. The values are still owned by overrides, which TearDown
// frees.
TEST_F(Tops, OverridesOfATreeWithSecondaryTopsAreQualifiedWithTheRoot) {
  overrides.Insert(Strings::Duplicate("WIDTH"), Strings::Duplicate("8"));
  ZELT2_OVERRIDES qualified;
  zelt2_qualify_overrides("TOP", overrides, qualified);
  ASSERT_EQ(qualified.Size(), 1u);
  EXPECT_STREQ(qualified.begin()->key, "$root.TOP.WIDTH");
  EXPECT_EQ(qualified.begin()->value, overrides.GetValue("WIDTH"));  // the same value, not a copy
  zelt2_free_qualified_overrides(qualified);
  EXPECT_EQ(qualified.Size(), 0u);
}

// counter_w4 is matched through its cell_name "counter". The null netlist, the anonymous netlist
// (which has no cell_name) and the package are all passed over. The debug count of 6 includes the
// null entry.
TEST_F(Tops, TheTopAndSecondaryNetlistsArePickedByTheirUnits) {
  analyse({"top.v", "counter.v", "filt.vhd"});
  ASSERT_TRUE(resolve("top", true, {unit("counter"), unit("filt"), unit("counter")}));
  Array<Netlist*> netlists;
  Netlist* top = unit_netlist("top", "top", "verilog");
  Netlist* counter = unit_netlist("counter_w4", "counter", "verilog");
  Netlist* filt = unit_netlist("filt", "filt", "vhdl");
  Netlist* anonymous = unit_netlist("anonymous", nullptr, "verilog");
  Netlist* package = unit_netlist("pkg", nullptr, "verilog");
  package->PutAttribute(" package", "1");
  // The main top is inserted after the others, so picking it cannot depend on its position.
  for (Netlist* netlist : std::vector<Netlist*>{counter, anonymous, nullptr, package, top, filt})
    netlists.Insert(netlist);
  std::vector<Netlist*> secondary;
  EXPECT_EQ(zelt2_pick_top_netlist(netlists, tops, secondary), top);
  // counter stands twice among the tops, so its netlist is there twice.
  EXPECT_EQ(secondary, (std::vector<Netlist*>{counter, counter, filt}));
  EXPECT_TRUE(debug_line("Elaboration returned 6 netlists"));
  EXPECT_TRUE(debug_line("Netlist pkg design name pkg library name vauldry_work language verilog"));
  EXPECT_FALSE(debug_line("Skipping netlist anonymous"));
}

// Two netlists whose cell_name is the main top's unit make the pick throw an internal error.
TEST_F(Tops, TwoNetlistsOfTheMainTopAreABrokenInvariant) {
  analyse({"counter.v"});
  ASSERT_TRUE(resolve("counter", true));
  Array<Netlist*> netlists;
  netlists.Insert(unit_netlist("counter", "counter", "verilog"));
  netlists.Insert(unit_netlist("counter_2", "counter", "verilog"));
  std::vector<Netlist*> secondary;
  EXPECT_THROW(zelt2_pick_top_netlist(netlists, tops, secondary), MSG_INTERNAL_ERROR_EXCEPTION);
}

// Only the two KSF-origin names are collected, in the order they were set. For a VHDL top, G_INT
// matches the override "g_int" in lower case, while NOPE matches nothing. That gives one message
// and a false result.
TEST_F(Tops, KsfParametersAreComparedInLowerCaseForVhdlTops) {
  analyse({"top.v", "counter.v", "gen_types.vhd", "gen_top.vhd"});
  set_parameter("G_INT", "KSF");
  set_parameter("NOPE", "KSF");
  set_parameter("ELSEWHERE", "GUI");
  overrides.Insert(Strings::Duplicate("g_int"), Strings::Duplicate("1"));
  std::list<std::string> names;
  zelt2_collect_ksf_names(info.get(), names);
  EXPECT_EQ(names, (std::list<std::string>{"G_INT", "NOPE"}));
  EXPECT_FALSE(zelt2_check_ksf_names(info.get(), overrides, names, false));
  EXPECT_EQ(message_lines().size(), 1u);
  EXPECT_EQ(msg_get_default_report()->entries()[0].text,
            "Parameter 'NOPE' is set with a 'set_parameter' command in the KSF but does not exist in the entity "
            "definition");

  // Verilog names are compared as they are.
  msg_get_default_report()->reset();
  // For Verilog, "width" and "WIDTH" differ only in case, and that is enough to raise the
  // invalid-parameter warning.
  names = {"width"};
  zelt2_free_overrides(&overrides);
  overrides.Insert(Strings::Duplicate("WIDTH"), Strings::Duplicate("1"));
  EXPECT_FALSE(zelt2_check_ksf_names(info.get(), overrides, names, true));
  EXPECT_EQ(message_ids(), std::vector<unsigned>{zelt2_msg_id::WZELT2_INVALID_PARAMETER_IN_KSF});
}

}  // namespace
