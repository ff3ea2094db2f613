/*
 * Runs the netlist-to-UDM converter end to end through the UdmTest fixture. Each test builds a
 * small netlist, converts it with the fixture's convert helper, and then checks the UDM database,
 * the elaborate record the module is handed back through, and the global caches. Those caches
 * outlive a single conversion, so the reuse tests convert the same netlist twice.
 * zelt_udm_clear_cache or the analyzer's static-data clean-up then decides whether the second
 * request finds the earlier module or makes a new one under a numbered name. Failure paths are
 * checked through the condition text of the internal-error exception and through the module's
 * created-by mark.
 */
#include <gtest/gtest.h>

#include "analysis/zelt2_analyzer.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/msg/msg_internal_error.h"
#include "zelt2/support/udm_fixture.h"
#include "verific/database/Instance.h"
#include "verific/database/Primitives.h"

using namespace Verific;

namespace {

using UdmDriver = UdmTest;

// Builds the smallest design that converts: inputs a and b drive a two-input AND g1 onto output y.
// The database test passes its condition string as the name, so each case gets a differently named
// netlist.
Netlist* and_gate(const char* name = "top") {
  NetlistBuilder b(name);
  b.Input("a").Input("b").Output("y");
  b.Gate(PRIM_AND, "g1", "y", {"a", "b"});
  return b.netlist();
}

// A first conversion must leave a finished module. The VV mark and the processed-assignments flag
// set here are what separate it from the half-made V- module in the failed-conversion test below.
TEST_F(UdmDriver, ConvertsMarksCompleteAndHandsTheModuleOver) {
  ASSERT_TRUE(convert(and_gate()));
  UDM_MODULE* top = module("top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(db()->get_top_module(4), top);
  EXPECT_EQ(created_by(top), "VV");
  EXPECT_EQ(uutil_get_sgate_type(top), 43);
  EXPECT_TRUE(property<bool>(top, "KIS:FLOW:__source_level_assignments_processed"));
  EXPECT_EQ(info->udm_module(), top);
  EXPECT_TRUE(info->netlist_created());
  EXPECT_NE(GEN_PROFILER::find("ZELT2", "ZELT_UDM::netlist_conversion"), nullptr);
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Creating module 'top' (top)"));
}

// The second conversion of the same netlist gets a fresh record. It must find the cached module,
// skip filling it, and still hand it over through that record.
TEST_F(UdmDriver, ASecondConversionSkipsTheModuleButHandsItOver) {
  Netlist* netlist = and_gate();
  ASSERT_TRUE(convert(netlist));
  BASEX_ELABORATE_RECORD* again = new_info("top");
  // The capture is cleared first so the skip message can only come from the second conversion.
  MSG_DEBUG_CAPTURE::clear();
  EXPECT_TRUE(convert(netlist, again));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("Skipping previously created module 'top'"));
  EXPECT_EQ(again->udm_module(), module("top"));
  EXPECT_TRUE(again->netlist_created());
  EXPECT_EQ(db()->modules().size(), 1u);
  // and_gate makes exactly one instance, g1, so a count of one shows the skipped module was not
  // filled a second time.
  EXPECT_EQ(module("top")->iter_instances().size(), 1u);
}

// Clearing the cache drops the netlist-to-module entry, so the same netlist is treated as new. The
// name top is taken, so the second module becomes top_1.
TEST_F(UdmDriver, AfterTheCacheIsClearedTheNetlistGetsANewModule) {
  Netlist* netlist = and_gate();
  ASSERT_TRUE(convert(netlist));
  zelt_udm_clear_cache();
  ASSERT_TRUE(convert(netlist, new_info("top")));
  ASSERT_NE(module("top_1"), nullptr);
  EXPECT_EQ(db()->get_top_module(4), module("top"));  // the first module stays the top
  EXPECT_EQ(created_by(module("top_1")), "VV");
}

// The analyzer's global clean-up empties the UDM caches only when the state manager is in DNI
// mode. With the mode off, the seeded entries survive.
TEST_F(UdmDriver, TheGlobalCleanUpEmptiesTheCachesOnlyInDesignModelMode) {
  // One dummy entry in each cache makes the emptying visible. The values don't have to name real
  // modules.
  zelt_udm_caches().m_netlist_to_module["k"] = "m";
  zelt_udm_caches().m_component_to_module[7] = {"m", nullptr};
  DCL_STATE_MANAGER::set_dni_mode(false);
  new_verific::ZELT2_ANALYZER::delete_all_zelt_static_data();
  EXPECT_EQ(zelt_udm_caches().m_netlist_to_module.size(), 1u);
  DCL_STATE_MANAGER::set_dni_mode(true);
  new_verific::ZELT2_ANALYZER::delete_all_zelt_static_data();
  EXPECT_TRUE(zelt_udm_caches().m_netlist_to_module.empty());
  EXPECT_TRUE(zelt_udm_caches().m_component_to_module.empty());
}

TEST_F(UdmDriver, AComponentModuleGetsItsMissingPortsAndItsInstancesTheirPins) {
  // The parent's conversion made the child's module from an older view with
  // one port; the child's own netlist has three.
  NetlistBuilder old_child("child");
  old_child.Input("a");
  NetlistBuilder parent("parent");
  parent.Input("x");
  parent.Add("u1", old_child.netlist(), {{"a", "x"}});
  ASSERT_TRUE(convert(parent.netlist()));
  UDM_MODULE* child = module("child");
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(child->is_empty());

  // The grown view has its own netlist name, child_grown. Only the component entry below ties it
  // to the existing module child.
  NetlistBuilder grown("child_grown");
  grown.Input("a").Output("y").Inout("z");
  CDB_SGATE_COMPONENT component(true);
  // The entry is keyed by the component's debug number, which is how the converter finds the
  // module to extend instead of making a new one.
  zelt_udm_caches().m_component_to_module[component.get_debug_number()] = {"child", nullptr};
  // The clear count is saved here so that, after conversion, a larger count shows the converter
  // cleared the cache.
  const unsigned clears = design->get_udm_db_cache()->clear_count();
  BASEX_ELABORATE_RECORD* context = new_info("child");
  context->set_component(&component, nullptr);
  // Fill the cache's port table before, so the new ports are found only
  // because the converter clears it.
  ASSERT_EQ(design->get_udm_db_cache()->find_port(child, "y"), nullptr);
  ASSERT_TRUE(convert(grown.netlist(), context));

  // The module keeps a at index 0 and gains y and z after it, in the grown view's order.
  ASSERT_EQ(child->get_num_ports(), 3u);
  EXPECT_STREQ(child->get_port(0)->name(), "a");  // existing ports keep their index
  EXPECT_STREQ(child->get_port(1)->name(), "y");
  EXPECT_TRUE(child->get_port(1)->is_output());
  EXPECT_TRUE(child->get_port(2)->is_bidir());
  UDM_INSTANCE* u1 = instance(module("top"), "u1");
  // The existing instance u1 gains the added pins y and z, and the test expects each of them to
  // report an empty net name.
  EXPECT_EQ(pin_net(u1, "y"), "");
  EXPECT_EQ(pin_net(u1, "z"), "");
  EXPECT_GT(design->get_udm_db_cache()->clear_count(), clears);
  EXPECT_EQ(context->udm_module(), child);
  EXPECT_EQ(created_by(child), "VV");
  // The hand-over records the component's module.
  EXPECT_EQ(zelt_udm_caches().m_component_to_module[component.get_debug_number()].first, "child");
}

// Looking up a component that has no cache entry must not insert one as a side effect. The size
// check right after conversion therefore counts exactly the one entry written at hand-over.
TEST_F(UdmDriver, AnUnknownComponentFindsNoModuleAndInsertsNoEntry) {
  CDB_SGATE_COMPONENT component(true);
  info->set_component(&component, nullptr);
  ASSERT_TRUE(convert(and_gate()));
  // Only the hand-over writes the entry.
  ASSERT_EQ(zelt_udm_caches().m_component_to_module.size(), 1u);
  EXPECT_EQ(zelt_udm_caches().m_component_to_module[component.get_debug_number()].first, "top");
}

// The NMOS gate cannot be converted, so conversion fails after g1 is already placed. The module is
// still handed over, marked V-, with no processed flag and not empty.
TEST_F(UdmDriver, AFailedConversionIsHandedOverUnfinishedAndRedoneLater) {
  NetlistBuilder b("top");
  b.Input("a").Input("c").Output("y").Output("z");
  b.Gate(PRIM_AND, "g1", "y", {"a", "c"});
  // The pointer to the NMOS instance is kept so the test can delete it later, turning the same
  // netlist into one that converts.
  Instance* mos = b.Gate(PRIM_NMOS, "m1", "z", {"a", "c"});
  ASSERT_FALSE(convert(b.netlist()));
  UDM_MODULE* top = module("top");
  EXPECT_EQ(created_by(top), "V-");
  EXPECT_EQ(info->udm_module(), top);
  EXPECT_FALSE(info->netlist_created());
  EXPECT_FALSE(top->has_property("KIS:FLOW:__source_level_assignments_processed"));
  EXPECT_FALSE(top->is_empty());

  // Once the netlist is fixed, the next request fills the module afresh
  // instead of taking the half-made one as done.
  delete mos;
  BASEX_ELABORATE_RECORD* again = new_info("top");
  ASSERT_TRUE(convert(b.netlist(), again));
  EXPECT_EQ(created_by(top), "VV");
  // A count of one shows the g1 left by the failed attempt was not kept beside the new one.
  EXPECT_EQ(top->iter_instances().size(), 1u);
  EXPECT_EQ(pin_net(instance(top, "g1"), "o"), "y");
}

// The converter's constructor checks the design's databases before doing any work. Each failing
// check throws an internal error whose condition text names that check.
TEST_F(UdmDriver, MissingDatabasesAreInternalErrors) {
  const struct {
    bool with_udm;
    bool close;
    const char* condition;
  } cases[] = {{true, true, "dms_design.is_db_open()"}, {false, false, "dms_design.udm_db_available()"}};
  for (const auto& c : cases) {
    DMS_DESIGN other(c.with_udm);
    // Only the first case closes the design, so the open-database check fails there. The second
    // stays open but has no UDM database.
    if (c.close) other.close();
    BASEX_ELABORATE_RECORD* context = new_info("top");
    context->set_design(&other);
    try {
      // If the constructor returns normally, ADD_FAILURE reports the case by its condition.
      ZELT_UDM converter(context, and_gate(c.condition));
      ADD_FAILURE() << c.condition;
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
      EXPECT_EQ(error.condition(), c.condition);
    }
  }
}

// With sweeping off, only the before_sweep dump appears; with it on, the after_sweep dump appears
// too. The post-processing profiler record is expected in both cases.
TEST_F(UdmDriver, PostProcessingDumpsAndSweepsAsConfigured) {
  const struct {
    const char* sweep;
    bool after_sweep;
  } cases[] = {{"off", false}, {"on", true}};
  for (const auto& c : cases) {
    // Each case starts from a reset fixture and a new design, so dumps captured in the previous
    // case cannot satisfy this case's checks.
    reset();
    design = std::make_unique<DMS_DESIGN>();
    MSG_DEBUG_CAPTURE::enable(true);
    cfg_set_value("zelt2_udm_sweep", c.sweep);
    cfg_set_value("msg_debug_level", "0");
    ASSERT_TRUE(convert(and_gate(), new_info("top")));
    EXPECT_TRUE(MSG_DEBUG_CAPTURE::contains("UDM netlist dump of top at before_sweep")) << c.sweep;
    EXPECT_EQ(MSG_DEBUG_CAPTURE::contains("UDM netlist dump of top at after_sweep"), c.after_sweep) << c.sweep;
    EXPECT_NE(GEN_PROFILER::find("ZELT2", "ZELT_UDM_BASE::post_process_udm_netlist"), nullptr);
  }
}

}  // namespace
