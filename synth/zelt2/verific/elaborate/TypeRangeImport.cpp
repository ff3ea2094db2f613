// Type ranges of a netlist's ports and nets, from the kit's own reading of
// the declarations: unpacked dimensions outermost, then the packed ones,
// down to the element: bits, an enumeration with its literals, or one packed
// range for an element of several bits (a struct, a type parameter).
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "verific/database/Bus.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/TypeRange.h"
#include "verific/elaborate/ModuleImport.h"

namespace Verific {

namespace {

TypeRange* enum_range(const ENUM_FACT& fact, const PARAMETER_VALUES& parameters) {
  auto* range = new TypeRangeEnum(fact.name.c_str(), EnumFactWidth(fact, &parameters));
  for (const auto& [literal, value] : EnumLiteralValues(fact, &parameters)) range->AddLiteral(literal.c_str(), value.c_str());
  return range;
}

// The declared dimensions, unpacked ones first, then packed.
struct DIMENSIONS {
  std::vector<std::pair<int, int>> bounds;
  size_t unpacked = 0;  // how many of them are unpacked
};

// False when a bound is not constant.
bool declared_dimensions(const DECLARATION_FACT& fact, const PARAMETER_VALUES& parameters, DIMENSIONS& dimensions) {
  std::vector<std::pair<int, int>> packed;
  if (!EvaluateDimensions(fact.unpacked, &parameters, dimensions.bounds) ||
      !EvaluateDimensions(fact.packed, &parameters, packed))
    return false;
  dimensions.unpacked = dimensions.bounds.size();
  dimensions.bounds.insert(dimensions.bounds.end(), packed.begin(), packed.end());
  return true;
}

// The bits of one element of the declared dimensions when the object's bus
// shows them to be more than one: a struct, a union, a type parameter or a
// typedef of a vector is one packed range of that many bits (the engine keeps
// no more of its shape); 0 otherwise.
unsigned element_bits(const DIMENSIONS& dimensions, unsigned bus_width) {
  unsigned long long elements = 1;
  for (const auto& [left, right] : dimensions.bounds) elements *= unsigned(std::abs((long long)left - right)) + 1;
  if (!bus_width || bus_width % elements || bus_width / elements < 2) return 0;
  return unsigned(bus_width / elements);
}

// Each dimension over the next, outermost first, down to the innermost
// element (bits when null); null when there is nothing to describe.
TypeRange* array_range(const DECLARATION_FACT& fact, const DIMENSIONS& dimensions, TypeRange* innermost) {
  TypeRange* range = innermost;
  for (size_t k = dimensions.bounds.size(); k-- > 0;)
    range = new TypeRangeArray(fact.type_name.c_str(), dimensions.bounds[k].first, dimensions.bounds[k].second, range,
                               k >= dimensions.unpacked);
  return range;
}

// The range of a declared object: its dimensions over its element, an
// enumeration, a packed range of the bits its bus shows, or single bits.
// A single bit is an object without dimension or bus (a typedef of a vector
// or struct makes a bus). Null when a bound is not constant.
TypeRange* declared_range(const DECLARATION_FACT& fact, const ENUM_FACT* enumeration, unsigned bus_width,
                          const PARAMETER_VALUES& parameters) {
  DIMENSIONS dimensions;
  if (!declared_dimensions(fact, parameters, dimensions)) return nullptr;
  TypeRange* element = nullptr;
  if (enumeration) element = enum_range(*enumeration, parameters);
  else if (const unsigned bits = element_bits(dimensions, bus_width))
    element = new TypeRangeArray(fact.type_name.c_str(), int(bits) - 1, 0, nullptr);
  else if (dimensions.bounds.empty() && !bus_width)
    return new TypeRangeScalar(fact.type_name.c_str(), 0, 0);
  return array_range(fact, dimensions, element);
}

// The object's name of a declared name: an escaped identifier without its
// backslash and closing blank (\a[3] declares the object a[3]).
std::string object_name(const std::string& declared) {
  if (declared.empty() || declared[0] != '\\') return declared;
  const size_t end = declared.find_last_not_of(' ');
  return declared.substr(1, end == std::string::npos ? 0 : end);
}

// The port or net a declared escaped name stands for when a bit of a bus
// already holds its name (\a[3] beside the bus a): the database settled it
// under a free name (a[3]_1). It takes its escaped name instead, the one
// the escaped-name pass gives such names; null when there is none.
template <class OBJECT>
OBJECT* settled_beside_bus(const std::string& name, OBJECT* (Netlist::*find)(const char*) const, Netlist& netlist) {
  OBJECT* holder = (netlist.*find)(name.c_str());
  if (!holder || !holder->Bus()) return nullptr;
  for (unsigned n = 1;; ++n) {
    OBJECT* settled = (netlist.*find)((name + "_" + std::to_string(n)).c_str());
    if (!settled) return nullptr;
    if (!settled->Bus()) return settled;
  }
}

// The key the declared name's object is found under.
std::string object_key(const std::string& declared, Netlist& netlist) {
  const std::string object = object_name(declared);
  if (object == declared) return object;
  const std::string escaped = "\\" + object;
  Port* port = settled_beside_bus<Port>(object, &Netlist::FindPort, netlist);
  Net* net = settled_beside_bus<Net>(object, &Netlist::FindNet, netlist);
  if (port) port->Rename(escaped.c_str());
  if (net) net->Rename(escaped.c_str());
  return port || net ? escaped : object;
}

}  // namespace

// Every declared port and net gets a range under its object's name, a
// single bit too: passes after elaboration tell names from the source by it.
void MODULE_IMPORT::RegisterTypeRanges() {
  if (m_module.source) return m_module.source->RegisterTypeRanges(*m_netlist);
  if (!m_module.unit) return;
  const UNIT_FACTS& facts = m_module.unit->facts;
  for (const auto& [name, fact] : facts.declarations) {
    const std::string object = object_key(name, *m_netlist);
    const char* key = object.c_str();
    Port* port = m_netlist->FindPort(key);
    PortBus* port_bus = m_netlist->FindPortBus(key);
    NetBus* net_bus = m_netlist->FindNetBus(key);
    if (!port && !port_bus && !m_netlist->FindNet(key) && !net_bus) continue;
    auto variable = facts.enum_variables.find(name);
    const ENUM_FACT* enumeration = variable != facts.enum_variables.end() ? &facts.enums[variable->second] : nullptr;
    const unsigned bus_width = port_bus ? port_bus->Width() : net_bus ? net_bus->Width() : 0;
    TypeRange* range = declared_range(fact, enumeration, bus_width, m_module.parameters);
    if (!range) continue;
    if (port_bus && !port_bus->Elements().Empty() && port_bus->Elements()[0])
      range->SetPortDirection(port_bus->Elements()[0]->GetDir());
    else if (port)
      range->SetPortDirection(port->GetDir());
    m_netlist->RegisterTypeRange(key, range);
  }
}

}  // namespace Verific
