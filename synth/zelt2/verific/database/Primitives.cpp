/*
 * Builds and caches the interface views of primitive gates and operators in the global primitive
 * library. Each builder turns its arguments into a list of Pin records and a shape name, then
 * passes both to make_view. make_view finds or creates the kind's cell and returns any view
 * already under that name, so identical shapes share one view. Pins of width 0 become single
 * ports, and wider pins become a bus whose bit ports are added most significant first. RAM read
 * and write ports instead take a fresh numbered name on every call and carry the RAM's type range.
 */
#include "verific/database/Primitives.h"

#include <string>
#include <vector>

#include "verific/database/Bus.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"

namespace Verific {

namespace {

// KindName indexes this table directly by kind number, so its order is the kind numbering; a kind
// past its end has no word.
constexpr const char* kKindNames[] = {
    "netlist", "pwr", "gnd", "x", "z", "inv", "buf", "and", "nand", "or", "nor", "xor", "xnor", "mux",
    "pullup", "pulldown", "tri", "bufif1", "dlatch", "dlatchrs", "dff", "dffrs", "nmos", "pmos", "cmos",
    "tran", "fadd", "rcmos", "rnmos", "rpmos", "rtran", "assert", "adder", "multiplier", "divider",
    "modulo", "remainder", "shift_left", "shift_right", "rotate_left", "rotate_right", "reduce_and",
    "reduce_or", "reduce_xor", "reduce_nand", "reduce_nor", "reduce_xnor", "lessthan", "wide_mux",
    "selector", "decoder", "enabled_decoder", "prio_selector", "dual_port_ram", "read_port", "write_port",
    "clocked_write_port", "lut", "pow", "prio_encoder", "abs"};

using Pin = Oper::Pin;
// Width 0 marks each of these as a single port rather than a bus.
constexpr Pin O{"o", DIR_OUT, 0}, Q{"q", DIR_OUT, 0}, I{"i", DIR_IN, 0}, D{"d", DIR_IN, 0}, C{"c", DIR_IN, 0},
    CLK{"clk", DIR_IN, 0}, S{"s", DIR_IN, 0}, R{"r", DIR_IN, 0};

// Fixed pins of the primitives that are not gates with a number of inputs.
struct PRIM_PINS {
  unsigned type;
  // At most five pins; count says how many of them are used.
  Pin pins[5];
  unsigned count;
};

// Gates and operators are absent here, so Prim::View answers null for any kind that is neither a
// gate nor listed. Pin order is port order, and the output comes first except for tran, rtran,
// fadd and assert.
constexpr PRIM_PINS kPrimPins[] = {
    {PRIM_PWR, {O}, 1},
    {PRIM_GND, {O}, 1},
    {PRIM_X, {O}, 1},
    {PRIM_Z, {O}, 1},
    {PRIM_INV, {O, I}, 2},
    {PRIM_BUF, {O, I}, 2},
    {PRIM_MUX, {O, {"i0", DIR_IN, 0}, {"i1", DIR_IN, 0}, C}, 4},
    {PRIM_PULLUP, {O}, 1},
    {PRIM_PULLDOWN, {O}, 1},
    {PRIM_TRI, {O, I, C}, 3},
    {PRIM_BUFIF1, {O, I, C}, 3},
    {PRIM_DLATCH, {Q, D, C}, 3},
    {PRIM_DLATCHRS, {Q, D, C, S, R}, 5},
    {PRIM_DFF, {Q, D, CLK}, 3},
    {PRIM_DFFRS, {Q, D, CLK, S, R}, 5},
    {PRIM_NMOS, {O, I, C}, 3},
    {PRIM_PMOS, {O, I, C}, 3},
    {PRIM_CMOS, {O, I, {"nc", DIR_IN, 0}, {"pc", DIR_IN, 0}}, 4},
    {PRIM_TRAN, {{"a", DIR_INOUT, 0}, {"b", DIR_INOUT, 0}, C}, 3},
    {PRIM_FADD, {{"a", DIR_IN, 0}, {"b", DIR_IN, 0}, {"cin", DIR_IN, 0}, O, {"cout", DIR_OUT, 0}}, 5},
    {PRIM_RCMOS, {O, I, {"nc", DIR_IN, 0}, {"pc", DIR_IN, 0}}, 4},
    {PRIM_RNMOS, {O, I, C}, 3},
    {PRIM_RPMOS, {O, I, C}, 3},
    {PRIM_RTRAN, {{"a", DIR_INOUT, 0}, {"b", DIR_INOUT, 0}, C}, 3},
    {PRIM_ASSERT, {I}, 1},
};

// Gate kinds are recognized as one contiguous run of kind numbers from and to xnor.
bool is_gate(unsigned type) { return type >= PRIM_AND && type <= PRIM_XNOR; }

// Answers the view called name in the cell named by the kind's word, creating the cell and the
// view when absent. A view already under that name is returned unchanged, whatever pins or
// signedness this call asks for.
Netlist* make_view(unsigned type, const std::string& name, const std::vector<Pin>& pins, bool is_signed) {
  Library* library = Libset::Global()->PrimitiveLibrary();
  const char* word = Prim::KindName(type);
  Cell* cell = library->GetCell(word);
  if (!cell) cell = library->AddCell(new Cell(word));
  if (Netlist* made = cell->GetNetlist(name.c_str())) return made;
  Netlist* view = new Netlist(name.c_str(), type);
  view->SetSignedOperation(is_signed);
  size_t bits = 0;
  // Each bus bit is its own port, so the reservation counts widths: pins o, a of width 8 and b of
  // width 8 reserve 17 ports.
  for (const Pin& pin : pins) bits += pin.width ? pin.width : 1;
  view->ReservePorts(bits);
  for (const Pin& pin : pins) {
    if (!pin.width) {
      view->AddPort(new Port(pin.name, pin.direction));
      continue;
    }
    PortBus* bus = view->AddPortBus(new PortBus(pin.name, int(pin.width) - 1, 0));
    // k runs from width-1 down to 0, so a bus "a" of width 4 gets a[3], a[2], a[1], a[0] in that
    // order and position 0 is the top bit.
    for (unsigned k = pin.width; k-- > 0;) {
      const std::string bit = std::string(pin.name) + "[" + std::to_string(k) + "]";
      bus->AddPort(view->AddPort(new Port(bit.c_str(), pin.direction)));
    }
  }
  cell->AddNetlist(view);
  return view;
}

// Joins the kind word with each width and an optional suffix: a kind whose word is "multiplier",
// with widths 8, 8, 16 and signed set, becomes "multiplier_8_8_16_signed".
std::string shape_name(unsigned type, std::initializer_list<unsigned> widths, bool is_signed = false) {
  std::string name = Prim::KindName(type);
  for (unsigned width : widths) name += "_" + std::to_string(width);
  return is_signed ? name + "_signed" : name;
}

// A RAM port view of its own, named after the first free number.
Netlist* make_ram_port(unsigned type, TypeRange* ram, const std::vector<Pin>& pins) {
  Library* library = Libset::Global()->PrimitiveLibrary();
  Cell* cell = library->GetCell(Prim::KindName(type));
  // An existing cell supplies its first free numbered name; with no cell yet, the name is the
  // shape name with width 1, such as "read_port_1" for the word "read_port".
  const std::string name = cell ? cell->FirstFreeNumberedName() : shape_name(type, {1});
  Netlist* view = make_view(type, name, pins, false);
  view->SetPortTypeRange(ram);
  return view;
}

}  // namespace

const char* Prim::KindName(unsigned type) {
  // Null for any kind at or past the table's length.
  return type < sizeof kKindNames / sizeof kKindNames[0] ? kKindNames[type] : nullptr;
}

Netlist* Prim::View(unsigned type, unsigned inputs) {
  // Gates get output "o" then inputs "i0".."i<n-1>" and are named by their input count, so a
  // 3-input gate's name ends in "_3".
  if (is_gate(type)) {
    if (!inputs) return nullptr;
    std::vector<Pin> pins{O};
    std::vector<std::string> names;
    // Every name is built before any c_str is taken, because growing names could move the strings
    // the pins would point into.
    for (unsigned k = 0; k < inputs; ++k) names.push_back("i" + std::to_string(k));
    for (const std::string& name : names) pins.push_back({name.c_str(), DIR_IN, 0});
    return make_view(type, shape_name(type, {inputs}), pins, false);
  }
  // Other kinds take their fixed pins from kPrimPins under the bare kind word, and inputs is
  // ignored for them.
  for (const PRIM_PINS& prim : kPrimPins)
    if (prim.type == type) return make_view(type, KindName(type), {prim.pins, prim.pins + prim.count}, false);
  return nullptr;
}

Netlist* Oper::Make(unsigned type, const char* name, std::initializer_list<Pin> pins, bool is_signed) {
  // Null when name is null or the kind has no word; otherwise the pins are used as given.
  return name && Prim::KindName(type) ? make_view(type, name, pins, is_signed) : nullptr;
}

Netlist* Oper::Binary(unsigned type, unsigned a_width, unsigned b_width, unsigned o_width, bool is_signed) {
  // The name carries all three widths and the signedness, so differently shaped operators of one
  // kind get separate views.
  const std::string name = shape_name(type, {a_width, b_width, o_width}, is_signed);
  const Pin a{"a", DIR_IN, a_width}, b{"b", DIR_IN, b_width}, o{"o", DIR_OUT, o_width};
  switch (type) {
    case OPER_ADDER:
      return make_view(type, name, {a, b, {"cin", DIR_IN, 0}, o, {"cout", DIR_OUT, 0}}, is_signed);
    case OPER_MULTIPLIER:
    case OPER_POW:
    case OPER_DIVIDER:
    case OPER_MODULO:
    case OPER_REMAINDER: return make_view(type, name, {a, b, o}, is_signed);
    case OPER_SHIFT_LEFT:
    case OPER_SHIFT_RIGHT:
    case OPER_ROTATE_LEFT:
    // Shifts and rotations reuse b_width as the width of the amount bus.
    case OPER_ROTATE_RIGHT: return make_view(type, name, {a, {"amount", DIR_IN, b_width}, o}, is_signed);
    // Less-than has a single-bit output, yet o_width still appears in its name.
    case OPER_LESSTHAN: return make_view(type, name, {a, b, {"o", DIR_OUT, 0}}, is_signed);
    default: return nullptr;
  }
}

Netlist* Oper::Reduce(unsigned type, unsigned width) {
  // Only the contiguous run of reduce kinds from and to xnor, with at least one input bit, gets a
  // view.
  if (type < OPER_REDUCE_AND || type > OPER_REDUCE_XNOR || !width) return nullptr;
  return make_view(type, shape_name(type, {width}), {{"a", DIR_IN, width}, {"o", DIR_OUT, 0}}, false);
}

Netlist* Oper::Selector(unsigned type, unsigned count) {
  // sel and data both take count bits; a count of 0 or any other kind gives null.
  if ((type != OPER_SELECTOR && type != OPER_PRIO_SELECTOR) || !count) return nullptr;
  return make_view(type, shape_name(type, {count}),
                   {{"sel", DIR_IN, count}, {"data", DIR_IN, count}, {"o", DIR_OUT, 0}}, false);
}

Netlist* Oper::WideMux(unsigned select_width) {
  // Up to 16 select bits are allowed, and data has 2^select_width bits: 3 select bits give
  // data[7:0] and a name ending in "_3".
  if (!select_width || select_width > 16) return nullptr;
  return make_view(OPER_WIDE_MUX, shape_name(OPER_WIDE_MUX, {select_width}),
                   {{"sel", DIR_IN, select_width}, {"data", DIR_IN, 1u << select_width}, {"o", DIR_OUT, 0}}, false);
}

Netlist* Oper::Decoder(unsigned width, bool enabled) {
  // The 16-bit limit keeps 1u << width in range; width 2 gives outputs o[3:0].
  if (!width || width > 16) return nullptr;
  const unsigned type = enabled ? OPER_ENABLED_DECODER : OPER_DECODER;
  const Pin a{"a", DIR_IN, width}, o{"o", DIR_OUT, 1u << width};
  if (enabled) return make_view(type, shape_name(type, {width}), {a, {"en", DIR_IN, 0}, o}, false);
  return make_view(type, shape_name(type, {width}), {a, o}, false);
}

Netlist* Oper::ReadPort(TypeRange* ram, unsigned address_width, unsigned data_width) {
  // Pin order is read_address, read_data, then ram, and each call makes a new view.
  return make_ram_port(OPER_READ_PORT, ram,
                       {{"read_address", DIR_IN, address_width}, {"read_data", DIR_OUT, data_width},
                        {"ram", DIR_IN, 0}});
}

Netlist* Oper::WritePort(TypeRange* ram, unsigned address_width, unsigned data_width, bool clocked) {
  const unsigned type = clocked ? OPER_CLOCKED_WRITE_PORT : OPER_WRITE_PORT;
  // Port order is write_address, write_data, write_enable, then clk for a clocked port, with the
  // ram output last.
  std::vector<Pin> pins{{"write_address", DIR_IN, address_width}, {"write_data", DIR_IN, data_width},
                        {"write_enable", DIR_IN, 0}};
  if (clocked) pins.push_back({"clk", DIR_IN, 0});
  pins.push_back({"ram", DIR_OUT, 0});
  return make_ram_port(type, ram, pins);
}

}  // namespace Verific
