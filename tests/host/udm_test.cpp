/*
 * Tests of the UDM netlist database. Modules, ports, nets, instances and buses are made through
 * static allocate calls on a UDM_DB, directly or through a DMS_DESIGN. They are joined with
 * connect() and removed with deallocate() or when the database goes out of scope. The helpers make
 * modules whose ports are all inputs and instances with one pin per master port, so a pin's index
 * equals its master port's index. Later tests cover the lookup cache, master changes and
 * uniquifying, the primitive library, sweeps, constraints, JSON output and design handles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/udm/udm_constraint.h"
#include "host/udm/udm_db_cache.h"
#include "host/udm/udm_design.h"
#include "host/udm/udm_json.h"
#include "host/udm/udm_ktools.h"
#include "host/udm/udm_library.h"
#include "host/udm/udm_netlist.h"
#include "host/udm/udm_util.h"

namespace {

// The module is sized for exactly ports.size() ports, each allocated at its position in list
// order. Adding another port first needs increase_num_ports, as MisuseThrows shows.
UDM_MODULE* make_module(UDM_DB* db, const char* name, std::initializer_list<const char*> ports) {
  UDM_MODULE* module = UDM_MODULE::allocate(db, name, unsigned(ports.size()), 0, UDM_BOX(), nullptr, 0);
  unsigned index = 0;
  for (const char* port : ports) UDM_PORT::allocate(module, port, index++, nullptr)->set_input(true);
  return module;
}

// Pins follow master's port order at the time of the call. A port added to the master later gets
// no pin here, which UdmCache relies on.
UDM_INSTANCE* make_instance(UDM_MODULE* parent, const char* name, UDM_MODULE* master) {
  UDM_INSTANCE* instance = UDM_INSTANCE::allocate(parent, name, master, UDM_TRANSFORM());
  for (UDM_PORT* port : master->iter_ports()) UDM_INST_PORT::allocate(instance, port, nullptr);
  return instance;
}

// Linear search by name; null when no instance matches.
UDM_INSTANCE* child_named(const UDM_MODULE* module, const std::string& name) {
  for (UDM_INSTANCE* instance : module->iter_instances())
    if (name == instance->name()) return instance;
  return nullptr;
}

TEST(UdmNetlist, ObjectsConnectAndLeaveCleanly) {
  UDM_DB db;
  UDM_MODULE* leaf = make_module(&db, "leaf", {"a", "b"});
  UDM_MODULE* top = make_module(&db, "top", {"x"});
  // A module with only ports counts as empty; allocating a net makes it non-empty.
  EXPECT_TRUE(top->is_empty());
  UDM_NET* n = UDM_NET::allocate(top, "n");
  EXPECT_FALSE(top->is_empty());
  top->get_port(0)->connect(n);
  UDM_INSTANCE* u = make_instance(top, "u", leaf);
  u->get_inst_port_by_index(1)->connect(n);
  // The net keeps module ports and instance pins in two separate lists.
  EXPECT_EQ(n->iter_ports().size(), 1u);
  EXPECT_EQ(n->iter_inst_ports().size(), 1u);
  EXPECT_STREQ(n->iter_inst_ports().front()->name(), "b");
  EXPECT_EQ(leaf->iter_instances_of().size(), 1u);

  // Connecting to null takes the pin off its net.
  u->get_inst_port_by_index(1)->connect(nullptr);
  EXPECT_TRUE(n->iter_inst_ports().empty());
  u->get_inst_port_by_index(0)->connect(n);
  // Deallocating a net disconnects every port and pin still on it.
  n->deallocate();
  EXPECT_EQ(top->get_port(0)->get_net(), nullptr);
  EXPECT_EQ(u->get_inst_port_by_index(0)->get_net(), nullptr);
  // After the failed attempt, u is deallocated, and leaf can then go; find_module with false no
  // longer finds it.
  EXPECT_THROW(leaf->deallocate(), std::logic_error);  // still instantiated
  u->deallocate();
  EXPECT_TRUE(leaf->iter_instances_of().empty());
  leaf->deallocate();
  EXPECT_EQ(db.find_module("leaf", 0, false), nullptr);
}

TEST(UdmNetlist, MisuseThrows) {
  UDM_DB db;
  UDM_MODULE* top = make_module(&db, "top", {"a"});
  // Index 1 is past top's single port and gives out_of_range. Index 0 is already taken, and a
  // second module named top is refused; both give invalid_argument.
  EXPECT_THROW(UDM_PORT::allocate(top, "b", 1, nullptr), std::out_of_range);
  EXPECT_THROW(UDM_PORT::allocate(top, "b", 0, nullptr), std::invalid_argument);
  EXPECT_THROW(UDM_MODULE::allocate(&db, "top", 0, 0, UDM_BOX(), nullptr, 0), std::invalid_argument);
  top->increase_num_ports(1);
  EXPECT_NO_THROW(UDM_PORT::allocate(top, "b", 1, nullptr));
  // With true, find_module creates a missing module; with false it only looks up, so it returns
  // the one just made.
  UDM_MODULE* made = db.find_module("new", 0, true);
  EXPECT_EQ(db.find_module("new", 0, false), made);
}

TEST(UdmNetlist, BusesPlaceElementsByTheirIndex) {
  UDM_DB db;
  UDM_MODULE* top = make_module(&db, "top", {"d[1]", "d[2]"});
  // Bus d spans indices 1 to 2. set_port takes a bus index, not a position, so index 3 is out of
  // range.
  UDM_PORT_BUS* bus = UDM_PORT_BUS::allocate(top, "d", 1, 2);
  bus->set_port(2, top->get_port(1));
  bus->set_port(1, top->get_port(0));
  EXPECT_EQ(bus->get_port(1), top->get_port(0));
  EXPECT_EQ(top->get_port(1)->get_bus(), bus);
  EXPECT_THROW(bus->set_port(3, top->get_port(0)), std::out_of_range);
  // The range runs from 3 down to 0 and elements() follows the same order, so index 2 sits at
  // position 1.
  UDM_NET_BUS* nets = UDM_NET_BUS::allocate(top, "w", 3, 0);
  UDM_NET* w2 = UDM_NET::allocate(top, "w[2]");
  nets->set_net(2, w2);
  EXPECT_EQ(nets->elements()[1], w2);
  // Removal clears both the net's link to the bus and the bus slot.
  nets->remove_net(w2);
  EXPECT_EQ(w2->get_bus(), nullptr);
  EXPECT_EQ(nets->get_net(2), nullptr);
}

// Lists module ports first, then pins as instance.port, each in the net's own order; the tests
// compare these lists to check order.
std::vector<std::string> connection_names(const UDM_NET* net) {
  std::vector<std::string> names;
  for (const UDM_PORT* port : net->iter_ports()) names.push_back(port->name());
  for (const UDM_INST_PORT* pin : net->iter_inst_ports()) names.push_back(std::string(pin->get_inst()->name()) + "." + pin->name());
  return names;
}

// Pins leave a net from anywhere in its list, and a merge appends the other
// net's connections in their order and takes its place in its bus.
TEST(UdmNetlist, NetsKeepTheirConnectionOrderAsPinsLeaveAndNetsMerge) {
  UDM_DB db;
  UDM_MODULE* leaf = make_module(&db, "leaf", {"a", "b"});
  UDM_MODULE* top = make_module(&db, "top", {"x", "y"});
  UDM_NET* n = UDM_NET::allocate(top, "n");
  UDM_NET* m = UDM_NET::allocate(top, "m");
  std::vector<UDM_INSTANCE*> u;
  for (const char* name : {"u0", "u1", "u2", "u3"}) u.push_back(make_instance(top, name, leaf));
  for (UDM_INSTANCE* instance : u) instance->get_inst_port_by_index(0)->connect(n);
  top->get_port(0)->connect(n);
  // u1 leaves from the middle of n's pins and u3 moves to m. When u1 rejoins it goes to the end,
  // so n lists x, u0.a, u2.a, u1.a.
  u[1]->get_inst_port_by_index(0)->connect(nullptr);
  u[3]->get_inst_port_by_index(0)->connect(m);
  u[1]->get_inst_port_by_index(0)->connect(n);
  EXPECT_EQ(connection_names(n), (std::vector<std::string>{"x", "u0.a", "u2.a", "u1.a"}));
  top->get_port(1)->connect(m);
  u[0]->get_inst_port_by_index(1)->connect(m);
  UDM_NET_BUS* bus = UDM_NET_BUS::allocate(top, "w", 7, 0);
  bus->set_net(5, m);
  // The merge appends m's port after n's ports and m's pins after n's pins, so y follows x, and
  // u3.a and u0.b follow u1.a. n also takes m's slot 5 in bus w.
  n->merge(m);
  EXPECT_EQ(connection_names(n), (std::vector<std::string>{"x", "y", "u0.a", "u2.a", "u1.a", "u3.a", "u0.b"}));
  EXPECT_EQ(bus->get_net(5), n);
  EXPECT_EQ(n->get_bus(), bus);
  // Deallocating an instance takes its pins off the net.
  u[2]->deallocate();
  EXPECT_EQ(connection_names(n), (std::vector<std::string>{"x", "y", "u0.a", "u1.a", "u3.a", "u0.b"}));
  // Once n is gone, bus slot 5 is empty and u3's pin points nowhere.
  n->deallocate();
  EXPECT_EQ(bus->get_net(5), nullptr);
  EXPECT_EQ(u[3]->get_inst_port_by_index(0)->get_net(), nullptr);
}

// Pins and ports leave a net in every order (its first, last or one between)
// and rejoin at its end: after each step the net lists exactly the ones
// still on it, in the order they joined, and the teardown of the database
// that follows finds consistent lists.
TEST(UdmNetlist, ConnectionsLeaveInAnyOrderAndRejoinAtTheEnd) {
  // Loops over all 24 orders of the four pins. Each pass builds a fresh database, so the teardown
  // at the end of every pass checks the lists again.
  std::vector<size_t> order{0, 1, 2, 3};
  do {
    UDM_DB db;
    UDM_MODULE* leaf = make_module(&db, "leaf", {"a"});
    UDM_MODULE* top = make_module(&db, "top", {"x", "y"});
    UDM_NET* n = UDM_NET::allocate(top, "n");
    std::vector<UDM_INST_PORT*> pins;
    for (const char* name : {"u0", "u1", "u2", "u3"}) {
      pins.push_back(make_instance(top, name, leaf)->get_inst_port_by_index(0));
      pins.back()->connect(n);
    }
    top->get_port(0)->connect(n);
    top->get_port(1)->connect(n);
    std::vector<std::string> expected{"x", "y", "u0.a", "u1.a", "u2.a", "u3.a"};
    for (const size_t k : order) {
      pins[k]->disconnect();
      std::erase(expected, "u" + std::to_string(k) + ".a");
      EXPECT_EQ(connection_names(n), expected);
    }
    EXPECT_TRUE(n->iter_inst_ports().empty());
    // As tested, front() of the empty pin list gives null.
    EXPECT_EQ(n->iter_inst_ports().front(), nullptr);
    // order[0] % 2 picks the port that leaves. For orders starting with 1 or 3, port 1 (y) leaves
    // and x stays; otherwise x leaves.
    top->get_port(order[0] % 2)->connect(nullptr);
    EXPECT_EQ(connection_names(n), (std::vector<std::string>{order[0] % 2 ? "x" : "y"}));
    // Pins rejoin in reverse order and the port that left rejoins after the other. For order 0 1 2
    // 3 the net then lists y, x, u3.a, u2.a, u1.a, u0.a.
    for (auto k = order.rbegin(); k != order.rend(); ++k) pins[*k]->connect(n);
    top->get_port(order[0] % 2)->connect(n);
    expected = {order[0] % 2 ? "x" : "y", order[0] % 2 ? "y" : "x"};
    for (auto k = order.rbegin(); k != order.rend(); ++k) expected.push_back("u" + std::to_string(*k) + ".a");
    EXPECT_EQ(connection_names(n), expected);
    for (size_t k = 0; k < pins.size(); ++k) EXPECT_EQ(pins[k]->get_net(), n) << k;
  } while (std::next_permutation(order.begin(), order.end()));
}

// An element moved within its bus, or left behind by a new range, leaves
// exactly its own place.
TEST(UdmNetlist, BusElementsLeaveTheirOwnPlaceAfterMovesAndNewRanges) {
  UDM_DB db;
  UDM_MODULE* top = make_module(&db, "top", {"d0", "d1", "d2", "d3"});
  UDM_PORT_BUS* bus = UDM_PORT_BUS::allocate(top, "d", 0, 3);
  for (int index = 0; index < 4; ++index) bus->set_port(index, top->get_port(unsigned(index)));
  bus->set_port(3, top->get_port(0));  // moved: its old place empties, d3 leaves
  EXPECT_EQ(bus->get_port(0), nullptr);
  EXPECT_EQ(top->get_port(3)->get_bus(), nullptr);
  bus->set_indices(1, 5);  // d1 d2 d0 keep their indices 1 2 3
  bus->remove_port(top->get_port(2));
  // Over indices 1 to 5: d1 is at 1, index 2 is emptied by the removal, d0 is at 3, and 4 and 5
  // are empty.
  EXPECT_EQ(bus->elements(), (std::vector<UDM_PORT*>{top->get_port(1), nullptr, top->get_port(0), nullptr, nullptr}));
  bus->set_indices(3, 2);  // d1 falls outside
  EXPECT_EQ(top->get_port(1)->get_bus(), nullptr);
  // Deallocating a port clears its slot; index 3 had held d0 and index 2 was already empty.
  top->get_port(0)->deallocate();
  EXPECT_EQ(bus->elements(), (std::vector<UDM_PORT*>{nullptr, nullptr}));
}

// The cache is stale until cleared, like the host's, except that objects
// that leave the database leave it at once.
TEST(UdmCache, LookupTablesStayUntilCleared) {
  // Lookups are answered from the cache. Later additions (u2, leaf's port b and u1's pin for it)
  // stay unseen until clear(), while the deallocated net stops being found at once.
  DMS_DESIGN design;
  UDM_DB* db = design.get_udm_db();
  UDM_DB_CACHE* cache = design.get_udm_db_cache();
  UDM_MODULE* leaf = make_module(db, "leaf", {"a"});
  UDM_MODULE* top = make_module(db, "top", {"x"});
  UDM_INSTANCE* u1 = make_instance(top, "u1", leaf);
  UDM_NET* n1 = UDM_NET::allocate(top, "n1");
  EXPECT_EQ(cache->find_instance(top, "u1"), u1);
  EXPECT_EQ(cache->find_net(top, "n1"), n1);
  EXPECT_EQ(cache->find_port(top, "x"), top->get_port(0));
  EXPECT_EQ(cache->find_inst_port(u1, "a"), u1->get_inst_port_by_index(0));

  UDM_INSTANCE* u2 = make_instance(top, "u2", leaf);
  leaf->increase_num_ports(1);
  UDM_PORT::allocate(leaf, "b", 1, nullptr);
  UDM_INST_PORT::allocate(u1, leaf->get_port(1), nullptr);
  EXPECT_EQ(cache->find_instance(top, "u2"), nullptr);
  EXPECT_EQ(cache->find_inst_port(u1, "b"), nullptr);
  n1->deallocate();
  EXPECT_EQ(cache->find_net(top, "n1"), nullptr);

  cache->clear();
  EXPECT_EQ(cache->find_instance(top, "u2"), u2);
  EXPECT_EQ(cache->find_inst_port(u1, "b"), u1->get_inst_port_by_index(1));
  EXPECT_EQ(cache->find_inst_port(u2, "b"), nullptr);  // u2 was given no pin for it
}

TEST(UdmHierarchy, ChangeMasterKeepsConnectionsByPortName) {
  UDM_DB db;
  UDM_MODULE* old_master = make_module(&db, "old", {"a", "b"});
  UDM_MODULE* new_master = make_module(&db, "new", {"b", "c", "a"});
  UDM_MODULE* top = make_module(&db, "top", {});
  UDM_NET* na = UDM_NET::allocate(top, "na");
  UDM_INSTANCE* u = make_instance(top, "u", old_master);
  u->get_inst_port_by_index(0)->connect(na);
  // Pins are matched by port name, so the net on pin a moves to index 2, where a sits in new.
  // new's extra port c gets a pin too, giving three pins.
  u->change_master(new_master);
  EXPECT_EQ(u->get_master(), new_master);
  EXPECT_EQ(u->get_inst_port_by_index(2)->get_net(), na);
  EXPECT_EQ(u->iter_inst_ports().size(), 3u);
  EXPECT_EQ(na->iter_inst_ports().size(), 1u);
  EXPECT_TRUE(old_master->iter_instances_of().empty());

  UDM_MODULE* lacking = make_module(&db, "lacking", {"b"});
  // lacking has no port a, so the change throws and u keeps its master and its connection.
  EXPECT_THROW(u->change_master(lacking), std::invalid_argument);
  EXPECT_EQ(u->get_master(), new_master);
  EXPECT_EQ(u->get_inst_port_by_index(2)->get_net(), na);
}

TEST(UdmHierarchy, UniquifyGivesEachInstanceOfThePathAMasterOfItsOwn) {
  DMS_DESIGN design;
  UDM_DB* db = design.get_udm_db();
  UDM_MODULE* leaf = make_module(db, "leaf", {"a"});
  UDM_MODULE* mid = make_module(db, "mid", {"a"});
  UDM_NET* inside = UDM_NET::allocate(mid, "inside");
  mid->get_port(0)->connect(inside);
  make_instance(mid, "l", leaf)->get_inst_port_by_index(0)->connect(inside);
  UDM_MODULE* top = make_module(db, "top", {});
  UDM_INSTANCE* m1 = make_instance(top, "m1", mid);
  make_instance(top, "m2", mid);
  db->set_top_module(top);

  UDM_KTOOLS_HIER tools(db);
  // The path goes from m1 down to l inside mid. m1 gets its own copy of mid, and l inside that
  // copy gets its own copy of leaf; the call returns the path's last instance, and an empty path
  // gives null.
  UDM_INSTANCE* last = tools.uniquify_instance({m1, child_named(mid, "l")});
  UDM_MODULE* copy = m1->get_master();
  EXPECT_STREQ(copy->name(), "mid_1");
  EXPECT_EQ(mid->iter_instances_of().size(), 1u);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->get_parent(), copy);
  EXPECT_STREQ(last->get_master()->name(), "leaf_1");  // l of the copy is leaf's second instance
  // The copy keeps net inside, tied both to its port and to the copied l's pin.
  UDM_NET* copied = copy->get_port(0)->get_net();
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(copied->name(), "inside");
  EXPECT_EQ(last->get_inst_port_by_index(0)->get_net(), copied);
  EXPECT_EQ(tools.uniquify_instance({}), nullptr);

  // Only the interface is cloned: one port, no contents, same database.
  UDM_MODULE* shell = UDM_KTOOLS_HIER::clone_module_interface(copy, "shell", nullptr);
  EXPECT_EQ(shell->get_num_ports(), 1u);
  EXPECT_TRUE(shell->is_empty());
  EXPECT_EQ(shell->get_db(), db);
}

TEST(UdmLibrary, RequestsMakeOnePrimitivePerShape) {
  DDM_LIBRARY_MANAGER library;
  // Builds a request from the keys the library reads: master, subtype and the input, second-input
  // and output counts.
  const auto request = [](const char* master, int subtype, int n1, int n2, int no) {
    DDM_LIBRARY_REQUEST made{{"GTN:LPRQ:master", std::string(master)},
                             {"GTN:LPRQ:sgate_subtype", subtype},
                             {"GTN:LPRQ:num_inputs", n1},
                             {"GTN:LPRQ:num_inputs2", n2},
                             {"GTN:LPRQ:num_outputs", no}};
    return made;
  };
  UDM_MODULE* comb3 = library.get_module(request("COMB", 0, 3, 0, 0));
  ASSERT_NE(comb3, nullptr);
  // An equal request returns the same module; a different input count returns another.
  EXPECT_EQ(library.get_module(request("COMB", 0, 3, 0, 0)), comb3);
  EXPECT_NE(library.get_module(request("COMB", 0, 2, 0, 0)), comb3);
  EXPECT_EQ(uutil_get_sgate_type(comb3), 1);
  // Three inputs plus one output: port 0 is the output o and port 3 is i2.
  EXPECT_EQ(comb3->get_num_ports(), 4u);
  EXPECT_STREQ(comb3->get_port(0)->name(), "o");
  EXPECT_TRUE(comb3->get_port(0)->is_output());
  EXPECT_STREQ(comb3->get_port(3)->name(), "i2");

  DDM_LIBRARY_REQUEST adder = request("OPER", 0, 4, 4, 5);
  adder["GTN:LPOP:is_signed"] = true;
  UDM_MODULE* add = library.get_module(adder);
  ASSERT_NE(add, nullptr);
  // The name joins master, subtype, the three counts and signedness. The port count as tested is 4
  // + 4 + 1 + 5 + 1 = 15, grouped in three buses.
  EXPECT_STREQ(add->name(), "OPER_0_4_4_5_signed");
  EXPECT_EQ(add->get_num_ports(), 4u + 4u + 1u + 5u + 1u);
  EXPECT_EQ(add->iter_port_buses().size(), 3u);
  EXPECT_STREQ(add->get_port(0)->name(), "a[3]");

  // An unknown master, a gate with no inputs, an unknown subtype and a count given as text each
  // give null rather than a module.
  EXPECT_EQ(library.get_module(request("NOPE", 0, 1, 0, 0)), nullptr);
  EXPECT_EQ(library.get_module(request("COMB", 0, 0, 0, 0)), nullptr);  // a gate needs inputs
  EXPECT_EQ(library.get_module(request("OPER", 99, 4, 4, 4)), nullptr);
  DDM_LIBRARY_REQUEST wrong = request("BUFFER", 4, 0, 0, 0);
  wrong["GTN:LPRQ:num_inputs"] = std::string("two");
  EXPECT_EQ(library.get_module(wrong), nullptr);
  // Type 1 is named COMB; an unknown type falls back to its number.
  EXPECT_EQ(uutil_get_string_type_name(1, 0), "COMB(0)");
  EXPECT_EQ(uutil_get_string_type_name(99, 2), "99(2)");
}

TEST(UdmUtil, SweepsFreeDanglingNetsAndUnloadedPrimitives) {
  DMS_DESIGN design;
  UDM_DB* db = design.get_udm_db();
  DDM_LIBRARY_MANAGER* library = dms_get_lib_manager(db);
  UDM_MODULE* inverter = library->get_module({{"GTN:LPRQ:master", std::string("COMB")},
                                               {"GTN:LPRQ:sgate_subtype", 3},
                                               {"GTN:LPRQ:num_inputs", 1},
                                               {"GTN:LPRQ:num_inputs2", 0},
                                               {"GTN:LPRQ:num_outputs", 0}});
  ASSERT_NE(inverter, nullptr);
  UDM_MODULE* top = make_module(db, "top", {"a"});
  UDM_NET* a = UDM_NET::allocate(top, "a");
  top->get_port(0)->connect(a);
  UDM_NET* mid = UDM_NET::allocate(top, "mid");
  UDM_NET* end = UDM_NET::allocate(top, "end");
  UDM_NET::allocate(top, "alone");
  UDM_INSTANCE* g1 = make_instance(top, "g1", inverter);
  // Pin 0 of an inverter is its output and pin 1 its input: a feeds g1, g1 feeds mid, mid feeds
  // g2, and g2 feeds end.
  g1->get_inst_port_by_index(1)->connect(a);
  g1->get_inst_port_by_index(0)->connect(mid);
  UDM_INSTANCE* g2 = make_instance(top, "g2", inverter);
  g2->get_inst_port_by_index(1)->connect(mid);
  g2->get_inst_port_by_index(0)->connect(end);

  uutil_sweep(design.get_udm_db_cache(), top, 0);
  EXPECT_EQ(top->iter_nets().size(), 2u);  // "alone" and "end" were dangling
  EXPECT_EQ(top->iter_instances().size(), 2u);
  // With 1, the sweep also removes both inverters, and with them net mid, leaving only a, which
  // the port holds; the cache was cleared along the way.
  uutil_sweep(design.get_udm_db_cache(), top, 1);
  EXPECT_TRUE(top->iter_instances().empty());
  ASSERT_EQ(top->iter_nets().size(), 1u);
  EXPECT_STREQ(top->iter_nets().front()->name(), "a");
  EXPECT_GT(design.get_udm_db_cache()->clear_count(), 0u);
}

TEST(UdmConstraints, StatementsKeepArgumentsInTheOrderAdded) {
  UDM_DB db;
  UDM_MODULE* top = make_module(&db, "top", {});
  // A statement created on db is listed by db.constraint_statements(); a null db gives no
  // statement.
  GTN_CONSTRAINT_STMT* statement = GTN_CONSTRAINT_STMT_MANAGER::get()->create(&db, "source_assignment", "a.v", 3);
  statement->set_flag(5);
  const UDM_RELATIVE_OBJECT* object =
      GTN_RELATIVE_OBJECT_MANAGER::get()->find_or_create_relative_object(&db, 0, top, "u1");
  // The same key returns the same relative object rather than a new one.
  EXPECT_EQ(GTN_RELATIVE_OBJECT_MANAGER::get()->find_or_create_relative_object(&db, 0, top, "u1"), object);
  UDM_CONSTRAINT_COLLECTION* collection = UDM_CONSTRAINT_COLLECTION::allocate();
  collection->add_relative_object(object);
  statement->add_constraint_arg(UDM_CONSTRAINT_ARG::allocate_string_arg("value", "on"));
  statement->add_constraint_arg(UDM_CONSTRAINT_ARG::allocate_collection_arg("-to", collection));
  ASSERT_EQ(db.constraint_statements().size(), 1u);
  // Arguments keep the order in which they were added.
  EXPECT_EQ(statement->arguments()[0]->get_name(), "value");
  EXPECT_EQ(statement->arguments()[1]->get_value_type(), UDM_CONSTRAINT_ARG::COLLECTION_VALUE);
  EXPECT_TRUE(dcl_has_wildcards("u*"));
  EXPECT_FALSE(dcl_has_wildcards("u1"));
  EXPECT_EQ(GTN_CONSTRAINT_STMT_MANAGER::get()->create(nullptr, "x", "", 0), nullptr);
}

TEST(UdmJson, TheDatabaseIsWrittenWithModulesLibraryAndConstraints) {
  DMS_DESIGN design;
  UDM_DB* db = design.get_udm_db();
  UDM_MODULE* buffer = dms_get_lib_manager(db)->get_module({{"GTN:LPRQ:master", std::string("BUFFER")},
                                                            {"GTN:LPRQ:sgate_subtype", 4},
                                                            {"GTN:LPRQ:num_inputs", 0},
                                                            {"GTN:LPRQ:num_inputs2", 0},
                                                            {"GTN:LPRQ:num_outputs", 0}});
  UDM_MODULE* top = UDM_MODULE::allocate(db, "top", 2, 0, UDM_BOX(), nullptr, 0);
  UDM_PORT::allocate(top, "a", 0, nullptr)->set_input(true);
  UDM_PORT::allocate(top, "y", 1, nullptr)->set_output(true);
  db->set_top_module(top);
  UDM_STRING_TRAIT* trait = UDM_MODULE::find_or_create_string_trait(db, "GTN:APP:created_by", "", "", "", "");
  top->set_value(trait, "VV");
  top->set_property("GTN:APP:src_lineno", 7);
  UDM_NET* a = UDM_NET::allocate(top, "a");
  UDM_NET* y = UDM_NET::allocate(top, "y");
  top->get_port(0)->connect(a);
  top->get_port(1)->connect(y);
  UDM_INSTANCE* b1 = make_instance(top, "b1", buffer);
  b1->set_property("GTN:APP:is_inverted", false);
  b1->get_inst_port_by_index(0)->connect(y);
  b1->get_inst_port_by_index(1)->connect(a);
  GTN_CONSTRAINT_STMT_MANAGER::get()->create(db, "source_assignment", "", 0)->set_flag(5);

  std::ostringstream out;
  udm_write_json(*db, out);
  const nlohmann::json json = nlohmann::json::parse(out.str());
  // The library's buffer is listed under library, not modules, so modules holds only top.
  EXPECT_EQ(json["top"], "top");
  ASSERT_EQ(json["modules"].size(), 1u);
  const nlohmann::json& module = json["modules"][0];
  EXPECT_EQ(module["traits"]["GTN:APP:created_by"], "VV");
  EXPECT_EQ(module["properties"]["GTN:APP:src_lineno"], 7);
  EXPECT_EQ(module["ports"][1]["direction"], "output");
  EXPECT_EQ(module["ports"][1]["net"], "y");
  EXPECT_EQ(module["instances"][0]["master"], "BUFFER_4");
  EXPECT_EQ(module["instances"][0]["pins"]["i"], "a");
  EXPECT_EQ(module["instances"][0]["properties"]["GTN:APP:is_inverted"], false);
  // Net a lists its module port first, so b1's pin i is at index 1.
  EXPECT_EQ(module["nets"][0]["connections"][1]["instance"], "b1");
  EXPECT_EQ(module["nets"][0]["connections"][1]["port"], "i");
  ASSERT_EQ(json["library"].size(), 1u);
  EXPECT_EQ(json["library"][0]["name"], "BUFFER_4");
  EXPECT_EQ(json["constraints"][0]["flags"][0], 5);
}

TEST(UdmDesign, TraitNamesAndTheModeFlag) {
  EXPECT_EQ(DCL_TRAIT_NAME(8, "kis", "x").get_full_name_str(), "KIS:FLOW:x");
  EXPECT_FALSE(DCL_STATE_MANAGER::is_dni_mode());
  // The mode flag is global and is set back to false so later tests see the default.
  DCL_STATE_MANAGER::set_dni_mode(true);
  EXPECT_TRUE(DCL_STATE_MANAGER::is_dni_mode());
  DCL_STATE_MANAGER::set_dni_mode(false);
  DMS_DESIGN closed;
  closed.close();
  // A closed design and a default handle report no open database.
  EXPECT_FALSE(DMS_DESIGN_HANDLE(&closed).is_db_open());
  EXPECT_FALSE(DMS_DESIGN_HANDLE(&closed).udm_db_available());
  EXPECT_FALSE(DMS_DESIGN_HANDLE().is_db_open());
  // A design made with false has an open database but no UDM database.
  DMS_DESIGN without(false);
  EXPECT_TRUE(DMS_DESIGN_HANDLE(&without).is_db_open());
  EXPECT_FALSE(DMS_DESIGN_HANDLE(&without).udm_db_available());
}

}  // namespace
