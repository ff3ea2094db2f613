/*
 * Tests how a net holds its connections: which of them counts as the driver, what constant drivers
 * report, and how each pin leads back to its instance and port. Each test builds a netlist through
 * NetlistBuilder in the NetlistTest fixture. It then detaches, attaches, deletes or releases, and
 * compares the net's pins by name through pin_names. Several tests change a net while walking its
 * PortRefs, and large nets go through hundreds of detaches and attaches, to check that connection
 * order and lookups stay exact. The last two tests cover ReleaseContents, which frees a netlist's
 * nets and gates but keeps what the hierarchy still reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/support/netlist_fixture.h"
#include "verific/database/Instance.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/NetlistBuilder.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"

using namespace Verific;

namespace {

// Names each pin as instance.port in the net's connection order, the order every comparison below
// relies on.
std::vector<std::string> pin_names(Net* net) {
  std::vector<std::string> names;
  for (PortRef* pin : net->PortRefs()) names.push_back(std::string(pin->GetInst()->Name()) + "." + pin->GetPort()->Name());
  return names;
}

}  // namespace

using NetConnections = NetlistTest;

TEST_F(NetConnections, DriverIsTheFirstDrivingConnectionInConnectionOrder) {
  NetlistBuilder b("top");
  // Connections on n, in order: the buffer's input (a load), the inverter's output, then the
  // ground's output. The inverter, first of the two outputs, is the driver.
  b.Gate(PRIM_BUF, "load", "x", {"n"});
  Instance* gate = b.Gate(PRIM_INV, "gate", "n", {"a"});
  Instance* zero = b.Gate(PRIM_GND, "zero", "n", {});
  Net* n = b.GetNet("n");
  EXPECT_EQ(n->DriverInstance(), gate);
  // Two outputs make n multiply driven, and the net is not tied low while the inverter comes
  // before the ground.
  EXPECT_TRUE(n->HasMultipleDrivers());
  EXPECT_FALSE(n->IsTiedLow());

  // Detach the driver and the constant; attaching the constant first makes it the driver.
  Port* gate_out = gate->View()->OutputPort();
  Port* zero_out = zero->View()->OutputPort();
  EXPECT_TRUE(n->DetachInstancePort(gate, gate_out));
  EXPECT_TRUE(n->DetachInstancePort(zero, zero_out));
  // With both outputs detached only the load is left, so there is no driver instance.
  EXPECT_EQ(n->DriverInstance(), nullptr);
  n->AttachInstancePort(zero, zero_out);
  n->AttachInstancePort(gate, gate_out);
  // Attaching appends after the load, so the ground is now the first output: it becomes the driver
  // and makes the net tied low.
  EXPECT_EQ(n->DriverInstance(), zero);
  EXPECT_TRUE(n->IsTiedLow());
  EXPECT_EQ(pin_names(n), (std::vector<std::string>{"load.i", "zero.o", "gate.o"}));
}

TEST_F(NetConnections, NetlistPortsDriveByDirection) {
  struct CASE {
    unsigned port_direction;
    bool port_drives;
  };
  const CASE cases[] = {{DIR_IN, true}, {DIR_INOUT, true}, {DIR_OUT, false}};
  for (const CASE& c : cases) {
    // Reset before each case, since every case builds another netlist named top.
    Libset::Reset();
    NetlistBuilder b("top");
    if (c.port_direction == DIR_IN) b.Input("p");
    else if (c.port_direction == DIR_OUT) b.Output("p");
    else b.Inout("p");
    Instance* gate = b.Gate(PRIM_INV, "gate", "p", {"a"});
    Net* p = b.GetNet("p");
    // Input and inout ports drive the net, and then no instance is the driver even though the
    // inverter's output sits on p. An output port does not drive, and the inverter is the driver.
    EXPECT_EQ(p->DrivingPort() != nullptr, c.port_drives) << c.port_direction;
    EXPECT_EQ(p->DriverInstance(), c.port_drives ? nullptr : gate) << c.port_direction;
    EXPECT_EQ(p->PortWithDirection(c.port_direction), b.netlist()->FindPort("p"));
    // The port and the inverter's output pin are the net's only connections, one of each kind.
    EXPECT_EQ(p->PortCount(), 1u);
    EXPECT_EQ(p->PortRefCount(), 1u);
  }
}

TEST_F(NetConnections, ConstantDriverTests) {
  struct CASE {
    unsigned type;
    bool high, low, x, z;
  };
  const CASE cases[] = {{PRIM_PWR, true, false, false, false},
                        {PRIM_GND, false, true, false, false},
                        {PRIM_X, false, false, true, false},
                        {PRIM_Z, false, false, false, true},
                        {PRIM_BUF, false, false, false, false}};
  for (const CASE& c : cases) {
    Libset::Reset();
    NetlistBuilder b("top");
    // The buffer needs one input net; the constant primitives take none.
    b.Gate(c.type, "d", "n", c.type == PRIM_BUF ? std::initializer_list<const char*>{"a"}
                                                 : std::initializer_list<const char*>{});
    const Net* n = b.GetNet("n");
    EXPECT_EQ(n->IsTiedHigh(), c.high) << c.type;
    EXPECT_EQ(n->IsTiedLow(), c.low) << c.type;
    EXPECT_EQ(n->IsDrivenByX(), c.x) << c.type;
    EXPECT_EQ(n->IsDrivenByZ(), c.z) << c.type;
    // IsConstantDriven(0) accepts only power and ground; with 1 it also accepts X and Z drivers.
    // The buffer row answers false to every query.
    EXPECT_EQ(n->IsConstantDriven(0), c.high || c.low) << c.type;
    EXPECT_EQ(n->IsConstantDriven(1), c.high || c.low || c.x || c.z) << c.type;
  }
}

TEST_F(NetConnections, PinsLeadBackToTheirInstanceAndPort) {
  NetlistBuilder b("top");
  // A 4-bit adder view. Its a, b, o and cout ports are connected below, while its cin port is left
  // unconnected.
  Netlist* view = Oper::Binary(OPER_ADDER, 4, 4, 4);
  Instance* add = b.Add("add", view, {{"a", "x"}, {"b", "y"}, {"o", "s"}, {"cout", "c"}});
  Port* a2 = view->FindPort("a[2]");
  PortRef* pin = add->PortRefAtPort(a2);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetInst(), add);
  EXPECT_EQ(pin->GetPort(), a2);
  EXPECT_EQ(pin->GetNet(), b.GetNet("x[2]"));
  // The pin's index is the one the view gives its port.
  EXPECT_EQ(pin->PortIndex(), view->PortIndex(a2));
  EXPECT_EQ(add->PortRefAtPort(view->FindPort("cin")), nullptr);
  // Pins exist only for connected ports: 4 bits each of a, b and o plus cout make 13, and cin has
  // none.
  EXPECT_EQ(add->PortRefCount(), 13u);
}

TEST_F(NetConnections, PortsAViewGainsAndWideViewsGetPinsToo) {
  NetlistBuilder sub("sub");
  sub.Input("i");
  NetlistBuilder top("top");
  Instance* u = top.Add("u", sub.netlist(), {{"i", "a"}});
  // A port added after the instance exists, and a view with more pins than fit inline.
  Port* late = sub.netlist()->AddPort(new Port("late", DIR_OUT));
  // Adding the port to a netlist that already has an instance reports VDB-1006, and the instance
  // has no net on the new port until ConnectPort.
  EXPECT_EQ(Messages(), std::vector<std::string>{"VDB-1006: port 'late' added to existing netlist"});
  EXPECT_EQ(u->NetAtPort(late), nullptr);
  EXPECT_TRUE(u->ConnectPort(late, top.GetNet("b")));
  PortRef* pin = u->PortRefAtPort(late);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetInst(), u);
  EXPECT_EQ(pin->GetPort(), late);
  // The new port is an output, so u becomes the driver of b.
  EXPECT_EQ(top.GetNet("b")->DriverInstance(), u);

  NetlistBuilder wide("wide");
  wide.Input("w", 700);
  Instance* v = top.Add("v", wide.netlist(), {{"w", "wb"}});
  EXPECT_EQ(v->PortRefCount(), 700u);
  // Checks the first bit, the last and two in between; each pin leads back to v and to the
  // matching bit of port w.
  for (unsigned k : {0u, 191u, 200u, 699u}) {
    Net* net = top.GetNet(("wb[" + std::to_string(k) + "]").c_str());
    PortRef* wide_pin = *net->PortRefs().begin();
    EXPECT_EQ(wide_pin->GetInst(), v) << k;
    EXPECT_STREQ(wide_pin->GetPort()->Name(), ("w[" + std::to_string(k) + "]").c_str());
  }
  // Deleting the instance takes its pins off the nets, which wb[5] checks.
  delete v;
  EXPECT_EQ(top.GetNet("wb[5]")->PortRefCount(), 0u);
}

TEST_F(NetConnections, WalksSurviveDetachingTheCurrentAndAttachingNew) {
  NetlistBuilder b("top");
  // Six loads, g0 to g5, on n; their outputs go nowhere.
  for (int i = 0; i < 6; ++i) b.Gate(PRIM_BUF, ("g" + std::to_string(i)).c_str(), "", {"n"});
  Net* n = b.GetNet("n");
  // late has no connections yet; it is attached to n during the walk.
  Instance* late = b.Gate(PRIM_BUF, "late", "", {});
  std::vector<std::string> seen;
  for (PortRef* pin : n->PortRefs()) {
    Instance* instance = pin->GetInst();
    seen.push_back(instance->Name());
    // Each odd-numbered visit detaches the current pin, so g0, g2 and g4 leave, and the walk still
    // moves on to the next pin.
    if (seen.size() % 2) n->DetachInstancePort(instance, pin->GetPort());
    // The attach appends late, and the walk reaches it as the seventh visit. That visit is odd
    // too, so late leaves again, leaving g1, g3 and g5.
    if (seen.size() == 3) n->AttachInstancePort(late, late->View()->DataInputPort());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"g0", "g1", "g2", "g3", "g4", "g5", "late"}));
  EXPECT_EQ(pin_names(n), (std::vector<std::string>{"g1.i", "g3.i", "g5.i"}));

  seen.clear();
  for (PortRef* pin : n->PortRefsReversed()) {
    seen.push_back(pin->GetInst()->Name());
    // The reverse walk does not see the pin attached during it: it visits only g5, g3 and g1, yet
    // the count of 4 shows late was added.
    if (seen.size() == 1) n->AttachInstancePort(late, late->View()->DataInputPort());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"g5", "g3", "g1"}));
  EXPECT_EQ(n->PortRefCount(), 4u);
}

TEST_F(NetConnections, HighFanoutNetsKeepOrderThroughDetaching) {
  NetlistBuilder b("top");
  std::vector<Instance*> loads;
  for (int i = 0; i < 300; ++i) loads.push_back(b.Gate(PRIM_BUF, ("g" + std::to_string(i)).c_str(), "", {"clk"}));
  Net* clk = b.GetNet("clk");
  // Every third load leaves, from the back; then every other one of the rest from the front.
  for (int i = 299; i >= 0; i -= 3) delete loads[size_t(i)];
  std::vector<Instance*> rest;
  for (int i = 0; i < 300; ++i)
    if (i % 3 != 2) rest.push_back(loads[size_t(i)]);
  // Of the 200 loads left, those at even positions of rest leave, so expected keeps the odd
  // positions in their original order.
  for (size_t i = 0; i < rest.size(); i += 2) clk->DetachInstancePort(rest[i], rest[i]->View()->DataInputPort());
  std::vector<std::string> expected;
  for (size_t i = 1; i < rest.size(); i += 2) expected.push_back(std::string(rest[i]->Name()) + ".i");
  EXPECT_EQ(pin_names(clk), expected);
  EXPECT_EQ(clk->PortRefCount(), expected.size());
  // Attach again after the holes: appended at the end.
  clk->AttachInstancePort(rest[0], rest[0]->View()->DataInputPort());
  EXPECT_EQ(pin_names(clk).back(), std::string(rest[0]->Name()) + ".i");
}

// Loads of a large net leave and come back in turn (the importer rewires so):
// the net keeps them in connection order, finds each one it holds, and
// refuses one it does not, through every compaction on the way.
TEST_F(NetConnections, HighFanoutNetsLosingAndGainingLoadsInTurnStayExact) {
  NetlistBuilder b("top");
  std::vector<Instance*> loads;
  for (int i = 0; i < 400; ++i) loads.push_back(b.Gate(PRIM_BUF, ("g" + std::to_string(i)).c_str(), "", {"n"}));
  Net* n = b.GetNet("n");
  std::vector<Instance*> model = loads;
  auto in = [](Instance* g) { return g->View()->DataInputPort(); };
  unsigned step = 7;
  for (int round = 0; round < 900; ++round) {
    // A fixed linear congruential step picks the next load to leave, so every run makes the same
    // choices.
    step = (step * 37 + 11) % 1009;
    Instance* g = model[step % model.size()];
    ASSERT_TRUE(n->DetachInstancePort(g, in(g)));
    // model mirrors the order the net should have: a removal erases in place and a return appends.
    model.erase(std::find(model.begin(), model.end(), g));
    // A second detach of the same load must fail, showing the net no longer finds the pin.
    EXPECT_FALSE(n->DetachInstancePort(g, in(g)));
    if (round % 3 != 2) {  // two of three come back at the end
      n->AttachInstancePort(g, in(g));
      model.push_back(g);
    }
    if (model.size() < 50) break;
  }
  std::vector<std::string> expected;
  for (Instance* g : model) expected.push_back(std::string(g->Name()) + ".i");
  EXPECT_EQ(pin_names(n), expected);
  EXPECT_EQ(n->PortRefCount(), model.size());
  // Every load still held is found and detached, which empties the net.
  for (Instance* g : model) EXPECT_TRUE(n->DetachInstancePort(g, in(g))) << g->Name();
  EXPECT_EQ(n->PortRefCount(), 0u);
}

// A net that grows past the size where detaching needs an index while a walk
// holds detached slots open: the walk sees every load attached on the way, and
// the net ends in connection order with every load it holds found again.
TEST_F(NetConnections, NetsGrowingLargeDuringAWalkKeepTheirHoles) {
  NetlistBuilder b("top");
  std::vector<Instance*> loads;
  for (int i = 0; i < 60; ++i) loads.push_back(b.Gate(PRIM_BUF, ("g" + std::to_string(i)).c_str(), "", {"n"}));
  Net* n = b.GetNet("n");
  auto in = [](Instance* g) { return g->View()->DataInputPort(); };
  std::vector<Instance*> model = loads;
  unsigned seen = 0;
  for (PortRef* pin : n->PortRefs()) {
    Instance* g = pin->GetInst();
    ++seen;
    // Detaches the odd visits among the first twenty and the fiftieth, eleven loads in all.
    if ((seen <= 20 && seen % 2) || seen == 50) {
      ASSERT_TRUE(n->DetachInstancePort(g, in(g)));
      model.erase(std::find(model.begin(), model.end(), g));
    }
    // At the thirtieth visit forty new loads join at the end, taking the net past 60 connections
    // while the walk is still open.
    if (seen == 30)
      for (int i = 0; i < 40; ++i) {
        Instance* late = b.Gate(PRIM_BUF, ("late" + std::to_string(i)).c_str(), "", {});
        n->AttachInstancePort(late, in(late));
        model.push_back(late);
      }
  }
  // Each of the 60 original pins and the 40 late ones is visited exactly once.
  EXPECT_EQ(seen, 100u);
  std::vector<std::string> expected;
  for (Instance* g : model) expected.push_back(std::string(g->Name()) + ".i");
  EXPECT_EQ(pin_names(n), expected);
  for (Instance* g : model) EXPECT_TRUE(n->DetachInstancePort(g, in(g))) << g->Name();
  EXPECT_EQ(n->PortRefCount(), 0u);
}

TEST_F(NetConnections, AttachingElsewhereMovesThePinAndWrongPortsAreRefused) {
  NetlistBuilder b("top");
  Instance* g = b.Gate(PRIM_BUF, "g", "o", {"a"});
  Net* other = b.GetNet("other");
  // Attaching a pin that sits on net a moves it: a is left with no pins and g's input now reads
  // other.
  EXPECT_TRUE(other->AttachInstancePort(g, g->View()->DataInputPort()));
  EXPECT_EQ(b.GetNet("a")->PortRefCount(), 0u);
  EXPECT_EQ(g->InputPortNet(), other);
  Port* foreign = Prim::View(PRIM_INV)->OutputPort();
  // An output port of another view is refused for g.
  EXPECT_FALSE(other->AttachInstancePort(g, foreign));
  // o never held g's input pin, so detaching it there fails.
  EXPECT_FALSE(b.GetNet("o")->DetachInstancePort(g, g->View()->DataInputPort()));

  Port* p = b.netlist()->AddPort(new Port("p", DIR_IN));
  // A netlist port moves the same way: attached to a second net, it leaves the first.
  other->AttachNetlistPort(p);
  b.GetNet("a")->AttachNetlistPort(p);
  EXPECT_EQ(p->GetNet(), b.GetNet("a"));
  EXPECT_EQ(other->PortCount(), 0u);
}

// A converted netlist gives up its nets and gates but keeps what the
// hierarchy above and below it still reads: its ports, the instances of user
// netlists and the connections of its own instance in the parent.
TEST_F(NetConnections, ReleasingKeepsTheInterfaceAndTheHierarchy) {
  NetlistBuilder leaf("leaf");
  leaf.Input("i").Output("o").Gate(PRIM_INV, "g", "o", {"i"});
  NetlistBuilder mid("mid");
  mid.Input("a").Output("y").Gate(PRIM_BUF, "b", "n", {"a"});
  mid.Add("u", leaf.netlist(), {{"i", "n"}, {"o", "y"}});
  NetlistBuilder top("top");
  top.Input("a").Output("y").Add("m", mid.netlist(), {{"a", "a"}, {"y", "y"}});

  // ReleaseContents returns true when it frees the netlist's contents.
  ASSERT_TRUE(mid.netlist()->ReleaseContents());
  Netlist* released = mid.netlist();
  EXPECT_TRUE(released->IsReleased());
  EXPECT_EQ(released->NetCount(), 0u);
  // The buffer b is freed. u, an instance of the user netlist leaf, is kept with its view, and
  // leaf is still referenced once.
  EXPECT_EQ(released->FindInstance("b"), nullptr);
  Instance* child = released->FindInstance("u");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->View(), leaf.netlist());
  EXPECT_EQ(leaf.netlist()->NumOfRefs(), 1u);
  // The kept pins and ports no longer sit on any net, since mid's nets are gone.
  for (PortRef* pin : child->PortRefs()) EXPECT_EQ(pin->GetNet(), nullptr);
  ASSERT_EQ(released->PortCount(), 2u);
  for (Port* port : released->Ports()) EXPECT_EQ(port->GetNet(), nullptr);
  // m's own pin in top still sits on top's net a.
  EXPECT_EQ(pin_names(top.GetNet("a")), (std::vector<std::string>{"m.a"}));
  EXPECT_EQ(leaf.netlist()->InstanceCount(), 1u);
  // Releasing mid leaves leaf untouched, with its gate.
  EXPECT_FALSE(leaf.netlist()->IsReleased());
}

// A net a child's pin sits on directly (a signal the child reads without a
// port) keeps the whole netlist: freeing it would cut the child's input.
TEST_F(NetConnections, ANetlistWhoseNetAChildReadsIsNotReleased) {
  NetlistBuilder leaf("leaf");
  leaf.Input("i").Output("o");
  Instance* inverter = leaf.Gate(PRIM_INV, "g", "o", {""});  // its input left open
  NetlistBuilder mid("mid");
  mid.Input("a").Output("y").Add("u", leaf.netlist(), {{"i", "a"}, {"o", "y"}});
  Net* global = mid.GetNet("a");
  // Attaches the leaf inverter's input, port index 1, directly to mid's net a, a net outside the
  // leaf.
  ASSERT_TRUE(global->AttachInstancePort(inverter, inverter->View()->PortAtIndex(1)));

  // The release is refused as a whole: mid, its net a and both pins on that net stay.
  EXPECT_FALSE(mid.netlist()->ReleaseContents());
  EXPECT_FALSE(mid.netlist()->IsReleased());
  EXPECT_EQ(mid.netlist()->FindNet("a"), global);
  EXPECT_EQ(pin_names(global), (std::vector<std::string>{"u.i", "g.i"}));
}
