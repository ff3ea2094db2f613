/*
 * Tests ZELT_UDM's helpers without a full conversion. Modules go straight into the fixture's db()
 * through UDM_MODULE::allocate. unique_module_name is checked against the names already in that
 * database. vdd_net and gnd_net are checked against the module held in m_module.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/msg/msg_internal_error.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmBase = UdmTest;

// Makes a bare module with zero counts and an empty box, enough to occupy a name in db.
UDM_MODULE* add_module(UDM_DB* db, const std::string& name) {
  return UDM_MODULE::allocate(db, name.c_str(), 0, 0, UDM_BOX(), nullptr, 0);
}

TEST_F(UdmBase, UniqueModuleNamesTakeTheFirstFreeSuffix) {
  ZELT_UDM converter(info, NetlistBuilder("top").netlist());
  EXPECT_EQ(converter.unique_module_name("alu"), "alu");
  add_module(db(), "alu");
  add_module(db(), "alu_1");
  // alu and alu_1 are taken, so the search lands on the first free suffix, 2.
  EXPECT_EQ(converter.unique_module_name("alu"), "alu_2");
  add_module(db(), "alu_2");
  EXPECT_EQ(converter.unique_module_name("alu"), "alu_3");
  // Asking does not reserve the name: only a module actually added makes it taken.
  EXPECT_EQ(converter.unique_module_name("alu"), "alu_3");  // not made: still free
  add_module(db(), "alu_3");
  add_module(db(), "alu_5");
  // alu_1 to alu_3 and alu_5 are taken, so the gap at 4 is returned before anything past 5.
  EXPECT_EQ(converter.unique_module_name("alu"), "alu_4");
}

TEST_F(UdmBase, UniqueModuleNamesStartAgainWhenTheNameBelowIsGone) {
  ZELT_UDM converter(info, NetlistBuilder("top").netlist());
  add_module(db(), "m");
  add_module(db(), "m_1");
  UDM_MODULE* second = add_module(db(), converter.unique_module_name("m"));
  EXPECT_STREQ(second->name(), "m_2");
  second->deallocate();
  db()->find_module("m_1", 0, false)->deallocate();
  // With m_1 and m_2 both deallocated, the search restarts at suffix 1.
  EXPECT_EQ(converter.unique_module_name("m"), "m_1");
  // Another database starts from its own names.
  DMS_DESIGN other;
  BASEX_ELABORATE_RECORD* context = new_info("top");
  context->set_design(&other);
  ZELT_UDM elsewhere(context, NetlistBuilder("top2").netlist());
  add_module(other.get_udm_db(), "m");
  EXPECT_EQ(elsewhere.unique_module_name("m"), "m_1");
}

TEST_F(UdmBase, TheSupplyNetIsMadeOnce) {
  ZELT_UDM converter(info, NetlistBuilder("top").netlist());
  // vdd_net and gnd_net make their nets in m_module, so it is set first.
  converter.m_module = add_module(db(), "top");
  UDM_NET* vdd = converter.vdd_net();
  EXPECT_EQ(converter.vdd_net(), vdd);
  EXPECT_STREQ(vdd->name(), "vdd");
  EXPECT_STREQ(converter.gnd_net()->name(), "gnd");
  // Two nets after three calls: the second vdd_net call returned the existing net.
  EXPECT_EQ(converter.m_module->iter_nets().size(), 2u);
}

}  // namespace
