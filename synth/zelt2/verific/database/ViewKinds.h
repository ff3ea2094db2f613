// The kinds of netlist views (Netlist::Type; an instance's kind is its view's)
// and the port direction codes.
#pragma once

namespace Verific {

enum ViewType : unsigned {
  NETLIST_USER = 0,  // a user netlist (design unit or black box)
  PRIM_PWR = 1,      // constant 1
  PRIM_GND = 2,      // constant 0
  PRIM_X = 3,
  PRIM_Z = 4,
  PRIM_INV = 5,
  PRIM_BUF = 6,
  PRIM_AND = 7,
  PRIM_NAND = 8,
  PRIM_OR = 9,
  PRIM_NOR = 10,
  PRIM_XOR = 11,
  PRIM_XNOR = 12,
  PRIM_MUX = 13,
  PRIM_PULLUP = 14,
  PRIM_PULLDOWN = 15,
  PRIM_TRI = 16,
  PRIM_BUFIF1 = 17,
  PRIM_DLATCH = 18,
  PRIM_DLATCHRS = 19,
  PRIM_DFF = 20,
  PRIM_DFFRS = 21,
  PRIM_NMOS = 22,
  PRIM_PMOS = 23,
  PRIM_CMOS = 24,
  PRIM_TRAN = 25,
  PRIM_FADD = 26,
  PRIM_RCMOS = 27,
  PRIM_RNMOS = 28,
  PRIM_RPMOS = 29,
  PRIM_RTRAN = 30,
  PRIM_ASSERT = 31,
  OPER_ADDER = 32,
  OPER_MULTIPLIER = 33,
  OPER_DIVIDER = 34,
  OPER_MODULO = 35,
  OPER_REMAINDER = 36,
  OPER_SHIFT_LEFT = 37,
  OPER_SHIFT_RIGHT = 38,
  OPER_ROTATE_LEFT = 39,
  OPER_ROTATE_RIGHT = 40,
  OPER_REDUCE_AND = 41,
  OPER_REDUCE_OR = 42,
  OPER_REDUCE_XOR = 43,
  OPER_REDUCE_NAND = 44,
  OPER_REDUCE_NOR = 45,
  OPER_REDUCE_XNOR = 46,
  OPER_LESSTHAN = 47,
  OPER_WIDE_MUX = 48,  // N-to-1 multiplexer
  OPER_SELECTOR = 49,
  OPER_DECODER = 50,
  OPER_ENABLED_DECODER = 51,
  OPER_PRIO_SELECTOR = 52,
  OPER_DUAL_PORT_RAM = 53,
  OPER_READ_PORT = 54,
  OPER_WRITE_PORT = 55,
  OPER_CLOCKED_WRITE_PORT = 56,
  OPER_LUT = 57,
  OPER_POW = 58,
  OPER_PRIO_ENCODER = 59,
  OPER_ABS = 60,
};

enum PortDir : unsigned {
  DIR_INOUT = 0,
  DIR_IN = 1,
  DIR_OUT = 2,
  DIR_NONE = 3,  // not a port (type ranges of nets)
};

}  // namespace Verific
