// The numbers of the gate netlist: node kinds, the sub-kinds of buffers,
// combinational gates, I/O nodes and operators, and the port types of terms.
#pragma once

#include <cstdint>

enum CDB_SGATE_TYPE : uint8_t {
  CDB_SGATE_BUFFER_ENUM = 0,
  CDB_SGATE_COMB_ENUM = 1,
  CDB_SGATE_DFF_ENUM = 2,
  CDB_SGATE_IO_ENUM = 3,
  CDB_SGATE_IO_BUF_ENUM = 4,
  CDB_SGATE_STATE_ENUM = 7,
  CDB_SGATE_MUX_ENUM = 23,
  CDB_SGATE_CARRY_SUM_ENUM = 24,
  CDB_SGATE_TRI_BUS_ENUM = 25,
  CDB_SGATE_LATCH_ENUM = 26,
  CDB_SGATE_COMPONENT_ENUM = 43,
  CDB_SGATE_OPERATOR_ENUM = 44,
  CDB_SGATE_ASYNCHRONOUS_RAM_ENUM = 45,
  CDB_SGATE_SYNCHRONOUS_RAM_ENUM = 46,
};

enum CDB_COMB_TYPE : uint8_t {
  CDB_COMB_AND = 0,
  CDB_COMB_OR = 1,
  CDB_COMB_XOR = 2,
  CDB_COMB_INVERTER = 3,
  CDB_COMB_BUFFER = 4,  // a buffer kept as logic
};

enum CDB_BUFFER_TYPE : uint8_t {
  CDB_BUFFER_PLAIN = 4,
  CDB_BUFFER_KEEP = 5,
  CDB_BUFFER_GND_INPUT = 10,  // its data input is tied to ground
  CDB_BUFFER_DIRECTIONAL = 13,
};

enum CDB_IO_TYPE : uint8_t { CDB_IO_INPUT = 0, CDB_IO_OUTPUT = 1, CDB_IO_BIDIR = 2 };

enum CDB_IO_BUF_TYPE : uint8_t { CDB_IO_BUF_TRI = 0 };

enum CDB_OPER_TYPE : uint8_t {
  CDB_OPER_ADDITION = 0,
  CDB_OPER_MULTIPLY = 1,
  CDB_OPER_DIVIDE = 2,
  CDB_OPER_MODULO = 3,
  CDB_OPER_SHIFT_LEFT = 4,
  CDB_OPER_SHIFT_RIGHT = 5,
  CDB_OPER_ROTATE_LEFT = 6,
  CDB_OPER_ROTATE_RIGHT = 7,
  CDB_OPER_LESS_THAN = 8,
  CDB_OPER_MUX = 9,  // N-to-1 multiplexer
  CDB_OPER_SELECTOR = 10,
  CDB_OPER_DECODER = 11,
  CDB_OPER_PRIORITY_SELECTOR = 12,
  CDB_OPER_ENABLED_DECODER = 21,
  CDB_OPER_REMAINDER = 23,
};

// The pins of an operator; each holds one term per bit.
enum CDB_OPER_PORT_TYPE : uint8_t {
  CDB_OPER_PORT_CARRY_IN = 0,
  CDB_OPER_PORT_A = 1,  // first operand, or the select
  CDB_OPER_PORT_B = 2,  // second operand, or the data
  CDB_OPER_PORT_RESULT = 3,
  CDB_OPER_PORT_CARRY_OUT = 4,
  CDB_OPER_PORT_AMOUNT = 5,  // shift amount
  CDB_OPER_PORT_ADD_SUB = 6,
  CDB_OPER_PORT_ENABLE = 8,
};

// Port types of input terms.
enum DB_INPUT_PORT_TYPE : uint16_t {
  DB_ACLR = 6,
  DB_CLK = 7,
  DB_DATAA = 12,  // multiplexer input chosen by select 0
  DB_DATAB = 13,
  DB_DATAIN = 20,
  DB_LATCH_ENABLE = 21,
  DB_OE = 22,
  DB_APRE = 27,
  DB_RAM_WE_A = 34,
  DB_RAM_CLK_A = 35,
  DB_RAM_WADDR_A = 37,
  DB_RAM_RADDR_A = 38,
  DB_SELECT = 55,
  DB_RAM_DATAIN_B = 95,
  DB_RAM_CLK_B = 96,
  DB_RAM_WE_B = 102,
  DB_RAM_WADDR_B = 104,
  DB_RAM_RADDR_B = 105,
  DB_RAM_BE_A = 173,
  DB_RAM_BE_B = 174,
  // RAM pins the conversions leave unconnected: clears and a second clock.
  DB_RAM_CLR0_A = 175,
  DB_RAM_CLR0_B = 176,
  DB_RAM_CLK1_A = 177,
  DB_RAM_CLK1_B = 178,
  DB_RAM_CLK1_ENA_A = 179,
  DB_RAM_CLK1_ENA_B = 180,
  DB_RAM_CLR1_A = 181,
  DB_RAM_CLR1_B = 182,
};

// Port types of output terms: every single-output node drives through 3,
// as does read port A of a RAM.
enum DB_OUTPUT_PORT_TYPE : uint16_t { DB_OUT = 3, DB_RAM_DATAOUT_B = 42 };
