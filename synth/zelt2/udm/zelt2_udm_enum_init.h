// Power-up values of nets of enumeration-typed buses: the first value of the
// enumeration whose bits are all 0 or 1 gives each element of the bus its bit.
// Both netlist conversions read it.
#pragma once

#include <unordered_map>
#include <vector>

namespace Verific {
class Net;
class NetBus;
class Netlist;
}  // namespace Verific

// Per net bus, the bits of its enumeration's first usable value, least
// significant first; made fresh by each caller for one walk.
using NETBUS_INIT_VECS = std::unordered_map<const Verific::NetBus*, std::vector<char>>;

// The net's power-up bit from its bus's enumeration type, or 'x' when there is
// none.
char enum_net_default_initial_value(NETBUS_INIT_VECS& cache, const Verific::Netlist* netlist, const Verific::Net* net);
// Reads a value text "<length>'<radix letter><bits>" into bits (the rightmost
// first); false, with a debug line, when it is not one.
bool parse_bit_string_value(const char* text, std::vector<char>& bits);
