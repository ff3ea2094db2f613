// Type ranges of a netlist's ports and nets, from the kit's own reading of
// the declarations: unpacked dimensions outermost, then the packed ones,
// down to bits; enumerations with their literals.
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

}  // namespace

void MODULE_IMPORT::RegisterTypeRanges() {
  if (m_module.source) return m_module.source->RegisterTypeRanges(*m_netlist);
  if (!m_module.unit) return;
  const UNIT_FACTS& facts = m_module.unit->facts;
  for (const auto& [name, fact] : facts.declarations) {
    const char* key = name.c_str();
    Port* port = m_netlist->FindPort(key);
    PortBus* port_bus = m_netlist->FindPortBus(key);
    if (!port && !port_bus && !m_netlist->FindNet(key) && !m_netlist->FindNetBus(key)) continue;
    auto variable = facts.enum_variables.find(name);
    TypeRange* range = variable != facts.enum_variables.end() ? enum_range(facts.enums[variable->second], m_module.parameters)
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
