// State machines in the UDM conversion: the traits of a machine's module,
// the tie from its states, and a machine that is offered a second reset
// state.
#include <string>

#include "host/msg/msg_internal_error.h"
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
  // The two flip-flops feed each other's outputs back as their next value. Clocked by clk, they
  // form a ring of two states that the machine below names.
  NetlistBuilder b("top");
  b.Input("clk").Input("rst").Output("s0").Output("s1").Output("y");
  Instance* r0 = b.Gate(PRIM_DFFRS, "r0", "s0", {"s1", "clk", "", "rst"});
  Instance* r1 = b.Gate(PRIM_DFFRS, "r1", "s1", {"s0", "clk", "", "rst"});
  // plain shares the clock but is never added to the machine, so it must come out with no machine
  // tie.
  b.Gate(PRIM_DFF, "plain", "y", {"s0", "clk"});
  // The cell's linefile decides whether the machine module gets src properties, and the FSM's
  // linefile decides is_user_declared, as the traits test checks row by row.
  b.netlist()->GetCell()->SetLinefile(cell_at);
  // The converter names the machine's module after the netlist and the machine, so this one is
  // expected as top.state.
  auto* fsm = new Fsm("state", fsm_at);
  b.netlist()->AddFsm(fsm);
  fsm->AddState(r0, "IDLE");
  fsm->AddState(r1, "RUN");
  fsm->SetClock(b.GetNet("clk"));
  fsm->SetReset(b.GetNet("rst"), false, r0);  // a synchronous reset is a reset too
  fsm->SetConsistentReset(true);
  return b;
}

// Converts the design once with source positions and once without. The src properties must follow
// the cell's position, while is_user_declared and the name-location record follow the machine's.
// The state count, clock and reset traits don't depend on either.
TEST_F(UdmFsm, TheMachineModuleCarriesItsTraits) {
  const struct {
    const char* label;
    bool cell_source;
    bool fsm_source;
  } cases[] = {{"from source", true, true}, {"made by the kit", false, false}};
  for (const auto& c : cases) {
    // SetUp and TearDown are called by hand so that each row gets a fresh fixture inside one test
    // body.
    SetUp();
    NetlistBuilder b = machine_design(c.cell_source ? SourceFileTable::Make("/src/top.v", 2) : 0,
                                      c.fsm_source ? SourceFileTable::Make("/src/top.v", 9) : 0);
    // Every test in this file that expects a machine module sets this one-hot synthesis option
    // before converting.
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
    // A name location is recorded only when the machine itself has a source position.
    EXPECT_EQ(info->name_locations().size(), c.fsm_source ? 1u : 0u) << c.label;
    // r1 is one of the machine's states, so it reports the machine's module name; plain is not and
    // reports an empty one.
    EXPECT_EQ(fsm_module_name_of(instance(module("top"), "r1")), "top.state") << c.label;
    EXPECT_EQ(fsm_module_name_of(instance(module("top"), "plain")), "") << c.label;
    TearDown();
  }
}

// The kit names one reset state per machine; a second claim on a machine's
// reset is a broken invariant, and the first claim stays.
TEST_F(UdmFsm, ASecondResetStateIsABrokenInvariant) {
  NetlistBuilder b = machine_design(SourceFileTable::Make("/src/top.v", 2), SourceFileTable::Make("/src/top.v", 9));
  info->add_option(HDB_SECTION_SYNTHESIS_SETTINGS, new HDB_DERIVED_OPTION<1, 0>(ONE_HOT_STATE_MACHINES, true));
  // The converter is driven directly, not through the fixture helper, so the same converter object
  // is still available for the call after conversion.
  ZELT_UDM converter(info, b.netlist());
  ASSERT_TRUE(converter.netlist_conversion());
  UDM_MODULE* machine = module("top.state");
  ASSERT_NE(machine, nullptr);
  // A second instance of the machine module in top, made only to carry a second reset claim on the
  // same machine.
  UDM_INSTANCE* again = UDM_INSTANCE::allocate(module("top"), "r0_again", machine, UDM_TRANSFORM(0, 0, UDM_ORIENTATION_R0));
  try {
    // r0 is already the machine's reset state, so this claim runs into the check that the machine
    // has no reset instance yet.
    converter.set_state_instance_traits(b.netlist()->FindInstance("r0"), again);
    ADD_FAILURE() << "no internal error";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    EXPECT_EQ(error.condition(),
              "!state_machine->has_property(GTN_TRAIT_RESET_INSTANCE) || "
              "boost::get<std::string>(state_machine->get_property(GTN_TRAIT_RESET_INSTANCE)).empty()");
  }
  // After the throw, the machine's reset trait and r0's is_reset flag are still exactly as the
  // first conversion set them.
  EXPECT_EQ(property<std::string>(machine, "GTN:APP:reset_instance"), "r0");
  EXPECT_TRUE(property<bool>(instance(module("top"), "r0"), "GTN:APP:is_reset"));
}

}  // namespace
