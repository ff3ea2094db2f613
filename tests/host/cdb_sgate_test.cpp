// The host gate-netlist library: terms and their fan-outs, the term slots of
// nodes, components, operators and RAMs, netlists, deep copies of
// hierarchies, the JSON writer, and the recording elaboration context.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/algs/algs_ram_optimization.h"
#include "host/basex/basex_elaborate_record.h"
#include "host/cdb/cdb_sgate_component.h"
#include "host/cdb/cdb_sgate_json.h"
#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_state_machine.h"
#include "host/cdb/nl_clone_info.h"
#include "host/cdb/sutil_netlist_clone.h"
#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_base.h"
#include "host/msg/msg_call_log.h"
#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_report.h"

using nlohmann::json;

namespace {

// The node takes the new term and appends it to its inputs, so on a fresh node the first call
// fills position 0 and the second position 1; tests never delete these terms, which go with their
// node.
CDB_SGATE_ITERM* add_input(CDB_SGATE_NODE* node) {
  auto* term = new CDB_SGATE_ITERM(node);
  node->insert_unordered_fanin_term(term);
  return term;
}

// Follows first and next along the driver's fan-out list, so the vector shows the list's own
// order.
std::vector<CDB_SGATE_ITERM*> fanouts(const CDB_SGATE_OTERM* term) {
  std::vector<CDB_SGATE_ITERM*> out;
  for (CDB_SGATE_ITERM* at = term->get_first_fanout(); at; at = term->get_next_fanout(at)) out.push_back(at);
  return out;
}

TEST(CdbTerms, FanoutsKeepTheirOrderAndLeaveWithTheirNodes) {
  CDB_SGATE_COMB driver(CDB_COMB_AND, true);
  auto load = std::make_unique<CDB_SGATE_COMB>(CDB_COMB_OR, true);
  CDB_SGATE_OTERM* out = driver.get_preferred_oterm();
  std::vector<CDB_SGATE_ITERM*> hung;
  for (int i = 0; i < 4; ++i) {
    hung.push_back(add_input(load.get()));
    out->insert_fanout(hung.back());
  }
  EXPECT_EQ(fanouts(out), hung);
  EXPECT_EQ(out->get_fanout_count(), 4u);
  // Leaving from the middle must close the gap, keeping the first, third and fourth loads in their
  // order, and mark the term unconnected.
  hung[1]->disconnect();
  EXPECT_EQ(fanouts(out), (std::vector<CDB_SGATE_ITERM*>{hung[0], hung[2], hung[3]}));
  EXPECT_FALSE(hung[1]->is_connected());
  load.reset();  // its input terms leave the driver
  EXPECT_EQ(out->get_first_fanout(), nullptr);
}

TEST(CdbTerms, ADriverDeletedFirstLeavesItsFanoutsUnconnected) {
  auto driver = std::make_unique<CDB_SGATE_BUFFER>(CDB_BUFFER_PLAIN, true);
  CDB_SGATE_COMB load(CDB_COMB_XOR, true);
  CDB_SGATE_ITERM* in = add_input(&load);
  driver->get_preferred_oterm()->insert_fanout(in);
  // While the driver lives the input names its output as driver; destroying the driver must clear
  // that, leaving the term free rather than pointing at a deleted output.
  EXPECT_EQ(in->get_driver(), driver->get_preferred_oterm());
  driver.reset();
  EXPECT_EQ(in->get_driver(), nullptr);
  EXPECT_FALSE(in->is_connected());
}

// A driver with many loads goes in one pass; every load is free to hang on
// another driver afterwards, whichever of them was hung first or last.
TEST(CdbTerms, ADriverWithManyLoadsDeletedFreesEveryLoad) {
  for (const int loads : {2, 3, 1000}) {
    auto driver = std::make_unique<CDB_SGATE_COMB>(CDB_COMB_AND, true);
    CDB_SGATE_COMB load(CDB_COMB_OR, true);
    std::vector<CDB_SGATE_ITERM*> hung;
    for (int i = 0; i < loads; ++i) {
      hung.push_back(add_input(&load));
      driver->get_preferred_oterm()->insert_fanout(hung.back());
    }
    driver.reset();
    // insert_fanout throws on a term still connected, as the ties test shows, so hanging each load
    // on a second driver checks the freeing again, and the list order checks the hanging order is
    // kept.
    CDB_SGATE_BUFFER other(CDB_BUFFER_PLAIN, true);
    for (CDB_SGATE_ITERM* in : hung) {
      EXPECT_FALSE(in->is_connected()) << loads;
      other.get_preferred_oterm()->insert_fanout(in);
    }
    EXPECT_EQ(fanouts(other.get_preferred_oterm()), hung) << loads;
  }
}

TEST(CdbTerms, TiesAreConnectionsWithoutADriverAndConnectedTermsAreRefused) {
  CDB_SGATE_COMB driver(CDB_COMB_AND, true);
  CDB_SGATE_COMB load(CDB_COMB_AND, true);
  CDB_SGATE_ITERM* tied = add_input(&load);
  // A tie marks the term connected yet gives it no driver, and insert_fanout refuses it; a term
  // that already has a driver refuses both a tie and a second driver, each with
  // MSG_INTERNAL_ERROR_EXCEPTION.
  tied->set_vcc();
  EXPECT_TRUE(tied->is_connected());
  EXPECT_TRUE(tied->is_vcc());
  EXPECT_EQ(tied->get_driver(), nullptr);
  EXPECT_THROW(driver.get_preferred_oterm()->insert_fanout(tied), MSG_INTERNAL_ERROR_EXCEPTION);
  CDB_SGATE_ITERM* driven = add_input(&load);
  driver.get_preferred_oterm()->insert_fanout(driven);
  EXPECT_THROW(driven->set_gnd(), MSG_INTERNAL_ERROR_EXCEPTION);
  EXPECT_THROW(driver.get_preferred_oterm()->insert_fanout(driven), MSG_INTERNAL_ERROR_EXCEPTION);
}

TEST(CdbTerms, ConstantFanoutsFollowTheDriversInversion) {
  CDB_SGATE_COMB nand(CDB_COMB_AND, true);
  // With the output inverted, setting every fan-out constant true ties each load to gnd, and the
  // tied loads leave the list empty.
  nand.get_preferred_oterm()->invert();
  CDB_SGATE_COMB load(CDB_COMB_OR, true);
  CDB_SGATE_ITERM* a = add_input(&load);
  CDB_SGATE_ITERM* b = add_input(&load);
  nand.get_preferred_oterm()->insert_fanout(a);
  nand.get_preferred_oterm()->insert_fanout(b);
  nand.get_preferred_oterm()->set_all_fanouts_constant(true);
  EXPECT_TRUE(a->is_gnd() && b->is_gnd());
  EXPECT_EQ(nand.get_preferred_oterm()->get_first_fanout(), nullptr);
}

TEST(CdbNodes, InputsAndOutputsKeepTheirPositionsWhateverTheOrderTheyComeIn) {
  // Operator terms are made on demand by port and bit; asking again must return the same term,
  // with its port and bit recorded on it.
  CDB_SGATE_OPERATOR adder(CDB_OPER_ADDITION);
  std::vector<CDB_SGATE_ITERM*> a;
  std::vector<CDB_SGATE_OTERM*> o;
  for (unsigned bit = 0; bit < 9; ++bit) {
    a.push_back(adder.get_iterm(CDB_OPER_PORT_A, bit));
    o.push_back(adder.get_oterm(CDB_OPER_PORT_RESULT, bit));
  }
  // Only port A's nine bits and the result's nine bits were asked for, so input positions 0 to 8
  // are A's bits and output positions 0 to 8 the result's, as the loop checks.
  ASSERT_EQ(adder.get_input_count(), 9u);
  ASSERT_EQ(adder.get_output_count(), 9u);
  for (unsigned bit = 0; bit < 9; ++bit) {
    EXPECT_EQ(adder.get_iterm(CDB_OPER_PORT_A, bit), a[bit]);
    EXPECT_EQ(adder.get_oterm(CDB_OPER_PORT_RESULT, bit), o[bit]);
    EXPECT_EQ(adder.get_input_term(bit), a[bit]);
    EXPECT_EQ(adder.get_output_term(bit), o[bit]);
    EXPECT_EQ(a[bit]->get_port_type(), CDB_OPER_PORT_A);
    EXPECT_EQ(a[bit]->get_port_index(), bit);
  }
  // Asking a port for a term of the wrong direction, or a port the operator lacks, gives null
  // rather than a new term.
  EXPECT_EQ(adder.get_oterm(CDB_OPER_PORT_A, 0), nullptr);  // an input pin has no output terms
  EXPECT_EQ(adder.get_iterm(CDB_OPER_PORT_AMOUNT, 0), nullptr);  // an adder has no shift amount
  EXPECT_NE(adder.get_port(CDB_OPER_PORT_CARRY_IN), nullptr);
  EXPECT_EQ(CDB_SGATE_OPERATOR(CDB_OPER_DECODER).get_port(CDB_OPER_PORT_B), nullptr);
}

// Terms set at positions in any order, across the growth of the node's
// slots: each stays where it was put, and every position never given a term
// answers none.
TEST(CdbNodes, TermsSetOutOfOrderStayAtTheirPositionsAndGapsStayEmpty) {
  // Inputs go to 5, 0, 17, 2, 33, 9, 39, 1 and outputs to 39 minus each, so 34, 39, 22 and so on;
  // the highest position, 39, makes both counts 40.
  CDB_SGATE_COMB node(CDB_COMB_AND, false);
  std::vector<CDB_SGATE_ITERM*> inputs(40, nullptr);
  std::vector<CDB_SGATE_OTERM*> outputs(40, nullptr);
  for (const unsigned position : {5u, 0u, 17u, 2u, 33u, 9u, 39u, 1u}) {
    inputs[position] = new CDB_SGATE_ITERM(&node);
    node.set_input_term(inputs[position], position);
    outputs[39 - position] = new CDB_SGATE_OTERM(&node);
    node.set_output_term(outputs[39 - position], 39 - position);
  }
  ASSERT_EQ(node.get_input_count(), 40u);
  ASSERT_EQ(node.get_output_count(), 40u);
  for (unsigned position = 0; position < 40; ++position) {
    EXPECT_EQ(node.get_input_term(position), inputs[position]) << position;
    EXPECT_EQ(node.get_output_term(position), outputs[position]) << position;
  }
  // Of the 40 input slots only the eight given terms count as fan-in; the other 32 positions
  // answer null.
  EXPECT_EQ(node.get_number_of_fanin(), 8u);
}

TEST(CdbNodes, FixedPinsHaveTheirSlotsAndATakenSlotIsRefused) {
  struct CASE {
    CDB_SGATE_NODE* node;
    std::vector<std::pair<unsigned, int>> pins;
  };
  CDB_SGATE_DFF dff(true);
  CDB_SGATE_MUX mux;
  CDB_SGATE_LATCH latch;
  CDB_SGATE_IO_BUF tri(CDB_IO_BUF_TRI);
  CDB_SGATE_COMB comb(CDB_COMB_AND, true);
  // Each pair is a pin type and the input position the node keeps for it, -1 where the node has no
  // such pin; every node keeps DB_OUT at output position 0.
  const CASE cases[] = {
      {&dff, {{DB_DATAIN, 0}, {DB_CLK, 1}, {DB_ACLR, 2}, {DB_APRE, 3}, {DB_OE, -1}}},
      {&mux, {{DB_DATAA, 0}, {DB_DATAB, 1}, {DB_SELECT, 2}, {DB_DATAIN, -1}}},
      {&latch, {{DB_DATAIN, 0}, {DB_LATCH_ENABLE, 1}, {DB_APRE, 2}, {DB_ACLR, 3}}},
      {&tri, {{DB_DATAIN, 0}, {DB_OE, 1}}},
      {&comb, {{DB_DATAIN, -1}}},
  };
  for (const CASE& c : cases) {
    for (auto [type, position] : c.pins)
      EXPECT_EQ(c.node->get_input_port_number(type), position) << c.node->get_string_type_name() << " " << type;
    EXPECT_EQ(c.node->get_output_port_number(DB_OUT), 0);
  }
  // Setting only the clock at its fixed position 1 makes two input slots with position 0 empty,
  // and the clock is then the node's single input term.
  auto* clock = new CDB_SGATE_ITERM(&dff);
  dff.set_input_term(clock, 1);
  EXPECT_EQ(dff.get_input_count(), 2u);
  EXPECT_EQ(dff.get_input_term(0), nullptr);
  EXPECT_EQ(dff.get_single_iterm(), clock);
  auto* second = new CDB_SGATE_ITERM(&dff);
  // The slot is taken, so the second term is refused and stays with the test, which deletes it.
  EXPECT_THROW(dff.set_input_term(second, 1), MSG_INTERNAL_ERROR_EXCEPTION);
  delete second;
}

TEST(CdbNodes, PortNodesHaveTheirOutputOnlyWhenTheyDriveInside) {
  // Input and bidirectional port nodes drive into the netlist and have one output; an output port
  // node has none.
  EXPECT_EQ(CDB_SGATE_IO(CDB_IO_INPUT).get_output_count(), 1u);
  EXPECT_EQ(CDB_SGATE_IO(CDB_IO_BIDIR).get_output_count(), 1u);
  EXPECT_EQ(CDB_SGATE_IO(CDB_IO_OUTPUT).get_output_count(), 0u);
}

TEST(CdbComponent, KnownPortsAreDeclaredOnceAndAnsweredAgain) {
  CDB_SGATE_COMPONENT component(true);
  CDB_SGATE_ITERM* in = nullptr;
  CDB_SGATE_OTERM* out = nullptr;
  // The last argument allows creating: a first call with it makes the term, a later one returns
  // it, and without it an unknown name answers false.
  ASSERT_TRUE(component.retrieve_known_port("a", CDB_SGATE_COMPONENT::PORT_INPUT, &in, &out, true));
  EXPECT_NE(in, nullptr);
  EXPECT_EQ(out, nullptr);
  CDB_SGATE_ITERM* again = nullptr;
  component.retrieve_known_port("a", CDB_SGATE_COMPONENT::PORT_INPUT, &again, nullptr, true);
  EXPECT_EQ(again, in);
  component.retrieve_known_port("y", CDB_SGATE_COMPONENT::PORT_OUTPUT, nullptr, &out, true);
  EXPECT_NE(out, nullptr);
  EXPECT_FALSE(component.retrieve_known_port("z", CDB_SGATE_COMPONENT::PORT_INPUT, nullptr, nullptr, false));
  // Asking an input for its output widens it.
  CDB_SGATE_OTERM* widened = nullptr;
  // The same input term comes back with a new output term, the port becomes bidirectional, and no
  // third entry is made.
  component.retrieve_known_port("a", CDB_SGATE_COMPONENT::PORT_OUTPUT, &again, &widened, true);
  EXPECT_EQ(again, in);
  EXPECT_NE(widened, nullptr);
  const auto& ports = component.get_port_entries();
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0].name, "a");
  EXPECT_EQ(ports[0].direction, CDB_SGATE_COMPONENT::PORT_BIDIR);
  EXPECT_EQ(ports[1].name, "y");
}

TEST(CdbComponent, PortsMadeOnDemandHaveBothTermsPerBit) {
  CDB_SGATE_COMPONENT component(false);
  CDB_SGATE_ITERM* in0 = nullptr;
  CDB_SGATE_OTERM* out0 = nullptr;
  CDB_SGATE_ITERM* in1 = nullptr;
  CDB_SGATE_OTERM* out1 = nullptr;
  // A port made on demand is keyed by name and bit and gets an input and an output term per bit; a
  // port given by position is recorded with that position.
  component.retrieve_unknown_port("d", 0, &in0, &out0, true);
  component.retrieve_unknown_port("d", 1, &in1, &out1, true);
  EXPECT_TRUE(in0 && out0 && in1 && out1);
  EXPECT_NE(in0, in1);
  CDB_SGATE_ITERM* again = nullptr;
  component.retrieve_unknown_port("d", 1, &again, nullptr, true);
  EXPECT_EQ(again, in1);
  CDB_SGATE_ITERM* positional = nullptr;
  CDB_SGATE_OTERM* positional_out = nullptr;
  component.retrieve_nameless_port(2, 0, &positional, &positional_out, true);
  EXPECT_TRUE(positional && positional_out);
  EXPECT_EQ(component.get_port_entries().back().position, 2);
}

TEST(CdbComponent, ParametersAreReplacedInTheirPlace) {
  CDB_SGATE_COMPONENT component(true);
  // Setting W again replaces its value where it stands, so the list stays at two, the positional
  // entry keeping position 1; an unknown name answers null.
  component.set_parameter("W", "8", 491);
  component.set_parameter_at_pos(1, "x", 507);
  component.set_parameter("W", "16", 491);
  ASSERT_EQ(component.get_parameters().size(), 2u);
  EXPECT_STREQ(component.get_parameter_value("W"), "16");
  EXPECT_EQ(component.get_parameters()[1].position, 1);
  EXPECT_EQ(component.get_parameter_value("missing"), nullptr);
  // A copy replaces its parameters in their place too.
  const std::unique_ptr<CDB_SGATE_COMPONENT> copy(static_cast<CDB_SGATE_COMPONENT*>(component.clone_shell()));
  // The copy's own replacements keep its list at two and leave the original's W at 16.
  copy->set_parameter("W", "4", 491);
  copy->set_parameter_at_pos(1, "y", 507);
  ASSERT_EQ(copy->get_parameters().size(), 2u);
  EXPECT_STREQ(copy->get_parameter_value("W"), "4");
  EXPECT_EQ(copy->get_parameters()[1].value, "y");
  EXPECT_STREQ(component.get_parameter_value("W"), "16");
}

// Small components are searched in order, large ones through an index: the
// same ports are found both ways, each kind apart from the others (a known
// port "d[1]" is not the port made on demand for bit 1 of "d"), in the
// component and in its copy.
TEST(CdbComponent, PortsAndParametersOfManyAreFoundAsOfFew) {
  for (const int count : {3, 32, 33, 200}) {
    SCOPED_TRACE(count);
    CDB_SGATE_COMPONENT component(true);
    std::vector<CDB_SGATE_ITERM*> known, unknown, nameless;
    // Each k makes three ports, a known "d[k]", bit k of the on-demand "d" and position k % 4, bit
    // k / 4 of the nameless kind, plus one named and one positional parameter; for k = 5 the
    // nameless port is position 1, bit 1, giving 3 * count entries and 2 * count parameters.
    for (int k = 0; k < count; ++k) {
      const std::string name = "d[" + std::to_string(k) + "]";
      CDB_SGATE_ITERM* term = nullptr;
      ASSERT_TRUE(component.retrieve_known_port(name.c_str(), CDB_SGATE_COMPONENT::PORT_INPUT, &term, nullptr, true));
      known.push_back(term);
      ASSERT_TRUE(component.retrieve_unknown_port("d", unsigned(k), &term, nullptr, true));
      unknown.push_back(term);
      ASSERT_TRUE(component.retrieve_nameless_port(k % 4, unsigned(k / 4), &term, nullptr, true));
      nameless.push_back(term);
      component.set_parameter(("P" + std::to_string(k)).c_str(), "0", 491);
      component.set_parameter_at_pos(k, "1", 491);
    }
    ASSERT_EQ(component.get_port_entries().size(), size_t(3 * count));
    // The copy is made before the named parameters are rewritten, so it keeps P0 at 0 while the
    // original takes the new values.
    const std::unique_ptr<CDB_SGATE_COMPONENT> copy(static_cast<CDB_SGATE_COMPONENT*>(component.clone_shell()));
    for (int k = 0; k < count; ++k) {
      const std::string name = "d[" + std::to_string(k) + "]";
      CDB_SGATE_ITERM* term = nullptr;
      component.retrieve_known_port(name.c_str(), CDB_SGATE_COMPONENT::PORT_INPUT, &term, nullptr, false);
      EXPECT_EQ(term, known[size_t(k)]) << k;
      component.retrieve_unknown_port("d", unsigned(k), &term, nullptr, false);
      EXPECT_EQ(term, unknown[size_t(k)]) << k;
      component.retrieve_nameless_port(k % 4, unsigned(k / 4), &term, nullptr, false);
      EXPECT_EQ(term, nameless[size_t(k)]) << k;
      EXPECT_TRUE(copy->retrieve_unknown_port("d", unsigned(k), nullptr, nullptr, false)) << k;
      component.set_parameter(("P" + std::to_string(k)).c_str(), std::to_string(k).c_str(), 491);
    }
    EXPECT_EQ(component.get_port_entries().size(), size_t(3 * count));
    // Only names with an index exist, nameless positions run 0 to 3, and "e" was never made, so
    // all three lookups without creation fail.
    EXPECT_FALSE(component.retrieve_known_port("d", CDB_SGATE_COMPONENT::PORT_INPUT, nullptr, nullptr, false));
    EXPECT_FALSE(component.retrieve_unknown_port("e", 0, nullptr, nullptr, false));
    EXPECT_FALSE(copy->retrieve_nameless_port(4, 0, nullptr, nullptr, false));
    ASSERT_EQ(component.get_parameters().size(), size_t(2 * count));
    EXPECT_STREQ(component.get_parameter_value(("P" + std::to_string(count - 1)).c_str()),
                 std::to_string(count - 1).c_str());
    // Named and positional parameters alternate as k runs, so entry 1 is the positional one made
    // for k = 0.
    EXPECT_EQ(component.get_parameters()[1].position, 0);
    EXPECT_STREQ(copy->get_parameter_value("P0"), "0");
  }
}

TEST(CdbRam, TermsByPinTypeAndBitWithinThePinsWidth) {
  CDB_SGATE_SYNCHRONOUS_RAM ram(4, 4, 8, 8, 0, 0, 0, 0, 2, 0);
  // A pin answers its bits within its width and null past it: port A's write address has bits 0 to
  // 3, so bit 4 gives none, and port B has no byte enable.
  EXPECT_NE(ram.get_iterm_by_type(DB_RAM_WADDR_A, 3), nullptr);
  EXPECT_EQ(ram.get_iterm_by_type(DB_RAM_WADDR_A, 4), nullptr);
  EXPECT_NE(ram.get_iterm_by_type(DB_RAM_BE_A, 1), nullptr);
  EXPECT_EQ(ram.get_iterm_by_type(DB_RAM_BE_B, 0), nullptr);
  // A term is made once per pin and bit; the second request returns it, marked with its pin type.
  CDB_SGATE_ITERM* we = ram.get_iterm_by_type(DB_RAM_WE_A, 0);
  EXPECT_EQ(ram.get_iterm_by_type(DB_RAM_WE_A, 0), we);
  EXPECT_EQ(we->get_port_type(), DB_RAM_WE_A);
  CDB_SGATE_OTERM* q7 = ram.get_oterm_by_type(DB_OUT, 7);
  ASSERT_NE(q7, nullptr);
  EXPECT_EQ(q7->get_port_index(), 7u);
  EXPECT_EQ(ram.get_oterm_by_type(DB_RAM_DATAOUT_B, 0), nullptr);
}

// A RAM has a slot for every bit of every pin from the start, its clears
// and second clocks too, so its term counts are its geometry, in a copy too.
TEST(CdbRam, TermCountsFollowTheWidthsWhateverTermsExist) {
  CDB_SGATE_SYNCHRONOUS_RAM ram(4, 4, 8, 8, 0, 0, 0, 0, 2, 0);
  // write enable, byte enables, data, both addresses and the clock of port A;
  // the one-bit pins of port B; eight clears and second clocks.
  EXPECT_EQ(ram.get_input_count(), 1u + 2 + 8 + 4 + 4 + 1 + 2 + 8);
  EXPECT_EQ(ram.get_output_count(), 8u);
  // Slots exist for all 30 positions before any term does, so position 0 is empty; making the
  // clear term fills a slot and leaves the count at 30, and a copy has the same counts.
  EXPECT_EQ(ram.get_input_term(0), nullptr);
  CDB_SGATE_ITERM* clear = ram.get_iterm_by_type(DB_RAM_CLR1_B, 0);
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(ram.get_input_count(), 30u);
  std::unique_ptr<CDB_SGATE_NODE> copy(ram.clone_shell());
  EXPECT_EQ(copy->get_input_count(), 30u);
  EXPECT_EQ(copy->get_output_count(), 8u);
}

// The stand-in of the host's RAM optimisation changes nothing; it notes each
// run with the RAM nodes it saw.
TEST(AlgsRamOptimization, ARunIsNotedWithTheRamsItSaw) {
  CDB_SGATE_NETLIST netlist;
  netlist.add_node(new CDB_SGATE_SYNCHRONOUS_RAM(4, 4, 8, 8, 0, 0, 0, 0, 0, 0), true);
  netlist.add_node(new CDB_SGATE_DFF(true), true);
  // The call log is switched on and cleared before the runs and off and cleared after, so only
  // these runs are noted and later tests start from an empty log.
  MSG_CALL_LOG::enable(true);
  MSG_CALL_LOG::clear();
  ALGS_RAM_OPT_SET_WRITE_ENABLE optimisation;
  // A null netlist is refused with false; a real run sees the one RAM among two nodes and leaves
  // both in place.
  EXPECT_FALSE(optimisation.run(nullptr));
  EXPECT_TRUE(optimisation.run(&netlist));
  EXPECT_EQ(optimisation.rams_seen(), 1u);
  EXPECT_EQ(netlist.get_node_count(), 2u);
  EXPECT_EQ(MSG_CALL_LOG::calls(), std::vector<std::string>{"ALGS_RAM_OPT_SET_WRITE_ENABLE::run 1 RAM nodes"});
  MSG_CALL_LOG::enable(false);
  MSG_CALL_LOG::clear();
}

TEST(CdbNetlist, DeletedNodesLeaveTheWalk) {
  CDB_SGATE_NETLIST netlist;
  auto* a = new CDB_SGATE_COMB(CDB_COMB_AND, true);
  auto* b = new CDB_SGATE_COMB(CDB_COMB_OR, true);
  auto* c = new CDB_SGATE_DFF(true);
  netlist.add_node(a, true);
  netlist.add_node(b, true);
  netlist.add_node(c, true);
  // Adding a node already in the netlist throws.
  EXPECT_THROW(netlist.add_node(b, true), MSG_INTERNAL_ERROR_EXCEPTION);
  b->get_preferred_oterm()->insert_fanout(add_input(a));
  // b drives an input of a; deleting b must take it out of the walk, keep a and c in their order
  // and leave a's input unconnected.
  netlist.delete_node(b);
  std::vector<CDB_SGATE_NODE*> left;
  for (CDB_SGATE_NODE* node : netlist.nodes()) left.push_back(node);
  EXPECT_EQ(left, (std::vector<CDB_SGATE_NODE*>{a, c}));
  EXPECT_EQ(netlist.get_node_count(), 2u);
  EXPECT_FALSE(a->get_input_term(0)->is_connected());
}

// A hierarchy with a node of most kinds, connections, ties, names,
// parameters and a state machine.
std::unique_ptr<CDB_SGATE_HIERARCHY> sample_hierarchy() {
  auto hierarchy = std::make_unique<CDB_SGATE_HIERARCHY>();
  HDB_INSTANCE_NAME top(nullptr, "top");
  HDB_INSTANCE_NAME u1(&top, "u1");
  hierarchy->set_instance_name(&u1);
  auto* netlist = new CDB_SGATE_NETLIST();
  auto* in = new CDB_SGATE_IO(CDB_IO_INPUT);
  in->set_string_name("a");
  in->set_global_net_port(true);
  in->set_default_value(CDB_SGATE_IO::DEFAULT_VCC);
  auto* gate = new CDB_SGATE_COMB(CDB_COMB_XOR, true);
  gate->set_string_name("g");
  gate->get_preferred_oterm()->invert();
  gate->get_preferred_oterm()->set_string_name("n");
  gate->set_node_flag(CDB_SGATE_NODE::FLAG_INDEXED_EXPRESSION);
  // The input port drives the gate's input 0, input 1 is tied to vcc, and the gate's inverted
  // output n drives the component's pin i.
  in->get_preferred_oterm()->insert_fanout(add_input(gate));
  add_input(gate)->set_vcc();
  auto* component = new CDB_SGATE_COMPONENT(true);
  component->set_string_name("u");
  component->set_library_name("lib");
  component->set_parameter("W", "4", 491);
  CDB_SGATE_ITERM* pin = nullptr;
  component->retrieve_known_port("i", CDB_SGATE_COMPONENT::PORT_INPUT, &pin, nullptr, true);
  gate->get_preferred_oterm()->insert_fanout(pin);
  auto* machine = new CDB_STATE_MACHINE();
  machine->set_string_name("fsm");
  machine->set_num_states(1);
  auto* state = new CDB_SGATE_STATE(machine, {1, 0}, true);
  state->set_string_name("s0");
  state->set_machine_name("IDLE");
  machine->set_states({state});
  machine->set_reset_state(state);
  // The input port's output also clocks the machine and drives bit 1 of the adder's port A.
  machine->set_clk(in->get_preferred_oterm(), false);
  auto* adder = new CDB_SGATE_OPERATOR(CDB_OPER_ADDITION);
  // Style 2 is written out as "dsp", as the clone test checks.
  adder->set_mult_style(2);
  adder->set_signed(true);
  in->get_preferred_oterm()->insert_fanout(adder->get_iterm(CDB_OPER_PORT_A, 1));
  // Nodes go in as in, gate, component, state, adder, so the JSON tests find them at indexes 0 to
  // 4.
  for (CDB_SGATE_NODE* node : std::vector<CDB_SGATE_NODE*>{in, gate, component, state, adder}) netlist->add_node(node, true);
  hierarchy->set_netlist(netlist);
  hierarchy->get_machines()->push_back(machine);
  return hierarchy;
}

TEST(CdbHierarchy, ACloneIsADeepCopyOfNodesTermsNamesAndMachines) {
  const std::unique_ptr<CDB_SGATE_HIERARCHY> original = sample_hierarchy();
  const json before = cdb_sgate_hierarchy_to_json(*original);
  // The copy must write the same JSON as the original, node for node.
  std::unique_ptr<CDB_SGATE_HIERARCHY> copy(original->clone());
  EXPECT_EQ(cdb_sgate_hierarchy_to_json(*copy), before);
  // The settings a node packs together stay apart.
  const json& nodes = before["nodes"];
  EXPECT_EQ(nodes[0]["default"], "vcc");
  EXPECT_EQ(nodes[0]["global_net"], true);
  EXPECT_EQ(nodes[1]["indexed_expression"], true);
  EXPECT_EQ(nodes[4]["signed"], true);
  EXPECT_EQ(nodes[4]["mult_style"], "dsp");

  // Nothing is shared: the copy's state points at the copy's machine, and
  // changing the copy leaves the original as it was.
  CDB_STATE_MACHINE* machine = copy->get_machines()->at(0);
  EXPECT_NE(machine, original->get_machines()->at(0));
  EXPECT_EQ(machine->get_states().at(0)->get_machine(), machine);
  // Renaming every copied node and then destroying the copy lets the check below catch any name or
  // node the two share.
  for (CDB_SGATE_NODE* node : copy->get_netlist()->nodes()) node->set_string_name("renamed");
  copy.reset();
  EXPECT_EQ(cdb_sgate_hierarchy_to_json(*original), before);
}

TEST(CdbHierarchy, JsonNamesKindsDriversConstantsAndInversions) {
  const json out = cdb_sgate_hierarchy_to_json(*sample_hierarchy());
  EXPECT_EQ(out["instance"], "top|u1");
  const json& gate = out["nodes"][1];
  EXPECT_EQ(gate["kind"], "comb");
  EXPECT_EQ(gate["sub_kind"], "xor");
  // A driver is named by node index and output position: the gate's input 0 is driven by output 0
  // of node 0, the input port; the tied input has a constant and a null driver.
  EXPECT_EQ(gate["inputs"][0]["driver"], (json{{"node", 0}, {"output", 0}}));
  EXPECT_EQ(gate["inputs"][1]["constant"], "vcc");
  EXPECT_TRUE(gate["inputs"][1]["driver"].is_null());
  EXPECT_EQ(gate["outputs"][0]["name"], "n");
  EXPECT_EQ(gate["outputs"][0]["inverted"], true);
  EXPECT_EQ(gate["outputs"][0]["fanouts"], 1);
  const json& component = out["nodes"][2];
  EXPECT_EQ(component["parameters"][0], (json{{"name", "W"}, {"value", "4"}, {"type", 491}}));
  EXPECT_EQ(component["ports"][0]["name"], "i");
  EXPECT_EQ(component["ports"][0]["direction"], "input");
  EXPECT_EQ(out["nodes"][3]["state_name"], "IDLE");
  EXPECT_EQ(out["nodes"][4]["signed"], true);
  EXPECT_EQ(out["nodes"][4]["inputs"][0]["bit"], 1);
  // The machine names its states by node index, 3 for the state node, and its clock in the same
  // driver form.
  EXPECT_EQ(out["state_machines"][0]["states"], json::array({3}));
  EXPECT_EQ(out["state_machines"][0]["clock"]["driver"]["node"], 0);
}

// A driver among many outputs of its node is named by its own position.
TEST(CdbHierarchy, JsonDriversOfAWideNodeNameTheirOutputPositions) {
  CDB_SGATE_HIERARCHY hierarchy;
  auto* netlist = new CDB_SGATE_NETLIST();
  auto* wide = new CDB_SGATE_COMB(CDB_COMB_AND, false);
  std::vector<CDB_SGATE_NODE*> nodes{wide};
  // Twenty output terms are appended in order, so each one's position is its index k; loads hang
  // on 13, 0, 19 and 7 and follow the wide node, so nodes 1 to 4 must name those outputs in that
  // order.
  for (unsigned k = 0; k < 20; ++k) wide->insert_unordered_fanout_term(new CDB_SGATE_OTERM(wide));
  for (const unsigned k : {13u, 0u, 19u, 7u}) {
    auto* load = new CDB_SGATE_BUFFER(CDB_BUFFER_PLAIN, true);
    wide->get_output_term(k)->insert_fanout(add_input(load));
    nodes.push_back(load);
  }
  for (CDB_SGATE_NODE* node : nodes) netlist->add_node(node, true);
  hierarchy.set_netlist(netlist);
  const json out = cdb_sgate_hierarchy_to_json(hierarchy);
  std::vector<int> named;
  for (size_t n = 1; n < out["nodes"].size(); ++n) named.push_back(out["nodes"][n]["inputs"][0]["driver"]["output"]);
  EXPECT_EQ(named, (std::vector<int>{13, 0, 19, 7}));
}

// Each clone handed over stands for the instance of the context it goes to.
TEST(CdbHierarchy, ClonesGoToContextsAsCopiesAndOnceAsTheStoredClone) {
  const HDB_INSTANCE_NAME top(nullptr, "top"), u1(&top, "u1"), u2(&top, "u2"), u3(&top, "u3");
  BASEX_ELABORATE_RECORD source;
  source.set_instance_name(&u1);
  source.set_sgate_hierarchy(sample_hierarchy().release());
  source.get_sgate_hierarchy()->set_instance_name(&u1);
  // The clone info takes a copy of the source's hierarchy and holds it as its stored clone.
  std::unique_ptr<NL_CLONE_INFO> clone(SUTIL_NETLIST_CLONE::clone_from_elab_info(&source));
  ASSERT_NE(clone, nullptr);
  CDB_SGATE_HIERARCHY* stored = clone->get_hierarchy();

  BASEX_ELABORATE_RECORD copy_target;
  copy_target.set_instance_name(&u2);
  // Cloning to a context hands over a fresh copy named for the target's instance, top|u2, and
  // marks the target's netlist created, while the stored clone stays in place.
  ASSERT_TRUE(SUTIL_NETLIST_CLONE::clone_to_elab_info(clone.get(), &copy_target));
  EXPECT_NE(copy_target.get_sgate_hierarchy(), stored);
  EXPECT_EQ(copy_target.get_sgate_hierarchy()->get_instance_name(), "top|u2");
  EXPECT_TRUE(copy_target.netlist_created());
  EXPECT_EQ(clone->get_hierarchy(), stored);

  BASEX_ELABORATE_RECORD last;
  last.set_instance_name(&u3);
  // Setting hands the stored clone itself over, renamed top|u3, and leaves the clone info empty,
  // so a second set fails; the source keeps its own name, and a record without a hierarchy gives
  // no clone info.
  ASSERT_TRUE(SUTIL_NETLIST_CLONE::set_to_elab_info(clone.get(), &last));
  EXPECT_EQ(last.get_sgate_hierarchy(), stored);
  EXPECT_EQ(stored->get_instance_name(), "top|u3");
  EXPECT_EQ(source.get_sgate_hierarchy()->get_instance_name(), "top|u1");
  EXPECT_EQ(clone->get_hierarchy(), nullptr);
  EXPECT_FALSE(SUTIL_NETLIST_CLONE::set_to_elab_info(clone.get(), &last));
  BASEX_ELABORATE_RECORD empty;
  EXPECT_EQ(SUTIL_NETLIST_CLONE::clone_from_elab_info(&empty), nullptr);
}

TEST(BasexElaborateRecord, RecordsNamesMessagesAndRegistrations) {
  // The default report is reset with echo off here and reset again at the end, so it holds only
  // this test's entries.
  msg_get_default_report()->reset();
  msg_get_default_report()->set_echo(false);
  BASEX_ELABORATE_RECORD info;
  // make_name appends the separator when given one and keeps the cell text apart, read back by
  // second_text_of; a null name gives null but still counts as a call, hence four.
  const char* plain = info.make_name("q", nullptr, nullptr, 0, 0, 0);
  const char* separated = info.make_name("q", nullptr, "~", 0, 0, 0);
  const char* with_cell = info.make_name("u1", "child", nullptr, 0, 0, 0);
  EXPECT_STREQ(plain, "q");
  EXPECT_STREQ(separated, "q~");
  EXPECT_STREQ(info.second_text_of(with_cell), "child");
  EXPECT_EQ(info.make_name(nullptr, nullptr, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(info.make_name_calls(), 4u);

  auto* error = new MSG_E(nullptr);
  error->fill_args("broken %1!s!/EZELT2_X", "thing");
  // Both messages count as posted and only the error as an error, and only the error reaches the
  // default report, with its argument filled in.
  info.post_message(error);
  info.post_message(new MSG_W_NULL());
  EXPECT_EQ(info.posted_messages(), 2u);
  EXPECT_EQ(info.posted_errors(), 1u);
  ASSERT_EQ(msg_get_default_report()->entries().size(), 1u);
  EXPECT_EQ(msg_get_default_report()->entries()[0].text, "broken thing");

  info.register_name_location("q", new MSG_TEXT_LOCATION_SCHEMA("/src/a.v", 7, 0));
  info.set_instance_assignment("k", 416, "off");
  info.set_entity_assignment(627, "on");
  info.register_bus("b", 1, {{7, 0}});
  // A parameter is kept either by name with position -1 or by position with a null name; its kind
  // comes back through the optional out pointer.
  info.set_parameter_value("W", -1, "8", 491);
  info.set_parameter_value(nullptr, 2, "x", 507);
  unsigned kind = 0;
  EXPECT_STREQ(info.get_parameter_value("W", -1, &kind), "8");
  EXPECT_EQ(kind, 491u);
  EXPECT_STREQ(info.get_parameter_value(nullptr, 2, nullptr), "x");
  EXPECT_EQ(info.get_parameter_value("V", -1, nullptr), nullptr);

  const json out = info.to_json();
  // No hierarchy was set, so it is null in the JSON; the assignment given no target has no target
  // key.
  EXPECT_TRUE(out["hierarchy"].is_null());
  EXPECT_EQ(out["name_locations"][0], (json{{"name", "q"}, {"file", "/src/a.v"}, {"line", 7}, {"column", 0}}));
  EXPECT_EQ(out["assignments"][0], (json{{"id", 416}, {"value", "off"}, {"target", "k"}}));
  EXPECT_EQ(out["assignments"][1], (json{{"id", 627}, {"value", "on"}}));
  EXPECT_EQ(out["buses"][0]["ranges"], json::array({json::array({7, 0})}));
  msg_get_default_report()->reset();
}

// Locations keep their own copies of the texts they were given, however
// many come in.
TEST(BasexElaborateRecord, NameLocationsOutliveTheTextsTheyWereGiven) {
  BASEX_ELABORATE_RECORD info;
  for (int i = 0; i < 3000; ++i) {
    std::string name = "node_with_a_long_name_" + std::to_string(i);
    std::string file = "/src/dir/file_" + std::to_string(i % 3) + ".vhdl";
    info.register_name_location(name.c_str(), new MSG_TEXT_LOCATION_SCHEMA(file, i + 1, 2));
    // Each name and file text is overwritten right after registering, so the checks below hold
    // only if the record kept its own copies.
    name.assign(name.size(), '#');
    file.assign(file.size(), '#');
  }
  // A null registration still adds an entry, with an empty name, making 3001.
  info.register_name_location(nullptr, nullptr);
  ASSERT_EQ(info.name_locations().size(), 3001u);
  const auto& last = info.name_locations()[2999];
  EXPECT_EQ(last.name, "node_with_a_long_name_2999");
  EXPECT_EQ(last.file, "/src/dir/file_2.vhdl");
  EXPECT_EQ(last.line, 3000);
  // Files repeat every third entry, so entry 1 has file_1 and entry 2999 file_2.
  EXPECT_EQ(info.name_locations()[1].file, "/src/dir/file_1.vhdl");
  EXPECT_EQ(info.name_locations()[3000].name, "");
  EXPECT_EQ(info.to_json()["name_locations"][2],
            (json{{"name", "node_with_a_long_name_2"}, {"file", "/src/dir/file_2.vhdl"}, {"line", 3}, {"column", 2}}));
}

}  // namespace
