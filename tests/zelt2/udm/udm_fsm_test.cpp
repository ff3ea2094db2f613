// State machines in the UDM conversion: the traits of a machine's module,
// the tie from its states, and a machine that is offered a second reset
// state.
#include <string>

#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Primitives.h"
#include "zelt2/support/udm_fixture.h"

using namespace Verific;

namespace {

using UdmFsm = UdmTest;

// top: a two-state machine "state" (r0 the reset state) and a plain register.
NetlistBuilder machine_design(linefile_type cell_at, linefile_type fsm_at) {
  NetlistBuilder b("top");
  b.Input("clk").Input("rst").Output("s0").Output("s1").Output("y");
  Instance* r0 = b.Gate(PRIM_DFFRS, "r0", "s0", {"s1", "clk", "", "rst"});
  Instance* r1 = b.Gate(PRIM_DFFRS, "r1", "s1", {"s0", "clk", "", "rst"});
  b.Gate(PRIM_DFF, "plain", "y", {"s0", "clk"});
  b.netlist()->GetCell()->SetLinefile(cell_at);
  auto* fsm = new Fsm("state", fsm_at);
  b.netlist()->AddFsm(fsm);
  fsm->AddState(r0, "IDLE");
  fsm->AddState(r1, "RUN");
  fsm->SetClock(b.GetNet("clk"));
  fsm->SetReset(b.GetNet("rst"), false, r0);  // a synchronous reset is a reset too
  fsm->SetConsistentReset(true);
  return b;
}

TEST_F(UdmFsm, TheMachineModuleCarriesItsTraits) {
  const struct {
    const char* label;
    bool cell_source;
    bool fsm_source;
  } cases[] = {{"from source", true, true}, {"made by the kit", false, false}};
  for (const auto& c : cases) {
    SetUp();
    NetlistBuilder b = machine_design(c.cell_source ? SourceFileTable::Make("/src/top.v", 2) : 0,
                                      c.fsm_source ? SourceFileTable::Make("/src/top.v", 9) : 0);
    info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<1, 0>(ONE_HOT_STATE_MACHINES, true));
    ASSERT_TRUE(convert(b.netlist())) << c.label;
    const UDM_MODULE* machine = module("top.state");
    ASSERT_NE(machine, nullptr) << c.label;
    EXPECT_EQ(property<bool>(machine, "GTN:APP:is_user_declared"), c.fsm_source) << c.label;
    EXPECT_EQ(machine->has_property("GTN:APP:src"), c.cell_source) << c.label;
    if (c.cell_source) {
      EXPECT_EQ(property<std::string>(machine, "GTN:APP:src"), "/src/top.v") << c.label;
      EXPECT_EQ(property<int>(machine, "GTN:APP:src_lineno"), 2) << c.label;
    }
    EXPECT_EQ(property<int>(machine, "GTN:APP:num_states"), 2) << c.label;
    EXPECT_TRUE(property<bool>(machine, "GTN:APP:clock_enabled")) << c.label;
    EXPECT_FALSE(property<bool>(machine, "GTN:APP:clock_inverted")) << c.label;
    EXPECT_EQ(property<std::string>(machine, "GTN:APP:reset_instance"), "r0") << c.label;
    EXPECT_EQ(info->name_locations().size(), c.fsm_source ? 1u : 0u) << c.label;
    EXPECT_EQ(fsm_module_name_of(instance(module("top"), "r1")), "top.state") << c.label;
    EXPECT_EQ(fsm_module_name_of(instance(module("top"), "plain")), "") << c.label;
    TearDown();
  }
}

// Two claims on one machine's reset: the first stays, the user hears of the
// second, whichever conversion made them.
TEST_F(UdmFsm, ASecondResetStateIsReportedAndTheFirstStays) {
  UDM_MODULE* machine = UDM_MODULE::allocate(db(), "top.state", 0, 0, UDM_BOX(), nullptr, 0);
  machine->set_property("GTN:APP:src", std::string("/src/top.v"));
  machine->set_property("GTN:APP:src_lineno", 9);
  UDM_MODULE* top = UDM_MODULE::allocate(db(), "top", 0, 0, UDM_BOX(), nullptr, 0);
  UDM_INSTANCE* r0 = UDM_INSTANCE::allocate(top, "r0", machine, UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
  UDM_INSTANCE* r1 = UDM_INSTANCE::allocate(top, "r1", machine, UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
  EXPECT_TRUE(zelt_udm_claim_reset_instance(info, machine, r0));
  EXPECT_FALSE(zelt_udm_claim_reset_instance(info, machine, r1));
  EXPECT_EQ(property<std::string>(machine, "GTN:APP:reset_instance"), "r0");
  ASSERT_EQ(msg_get_default_report()->entries().size(), 1u);
  const MSG_LOG_ENTRY& warning = msg_get_default_report()->entries()[0];
  EXPECT_EQ(warning.kind, MSG_POST_TYPE_WARNING);
  EXPECT_EQ(warning.text,
            "Verilog HDL or VHDL warning at top.v(9): state machine \"top.state\" has a second reset state \"r1\"; its reset state stays \"r0\"");
  EXPECT_EQ(warning.file, "/src/top.v");
  EXPECT_EQ(warning.line, 9);
}

}  // namespace
