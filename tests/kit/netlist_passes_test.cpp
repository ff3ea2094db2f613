// The operations the conversion passes build on: aliasing, the small
// builders, path walks and flattening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/support/netlist_evaluator.h"
#include "kit/support/netlist_fixture.h"
#include "verific/database/Bus.h"
#include "verific/database/Fsm.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"
#include "verific/elaborate/NetNaming.h"

using namespace Verific;

namespace {

// Lists instance pins first and then netlist ports prefixed "port ", each group in the net's own
// order.
std::vector<std::string> connection_names(Net* net) {
  std::vector<std::string> names;
  for (PortRef* pin : net->PortRefs()) names.push_back(pin->GetInst()->Name());
  for (Port* port : net->Ports()) names.push_back(std::string("port ") + port->Name());
  return names;
}

}  // namespace

using NetlistPasses = NetlistTest;

TEST_F(NetlistPasses, CollapsedAliasesJoinIntoTheReceiver) {
  NetlistBuilder b("top");
  b.Output("y");
  b.Gate(PRIM_BUF, "load", "x", {"keep"});
  b.Gate(PRIM_INV, "driver", "gone", {"a"});
  b.Gate(PRIM_BUF, "gone_load", "y", {"gone"});
  Net* keep = b.GetNet("keep");
  Net* gone = b.GetNet("gone");
  // keep has one attribute. gone brings another, an initial value marker and an output port, so
  // the test can see what survives the join.
  keep->PutAttribute("keep", "1");
  gone->PutAttribute("maxfan", "4");
  gone->SetInitialValueChar('1');
  gone->AttachNetlistPort(b.netlist()->AddPort(new Port("mon", DIR_OUT)));

  keep->AliasWith(gone);
  EXPECT_EQ(b.netlist()->FindNet("gone"), gone);  // nothing happens before the collapse
  // The collapse joins gone into keep. gone's name disappears, keep keeps its own name and ends
  // with one attribute, and it takes gone's marker '1' because it has none.
  keep->CollapseAliases();
  EXPECT_EQ(b.netlist()->FindNet("gone"), nullptr);
  EXPECT_STREQ(keep->Name(), "keep");
  EXPECT_EQ(keep->AttributeCount(), 1u);
  EXPECT_EQ(keep->InitialValueChar(), '1');
  // keep's own pin comes first, then gone's pins in their order, then the port that moved across.
  EXPECT_EQ(connection_names(keep), (std::vector<std::string>{"load", "driver", "gone_load", "port mon"}));
  EXPECT_EQ(keep->DriverInstance(), b.netlist()->FindInstance("driver"));
  EXPECT_EQ(b.netlist()->FindPort("mon")->GetNet(), keep);

  // A receiver with a marker keeps it; chains collapse into the first receiver.
  Net* second = b.GetNet("second");
  Net* third = b.GetNet("third");
  second->SetInitialValueChar('0');
  keep->AliasWith(second);
  // third is reached through second, so one collapse of keep removes both.
  second->AliasWith(third);
  keep->CollapseAliases();
  // keep already has the marker '1', so second's '0' is not taken.
  EXPECT_EQ(keep->InitialValueChar(), '1');
  EXPECT_EQ(b.netlist()->FindNet("second"), nullptr);
  EXPECT_EQ(b.netlist()->FindNet("third"), nullptr);
}

// A small named net taking in a net of many loads one way or the other: by
// the collapse, or by the large net taking the small one's place. Both leave
// the same netlist: the small net's name, source position, attributes,
// value marker, bus position, place among the nets and state machine clock,
// its connections first; and the net goes on working after.
TEST_F(NetlistPasses, AbsorbingANetOfManyLoadsMatchesTheCollapse) {
  // What run records of the surviving net and its netlist, so the absorb and the collapse can be
  // compared field by field.
  struct RESULT {
    std::vector<std::string> nets, connections, attributes, after_edits;
    std::string driver, first_out, bus_element, fsm_clock;
    linefile_type linefile = 0;
    char marker = 0;
  };
  // Builds the same netlist each time. absorb chooses between Absorb and AliasWith followed by
  // CollapseAliases.
  auto run = [](bool absorb) {
    Libset::Reset();
    NetlistBuilder b("top");
    // y is two bits wide, so y[0] is a bus element. The small net y[0] has one load and output
    // port y[0]; the large net a has a hundred loads and the input port.
    b.Output("y", 2).Input("a");
    b.Gate(PRIM_BUF, "small_load", "x", {"y[0]"});
    for (int k = 0; k < 100; ++k) b.Gate(PRIM_BUF, ("big_load" + std::to_string(k)).c_str(), "", {"a"});
    Net* small = b.GetNet("y[0]");
    Net* big = b.GetNet("a");
    small->SetLinefile(77);
    small->PutAttribute("keep", "1");
    big->PutAttribute("maxfan", "4");
    // The large net has the marker '0' the small one lacks, and an attribute the result is
    // expected to lack.
    big->SetInitialValueChar('0');
    Fsm* fsm = new Fsm("st");
    fsm->SetClock(small);
    b.netlist()->AddFsm(fsm);
    Net* kept = small;
    if (absorb) {
      // Absorb returns the surviving net. That is the big net's object, which then takes the small
      // net's name and its place.
      kept = small->Absorb(big);
      EXPECT_EQ(kept, big);
    } else {
      small->AliasWith(big);
      small->CollapseAliases();
    }
    RESULT r;
    for (Net* net : b.netlist()->Nets()) r.nets.push_back(net->Name());
    r.connections = connection_names(kept);
    for (const Attribute* attribute : kept->Attributes()) r.attributes.push_back(attribute->Name());
    r.driver = kept->DrivingPort() ? kept->DrivingPort()->Name() : "";
    r.first_out = kept->PortWithDirection(DIR_OUT) ? kept->PortWithDirection(DIR_OUT)->Name() : "";
    // The bus element and the FSM clock are recorded as "kept" or "other", so the two runs, whose
    // net objects differ, give equal results.
    r.bus_element = b.netlist()->FindNetBus("y")->ElementAtIndex(0) == kept ? "kept" : "other";
    r.fsm_clock = fsm->Clock() == kept ? "kept" : "other";
    r.linefile = kept->Linefile();
    r.marker = kept->InitialValueChar();
    EXPECT_EQ(b.netlist()->FindNet("y[0]"), kept);
    EXPECT_EQ(b.netlist()->FindNet("a"), nullptr);
    EXPECT_EQ(b.netlist()->FindPort("a")->GetNet(), kept);
    // Edits after: a connection of each part leaves, one comes, the input
    // port turns output and the output port input.
    Instance* first = b.netlist()->FindInstance("small_load");
    Instance* late = b.netlist()->FindInstance("big_load50");
    // One pin from each side leaves: the small net's load and big_load50. Then small_load comes
    // back, at the end.
    kept->DetachInstancePort(first, first->View()->DataInputPort());
    kept->DetachInstancePort(late, late->View()->DataInputPort());
    kept->AttachInstancePort(first, first->View()->DataInputPort());
    // The port directions swap, a becoming an output and y[0] an input, so the driving port must
    // follow.
    b.netlist()->FindPort("a")->SetDir(DIR_OUT);
    b.netlist()->FindPort("y[0]")->SetDir(DIR_IN);
    r.after_edits = connection_names(kept);
    r.after_edits.push_back(kept->DrivingPort() ? kept->DrivingPort()->Name() : "");
    r.after_edits.push_back(kept->PortWithDirection(DIR_OUT)->Name());
    return r;
  };
  const RESULT collapsed = run(false), absorbed = run(true);
  EXPECT_EQ(absorbed.nets, collapsed.nets);
  EXPECT_EQ(absorbed.connections, collapsed.connections);
  EXPECT_EQ(absorbed.connections.front(), "small_load");
  EXPECT_EQ(absorbed.attributes, (std::vector<std::string>{"keep"}));
  EXPECT_EQ(absorbed.attributes, collapsed.attributes);
  EXPECT_EQ(absorbed.driver, "a");
  EXPECT_EQ(absorbed.first_out, "y[0]");
  EXPECT_EQ(absorbed.bus_element, "kept");
  EXPECT_EQ(absorbed.fsm_clock, "kept");
  EXPECT_EQ(absorbed.linefile, 77u);
  // The marker comes from the big net because the small one had none.
  EXPECT_EQ(absorbed.marker, '0');
  EXPECT_EQ(absorbed.after_edits, collapsed.after_edits);
  // After the edits y[0], now an input, is the driving port and a is the output.
  EXPECT_EQ(absorbed.after_edits[absorbed.after_edits.size() - 2], "y[0]");
  EXPECT_EQ(absorbed.after_edits.back(), "a");
}

// Many small nets taken one by one into a growing net of many loads (what
// sweeping the buffers of a bit fanned out to many ports does) keep every
// connection in order.
TEST_F(NetlistPasses, SmallNetsAbsorbedOneByOneKeepTheirOrder) {
  NetlistBuilder b("top");
  b.Input("a");
  // Each gk reads a and drives its own net ok, so a starts with 200 loads and the input port.
  for (int k = 0; k < 200; ++k) b.Gate(PRIM_BUF, ("g" + std::to_string(k)).c_str(), ("o" + std::to_string(k)).c_str(), {"a"});
  Net* merged = b.GetNet("a");
  std::vector<std::string> expected;
  for (int k = 0; k < 200; ++k) expected.push_back("g" + std::to_string(k));
  expected.push_back("port a");
  // Each gk's output net takes the net in; its driver goes first.
  for (int k = 0; k < 200; ++k) {
    // ok's net takes in the merged net and keeps its own name, so the growing net is renamed each
    // round.
    merged = b.GetNet(("o" + std::to_string(k)).c_str())->Absorb(merged);
    ASSERT_STREQ(merged->Name(), ("o" + std::to_string(k)).c_str());
  }
  std::vector<std::string> want;
  // Each absorb puts its driver gk in front, so the drivers come newest first, g199 down to g0.
  // The original 200 loads and port a follow in order, 401 entries in all.
  for (int k = 199; k >= 0; --k) want.push_back("g" + std::to_string(k));
  for (const std::string& name : expected) want.push_back(name);
  EXPECT_EQ(connection_names(merged), want);
  // All 200 ok nets and a end as one net.
  EXPECT_EQ(b.netlist()->NetCount(), 1u);
  EXPECT_EQ(merged->DriverInstance(), b.netlist()->FindInstance("g199"));
  EXPECT_TRUE(merged->HasPort());
}

TEST_F(NetlistPasses, ANetDeletedBeforeTheCollapseIsNotJoined) {
  NetlistBuilder b("top");
  Net* keep = b.GetNet("keep");
  Net* other = b.GetNet("other");
  keep->AliasWith(other);
  // Deleting other before the collapse leaves keep nothing to join, and the netlist ends with keep
  // alone.
  delete other;
  keep->CollapseAliases();
  EXPECT_EQ(b.netlist()->NetCount(), 1u);
}

TEST_F(NetlistPasses, BufferSelectorAndReduceOrBehave) {
  NetlistBuilder b("top");
  b.Input("s", 3).Input("d", 3);
  // AddBufferOnNet returns the buffer's output net, owned by the netlist, with d[0] as the
  // buffer's input.
  Net* buffered = b.netlist()->AddBufferOnNet(b.GetNet("d[0]"));
  ASSERT_NE(buffered, nullptr);
  EXPECT_EQ(buffered->Owner(), b.netlist());
  EXPECT_EQ(buffered->DriverInstance()->View()->Type(), unsigned(PRIM_BUF));
  EXPECT_EQ(buffered->DriverInstance()->InputPortNet(), b.GetNet("d[0]"));

  Array<Net*> selects, data;
  for (int k = 0; k < 3; ++k) {
    selects.Insert(b.GetNet(("s[" + std::to_string(k) + "]").c_str()));
    data.Insert(b.GetNet(("d[" + std::to_string(k) + "]").c_str()));
  }
  // With no data nets no selector is built.
  EXPECT_EQ(b.netlist()->AddSelector(selects, Array<Net*>(), b.GetNet("sel")), nullptr);
  Instance* selector = b.netlist()->AddSelector(selects, data, b.GetNet("sel"));
  // ORs the three select bits into any.
  Instance* reduce = b.netlist()->AddReduceOr(selects, b.GetNet("any"));
  EXPECT_EQ(selector->View()->Type(), unsigned(OPER_SELECTOR));
  EXPECT_EQ(reduce->View()->Type(), unsigned(OPER_REDUCE_OR));

  NetlistEvaluator eval(b.netlist());
  struct CASE {
    unsigned s, d;
    int sel, any;
  };
  // Rows are s, d, expected sel and expected any. s=2 selects bit 1 and d=2 has it set, so sel is
  // 1, while d=5 has it clear, so sel is 0. s=5 selects bits 0 and 2, and d=4 has bit 2, so sel is
  // 1. any is 1 whenever s is not 0.
  for (const CASE& c : {CASE{0, 7, 0, 0}, CASE{2, 2, 1, 1}, CASE{2, 5, 0, 1}, CASE{5, 4, 1, 1}}) {
    eval.SetBus("s", 3, c.s);
    eval.SetBus("d", 3, c.d);
    eval.Settle();
    EXPECT_EQ(eval.Get("sel"), c.sel) << c.s << " " << c.d;
    EXPECT_EQ(eval.Get("any"), c.any) << c.s;
  }
}

TEST_F(NetlistPasses, InstancePathsWalkDownAndStopAtAMissingName) {
  NetlistBuilder leaf("leaf");
  NetlistBuilder mid("mid");
  mid.Add("l1", leaf.netlist(), {});
  NetlistBuilder top("top");
  top.Add("m1", mid.netlist(), {});
  // The path is split on the separator, and each name is followed from an instance to its view.
  EXPECT_EQ(top.netlist()->WalkInstancePath("m1|l1", '|'), leaf.netlist());
  // An empty path returns the netlist itself and reports nothing.
  EXPECT_EQ(top.netlist()->WalkInstancePath("", '|'), top.netlist());
  EXPECT_TRUE(Messages().empty());
  // A missing name stops the walk at the last view reached, here mid, and reports VDB-1100.
  EXPECT_EQ(top.netlist()->WalkInstancePath("m1|nope|l1", '|'), mid.netlist());
  EXPECT_EQ(Messages(), std::vector<std::string>{"VDB-1100: cannot find instance 'nope' in this netlist"});
}

TEST_F(NetlistPasses, FlatteningCopiesEveryLevelAndKeepsBehaviour) {
  // inner: y = !(a & b); outer: two inner instances in a row; a black box stays.
  NetlistBuilder inner("inner");
  inner.Input("a").Input("b").Output("y");
  inner.Gate(PRIM_AND, "g", "t", {"a", "b"});
  inner.Gate(PRIM_INV, "n", "y", {"t"});
  inner.GetNet("t")->PutAttribute("keep", "1");
  NetlistBuilder outer("outer");
  outer.Input("a").Input("b").Input("c").Output("y");
  outer.Add("u1", inner.netlist(), {{"a", "a"}, {"b", "b"}, {"y", "m"}});
  outer.Add("u2", inner.netlist(), {{"a", "m"}, {"b", "c"}, {"y", "y"}});
  NetlistBuilder box("box");
  box.Input("i");
  NetlistBuilder top("top");
  top.Input("a").Input("b").Input("c").Output("y");
  top.Add("o", outer.netlist(), {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"y", "y"}});
  top.Add("bb", box.netlist(), {{"i", "a"}});

  // Every copied instance is named by its path, joined with the separator given.
  top.netlist()->FlattenAllInstances("/");
  std::vector<std::string> names;
  for (Instance* instance : top.netlist()->Instances()) names.push_back(instance->Name());
  // The black box bb has no gates to copy and stays an instance, while both levels of o are
  // replaced by copies of inner's gates.
  EXPECT_EQ(names, (std::vector<std::string>{"bb", "o/u1/g", "o/u1/n", "o/u2/g", "o/u2/n"}));
  EXPECT_EQ(inner.netlist()->NumOfRefs(), 2u);  // the views themselves are untouched
  // The instance o is gone from top, so outer has no references left.
  EXPECT_EQ(outer.netlist()->NumOfRefs(), 0u);
  // Nets copied from a level are named by path too, so outer's net m becomes o/m and keeps its
  // attributes.
  ASSERT_NE(top.netlist()->FindNet("o/m"), nullptr);
  EXPECT_STREQ(top.netlist()->FindNet("o/u1/t")->AttributeValue("keep"), "1");
  EXPECT_EQ(top.netlist()->FindNet("y")->DriverInstance(), top.netlist()->FindInstance("o/u2/n"));

  NetlistEvaluator eval(top.netlist());
  // v runs through all eight input combinations. y comes from the second inner stage fed by the
  // first, so it is !(!(a && b) && c).
  for (unsigned v = 0; v < 8; ++v) {
    const int a = v & 1, b = (v >> 1) & 1, c = (v >> 2) & 1;
    eval.Set("a", a);
    eval.Set("b", b);
    eval.Set("c", c);
    eval.Settle();
    EXPECT_EQ(eval.Get("y"), !(!(a && b) && c)) << v;
  }
}

TEST_F(NetlistPasses, FlatteningJoinsOuterNetsThatMeetInside) {
  NetlistBuilder pass("pass");
  pass.Input("i").Output("o");
  // i and o are one net inside.
  Net* through = pass.GetNet("i");
  // Port o goes on the same net as i, so the view passes its input straight through.
  through->AttachNetlistPort(pass.netlist()->FindPort("o"));
  NetlistBuilder top("top");
  top.Gate(PRIM_INV, "drv", "x", {"a"});
  top.Gate(PRIM_BUF, "rd", "z", {"w"});
  top.Add("p", pass.netlist(), {{"i", "x"}, {"o", "w"}});
  top.netlist()->FlattenAllInstances("/");
  // Flattening joins top's x and w, which meet inside p. x keeps its name and w is gone, so drv
  // and rd share one net.
  EXPECT_EQ(top.netlist()->FindNet("w"), nullptr);
  EXPECT_EQ(connection_names(top.GetNet("x")), (std::vector<std::string>{"drv", "rd"}));
}

TEST_F(NetlistPasses, StateMachinesAnswerForTheirFlipFlops) {
  NetlistBuilder b("top");
  Instance* s0 = b.Gate(PRIM_DFF, "s0", "q0", {"d0", "clk"});
  Instance* s1 = b.Gate(PRIM_DFF, "s1", "q1", {"d1", "clk"});
  Instance* other = b.Gate(PRIM_DFF, "other", "q2", {"d2", "clk"});
  Fsm* fsm = new Fsm("state", MakeLineFile(2, 10));
  // IDLE is given an encoding text; RUN has none, so its text reads null.
  fsm->AddState(s0, "IDLE", "01");
  fsm->AddState(s1, "RUN");
  // s0 is already a state, so adding it again fails.
  EXPECT_FALSE(fsm->AddState(s0, "AGAIN"));
  fsm->SetClock(b.GetNet("clk"));
  // true makes the reset asynchronous, and Reset(1) and ResetState(1) answer it; the next test
  // shows what Reset(0) gives.
  fsm->SetReset(b.GetNet("rst"), true, s0);
  fsm->SetConsistentReset(true);
  b.netlist()->AddFsm(fsm);

  EXPECT_EQ(b.netlist()->FsmCount(), 1u);
  EXPECT_EQ(fsm->NumStates(), 2u);
  EXPECT_STREQ(fsm->StateNameOf(s1), "RUN");
  EXPECT_STREQ(fsm->StateEncodingText(s0), "01");
  EXPECT_EQ(fsm->StateEncodingText(s1), nullptr);
  EXPECT_EQ(fsm->Reset(1), b.GetNet("rst"));
  EXPECT_EQ(fsm->Reset(0), nullptr);
  EXPECT_EQ(fsm->ResetState(1), s0);
  EXPECT_EQ(s1->OwningFsm(), fsm);
  EXPECT_EQ(other->OwningFsm(), nullptr);
  EXPECT_TRUE(fsm->IsFromUserSource());

  // Deleting a state flip-flop or the clock net also removes it from the state machine. One state
  // is left, and the reset state and the clock read null.
  delete s0;
  delete b.GetNet("clk");
  EXPECT_EQ(fsm->NumStates(), 1u);
  EXPECT_EQ(fsm->ResetState(1), nullptr);
  EXPECT_EQ(fsm->Clock(), nullptr);
}

TEST_F(NetlistPasses, AStateMachineAnswersItsResetOfEitherKind) {
  for (const bool asynchronous : {true, false}) {
    NetlistBuilder b(asynchronous ? "async_top" : "sync_top");
    Instance* s0 = b.Gate(PRIM_DFF, "s0", "q0", {"d0", "clk"});
    Fsm* fsm = new Fsm("state");
    fsm->AddState(s0, "IDLE");
    // The second argument chooses an asynchronous or a synchronous reset.
    fsm->SetReset(b.GetNet("rst"), asynchronous, s0);
    b.netlist()->AddFsm(fsm);
    SCOPED_TRACE(asynchronous ? "asynchronous" : "synchronous");
    EXPECT_EQ(fsm->Reset(1), b.GetNet("rst"));
    EXPECT_EQ(fsm->ResetState(1), s0);
    EXPECT_EQ(fsm->ResetIsAsynchronous(), asynchronous);
    // Asked for a synchronous reset only, an asynchronous one does not answer.
    EXPECT_EQ(fsm->Reset(0), asynchronous ? nullptr : b.GetNet("rst"));
    EXPECT_EQ(fsm->ResetState(0), asynchronous ? nullptr : s0);

    // Flattening keeps the kind.
    NetlistBuilder top(asynchronous ? "async_flat" : "sync_flat");
    top.Add("u", b.netlist(), {});
    // FlattenAllInstances returns true on success, and the copied machine's reset state is the
    // copied flip-flop u/s0.
    ASSERT_TRUE(top.netlist()->FlattenAllInstances("/"));
    Fsm* copy = *top.netlist()->Fsms().begin();
    EXPECT_EQ(copy->ResetIsAsynchronous(), asynchronous);
    EXPECT_EQ(copy->ResetState(1), top.netlist()->FindInstance("u/s0"));
    EXPECT_NE(copy->Reset(1), nullptr);
  }
}

TEST_F(NetlistPasses, TypeRangeGeometry) {
  struct CASE {
    int left, right;
    unsigned index_width;
  };
  // Index width is the number of bits needed for the bound values, not for the count of positions.
  // 0:15 needs 4 bits, 0:16 needs 5, and 3:3 needs 2 for the value 3. With a negative bound the
  // width is signed: -8:7 fits 4 bits, -1:0 one bit and -9:0 five.
  for (const CASE& c : {CASE{0, 15, 4}, CASE{15, 0, 4}, CASE{0, 16, 5}, CASE{0, 0, 1}, CASE{3, 3, 2},
                        CASE{-8, 7, 4}, CASE{-1, 0, 1}, CASE{-9, 0, 5}}) {
    const TypeRangeScalar range("t", c.left, c.right);
    EXPECT_EQ(range.IndexWidth(), c.index_width) << c.left << ":" << c.right;
  }
  // mem [0:15] of [3:0] of [7:0]: 512 bits.
  TypeRange* memory = new TypeRangeArray("mem", 0, 15, new TypeRangeArray("word", 3, 0, new TypeRangeArray("byte", 7, 0, nullptr)));
  // 16 words of 4 bytes of 8 bits give 16 x 4 x 8 = 512.
  EXPECT_EQ(memory->BitCount(), 512u);
  // The copy keeps its own element types, which are read after the original is deleted.
  TypeRange* copy = memory->Copy();
  delete memory;
  EXPECT_EQ(copy->ElementType()->ElementType()->LeftBound(), 7);
  EXPECT_STREQ(copy->Description(), "mem [0:15] of word [3:0] of byte [7:0]");
  delete copy;

  // true makes the record a union, so its bit count is that of its widest field, 8, not the sum
  // 12.
  TypeRangeRecord record("pair", true);
  record.AddField("lo", new TypeRangeArray("", 3, 0, nullptr));
  record.AddField("hi", new TypeRangeArray("", 7, 0, nullptr));
  // A duplicate field name is refused.
  EXPECT_FALSE(record.AddField("lo", new TypeRangeScalar("", 0, 0)));
  EXPECT_TRUE(record.IsUnion());
  EXPECT_EQ(record.BitCount(), 8u);
  // Fields are kept in the order they were added, so lo comes first.
  EXPECT_STREQ(record.MemberTable().begin()->key, "lo");

  // An enum of width 2; its bit count is that width, however many literals it has.
  TypeRangeEnum state("state_t", 2);
  state.AddLiteral("IDLE", "2'b00");
  state.AddLiteral("RUN", "2'b01");
  EXPECT_EQ(state.LiteralTable().Size(), 2u);
  EXPECT_EQ(state.BitCount(), 2u);

  // kRoutedNet as the origin gives a scalar with no ordinary origin that is not a port. A port
  // direction as the origin counts as ordinary, and DIR_OUT makes the scalar an output port.
  const TypeRangeScalar routed("unknown_type", TypeRange::kRoutedNet, 0, 0);
  const TypeRangeScalar routed_port("unknown_type", unsigned(DIR_OUT), 0, 0);
  EXPECT_FALSE(routed.HasOrdinaryOrigin());
  EXPECT_FALSE(routed.IsPort());
  EXPECT_TRUE(routed_port.HasOrdinaryOrigin());
  EXPECT_TRUE(routed_port.IsOutputPort());
}

TEST_F(NetlistPasses, AHierarchyThatInstantiatesItselfIsNotFlattened) {
  // b holds c, c holds b again: flattening would never end.
  NetlistBuilder b("b");
  b.Input("i").Output("o");
  NetlistBuilder c("c");
  c.Input("i").Output("o");
  b.Add("uc", c.netlist(), {{"i", "i"}, {"o", "o"}});
  c.Add("ub", b.netlist(), {{"i", "i"}, {"o", "o"}});
  NetlistBuilder top("top");
  top.Input("a").Output("y");
  top.Add("u", b.netlist(), {{"i", "a"}, {"o", "y"}});

  // Flattening fails as a whole and reports VDB-1102, leaving top's single instance u in place.
  EXPECT_FALSE(top.netlist()->FlattenAllInstances("/"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"VDB-1102: cannot flatten 'top': netlist 'b' instantiates itself"});
  ASSERT_EQ(top.netlist()->InstanceCount(), 1u);
  EXPECT_NE(top.netlist()->FindInstance("u"), nullptr);
}

TEST_F(NetlistPasses, FlatteningKeepsTheStatesAStateMachineOfTheViewHolds) {
  NetlistBuilder inner("inner");
  inner.Input("clk").Output("q");
  Instance* state = inner.Gate(PRIM_DFF, "s", "q", {"d", "clk"});
  NetlistBuilder elsewhere("elsewhere");
  Instance* stranger = elsewhere.Gate(PRIM_DFF, "x", "q", {"d", "clk"});
  Fsm* fsm = new Fsm("fsm");
  fsm->AddState(state, "A");
  fsm->AddState(stranger, "B");  // not an instance of the view
  inner.netlist()->AddFsm(fsm);
  NetlistBuilder top("top");
  top.Input("clk").Output("q");
  top.Add("u", inner.netlist(), {{"clk", "clk"}, {"q", "q"}});

  // The machine is copied, but only with states that are instances of the view inner: one state,
  // the copy of s.
  ASSERT_TRUE(top.netlist()->FlattenAllInstances("/"));
  ASSERT_EQ(top.netlist()->FsmCount(), 1u);
  Fsm* copy = *top.netlist()->Fsms().begin();
  EXPECT_EQ(copy->NumStates(), 1u);
  EXPECT_TRUE(copy->ContainsStateInstance(top.netlist()->FindInstance("u/s")));
}

// The engine's intermediate wires arrive without names; every one gets a name
// no declared object of the netlist has, so names tell all nets apart.
TEST_F(NetlistPasses, UnnamedNetsGetNamesNoDeclaredObjectHas) {
  NetlistBuilder b("top");
  // Declared names n0, n2 and n3, the bus n4 and the instance n1 are all taken, so generated names
  // start at n5.
  b.Input("n0").Input("n4", 2).Output("y");
  b.GetNet("n2");
  b.netlist()->AddNetBus(new NetBus("n3", 1, 0, 0));
  std::vector<Net*> unnamed;
  for (int k = 0; k < 3; ++k) unnamed.push_back(b.netlist()->AddNet(new Net(nullptr)));
  Instance* gate = b.Gate(PRIM_AND, "n1", "y", {"n0", "n2"});
  // i1 is moved off n2 and onto unnamed[1], which gives that net one pin.
  gate->ConnectPort(gate->View()->FindPort("i1"), nullptr);
  gate->ConnectPort(gate->View()->FindPort("i1"), unnamed[1]);
  NameUnnamedNets(b.netlist());
  std::vector<std::string> names;
  for (Net* net : unnamed) names.push_back(net->Name() ? net->Name() : "");
  // Names are given in net order, n5, n6 and n7, and the one with a pin keeps it.
  EXPECT_EQ(names, (std::vector<std::string>{"n5", "n6", "n7"}));
  EXPECT_EQ(b.netlist()->FindNet("n6"), unnamed[1]);
  EXPECT_EQ(unnamed[1]->PortRefCount(), 1u);
  // Named nets keep their names; a second run finds nothing to name.
  EXPECT_NE(b.netlist()->FindNet("n2"), nullptr);
  NameUnnamedNets(b.netlist());
  EXPECT_STREQ(unnamed[0]->Name(), "n5");
}
