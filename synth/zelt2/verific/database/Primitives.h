// The primitive (Prim) and operator (Oper) views, kept in the primitive
// library and shared by every instance of the same kind and shape.
//
// Pin names. Primitives: output "o" ("q" for latches and flip-flops), gate
// inputs "i0".."i<n-1>", data input "i" ("d" for latches and flip-flops),
// control "c" (select, enable), "clk", set "s", reset "r", multiplexer data
// "i0" (chosen when c is 0) and "i1", pass-gate sides "a" and "b", full adder
// "a", "b", "cin", "o", "cout". Operators: operand buses "a", "b", "i", "sel",
// "data", "amount", result bus "o", and single pins "cin", "cout", "addnsub",
// "en". RAM ports: buses "write_data", "read_address", "write_address",
// "read_data", pins "write_enable", "clk", and "ram", the pin on the RAM net
// (an input of read ports, an output of write ports). A bus [w-1:0] has ports
// "<name>[w-1]" .. "<name>[0]" in that order, so position 0 is the most
// significant bit.
#pragma once

#include <initializer_list>

#include "verific/database/ViewKinds.h"

namespace Verific {

class Netlist;
class TypeRange;

class Prim {
 public:
  // The kind's word ("and", "dff", "adder", ...), also the name of the cell
  // its views belong to; null beyond the known kinds.
  static const char* KindName(unsigned type);
  // The view of a primitive kind; and, nand, or, nor, xor and xnor take their
  // number of inputs (at least 1). Null for an operator kind.
  static Netlist* View(unsigned type, unsigned inputs = 2);
};

class Oper {
 public:
  struct Pin {
    const char* name;
    unsigned direction;
    unsigned width;  // 0: a single port, else a bus [width-1:0]
  };
  // Any primitive or operator view with these pins, shared by name: a second
  // request for a name answers the view made first.
  static Netlist* Make(unsigned type, const char* name, std::initializer_list<Pin> pins, bool is_signed = false);

  // Adder (a, b, cin -> o, cout); multiplier, power, divider, modulo,
  // remainder (a, b -> o); shifts and rotations (a, amount -> o); less-than (a, b -> o
  // single).
  static Netlist* Binary(unsigned type, unsigned a_width, unsigned b_width, unsigned o_width, bool is_signed = false);
  // Reductions: a -> o single.
  static Netlist* Reduce(unsigned type, unsigned width);
  // Selector and priority selector: sel, data (count each) -> o single; the
  // selector answers the OR of sel[k] AND data[k], the priority selector
  // data[k] of the lowest k whose sel[k] is 1 (0 when none).
  static Netlist* Selector(unsigned type, unsigned count);
  // N-to-1 multiplexer: sel, data (2^select_width) -> o single = data[sel].
  static Netlist* WideMux(unsigned select_width);
  // Decoder a -> o (2^width), o[k] = (a == k); enabled: also en.
  static Netlist* Decoder(unsigned width, bool enabled);
  // RAM ports of a RAM whose dimensions are ram (taken over); a new view each
  // time.
  static Netlist* ReadPort(TypeRange* ram, unsigned address_width, unsigned data_width);
  static Netlist* WritePort(TypeRange* ram, unsigned address_width, unsigned data_width, bool clocked);
};

}  // namespace Verific
