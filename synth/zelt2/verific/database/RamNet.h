// A RAM net: one net standing for a whole memory, connected to its port
// instances (read ports of kind 54 through their input pin "ram", write ports
// of kinds 55 and 56 through their output pin "ram").
//
// The memory's bits are laid out by its dimensions (RamTypeRange, outermost
// first), each walked from its left bound to its right bound, as in the HDL
// concatenation {mem[L], ..., mem[R]}. A port whose address has n bits selects,
// with the address's fields (the IndexWidth of each dimension in turn, most
// significant first), the element of the memory its data width covers. The
// initial-value text holds the memory's bits in that order after a "<n>'b"
// prefix, or quoted bit strings in parentheses.
#pragma once

#include "verific/database/Net.h"

namespace Verific {

class RamNet : public Net {
 public:
  // Takes type_range over; the texts are copied.
  RamNet(const char* name, TypeRange* type_range, unsigned width, const char* initial_value = nullptr,
         linefile_type linefile = 0);
  ~RamNet();

  // Replaces the memory inside its netlist by ordinary nets and logic with the
  // same behaviour seen at its ports, then deletes the RAM net and its port
  // instances: one flip-flop per bit when every write port is clocked by the
  // same net (a write port later in connection order wins over an earlier one),
  // one latch per bit when no write port is clocked, constant nets when there
  // is no write port; every read port becomes selectors over those bits. A
  // read at an address outside the memory gives 0. Reports VDB-1101 and
  // changes nothing when the memory cannot be replaced this way.
  bool BlastRamNet();

 private:
  friend class Net;
  TypeRange* m_type_range;
  unsigned m_width;
  char* m_initial_value;
};

}  // namespace Verific
