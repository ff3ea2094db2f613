// Power-up values of registers: a net's value marker, or for a register of an
// enumeration type the first usable value of the enumeration. Shared with the
// UDM conversion.
#pragma once

#include <unordered_map>
#include <vector>

namespace Verific {
class Net;
class NetBus;
class Netlist;
}  // namespace Verific

// The bits of the first usable enumeration value of each net bus met so far
// ('0', '1', 'x' or 'X', least significant first).
using ZELT2_NETBUS_INIT_VECS = std::unordered_map<const Verific::NetBus*, std::vector<char>>;

// The power-up bit of a net of an enumeration-typed bus ('0' or '1'), or 'x'
// when there is none. The bus's elements take the bits in the order of their
// indices from the bus's low bound, so a bus that does not start at 0 loses
// no bit.
char enum_net_default_initial_value(ZELT2_NETBUS_INIT_VECS* cache, const Verific::Netlist* netlist,
                                    const Verific::Net* net);

// A value "length'<radix letter><bits>": the bits, least significant first.
// False (with a debug line) for a text of another form, a length that is not
// the number of bits, a zero length or a bit that is not 0, 1 or x.
bool parse_bit_string_value(const char* text, std::vector<char>* bits);
