// Type ranges of a netlist's ports and nets, from the kit's own reading of
// the declarations: unpacked dimensions outermost, then the packed ones,
// down to bits; enumerations with their literals.
#include <string>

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

// Unpacked dimensions first, then packed; each over the next; null when a
// bound is not constant or there is no dimension.
TypeRange* array_range(const DECLARATION_FACT& fact, const PARAMETER_VALUES& parameters) {
  std::vector<std::pair<int, int>> unpacked, packed;
  if (!EvaluateDimensions(fact.unpacked, &parameters, unpacked) || !EvaluateDimensions(fact.packed, &parameters, packed))
    return nullptr;
  TypeRange* range = nullptr;
  for (size_t k = packed.size(); k-- > 0;)
    range = new TypeRangeArray(fact.type_name.c_str(), packed[k].first, packed[k].second, range, true);
  for (size_t k = unpacked.size(); k-- > 0;)
    range = new TypeRangeArray(fact.type_name.c_str(), unpacked[k].first, unpacked[k].second, range, false);
  return range;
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
    // A single bit: no dimension written and no bus made (a typedef of a
    // vector or struct makes one).
    const bool scalar = fact.packed.empty() && fact.unpacked.empty() && variable == facts.enum_variables.end() &&
                        !port_bus && !net_bus;
    TypeRange* range = variable != facts.enum_variables.end() ? enum_range(facts.enums[variable->second], m_module.parameters)
                       : scalar ? new TypeRangeScalar(fact.type_name.c_str(), 0, 0)
                                : array_range(fact, m_module.parameters);
    if (!range) continue;
    if (port_bus && !port_bus->Elements().Empty() && port_bus->Elements()[0])
      range->SetPortDirection(port_bus->Elements()[0]->GetDir());
    else if (port)
      range->SetPortDirection(port->GetDir());
    m_netlist->RegisterTypeRange(key, range);
  }
}

}  // namespace Verific
