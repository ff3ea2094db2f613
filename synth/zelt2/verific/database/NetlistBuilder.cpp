/*
 * Builds a netlist through short calls that name nets as strings, adding ports, instances of other
 * views and primitive gates to the one netlist made or given at construction. GetNet is the shared
 * lookup that makes a net on first mention, so a net named by a pin before its port or driver is
 * the same object later.
 */
#include "verific/database/NetlistBuilder.h"

#include <string>

#include "verific/database/Bus.h"
#include "verific/database/Instance.h"
#include "verific/database/Libset.h"
#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"
#include "verific/database/Primitives.h"

namespace Verific {

NetlistBuilder::NetlistBuilder(const char* name, const char* library) {
  Cell* cell = Libset::Global()->AddLibrary(library)->AddCell(new Cell(name));
  m_netlist = cell->AddNetlist(new Netlist(name));
}

Net* NetlistBuilder::GetNet(const char* name) {
  if (Net* net = m_netlist->FindNet(name)) return net;
  return m_netlist->AddNet(new Net(name));
}

NetlistBuilder& NetlistBuilder::AddPort(const char* name, unsigned direction, unsigned width) {
  if (!width) {
    GetNet(name)->AttachNetlistPort(m_netlist->AddPort(new Port(name, direction)));
    return *this;
  }
  // A width of w gives a bus [w-1:0] of ports and a matching bus of nets; width 4 gives [3:0].
  PortBus* ports = m_netlist->AddPortBus(new PortBus(name, int(width) - 1, 0));
  NetBus* nets = m_netlist->AddNetBus(new NetBus(name, int(width) - 1, 0));
  // Counts k from width-1 down to 0 without unsigned wrap, so bit ports are added high bit first,
  // "a[3]" to "a[0]" for width 4.
  for (unsigned k = width; k-- > 0;) {
    const std::string bit = std::string(name) + "[" + std::to_string(k) + "]";
    Port* port = m_netlist->AddPort(new Port(bit.c_str(), direction));
    ports->AddPort(port);
    Net* net = GetNet(bit.c_str());
    nets->AddNet(net);
    net->AttachNetlistPort(port);
  }
  return *this;
}

Instance* NetlistBuilder::Add(const char* instance, Netlist* view,
                              std::initializer_list<std::pair<const char*, const char*>> pins) {
  Instance* made = m_netlist->AddInstance(instance, view);
  for (const auto& [pin, net] : pins) {
    if (!net || !*net) continue;
    if (Port* port = view->FindPort(pin)) {
      made->ConnectPort(port, GetNet(net));
      continue;
    }
    // A pin that names neither a port nor a port bus leaves bus null, so the loop does nothing and
    // the pin stays open.
    const PortBus* bus = view->FindPortBus(pin);
    for (size_t position = 0; bus && position < bus->Elements().Size(); ++position) {
      // Uses the bus's index at each position rather than the position, so net bits follow the
      // bus's own numbering.
      const std::string bit = std::string(net) + "[" + std::to_string(bus->IndexAtPosition(position)) + "]";
      made->ConnectPort(bus->Elements()[position], GetNet(bit.c_str()));
    }
  }
  return made;
}

Instance* NetlistBuilder::Gate(unsigned type, const char* instance, const char* output,
                               std::initializer_list<const char*> inputs) {
  Netlist* view = Prim::View(type, unsigned(inputs.size()));
  Instance* made = m_netlist->AddInstance(instance, view);
  if (output && *output) made->ConnectPort(view->PortAtIndex(0), GetNet(output));
  unsigned at = 1;
  for (const char* input : inputs) {
    // An empty input still advances at, so the inputs after it stay on their own ports.
    if (input && *input) made->ConnectPort(view->PortAtIndex(at), GetNet(input));
    ++at;
  }
  return made;
}

NetlistBuilder& NetlistBuilder::Attribute(DesignObj* object, const char* name, const char* value) {
  if (object) object->PutAttribute(name, value);
  return *this;
}

}  // namespace Verific
