// Truth tables of gate cones and the device answers about RAM blocks.
#include <gtest/gtest.h>

#include <memory>

#include "host/cdb/cdb_sgate_netlist.h"
#include "host/cdb/cdb_sgate_node.h"
#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/sutil_01tbl.h"
#include "host/dev/sutil_ram_legality.h"

namespace {

// Fixture that builds small gate netlists. Each input() call appends its output term to variables,
// so the order of the calls fixes each input's bit in a table row: the first input is bit 0.
class ConeTable : public ::testing::Test {
 protected:
  // Adds an input node to the netlist and records its preferred output term as the next table
  // variable.
  CDB_SGATE_OTERM* input() {
    auto* io = new CDB_SGATE_IO(CDB_IO_INPUT);
    netlist.add_node(io, true);
    variables.push_back(io->get_preferred_oterm());
    return io->get_preferred_oterm();
  }
  // Puts a new input term on node at position and adds it to driver's fanout. A null driver leaves
  // the pin open, as LoopsAndOpenInputsGiveNoTable needs. The term is returned so a caller can
  // invert it.
  CDB_SGATE_ITERM* pin(CDB_SGATE_NODE* node, unsigned position, CDB_SGATE_OTERM* driver) {
    auto* term = new CDB_SGATE_ITERM(node);
    node->set_input_term(term, position);
    if (driver) driver->insert_fanout(term);
    return term;
  }
  template <class NODE, class... ARGS>
  NODE* add(ARGS... args) {
    auto* node = new NODE(args...);
    netlist.add_node(node, true);
    return node;
  }
  // Builds the table of root's cone over every variable made so far. The tests expect an empty
  // pointer for cones they cannot tabulate.
  std::unique_ptr<SUTIL_01TBL> table(CDB_SGATE_OTERM* root) {
    return std::unique_ptr<SUTIL_01TBL>(sutil_cone_01tbl(root, variables, nullptr));
  }
  CDB_SGATE_NETLIST netlist;
  std::vector<CDB_SGATE_OTERM*> variables;
};

TEST_F(ConeTable, GatesMultiplexersAndInversionsGiveTheirRows) {
  CDB_SGATE_OTERM* a = input();
  CDB_SGATE_OTERM* b = input();
  CDB_SGATE_OTERM* s = input();
  auto* nand = add<CDB_SGATE_COMB>(CDB_COMB_AND, true);
  pin(nand, 0, a);
  pin(nand, 1, b);
  nand->get_preferred_oterm()->invert();
  auto* mux = add<CDB_SGATE_MUX>();
  pin(mux, 0, nand->get_preferred_oterm());  // chosen when s is 0
  pin(mux, 1, b)->invert();
  pin(mux, 2, s);
  const auto rows = table(mux->get_preferred_oterm());
  ASSERT_TRUE(rows);
  // Row bits are a = 1, b = 2, s = 4. For example, row 5 has a = 1, b = 0 and s = 1, so the mux
  // picks the inverted b and the row is 1.
  for (uint32_t row = 0; row < 8; ++row) {
    const bool va = row & 1, vb = row & 2, vs = row & 4;
    EXPECT_EQ(rows->get(row), vs ? !vb : !(va && vb)) << row;
  }
  // Five rows: with s = 0 the nand is on in 3 of the 4 (a, b) rows, and with s = 1 the inverted b
  // is on in the 2 rows where b = 0.
  EXPECT_EQ(rows->onset_volume(), 5u);
}

TEST_F(ConeTable, ADecoderOutputIsOnForItsOwnValue) {
  CDB_SGATE_OTERM* a0 = input();
  CDB_SGATE_OTERM* a1 = input();
  auto* decoder = add<CDB_SGATE_OPERATOR>(CDB_OPER_DECODER);
  decoder->get_port(CDB_OPER_PORT_A)->set_iterm(1, new CDB_SGATE_ITERM(decoder));
  decoder->get_port(CDB_OPER_PORT_A)->set_iterm(0, new CDB_SGATE_ITERM(decoder));
  // a0 drives bit 0 of port A and a1 drives bit 1, so result bit 2 stands for the value 2.
  a0->insert_fanout(decoder->get_iterm(CDB_OPER_PORT_A, 0));
  a1->insert_fanout(decoder->get_iterm(CDB_OPER_PORT_A, 1));
  const auto two = table(decoder->get_oterm(CDB_OPER_PORT_RESULT, 2));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->onset_volume(), 1u);
  EXPECT_TRUE(two->get(2));  // a1 = 1, a0 = 0
}

TEST_F(ConeTable, LoopsAndOpenInputsGiveNoTable) {
  CDB_SGATE_OTERM* a = input();
  auto* g1 = add<CDB_SGATE_COMB>(CDB_COMB_AND, true);
  auto* g2 = add<CDB_SGATE_COMB>(CDB_COMB_OR, true);
  pin(g1, 0, a);
  pin(g1, 1, g2->get_preferred_oterm());
  pin(g2, 0, g1->get_preferred_oterm());
  // g1 and g2 feed each other, so g2's cone is a loop.
  EXPECT_FALSE(table(g2->get_preferred_oterm()));
  auto* open = add<CDB_SGATE_COMB>(CDB_COMB_XOR, true);
  // The XOR's only pin has no driver.
  pin(open, 0, nullptr);
  EXPECT_FALSE(table(open->get_preferred_oterm()));
}

TEST(RamLegality, AnswersFollowTheDevice) {
  const SUTIL_RAM_LEGALITY_CHECKER generic(DEV_DEVICE_NONE), small(DEV_DEVICE_KCL6), large(DEV_DEVICE_KT10A);
  EXPECT_TRUE(generic.is_byte_size_legal(9));
  EXPECT_FALSE(small.is_byte_size_legal(9));
  EXPECT_TRUE(large.is_byte_size_legal(10));
  EXPECT_FALSE(generic.is_byte_size_legal(0));
  EXPECT_TRUE(generic.mixed_width_ram_is_legal(64, 16, 8, 32, 6, 4, false));
  EXPECT_FALSE(generic.mixed_width_ram_is_legal(64, 16, 8, 24, 6, 4, false));  // not a power of two
  EXPECT_FALSE(small.mixed_width_ram_is_legal(1024, 32, 1, 32, 10, 5, false));
  EXPECT_TRUE(large.mixed_width_ram_is_legal(1024, 32, 1, 32, 10, 5, false));
  EXPECT_FALSE(generic.mixed_width_ram_is_legal(1024, 16, 1, 64, 10, 4, true));
}

}  // namespace
