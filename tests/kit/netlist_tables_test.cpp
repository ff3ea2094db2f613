/*
 * Checks the name, attribute, parameter, type range and bus tables that each netlist keeps, and
 * how instances, nets and ports join and leave them. Each test builds netlists with NetlistBuilder
 * inside the NetlistTest fixture, then asserts on the lookups, counts and walk orders the tables
 * report. Several tests delete or detach objects and expect the netlist and any other netlist that
 * refers to them to drop those references, so the order of the deletes matters. The last tests
 * check the shared primitive and operator views, and check that Libset::Reset gives back every
 * pooled byte and clears the current top netlist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/support/netlist_fixture.h"
#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/ObjectPool.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"
#include "verific/database/TypeRange.h"

using namespace Verific;

namespace {

// Collects instance names in the order Instances() walks them, so a test can compare the table
// order as one vector.
std::vector<std::string> instance_names(Netlist* netlist) {
  std::vector<std::string> names;
  for (Instance* instance : netlist->Instances()) names.push_back(instance->Name());
  return names;
}

}  // namespace

using NetlistTables = NetlistTest;

// A clashing net or port name gets the first free numeric suffix, so three nets named n become n,
// n_1 and n_2; a null name stays null.
TEST_F(NetlistTables, ClashingAndMissingNamesGetFreeOnes) {
  Netlist* netlist = NetlistBuilder("top").netlist();
  EXPECT_STREQ(netlist->AddNet(new Net("n"))->Name(), "n");
  EXPECT_STREQ(netlist->AddNet(new Net("n"))->Name(), "n_1");
  EXPECT_STREQ(netlist->AddNet(new Net("n"))->Name(), "n_2");
  Net* unnamed = netlist->AddNet(new Net(nullptr));
  EXPECT_EQ(unnamed->Name(), nullptr);
  EXPECT_EQ(netlist->AddNet(new Net(nullptr))->Name(), nullptr);
  // Five nets are counted: the three named ones and the two unnamed ones, which can never be found
  // by name.
  EXPECT_EQ(netlist->NetCount(), 5u);
  EXPECT_EQ(netlist->FindNet(nullptr), nullptr);

  // Because i2 is already taken, the two unnamed instances get i1 and then skip to i3, so
  // generated instance names fill the lowest free number.
  netlist->AddInstance("i2", Prim::View(PRIM_BUF));
  EXPECT_STREQ(netlist->AddInstance(nullptr, Prim::View(PRIM_BUF))->Name(), "i1");
  EXPECT_STREQ(netlist->AddInstance(nullptr, Prim::View(PRIM_BUF))->Name(), "i3");
  EXPECT_STREQ(netlist->AddPort(new Port("p", DIR_IN))->Name(), "p");
  EXPECT_STREQ(netlist->AddPort(new Port("p", DIR_OUT))->Name(), "p_1");
  // Ports keep insertion order, so p_1 sits at index 1, and PortIndex and PortAtIndex must agree
  // on it.
  EXPECT_EQ(netlist->PortIndex(netlist->FindPort("p_1")), 1u);
  EXPECT_EQ(netlist->PortAtIndex(1), netlist->FindPort("p_1"));
}

// A rename changes the lookup key but keeps the entry's place in the owner's order; a rename to a
// name that is already taken fails and keeps the old name.
TEST_F(NetlistTables, RenameReKeysTheOwnersTableInPlace) {
  NetlistBuilder b("top");
  for (const char* name : {"a", "b", "c"}) b.Gate(PRIM_BUF, name, "", {});
  Instance* b_instance = b.netlist()->FindInstance("b");
  EXPECT_TRUE(b_instance->Rename("z"));
  EXPECT_EQ(b.netlist()->FindInstance("z"), b_instance);
  EXPECT_EQ(b.netlist()->FindInstance("b"), nullptr);
  EXPECT_EQ(instance_names(b.netlist()), (std::vector<std::string>{"a", "z", "c"}));
  // The name a belongs to another instance, so the rename is refused and b_instance keeps z.
  EXPECT_FALSE(b_instance->Rename("a"));
  EXPECT_STREQ(b_instance->Name(), "z");

  Net* n = b.GetNet("n");
  // A name holding a backslash and brackets is stored as it stands and found by the same text.
  EXPECT_TRUE(n->Rename("\\n[3]"));
  EXPECT_EQ(b.netlist()->FindNet("\\n[3]"), n);
  Port* p = b.netlist()->AddPort(new Port("p", DIR_IN));
  EXPECT_TRUE(p->Rename("q"));
  EXPECT_EQ(b.netlist()->FindPort("q"), p);
  EXPECT_EQ(b.netlist()->FindPort("p"), nullptr);
}

// The walk must yield every live instance exactly once, even though instances are deleted ahead of
// it and at its current position, and one is added during it.
TEST_F(NetlistTables, WalkingInstancesWhileDeletingAndAdding) {
  NetlistBuilder b("top");
  for (int i = 0; i < 20; ++i) b.Gate(PRIM_BUF, ("g" + std::to_string(i)).c_str(), "", {});
  std::vector<std::string> seen;
  for (Instance* instance : b.netlist()->Instances()) {
    seen.push_back(instance->Name());
    // At the second step g10, which the walk has not reached yet, is deleted, so the walk must
    // never yield it.
    if (seen.size() == 2) delete b.netlist()->FindInstance("g10");  // one ahead of the walk
    // Every third name seen deletes the instance that was just yielded, at sizes 3, 6 and so on up
    // to 18, which is six deletes; the walk must still move on to that instance's successor.
    if (seen.size() % 3 == 0) delete instance;                   // the current one
    // A gate added after the fifth step joins at the end of the walk and is yielded last.
    if (seen.size() == 5) b.Gate(PRIM_BUF, "added", "", {});
  }
  EXPECT_EQ(seen.size(), 20u);  // 19 left of the first 20, then the added one
  EXPECT_EQ(seen.back(), "added");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "g10"), 0);
  EXPECT_EQ(b.netlist()->InstanceCount(), 14u);  // g10 and six current ones gone, one added
}

// Attribute names match regardless of case, and putting an existing name replaces both its name
// and its value in the old slot.
TEST_F(NetlistTables, AttributesIgnoreCaseAndPutReplacesInPlace) {
  Net* n = NetlistBuilder("top").GetNet("n");
  n->PutAttribute("keep", "1");
  n->PutAttribute(" buffer_type", "USER_NET_BUFFER");
  n->PutAttribute("maxfan", "8");
  EXPECT_STREQ(n->AttributeValue("KEEP"), "1");
  // Keep matches keep, so the count stays at three and slot 0 takes the new spelling Keep with the
  // value 0.
  n->PutAttribute("Keep", "0");
  ASSERT_EQ(n->AttributeCount(), 3u);
  EXPECT_STREQ(n->Attributes()[0]->Name(), "Keep");
  EXPECT_STREQ(n->Attributes()[0]->Value(), "0");
  // A drop that uses a different case succeeds once; the second drop finds nothing and returns
  // false.
  EXPECT_TRUE(n->DropAttribute("MAXFAN"));
  EXPECT_FALSE(n->DropAttribute("maxfan"));
  EXPECT_EQ(n->FindAttribute("maxfan"), nullptr);
  // An attribute may hold a null value and still exist, so FindAttribute and AttributeValue give
  // different answers for it.
  n->PutAttribute("flag", nullptr);
  EXPECT_NE(n->FindAttribute("flag"), nullptr);
  EXPECT_EQ(n->AttributeValue("flag"), nullptr);

  Net* copy = NetlistBuilder(n->Owner()).GetNet("copy");
  // The initial value is set before the copy so that the check below shows CopyAttributesFrom
  // carries it along with n's three attributes: Keep, buffer_type and flag.
  n->SetInitialValueChar('1');
  copy->CopyAttributesFrom(n);
  EXPECT_EQ(copy->AttributeCount(), 3u);
  EXPECT_EQ(copy->InitialValueChar(), '1');
  EXPECT_STREQ(copy->AttributeValue(" BUFFER_TYPE"), "USER_NET_BUFFER");
}

// A net or port counts as from user source when it is given line info, while a net the builder
// makes without line info does not; an instance of a user view counts even without line info, and
// a primitive gate does not count even with it.
TEST_F(NetlistTables, FromUserSourceAndLanguage) {
  NetlistBuilder sub("sub");
  NetlistBuilder b("top");
  Net* placed = b.netlist()->AddNet(new Net("placed", MakeLineFile(1, 7)));
  EXPECT_TRUE(placed->IsFromUserSource());
  EXPECT_FALSE(b.GetNet("made")->IsFromUserSource());
  EXPECT_TRUE(b.netlist()->AddPort(new Port("p", DIR_IN, MakeLineFile(1, 3)))->IsFromUserSource());
  EXPECT_TRUE(b.Add("u", sub.netlist(), {})->IsFromUserSource());
  Instance* gate = b.netlist()->AddInstance("g", Prim::View(PRIM_AND), MakeLineFile(1, 9));
  EXPECT_FALSE(gate->IsFromUserSource());

  // The language is read from the netlist attribute named with a leading space, in the same way as
  // buffer_type above.
  b.netlist()->PutAttribute(" language", "VHDL");
  EXPECT_TRUE(b.netlist()->IsVhdlLanguage());
  EXPECT_FALSE(b.netlist()->IsVerilogLanguage());
}

// Deleting an instance must disconnect its pins, remove it from its view's referencing list and
// remove it from its owner's name table.
TEST_F(NetlistTables, DeletingAnInstanceDisconnectsItAndDropsItsReference) {
  NetlistBuilder sub("sub");
  sub.Input("i");
  NetlistBuilder b("top");
  Instance* u1 = b.Add("u1", sub.netlist(), {{"i", "a"}});
  Instance* u2 = b.Add("u2", sub.netlist(), {{"i", "a"}});
  EXPECT_EQ(sub.netlist()->NumOfRefs(), 2u);
  delete u1;
  EXPECT_EQ(sub.netlist()->NumOfRefs(), 1u);
  std::vector<Instance*> referencing;
  for (Instance* instance : sub.netlist()->ReferencingInstances()) referencing.push_back(instance);
  EXPECT_EQ(referencing, std::vector<Instance*>{u2});
  // Only u2 still connects to net a, so the net holds one port reference.
  EXPECT_EQ(b.GetNet("a")->PortRefCount(), 1u);
  EXPECT_EQ(b.netlist()->FindInstance("u1"), nullptr);

  // Primitive views are shared across the whole test run, so the count is compared with its
  // earlier value rather than with a fixed number.
  Netlist* buf = Prim::View(PRIM_BUF);
  const unsigned before = buf->NumOfRefs();
  b.Gate(PRIM_BUF, "g", "x", {"a"});
  EXPECT_EQ(buf->NumOfRefs(), before + 1);
}

// Detaching takes the instance out of its owner, clears its owner, unhooks every pin and drops the
// reference on its view, but keeps the object alive so that another netlist can add it again.
TEST_F(NetlistTables, DetachedInstancesLeaveAndCanJoinAgain) {
  NetlistBuilder sub("sub");
  sub.Input("i");
  NetlistBuilder b("top");
  Instance* u = b.Add("u", sub.netlist(), {{"i", "a"}});
  EXPECT_EQ(b.netlist()->DetachInstance(u), u);
  EXPECT_EQ(u->Owner(), nullptr);
  EXPECT_EQ(u->NetAtPort(sub.netlist()->FindPort("i")), nullptr);
  EXPECT_EQ(b.GetNet("a")->PortRefCount(), 0u);
  EXPECT_EQ(sub.netlist()->NumOfRefs(), 0u);
  EXPECT_EQ(b.netlist()->FindInstance("u"), nullptr);

  NetlistBuilder other("other");
  EXPECT_EQ(other.netlist()->AddInstance(u), u);
  // An instance that already has an owner is refused and null is returned, so the view's reference
  // count stays at one.
  EXPECT_EQ(other.netlist()->AddInstance(u), nullptr);
  EXPECT_EQ(sub.netlist()->NumOfRefs(), 1u);
}

// Deleting a view must also delete every instance of it in other netlists, release their pins, and
// remove the view from its cell.
TEST_F(NetlistTables, DeletingAViewDeletesItsInstancesElsewhere) {
  NetlistBuilder sub("sub");
  sub.Input("i");
  NetlistBuilder b("top");
  b.Add("u", sub.netlist(), {{"i", "a"}});
  delete sub.netlist();
  EXPECT_EQ(b.netlist()->InstanceCount(), 0u);
  EXPECT_EQ(b.GetNet("a")->PortRefCount(), 0u);
  EXPECT_EQ(Libset::Global()->GetLibrary("work")->GetCell("sub")->GetNetlist("sub"), nullptr);
}

// A net may hold pins of another netlist's instance and ports, so deleting that other netlist must
// release them from the net before the net's own netlist is deleted.
TEST_F(NetlistTables, DeletingANetlistLetsGoOfNetsOfOtherNetlists) {
  NetlistBuilder a("a");
  NetlistBuilder b("b");
  Net* global = a.GetNet("global");
  Instance* reader = b.Gate(PRIM_BUF, "reader", "x", {});
  global->AttachInstancePort(reader, reader->View()->DataInputPort());
  Port* bp = b.netlist()->AddPort(new Port("bp", DIR_IN));
  global->AttachNetlistPort(bp);
  // Only the reader's pin is counted here; the netlist port bp appears in PortCount, which is
  // checked after the delete.
  EXPECT_EQ(global->PortRefCount(), 1u);
  delete b.netlist();
  EXPECT_EQ(global->PortRefCount(), 0u);
  EXPECT_EQ(global->PortCount(), 0u);
  delete a.netlist();
}

// A fresh netlist is empty only until it becomes the current top netlist or gains a net; Reset
// clears the top netlist and drops the work library.
TEST_F(NetlistTables, EmptyNetlistsTopNetlistAndReset) {
  NetlistBuilder b("top");
  EXPECT_TRUE(b.netlist()->IsEmptyNetlist());
  Netlist::SetCurrentTopNetlist(b.netlist());
  EXPECT_FALSE(b.netlist()->IsEmptyNetlist());
  Netlist::SetCurrentTopNetlist(nullptr);
  b.GetNet("n");
  EXPECT_FALSE(b.netlist()->IsEmptyNetlist());
  Netlist::SetCurrentTopNetlist(b.netlist());
  Libset::Reset();
  EXPECT_EQ(Netlist::CurrentTopNetlist(), nullptr);
  EXPECT_EQ(Libset::Global()->GetLibrary("work"), nullptr);
}

// Parameters keep insertion order, allow a null name and are looked up by exact case; registering
// a type range under a name that is already used replaces the old one in place.
TEST_F(NetlistTables, ParametersAndTypeRanges) {
  Netlist* netlist = NetlistBuilder("top").netlist();
  netlist->AddParameter("WIDTH", "8");
  netlist->AddParameter(nullptr, "3");
  netlist->AddParameter("MODE", "\"fast\"", "STRING");
  EXPECT_STREQ(netlist->FindParameterValue("WIDTH"), "8");
  EXPECT_EQ(netlist->FindParameterValue("width"), nullptr);
  EXPECT_STREQ(netlist->FindParameterType("MODE"), "STRING");
  ASSERT_EQ(netlist->ParameterCount(), 3u);
  EXPECT_EQ(netlist->ParameterAt(1).Name(), nullptr);
  EXPECT_STREQ(netlist->ParameterAt(1).Value(), "3");

  netlist->RegisterTypeRange("a", new TypeRangeScalar("std_logic", 0, 0));
  netlist->RegisterTypeRange("b", new TypeRangeScalar("bit", 0, 0));
  // Re-registering a puts the array in the scalar's slot, so the table keeps two entries and still
  // begins with a.
  netlist->RegisterTypeRange("a", new TypeRangeArray("word", 7, 0, nullptr));
  ASSERT_EQ(netlist->TypeRangeTable().Size(), 2u);
  EXPECT_TRUE(netlist->FindTypeRange("a")->IsArray());
  EXPECT_STREQ(netlist->TypeRangeTable().begin()->key, "a");
}

// A bus numbers its elements by its own bounds, here 8 down to 1, and refuses any net beyond its
// width.
TEST_F(NetlistTables, BusesNumberTheirElementsInTheirOwnIndices) {
  NetlistBuilder b("top");
  Netlist* netlist = b.netlist();
  NetBus* down = netlist->AddNetBus(new NetBus("d", 8, 1));
  // Filling from index 8 down places d8 at the left end, with index 8, and d1 at index 1.
  for (int index = 8; index >= 1; --index) down->AddNet(b.GetNet(("d" + std::to_string(index)).c_str()));
  // The ninth net has no index left, so AddNet refuses it and the net stays outside any bus.
  EXPECT_FALSE(down->AddNet(b.GetNet("extra")));
  EXPECT_EQ(down->Width(), 8u);
  EXPECT_EQ(down->BusIndexOf(b.GetNet("d8")), 8);
  EXPECT_EQ(down->BusIndexOf(b.GetNet("d1")), 1);
  EXPECT_EQ(down->ElementAtIndex(3), b.GetNet("d3"));
  EXPECT_EQ(down->ElementAtIndex(9), nullptr);
  EXPECT_EQ(b.GetNet("d5")->Bus(), down);
  EXPECT_EQ(b.GetNet("extra")->Bus(), nullptr);

  // A 4-bit input makes a port bus p running from index 3 down to 0, and also a net bus with the
  // same name.
  b.Input("p", 4);
  PortBus* ports = netlist->FindPortBus("p");
  EXPECT_EQ(ports->LeftIndex(), 3);
  EXPECT_EQ(ports->BusIndexOf(netlist->FindPort("p[0]")), 0);
  EXPECT_EQ(netlist->FindPort("p[2]")->Bus(), ports);
  EXPECT_EQ(netlist->FindNetBus("p")->ElementAtIndex(2), b.GetNet("p[2]"));

  // Deleting an element leaves a hole at its index, while its neighbours keep their own indices.
  delete b.GetNet("d5");
  EXPECT_EQ(down->ElementAtIndex(5), nullptr);
  EXPECT_EQ(down->ElementAtIndex(4), b.GetNet("d4"));
}

// Each primitive view must name its pins by role, and the table gives null for any role the view
// lacks.
TEST_F(NetlistTables, PrimitiveViewsNameTheirPinsByRole) {
  struct CASE {
    unsigned type;
    const char *output, *data, *control, *clock, *set, *reset, *first, *second;
  };
  const CASE cases[] = {
      {PRIM_BUF, "o", "i", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {PRIM_MUX, "o", nullptr, "c", nullptr, nullptr, nullptr, "i0", "i1"},
      {PRIM_TRI, "o", "i", "c", nullptr, nullptr, nullptr, nullptr, nullptr},
      {PRIM_DLATCHRS, "q", "d", "c", nullptr, "s", "r", nullptr, nullptr},
      {PRIM_DFF, "q", "d", nullptr, "clk", nullptr, nullptr, nullptr, nullptr},
      {PRIM_DFFRS, "q", "d", nullptr, "clk", "s", "r", nullptr, nullptr},
      {PRIM_TRAN, nullptr, nullptr, "c", nullptr, nullptr, nullptr, "a", "b"},
  };
  // Both lambdas map null to a dash, so a missing pin compares equal to a null entry in the table.
  auto name = [](const Port* port) { return port ? std::string(port->Name()) : std::string("-"); };
  auto text = [](const char* expected) { return expected ? std::string(expected) : std::string("-"); };
  for (const CASE& c : cases) {
    const Netlist* view = Prim::View(c.type);
    ASSERT_NE(view, nullptr) << c.type;
    EXPECT_EQ(view->Type(), c.type);
    EXPECT_TRUE(view->IsPrimitive());
    EXPECT_EQ(name(view->OutputPort()), text(c.output)) << c.type;
    EXPECT_EQ(name(view->DataInputPort()), text(c.data)) << c.type;
    EXPECT_EQ(name(view->GetControl()), text(c.control)) << c.type;
    EXPECT_EQ(name(view->ClockPort()), text(c.clock)) << c.type;
    EXPECT_EQ(name(view->SetPort()), text(c.set)) << c.type;
    EXPECT_EQ(name(view->ResetPort()), text(c.reset)) << c.type;
    EXPECT_EQ(name(view->FirstInputPort()), text(c.first)) << c.type;
    EXPECT_EQ(name(view->SecondInputPort()), text(c.second)) << c.type;
  }
  // Views are shared per type and input count, so a 3-input AND is one view with four ports.
  EXPECT_EQ(Prim::View(PRIM_AND, 3), Prim::View(PRIM_AND, 3));
  EXPECT_EQ(Prim::View(PRIM_AND, 3)->PortCount(), 4u);
  EXPECT_STREQ(Prim::View(PRIM_AND, 3)->CellName(), "and");
  // The adder type has no primitive view, so its views come from Oper instead.
  EXPECT_EQ(Prim::View(OPER_ADDER), nullptr);
  EXPECT_TRUE(Prim::View(PRIM_AND)->GetLibrary()->IsPrimitiveLibrary());

  // This is a signed less-than operator whose output is o and whose operand bus a has width 4.
  const Netlist* less = Oper::Binary(OPER_LESSTHAN, 4, 4, 1, true);
  EXPECT_TRUE(less->IsSignedOperation());
  EXPECT_NE(less->FindPort("o"), nullptr);
  EXPECT_EQ(less->FindPortBus("a")->Width(), 4u);
  // The decoder built with argument 3 has 2^3 = 8 outputs and an en pin.
  EXPECT_EQ(Oper::Decoder(3, true)->FindPortBus("o")->Width(), 8u);
  EXPECT_NE(Oper::Decoder(3, true)->FindPort("en"), nullptr);
  // The wide mux built with argument 2 has a data bus of 4 bits.
  EXPECT_EQ(Oper::WideMux(2)->FindPortBus("data")->Width(), 4u);
  const Netlist* custom = Oper::Make(OPER_ADDER, "addsub_8", {{"a", DIR_IN, 8}, {"addnsub", DIR_IN, 0}, {"o", DIR_OUT, 8}});
  EXPECT_EQ(custom->Type(), unsigned(OPER_ADDER));
  // Make with a name it already knows returns the view made before, whatever ports are asked for
  // this time.
  EXPECT_EQ(Oper::Make(OPER_ADDER, "addsub_8", {}), custom);
}

// The pooled byte count must return to its starting value after Reset, however many views,
// instances and references are still alive.
TEST_F(NetlistTables, ResetGivesBackEveryPooledByte) {
  const size_t empty = ObjectPool::ReservedBytes();
  NetlistBuilder b("top");
  b.Input("in", 4);
  for (int i = 0; i < 5000; ++i) {
    const std::string n = std::to_string(i);
    // Gate i reads in[0] and the output of gate i/2, while gate 0 reads in[1]; for example, g5
    // reads n2, so the nets form a tree several levels deep.
    b.Gate(PRIM_AND, ("g" + n).c_str(), ("n" + n).c_str(), {"in[0]", i ? ("n" + std::to_string(i / 2)).c_str() : "in[1]"});
  }
  b.netlist()->AddPort(new Port("late", DIR_IN));
  NetlistBuilder top("outer");
  // The 100 instances of top inside outer add references and connections, so Reset must free views
  // that are still in use.
  for (int i = 0; i < 100; ++i) top.Add(("u" + std::to_string(i)).c_str(), b.netlist(), {{"in", "x"}});
  EXPECT_GT(ObjectPool::ReservedBytes(), empty);
  Libset::Reset();
  EXPECT_EQ(ObjectPool::ReservedBytes(), empty);
}
