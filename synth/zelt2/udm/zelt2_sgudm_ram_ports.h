// The ports of the UDM module of a synchronous RAM node, in port order: the
// inputs, then the outputs; each bus from its highest bit down. A bus of no
// bits (a RAM without byte enables) has no port.
#pragma once

#include "host/cdb/cdb_sgate_operator.h"
#include "host/cdb/cdb_sgate_types.h"

struct ZELT_SGUDM_RAM_PORT {
  const char* name;
  bool output;
  bool bus;
  unsigned width;  // a CDB_SGATE_SYNCHRONOUS_RAM::WIDTH for a bus
  int ram_port_type;
  int ram_port_bit_type;
  unsigned host_port_type;  // the node's pin
};

inline constexpr ZELT_SGUDM_RAM_PORT kZeltSgudmRamPorts[] = {
    {"clk_write_port0.write_data", false, true, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_A, 2, 3, DB_DATAIN},
    {"clk_write_port1.write_data", false, true, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_DATA_B, 4, 3, DB_RAM_DATAIN_B},
    {"clk_write_port0.write_enable", false, false, 0, 9, 5, DB_RAM_WE_A},
    {"clk_write_port1.write_enable", false, false, 0, 10, 5, DB_RAM_WE_B},
    {"port0.enable_mask", false, true, CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_A, 21, 7, DB_RAM_BE_A},
    {"port1.enable_mask", false, true, CDB_SGATE_SYNCHRONOUS_RAM::BYTE_ENABLE_B, 22, 7, DB_RAM_BE_B},
    {"clk_write_port0.write_address", false, true, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_ADDRESS_A, 6, 1, DB_RAM_WADDR_A},
    {"clk_write_port1.write_address", false, true, CDB_SGATE_SYNCHRONOUS_RAM::WRITE_ADDRESS_B, 8, 1, DB_RAM_WADDR_B},
    {"read_port0.read_address", false, true, CDB_SGATE_SYNCHRONOUS_RAM::READ_ADDRESS_A, 5, 1, DB_RAM_RADDR_A},
    {"read_port1.read_address", false, true, CDB_SGATE_SYNCHRONOUS_RAM::READ_ADDRESS_B, 7, 1, DB_RAM_RADDR_B},
    {"port0.clk0", false, false, 0, 13, 4, DB_RAM_CLK_A},
    {"port1.clk0", false, false, 0, 15, 4, DB_RAM_CLK_B},
    {"port0.clr0", false, false, 0, 17, 6, DB_RAM_CLR0_A},
    {"port1.clr0", false, false, 0, 19, 6, DB_RAM_CLR0_B},
    {"port0.clk1", false, false, 0, 14, 4, DB_RAM_CLK1_A},
    {"port1.clk1", false, false, 0, 16, 4, DB_RAM_CLK1_B},
    {"port0.clk1_enable", false, false, 0, 11, 4, DB_RAM_CLK1_ENA_A},
    {"port1.clk1_enable", false, false, 0, 12, 4, DB_RAM_CLK1_ENA_B},
    {"port0.clr1", false, false, 0, 18, 6, DB_RAM_CLR1_A},
    {"port1.clr1", false, false, 0, 20, 6, DB_RAM_CLR1_B},
    {"read_port0.read_data", true, true, CDB_SGATE_SYNCHRONOUS_RAM::READ_DATA_A, 1, 2, DB_OUT},
    {"read_port1.read_data", true, true, CDB_SGATE_SYNCHRONOUS_RAM::READ_DATA_B, 3, 2, DB_RAM_DATAOUT_B},
};

// Bits of the row's port or bus for the node.
unsigned zelt_sgudm_ram_port_width(const CDB_SGATE_SYNCHRONOUS_RAM* ram, const ZELT_SGUDM_RAM_PORT& row);
// The module port index of the node's pin of a port type and bit; -1 when no
// row has it.
int zelt_sgudm_ram_port_index(const CDB_SGATE_SYNCHRONOUS_RAM* ram, unsigned port_type, unsigned bit, bool output);
