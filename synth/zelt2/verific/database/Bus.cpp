/*
 * Port buses are filled one port at a time in bus order, and both kinds of bus are renamed by
 * handing the owning netlist's bus table (null for a bus with no owner) to RenameInTable together
 * with a callback that sets the new name.
 */
#include "verific/database/Bus.h"

#include "verific/database/Net.h"
#include "verific/database/Netlist.h"
#include "verific/database/Port.h"

namespace Verific {

bool PortBus::AddPort(Port* port) {
  if (!port || port->m_bus || m_elements.Size() >= Width()) return false;
  if (m_elements.Empty()) m_elements.Reserve(Width());  // a bus is filled whole
  port->m_bus = this;
  // The position is the element count before the insertion, so on a bus [8:1] the first port gets
  // position 0, which IndexAtPosition turns back into bus index 8.
  port->m_bus_position = uint32_t(m_elements.Size());
  m_elements.Insert(port);
  return true;
}

int PortBus::BusIndexOf(const Port* port) const {
  return port && port->m_bus == this ? IndexAtPosition(port->m_bus_position) : m_left;
}

bool PortBus::Rename(const char* name) {
  if (!name) return false;
  return RenameInTable(m_owner ? &m_owner->m_port_buses : nullptr, this, name,
                       [this](const char* text) { SetName(text); });
}

bool NetBus::Rename(const char* name) {
  if (!name) return false;
  return RenameInTable(m_owner ? &m_owner->m_net_buses : nullptr, this, name,
                       [this](const char* text) { SetName(text); });
}

}  // namespace Verific
