// What the UDM conversion makes of each kit view kind: the gate-node kind and
// subtype of its primitive module, the view's own module, nothing, or a
// refusal (an error message, or an internal error for kinds that must not
// reach it).
#pragma once

#include <array>

enum ZELT_UDM_KIND_CLASS : unsigned char {
  ZELT_UDM_PRIMITIVE,       // a library primitive of gate_kind and subtype
  ZELT_UDM_BUFFER,          // a library buffer; the subtype comes from its attributes
  ZELT_UDM_VIEW_MODULE,     // an instance of the module made from the view
  ZELT_UDM_SKIP_CONSTANT,   // constant drivers: their nets become "vdd" and "gnd"
  ZELT_UDM_SKIP_RAM_PORT,   // RAM ports: the RAM instance stands for them
  ZELT_UDM_REFUSE_MOS,      // error 13235
  ZELT_UDM_REFUSE_TRAN,     // error 13236
  ZELT_UDM_REFUSE_POW,      // error 17954
  ZELT_UDM_INTERNAL_ERROR,  // internal_error names the broken invariant
  ZELT_UDM_UNKNOWN,         // no meaning in this conversion
};

struct ZELT_UDM_KIND_ROW {
  ZELT_UDM_KIND_CLASS what;
  int gate_kind;
  int subtype;
  bool inverted;
  const char* internal_error;
};

namespace zelt_udm_kinds {

constexpr ZELT_UDM_KIND_ROW primitive(int gate_kind, int subtype, bool inverted = false) {
  return {ZELT_UDM_PRIMITIVE, gate_kind, subtype, inverted, nullptr};
}
constexpr ZELT_UDM_KIND_ROW comb(int subtype, bool inverted = false) { return primitive(1, subtype, inverted); }
constexpr ZELT_UDM_KIND_ROW oper(int subtype) { return primitive(44, subtype); }
constexpr ZELT_UDM_KIND_ROW only(ZELT_UDM_KIND_CLASS what, int gate_kind = -1) { return {what, gate_kind, 0, false, nullptr}; }
constexpr ZELT_UDM_KIND_ROW internal(const char* text) { return {ZELT_UDM_INTERNAL_ERROR, -1, 0, false, text}; }

// Indexed by the kit view kind (Netlist::Type), 0 to 60.
constexpr std::array<ZELT_UDM_KIND_ROW, 61> kRows = {{
    only(ZELT_UDM_VIEW_MODULE, 43),  // 0 user netlist
    only(ZELT_UDM_SKIP_CONSTANT),    // 1 constant 1
    only(ZELT_UDM_SKIP_CONSTANT),    // 2 constant 0
    primitive(0, 10),                // 3 X driver
    primitive(0, 10),                // 4 Z driver
    comb(3),                         // 5 inverter
    only(ZELT_UDM_BUFFER, 0),        // 6 buffer
    comb(0),                         // 7 and
    comb(0, true),                   // 8 nand
    comb(1),                         // 9 or
    comb(1, true),                   // 10 nor
    comb(2),                         // 11 xor
    comb(2, true),                   // 12 xnor
    primitive(23, 0),                // 13 multiplexer
    internal("Unexpected PRIM_PULLUP/PRIM_PULLDOWN"),  // 14 pull-up
    internal("Unexpected PRIM_PULLUP/PRIM_PULLDOWN"),  // 15 pull-down
    primitive(4, 0),                 // 16 tri-state
    primitive(4, 0),                 // 17 bufif1
    internal("Unexpected PRIM_DLATCH"),  // 18 latch
    primitive(26, 0),                // 19 latch with set and reset
    primitive(2, 0),                 // 20 flip-flop
    primitive(2, 0),                 // 21 flip-flop with set and reset
    only(ZELT_UDM_REFUSE_MOS),       // 22 nmos
    only(ZELT_UDM_REFUSE_MOS),       // 23 pmos
    only(ZELT_UDM_REFUSE_MOS),       // 24 cmos
    only(ZELT_UDM_REFUSE_TRAN),      // 25 tran
    only(ZELT_UDM_VIEW_MODULE, 43),  // 26 full adder
    only(ZELT_UDM_UNKNOWN),          // 27 rcmos
    only(ZELT_UDM_UNKNOWN),          // 28 rnmos
    only(ZELT_UDM_UNKNOWN),          // 29 rpmos
    only(ZELT_UDM_REFUSE_TRAN),      // 30 rtran
    only(ZELT_UDM_UNKNOWN),          // 31 assertion
    oper(0),                         // 32 adder
    oper(1),                         // 33 multiplier
    oper(2),                         // 34 divider
    oper(3),                         // 35 modulo
    oper(23),                        // 36 remainder
    oper(4),                         // 37 shift left
    oper(5),                         // 38 shift right
    oper(6),                         // 39 rotate left
    oper(7),                         // 40 rotate right
    comb(0),                         // 41 reduce and
    comb(1),                         // 42 reduce or
    comb(2),                         // 43 reduce xor
    comb(0, true),                   // 44 reduce nand
    comb(1, true),                   // 45 reduce nor
    comb(2, true),                   // 46 reduce xnor
    oper(8),                         // 47 less-than
    oper(9),                         // 48 N-to-1 multiplexer
    oper(10),                        // 49 selector
    oper(11),                        // 50 decoder
    oper(21),                        // 51 enabled decoder
    oper(12),                        // 52 priority selector
    internal("Should not be creating ram's here!"),  // 53 dual-port RAM
    only(ZELT_UDM_SKIP_RAM_PORT),    // 54 RAM read port
    only(ZELT_UDM_SKIP_RAM_PORT),    // 55 RAM write port
    only(ZELT_UDM_SKIP_RAM_PORT),    // 56 clocked RAM write port
    internal("No support for OPER_LUT"),            // 57 look-up table
    only(ZELT_UDM_REFUSE_POW),       // 58 power
    internal("No support for OPER_PRIO_ENCODER"),   // 59 priority encoder
    internal("No support for OPER_ABS"),            // 60 absolute value
}};

constexpr ZELT_UDM_KIND_ROW kUnknown = only(ZELT_UDM_UNKNOWN);

}  // namespace zelt_udm_kinds

// The row of a kit view kind; kinds beyond the table are unknown.
constexpr const ZELT_UDM_KIND_ROW& zelt_udm_kind_row(unsigned kind) {
  return kind < zelt_udm_kinds::kRows.size() ? zelt_udm_kinds::kRows[kind] : zelt_udm_kinds::kUnknown;
}
