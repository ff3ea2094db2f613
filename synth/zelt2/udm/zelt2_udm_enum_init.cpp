/*
 * Finds default initial bits for nets of a bus whose type range is an enumeration, for nets with
 * no explicit 0 or 1. The bus's literals are tried in table order; the first that parses as a
 * sized bit string holding no x becomes the bus's value, kept in the caller's NETBUS_INIT_VECS so
 * each bus is resolved once. Each net then reads the character at its bus index.
 * parse_bit_string_value stores bits least significant first, and any failure gives 'x', which
 * set_net_initial_value treats as no value.
 */
#include "udm/zelt2_udm_enum_init.h"

#include <cstdlib>
#include <string>

#include "analysis/zelt2_utility.h"
#include "host/cfg/cfg.h"
#include "verific/database/Bus.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/TypeRange.h"

using namespace Verific;

namespace {

bool enum_init_trace_on() {
  static const bool on = cfg_is_on("zelt2_enum_init_state_verbose", false);
  return on;
}

// Strips spaces, tabs and line ends at both ends; null or all-whitespace text gives an empty
// string.
std::string trimmed(const char* text) {
  std::string value = text ? text : "";
  const size_t first = value.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

bool holds_x(const std::vector<char>& bits) {
  for (char bit : bits)
    if (bit == 'x' || bit == 'X') return true;
  return false;
}

// The first usable value of the bus's enumeration type, into bits.
bool first_usable_value(const Netlist* netlist, const NetBus* bus, std::vector<char>& bits) {
  const TypeRange* type = netlist->FindTypeRange(bus->Name());
  if (!type || !type->IsEnum()) return false;
  if (enum_init_trace_on()) zelt2_debug_print(2, "Netbus %s has type enum %s", bus->Name(), type->Description());
  for (const auto& literal : type->LiteralTable()) {
    // Literals with no value text are passed over, as are ones that fail to parse or hold x or X
    // bits; the first remaining one wins.
    if (!literal.value || !*literal.value) continue;
    std::vector<char> candidate;
    if (!parse_bit_string_value(literal.value, candidate)) {
      zelt2_debug_print(2, "PARSE_ERROR: failed to parse value %s in enum for netbus %s: %s", literal.value,
                        bus->Name(), type->Description());
      continue;
    }
    if (holds_x(candidate)) {
      zelt2_debug_print(2, "PARSE_WARNING: value %s in enum for netbus %s contains x's: %s", literal.value, bus->Name(),
                        type->Description());
      continue;
    }
    bits = std::move(candidate);
    return true;
  }
  zelt2_debug_print(2, "PARSE_ERROR: enum for netbus %s doesn't have any valid values: %s", bus->Name(),
                    type->Description());
  return false;
}

}  // namespace

bool parse_bit_string_value(const char* text, std::vector<char>& bits) {
  const std::string value = trimmed(text);
  const size_t quote = value.find('\'');
  if (quote == std::string::npos) {
    zelt2_debug_print(2, "PARSE_ERROR: Couldn't find ' in string %s", value.c_str());
    return false;
  }
  // The number before the quote is the declared width; text atoi cannot read gives 0, which then
  // fails the length or zero check.
  const int length = std::atoi(value.substr(0, quote).c_str());
  // quote + 2 skips the quote and the one base character after it, which is not checked; "4'b"
  // yields no digits.
  const std::string digits = quote + 2 <= value.size() ? value.substr(quote + 2) : std::string();
  if (enum_init_trace_on()) zelt2_debug_print(2, "value string %s: length %d, bit string %s", value.c_str(), length, digits.c_str());
  if (length != int(digits.size())) {
    zelt2_debug_print(2, "PARSE_ERROR: Length %d specified by %s is not the same as the actual length %d of the value string %s",
                      length, value.c_str(), int(digits.size()), digits.c_str());
    return false;
  }
  if (length == 0) {
    zelt2_debug_print(2, "PARSE_ERROR: length %d of value string %s is zero???", length, value.c_str());
    return false;
  }
  bits.assign(size_t(length), 0);
  for (int i = 0; i < length; ++i) {
    // Digits are read from the end, so bits[0] is the least significant: "4'b10x1" gives '1', 'x',
    // '0', '1' at indices 0 to 3.
    const char bit = digits[size_t(length - 1 - i)];
    if (bit != '0' && bit != '1' && bit != 'x' && bit != 'X') {
      zelt2_debug_print(2, "PARSE_ERROR: Unexpected bit value '%c' at position %d in %s (original string %s)", bit,
                        length - 1 - i, digits.c_str(), value.c_str());
      return false;
    }
    bits[size_t(i)] = bit;
  }
  if (enum_init_trace_on()) {
    zelt2_debug_print(2, "Parsed value %s (length %d):", value.c_str(), length);
    for (int i = 0; i < length; ++i) zelt2_debug_print(2, "-- index %d value %c", i, bits[size_t(i)]);
  }
  return true;
}

char enum_net_default_initial_value(NETBUS_INIT_VECS& cache, const Netlist* netlist, const Net* net) {
  const NetBus* bus = net->Bus();
  if (!bus) return 'x';
  auto found = cache.find(bus);
  if (found == cache.end()) {
    std::vector<char> bits;
    // A bus with no usable value is not cached, so every net of it repeats the lookup.
    if (!first_usable_value(netlist, bus, bits)) return 'x';
    found = cache.emplace(bus, std::move(bits)).first;
  }
  const std::vector<char>& bits = found->second;
  const int index = bus->BusIndexOf(net);
  // An index outside the parsed width, for example index 3 of a 3-bit value, gives 'x'.
  if (index < 0 || size_t(index) >= bits.size()) {
    zelt2_debug_print(2, "PARSE_ERROR: index %d of net %s in netbus %s is out of range of the value vector of size %d",
                      index, net->Name() ? net->Name() : "", bus->Name(), int(bits.size()));
    return 'x';
  }
  if (enum_init_trace_on()) zelt2_debug_print(2, "Net %s has initial value '%c'", net->Name() ? net->Name() : "", bits[size_t(index)]);
  return bits[size_t(index)];
}
